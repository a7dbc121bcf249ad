#include "selectors/FavouritesOwner.h"
#include "selectors/SelectorTestSupport.h"

using namespace selectortest;

namespace
{
/** An owner page of either kind that records what the protocol asks of it. */
struct FavouritesOwnerPage
{
    FavouritesOwnerPage (MidiCntrState& engine, int kind)
        : owner (
            page,
            engine,
            kind,
            [this] (int number)
            { selected.push_back (number); },
            [this] (int k, int index, int value)
            { posted.push_back ({ k, index, value }); })
    {
        page.setSize (1024, 700);
        owner.showPanel();
    }

    FavoriteCont& panel() { return *owner.getPanel(); }
    FavBut& slot (int i) { return *panel().getSlot (i); }

    /** The slot reports a code, as its change message would deliver it. */
    void report (int i, int code)
    {
        slot (i).code = code;
        owner.changeListenerCallback (&slot (i));
    }

    std::vector<int> highlighted()
    {
        std::vector<int> slots;
        for (int i = 0; i < panel().getNumSlots(); ++i)
            if (slot (i).isSelected())
                slots.push_back (i);
        return slots;
    }

    juce::Component page;
    std::vector<int> selected;
    std::vector<std::array<int, 3>> posted;
    FavouritesOwner owner;
};

struct FavouritesProtocol : public EngineTest
{
    void fillStore()
    {
        engine->loadFavourites();
        engine->setFavourite (0, 0, 120); // a program
        engine->setFavourite (1, 1, 7); // a multi
        engine->setFavourite (2, 2, 9); // an unknown kind
    }
};
} // namespace

TEST_F (FavouritesProtocol, APressRecallsTheOwnersKindAndHandsTheOtherToTheHub)
{
    fillStore();

    struct Case
    {
        int ownerKind;
        int slot;
        std::vector<int> selected;
        std::vector<std::array<int, 3>> posted;
        std::vector<int> highlighted;
    };
    // The program selector takes every kind but 0 for a multi, the setup
    // selector only 0 for a program.
    const Case cases[] = {
        { 0, 0, { 120 }, {}, { 0 } },
        { 0, 1, {}, { { 24, 1, 7 } }, {} },
        { 0, 2, {}, { { 24, 2, 9 } }, {} },
        { 0, 5, {}, {}, { 5 } }, // empty: only highlighted
        { 1, 0, {}, { { 24, 0, 120 } }, {} },
        { 1, 1, { 7 }, {}, { 1 } },
        { 1, 2, { 9 }, {}, { 2 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.ownerKind) + "/" + juce::String (c.slot));
        FavouritesOwnerPage page (*engine, c.ownerKind);
        page.report (c.slot, FavBut::pressCode);
        EXPECT_EQ (page.selected, c.selected);
        EXPECT_EQ (page.posted, c.posted);
        EXPECT_EQ (page.highlighted(), c.highlighted);
    }
}

TEST_F (FavouritesProtocol, HighlightMovesAndAPressOnTheSelectedSlotKeepsIt)
{
    fillStore();
    FavouritesOwnerPage page (*engine, 0);

    page.report (5, FavBut::pressCode);
    page.report (5, FavBut::pressCode);
    EXPECT_EQ (page.highlighted(), (std::vector<int> { 5 }));

    page.report (0, FavBut::pressCode);
    EXPECT_EQ (page.highlighted(), (std::vector<int> { 0 }));

    // A multi handed to the hub leaves the highlight alone.
    page.report (1, FavBut::pressCode);
    EXPECT_EQ (page.highlighted(), (std::vector<int> { 0 }));
}

TEST_F (FavouritesProtocol, APressOnTheOtherKindEndsItsHoldSoItIsNeverReassignedHere)
{
    fillStore();
    FavouritesOwnerPage page (*engine, 0);

    // The real press: the hold timer runs, and the press reaches the owner.
    page.slot (1).beginHold();
    EXPECT_TRUE (page.slot (1).isHolding());
    page.slot (1).dispatchPendingMessages();

    EXPECT_EQ (page.posted, (std::vector<std::array<int, 3>> { { 24, 1, 7 } }));
    EXPECT_FALSE (page.slot (1).isHolding());

    // A press of the owner's kind keeps its hold, so holding it reassigns.
    page.slot (0).beginHold();
    page.slot (0).dispatchPendingMessages();
    EXPECT_TRUE (page.slot (0).isHolding());
    page.slot (0).cancelHold();
}

TEST_F (FavouritesProtocol, AHoldAsksForThePopupAndThePickIsStoredInThatSlot)
{
    fillStore();

    for (int kind : { 0, 1 })
    {
        SCOPED_TRACE (kind);
        FavouritesOwnerPage page (*engine, kind);
        auto& control = page.panel().getAssignControl();

        page.report (5, FavBut::pressCode);
        page.report (5, FavBut::longPressCode);
        EXPECT_EQ (page.posted, (std::vector<std::array<int, 3>> { { 19, 0, 0 } }));
        EXPECT_TRUE (page.highlighted().empty());
        EXPECT_EQ (page.owner.getRememberedSlot(), 5);

        // The control asking for its own popup changes nothing.
        control.requestValuePopup();
        page.owner.changeListenerCallback (&control);
        EXPECT_TRUE (control.events.isEmpty());
        EXPECT_EQ (engine->getFavourite (5).number, 0);

        // The popup's pick: stored with the owner's kind, written, selected.
        control.setValueAndNotify (321, true, true);
        page.owner.changeListenerCallback (&control);
        EXPECT_TRUE (control.events.isEmpty());
        EXPECT_EQ (engine->getFavourite (5).kind, kind);
        EXPECT_EQ (engine->getFavourite (5).number, 321);
        EXPECT_EQ (fileBytes (FileMan().getFavouritesFile())[17], (char) (321 % 256));
        EXPECT_EQ (page.selected, (std::vector<int> { 321 }));

        // Picking NONE empties the slot and selects nothing.
        control.setValueAndNotify (0, true, true);
        page.owner.changeListenerCallback (&control);
        EXPECT_EQ (engine->getFavourite (5).number, 0);
        EXPECT_FALSE (page.slot (5).getDisplay().isVisible());
        EXPECT_EQ (page.selected.size(), 1u);
    }
}

TEST_F (FavouritesProtocol, ExitHidesThePanelAndTheOwnersResizeKeepsItCovering)
{
    FavouritesOwnerPage page (*engine, 0);
    auto& panel = page.panel();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getBounds(), page.page.getLocalBounds());

    page.page.setSize (1200, 720);
    page.owner.ownerResized();
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 1200, 720));

    page.owner.dovButtonClicked (&panel.getExitButton(), 0);
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (-100, -100, 0, 0));

    page.owner.ownerResized();
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (-100, -100, 0, 0));

    // Shown again: the same panel.
    page.owner.showPanel();
    EXPECT_EQ (page.owner.getPanel(), &panel);
    EXPECT_TRUE (panel.isVisible());
}
