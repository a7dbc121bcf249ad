#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** The 16-bit update codes an edit object queues for the screens that listen to it.

    Several screens listen to one edit object (the program editor, the info panel,
    the WRITE dialog), and each must see every code whatever order the change
    callbacks run in. So each reader keeps its own position in one shared history:
    take() hands a reader the codes queued since its last take. Codes every known
    reader has taken are dropped, and the history never holds more than maxHeld
    codes (a reader that stops taking loses the oldest first).

    Thread-safe: codes are pushed on the MIDI input thread and taken on the
    message thread.
*/
class UpdateCodeQueue
{
public:
    UpdateCodeQueue() = default;

    static constexpr int maxHeld = 256;

    void push (int code);

    /** Starts a reader at the current end of the history. */
    void addReader (const void* reader);
    void removeReader (const void* reader);

    /** The codes queued since the reader's last take, oldest first. A reader that
        was never added is added here, starting at the oldest code still held. */
    juce::Array<int> take (const void* reader);

    /** Number of codes the reader has not taken yet. */
    int getPendingCount (const void* reader) const;

private:
    void trim();
    /** Sequence number of the reader's next code; an unknown reader starts at the oldest held. */
    juce::int64 startOf (const void* reader) const;

    juce::Array<juce::uint16> codes;
    juce::int64 firstSequence = 0; // sequence number of codes[0]
    std::map<const void*, juce::int64> readers;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateCodeQueue)
};
