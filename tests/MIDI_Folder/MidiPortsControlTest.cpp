/*
 * Tests MIDI_PORTS_Control against a fake backend with two outputs and two inputs. The tests cover
 * which port a send reaches, how SysEx is queued or split, the exact byte order, what is dropped
 * while a port is closed, device-list refresh, close order and input callbacks. A final test
 * checks the real JUCE backend with a missing device. The fixture refreshes the list before each
 * open, and polls for sends because queued messages leave later from a background sender.
 */
#include <gtest/gtest.h>

#include "MIDI_Folder/JuceMidiBackend.h"
#include "MIDI_Folder/MIDI_PORTS_IO.h"
#include "support/FakeMidiBackend.h"
#include "support/RecordingMidiCallback.h"

#include <atomic>
#include <thread>

using namespace testsupport;

namespace
{
// Starts with 0xf0, ends with 0xf7, and fills the body with i % 128 so no data byte reaches 0x80;
// size 6 gives f0 01 02 03 04 f7. Needs size >= 2: at size 1 the 0xf7 overwrites the 0xf0.
juce::MemoryBlock sysexOfSize (int size)
{
    juce::MemoryBlock block ((size_t) size);
    block[0] = (char) 0xf0;

    for (int i = 1; i < size - 1; ++i)
        block[(size_t) i] = (char) (i % 128);

    block[(size_t) size - 1] = (char) 0xf7;
    return block;
}

struct PortsFixture : public ::testing::Test
{
    void SetUp() override
    {
        // The fake names its ports "fake:" plus the device name, so position 0 of the outputs is
        // "fake:Out A".
        fake->setDevices (false, juce::StringArray { "Out A", "Out B" });
        fake->setDevices (true, juce::StringArray { "In A", "In B" });
    }

    void open (bool isInput, int position)
    {
        // openDevice picks by position in the control's list, so the list is refreshed first.
        ports->updateDeviceList (isInput);
        ports->openDevice (isInput, position, &callback);
    }

    // Messages queued for the background sender leave a moment later.
    std::vector<FakeMidiBackend::SentMessage> waitForSent (const juce::String& id, size_t count, int timeoutMs = 2000)
    {
        // Polls every millisecond and returns whatever arrived by the deadline, so a shortfall
        // fails the caller's size check instead of hanging.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (fake->getSentTo (id).size() < count && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (1);

        return fake->getSentTo (id);
    }

    // Waits a little past the first arrival, so a stray later message shows too.
    void expectOnlySent (const juce::String& id, const juce::MemoryBlock& bytes)
    {
        waitForSent (id, 1);
        juce::Thread::sleep (30);
        // Reads sends to every device, so a message to the wrong port also fails the size check.
        const auto sent = fake->getSent();
        ASSERT_EQ (sent.size(), 1u);
        EXPECT_EQ (sent[0].device, id);
        EXPECT_EQ (sent[0].bytes, bytes);
    }

    std::shared_ptr<FakeMidiBackend> fake = std::make_shared<FakeMidiBackend>();
    RecordingMidiCallback callback;
    // Declared last, so it is destroyed before the callback it holds a pointer to and before the
    // fake it shares.
    std::unique_ptr<MIDI_PORTS_Control> ports = std::make_unique<MIDI_PORTS_Control> (fake);
};
} // namespace

TEST_F (PortsFixture, SysexUpTo256BytesIsQueuedWholeLongerOnesGoAtOnceIn256BytePieces)
{
    struct Case
    {
        int size;
        juce::Array<int> pieces;
        bool queued;
    };

    // 256 is the boundary: 256 bytes are queued whole, while 257 go directly as 256 + 1. 1000
    // splits as 3 × 256 + 232.
    const Case cases[] = {
        { 6, { 6 }, true },
        { 256, { 256 }, true },
        { 257, { 256, 1 }, false },
        { 1000, { 256, 256, 256, 232 }, false },
        { 1024, { 256, 256, 256, 256 }, false },
    };

    open (false, 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        // Each case then sees only its own message.
        fake->clearRecords();
        const auto message = sysexOfSize (c.size);
        ports->sendSysex (message);

        const auto sent = waitForSent ("fake:Out A", 1);
        ASSERT_EQ (sent.size(), 1u);
        EXPECT_EQ (sent[0].bytes, message); // one whole message at the port
        EXPECT_EQ (sent[0].pieceSizes, c.pieces);
        // Direct sends bypass the background sender, so a long SysEx reports false here.
        EXPECT_EQ (sent[0].fromBackgroundSender, c.queued);
    }
}

TEST_F (PortsFixture, ExactByteStreamOfShortMessagesAroundA1000ByteSysex)
{
    open (false, 1);
    // A slow line keeps the short messages queued when the long SysEx comes.
    fake->setMillisecondsPerByte (0.5);

    ports->sendNoteOn (1, 60, 100);

    juce::MidiBuffer sequence;
    // These controllers go out on channel 3, so each expected status byte below is 0xb2 (0xb0 plus
    // channel minus one).
    const int ccs[][2] = { { 110, 1 }, { 111, 0 }, { 112, 5 }, { 113, 0 }, { 114, 1 }, { 118, 64 }, { 119, 100 } };

    for (auto& cc : ccs)
        sequence.addEvent (juce::MidiMessage::controllerEvent (3, cc[0], cc[1]), 0);

    ports->sendBufferNow (sequence);
    ports->sendProgramSelect (2, 1, 1);

    const auto longSysex = sysexOfSize (1000);
    ports->sendSysex (longSysex);

    ports->sendPitchWheel (2, 8192);
    ports->sendNoteOff (1, 60);

    // One note on, seven controllers, one program select, the long SysEx, the pitch wheel and the
    // note off make 12, with the SysEx at index 9.
    const auto sent = waitForSent ("fake:Out B", 12);
    ASSERT_EQ (sent.size(), 12u);

    juce::MemoryBlock expected = bytesOf ({ 0x90, 60, 100 });

    for (auto& cc : ccs)
        expected.append (bytesOf ({ 0xb2, cc[0], cc[1] }).getData(), 3);

    expected.append (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x20, 0x02, 0x01, 0x01, 0xf7 }).getData(), 10);
    expected.append (longSysex.getData(), longSysex.getSize());
    // 8192 is 64 × 128, so the pitch wheel's low byte is 0x00 and its high byte 0x40; then comes
    // note off 0x80 60 0.
    expected.append (bytesOf ({ 0xe1, 0x00, 0x40, 0x80, 60, 0x00 }).getData(), 6);

    // Hex strings give a readable diff. The order proves that the directly sent SysEx still waited
    // behind the queued short messages.
    EXPECT_EQ (toHex (fake->getBytesSentTo ("fake:Out B")), toHex (expected));

    const juce::Array<int> pieces { 256, 256, 256, 232 };
    EXPECT_EQ (sent[9].pieceSizes, pieces);
    EXPECT_FALSE (sent[9].fromBackgroundSender);

    for (size_t i = 0; i < sent.size(); ++i)
    {
        if (i == 9)
            continue;

        EXPECT_EQ (sent[i].pieceSizes.size(), 1) << i;
    }

    EXPECT_TRUE (fake->getSentTo ("fake:Out A").empty());
}

TEST_F (PortsFixture, MessagesDueLaterKeepTheirTimeAcrossALongSysex)
{
    open (false, 0);

    juce::MidiBuffer later;
    later.addEvent (juce::MidiMessage::controllerEvent (1, 7, 99), 0);
    const auto handedOver = juce::Time::getMillisecondCounterHiRes();
    // The controller is due about 150 ms later, and the SysEx is handed over after it.
    ports->sendBufferAt (later, 150, 44100.0);
    ports->sendSysex (sysexOfSize (600));

    const auto sent = waitForSent ("fake:Out A", 2);
    ASSERT_EQ (sent.size(), 2u);
    // 600 bytes go as 256 + 256 + 88. The SysEx comes first because the earlier-handed controller
    // is not yet due.
    EXPECT_EQ (sent[0].pieceSizes.size(), 3);
    EXPECT_EQ (sent[1].bytes, bytesOf ({ 0xb0, 7, 99 }));
    // Allows 5 ms of slack against the 150 ms delay.
    EXPECT_GE (sent[1].timeMs - handedOver, 145.0);
}

TEST_F (PortsFixture, EverySendIsDroppedWhileNoOutputIsOpenAndNothingComesLater)
{
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 0);

    auto sendEverything = [&]
    {
        ports->sendBufferNow (buffer);
        ports->sendBufferAt (buffer, 10, 1000.0);
        ports->sendController (1, 7, 100);
        ports->sendNoteOn (1, 60, 100);
        ports->sendNoteOff (1, 60);
        ports->sendPitchWheel (1, 100);
        ports->sendSysex (sysexOfSize (20));
        ports->sendSysex (sysexOfSize (700));
        ports->sendProgramSelect (0, 0, 1);
        ports->wrapSysex (bytesOf ({ 0x40, 0x01 }));
    };

    // Nothing is open yet, so every call must be dropped.
    sendEverything();

    open (false, 0);
    const auto closedIndex = ports->getOutputIndex();
    ports->closeDevice (false, closedIndex);
    EXPECT_FALSE (ports->isOutputOpen());
    EXPECT_EQ (ports->getOutputIndex(), closedIndex); // closing keeps the index
    // The output is now closed, so everything is dropped again.
    sendEverything();

    open (false, 1);
    // Opening another port and waiting shows nothing was held back to flush later.
    juce::Thread::sleep (60);
    EXPECT_TRUE (fake->getSent().empty());
}

TEST_F (PortsFixture, ChannelSendersTakeChannels1To16Only)
{
    open (false, 0);

    // Channels outside 1..16 are rejected by every channel sender.
    for (int channel : { 0, 17, -1 })
    {
        ports->sendController (channel, 7, 1);
        ports->sendNoteOn (channel, 60, 1);
        ports->sendNoteOff (channel, 60);
        ports->sendPitchWheel (channel, 0);
    }

    ports->sendController (16, 7, 1);
    // Channel 16 maps to status 0xbf; expectOnlySent also shows that none of the rejected calls
    // went out.
    expectOnlySent ("fake:Out A", bytesOf ({ 0xbf, 7, 1 }));
}

TEST_F (PortsFixture, AnOutputThatFailsToOpenLeavesTheDirectionClosedAndUsable)
{
    fake->setFailsToOpen ("fake:Out B");
    open (false, 1);
    EXPECT_FALSE (ports->isOutputOpen());
    EXPECT_EQ (ports->getOutputIndex(), -1);

    ports->sendController (1, 7, 1);
    // These are sent while no output is open, so they must vanish rather than wait.
    ports->sendSysex (sysexOfSize (300));

    open (false, 5); // past the list
    EXPECT_FALSE (ports->isOutputOpen());
    EXPECT_EQ (ports->getOutputIndex(), -1);

    open (false, 0);
    ASSERT_TRUE (ports->isOutputOpen());
    ports->sendController (1, 7, 2);
    // Only the second controller arrives, which proves the earlier sends were not kept.
    expectOnlySent ("fake:Out A", bytesOf ({ 0xb0, 7, 2 }));
}

TEST_F (PortsFixture, RefreshingKeepsOpenDevicesAndDropsOnlyUnpluggedOnes)
{
    open (false, 1);
    open (true, 0);
    fake->clearRecords();

    ports->updateDeviceList (false); // unchanged
    // An unchanged list must not close or reopen anything.
    EXPECT_TRUE (fake->getEvents().isEmpty());

    fake->setDevices (false, juce::StringArray { "Out B" }); // Out A unplugged
    ports->updateDeviceList (false);
    EXPECT_TRUE (fake->isOpen (false, "fake:Out B"));
    EXPECT_TRUE (fake->getEvents().isEmpty());
    // With Out A gone, Out B moves to position 0 and the index follows it without a reopen.
    EXPECT_EQ (ports->getOutputIndex(), 0); // follows its device
    ports->sendController (1, 7, 3);
    EXPECT_EQ (waitForSent ("fake:Out B", 1).size(), 1u);

    fake->setDevices (true, juce::StringArray { "In B" }); // the open input unplugged
    ports->updateDeviceList (true);
    EXPECT_FALSE (fake->isOpen (true, "fake:In A"));
    EXPECT_FALSE (ports->isInputOpen());
    // The unplugged open input is closed, and the list shrinks to the one remaining device.
    EXPECT_EQ (ports->getNumDevices (true), 1);
}

TEST_F (PortsFixture, ClosingTwiceClosesOnceAndDestructionClosesInputBeforeOutput)
{
    open (true, 0);
    open (false, 0);
    ASSERT_TRUE (ports->isInputOpen() && ports->isOutputOpen());

    ports->closeDevice (true, 0);
    ports->closeDevice (true, 0);
    // indexOf finds the first match; if it equals the last position, the close was recorded once
    // and nothing followed it.
    EXPECT_EQ (fake->getEvents().indexOf ("close in fake:In A"), fake->getEvents().size() - 1);
    EXPECT_EQ (fake->getNumOpen (true), 0);

    open (true, 1);
    fake->clearRecords();
    ports.reset();

    const auto events = fake->getEvents();
    // Destruction stops and closes the input before closing the output.
    EXPECT_EQ (events, juce::StringArray ({ "stop in fake:In B", "close in fake:In B", "close out fake:Out A" }));
}

TEST_F (PortsFixture, OnlyTheOpenInputReachesTheCallback)
{
    open (true, 0);
    fake->inject ("fake:In A", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1));
    ASSERT_TRUE (callback.waitForMessages (1));

    ports->closeDevice (true, ports->getInputIndex());
    open (true, 1);
    // This goes to the port closed above and must not reach the callback.
    fake->inject ("fake:In A", juce::MidiMessage::noteOn (1, 61, (juce::uint8) 1)); // no longer open
    fake->inject ("fake:In B", juce::MidiMessage::noteOn (1, 62, (juce::uint8) 1));
    ASSERT_TRUE (fake->waitUntilInputDelivered());

    const auto messages = callback.getMessages();
    // The first message came from In A before the switch; the second is note 62 from In B.
    ASSERT_EQ (messages.size(), 2u);
    EXPECT_EQ (messages[1].getNoteNumber(), 62);
}

// The MIDI thread sends while it holds the platform's callback lock; the
// message thread closes and reopens the input meanwhile. Holding the port
// lock while stopping or releasing the input would deadlock here.
TEST_F (PortsFixture, SendingFromTheMidiThreadDoesNotDeadlockAgainstClosingTheInput)
{
    open (false, 0);
    callback.onMessage = [this] (const juce::MidiMessage&)
    {
        // Sends from inside the input callback, mixing a short SysEx and a 300-byte one that takes
        // the direct path.
        ports->sendSysex (bytesOf ({ 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 }));
        ports->sendSysex (sysexOfSize (300));
    };

    std::atomic<bool> stop { false };
    // Feeds both inputs, so whichever one is open keeps producing callbacks.
    std::thread injector ([&]
                          {
                              while (! stop)
                              {
                                  fake->inject ("fake:In A", juce::MidiMessage::controllerEvent (1, 1, 1));
                                  fake->inject ("fake:In B", juce::MidiMessage::controllerEvent (1, 1, 2));
                                  juce::Thread::sleep (1);
                              }
                          });

    std::atomic<bool> finished { false };
    std::thread switcher ([&]
                          {
                              for (int i = 0; i < 150; ++i)
                              {
                                  const auto index = ports->getInputIndex();

                                  if (index >= 0)
                                      ports->closeDevice (true, index);

                                  const auto before = callback.getNumMessages();
                                  open (true, i % 2);
                                  // Waits up to 50 ms for a callback, so the next close overlaps
                                  // running callbacks.
                                  callback.waitForMessages (before + 1, 50); // close while callbacks run
                              }

                              finished = true;
                          });

    // A 20-second watchdog stands in for detecting a hang.
    const auto end = juce::Time::getMillisecondCounter() + 20000;

    while (! finished && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (5);

    if (! finished)
    {
        ADD_FAILURE() << "deadlock between a MIDI-thread send and closing the input";
        // Deadlocked threads cannot be joined, so the process exits at once instead of hanging the
        // run.
        std::_Exit (1);
    }

    stop = true;
    switcher.join();
    injector.join();
    fake->waitUntilInputDelivered();
    // More than 100 callbacks shows the inputs really delivered while being switched.
    EXPECT_GT (callback.getNumMessages(), 100u);
}

// The platform's backend: whatever devices this machine has (none, without
// sound hardware), a missing device does not open and nothing breaks.
TEST (JuceMidiBackend, AMissingDeviceDoesNotOpenAndTheClosedPortStaysSilent)
{
    auto backend = std::make_shared<JuceMidiBackend>();
    // The backend returns null for an unknown name rather than throwing.
    EXPECT_EQ (backend->openOutput ("no such device"), nullptr);
    EXPECT_EQ (backend->openInput ("no such device", nullptr), nullptr);

    MIDI_PORTS_Control ports (backend);
    ports.updateDeviceList (false);
    // Position equal to the device count is one past the end, so nothing opens.
    ports.openDevice (false, ports.getNumDevices (false), nullptr); // one past the list
    EXPECT_FALSE (ports.isOutputOpen());
    // Both sends must pass quietly with no output open.
    ports.sendSysex (sysexOfSize (400));
    ports.sendController (1, 7, 1);
}
