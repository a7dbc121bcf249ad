#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The object-protocol engine: request builders, the state of a running
    object transfer and the one-message reply mailbox.

    Only what the object model and the engine use so far; the bulk receive
    sequence, the reply checks and the object write come with the transfer
    dialogs. The MIDI input thread fills the mailbox while the message thread
    reads it, so the mailbox is behind a lock; the change message that
    storeReply() sends is delivered on the message thread. */
class FIFO_Class : public juce::Component,
                   public juce::ChangeBroadcaster
{
public:
    FIFO_Class();
    ~FIFO_Class() override;

    //==============================================================================
    /** A 12-byte edit-buffer request: bytes 0-3 frame placeholders (0), 4 kind,
        5 id / 128, 6 id % 128, 7 target byte, 8 sub-code, 9 index, 10 0, 11 F7. */
    static juce::MemoryBlock buildRequest (int id, int kind, int targetByte, int subCode, int index);

    /** The request for the master object's per-channel programs (kind 4, sub-code 3). */
    static void buildMasterProgramsRequest (juce::MemoryBlock& out);

    //==============================================================================
    /** The mailbox becomes a copy of the message (F0 dropped, F7 kept), the
        mailbox state 2012, and a change message goes out. Any thread. */
    void storeReply (const juce::MemoryBlock& message);

    juce::MemoryBlock getMailbox() const;
    int getMailboxState() const;

    static constexpr int mailboxFilled = 2012;

    //==============================================================================
    // Transfer state, set directly by whoever starts a transfer.
    static constexpr int modeGetBank = 786;
    static constexpr int modeGetOne = 787;

    int lastId = 0;
    int firstId = 0;
    int transferMode = 0;
    bool running = false;
    bool replySeen = false;
    int currentId = 0;
    int objectType = 0;
    int size = 0;
    int offset = 0;
    int total = 0;

private:
    juce::CriticalSection mailboxLock;
    juce::MemoryBlock mailbox;
    int mailboxState = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FIFO_Class)
};
