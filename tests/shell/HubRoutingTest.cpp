#include "shell/HubTestFixture.h"
#include "widgets/TavCont.h"

using namespace testsupport;
using Kind = SimulatedInstrument::Kind;
using Request = ConnectedHubFixture::ScreenRequest;

namespace
{
struct HubRouting : public ConnectedHubFixture
{
    void start() { hub = &makeHubAndInstrument(); }

    std::vector<SimulatedInstrument::Message> heard (Kind kind, size_t atLeast = 0)
    {
        return ConnectedHubFixture::heard (*instrument, kind, atLeast);
    }

    std::vector<int> modes (size_t atLeast) { return modesHeard (*instrument, atLeast); }

    MainComp* hub = nullptr;
};

EventWord word (int kind, int context, int index, int channel, int value)
{
    return EventWords::build (kind, context, index, channel, value);
}
} // namespace

TEST_F (HubRouting, ProgramAndMultiSwitchTheModeUnderTheInputMute)
{
    start();
    auto& bar = *hub->getAppBar();
    engine().currentChannel = 4;
    const int volumeRow = 256 + 3 * 128 + 7; // controller 7 of MIDI channel 4
    const int program = engine().getChannelProgram (3);

    bar.getButtonWithId (301)->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub->getPlayMode() == 1; }));
    EXPECT_EQ (engine().model.editMode, 1);
    EXPECT_TRUE (engine().inputMuted);
    EXPECT_TRUE (bar.getButtons()[0]->isLit());
    EXPECT_FALSE (bar.getButtons()[1]->isLit());

    // The program selection of the current channel is asked for; it is not
    // built yet, so nothing shows, and 25 ms later the window stays.
    pumpMessages (80);
    EXPECT_EQ (requests, (std::vector<Request> { { 122, true, 11, 3, program } }));
    EXPECT_EQ (modes (1), (std::vector<int> { 1 }));

    // The instrument's input is dropped while the mute runs.
    engine().getParamMap().setValue (volumeRow, 10);
    instrument->send (juce::MidiMessage::controllerEvent (4, 7, 77));
    fake->waitUntilInputDelivered();
    pumpMessages (30);
    EXPECT_EQ (engine().getParamMap().getValue (volumeRow), 10);

    ASSERT_TRUE (pumpUntil ([&] { return ! engine().inputMuted; }, 3000));
    instrument->send (juce::MidiMessage::controllerEvent (4, 7, 77));
    ASSERT_TRUE (pumpUntil ([&] { return engine().getParamMap().getValue (volumeRow) == 77; }));

    requests.clear();
    bar.getButtonWithId (302)->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub->getPlayMode() == 2; }));
    EXPECT_EQ (engine().model.editMode, 2);
    EXPECT_TRUE (engine().inputMuted);
    EXPECT_FALSE (bar.getButtons()[0]->isLit());
    EXPECT_TRUE (bar.getButtons()[1]->isLit());
    pumpMessages (80);
    // MULTI opens the setup selector on the selected setup.
    EXPECT_EQ (requests, (std::vector<Request> { { 123, true, 114, 0, juce::jmax (1, engine().getSelectedSetup()) } }));
    EXPECT_EQ (modes (2), (std::vector<int> { 1, 2 }));
}

TEST_F (HubRouting, LoadedModeFromElsewhereReturnsToTheMixer)
{
    start();
    hub->setPlayMode (1, false);
    requests.clear();

    // As an arrangement or a host would: the row changes and is posted.
    processor->setEditMode (2);
    ASSERT_TRUE (pumpUntil ([&] { return ! requests.empty(); }, 1000));
    EXPECT_EQ (requests, (std::vector<Request> { { 113, true, 0, 0, 0 } }));
    EXPECT_EQ (hub->getPlayMode(), 1);

    // Each later echo of the other mode shows the mixer again, until a switch.
    processor->setEditMode (2);
    ASSERT_TRUE (pumpUntil ([&] { return requests.size() == 2; }, 1000));
    hub->setPlayMode (2, false);
    processor->setEditMode (2);
    pumpMessages (80);
    EXPECT_EQ (requests.size(), 3u); // the setup selector of setPlayMode, no mixer
    EXPECT_EQ (requests.back().kind, 123);
}

TEST_F (HubRouting, BarRequestCodes)
{
    start();
    int menusShown = 0;
    RZ7Class::setMenuRunner ([&] (juce::PopupMenu&) { ++menusShown; return 0; });

    hub->handleBarRequest (816);
    hub->handleBarRequest (817);
    EXPECT_EQ (requests, (std::vector<Request> { { 113, true, 0, 0, 0 }, { 111, true, 0, 0, 0 } }));

    hub->handleBarRequest (967);
    EXPECT_TRUE (hub->isKeyboardShown());
    hub->handleBarRequest (967);
    EXPECT_FALSE (hub->isKeyboardShown());

    hub->handleBarRequest (888);
    EXPECT_TRUE (hub->isAboutShowing());
    EXPECT_FALSE (hub->getAboutPanel()->isSplashTimerRunning()); // the ABOUT panel has no timer
    hub->handleBarRequest (888);
    EXPECT_FALSE (hub->isAboutShowing());

    hub->handleBarRequest (75);
    hub->handleBarRequest (127);
    EXPECT_EQ (menusShown, 2);

    // The library manager is not part of the program yet; unknown codes and a
    // drag without a window do nothing.
    requests.clear();
    for (int code : { 128, 123, 0, 999 })
        hub->handleBarRequest (code);
    EXPECT_TRUE (requests.empty());
    EXPECT_FALSE (hub->isAboutShowing());
}

TEST_F (HubRouting, MixerEventsMakeTheChannelCurrentAndOpenItsProgramSelection)
{
    start();
    engine().model.editMode = 1;
    const int program = engine().getChannelProgram (4);

    // A strip's program-name slot on channel 5: current, channel select, selection.
    hub->handleMixerEvent (word (12, 11, 0, 4, 0));
    EXPECT_EQ (engine().currentChannel, 5);
    EXPECT_EQ (requests, (std::vector<Request> { { 0, true, 11, 4, program } }));
    const auto selects = heard (Kind::channelSelect, 1);
    ASSERT_EQ (selects.size(), 1u);
    EXPECT_EQ (selects[0].channel, 4);

    // The channel select goes out in program mode only.
    engine().model.editMode = 2;
    hub->handleMixerEvent (word (12, 11, 0, 6, 0));
    EXPECT_EQ (engine().currentChannel, 7);
    EXPECT_EQ (heard (Kind::channelSelect).size(), 1u);

    // A chain box opens the FX-chain selector on the channel's chain of that
    // slot; other kinds only change the channel; another context opens by object type.
    requests.clear();
    engine().getParamMap().setValue (ChannelParamMap::stripRow (9, 0), 17);
    hub->handleMixerEvent (word (12, 0, 0, 9, 0));
    EXPECT_EQ (requests, (std::vector<Request> { { 0, true, 0, 9, 17 } }));
    requests.clear();
    hub->handleMixerEvent (word (17, 3, 0, 10, 0));
    EXPECT_EQ (engine().currentChannel, 11);
    EXPECT_TRUE (requests.empty());
    hub->handleMixerEvent (word (12, 133, 0, 1, 0));
    EXPECT_EQ (requests, (std::vector<Request> { { 0, true, 133, 1, 1 } }));
}

TEST_F (HubRouting, ProgramSelectorEvents)
{
    start();
    const auto programs = storedPrograms (4);
    ASSERT_EQ (programs.size(), 4u);
    const int first = programs[2], second = programs[3];

    hub->prgSelEvent (word (7, 11, 0, 2, first));
    const auto selects = heard (Kind::programSelect, 1);
    ASSERT_EQ (selects.size(), 1u);
    EXPECT_EQ (selects[0].channel, 2);
    EXPECT_EQ (selects[0].value, first);
    EXPECT_EQ (engine().getChannelProgram (2), first);

    // Chosen without sending: the channel follows, the instrument hears nothing.
    hub->prgSelEvent (word (14, 11, 0, 2, second));
    EXPECT_EQ (engine().getChannelProgram (2), second);
    EXPECT_EQ (heard (Kind::programSelect).size(), 1u);

    hub->prgSelEvent (word (13, 11, 0, 2, second));
    EXPECT_EQ (requests.back(), (Request { 122, false, 11, 2, second }));

    // A setup favourite switches to multi mode.
    hub->prgSelEvent (word (24, 11, 3, 0, 7));
    EXPECT_EQ (hub->getPlayMode(), 2);
    EXPECT_EQ (modes (1), (std::vector<int> { 2 }));

    // EDIT, INFO, favourite assign and PARAMETERS reach screens that are not built: nothing happens.
    const auto before = requests.size();
    for (int kind : { 15, 16, 19, 25, 99 })
        hub->prgSelEvent (word (kind, 11, 0, 2, second));
    EXPECT_EQ (requests.size(), before);
}

TEST_F (HubRouting, SetupSelectorEvents)
{
    start();
    engine().currentChannel = 2;

    hub->stpSelEvent (word (7, 114, 0, 0, 5));
    const auto selects = heard (Kind::setupSelect, 1);
    ASSERT_EQ (selects.size(), 1u);
    EXPECT_EQ (selects[0].value, 5);
    EXPECT_EQ (engine().getSelectedSetup(), 5);

    hub->stpSelEvent (word (14, 114, 0, 0, 6));
    EXPECT_EQ (engine().getSelectedSetup(), 6);
    EXPECT_EQ (heard (Kind::setupSelect).size(), 1u);

    // A program favourite: the program goes into the channel unsent, program
    // mode follows. One the bank lacks stays out of the channel.
    const int program = engine().model.programBank->getBank().listObjects (4, 0)[5];
    ASSERT_NE (engine().getChannelProgram (1), program);
    requests.clear();
    hub->stpSelEvent (word (24, 114, 4, 0, program));
    EXPECT_EQ (hub->getPlayMode(), 1);
    EXPECT_EQ (modes (1), (std::vector<int> { 1 }));
    EXPECT_TRUE (heard (Kind::programSelect).empty());
    EXPECT_EQ (requests, (std::vector<Request> { { 122, true, 11, 1, program } }));

    // EXIT and EDIT reach the setup editor's kind, EDIT on the selected setup.
    requests.clear();
    hub->stpSelEvent (word (13, 114, 0, 0, 6));
    hub->stpSelEvent (word (15, 114, 0, 0, 6));
    hub->stpSelEvent (word (15, 11, 0, 0, 6)); // EDIT of another context does nothing
    EXPECT_EQ (requests, (std::vector<Request> { { 114, false, 114, 0, 6 }, { 114, true, 0, 0, 6 } }));
    EXPECT_EQ (modes (1), (std::vector<int> { 1 }));

    hub->stpSelEvent (word (24, 114, 4, 0, 4100));
    EXPECT_EQ (engine().getChannelProgram (1), program);
}

TEST_F (HubRouting, EditorEventListsOpenTheValuePopupOrTheChainSelector)
{
    start();
    TavCont level (&engine()), insert (&engine());
    level.setup (5, "Level", 0, 127, 0);
    insert.setup (84, "Insert", 0, 8192, 2200);

    // A chain field asks for the FX-chain selector instead of a popup; the
    // rest of the list is dropped.
    for (auto handler : { &MainComp::handleProgramEditEvents, &MainComp::handleProgramDW5EditEvents })
    {
        (hub->*handler) ({ word (19, 0, 0, 2, 0), word (16, 0, 0, 2, 0) }, &insert);
        EXPECT_FALSE (hub->isValuePopupShown());
    }

    hub->handleProgramEditEvents ({ word (18, 0, 0, 2, 0), word (19, 0, 0, 2, 0) }, &level);
    EXPECT_TRUE (hub->isValuePopupShown());
    EXPECT_EQ (hub->getValuePopup()->getControl(), &level);

    hub->openValuePopup (false, nullptr);
    hub->handleSetupEditEvents ({ word (19, 0, 0, 0, 0) }, &level);
    EXPECT_TRUE (hub->isValuePopupShown());

    hub->openValuePopup (false, nullptr);
    hub->handleVptEvents ({ word (19, 0, 0, 0, 0) }, nullptr); // nothing picked: no popup
    EXPECT_FALSE (hub->isValuePopupShown());

    // Close and import events of screens that are not built are harmless.
    hub->handleProgramEditEvents ({ word (13, 0, 0, 0, 0), word (22, 0, 1, 2, 0), word (23, 0, 1, 2, 0) }, nullptr);
    hub->handleSetupEditEvents ({ word (13, 0, 0, 0, 0), word (22, 0, 0, 3, 0) }, nullptr);
    hub->handleFxcSelEvents ({ word (7, 0, 0, 2, 12), word (13, 0, 0, 2, 0), word (15, 0, 0, 2, 0) }, false);
    hub->handleFxEditEvents ({ word (13, 3, 0, 2, 5) });
    EXPECT_EQ (requests.back(), (Request { 1171, false, 3, 2, 5 }));
}
