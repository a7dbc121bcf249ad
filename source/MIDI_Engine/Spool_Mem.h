#pragma once

#include <juce_events/juce_events.h>

/** A store of MIDI messages kept one after another in one block, with the
    start and end offset of each. The engine keeps two for its lifetime; nothing
    is queued in them, so they stay empty. */
class Spool_Mem : public juce::ChangeListener,
                  public juce::ChangeBroadcaster
{
public:
    Spool_Mem() = default;
    ~Spool_Mem() override = default;

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    int getNumMessages() const noexcept { return startOffsets.size(); }

private:
    juce::MemoryBlock messages;
    juce::Array<int> startOffsets;
    juce::Array<int> endOffsets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Spool_Mem)
};
