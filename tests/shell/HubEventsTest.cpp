#include "shell/HubTestFixture.h"
#include "widgets/WheelCnt.h"

#include <thread>

using namespace testsupport;

namespace
{
using HubEvents = ConnectedHubFixture;

juce::uint32 statusWord (int kind, int channel, int data1, int data2)
{
    return ((juce::uint32) kind << 24) | ((juce::uint32) channel << 16) | ((juce::uint32) data1 << 8) | (juce::uint32) data2;
}

struct Wheels
{
    WheelCnt mod { 0.0f, 127.0f, 0.0f, false };
    WheelCnt pitch { 0.0f, 127.0f, 64.0f, true };
};
} // namespace

TEST_F (HubEvents, StatusEventsMoveTheKeyboardWheelsOnTheCurrentChannelOnly)
{
    auto& hub = makeHub();
    Wheels wheels;
    hub.setKeyboardWheels (&wheels.mod, &wheels.pitch);
    engine().currentChannel = 3; // channel index 2

    struct Case
    {
        juce::uint32 word;
        float mod, pitch;
    };
    const Case cases[] = {
        { statusWord (0xe0, 2, 0, 0) | 8192, 0, 64 },   // centre
        { statusWord (0xe0, 2, 0, 0) | 16383, 0, 127 }, // top
        { statusWord (0xe0, 2, 0, 0), 0, 0 },           // bottom
        { statusWord (0xe0, 5, 0, 0) | 16383, 0, 0 },   // another channel
        { statusWord (0xb0, 2, 7, 99), 0, 0 },          // not the mod wheel
        { statusWord (0xb0, 5, 1, 99), 0, 0 },          // mod wheel of another channel
        { statusWord (0xb0, 2, 1, 99), 99, 0 },         // mod wheel
        { statusWord (0x90, 2, 60, 100), 99, 0 },       // notes reach only the mixer's meters
        { statusWord (0xc0, 2, 5, 0), 99, 0 },          // program changes nothing
    };

    for (auto c : cases)
    {
        hub.handleStatusEvent (c.word);
        EXPECT_EQ (wheels.mod.getValue(), c.mod) << juce::String::toHexString ((int) c.word);
        EXPECT_EQ (wheels.pitch.getValue(), c.pitch) << juce::String::toHexString ((int) c.word);
    }

    hub.setKeyboardWheels (nullptr, nullptr);
}

TEST_F (HubEvents, DrainTakesBothQueuesFromAnyThreadInPostingOrder)
{
    auto& hub = makeHub();
    Wheels wheels;
    hub.setKeyboardWheels (&wheels.mod, &wheels.pitch);
    engine().currentChannel = 1;
    pumpUntil ([&] { return hub.getAppFoot()->getStatusText() == "OFF-LINE"; });

    // The MIDI input thread posts a run of wheel moves and ends on a known value.
    std::thread poster ([this]
                        {
                            for (int i = 0; i < 2000; ++i)
                                engine().postMidiEvent (0xe0, 0, 0, (i * 37) % 16384);
                            engine().postMidiEvent (0xe0, 0, 0, 100 * 128);
                            engine().postMidiEvent (0xb0, 0, 1, 42);
                        });
    poster.join();

    // On-line then off-line then on-line from the message thread: the last one stands.
    engine().setDeviceName ("V7310 Test");
    engine().postEvent (0x03000000);
    engine().postEvent (0x04000000);
    engine().postEvent (0x03000000);

    ASSERT_TRUE (pumpUntil ([&] { return wheels.mod.getValue() == 42.0f; }));
    EXPECT_EQ (wheels.pitch.getValue(), 100.0f);
    ASSERT_TRUE (pumpUntil ([&] { return hub.getAppFoot()->getStatusText() == "V7310 Test: ON-LINE"; }));

    // Both queues are empty once the hub has drained them.
    pumpMessages (20);
    EXPECT_TRUE (engine().takeStatusEvents().isEmpty());
    EXPECT_TRUE (engine().takeParameterEvents().isEmpty());

    hub.setKeyboardWheels (nullptr, nullptr);
}

TEST_F (HubEvents, ParameterEventValuesReadAsSixteenBits)
{
    struct Case
    {
        int bits, value;
    };
    for (auto c : { Case { 65535, -1 }, { 32769, 32769 }, { 32770, -32766 }, { 32768, 32768 }, { 0, 0 }, { 5, 5 } })
    {
        const auto word = (1ULL << 48) | (2305ULL << 32) | (juce::uint64) c.bits;
        EXPECT_EQ (MainComp::parameterEventValue (word), c.value) << c.bits;
    }
}

TEST_F (HubEvents, ModeRowEchoesGiveOneMixerReturnAfterTheLast)
{
    auto& hub = makeHub();
    pumpMessages (30);
    requests.clear();

    // The play mode is 0 before any switch: a row-2305 event from elsewhere
    // returns the window to the mixer, once, 25 ms after the last of two
    // events 10 ms apart.
    engine().postParameterEvent (1, 2305, 2);
    pumpMessages (10);
    const auto second = juce::Time::getMillisecondCounterHiRes();
    engine().postParameterEvent (1, 2305, 2);
    ASSERT_TRUE (pumpUntil ([&] { return ! requests.empty(); }, 1000));
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - second;

    pumpMessages (60);
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0], (ConnectedHubFixture::ScreenRequest { 113, true, 0, 0, 0 }));
    EXPECT_GE (elapsed, 24.0);
    EXPECT_EQ (hub.getPendingParameter(), 0);

    // Events of other kinds and other global rows start nothing.
    engine().postParameterEvent (2, 2305, 2);
    engine().postParameterEvent (1, 2304, 3);
    pumpMessages (60);
    EXPECT_EQ (requests.size(), 1u);
}

TEST_F (HubEvents, RefreshLightsTheModeButtonsFromTheModeRow)
{
    auto& hub = makeHub();
    auto* program = hub.getAppBar()->getButtons()[0];
    auto* multi = hub.getAppBar()->getButtons()[1];

    struct Case
    {
        int mode;
        bool programLit, multiLit;
    };
    // A value other than 1 or 2 leaves both as they were.
    for (auto c : { Case { 2, false, true }, { 1, true, false }, { 0, true, false }, { 2, false, true }, { 7, false, true } })
    {
        engine().getParamMap().setValue (2305, c.mode);
        engine().postEvent (0x0b000000);
        pumpMessages (20);
        EXPECT_EQ (program->isLit(), c.programLit) << c.mode;
        EXPECT_EQ (multi->isLit(), c.multiLit) << c.mode;
    }
}
