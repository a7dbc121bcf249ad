#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A queue of outgoing object-protocol messages, each with a progress label,
    that go to the instrument one after another, each after the instrument's
    status reply to the one before. The spool prepares each message; it has no
    path to the engine, so a caller that wants the messages sent takes them with
    getMessage(). The hooks only keep what they were last handed, for a screen
    to show. */
class SpoolClass : public juce::Component
{
public:
    SpoolClass() = default;
    ~SpoolClass() override = default;

    /** Appends a message; an empty one is ignored. */
    void addMessage (const juce::MemoryBlock& message, const juce::String& label, int tag);

    /** Forgets every message; the position goes back to 0. */
    void clear();
    /** Not running, then clear. */
    void stop();
    /** Prepares message 0 and hands on position and count, then clears. */
    void start();
    /** The same, also handing label 0 to the label hook. */
    void startWithLabels();
    /** The next message after a status reply without error (or a Dack). */
    void advance();
    /** The instrument reported an error: its status text goes to the label hook. */
    void reportError (const juce::MemoryBlock& statusReply);
    /** Halt lifted, then advance. */
    void resume();

    /** "Error  ID#" and the id, then " D: ", " M: ", " S: ", " I: ", " F: " and their bytes. */
    static juce::String composeErrorText (const juce::MemoryBlock& statusReply);

    int getNumMessages() const noexcept { return count; }
    juce::MemoryBlock getMessage (int index) const;
    int getStartOffset (int index) const { return startOffsets[index]; }
    int getLength (int index) const { return lengths[index]; }
    juce::String getLabel (int index) const { return labels[index]; }
    int getTag (int index) const { return tags[index]; }
    int getPosition() const noexcept { return position; }
    bool isRunning() const noexcept { return running; }
    bool isHalted() const noexcept { return halted; }

    /** What the label and progress hooks were last given. */
    juce::String getLastLabel() const { return lastLabel; }
    int getLastProgress() const noexcept { return lastProgress; }

private:
    void prepareMessage (int n);
    void labelHook (const juce::String& text) { lastLabel = text; }
    void progressHook (int value) { lastProgress = value; }

    int count = 0;
    juce::MemoryBlock block;
    juce::Array<int> startOffsets;
    juce::Array<int> lengths;
    juce::StringArray labels;
    juce::Array<int> tags;
    bool haltRequest = false;
    bool halted = false;
    int position = -1;
    bool running = false;
    juce::String lastLabel;
    int lastProgress = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpoolClass)
};
