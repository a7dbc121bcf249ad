#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A queue of outgoing object-protocol messages, each with a progress label,
    that would go to the instrument one after another. Only what its owners hold
    and fill so far: the messages, their labels and tags. Nothing in the system
    starts a spool yet. */
class SpoolClass : public juce::Component
{
public:
    SpoolClass() = default;
    ~SpoolClass() override = default;

    /** Appends a message; an empty one is ignored. */
    void addMessage (const juce::MemoryBlock& message, const juce::String& label, int tag);

    /** Forgets every message; the position goes back to 0. */
    void clear();

    int getNumMessages() const noexcept { return count; }
    juce::MemoryBlock getMessage (int index) const;
    juce::String getLabel (int index) const { return labels[index]; }
    int getTag (int index) const { return tags[index]; }
    int getPosition() const noexcept { return position; }
    bool isRunning() const noexcept { return running; }

private:
    int count = 0;
    juce::MemoryBlock block;
    juce::Array<int> startOffsets;
    juce::Array<int> lengths;
    juce::StringArray labels;
    juce::Array<int> tags;
    int position = -1;
    bool running = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpoolClass)
};
