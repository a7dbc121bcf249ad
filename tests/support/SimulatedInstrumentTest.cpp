/*
 * Tests the simulated instrument through the real port controller over the fake backend. The
 * fixture opens the fake's only input and output with a recording callback as the engine; the
 * instrument listens on that output and answers on that input. Decoding happens on the
 * instrument's thread and replies arrive on the fake's MIDI thread, so each test waits on the
 * instrument's record or on the engine's messages before it checks them. The tests cover identity
 * exchanges across threads, decoding of each message kind, reply faults and delay, and replaced
 * handlers and identity.
 */
#include <gtest/gtest.h>

#include "MIDI_Folder/MIDI_PORTS_IO.h"
#include "support/RecordingMidiCallback.h"
#include "support/SimulatedInstrument.h"

#include <set>

using namespace testsupport;
using Kind = SimulatedInstrument::Kind;

namespace
{
juce::MemoryBlock rawBytes (const juce::MidiMessage& m)
{
    return juce::MemoryBlock (m.getRawData(), (size_t) m.getRawDataSize());
}

// The size check comes first, so a short message is never read past its end.
bool isIdentityReply (const juce::MidiMessage& m)
{
    auto* d = m.getRawData();
    return m.getRawDataSize() >= 5 && d[0] == 0xf0 && d[1] == 0x7e && d[3] == 0x06 && d[4] == 0x02;
}

// The identity reply with the default identity, whose four values sit at offsets 6 to 9.
const juce::MemoryBlock identityReplyBytes = bytesOf ({ 0xf0, 0x7e, 0x00, 0x06, 0x02, 0x07, 0x46, 0x00, 0x07, 0x00, 0x01, 0x00, 0x00, 0x00, 0xf7 });

struct InstrumentFixture : public ::testing::Test
{
    void SetUp() override
    {
        // The output named here is the one the instrument listens on ("fake:V7310 Out"), and the
        // input is where it answers.
        fake->setDevices (false, juce::StringArray { "V7310 Out" });
        fake->setDevices (true, juce::StringArray { "V7310 In" });

        // The input and the output are both opened with the same recording engine as callback, so
        // every reply the instrument sends lands in the engine.
        for (bool isInput : { true, false })
        {
            ports->updateDeviceList (isInput);
            ports->openDevice (isInput, 0, &engine);
        }

        ASSERT_TRUE (ports->isInputOpen() && ports->isOutputOpen());
    }

    void TearDown() override
    {
        // No callback may still be using the ports when they go.
        instrument.reset();
        fake->waitUntilInputDelivered();
        // The ports go before the engine, which they call into; the members alone would destroy
        // the engine last but would not take the instrument down first.
        ports.reset();
    }

    std::shared_ptr<FakeMidiBackend> fake = std::make_shared<FakeMidiBackend>();
    RecordingMidiCallback engine;
    std::unique_ptr<MIDI_PORTS_Control> ports = std::make_unique<MIDI_PORTS_Control> (fake);
    std::unique_ptr<SimulatedInstrument> instrument = std::make_unique<SimulatedInstrument> (*fake, "fake:V7310 Out", "fake:V7310 In");
};
} // namespace

// Request from this thread, reply on the fake's MIDI thread, and the engine's
// follow-up request sent from that MIDI thread, as the engine does.
TEST_F (InstrumentFixture, IdentityExchangeAcrossThreads)
{
    // Each round waits for its reply before it sends the next request, so the engine's message
    // count is also the round number.
    constexpr int rounds = 25;
    const auto masterRequest = bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0xf7 });

    juce::CriticalSection threadsLock;
    std::set<juce::Thread::ThreadID> callbackThreads;

    engine.onMessage = [&] (const juce::MidiMessage& m)
    {
        {
            const juce::ScopedLock sl (threadsLock);
            callbackThreads.insert (juce::Thread::getCurrentThreadId());
        }

        // The follow-up request is sent from inside the callback, on the MIDI thread, while the
        // reply is still being delivered.
        if (isIdentityReply (m))
            ports->sendSysex (masterRequest);
    };

    for (int i = 0; i < rounds; ++i)
    {
        ports->sendSysex (SimulatedInstrument::identityRequest());
        ASSERT_TRUE (engine.waitForMessages ((size_t) i + 1)) << i;
    }

    // The follow-up requests are sent after their replies have been recorded, so this waits for
    // all 25 of them before any check.
    ASSERT_TRUE (instrument->waitForReceived (Kind::objectRequest, rounds));

    for (auto& m : engine.getMessages())
        EXPECT_EQ (toHex (rawBytes (m)), toHex (identityReplyBytes));

    EXPECT_EQ (instrument->getReceived (Kind::identityRequest).size(), (size_t) rounds);

    for (auto& request : instrument->getReceived (Kind::objectRequest))
    {
        // The instrument reads the object kind from byte 5 and the sub-code from byte 9, and the
        // id from bytes 6 and 7, which are zero here.
        EXPECT_EQ (request.number, 4); // master
        EXPECT_EQ (request.subCode, 3);
        EXPECT_EQ (request.objectId, 0);
        EXPECT_EQ (request.bytes, masterRequest);
    }

    const juce::ScopedLock sl (threadsLock);
    // Every reply arrived on one thread, and not on the test's own.
    ASSERT_EQ (callbackThreads.size(), 1u);
    EXPECT_NE (*callbackThreads.begin(), juce::Thread::getCurrentThreadId());
}

TEST_F (InstrumentFixture, DecodesWhatTheSystemSends)
{
    auto sendParameter = [this] (int channel, std::array<int, 5> a, int value)
    {
        juce::MidiBuffer buffer;
        // A parameter value is sent offset by 8192 and split into 7-bit halves. For -96 the offset
        // value 8096 sends 63 on CC 118 and 32 on CC 119 (63 × 128 + 32 = 8096). The range ends
        // map to 127, 127 for 8191 and to 0, 0 for -8192.
        const int values[] = { a[0], a[1], a[2], a[3], a[4], (value + 8192) / 128, (value + 8192) % 128 };
        const int controllers[] = { 110, 111, 112, 113, 114, 118, 119 };

        for (int i = 0; i < 7; ++i)
            buffer.addEvent (juce::MidiMessage::controllerEvent (channel, controllers[i], values[i]), 0);

        ports->sendBufferNow (buffer);
    };

    // The channels here are 1-based, as in juce::MidiMessage, and they are recorded 0-based: 3
    // becomes 2 and 16 becomes 15.
    sendParameter (3, { 1, 0, 5, 0, 1 }, -96);
    sendParameter (16, { 12, 0, 0, 0, 11 }, 8191);
    sendParameter (1, { 1, 0, 1, 0, 20 }, -8192);
    ports->sendController (2, 7, 100);
    ports->sendNoteOn (1, 60, 100);
    ports->sendNoteOff (1, 60);
    ports->sendPitchWheel (5, 16383);

    juce::MidiBuffer programChange;
    programChange.addEvent (juce::MidiMessage::programChange (4, 17), 0);
    ports->sendBufferNow (programChange);

    ports->sendProgramSelect (2, 1, 1);
    // The ports add the instrument's frame around the body. By the setup-select layout the
    // instrument reads high 0 and low 5 as setup 5, and reads the next body as channel select for
    // channel 2.
    ports->wrapSysex (bytesOf ({ 0x11, 0x00, 0x05 }));
    ports->wrapSysex (bytesOf ({ 0x40, 0x02 }));
    ports->sendSysex (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x02, 0x00, 0x00, 0x02, 0x04, 0x00, 0x00, 0xf7 }));
    ports->sendSysex (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x5a, 0x20, 0x00, 0x0a, 0x01, 0x2c, 0x02, 0xf7 }));

    // A 1000-byte message with an object head is not an object request, whose length is fixed, so
    // it is recorded as a plain object message with its bytes intact.
    juce::MemoryBlock dump (1000, true);
    const juce::uint8 head[] = { 0xf0, 0x07, 0x46, 0x07, 0x00, 0x02, 0x00, 0x00, 0x02, 0x00, 0x00, 0x01 };
    dump.copyFrom (head, 0, sizeof (head));
    dump[999] = (char) 0xf7;
    ports->sendSysex (dump);

    // CC 119 on channel 9 arrives with only two address parts seen, so it is recorded as
    // incompleteParameter on channel index 8.
    juce::MidiBuffer broken; // CC 119 before the address was complete
    for (int cc : { 110, 111, 119 })
        broken.addEvent (juce::MidiMessage::controllerEvent (9, cc, 1), 0);
    ports->sendBufferNow (broken);

    // The broken sequence is sent last and the instrument decodes in order, so once it is recorded
    // every earlier message has been recorded too.
    ASSERT_TRUE (instrument->waitForReceived (Kind::incompleteParameter, 1));

    const auto received = instrument->getReceived();
    const Kind expectedKinds[] = { Kind::parameter, Kind::parameter, Kind::parameter, Kind::controller, Kind::noteOn,
                                   Kind::noteOff, Kind::pitchWheel, Kind::programChange, Kind::programSelect,
                                   Kind::setupSelect, Kind::channelSelect, Kind::objectRequest, Kind::objectProtocol,
                                   Kind::objectMessage, Kind::incompleteParameter };
    // Fifteen records are expected: each parameter sequence of seven controllers collapses into
    // one record, and the broken one into one more.
    ASSERT_EQ (received.size(), std::size (expectedKinds));

    for (size_t i = 0; i < received.size(); ++i)
        EXPECT_EQ ((int) received[i].kind, (int) expectedKinds[i]) << i;

    EXPECT_EQ (received[0].channel, 2);
    EXPECT_EQ (received[0].address, (std::array<int, 5> { 1, 0, 5, 0, 1 }));
    EXPECT_EQ (received[0].value, -96);
    EXPECT_EQ (received[1].channel, 15);
    EXPECT_EQ (received[1].value, 8191);
    EXPECT_EQ (received[2].value, -8192);
    EXPECT_EQ (received[3].number, 7);
    EXPECT_EQ (received[3].value, 100);
    EXPECT_EQ (received[4].number, 60);
    EXPECT_EQ (received[6].value, 16383);
    EXPECT_EQ (received[7].number, 17);
    EXPECT_EQ (received[7].channel, 3);
    EXPECT_EQ (received[8].channel, 2);
    EXPECT_EQ (received[8].value, 129);
    EXPECT_EQ (received[9].value, 5);
    EXPECT_EQ (received[10].channel, 2);
    EXPECT_EQ (received[11].number, 2);
    EXPECT_EQ (received[11].objectByte7, 2);
    EXPECT_EQ (received[11].subCode, 4);
    EXPECT_EQ (received[12].subCode, 0x20);
    EXPECT_EQ (received[13].bytes, dump);
    EXPECT_EQ (received[14].channel, 8);
}

TEST_F (InstrumentFixture, RepliesCanBeSilentLateTruncatedOrGarbage)
{
    instrument->setReplyFault (SimulatedInstrument::ReplyFault::silent);
    ports->sendSysex (SimulatedInstrument::identityRequest());
    ASSERT_TRUE (instrument->waitForReceived (Kind::identityRequest, 1));
    // Without a reply there is nothing to wait for, so the test waits until the instrument is idle
    // and the fake has delivered its input before it can trust a count of zero.
    ASSERT_TRUE (instrument->waitUntilIdle());
    fake->waitUntilInputDelivered();
    EXPECT_EQ (engine.getNumMessages(), 0u);

    instrument->setReplyFault (SimulatedInstrument::ReplyFault::none);
    instrument->setReplyDelay (200);
    const auto asked = juce::Time::getMillisecondCounterHiRes();
    ports->sendSysex (SimulatedInstrument::identityRequest());
    ASSERT_TRUE (engine.waitForMessages (1));
    // A few milliseconds below the 200 ms delay are allowed for the resolution of the timer.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - asked, 195.0);
    instrument->setReplyDelay (0);

    instrument->setReplyFault (SimulatedInstrument::ReplyFault::truncated);
    ports->sendSysex (SimulatedInstrument::identityRequest());
    ASSERT_TRUE (engine.waitForMessages (2));
    const auto truncated = rawBytes (engine.getMessages()[1]);
    // The default reply is 15 bytes, and its first half by integer division is 7 bytes, with no
    // F7.
    EXPECT_EQ (truncated.getSize(), 7u);
    EXPECT_EQ (toHex (truncated), toHex (bytesOf ({ 0xf0, 0x7e, 0x00, 0x06, 0x02, 0x07, 0x46 })));

    instrument->setReplyFault (SimulatedInstrument::ReplyFault::garbage);
    ports->sendSysex (SimulatedInstrument::identityRequest());
    ASSERT_TRUE (engine.waitForMessages (3));
    const auto garbage = rawBytes (engine.getMessages()[2]);
    ASSERT_EQ (garbage.getSize(), identityReplyBytes.getSize());
    EXPECT_NE (garbage, identityReplyBytes);
    EXPECT_EQ ((juce::uint8) garbage[0], 0xf0);
    EXPECT_EQ ((juce::uint8) garbage[14], 0xf7);

    // Every byte between F0 and F7 has its top bit clear, so the garbage is still a well-formed
    // SysEx.
    for (size_t i = 1; i < 14; ++i)
        EXPECT_LT ((juce::uint8) garbage[i], 0x80);

    // The silent fault sent nothing and is not counted; the delayed, truncated and garbage replies
    // make three.
    EXPECT_EQ (instrument->getNumReplies(), 3);
}

TEST_F (InstrumentFixture, HandlersAndIdentityCanBeChanged)
{
    instrument->setIdentity (0x41, 0x00, 0x03, 0x00);
    instrument->setHandler (Kind::objectRequest, [] (SimulatedInstrument& self, const SimulatedInstrument::Message& m)
                            {
                                // Echo the request's head with byte 10 = 1 and one data byte.
                                auto answer = m.bytes;
                                // The 13-byte request keeps its first 11 bytes; the three appended
                                // bytes make a 14-byte answer, which matches the expected bytes
                                // below.
                                answer.setSize (11);
                                answer.append (bytesOf ({ 0x01, 0x05, 0xf7 }).getData(), 3);
                                self.reply (answer);
                            });
    // With its identity handler empty the instrument sends nothing to the identity request, so
    // only the object answer reaches the engine.
    instrument->setHandler (Kind::identityRequest, {}); // records only

    ports->sendSysex (SimulatedInstrument::identityRequest());
    ports->sendSysex (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0xf7 }));
    ASSERT_TRUE (engine.waitForMessages (1));
    ASSERT_TRUE (instrument->waitUntilIdle());
    fake->waitUntilInputDelivered();

    const auto messages = engine.getMessages();
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (toHex (rawBytes (messages[0])),
               toHex (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x05, 0xf7 })));

    instrument->setHandler (Kind::identityRequest, [] (SimulatedInstrument& self, const SimulatedInstrument::Message&)
                            { self.reply (self.identityReply()); });
    ports->sendSysex (SimulatedInstrument::identityRequest());
    ASSERT_TRUE (engine.waitForMessages (2));
    // The values given to setIdentity appear at offsets 6 to 9 of the reply.
    EXPECT_EQ (toHex (rawBytes (engine.getMessages()[1])),
               toHex (bytesOf ({ 0xf0, 0x7e, 0x00, 0x06, 0x02, 0x07, 0x41, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0xf7 })));
}
