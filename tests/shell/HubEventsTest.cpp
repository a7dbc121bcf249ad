#include "shell/HubTestFixture.h"

#include <array>
#include <atomic>
#include <thread>

using namespace testsupport;

using HubEvents = ConnectedHubFixture;

TEST_F (HubEvents, DrainTakesBothQueuesFromAnyThreadInPostingOrder)
{
    auto& hub = makeHub();
    pumpUntil ([&] { return hub.getAppFoot()->getStatusText() == "OFF-LINE"; });
    requests.clear();
    engine().setDeviceName ("V7310 Test");

    // The MIDI input thread posts a long run of both kinds while the message
    // thread drains; the last status word and the mode row's echo stand.
    std::atomic<bool> posted { false };
    std::thread poster ([this, &posted]
                        {
                            for (int i = 0; i < 2000; ++i)
                            {
                                engine().postEvent (i % 2 == 0 ? 0x04000000 : 0x0b000000);
                                engine().postParameterEvent (1, 300 + i % 50, i);
                            }
                            engine().postEvent (0x03000000);
                            engine().postParameterEvent (1, 2305, 2);
                            posted = true;
                        });
    while (! posted)
        pumpMessages (2);
    poster.join();

    ASSERT_TRUE (pumpUntil ([&] { return hub.getAppFoot()->getStatusText() == "V7310 Test: ON-LINE"; }));
    ASSERT_TRUE (pumpUntil ([&] { return ! requests.empty(); }, 1000));
    pumpMessages (60);
    EXPECT_EQ (requests, (std::vector<ConnectedHubFixture::ScreenRequest> { { 113, true, 0, 0, 0 } }));

    // Both queues are empty once the hub has drained them.
    EXPECT_TRUE (engine().takeStatusEvents().isEmpty());
    EXPECT_TRUE (engine().takeParameterEvents().isEmpty());

    // Off-line, on-line, off-line from the message thread: the last one stands.
    for (auto word : { 0x04000000, 0x03000000, 0x04000000 })
        engine().postEvent (word);
    ASSERT_TRUE (pumpUntil ([&] { return hub.getAppFoot()->getStatusText() == "OFF-LINE"; }));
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

// A variant of the instrument answers the identity request with other high
// bytes of its family and member: the footer puts it on-line all the same and
// the program asks it for its programs. Another device of the maker on the
// port is not taken for the instrument.
TEST_F (HubEvents, TheFooterGoesOnLineForTheInstrumentsIdentityOnly)
{
    struct Case
    {
        const char* what;
        std::array<int, 4> identity; // family low, high, member low, high
        const char* footer;
        bool found;
    };

    const Case cases[] = { { "a variant", { 0x46, 0x40, 0x07, 0x0a }, "TAVRENIK V7310/61: ON-LINE", true },
                           { "another device of the family", { 0x46, 0x00, 0x02, 0x00 }, "OFF-LINE", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        instrument = std::make_unique<SimulatedInstrument> (*fake, outId, inId);
        instrument->setIdentity (c.identity[0], c.identity[1], c.identity[2], c.identity[3]);

        auto& hub = makeHub(); // asks who is there
        ASSERT_TRUE (instrument->waitForReceived (SimulatedInstrument::Kind::identityRequest));
        instrument->waitUntilIdle();
        fake->waitUntilInputDelivered();
        ASSERT_TRUE (pumpUntil ([&] { return hub.getAppFoot()->getStatusText() == c.footer; }, 2000))
            << hub.getAppFoot()->getStatusText();
        EXPECT_EQ (engine().deviceFound.load(), c.found);

        pumpMessages (30);
        instrument->waitUntilIdle();
        bool masterAsked = false;
        for (const auto& m : instrument->getReceived (SimulatedInstrument::Kind::objectRequest))
            masterAsked = masterAsked || m.number == 4;
        EXPECT_EQ (masterAsked, c.found);
        EXPECT_EQ (hub.getAppFoot()->getStatusText(), c.footer);

        ownedHub = nullptr;
        instrument = nullptr;
    }
}
