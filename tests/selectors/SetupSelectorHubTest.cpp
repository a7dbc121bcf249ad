// The setup selector reached from the live window: MULTI opens it, a setup
// chosen there reaches the instrument, its zone overview follows the setup,
// EDIT opens the setup editor and the editor's EXIT comes back.
#include "selectors/SelectorTestSupport.h"
#include "selectors/StpSelClass.h"
#include "setup_editor/SetupEdit.h"
#include "shell/HubTestFixture.h"
#include "widgets/TavCont.h"
#include "widgets/ZoneKeyClass.h"
#include "support/WidgetRender.h"

using namespace testsupport;

namespace
{
struct SetupSelectorHub : public ConnectedHubFixture
{
    /** The hub with the instrument; the MULTI bar button pressed. */
    StpSelClass& openFromBar()
    {
        hub = &makeHubAndInstrument();
        hub->getAppBar()->getButtonWithId (AppBar::multiButton)->notifyButtonListeners();
        pumpUntil ([this] { return hub->isSetupSelectorShown(); });
        pumpMessages (30);
        instrument->waitUntilIdle();
        instrument->clearReceived();
        return *hub->getSetupSelector();
    }

    juce::Array<int> storedSetups() { return engine().model.setupBank->getBank().listObjects (4, 0); }

    /** The setup numbers the instrument was told to select, once that many arrived. */
    std::vector<int> setupSelects (size_t atLeast)
    {
        std::vector<int> numbers;
        for (const auto& m : heard (*instrument, SimulatedInstrument::Kind::setupSelect, atLeast))
            numbers.push_back (m.value);
        return numbers;
    }

    /** The display, the edit buffer and the zone overview all show setup n,
        its zones as the bank holds them. */
    void expectShowing (StpSelClass& selector, int n)
    {
        const auto& setups = engine().model.setupBank->getBank();
        EXPECT_EQ (engine().getSelectedSetup(), n);
        EXPECT_EQ (selector.getGrid().getCurrentId(), n);
        EXPECT_EQ (selector.getDisplay().number, n);
        EXPECT_EQ (selector.getDisplay().name, setups.getObjectName (n));

        ObjMultiClass stored;
        stored.setMultiImage (setups.copyObject (n));
        const int zones = stored.indexZones();
        auto& overview = selector.getZones();
        ASSERT_EQ (overview.getZoneCount(), zones);

        for (int r = 0; r < ZonesArray::numRows; ++r)
        {
            EXPECT_EQ (overview.getProgramAssign (r)->isVisible(), r < zones) << r;

            if (r < zones)
            {
                EXPECT_EQ (overview.getProgramAssign (r)->getValue(), juce::jlimit (0, 8191, stored.getZone (r)->getProgramAssign())) << r;
                EXPECT_EQ (overview.getKeyZoneLow (r)->getValue(), stored.getZone (r)->getKeyZoneLow()) << r;
                EXPECT_EQ (overview.getKeyZoneHigh (r)->getValue(), stored.getZone (r)->getKeyZoneHigh()) << r;
                EXPECT_EQ (overview.getKeyStrip (r)->lowKey, stored.getZone (r)->getKeyZoneLow()) << r;
            }
        }
    }

    MainComp* hub = nullptr;
};
} // namespace

TEST_F (SetupSelectorHub, MultiOpensItOnTheSelectedSetupWithItsZones)
{
    auto& selector = openFromBar();
    const int setup = juce::jmax (1, engine().getSelectedSetup());

    EXPECT_TRUE (selector.isVisible());
    EXPECT_FALSE (hub->isMixerShown());
    EXPECT_FALSE (hub->isSetupEditorShown());
    EXPECT_EQ (selector.getBounds(), juce::Rectangle<int> (0, 64, 1024, 768 - 88));
    EXPECT_EQ (engine().currentScreenId, StpSelClass::screenId);
    expectShowing (selector, setup);

    // Opening only marks the setup: nothing is selected on the instrument.
    EXPECT_TRUE (setupSelects (0).empty());

    saveRender (renderComponent (*hub), "setup_selector_in_hub");
}

TEST_F (SetupSelectorHub, AClickAKeyPadEntryAndAFavouriteEachSwitchTheInstrument)
{
    auto& selector = openFromBar();
    const auto setups = storedSetups();
    ASSERT_GE (setups.size(), 4);

    // A row clicked.
    auto& grid = selector.getGrid();
    const int clicked = grid.getListedIds()[2];
    grid.selectId (clicked, true);
    EXPECT_EQ (setupSelects (1), std::vector<int> ({ clicked }));
    expectShowing (selector, clicked);

    // Typed on the keypad, then ENTER.
    const int typed = setups[3];
    for (auto digit : juce::String (typed))
        selector.handleKeypad (digit - '0');
    selector.handleKeypad (SelectorParts::enterKey);
    EXPECT_EQ (setupSelects (2), std::vector<int> ({ clicked, typed }));
    expectShowing (selector, typed);

    // A setup favourite pressed on the panel.
    const int favourite = setups[1];
    selector.showFavorites();
    auto& panel = *selector.getFavourites().getPanel();
    panel.storeFavourite (4, 1, favourite);
    panel.getSlot (4)->code = FavBut::pressCode;
    selector.getFavourites().changeListenerCallback (panel.getSlot (4));
    EXPECT_EQ (setupSelects (3), std::vector<int> ({ clicked, typed, favourite }));
    expectShowing (selector, favourite);
}

TEST_F (SetupSelectorHub, EditOpensTheEditorAndItsExitComesBackHereThroughAResize)
{
    auto& selector = openFromBar();
    const int setup = storedSetups()[1];
    selector.getGrid().selectId (setup, true);
    setupSelects (1);

    selector.getEditButton()->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub->isSetupEditorShown(); }));
    auto& editor = *hub->getSetupEditor();
    EXPECT_EQ (editor.getShownNumber(), setup);
    EXPECT_FALSE (selector.isVisible());
    EXPECT_EQ (engine().previousScreenId, StpSelClass::screenId);

    // A resize under the editor does not lose the way back.
    hub->setSize (1100, 800);
    pumpMessages (30);

    editor.getExitButton()->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return ! hub->isSetupEditorShown(); }));
    EXPECT_TRUE (hub->isSetupSelectorShown());
    EXPECT_TRUE (selector.isVisible());
    EXPECT_FALSE (hub->isMixerShown());
    EXPECT_EQ (engine().currentScreenId, StpSelClass::screenId);
    EXPECT_EQ (selector.getBounds(), juce::Rectangle<int> (0, 64, 1100, 800 - 88));
    EXPECT_EQ (engine().model.editMode, 2);

    // PROGRAM leaves both behind.
    hub->getAppBar()->getButtonWithId (AppBar::programButton)->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub->isProgramListShown(); }));
    EXPECT_FALSE (hub->isSetupSelectorShown());
    EXPECT_FALSE (selector.isVisible());
}

TEST_F (SetupSelectorHub, AKeyRangeDraggedPastItsOtherEndSendsBothEnds)
{
    auto& selector = openFromBar();
    auto& zones = selector.getZones();
    ASSERT_GE (zones.getZoneCount(), 1);

    // Row 0's low key pushed above its high key: the high key follows, and
    // the instrument hears both (the low end first).
    auto& low = *zones.getKeyZoneLow (0);
    auto& high = *zones.getKeyZoneHigh (0);
    high.setValue (60);
    low.setValue (50);
    low.userSetValue (70);
    zones.changeListenerCallback (&low);
    EXPECT_EQ (high.getValue(), 70);
    EXPECT_EQ (zones.getKeyStrip (0)->lowKey, 70);
    EXPECT_EQ (zones.getKeyStrip (0)->highKey, 70);

    const auto sent = heard (*instrument, SimulatedInstrument::Kind::parameter, 2);
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].address, (std::array<int, 5> { 5, 0, 0, 0, 15 }));
    EXPECT_EQ (sent[0].value, 70);
    EXPECT_EQ (sent[1].address, (std::array<int, 5> { 5, 0, 0, 0, 16 }));
    EXPECT_EQ (sent[1].value, 70);

    // The strip dragged: both ends go out as user edits.
    instrument->clearReceived();
    auto& strip = *zones.getKeyStrip (0);
    strip.setKeyRange (40, 52);
    zones.changeListenerCallback (&strip);
    const auto moved = heard (*instrument, SimulatedInstrument::Kind::parameter, 2);
    ASSERT_EQ (moved.size(), 2u);
    EXPECT_EQ (moved[0].value, 40);
    EXPECT_EQ (moved[1].value, 52);
    EXPECT_EQ (low.getValue(), 40);
    EXPECT_EQ (high.getValue(), 52);
}

TEST_F (SetupSelectorHub, AProgramFavouriteOnItsPanelSwitchesToProgramMode)
{
    auto& selector = openFromBar();
    const int program = storedPrograms (3)[2];

    selector.showFavorites();
    auto& panel = *selector.getFavourites().getPanel();
    panel.storeFavourite (5, 0, program);
    panel.getSlot (5)->code = FavBut::pressCode;
    selector.getFavourites().changeListenerCallback (panel.getSlot (5));

    ASSERT_TRUE (pumpUntil ([&] { return hub->isProgramListShown(); }));
    EXPECT_FALSE (hub->isSetupSelectorShown());
    EXPECT_EQ (engine().model.editMode, 1);
    pumpUntil ([&] { return engine().getChannelProgram (engine().getChannelIndex()) == program; });
    EXPECT_EQ (engine().getChannelProgram (engine().getChannelIndex()), program);
}
