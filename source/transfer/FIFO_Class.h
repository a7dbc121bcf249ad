#pragma once

#include "transfer/SpoolClass.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The object-protocol engine: request and object-message builders, the state
    of a running object transfer and the reply mailbox.

    The MIDI input thread fills the mailbox while the message thread reads it,
    so the mailbox and its state sit behind one lock and are read together; the
    change message that storeReply() sends is delivered on the message thread.
    Every other member belongs to the message thread.

    Blocks are messages without their F0: bytes 0-3 stand for 07 46 07 <device>
    (placeholders of 0 in what is built here), and the last byte is F7. */
class FIFO_Class : public juce::Component,
                   public juce::ChangeBroadcaster
{
public:
    FIFO_Class();
    ~FIFO_Class() override;

    //==============================================================================
    // Edit-buffer requests: 12 bytes, 4 kind, 5 id / 128, 6 id % 128, 7 target
    // byte, 8 sub-code, 9 index, 10 0, 11 F7. "32 or c": 32 for a stored object
    // (id above 0), else c.

    static juce::MemoryBlock buildRequest (int id, int kind, int targetByte, int subCode, int index);

    static juce::MemoryBlock buildProgramRequest (int id, int channel);
    static juce::MemoryBlock buildChannelProgramRequest (int id, int channel);
    static juce::MemoryBlock buildProgramArpRequest (int id, int channel);
    static juce::MemoryBlock buildProgramPadsRequest (int id, int channel);
    static juce::MemoryBlock buildMasterRequest();
    /** The request for the master object's per-channel programs (kind 4, sub-code 3). */
    static void buildMasterProgramsRequest (juce::MemoryBlock& out);
    static juce::MemoryBlock buildMultiRequest (int id);
    static juce::MemoryBlock buildMultiCommonRequest (int id);
    static juce::MemoryBlock buildZoneRequest (int id, int zone);
    static juce::MemoryBlock buildZoneControllersRequest (int id, int zone);
    static juce::MemoryBlock buildMultiInfoRequest (int id);

    //==============================================================================
    // Object messages: 4 0x5A, 5 code, 6 0, 7-8 type (low first), 9-10 id (low first).

    enum MessageCode
    {
        dump = 0,
        load = 1,
        dack = 2,
        nack = 3,
        dir = 4,
        info = 5,
        newObject = 6,
        deleteObject = 7,
        openObject = 32,
        save = 33,
        saveAs = 34,
        dispose = 35
    };

    static constexpr int objectMessageKind = 0x5a;
    static constexpr int secondObjectMessageKind = 0x5b;
    static constexpr int objectHeaderSize = 11;
    static constexpr int maximumPieceSize = 2048;
    static constexpr int writePieceSize = 1024;
    static constexpr int nameFieldSize = 18;
    static constexpr int infoNameStart = 15;
    static constexpr int infoNameSize = 20;
    static constexpr int loadDataStart = 17;

    /** The 11-byte header alone (no F7). */
    static juce::MemoryBlock buildObjectHeader (int code, int objectType, int id);
    static juce::MemoryBlock buildOpenObjectMessage (int objectType, int id);
    static juce::MemoryBlock buildDumpMessage (int objectType, int id, int offset, int length);
    static juce::MemoryBlock buildNewMessage (int objectType, int id, int size, const juce::String& name);
    static juce::MemoryBlock buildLoadMessage (const juce::MemoryBlock& piece, int offset, int objectType, int id);
    static juce::MemoryBlock buildSaveMessage (int objectType, int id);
    static juce::MemoryBlock buildSaveAsMessage (int objectType, int id, const juce::String& name);
    /** 18 bytes: the first 16 characters (low eight bits each), the rest 0. */
    static juce::MemoryBlock buildNameField (const juce::String& name);
    /** Sum of the bytes modulo 16384. */
    static int packedChecksum (const juce::MemoryBlock& packed);

    /** New, Load pieces of 1024 bytes (the last one the rest), Save, back to back;
        endOffsets gets the end of every message. */
    static void buildObjectWrite (const juce::MemoryBlock& objectBytes, const juce::String& name, int objectType,
                                  int id, juce::MemoryBlock& out, juce::Array<int>& endOffsets);

    /** Byte i of a block, -1 outside it. */
    static int byteAt (const juce::MemoryBlock& block, int index) noexcept;
    /** 21 bits at index, low byte first; -1 when any byte is missing. */
    static int read21 (const juce::MemoryBlock& block, int index) noexcept;
    /** The object id of a request reply: bytes 5 (high) and 6 (low). */
    static int requestIdOf (const juce::MemoryBlock& reply) noexcept;
    /** The bytes from index `from` up to `to` - 1, clipped to the block. */
    static juce::MemoryBlock copyByteRange (const juce::MemoryBlock& block, int from, int to);

    //==============================================================================
    /** The mailbox becomes a copy of the message (F0 dropped, F7 kept), the
        mailbox state 2012, and a change message goes out. Any thread. */
    void storeReply (const juce::MemoryBlock& message);

    juce::MemoryBlock getMailbox() const;
    int getMailboxState() const;
    /** The message and its state, read as one. */
    int readMailbox (juce::MemoryBlock& message) const;

    /** Every message stored since the last take, oldest first. The mailbox
        keeps only the last one; a transfer takes them all, so a stray message
        that arrives just after the awaited reply never takes its place. */
    juce::Array<juce::MemoryBlock> takePendingReplies();
    void clearPendingReplies();
    static constexpr int maxPendingReplies = 64;

    static constexpr int mailboxFilled = 2012;
    static constexpr int mailboxEnded = 13;

    /** Watchdog off, running off, total 0, mailbox state 13, change message. */
    void endTransfer();

    /** The watchdog pair: it watches nothing, no time-out exists. */
    void armWatchdog();
    void disarmWatchdog();
    bool isArmed() const noexcept { return armed; }

    //==============================================================================
    // Replies of the edit-buffer family while a transfer runs: each checks the
    // length of its sub-code and drops a wrong one. Their payloads go nowhere.

    void handleStatusReply (const juce::MemoryBlock& reply);
    void handleMasterReply (const juce::MemoryBlock& reply, int subCode);
    void handleProgramReply (const juce::MemoryBlock& reply, int subCode);
    void handleMultiReply (const juce::MemoryBlock& reply, int subCode);
    void handleKind5Reply (const juce::MemoryBlock& reply, int id, int subCode);
    void reportReplyLengthError (int id, int kind, int subCode);
    /** A Dack moves the spool on only while spoolAdvance is set. */
    void handleDack (const juce::MemoryBlock& message);

    int getLengthErrorLatch() const noexcept { return lengthErrorLatch; }
    int getNumReplyErrors() const noexcept { return replyErrors; }

    //==============================================================================
    // Transfer state, set directly by whoever starts a transfer.
    static constexpr int modeGetDeleted = 783;
    static constexpr int modeGetBankNames = 784;
    static constexpr int modeGetChunk = 785;
    static constexpr int modeGetBank = 786;
    static constexpr int modeGetOne = 787;
    static constexpr int modeGetName = 789;

    SpoolClass spool;
    int statusReplyState = 0;
    int lastId = 0;
    int firstId = 0;
    int transferMode = 0;
    bool running = false;
    bool spoolAdvance = false;
    bool replySeen = false;
    int currentId = 0;
    int objectType = 0;
    int size = 0;
    int offset = 0;
    int total = 0;
    juce::MemoryBlock collectBuffer;

private:
    bool checkLength (const juce::MemoryBlock& reply, int expected, int id, int kind, int subCode);

    juce::CriticalSection mailboxLock;
    juce::MemoryBlock mailbox;
    juce::Array<juce::MemoryBlock> pendingReplies;
    int mailboxState = 0;
    bool armed = false;
    int lengthErrorLatch = 0;
    int replyErrors = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FIFO_Class)
};
