/*
 * Tests the program list panel on an engine fixture. The first test checks the panel's button
 * counts and the captions of its category buttons. It also checks that, for each list mode and
 * argument, the grid lists exactly the ids the bank lists. The second test shows the panel inside
 * an owner, checks the screen ids and layout bounds it sets, and saves a rendering.
 */
#include "selectors/ProgPanel.h"
#include "selectors/SelectorTestSupport.h"
#include "support/WidgetRender.h"

using namespace selectortest;

using ProgramListPanel = EngineTest;

TEST_F (ProgramListPanel, BuildsItsControlsAndListsByMode)
{
    ProgPanel panel (engine.get());
    auto& bank = engine->model.programBank->getBank();
    // The object is added after the panel is built, so the check at the end shows that listing
    // reads the bank when it is called.
    bank.insertObject (4100, selectorObject ("User Bell", 400, 14));

    EXPECT_EQ (panel.keypadButtons.size(), 14);
    EXPECT_EQ (panel.bankRow.buttons.size(), 3);
    ASSERT_EQ (panel.categoryRow.buttons.size(), 15);
    EXPECT_EQ (panel.getGrid().getBounds(), juce::Rectangle<int> (0, 0, 274, 544));

    // Captions 1 to 14 come from ObjectBank; index 0 is checked separately below.
    for (int k = 1; k < 15; ++k)
        EXPECT_EQ (panel.categoryRow.buttons[k]->getCaption(), ObjectBank::getProgramCategoryName (k)) << k;

    // Category 0 is hidden; FM stands inside the panel so it can be filtered.
    EXPECT_EQ (panel.categoryRow.buttons[0]->getCaption(), "- - - - -");
    EXPECT_FALSE (panel.categoryRow.buttons[0]->isVisible());
    EXPECT_TRUE (panel.categoryRow.buttons[14]->isVisible());
    EXPECT_GE (panel.categoryRow.buttons[14]->getX(), 0);

    struct Case
    {
        int mode, argument;
    };
    // The expected ids come from the bank's own listing for the same mode and argument, not from
    // fixed numbers.
    for (auto c : { Case { 2, 13 }, Case { 2, 14 }, Case { 1, 1 }, Case { 1, 0 }, Case { 4, 0 } })
    {
        panel.setListMode (c.mode, c.argument);
        EXPECT_EQ (numbersOf (panel.getGrid().getListedIds()), numbersOf (bank.listObjects (c.mode, c.argument)));
        EXPECT_EQ (panel.getListMode(), c.mode);
    }

    panel.setListMode (1, 1);
    EXPECT_TRUE (panel.getGrid().getListedIds().contains (4100));
}

TEST_F (ProgramListPanel, ShowsItselfForItsOwnerAsTheProgramSelectorsScreen)
{
    juce::Component owner;
    owner.setSize (1024, 700);
    ProgPanel panel (engine.get());
    owner.addChildComponent (panel);
    // The id set before show should become previousScreenId, while show makes 122 current.
    engine->currentScreenId = 113;

    panel.show (7, 0, 0, 1024, 700);
    EXPECT_TRUE (panel.isShown() && panel.isVisible());
    EXPECT_EQ (panel.getChannel(), 7);
    EXPECT_EQ (engine->currentScreenId, 122);
    EXPECT_EQ (engine->previousScreenId, 113);
    EXPECT_EQ (panel.keypadButtons[11]->getBounds(), juce::Rectangle<int> (891, 125, 44, 34)); // Enter
    EXPECT_EQ (panel.bankRow.buttons[2]->getBounds(), juce::Rectangle<int> (380, 220, 74, 34)); // ALL
    EXPECT_EQ (panel.getExitButton().getBounds(), juce::Rectangle<int> (838, 518, 60, 36));
    EXPECT_EQ (panel.getGrid().getBounds(), juce::Rectangle<int> (0, 0, 274, 544));

    // Mode 4 with button 2 (ALL) lit fixes what the saved render shows.
    panel.setListMode (4, 0);
    panel.bankRow.light (2);
    testsupport::saveRender (testsupport::renderComponent (panel), "program_list_panel");
}
