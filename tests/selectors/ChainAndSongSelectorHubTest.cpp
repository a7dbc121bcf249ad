// The FX-chain and song selectors reached from the live window: the mixer's
// chain boxes and its song request open them, a chain chosen reaches the
// instrument, and every way out returns to the screen before.
#include "live_screens/ChMixerComp.h"
#include "live_screens/FxEditClass.h"
#include "selectors/FxcSelClass.h"
#include "selectors/SelectorTestSupport.h"
#include "shell/HubTestFixture.h"
#include "support/WidgetRender.h"

using namespace testsupport;

namespace
{
// Fixture for the chain and song selector tests: hub points at the hub that makeHubAndInstrument
// builds and the base fixture keeps in ownedHub, so it is only valid until ownedHub is reset.
struct ChainSelectorHub : public ConnectedHubFixture
{
    /** The mixer shown, then channel's Insert box turned one step up from 5. */
    FxcSelClass& openFromMixer (int channel)
    {
        // Each call builds a new hub and instrument, so a test that opens the selector twice must
        // reset ownedHub and instrument in between, as the exit loop below does.
        hub = &makeHubAndInstrument();
        hub->openScreen (MainComp::mixerScreen, true);
        // The Insert value (strip row 0) is set to 5 in both the engine's parameter map and the
        // mixer strip, so the wheel step starts from a known value whatever the bank held.
        engine().getParamMap().setValue (ChannelParamMap::stripRow (channel, 0), 5);
        hub->getMixer()->updateStripValue (ChannelParamMap::stripRow (channel, 0), 5);

        auto& box = hub->getMixer()->getStrip (channel).getControl (0);
        // A positive deltaY turns the box one step up, so 5 becomes 6, which the first test
        // expects as the selector's chain.
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 0.5f;
        box.mouseWheelMove (mouseEventAt (box, { 5.0f, 5.0f }), wheel);
        // The result is not asserted here; each test checks for itself that the selector is shown.
        pumpUntil ([this] { return hub->isFxChainSelectorShown(); });
        pumpMessages (30);
        // The instrument is first allowed to finish with the traffic of opening, then its log is
        // cleared, so insertChainsHeard counts only what a test causes afterwards.
        instrument->waitUntilIdle();
        instrument->clearReceived();
        return *hub->getFxChainSelector();
    }

    /** The Insert chains the instrument was given on a channel, once that many arrived. */
    std::vector<int> insertChainsHeard (int channel, size_t atLeast)
    {
        std::vector<int> chains;
        // The list is rebuilt from the whole received log on every poll, so repeated polls never
        // count a message twice.
        pumpUntil ([&]
                   {
                       chains.clear();
                       for (const auto& m : instrument->getReceived (SimulatedInstrument::Kind::parameter))
                           if (m.channel == channel && m.address == std::array<int, 5> { 1, 0, 5, 0, 1 })
                               chains.push_back (m.value);
                       return chains.size() >= atLeast; },
                   2000);
        // If fewer than atLeast arrive within the timeout, the partial list comes back and the
        // caller's equality check fails on it.
        return chains;
    }

    MainComp* hub = nullptr;
};
} // namespace

TEST_F (ChainSelectorHub, TheMixersChainBoxOpensItForThatSlotAndChannel)
{
    auto& selector = openFromMixer (4);

    EXPECT_TRUE (selector.isVisible());
    EXPECT_FALSE (hub->isMixerShown());
    // Channel index 4 is displayed as "Ch. 5" below: indexes count from 0, the display from 1.
    EXPECT_EQ (selector.getChannel(), 4);
    // Slot code 0 is the Insert box, the strip's control 0 that the wheel turned.
    EXPECT_EQ (selector.getSlotCode(), 0);
    EXPECT_EQ (selector.getChain(), 6);
    EXPECT_EQ (selector.getBounds(), juce::Rectangle<int> (0, 64, 1024, 768 - 88));
    EXPECT_EQ (selector.getDisplay().number, 6);
    EXPECT_EQ (selector.getDisplay().line3, "Ch. 5   Insert");
    EXPECT_EQ (engine().currentScreenId, FxcSelClass::screenId);
    // 113 is the mixer's screen id, the one the exits below return to.
    EXPECT_EQ (engine().previousScreenId, 113);

    // EXIT stays inside the content area, at its lower right.
    const auto exitBounds = selector.getExitButton()->getBounds();
    // The EXIT position is taken from the content area's left edge and the selector's height, so
    // it stays at the lower right for any content offset.
    EXPECT_EQ (exitBounds, juce::Rectangle<int> (selector.getContentArea().getX() + 930, selector.getHeight() - 70, 60, 36));

    saveRender (renderComponent (selector), "fx_chain_selector");
}

TEST_F (ChainSelectorHub, AChainPickedAndSelectNoneReachTheInstrument)
{
    auto& selector = openFromMixer (4);
    auto& grid = *selector.getGrid();
    ASSERT_GT (grid.getNumListedRows(), 3);

    // The fourth listed id is picked, so the pick differs from the first row.
    const int picked = grid.getListedIds()[3];
    grid.selectId (picked, true);
    EXPECT_EQ (insertChainsHeard (4, 1), std::vector<int> ({ picked }));
    EXPECT_EQ (engine().getParamMap().getValue (ChannelParamMap::stripRow (4, 0)), picked);
    EXPECT_EQ (selector.getDisplay().number, picked);

    // SELECT NONE sends chain 0 after the earlier pick, giving the log { picked, 0 }.
    selector.getSelectNoneButton()->notifyButtonListeners();
    EXPECT_EQ (insertChainsHeard (4, 2), std::vector<int> ({ picked, 0 }));
    EXPECT_EQ (engine().getParamMap().getValue (ChannelParamMap::stripRow (4, 0)), 0);
    // The parameter goes to 0, yet the grid keeps its current id on the picked row.
    EXPECT_EQ (grid.getCurrentId(), picked); // the highlight stays
}

TEST_F (ChainSelectorHub, CategoriesListTheirChainsAndTheDashButtonDoesNothing)
{
    auto& selector = openFromMixer (2);
    const auto& categories = selector.getCategoryButtons();
    auto& grid = *selector.getGrid();

    // Index 1 is the Reverb category, 8 is Delay and 0 the dash button.
    categories[1]->notifyButtonListeners(); // "Reverb"
    EXPECT_EQ (categories[1]->getCaption(), "Reverb");
    EXPECT_EQ (grid.getListedIds(), engine().model.fxChains->getChainsInCategory ("Reverb"));
    EXPECT_TRUE (categories[1]->isLit());

    categories[8]->notifyButtonListeners(); // "Delay"
    EXPECT_FALSE (categories[1]->isLit());
    EXPECT_EQ (grid.getListedIds(), engine().model.fxChains->getChainsInCategory ("Delay"));

    const auto listed = grid.getListedIds();
    // The dash button changes neither the listed chains nor which category is lit.
    categories[0]->notifyButtonListeners(); // "------"
    EXPECT_EQ (grid.getListedIds(), listed);
    EXPECT_TRUE (categories[8]->isLit());

    selector.getAllButton()->notifyButtonListeners();
    // ALL lists the whole chain bank with the same listObjects (4, 0) arguments the song list
    // uses.
    EXPECT_EQ (grid.getListedIds(), engine().model.fxChains->bank.listObjects (4, 0));
}

TEST_F (ChainSelectorHub, ExitAndADoubleClickReturnToTheMixerAndTheSelectorGoesAfterwards)
{
    // Both ways out run on a fresh hub and instrument each, in turn.
    for (bool byDoubleClick : { false, true })
    {
        auto& selector = openFromMixer (4);
        juce::Component::SafePointer<FxcSelClass> alive (&selector);

        if (byDoubleClick)
        {
            // A row is selected first so that event word 13 on the grid acts on a listed chain.
            selector.getGrid()->selectId (selector.getGrid()->getListedIds()[1], true);
            selector.getGrid()->postEventWord (13);
        }
        else
        {
            selector.getExitButton()->notifyButtonListeners();
        }

        // Hiding comes first and deletion later, so the SafePointer is waited on separately.
        ASSERT_TRUE (pumpUntil ([&] { return ! hub->isFxChainSelectorShown(); }));
        EXPECT_TRUE (hub->isMixerShown());
        EXPECT_EQ (engine().currentScreenId, 113);
        ASSERT_TRUE (pumpUntil ([&] { return alive == nullptr; }));
        EXPECT_EQ (hub->getFxChainSelector(), nullptr);

        // Both are reset before the next pass, since openFromMixer makes new ones.
        ownedHub.reset();
        instrument.reset();
    }
}

TEST_F (ChainSelectorHub, EditOpensTheRoutingPanelWhoseExitGivesTheSelectorBackAndItsExitTheMixer)
{
    auto& selector = openFromMixer (4);
    juce::Component::SafePointer<FxcSelClass> alive (&selector);
    const auto selectorBounds = selector.getBounds();

    auto* edit = selector.getEditButton();
    ASSERT_NE (edit, nullptr);
    EXPECT_EQ (edit->getCaption(), "EDIT");
    EXPECT_TRUE (edit->isVisible());
    // EDIT is placed relative to the content area's left edge, at a fixed height of 190.
    EXPECT_EQ (edit->getBounds(), juce::Rectangle<int> (selector.getContentArea().getX() + 370, 190, 68, 36));
    saveRender (renderComponent (selector), "fx_chain_selector_with_edit");

    // EDIT asks for the panel of the slot shown, with the chain shown.
    edit->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub->isFxEditShown(); }));
    auto& panel = *hub->getFxEditPanel();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_FALSE (selector.isVisible());
    // The panel shows chain 6, the value the wheel step gave the selector.
    EXPECT_EQ (panel.getDisplay().number, 6);
    EXPECT_EQ (panel.getDisplay().name, engine().model.fxChains->bank.getObjectName (6));
    EXPECT_EQ (panel.getDisplay().line3, "Ch. 5   Insert");
    EXPECT_EQ (engine().currentScreenId, FxEditClass::screenId);

    // A relayout while the panel is up leaves the selector under it.
    hub->setSize (1100, 800);
    EXPECT_FALSE (selector.isVisible());
    hub->setSize (1024, 768);

    // The panel's EXIT brings the same selector back, where it stood.
    panel.getExitButton().notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return ! hub->isFxEditShown(); }));
    ASSERT_TRUE (alive != nullptr);
    EXPECT_EQ (hub->getFxChainSelector(), &selector);
    EXPECT_TRUE (selector.isVisible());
    EXPECT_EQ (selector.getBounds(), selectorBounds);
    EXPECT_EQ (selector.getDisplay().number, 6);
    EXPECT_EQ (engine().currentScreenId, FxcSelClass::screenId);
    EXPECT_EQ (engine().previousScreenId, 113);
    // The routing panel is deleted only after messages are pumped, not at its EXIT.
    pumpMessages (20);
    EXPECT_EQ (hub->getFxEditPanel(), nullptr);

    // It still picks, and its EXIT returns to the mixer.
    const int picked = selector.getGrid()->getListedIds()[2];
    selector.getGrid()->selectId (picked, true);
    EXPECT_EQ (insertChainsHeard (4, 1), std::vector<int> ({ picked }));

    selector.getExitButton()->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return ! hub->isFxChainSelectorShown(); }));
    EXPECT_TRUE (hub->isMixerShown());
    EXPECT_EQ (engine().currentScreenId, 113);
    ASSERT_TRUE (pumpUntil ([&] { return alive == nullptr; }));
}

TEST_F (ChainSelectorHub, TheSongSelectorOpensBelowTheBandAndItsOkReturnsToTheMixer)
{
    hub = &makeHubAndInstrument();
    hub->openScreen (MainComp::mixerScreen, true);
    // An event word naming 112, the id under which getListSelector finds the song list, opens the
    // song selector.
    hub->handleMixerEvent (EventWords::build (12, 112, 0, 3, 0));
    ASSERT_TRUE (hub->isSongSelectorShown());

    auto* songs = hub->getListSelector (112);
    ASSERT_NE (songs, nullptr);
    EXPECT_TRUE (songs->isVisible());
    // Below the band: the top is 64 + 88, and the height leaves 24 at the bottom of the 768
    // window.
    EXPECT_EQ (songs->getBounds(), juce::Rectangle<int> (0, 64 + 88, 1024, 768 - 64 - 88 - 24));
    // 124 is the song selector's screen id; OK returns the current screen to the mixer's 113.
    EXPECT_EQ (engine().currentScreenId, 124);
    EXPECT_EQ (songs->getDisplay().getX(), songs->getContentArea().getX() + 116);
    EXPECT_EQ (songs->getGrid()->getListedIds(), engine().model.songs.bank.listObjects (4, 0));
    saveRender (renderComponent (*songs), "song_selector");

    songs->getOkButton()->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return ! hub->isSongSelectorShown(); }));
    EXPECT_FALSE (songs->isVisible());
    EXPECT_TRUE (hub->isMixerShown());
    EXPECT_EQ (engine().currentScreenId, 113);
}
