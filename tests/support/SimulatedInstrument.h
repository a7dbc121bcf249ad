#pragma once

#include "support/FakeMidiBackend.h"

#include <array>
#include <map>

namespace testsupport
{
/** The instrument at the other end of the fake backend. It hears what the
    system sends to one output, decodes it on its own thread, records every
    message, and answers through one input of the system.

    What it does with each kind of message is a handler in a table, so tests
    and later support code can teach it more of the instrument's protocol.
    By default it answers the universal identity request as a V7310/61. */
class SimulatedInstrument : private juce::Thread
{
public:
    enum class Kind
    {
        noteOn,
        noteOff,
        controller,            // any controller not part of a parameter sequence
        parameter,             // CC 110-114 address, CC 118/119 value + 8192
        command,               // CC 115 command, 111/112, then three words + 8192 on 113/114, 116/117, 118/119
        incompleteParameter,   // CC 119 arrived before the address or CC 118 was complete
        programChange,
        pitchWheel,
        otherChannelMessage,
        identityRequest,       // F0 7E <id> 06 01 F7
        programSelect,         // F0 07 46 07 <dev> 20 <channel> <hi> <lo> F7
        setupSelect,           // F0 07 46 07 <dev> 11 <hi> <lo> F7
        channelSelect,         // F0 07 46 07 <dev> 40 <channel> F7
        objectRequest,         // 12-byte edit-buffer request (13 on the wire)
        objectProtocol,        // object message, byte 5 = 5A
        objectMessage,         // any other message of the instrument's frame
        otherSysex,
        incompleteSysex        // a SysEx cut off by a status byte
    };

    struct Message
    {
        Kind kind = Kind::otherSysex;
        int channel = -1;              // channel index 0-15 where the message has one
        int number = 0;                // note, controller, program change, or object kind
        int value = 0;                 // velocity, controller value, parameter value, wheel, program or setup number
        std::array<int, 5> address {}; // parameter address a0-a4; a command's c1, c2 in 1 and 2
        std::array<int, 3> words {};   // a command's three words
        int objectId = 0;              // object requests: id (high half first), byte 7, sub-code, zone
        int objectByte7 = 0;
        int subCode = 0;
        int zone = 0;
        juce::MemoryBlock bytes;       // the message as received
    };

    enum class ReplyFault
    {
        none,
        silent,    // no answer at all
        truncated, // the first half, without F7
        garbage    // the same length, F0 and F7 around random data bytes
    };

    using Handler = std::function<void (SimulatedInstrument&, const Message&)>;

    /** Listens on the system's output `fromSystem` and answers on the system's
        input `toSystem` (identifiers of the fake's devices). */
    SimulatedInstrument (FakeMidiBackend& backend, juce::String fromSystem, juce::String toSystem);
    ~SimulatedInstrument() override;

    /** Replaces the handler of one kind; an empty handler only records. */
    void setHandler (Kind kind, Handler handler);

    /** The handler of one kind, so a larger instrument can route among parts. */
    Handler getHandler (Kind kind) const;

    void setReplyFault (ReplyFault fault);
    void setReplyDelay (int milliseconds);

    /** The family (offsets 6, 7) and member (offsets 8, 9) of the identity reply. */
    void setIdentity (int familyLow, int familyHigh, int memberLow, int memberHigh);

    /** Sends a SysEx to the system, subject to the fault and the delay. */
    void reply (const juce::MemoryBlock& sysex);

    /** Sends any message to the system as it is. */
    void send (const juce::MidiMessage& message);

    std::vector<Message> getReceived() const;
    std::vector<Message> getReceived (Kind kind) const;
    void clearReceived();
    int getNumReplies() const;

    /** Waits until the instrument has handled all it has heard so far. */
    bool waitUntilIdle (int timeoutMs = 2000);

    /** Waits until at least `count` messages of the kind have been recorded. */
    bool waitForReceived (Kind kind, int count = 1, int timeoutMs = 2000);

    static juce::MemoryBlock identityRequest();
    juce::MemoryBlock identityReply() const;

private:
    void run() override;
    void hear (const juce::MemoryBlock& bytes);
    void decode (const juce::MemoryBlock& bytes);
    void decodeChannelMessage (const juce::uint8* data, int size);
    void decodeSysex (const juce::MemoryBlock& sysex);
    void handle (Message message);
    void sendToSystem (const juce::MemoryBlock& bytes);

    FakeMidiBackend& backend;
    const juce::String fromSystem, toSystem;
    int observerId = 0;

    mutable juce::CriticalSection lock;
    std::deque<juce::MemoryBlock> heard;
    bool busy = false;
    std::vector<Message> received;
    std::map<Kind, Handler> handlers;
    ReplyFault fault = ReplyFault::none;
    int replyDelay = 0;
    std::array<int, 4> identity { 0x46, 0x00, 0x07, 0x00 };
    int replies = 0;

    // Decoder state, touched only on the instrument's thread.
    juce::MemoryBlock sysex;
    bool inSysex = false;
    int runningStatus = 0;
    juce::MemoryBlock pending;
    struct Sequence
    {
        std::array<int, 5> address {};
        int seen = 0; // bit i: a(i) arrived, bit 5: CC 118, bit 6: CC 115 began a command
        int msb = 0;
        int command = 0;
        int secondHigh = 0, secondLow = 0; // CC 116, CC 117
    };
    std::array<Sequence, 16> sequences;
    juce::Random garbage { 7310 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimulatedInstrument)
};

} // namespace testsupport
