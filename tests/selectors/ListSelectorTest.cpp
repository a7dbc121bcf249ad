/*
 * Tests ListSelector, a screen that lists one bank in a grid with a keypad, bank buttons, a data
 * wheel and command buttons. Each member of the Def table is checked against its own expectations.
 * The fixture's open repeats the opening steps, and drain delivers the grid's pending broadcast
 * before taking the selector's event list, so the words each action reports can be checked one
 * action at a time. listSelectorMembers ties each Def to its object type, screen id, park x and
 * the type of bank it lists.
 */
#include "selectors/ListSelector.h"
#include "selectors/SelectorTestSupport.h"
#include "support/ChangeCounter.h"
#include "support/WidgetRender.h"

using namespace selectortest;

namespace
{
// Helpers that open a selector, press its buttons by id and collect the event words it queues.
struct ListSelectors : public EngineTest
{
    /** The hub's opening, in its order, at the hub's selector area for a window of that width. */
    static void open (ListSelector& selector, int subMode, int id, int width = 1024)
    {
        // The grid must exist before setObjectType and selectId can act on it.
        selector.buildObjectGrid();
        selector.getGrid()->setObjectType (selector.getDef().objectType, subMode);
        // Bank mode (4, 0) matches the listObjects (4, 0) listing the tests compare against.
        selector.setBankMode (4, 0);
        selector.getGrid()->selectId (id, false);
        // Showing comes last, and it is showing that updates the engine's current and previous
        // screen ids.
        selector.show (0, 152, width, 596);
    }

    std::unique_ptr<ListSelector> openSelector (const ListSelector::Def& def, int subMode = 0, int id = 0)
    {
        auto selector = std::make_unique<ListSelector> (engine.get(), def);
        open (*selector, subMode, id);
        return selector;
    }

    /** The grid's broadcast delivered, then the selector's list taken. */
    static EventList drain (ListSelector& selector)
    {
        // The grid's broadcast is delivered only on dispatch, so the words it raises must reach
        // the selector's list before the list is copied.
        selector.getGrid()->dispatchPendingMessages();
        auto words = selector.events;
        // Clearing the list means the next drain returns only what followed.
        selector.events.clear();
        return words;
    }

    static void press (ListSelector& selector, DovBut* button)
    {
        // The button's own id is passed as the clicked id.
        selector.dovButtonClicked (button, button->getButtonId());
    }

    // Keypad keys are found by id. The tests use 0 to 9 as digits, 99 to clear, 100 to enter, and
    // 200 and 201 to step. The lookup returns nullptr when no key has that id.
    static DovBut* keypadKey (ListSelector& selector, int id)
    {
        for (auto* key : selector.getKeypadButtons())
            if (key->getButtonId() == id)
                return key;
        return nullptr;
    }

    static void type (ListSelector& selector, std::initializer_list<int> keys)
    {
        for (int id : keys)
            press (selector, keypadKey (selector, id));
    }

    ObjectBank& bankOf (const ListSelector::Def& def) { return def.bankOf (engine->model); }
};

// Expected values per member. bankType differs from objectType only for algorithms.
struct ListSelectorMember
{
    const ListSelector::Def* def;
    int objectType, screenId, parkX;
    int bankType; // the object type of the bank listed
};

const ListSelectorMember listSelectorMembers[] = {
    { &ListSelector::keymaps, 133, 118, -3300, 133 },
    { &ListSelector::velocityPatterns, 164, 121, -3500, 164 },
    { &ListSelector::intonationTables, 103, 119, -3400, 103 },
    { &ListSelector::shiftPatterns, 163, 120, -3900, 163 },
    { &ListSelector::algorithms, 787, 116, -3100, 149 },
};
} // namespace

//==============================================================================
TEST_F (ListSelectors, EachListsItsOwnBankReportsUnderItsTypeAndParksAtItsPlace)
{
    for (const auto& member : listSelectorMembers)
    {
        SCOPED_TRACE (member.objectType);
        auto& bank = *engine->model.getBankOfType (member.bankType);
        const auto existing = bank.listObjects (4, 0);
        ASSERT_GT (existing.size(), 2);
        const int last = existing.getLast();

        // Setting the screen ids beforehand lets the test check that repeated shows keep 113 as
        // the previous screen.
        engine->currentScreenId = 113;
        engine->previousScreenId = 0;
        ListSelector selector (engine.get(), *member.def);
        // The object type stays 0 until the first opening sets it.
        EXPECT_EQ (selector.getObjectType(), 0);

        // Opened three times: one grid among the children, the last one built.
        for (int opening = 0; opening < 3; ++opening)
            open (selector, 3, last);

        // Repeated openings must replace the grid rather than add another one.
        int grids = 0;
        for (auto* child : selector.getChildren())
            grids += dynamic_cast<DovGrid*> (child) != nullptr ? 1 : 0;
        EXPECT_EQ (grids, 1);

        EXPECT_EQ (selector.getObjectType(), member.objectType);
        EXPECT_EQ (numbersOf (selector.getGrid()->getListedIds()), numbersOf (existing));
        EXPECT_EQ (selector.getGrid()->getCurrentId(), last);
        // The preselected last row must be in view: the top row is at most the last index, and the
        // top row plus the visible rows reaches past it.
        EXPECT_LE (selector.getGrid()->getTopRow(), existing.size() - 1);
        EXPECT_GT (selector.getGrid()->getTopRow() + selector.getGrid()->getVisibleRows(), existing.size() - 1);

        // The preselection queues only a kind 14, relayed unchanged.
        const auto words = drain (selector);
        ASSERT_EQ (words.size(), 1);
        EXPECT_EQ (words[0], EventWords::build (14, member.objectType, member.objectType, 3, last));
        // The group is objectType*16 + subMode. For keymaps with sub-mode 3 that is 133*16 + 3 =
        // 2131.
        EXPECT_EQ (EventWords::eventGroup (words[0]), member.objectType * 16 + 3);

        // Current screen; the one before it kept, also over repeated shows.
        EXPECT_EQ (engine->currentScreenId, member.screenId);
        EXPECT_EQ (engine->previousScreenId, 113);
        EXPECT_TRUE (selector.isShown() && selector.isVisible());

        const auto shownBounds = selector.getBounds();
        // Hiding parks the selector off-screen at its member's own x.
        selector.hide();
        EXPECT_FALSE (selector.isVisible());
        EXPECT_EQ (selector.getBounds(), juce::Rectangle<int> (member.parkX, -3000, 50, 50));

        // restoreBounds returns the selector to its last shown bounds and shows it again without
        // changing the current screen id.
        selector.restoreBounds();
        EXPECT_EQ (selector.getBounds(), shownBounds);
        EXPECT_TRUE (selector.isShown() && selector.isVisible());
        EXPECT_EQ (engine->currentScreenId, member.screenId);
    }
}

TEST_F (ListSelectors, KeypadBuildsAtMostFourDigitsWithoutALeadingZero)
{
    auto selector = openSelector (ListSelector::keymaps);
    auto& display = selector->getDisplay();

    struct Case
    {
        std::vector<int> keys;
        std::vector<int> shown; // the typed number after each key
    };
    // Digits beyond the fourth are ignored, and 99 resets the number to 0, so 4, 99, 5 shows 4, 0,
    // 5. A leading 0 is replaced by the next digit.
    const Case cases[] = {
        { { 0 }, { 0 } },
        { { 0, 7 }, { 0, 7 } },
        { { 1, 2, 3, 4, 5 }, { 1, 12, 123, 1234, 1234 } },
        { { 9, 0, 0, 9, 9 }, { 9, 90, 900, 9009, 9009 } },
        { { 4, 99, 5 }, { 4, 0, 5 } },
    };

    for (const auto& c : cases)
    {
        // Each case starts from a cleared number.
        type (*selector, { 99 });
        std::vector<int> shown;
        for (int key : c.keys)
        {
            type (*selector, { key });
            shown.push_back (SelectorParts::typedNumber (display));
        }
        EXPECT_EQ (shown, c.shown);
    }

    // Typing never reaches the hub.
    EXPECT_TRUE (drain (*selector).isEmpty());
}

TEST_F (ListSelectors, EnterListsAllAndSelectsTheTypedNumber)
{
    auto& bank = bankOf (ListSelector::shiftPatterns);
    // 4100 is inserted so that a user-range number exists to type. The listing is taken after the
    // insertion.
    bank.insertObject (4100, selectorObject ("User Shift"));
    const auto existing = bank.listObjects (4, 0);
    ASSERT_TRUE (existing.contains (4100));

    auto selector = openSelector (ListSelector::shiftPatterns, 2, existing[0]);
    drain (*selector);

    // Clear then Enter: ALL, nothing selected, nothing reported.
    press (*selector, selector->getBankButtons()[0]);
    // With the number cleared, Enter switches the mode to ALL and selects no row.
    type (*selector, { 99, 100 });
    EXPECT_EQ (selector->getBankMode(), 4);
    EXPECT_EQ (selector->getGrid()->getSelectedRow(), -1);
    EXPECT_TRUE (drain (*selector).isEmpty());

    // A number not in the list selects nothing and stays typed.
    type (*selector, { 9, 9, 9, 9, 100 });
    EXPECT_TRUE (drain (*selector).isEmpty());
    EXPECT_EQ (SelectorParts::typedNumber (selector->getDisplay()), 9999);

    // A listed number: kinds 14 then 7 for it, the row scrolled into view; the
    // lit bank button stays.
    press (*selector, selector->getBankButtons()[0]);
    // Typing 4, 1, 0, 0 builds 4100, and Enter selects that row and reports it.
    type (*selector, { 99, 4, 1, 0, 0, 100 });
    const auto words = drain (*selector);
    EXPECT_EQ (kindsOf (words), (std::vector<int> { 14, 7 }));
    EXPECT_EQ (EventWords::eventValue (words[1]), 4100);
    // The group is 163*16 + 2: the shift-pattern type and the sub-mode 2 given at opening.
    EXPECT_EQ (EventWords::eventGroup (words[1]), 163 * 16 + 2);
    EXPECT_EQ (selector->getLitBankIndex(), 0);
    EXPECT_TRUE (selector->getBankButtons()[0]->isLit());
    const int row = selector->getGrid()->getSelectedRow();
    EXPECT_GE (row, selector->getGrid()->getTopRow());
    EXPECT_LT (row, selector->getGrid()->getTopRow() + selector->getGrid()->getVisibleRows());
}

TEST_F (ListSelectors, BankRowLightsOneButtonAndFiltersTheList)
{
    auto& bank = bankOf (ListSelector::shiftPatterns);
    bank.insertObject (4100, selectorObject ("User Shift"));

    auto selector = openSelector (ListSelector::shiftPatterns);
    const auto& row = selector->getBankButtons();
    // The shift-pattern row holds two buttons, the first bank and ALL.
    ASSERT_EQ (row.size(), 2);
    auto* first = row[0];
    auto* all = row[1];

    // At the first opening nothing is lit although the list shows ALL.
    EXPECT_FALSE (first->isLit() || all->isLit());
    EXPECT_TRUE (first->isVisible() && all->isVisible());

    press (*selector, all);
    EXPECT_TRUE (all->isLit());
    EXPECT_EQ (numbersOf (selector->getGrid()->getListedIds()), numbersOf (bank.listObjects (4, 0)));

    press (*selector, first);
    EXPECT_TRUE (first->isLit());
    EXPECT_FALSE (all->isLit());
    const auto listed = numbersOf (selector->getGrid()->getListedIds());
    // The first button lists listObjects (1, 0), which here stops below 4096 and so leaves out the
    // inserted 4100.
    EXPECT_EQ (listed, numbersOf (bank.listObjects (1, 0)));
    EXPECT_FALSE (listed.empty());
    EXPECT_LT (listed.back(), 4096);

    // The lit button survives the next opening; the list is ALL again.
    open (*selector, 0, 0);
    EXPECT_TRUE (first->isLit());
    EXPECT_EQ (selector->getBankMode(), 4);
}

TEST_F (ListSelectors, AlgorithmBankIdsFilterAsTheirIdsSay)
{
    // The algorithm numbers stop below 4096, so id 1 (the user half) lists
    // nothing either.
    auto& bank = bankOf (ListSelector::algorithms);
    auto selector = openSelector (ListSelector::algorithms);

    const auto& row = selector->getBankButtons();
    // The algorithm row has 24 buttons, though only two of them list anything.
    ASSERT_EQ (row.size(), 24);

    for (auto* button : row)
    {
        const int id = button->getButtonId();
        SCOPED_TRACE (id);
        press (*selector, button);
        EXPECT_TRUE (button->isLit());

        const auto listed = numbersOf (selector->getGrid()->getListedIds());
        // For algorithms, only id 0 (listObjects (1, 0)) and id 200 (ALL) list entries.
        if (id == 0)
            EXPECT_EQ (listed, numbersOf (bank.listObjects (1, 0)));
        else if (id == 200)
            EXPECT_EQ (listed, numbersOf (bank.listObjects (4, 0)));
        else
            EXPECT_TRUE (listed.empty());

        // Only the buttons that list something are on the screen.
        EXPECT_EQ (button->isVisible(), id == 0 || id == 200);
    }

    // Pressing every button in turn leaves only the last one lit.
    for (auto* button : row)
        EXPECT_EQ (button->isLit(), button == row.getLast());
}

TEST_F (ListSelectors, CommandsStepsAndTheDataWheel)
{
    auto& bank = bankOf (ListSelector::velocityPatterns);
    const auto existing = bank.listObjects (4, 0);
    ASSERT_GE (existing.size(), 3);

    auto selector = openSelector (ListSelector::velocityPatterns, 0, existing[1]);
    drain (*selector);
    // Counts the selector's own change broadcasts, separately from its event list.
    testsupport::ChangeCounter changes (*selector);

    // OK: exactly one word, kind 13 with every other field 0; the screen stays.
    press (*selector, selector->getOkButton());
    // Edit and Library add nothing here. Only OK queues a word and sends a change.
    press (*selector, selector->getEditButton());
    press (*selector, selector->getLibraryButton());
    selector->dispatchPendingMessages();
    EXPECT_EQ (changes.count, 1);
    ASSERT_EQ (selector->events.size(), 1);
    // The kind sits from bit 48 upward, so 13 << 48 is kind 13 with every other field 0.
    EXPECT_EQ (selector->events[0], (EventWord) 13 << 48);
    EXPECT_TRUE (selector->isShown());
    selector->events.clear();

    // One wheel position up: the next row, kinds 14 and 7; down: back.
    auto& wheel = selector->getDataWheel();
    // Wheel positions are absolute, so 1 and then 0 step one row forward and back again.
    wheel.setPosition (1);
    wheel.dispatchPendingMessages();
    auto words = drain (*selector);
    EXPECT_EQ (kindsOf (words), (std::vector<int> { 14, 7 }));
    EXPECT_EQ (EventWords::eventValue (words[1]), existing[2]);

    wheel.setPosition (0);
    wheel.dispatchPendingMessages();
    EXPECT_EQ (EventWords::eventValue (drain (*selector).getLast()), existing[1]);

    // previous on the first row keeps the selection and still reports kind 7.
    type (*selector, { 200, 200, 200 });
    // Three previous steps from row 1 stop at row 0, and the last one still reports kind 7.
    words = drain (*selector);
    EXPECT_EQ (EventWords::eventKind (words.getLast()), 7);
    EXPECT_EQ (EventWords::eventValue (words.getLast()), existing[0]);
    EXPECT_EQ (selector->getGrid()->getSelectedRow(), 0);

    // An empty list steps nothing and reports nothing.
    selector->setBankMode (1, 7);
    // Bank mode (1, 7) is expected to leave the list empty here.
    type (*selector, { 201 });
    wheel.setPosition (5);
    wheel.dispatchPendingMessages();
    EXPECT_TRUE (drain (*selector).isEmpty());
}

TEST_F (ListSelectors, ContentIsCentredAtEveryWidthAndARelayoutIsNotItsOwnPredecessor)
{
    auto selector = openSelector (ListSelector::intonationTables);
    engine->currentScreenId = 113;

    struct Case
    {
        int width, offset;
    };
    // The content is 950 wide and offset by (width - 950) / 2, truncated toward zero. So 1028
    // gives 39, 949 gives 0, 900 gives -25 and 1400 gives 225.
    for (auto c : { Case { 1028, 39 }, Case { 949, 0 }, Case { 900, -25 }, Case { 1400, 225 } })
    {
        SCOPED_TRACE (c.width);
        // Repeated shows at one width must produce the same layout.
        for (int again = 0; again < 3; ++again)
            selector->show (0, 152, c.width, 596);

        EXPECT_EQ (selector->getContentArea(), juce::Rectangle<int> (c.offset, 0, 950, 572));
        EXPECT_EQ (selector->getOkButton()->getBounds(), juce::Rectangle<int> (820 + c.offset, 518, 60, 20));
        EXPECT_EQ (selector->getBankButtons()[1]->getBounds(), juce::Rectangle<int> (370 + c.offset, 136, 54, 34));
        EXPECT_EQ (keypadKey (*selector, 100)->getBounds(), juce::Rectangle<int> (876 + c.offset, 136, 44, 34));
        EXPECT_EQ (selector->getDataWheel().getBounds(), juce::Rectangle<int> (654 + c.offset, 30, 120, 120));
        EXPECT_EQ (selector->getDisplay().getPosition(), juce::Point<int> (160 + c.offset, 44));
        // The grid runs from y = 132 down to 12 pixels above the selector's bottom.
        EXPECT_EQ (selector->getGrid()->getBounds(), juce::Rectangle<int> (30 + c.offset, 132, 274, 596 - 132 - 12)); // ends above the foot
        EXPECT_EQ (selector->getBounds(), juce::Rectangle<int> (0, 152, c.width, 596));
    }

    // However often it was laid out, the screen before it is still the one to return to.
    EXPECT_EQ (engine->currentScreenId, 119);
    EXPECT_EQ (engine->previousScreenId, 113);
}

TEST_F (ListSelectors, RendersItsPanel)
{
    auto& bank = bankOf (ListSelector::keymaps);
    const auto existing = bank.listObjects (4, 0);
    auto selector = openSelector (ListSelector::keymaps, 0, existing[0]);
    // Typing 4 and then 2 puts a number in the display before rendering.
    type (*selector, { 4, 2 });

    const auto image = testsupport::renderComponent (*selector);
    testsupport::saveRender (image, "keymap_selector");

    // The panel behind the controls is painted, and the content's backing
    // frames the display rather than cutting across it.
    const auto display = selector->getDisplay().getBounds();
    // The point 20 pixels left of the display, on its centre line, lies in the black frame painted
    // around it.
    EXPECT_EQ (image.getPixelAt (display.getX() - 20, display.getCentreY()), juce::Colours::black);
    EXPECT_NE (image.getPixelAt (5, 5), juce::Colours::transparentBlack);
}
