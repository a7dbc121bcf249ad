/*
 * Checks the engine's own state outside the input path. This covers the defaults after start-up,
 * repair of a stored channel setting, the identity request and its off-line status, and the order
 * in which ports close on shut-down. It also covers input muting as a restartable timer, parameter
 * names for screens and host, clearing of the note table and host buffer, and how queued event
 * words pack their fields. Each test starts its own engine through EngineFixture; the port-related
 * ones first offer the instrument's fake ports.
 */
#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "librarian/FileMan.h"
#include "support/EngineFixture.h"
#include "support/FakeMidiBackend.h"
#include "support/TestEnvironment.h"

using namespace testsupport;

namespace
{
// Appends its name to a shared list on each notification, so the order in which listeners are told
// is visible.
struct CountingListener : public stateListener
{
    void stateChanged() override { calls.add (name); }
    juce::String name;
    juce::StringArray& calls;
    CountingListener (juce::String n, juce::StringArray& c) : name (std::move (n)), calls (c) {}
};
} // namespace

TEST_F (EngineFixture, StartUpLeavesChannelOneAndTheTimingReset)
{
    auto engine = startEngine();

    // currentChannel counts from 1 and getChannelIndex from 0, so channel 1 is index 0. Setting
    // index 15 later gives channel 16.
    EXPECT_EQ (engine->currentChannel, 1);
    EXPECT_EQ (engine->getChannelIndex(), 0);
    EXPECT_EQ (engine->settings.size(), 87);
    EXPECT_EQ (engine->settings[42], "1");
    EXPECT_EQ (engine->getParamMap().getNumRows(), 2314);
    EXPECT_NE (engine->getPorts(), nullptr);

    juce::StringArray timing;
    for (int i = 10; i <= 18; ++i)
        timing.add (engine->settings[i]);
    // Items 10 to 18 are the timing settings. After start-up they read back at these defaults, and
    // every send delay is zero.
    EXPECT_EQ (timing, juce::StringArray ({ "333", "0", "0", "0", "0", "0", "0", "402", "0" }));
    EXPECT_EQ (engine->sendDelayTable, juce::Array<int> ({ 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ (engine->userSendDelay, 0);

    engine->setChannelIndex (15);
    EXPECT_EQ (engine->currentChannel, 16);
    EXPECT_EQ (MidiCntrState::getAppBarHeight(), 64);
}

TEST_F (EngineFixture, ChannelCheckItemIsRepairedButTheChannelAlwaysStartsAtOne)
{
    // Any stored value that is not a whole number from 1 to 16 is repaired to "1", including "5x",
    // which starts with a valid digit. Valid values are kept as stored.
    const std::pair<const char*, const char*> cases[] = {
        { "0", "1" },
        { "17", "1" },
        { "abc", "1" },
        { "", "1" },
        { "-3", "1" },
        { "5x", "1" },
        { "5", "5" },
        { "16", "16" },
        { "1", "1" },
    };

    for (const auto& [stored, expected] : cases)
    {
        auto items = defaultSettingsWith (42, stored);
        writeSettingsFile (MidiCntrState::joinSettingsText (items));

        auto engine = startEngine();
        EXPECT_EQ (engine->settings[42], expected) << "item 42 = \"" << stored << "\"";
        // Whatever the stored item holds, the working channel starts at 1.
        EXPECT_EQ (engine->currentChannel, 1);
    }
}

TEST_F (EngineFixture, IdentityRequestGoesOutAndMarksTheDeviceOffLine)
{
    offerInstrumentPorts();

    auto engine = startEngine();
    ASSERT_TRUE (engine->getPorts()->isOutputOpen());

    juce::StringArray calls;
    CountingListener first ("first", calls), second ("second", calls);
    engine->addStateListener (&first);
    engine->addStateListener (&second);
    // Adding the same listener twice still notifies it once per change.
    engine->addStateListener (&second);

    engine->deviceFound = true;
    engine->sendIdentityRequest();

    EXPECT_FALSE (engine->deviceFound);
    EXPECT_EQ (engine->takeStatusEvents(), juce::Array<int> ({ 0x04000000 }));
    EXPECT_TRUE (engine->takeStatusEvents().isEmpty());
    // Notification runs from the last listener added to the first.
    EXPECT_EQ (calls, juce::StringArray ({ "second", "first" }));

    ASSERT_TRUE (pumpUntil ([&]
                            { return fake->getBytesSentTo ("fake:V7310 Out").getSize() >= 6; }));
    // The universal identity request: F0 7E, device 7F, sub-IDs 06 01, F7.
    EXPECT_EQ (toHex (fake->getBytesSentTo ("fake:V7310 Out")), toHex (bytesOf ({ 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 })));

    // No output: nothing leaves, the device still goes off-line.
    engine->removeStateListener (&first);
    engine->removeStateListener (&second);
    // Index 0 selects no output, so the request cannot leave, yet the device is still marked
    // off-line.
    engine->selectOutputPort (0);
    fake->clearRecords();
    engine->deviceFound = true;
    engine->sendIdentityRequest();
    pumpMessages (50);
    EXPECT_FALSE (engine->deviceFound);
    EXPECT_TRUE (fake->getSent().empty());
    EXPECT_EQ (engine->takeStatusEvents(), juce::Array<int> ({ 0x04000000 }));
    // Both listeners were removed, so the list is unchanged from the first request.
    EXPECT_EQ (calls.size(), 2);

    // After shut-down there is no port object, and nothing breaks.
    engine->shutdownEngine();
    EXPECT_EQ (engine->getPorts(), nullptr);
    // With no port object after shut-down, the request must return without touching one.
    engine->sendIdentityRequest();
}

TEST_F (EngineFixture, ShutDownClosesTheInputBeforeTheOutput)
{
    offerInstrumentPorts();

    auto engine = startEngine();
    EXPECT_TRUE (fake->isOpen (true, "fake:V7310 In"));
    EXPECT_TRUE (fake->isOpen (false, "fake:V7310 Out"));
    // Port names are stored without the fake backend's "fake:" prefix.
    EXPECT_EQ (engine->getPortNames()[0], "V7310 In");

    engine->shutdownEngine();

    const auto events = fake->getEvents();
    const auto closeIn = events.indexOf ("close in fake:V7310 In");
    const auto closeOut = events.indexOf ("close out fake:V7310 Out");
    ASSERT_GE (closeIn, 0);
    ASSERT_GE (closeOut, 0);
    // Input must close before output.
    EXPECT_LT (closeIn, closeOut);
    EXPECT_EQ (fake->getNumOpen (true) + fake->getNumOpen (false), 0);
}

TEST_F (EngineFixture, InputMuteRestartsItsPeriodOnASecondCall)
{
    auto engine = startEngine();
    EXPECT_FALSE (engine->inputMuted);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    engine->muteInputFor (400);
    pumpUntil ([&]
               { return juce::Time::getMillisecondCounterHiRes() - start >= 200; },
               1000);
    EXPECT_TRUE (engine->inputMuted);

    const auto second = juce::Time::getMillisecondCounterHiRes();
    // A second call while muted starts a fresh full period rather than extending the remainder of
    // the first.
    engine->muteInputFor (400);

    ASSERT_TRUE (pumpUntil ([&]
                            { return ! engine->inputMuted; },
                            3000));
    const auto now = juce::Time::getMillisecondCounterHiRes();
    // The unmute comes at least the full 400 ms after the second call, less 10 ms tolerance, and
    // well before two periods plus slack from the first.
    EXPECT_GE (now - second, 390.0); // the full period again, not what was left of the first
    EXPECT_LT (now - start, 1500.0);
    EXPECT_FALSE (engine->isTimerRunning());
}

TEST_F (EngineFixture, ParameterNamesForScreensAndHost)
{
    auto engine = startEngine();

    // The engine names rows through the parameter display's tables.
    EXPECT_EQ (engine->getParameterName (41), "Pan");
    EXPECT_EQ (engine->getHostParameterName (41), "Pan Ch.3");
    EXPECT_EQ (engine->getHostParameterName (263), "MIDI 7 Ch.1");
    EXPECT_EQ (engine->getHostParameterName (2305), "Playing Mode");
    // Row 2314 equals getNumRows and lies past the end, so it has no name.
    EXPECT_EQ (engine->getParameterName (2314), "");

    EXPECT_EQ (engine->getHostParameterName (256 + 2 * 128 + 74), "MIDI 74 Ch.3");
    ASSERT_TRUE (engine->getParamMap().setControllerName (256 + 2 * 128 + 74, "Cutoff"));
    EXPECT_EQ (engine->getParameterName (256 + 2 * 128 + 74), "Cutoff");
    // A controller row renamed through the map shows its new name on screen and, with the channel
    // suffix, to the host.
    EXPECT_EQ (engine->getHostParameterName (256 + 2 * 128 + 74), "Cutoff Ch.3");

    // Every row: the display name, and the channel for the per-channel rows.
    const auto& map = engine->getParamMap();

    for (int row = 0; row < map.getNumRows(); ++row)
    {
        // Rows below firstGlobalRow belong to a channel and get " Ch." plus the one-based channel.
        // Global rows such as 2305 keep the bare display name.
        const bool perChannel = row < ChannelParamMap::firstGlobalRow;
        const auto expected = engine->getParameterName (row)
                              + (perChannel ? " Ch." + juce::String (map.getChannel (row) + 1) : juce::String());
        EXPECT_EQ (engine->getHostParameterName (row), expected) << row;
    }
}

TEST_F (EngineFixture, PrepareAndReleaseClearTheNoteTableAndHostBuffer)
{
    auto engine = startEngine();
    engine->noteTable[60] = 1;
    engine->hostMidiOut.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

    // Prepare clears both the note table and the pending host MIDI. Release clears the note table.
    engine->prepareMidiState();
    EXPECT_EQ (engine->noteTable[60], 0);
    EXPECT_TRUE (engine->hostMidiOut.isEmpty());

    engine->noteTable[61] = 1;
    engine->releaseMidiState();
    EXPECT_EQ (engine->noteTable[61], 0);
}

TEST_F (EngineFixture, QueuedWordsCarryTheirFields)
{
    auto engine = startEngine();

    engine->postMidiEvent (0x90, 3, 60, 100);
    engine->postMidiEvent (0xe0, 0, 0, 16383);
    engine->postParameterEvent (1, 2305, -2);

    EXPECT_EQ (engine->takeStatusEvents(), juce::Array<int> ({ (int) 0x90033c64, (int) 0xe0003fff }));
    const auto parameterEvents = engine->takeParameterEvents();
    ASSERT_EQ (parameterEvents.size(), 1);
    // The value −2 occupies the low 16 bits as 0xfffe, and eventValue reads it back sign-extended
    // as −2.
    EXPECT_EQ (parameterEvents[0], (juce::int64) 1 << 48 | (juce::int64) 2305 << 32 | 0xfffe);
    EXPECT_EQ (MidiCntrState::eventKind ((EventWord) parameterEvents[0]), 1);
    EXPECT_EQ (MidiCntrState::eventIndex ((EventWord) parameterEvents[0]), 2305);
    EXPECT_EQ (MidiCntrState::eventValue ((EventWord) parameterEvents[0]), -2);
}
