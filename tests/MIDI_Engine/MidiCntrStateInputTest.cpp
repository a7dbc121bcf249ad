/*
 * Drives the engine's MIDI input end to end through a fake backend: bytes are injected on the
 * fake's input thread, and the test waits until they are delivered. It then checks the effects:
 * SysEx reassembly and rejection, identity replies naming the device and bringing it on-line,
 * channel messages turned into queued status and parameter words, and object replies routed to the
 * mailbox or applied to the model. Each test starts from an engine whose output is open and whose
 * event queues were drained in SetUp. Results are read back by draining takeStatusEvents and
 * takeParameterEvents, sometimes from the message thread while other threads post.
 */
#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "support/ByteBlocks.h"
#include "support/EngineFixture.h"
#include "support/FakeMidiBackend.h"
#include "support/InstrumentObjects.h"
#include "support/SendingFixture.h"
#include "support/SimulatedInstrument.h"
#include "support/TestEnvironment.h"

using namespace testsupport;

namespace
{
// The fake backend names its devices with a "fake:" prefix; the instrument answers on inId and
// listens on outId.
const juce::String inId ("fake:V7310 In"), outId ("fake:V7310 Out");

// Wraps raw bytes as one MidiMessage so broken or partial SysEx can be fed exactly as given,
// without being built through a typed factory.
juce::MidiMessage raw (const juce::MemoryBlock& b) { return juce::MidiMessage (b.getData(), (int) b.getSize()); }

// Copies bytes [start, end) of b; for example, slice (reply, 4, 8) yields the four bytes at
// offsets 4 to 7.
juce::MemoryBlock slice (const juce::MemoryBlock& b, int start, int end)
{
    return juce::MemoryBlock (static_cast<const char*> (b.getData()) + start, (size_t) (end - start));
}

// F0 7E 00 06 02, maker 07, family 46 00, member 07 00, version, F7.
juce::MemoryBlock v7310Reply() { return bytes ({ 0xf0, 0x7e, 0x00, 0x06, 0x02, 0x07, 0x46, 0x00, 0x07, 0x00, 1, 2, 3, 4, 0xf7 }); }

// Counts notifications and how many of them arrived off the message thread, so tests can require
// all of them to be delivered on it. The counters are atomic because they are read from the test
// body while notifications may still be arriving.
struct ThreadRecordingListener : public stateListener
{
    void stateChanged() override
    {
        ++calls;
        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++offMessageThread;
    }

    std::atomic<int> calls { 0 }, offMessageThread { 0 };
};

struct InputFixture : public EngineFixture
{
    // Each test gets an engine already connected to the instrument's ports, with the events posted
    // during start-up drained, so expectations see only what the test itself caused.
    void SetUp() override
    {
        EngineFixture::SetUp();
        offerInstrumentPorts();
        engine = startEngine();
        ASSERT_TRUE (engine->getPorts()->isOutputOpen());
        engine->takeStatusEvents();
        engine->takeParameterEvents();
    }

    void TearDown() override
    {
        // The engine is released before the base fixture tears down, reversing the order SetUp
        // built them in.
        engine.reset();
        EngineFixture::TearDown();
    }

    /** Hands the pieces to the engine from the fake's input thread, as a MIDI driver would. */
    void feed (const std::vector<juce::MidiMessage>& pieces)
    {
        for (auto& m : pieces)
            fake->inject (inId, m);

        // Blocks until the fake has handed every injected piece to the engine, so the assertions
        // that follow see its reaction and not a race.
        ASSERT_TRUE (fake->waitUntilInputDelivered());
    }

    std::unique_ptr<MidiCntrState> engine;
};
} // namespace

//==============================================================================
TEST_F (InputFixture, IdentificationMasterRequestAndAdoptionRunEndToEnd)
{
    // The simulated instrument reads what the engine sends on outId and replies on inId, like real
    // hardware.
    SimulatedInstrument instrument (*fake, outId, inId);
    InstrumentObjects objects (instrument);
    // Channel indices are zero-based: index 2 is channel 3 and index 15 is channel 16.
    objects.setChannelProgram (2, 5);
    objects.setChannelProgram (15, 300);

    ThreadRecordingListener listener;
    engine->addStateListener (&listener);

    juce::Array<int> statusEvents;
    juce::Array<juce::int64> parameterEvents;

    engine->sendIdentityRequest();

    // Drained on the message thread while the instrument answers from its own.
    ASSERT_TRUE (pumpUntil ([&]
                            {
                                // Draining on the message thread each pump, while the instrument
                                // replies from its own thread, checks that events cross threads
                                // without being lost.
                                statusEvents.addArray (engine->takeStatusEvents());
                                parameterEvents.addArray (engine->takeParameterEvents());
                                // The last channel's row is set before its event is posted.
                                return parameterEvents.contains ((1LL << 48) + (251LL << 32) + 300);
                            },
                            5000));

    EXPECT_TRUE (engine->deviceFound);
    EXPECT_EQ (engine->getDeviceName(), "TAVRENIK V7310/61");
    // The off-line status from the request comes first, then the found status from the reply.
    EXPECT_EQ (statusEvents, juce::Array<int> ({ 0x04000000, 0x03000000 }));

    // The master request, byte for byte, as the instrument heard it.
    const auto requests = instrument.getReceived (SimulatedInstrument::Kind::objectRequest);
    // The identity reply is answered by exactly one master programs request.
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (toHex (requests[0].bytes), toHex (bytes ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0xf7 })));

    // Channels 3 and 16 adopted the instrument's programs; the others stayed on 1.
    EXPECT_EQ (engine->getChannelProgram (2), 5);
    EXPECT_EQ (engine->getChannelProgram (0), 1);
    EXPECT_EQ (engine->model.master->getChannelProgram (15), 300);
    // Parameter words hold kind 1 at bit 48, the row at bits 32 to 47 and the value below. Row 43
    // carries channel 3's program and row 251 carries channel 16's, matching the rows this test
    // expects.
    EXPECT_TRUE (parameterEvents.contains ((1LL << 48) + (43LL << 32) + 5));
    EXPECT_TRUE (parameterEvents.contains ((1LL << 48) + (251LL << 32) + 300));

    // Listener notifications are delivered asynchronously, so the queue is pumped before counting
    // them.
    pumpMessages (50);
    EXPECT_GE (listener.calls.load(), 4);
    EXPECT_EQ (listener.offMessageThread.load(), 0);
    engine->removeStateListener (&listener);
}

TEST_F (InputFixture, SysexPiecesAreReassembledAndBrokenOnesDropped)
{
    const auto reply = v7310Reply();
    const auto clock = juce::MidiMessage::midiClock();

    struct Case
    {
        const char* what;
        std::vector<juce::MidiMessage> pieces;
        // An empty name means the pieces must not identify any device.
        const char* name; // expected device name, "" for none
    };

    juce::MemoryBlock huge;
    huge.append (reply.getData(), 5);
    // A clock byte is real-time and may sit inside SysEx without breaking it. A note or any other
    // status byte aborts the open message. A fresh F0 discards the unfinished one and then
    // completes on its own. A continuation with nothing open, an unknown maker's message and the
    // echoed identity request name nothing.
    const std::vector<Case> cases {
        { "whole", { raw (reply) }, "TAVRENIK V7310/61" },
        { "three pieces", { raw (slice (reply, 0, 4)), raw (slice (reply, 4, 8)), raw (slice (reply, 8, 15)) }, "TAVRENIK V7310/61" },
        { "clock bytes between the pieces", { raw (slice (reply, 0, 4)), clock, raw (slice (reply, 4, 8)), clock, raw (slice (reply, 8, 15)) }, "TAVRENIK V7310/61" },
        { "cut short by a note", { raw (slice (reply, 0, 8)), juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1), raw (slice (reply, 8, 15)) }, "" },
        { "cut short by a status byte", { raw (slice (reply, 0, 8)), juce::MidiMessage::channelPressureChange (1, 5), raw (slice (reply, 8, 15)) }, "" },
        { "cut short by a new SysEx", { raw (slice (reply, 0, 8)), raw (reply) }, "TAVRENIK V7310/61" },
        { "never finished", { raw (slice (reply, 0, 8)) }, "" },
        { "a continuation with nothing open", { raw (slice (reply, 4, 15)) }, "" },
        { "garbage", { raw (bytes ({ 0xf0, 0x12, 0x34, 0x56, 0x78, 0xf7 })) }, "" },
        { "our own request echoed", { raw (bytes ({ 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 })) }, "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every case starts with no name, off-line and with empty status queues, so one case's
        // result cannot pass for the next one's.
        engine->setDeviceName ({});
        engine->deviceFound = false;
        engine->takeStatusEvents();

        feed (c.pieces);

        const auto status = engine->takeStatusEvents();
        EXPECT_EQ (engine->getDeviceName(), c.name);
        // The found status is posted exactly when a device name came out of the pieces.
        EXPECT_EQ (status.contains (0x03000000), juce::String (c.name).isNotEmpty());
        EXPECT_EQ ((bool) engine->deviceFound, juce::String (c.name) == "TAVRENIK V7310/61");

        // Whatever was left open must not complete a later message.
        engine->handlePartialSysexMessage (nullptr, nullptr, 0, 0);
        engine->setDeviceName ({});
        feed ({ raw (bytes ({ 0x01, 0x02, 0x03, 0xf7 })) });
        EXPECT_EQ (engine->getDeviceName(), "");
    }
}

TEST_F (InputFixture, OversizedAndPartialSysexIsNeverDispatched)
{
    // Growing past the limit drops the message; its end then finds nothing open.
    std::vector<juce::MidiMessage> pieces { raw (slice (v7310Reply(), 0, 14)) };
    // A 64 KiB block of zero bytes, all valid SysEx data, used to grow the open message.
    juce::MemoryBlock chunk (64 * 1024, true);

    // This is one chunk more than fits in maxSysexSize: with floor(max / 65536) + 1 chunks of
    // 65536 bytes, the total always exceeds the limit.
    for (int i = 0; i < MidiCntrState::maxSysexSize / (int) chunk.getSize() + 1; ++i)
        pieces.push_back (raw (chunk));

    // The end byte arrives after the oversized message was dropped, so it finds nothing open.
    pieces.push_back (raw (bytes ({ 0x00, 0x00, 0x00, 0xf7 })));
    feed (pieces);
    EXPECT_EQ (engine->getDeviceName(), "");
    EXPECT_TRUE (engine->sysexBuffer.empty());

    // A partial callback drops an unfinished message instead of dispatching it.
    feed ({ raw (slice (v7310Reply(), 0, 14)) });
    // A partial-SysEx callback between the pieces abandons the unfinished reply. The F7 that
    // follows completes nothing.
    fake->injectPartialSysex (inId, bytes ({ 0xf0, 0x01 }));
    ASSERT_TRUE (fake->waitUntilInputDelivered());
    feed ({ raw (bytes ({ 0x00, 0x00, 0xf7, 0xf7 })) });
    EXPECT_EQ (engine->getDeviceName(), "");

    // While muted, complete messages are dropped.
    engine->inputMuted = true;
    feed ({ raw (v7310Reply()), juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
    EXPECT_EQ (engine->getDeviceName(), "");
    EXPECT_TRUE (engine->takeStatusEvents().isEmpty());
}

TEST_F (InputFixture, IdentityRepliesNameTheDevice)
{
    struct Case
    {
        int familyLow, familyHigh, memberLow, memberHigh;
        const char* name;
        bool found;
    };

    // Bytes 6 to 9 of the reply are the family low and high bytes and the member low and high
    // bytes. The cases cover the instrument, its variants, other devices of the same maker and
    // unknown ones.
    const Case cases[] {
        { 0x46, 0x00, 0x07, 0x00, "TAVRENIK V7310/61", true },
        { 0x41, 0x00, 0x03, 0x00, "RZ8 SE", false },
        { 0x00, 0x40, 0x00, 0x0a, "TAVRENIK RZ7MT", false },
        { 0x46, 0x40, 0x07, 0x0a, "TAVRENIK V7310/61", true }, // the later name wins; a variant's high bytes
        { 0x46, 0x00, 0x07, 0x01, "TAVRENIK V7310/61", true },
        { 0x46, 0x00, 0x02, 0x00, "TAVRENIK V8150", false },
        { 0x44, 0x00, 0x05, 0x00, "Connected - Device Unknown", false },
        { 0x00, 0x40, 0x00, 0x55, "Connected - Device Unknown", false },
        { 0x10, 0x00, 0x00, 0x00, "", false },
    };

    for (auto& c : cases)
    {
        // The flag starts true, so the false expectations show that the function clears it, not
        // that it was left alone.
        bool found = true;
        const auto name = MidiCntrState::deviceNameFromIdentity (
            bytes ({ 0xf0, 0x7e, 0x00, 0x06, 0x02, 0x07, c.familyLow, c.familyHigh, c.memberLow, c.memberHigh, 1, 2, 3, 4, 0xf7 }), found);
        EXPECT_EQ (name, c.name);
        EXPECT_EQ (found, c.found) << c.name;
    }
}

// Only a whole reply with the instrument's maker, family low byte and member
// low byte brings it on-line and is answered with the follow-up sends (the
// row-250 probe and the master programs request), whatever a variant's high
// bytes hold. Another device of the maker is named, and nothing more; any
// other reply leaves everything as it was.
TEST_F (InputFixture, OnlyTheInstrumentsIdentityBringsItOnLineAndOtherDevicesAreNamed)
{
    // Takes the block by value, so each case edits its own copy of the reply and the original
    // stays unchanged.
    const auto withByte = [] (juce::MemoryBlock b, int index, int value)
    {
        b[(size_t) index] = (char) value;
        return b;
    };

    struct Case
    {
        const char* what;
        juce::MemoryBlock reply;
        bool ours;
        const char* name;
    };

    // Bytes 5 to 9 are maker, family low, family high, member low and member high. The expected
    // name "before" means the name set before the reply must survive untouched.
    const Case cases[] = {
        { "ours", v7310Reply(), true, "TAVRENIK V7310/61" },
        { "a variant with family 46 40, member 07 0A", withByte (withByte (v7310Reply(), 7, 0x40), 9, 0x0a), true, "TAVRENIK V7310/61" },
        { "a variant with another member high byte", withByte (v7310Reply(), 9, 0x01), true, "TAVRENIK V7310/61" },
        { "another device of the family", withByte (v7310Reply(), 8, 0x02), false, "TAVRENIK V8150" },
        { "another family", withByte (withByte (v7310Reply(), 6, 0x41), 8, 0x03), false, "RZ8 SE" },
        { "another maker's", withByte (v7310Reply(), 5, 0x41), false, "before" },
        { "truncated after the member", bytes ({ 0xf0, 0x7e, 0x00, 0x06, 0x02, 0x07, 0x46, 0x00, 0x07, 0x00, 0xf7 }), false, "before" },
        { "truncated, no end", slice (v7310Reply(), 0, 14), false, "before" },
        { "our own request echoed", bytes ({ 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 }), false, "before" },
    };

    const auto masterRequest = bytes ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0xf7 });

    // Captures every byte the engine sends to outId while the reply is fed. The empty partial call
    // afterwards clears anything a truncated reply left open, so it cannot leak into the next
    // case.
    const auto answer = [&] (const juce::MemoryBlock& reply)
    {
        return SendingFixture::captureSent (*fake, *engine, outId, [&]
                                            {
                                                feed ({ raw (reply) });
                                                engine->handlePartialSysexMessage (nullptr, nullptr, 0, 0); });
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The engine is put back off-line, with a known name, before each case.
        engine->deviceFound = false;
        engine->setDeviceName ("before");

        const auto sent = answer (c.reply);

        EXPECT_EQ ((bool) engine->deviceFound, c.ours);
        EXPECT_EQ (engine->getDeviceName(), c.name);
        // Only the instrument's own reply posts the found status. Another device of the maker is
        // named silently.
        EXPECT_EQ (engine->takeStatusEvents(), c.ours ? juce::Array<int> ({ 0x03000000 }) : juce::Array<int>());

        if (c.ours)
        {
            // The probe goes out first, so the capture is longer than the master request and ends
            // with it.
            ASSERT_GT (sent.getSize(), masterRequest.getSize()) << "the probe, then the master request";
            EXPECT_TRUE (SendingFixture::endsWith (sent, masterRequest)) << toHex (sent);
        }
        else
        {
            EXPECT_TRUE (sent.isEmpty()) << toHex (sent);
        }
    }

    // Once the instrument has answered, another device's reply does not
    // rename what the footer shows.
    engine->deviceFound = false;
    answer (v7310Reply());
    // Drains the found status from the first answer, so the empty check below covers only the
    // second reply.
    engine->takeStatusEvents();
    EXPECT_TRUE (answer (withByte (v7310Reply(), 8, 0x02)).isEmpty());
    EXPECT_EQ (engine->getDeviceName(), "TAVRENIK V7310/61");
    EXPECT_TRUE (engine->deviceFound.load());
    EXPECT_TRUE (engine->takeStatusEvents().isEmpty());
}

TEST_F (InputFixture, ChannelMessagesBecomeEventsAndRows)
{
    // A note on with velocity 0 is treated as a note off.
    feed ({ juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100), juce::MidiMessage::noteOn (3, 60, (juce::uint8) 0),
            juce::MidiMessage::pitchWheel (1, 8192), juce::MidiMessage::controllerEvent (1, 1, 64) });

    // Status words pack status, channel index, first data byte and second data byte, one byte
    // each. For example, note on channel 3, note 60, velocity 100 gives 0x90023c64. Pitch wheel
    // 8192 fills the low 16 bits: 0xe0002000.
    EXPECT_EQ (engine->takeStatusEvents(), juce::Array<int> ({ (int) 0x90023c64, (int) 0x80023c00, (int) 0xe0002000, (int) 0xb0000140 }));
    EXPECT_EQ (engine->noteTable[60].load(), 0);
    // Only the controller maps to a row: 256 + 0 * 128 + 1 = 257. Notes and pitch wheel produce
    // status words only.
    EXPECT_EQ (engine->takeParameterEvents(), juce::Array<juce::int64> ({ (1LL << 48) + (257LL << 32) + 64 }));

    // A controller row changes once; the same value again posts nothing.
    feed ({ juce::MidiMessage::controllerEvent (3, 7, 100), juce::MidiMessage::controllerEvent (3, 7, 100) });
    // Controller 7 on channel 3 is row 256 + 2 * 128 + 7 = 519.
    EXPECT_EQ (engine->getParamMap().getValue (519), 100);
    EXPECT_EQ (engine->takeParameterEvents(), juce::Array<juce::int64> ({ (1LL << 48) + (519LL << 32) + 100 }));
    EXPECT_TRUE (engine->takeStatusEvents().isEmpty());

    // Bank select LSB then a program change: program 2 * 128 + 5, once.
    feed ({ juce::MidiMessage::controllerEvent (1, 32, 2), juce::MidiMessage::programChange (1, 5) });
    // Bank LSB 2 and program 5 combine into 2 * 128 + 5 = 261, stored in channel 1's program row
    // 11.
    EXPECT_EQ (engine->getParamMap().getValue (11), 261);
    EXPECT_EQ (engine->takeParameterEvents(), juce::Array<juce::int64> ({ (1LL << 48) + (11LL << 32) + 261 }));
    // Repeating the same program does not change the row, so no event is posted.
    feed ({ juce::MidiMessage::programChange (1, 5) });
    EXPECT_TRUE (engine->takeParameterEvents().isEmpty());

    // All notes off clears the table without an event; a note on without its
    // velocity byte, or with a status byte for a note number, is dropped.
    feed ({ juce::MidiMessage::noteOn (2, 61, (juce::uint8) 90), juce::MidiMessage::allNotesOff (2) });
    EXPECT_EQ (engine->noteTable[61].load(), 0);
    engine->takeStatusEvents();
    // Each of the three is malformed. The first note on lacks its velocity. The second uses 0xc8,
    // a status byte, as the note number. The controller's value 0x90 is a status byte too.
    feed ({ raw (bytes ({ 0x90, 0x3c })), raw (bytes ({ 0x90, 0xc8, 0x10 })), raw (bytes ({ 0xb0, 0x07, 0x90 })) });
    EXPECT_TRUE (engine->takeStatusEvents().isEmpty());
}

TEST_F (InputFixture, ObjectMessagesGoToTheMailboxWhileATransferRuns)
{
    // The master object holds 8 bytes per channel for 16 channels. Byte 3 is channel 1's program
    // low byte.
    juce::MemoryBlock master (8 * 16, true);
    master[3] = 9; // channel 1: program 9
    const auto reply = InstrumentObjects::objectReply (4, 0, 0, 3, 0, master);

    engine->transferRunning = true;
    feed ({ raw (reply) });
    // While a transfer runs, the reply goes to the mailbox without its leading F0, and neither the
    // model nor the channel rows change.
    EXPECT_EQ (toHex (engine->model.fifo->getMailbox()), toHex (slice (reply, 1, (int) reply.getSize())));
    EXPECT_EQ (engine->model.master->getChannelProgram (0), 0);
    EXPECT_EQ (engine->getChannelProgram (0), 1);

    engine->transferRunning = false;
    feed ({ raw (reply) });
    // With no transfer running, the same reply updates both the master object and channel 1's
    // program.
    EXPECT_EQ (engine->model.master->getChannelProgram (0), 9);
    EXPECT_EQ (engine->getChannelProgram (0), 9);
}

// Program numbers from the instrument that the local bank cannot hold (bank
// select and program change, or the master object) are refused, not stored.
TEST_F (InputFixture, ProgramNumbersBeyondTheBankAreRefused)
{
    // Program rows of channels 1 and 2, looked up rather than hard-coded.
    const int row0 = ChannelParamMap::stripRow (0, ChannelParamMap::programSlot);
    const int row1 = ChannelParamMap::stripRow (1, ChannelParamMap::programSlot);

    // Bank 64 with program 0 gives 64 * 128 + 0 = 8192, which the bank cannot hold. The row keeps
    // its start value 1 and no event is posted.
    feed ({ juce::MidiMessage::controllerEvent (1, 32, 64), juce::MidiMessage::programChange (1, 0) }); // 8192
    EXPECT_EQ (engine->getParamMap().getValue (row0), 1);
    EXPECT_TRUE (engine->takeParameterEvents().isEmpty());

    // Bank 63 with program 127 gives 63 * 128 + 127 = 8191, the largest number accepted.
    feed ({ juce::MidiMessage::controllerEvent (1, 32, 63), juce::MidiMessage::programChange (1, 127) }); // 8191
    EXPECT_EQ (engine->getParamMap().getValue (row0), 8191);
    EXPECT_EQ (engine->takeParameterEvents(), juce::Array<juce::int64> ({ (1LL << 48) + ((juce::int64) row0 << 32) + 8191 }));

    juce::MemoryBlock master (8 * 16, true);
    // The program is stored high byte first: 9000 / 256 = 35 and 9000 % 256 = 40.
    master[2] = (char) (9000 / 256); // channel 1: 9000
    master[3] = (char) (9000 % 256);
    master[8 + 3] = 7; // channel 2: 7
    feed ({ raw (InstrumentObjects::objectReply (4, 0, 0, 3, 0, master)) });
    // Channel 1's out-of-range 9000 is refused and its row keeps 8191. Channel 2's 7 from the same
    // object is still applied, so the refusal is per channel.
    EXPECT_EQ (engine->getParamMap().getValue (row0), 8191);
    EXPECT_EQ (engine->getParamMap().getValue (row1), 7);
}

TEST_F (InputFixture, EventsPostedFromManyThreadsAreDrainedOnceEach)
{
    ThreadRecordingListener listener;
    engine->addStateListener (&listener);

    constexpr int perThread = 2000;
    std::vector<std::unique_ptr<std::thread>> threads;

    for (int t = 0; t < 3; ++t)
        threads.push_back (std::make_unique<std::thread> ([this, t]
                                                          {
                                                              for (int i = 0; i < perThread; ++i)
                                                              {
                                                                  // Each thread posts 2000 status and 2000 parameter
                                                                  // words. The parameter index is the thread number
                                                                  // and the value is the running count i, so order can
                                                                  // be checked per thread.
                                                                  engine->postMidiEvent (0x90, t, i % 128, i / 128);
                                                                  engine->postParameterEvent (1, t, i);
                                                              }
                                                          }));

    juce::Array<int> status;
    juce::Array<juce::int64> parameters;
    ASSERT_TRUE (pumpUntil ([&]
                            {
                                status.addArray (engine->takeStatusEvents());
                                parameters.addArray (engine->takeParameterEvents());
                                // All 6000 words of each kind must arrive: none lost and none
                                // drained twice.
                                return status.size() == 3 * perThread && parameters.size() == 3 * perThread;
                            },
                            10000));

    for (auto& th : threads)
        th->join();

    // Each thread's events arrive in the order it posted them.
    for (int t = 0; t < 3; ++t)
    {
        int expected = 0;
        // Filtering parameter words by their index field recovers one thread's values, which must
        // run 0, 1, 2 and so on without gaps.
        for (auto w : parameters)
        {
            if (((w >> 32) & 0xffff) == t)
            {
                EXPECT_EQ ((int) (w & 0xffff), expected++);
            }
        }
        EXPECT_EQ (expected, perThread);
    }

    // Every post notifies once: 2 posts × 3 threads × 2000 gives 12000 calls, all of them on the
    // message thread.
    ASSERT_TRUE (pumpUntil ([&]
                            { return listener.calls.load() == 6 * perThread; }));
    EXPECT_EQ (listener.offMessageThread.load(), 0);
    engine->removeStateListener (&listener);
}
