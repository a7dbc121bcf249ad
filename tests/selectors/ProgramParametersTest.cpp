// The program parameters page reached from the program selector's PARAMETERS:
// each kind of control sends its row to the instrument, the instrument's echo
// moves it, a burst of drags is coalesced, and any window size lays it out.
#include "selectors/PrgSelClass.h"
#include "selectors/SelectorTestSupport.h"
#include "shell/HubTestFixture.h"
#include "support/WidgetRender.h"

using namespace testsupport;

namespace
{
struct ProgramParametersHub : public ConnectedHubFixture
{
    /** The first factory program that is (or is not) an organ program. */
    int factoryProgram (bool organ)
    {
        const auto& programs = *engine().model.programBank;
        for (int n : programs.getBank().listObjects (1, 0))
            if (programs.isOrganProgram (n) == organ)
                return n;
        return 0;
    }

    /** The channel's program chosen in the program selector, then PARAMETERS;
        the program then assigns the given controllers (Synth list first). */
    PrgSelClass& openOn (int channel, int program, std::initializer_list<int> synthControllers, std::initializer_list<int> insertControllers = {})
    {
        hub = &makeHubAndInstrument();
        engine().setChannelIndex (channel);
        hub->getAppBar()->getButtonWithId (AppBar::programButton)->notifyButtonListeners();
        pumpUntil ([this] { return hub->isProgramListShown(); });
        hub->selectChannelProgram (channel, program, true);
        hub->getProgramList()->getParametersButton()->notifyButtonListeners();
        pumpUntil ([this] { return hub->getProgramParameters() != nullptr && hub->getProgramParameters()->isShown(); });
        pumpMessages (30);

        auto& holder = engine().vpHolder;
        juce::Array<int> values;
        juce::StringArray names;
        holder.clearChannel (channel);
        for (int c : synthControllers)
            holder.addSynthAssignment (channel, c, 0, {}, values, names, 0);
        for (int c : insertControllers)
            holder.addInsertAssignment (channel, c, 0, {}, values, names, 0);
        engine().getParamMap().setControllerName (ChannelParamMap::controllerRow (channel, 74), "Cutoff");

        auto& page = *hub->getProgramParameters();
        page.showProgram (channel, program);

        // The mode switch of PROGRAM drops the instrument's input for a while.
        pumpUntil ([this] { return ! engine().inputMuted; }, 3000);
        pumpMessages (10);
        instrument->waitUntilIdle();
        instrument->clearReceived();
        return page;
    }

    std::vector<int> controllerValues (int channel, int controller, size_t atLeast)
    {
        std::vector<int> values;
        pumpUntil ([&]
                   {
                       values.clear();
                       for (const auto& m : instrument->getReceived (SimulatedInstrument::Kind::controller))
                           if (m.channel == channel && m.number == controller)
                               values.push_back (m.value);
                       return values.size() >= atLeast; },
                   1000);
        return values;
    }

    /** The instrument changes a controller; the page's control of it follows. */
    static bool followsEcho (SimulatedInstrument& device, DovCont& control, int channel, int controller, int value)
    {
        device.send (juce::MidiMessage::controllerEvent (channel + 1, controller, value));
        return pumpUntil ([&] { return control.getValue() == value; });
    }

    MainComp* hub = nullptr;
};
} // namespace

TEST_F (ProgramParametersHub, TheStandardLayoutSendsEachControlKindAndFollowsTheInstrument)
{
    const int program = factoryProgram (false);
    ASSERT_GT (program, 0);
    auto& page = openOn (2, program, { 74, 64 }, { 12 });

    EXPECT_TRUE (page.isVisible());
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 64 + 88, 1024, 768 - 64 - 88 - 24));
    EXPECT_EQ (engine().currentScreenId, PrgSelClass::screenId);
    EXPECT_EQ (page.getShownProgram(), program);
    EXPECT_EQ (page.getDisplay().line3, "Ch. 3");
    EXPECT_EQ (page.getDisplay().getPosition(), juce::Point<int> (10, 10));

    // The strip, then the knob of 74, the switch of 64 (50 high) and, on this
    // layout, a knob for the organ controller 12.
    ASSERT_EQ (page.getNumControlsInUse(), 10);
    EXPECT_EQ (page.getControl (7).getStyle(), 3);
    EXPECT_EQ (page.getControl (7).getHeight(), 80);
    EXPECT_EQ (page.getControl (8).getStyle(), 13);
    EXPECT_EQ (page.getControl (8).getHeight(), 50);
    EXPECT_EQ (page.getControl (9).getStyle(), 3);
    saveRender (renderComponent (*hub), "program_parameters_standard");

    // The fader (Level) and a knob (Pan) go out as their strip rows' sequences.
    for (int index : { 0, 1 })
    {
        instrument->clearReceived();
        const int row = ChannelParamMap::stripRow (2, index == 0 ? 10 : 9);
        page.getControl (index).notifyListeners (DovCont::proposedKind, -7);
        const auto sent = heard (*instrument, SimulatedInstrument::Kind::parameter, 1);
        ASSERT_EQ (sent.size(), 1u) << index;
        const auto address = *engine().getParamMap().getRowAddress (row);
        EXPECT_EQ (sent[0].channel, 2);
        EXPECT_EQ (sent[0].address, (std::array<int, 5> { address.a0, address.a1, address.a2, address.a3, address.a4 })) << index;
        EXPECT_EQ (sent[0].value, -7) << index;
        EXPECT_EQ (page.getControl (index).getValue(), -7) << index;
    }

    // The knob and the switch send their controllers; the instrument's own
    // changes move them.
    page.getControl (7).notifyListeners (DovCont::proposedKind, 90);
    page.getControl (8).notifyListeners (DovCont::toggleKind, 127);
    EXPECT_EQ (controllerValues (2, 74, 1), std::vector<int> ({ 90 }));
    EXPECT_EQ (controllerValues (2, 64, 1), std::vector<int> ({ 127 }));
    EXPECT_TRUE (followsEcho (*instrument, page.getControl (7), 2, 74, 33));
    EXPECT_TRUE (followsEcho (*instrument, page.getControl (8), 2, 64, 0));

    // The name line names a controller under the pointer, never a strip control.
    page.getControl (7).notifyListeners (DovCont::enterKind, 0);
    EXPECT_EQ (page.getNameLine().getText(), "Cutoff");
    page.getControl (7).notifyListeners (DovCont::exitKind, 0);
    EXPECT_EQ (page.getNameLine().getText(), "");
    EXPECT_FALSE (page.getControl (0).hoverEvents);

    // The FX chains are shown only.
    instrument->clearReceived();
    page.getControl (2).notifyListeners (DovCont::proposedKind, 40);
    pumpMessages (80);
    instrument->waitUntilIdle();
    EXPECT_TRUE (instrument->getReceived (SimulatedInstrument::Kind::parameter).empty());
}

TEST_F (ProgramParametersHub, TheOrganLayoutHasDrawbarsAndSwitchesThatSendAndFollow)
{
    const int program = factoryProgram (true);
    ASSERT_GT (program, 0);
    auto& page = openOn (5, program, { 12, 74, 81 });

    EXPECT_EQ (page.getPreviewKind(), PrgSelClass::organKind);
    // 25 fixed controls, then only the non-organ controller 74.
    ASSERT_EQ (page.getNumControlsInUse(), 26);
    EXPECT_EQ (page.getFirstSwitchIndex(), 16);
    auto& firstDrawbar = page.getControl (7);
    EXPECT_EQ (firstDrawbar.getStyle(), 77);
    EXPECT_EQ (firstDrawbar.getBounds(), juce::Rectangle<int> (360, 212, 35, 178));
    EXPECT_EQ (page.getControl (16).getBounds(), juce::Rectangle<int> (350, 130, 52, 34));
    EXPECT_EQ (page.getControl (25).getBounds().getPosition(), juce::Point<int> (372, 36));
    saveRender (renderComponent (*hub), "program_parameters_organ");

    firstDrawbar.notifyListeners (DovCont::proposedKind, 100);
    page.getControl (16).notifyListeners (DovCont::toggleKind, 127); // Brake
    EXPECT_EQ (controllerValues (5, 12, 1), std::vector<int> ({ 100 }));
    EXPECT_EQ (controllerValues (5, 80, 1), std::vector<int> ({ 127 }));
    EXPECT_TRUE (followsEcho (*instrument, page.getControl (8), 5, 13, 40)); // the 5 1/3' drawbar
    EXPECT_TRUE (followsEcho (*instrument, page.getControl (17), 5, 81, 127));

    // The organ stretch stays inside a wide page.
    hub->setSize (1300, 768);
    pumpMessages (20);
    EXPECT_EQ (page.getPreviewImage().getWidth(), 1300);
    EXPECT_EQ (page.getNumControlsInUse(), 26);
}

TEST_F (ProgramParametersHub, ABurstOfDragsSendsTheFirstAndEndsOnTheLastValue)
{
    auto& page = openOn (1, factoryProgram (false), { 74 });
    auto& knob = page.getControl (7);

    const auto start = juce::Time::getMillisecondCounter();
    for (int v = 1; v <= 100; ++v)
        knob.notifyListeners (DovCont::proposedKind, v);
    ASSERT_LT (juce::Time::getMillisecondCounter() - start, (juce::uint32) PrgSelClass::coalescingMs);

    EXPECT_EQ (knob.getValue(), 100); // shown at once
    pumpMessages (150);
    instrument->waitUntilIdle();
    EXPECT_EQ (controllerValues (1, 74, 2), std::vector<int> ({ 1, 100 }));
    EXPECT_EQ (engine().getParamMap().getValue (ChannelParamMap::controllerRow (1, 74)), 100);
    EXPECT_EQ (knob.getValue(), 100);
}

TEST_F (ProgramParametersHub, EveryWindowSizeLaysThePageOutAgain)
{
    auto& page = openOn (0, factoryProgram (false), { 74, 71, 72, 73, 75, 76, 77, 78, 79, 91, 93, 94 });

    // 950 wide: ten controllers a row; 1028: eleven.
    for (auto [width, perRow] : { std::pair<int, int> { 950, 10 }, { 1028, 11 } })
    {
        hub->setSize (width, 768);
        pumpMessages (20);
        EXPECT_EQ (page.getWidth(), width);
        EXPECT_EQ (page.getControl (7 + perRow).getBounds().getPosition(), juce::Point<int> (10, 320)) << width;
        EXPECT_EQ (page.getPreviewImage().getWidth(), width);
    }

    hub->setSize (1024, 768);
    pumpMessages (20);
    saveRender (renderComponent (page), "program_parameters_1024x768");

    hub->setSize (400, 300);
    pumpMessages (20);
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 152, 400, 300 - 176));
    EXPECT_EQ (page.getPreviewImage().getBounds(), page.getLocalBounds());
    EXPECT_EQ (page.getControl (7 + 4).getBounds().getPosition(), juce::Point<int> (10, 320));
    saveRender (renderComponent (*hub), "program_parameters_400x300");

    // No room at all: no picture, and nothing breaks.
    hub->setSize (400, 150);
    pumpMessages (20);
    EXPECT_EQ (page.getHeight(), 0);
    EXPECT_FALSE (page.getPreviewImage().isValid());
    renderComponent (*hub);
}

TEST_F (ProgramParametersHub, ProgramChangesShowAfterABurstAndOnlyForTheFollowedChannel)
{
    const int program = factoryProgram (false);
    auto& page = openOn (3, program, {});
    const auto programs = storedPrograms (6);

    page.scheduleProgramDisplay (3, programs[4]);
    page.scheduleProgramDisplay (3, programs[5]);
    EXPECT_TRUE (page.isDisplayPending());
    EXPECT_EQ (page.getShownProgram(), program);
    page.flushDisplayRequest();
    EXPECT_EQ (page.getShownProgram(), programs[5]);

    // Another channel's program row changes nothing; the followed one's is shown 50 ms later.
    page.updateFromParameter (ChannelParamMap::stripRow (4, 11), programs[2]);
    EXPECT_FALSE (page.isDisplayPending());
    hub->selectChannelProgram (3, programs[3], true);
    ASSERT_TRUE (pumpUntil ([&] { return page.getShownProgram() == programs[3]; }));

    // A press on the display only hides the page; the program selection stays.
    page.getDisplay().sendSynchronousChangeMessage();
    EXPECT_FALSE (page.isVisible());
    EXPECT_TRUE (hub->isProgramListShown());

    // Closing the program selection closes the page.
    hub->openScreen (MainComp::mixerScreen, true);
    EXPECT_FALSE (page.isShown());
}
