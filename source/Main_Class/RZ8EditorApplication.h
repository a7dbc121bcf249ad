#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "Main_Class/TerminationSignal.h"
#include "widgets/DefaultLook.h"

class MainComp;
class MidiPortBackend;
class MivaroAudioProcessor;

/** The program's entry on the desktop: it opens the one main window and deletes
    it when the application quits. */
class RZ8EditorApplication : public juce::JUCEApplication
{
public:
    /** Past a file-size limit a write fails rather than ending the program
        (SIGXFSZ ignored): the save reports it and the old file stays. */
    RZ8EditorApplication();

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    static const char* const applicationName;
    static const char* const applicationVersion;

    /** True when a display is there to open the window on. */
    static bool hasDisplay();

    /** The borderless, resizable top-level window. */
    class MainWindow : public juce::DocumentWindow
    {
    public:
        /** Builds the processor (and with it the engine) on the backend
            given, the default one when none is, then the hub. */
        explicit MainWindow (const juce::String& name, std::shared_ptr<MidiPortBackend> backend = nullptr);

        /** The same around a processor already built, or the default one when
            none is; a processor built with held writes starts writing once
            the window has painted its first frame (or at the latest when the
            window goes). */
        MainWindow (const juce::String& name, std::unique_ptr<MivaroAudioProcessor> built);

        /** The hub goes first (it shuts the engine down), then the processor. */
        ~MainWindow() override;

        void closeButtonPressed() override;

        /** A size below the limits, set by the window manager rather than by
            the window's border, is undone: the hub cannot lay its screens out
            in less. */
        void resized() override;

        MivaroAudioProcessor* getProcessor() const noexcept { return processor.get(); }
        MainComp* getMainComp() const noexcept;

        static constexpr int initialWidth = 1024;
        static constexpr int initialHeight = 768;

    private:
        std::unique_ptr<MivaroAudioProcessor> processor;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

private:
    // Made once the display is open and the font folder is filled in.
    std::unique_ptr<DefaultLook> look;
    std::unique_ptr<MainWindow> mainWindow;
    // Reset last in shutdown(): a SIGTERM during it still finds its handler.
    std::unique_ptr<TerminationSignal> terminationSignal;
};
