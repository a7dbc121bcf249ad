#pragma once

#include "librarian/FileMan.h"

#include <future>

namespace testsupport
{
/** A save of this process, on a thread of its own, held at the sync of its
    temporary file (written and locked by then) until it is let go: what a
    clean-up meets while a save runs. The save-step hook is its own while it
    lives; it is let go at the end of the scope at the latest. */
class HeldSave
{
public:
    HeldSave (const juce::File& file, const juce::MemoryBlock& content)
    {
        FileMan::setSaveStepHook ([this, goOnSignal = goOn.get_future().share()] (FileMan::SaveStep step, const juce::File& f)
                                  {
                                      if (step == FileMan::SaveStep::sync)
                                      {
                                          reached.set_value (f);
                                          goOnSignal.wait();
                                      }
                                      return true; });
        save = std::async (std::launch::async, [file, content] { return FileMan::replaceFileWith (file, content); });
        temporaryFile = reached.get_future().get();
    }

    ~HeldSave()
    {
        letGo();

        if (save.valid()) // not taken by finish()
            save.wait();

        FileMan::setSaveStepHook (nullptr);
    }

    HeldSave (const HeldSave&) = delete;
    HeldSave& operator= (const HeldSave&) = delete;

    /** Lets the save go on to its end; whether it succeeded. */
    bool finish()
    {
        letGo();
        return save.get();
    }

    /** The save's temporary file, held where the save stands. */
    juce::File temporaryFile;

private:
    void letGo()
    {
        if (! goneOn)
            goOn.set_value();

        goneOn = true;
    }

    std::promise<juce::File> reached;
    std::promise<void> goOn;
    bool goneOn = false;
    std::future<bool> save;
};
} // namespace testsupport
