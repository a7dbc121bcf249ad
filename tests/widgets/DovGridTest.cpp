#include "GridTestSupport.h"
#include "support/TestEnvironment.h"
#include "widgets/DovGrid.h"
#include "widgets/SkinImages.h"

using namespace gridtest;

namespace
{
LoadedBank& programs()
{
    static LoadedBank bank (ObjectType::program);
    return bank;
}

struct ListingCase
{
    int mode, argument;
    std::function<bool (const LoadedBank&, int)> wanted; // which numbers 0 .. 9999 belong to the list
};
} // namespace

TEST (DovGrid, EachListingModeListsExactlyTheNumbersTheBankCanHoldWithTheirNames)
{
    auto& loaded = programs();
    const int last = FactoryBanks::getLastNumber (ObjectType::program);
    ASSERT_EQ (last, 8191);
    ASSERT_EQ (loaded.bank.getIndexEnd(), 8192);

    const int category = (int) (juce::uint8) loaded.generated.objects.begin()->second[30];

    const ListingCase cases[] = {
        { 0, 0, [&] (const LoadedBank&, int n) { return n >= 1 && n <= last; } },
        { 1, 0, [&] (const LoadedBank& b, int n) { return n <= 4095 && b.exists (n); } },
        { 1, 1, [&] (const LoadedBank& b, int n) { return n >= 4096 && n <= last && b.exists (n); } },
        { 1, 100, [&] (const LoadedBank&, int n) { return n >= 4096 && n <= last; } },
        { 2, category, [&] (const LoadedBank& b, int n)
          {
              auto it = b.generated.objects.find (n);
              const int byte = it != b.generated.objects.end() && it->second.getSize() >= 50 ? (int) (juce::uint8) it->second[30] : 0;
              return n <= last && byte == category;
          } },
        { 4, 0, [&] (const LoadedBank& b, int n) { return n >= 1 && n <= last && b.exists (n); } },
        { 1, 7, [] (const LoadedBank&, int) { return false; } },
        { 3, 0, [] (const LoadedBank&, int) { return false; } },
    };

    DovGrid grid (&loaded.bank);
    layOut (grid, 612);

    for (const auto& c : cases)
    {
        grid.listObjects (c.mode, c.argument);

        juce::Array<int> expected;
        for (int n = 0; n <= 9999; ++n)
            if (c.wanted (loaded, n))
                expected.add (n);

        EXPECT_EQ (grid.getListedIds(), expected) << "mode " << c.mode << " argument " << c.argument;
        EXPECT_EQ (grid.getSelectedRow(), -1);

        for (int n : grid.getListedIds())
            ASSERT_EQ (grid.bank->getObjectName (n), loaded.expectedName (n)) << n;
    }

    // the write dialog's destinations end at the last program number
    grid.listObjects (1, 100);
    EXPECT_EQ (grid.getListedIds().getFirst(), 4096);
    EXPECT_EQ (grid.getListedIds().getLast(), 8191);
    EXPECT_EQ (grid.getNumListedRows(), 4096);
}

TEST (DovGrid, ABankIndexedToAHigherNumberListsThatNumberToo)
{
    // FX chains are indexed up to 8192: there, 8192 is a real number
    LoadedBank chains (ObjectType::fxChain);
    DovGrid grid (&chains.bank);
    layOut (grid, 544);
    grid.listObjects (0, 0);
    EXPECT_EQ (grid.getListedIds().getLast(), FactoryBanks::getLastNumber (ObjectType::fxChain));
    EXPECT_EQ (grid.getNumListedRows(), 8192);
}

TEST (DovGrid, NothingReadsRowsBeforeAListExists)
{
    // the row layout announces 128 rows long before any number is listed
    DovGrid grid (&programs().bank);
    layOut (grid, 476);

    press (grid, 100, 40);
    EXPECT_TRUE (grid.events.isEmpty());
    EXPECT_EQ (grid.getSelectedRow(), -1);

    press (grid, 100, 40, true);
    EXPECT_EQ (drain (grid.events), (Words { { 91, 1 } })) << "the right button reports the previous number";

    press (grid, 260, 400); // the strip: everything fits, nothing scrolls
    release (grid, 260, 400);
    wheel (grid, -1.0f);
    EXPECT_EQ (grid.getTopRow(), 0);
    EXPECT_EQ (grid.getScrollPosition(), 0);

    grid.stepSelection (1);
    EXPECT_EQ (drain (grid.events), (Words { { 7, 1 } }));

    grid.selectId (1, true);
    EXPECT_TRUE (grid.events.isEmpty());

    auto image = testsupport::renderComponent (grid);
    EXPECT_EQ (image.getWidth(), 274);
}

TEST (DovGrid, SelectionAndScrollingFollowThePartsWorkedExample)
{
    DovGrid grid (&programs().bank);
    layOut (grid, 476); // 14 visible rows
    grid.setObjectType (133, 5);
    grid.setIdList (numbers (1, 128));
    ASSERT_EQ (grid.getVisibleRows(), 14);

    grid.selectId (100, false); // row 99
    EXPECT_EQ (grid.getSelectedRow(), 99);
    EXPECT_EQ (grid.getTopRow(), 99);
    EXPECT_EQ (grid.getScrollPosition(), 0) << "the thumb stays";

    grid.selectId (121, false); // row 120: the last page
    EXPECT_EQ (grid.getTopRow(), 114);

    const auto words = grid.events;
    ASSERT_EQ (words.size(), 2);
    EXPECT_EQ (EventWords::eventKind (words[1]), 14);
    EXPECT_EQ (EventWords::eventIndex (words[1]), 133);
    EXPECT_EQ (EventWords::eventContext (words[1]), 133);
    EXPECT_EQ (EventWords::eventChannel (words[1]), 5);
    EXPECT_EQ (EventWords::eventValue (words[1]), 121);
    grid.events.clear();

    wheel (grid, -1.0f); // continues from the thumb's position
    EXPECT_EQ (grid.getScrollPosition(), 1);
    EXPECT_EQ (grid.getTopRow(), 1);

    // a press selects the row under the pointer
    press (grid, 100, 34 * 3 + 5);
    EXPECT_EQ (drain (grid.events), (Words { { 7, 5 } }));

    // right button: kind 7 for the row, then 91 (two columns: never 88)
    press (grid, 200, 5, true);
    EXPECT_EQ (drain (grid.events), (Words { { 7, 2 }, { 91, 2 } }));

    doubleClick (grid, 100, 34 + 5);
    EXPECT_EQ (drain (grid.events), (Words { { 7, 3 }, { 7, 3 }, { 13, 3 } }));

    // the owner's previous / next and SELECT NONE
    grid.stepSelection (1);
    EXPECT_EQ (drain (grid.events), (Words { { 14, 4 }, { 7, 4 } }));
    grid.postNoneSelected();
    EXPECT_EQ (drain (grid.events), (Words { { 7, 0 } }));
    EXPECT_EQ (grid.getCurrentId(), 4);
    EXPECT_EQ (grid.getSelectedRow(), 3);

    grid.selectId (9999, true);
    EXPECT_TRUE (grid.events.isEmpty());
    EXPECT_EQ (grid.getSelectedRow(), 3);

    // keys belong to the owner
    EXPECT_FALSE (grid.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
}

TEST (DovGrid, StepFromNoSelectionAndAShortList)
{
    DovGrid grid (&programs().bank);
    layOut (grid, 476);
    grid.setIdList ({ 11, 12, 13 });

    grid.stepSelection (-1);
    EXPECT_EQ (drain (grid.events), (Words { { 7, 1 } })) << "nothing chosen, current number unchanged";
    grid.stepSelection (1);
    EXPECT_EQ (drain (grid.events), (Words { { 14, 11 }, { 7, 11 } }));

    // below the last row of a short list selects the last row
    press (grid, 100, 400);
    EXPECT_EQ (drain (grid.events), (Words { { 7, 13 } }));

    // the top row stays 0 whatever is asked
    wheel (grid, -1.0f);
    grid.selectId (13, false);
    press (grid, 100, 10);
    drag (grid, 100, 600);
    EXPECT_EQ (grid.getTopRow(), 0);
}

TEST (DovGrid, ScrollingWorksAgainAfterEveryRelist)
{
    auto& loaded = programs();
    DovGrid grid (&loaded.bank);
    layOut (grid, 476);

    for (int round = 0; round < 3; ++round)
    {
        grid.listObjects (1, 100);
        ASSERT_EQ (grid.getScrollPosition(), 0);

        // wheel: each relist starts at the top and the first step moves
        wheel (grid, -1.0f);
        EXPECT_EQ (grid.getScrollPosition(), 1) << round;
        EXPECT_EQ (grid.getTopRow(), 1);

        // the strip below the thumb after another relist
        grid.listObjects (0, 0);
        testsupport::renderComponent (grid); // places the thumb
        press (grid, 260, 400);
        release (grid, 260, 400);
        EXPECT_EQ (grid.getScrollPosition(), 1) << round;

        // a mouse selection after the relist, then a scroll back up
        press (grid, 100, 5);
        EXPECT_EQ (drain (grid.events), (Words { { 7, 2 } }));
        wheel (grid, 1.0f);
        EXPECT_EQ (grid.getTopRow(), 0);

        // the owner's keypad and previous / next after a relist
        grid.listObjects (1, 100);
        grid.stepSelection (1);
        EXPECT_EQ (drain (grid.events), (Words { { 14, 4096 }, { 7, 4096 } }));
        grid.selectId (4200, true);
        EXPECT_EQ (drain (grid.events), (Words { { 14, 4200 }, { 7, 4200 } }));
        EXPECT_EQ (grid.getTopRow(), 104);
        wheel (grid, -1.0f); // the view jumps back to where the thumb is
        EXPECT_EQ (grid.getTopRow(), 1);
    }
}

TEST (DovGrid, ThumbDragAndDragsPastTheEdges)
{
    DovGrid grid (&programs().bank);
    layOut (grid, 476);
    grid.setIdList (numbers (1, 128));
    testsupport::renderComponent (grid);
    ASSERT_EQ (grid.getThumbY(), 0);

    // the thumb travels 433 pixels for 114 rows
    press (grid, 260, 10);
    drag (grid, 260, 200);
    EXPECT_GT (grid.getScrollPosition(), 0);
    drag (grid, 260, 500); // past the end of the track: the last page
    EXPECT_EQ (grid.getScrollPosition(), 114);
    release (grid, 260, 500);
    testsupport::renderComponent (grid);
    EXPECT_NEAR (grid.getThumbY(), 433, 1);

    wheel (grid, 1.0f);
    wheel (grid, 1.0f);
    EXPECT_EQ (grid.getTopRow(), 112);

    // dragging below the list moves the view one row per event, not the selection
    press (grid, 100, 5);
    const int selected = grid.getSelectedRow();
    drag (grid, 100, 500);
    drag (grid, 100, 500);
    EXPECT_EQ (grid.getTopRow(), 114);
    drag (grid, 100, -3);
    EXPECT_EQ (grid.getTopRow(), 113);
    EXPECT_EQ (grid.getSelectedRow(), selected);
}

TEST (DovGrid, PressAndHoldBelowTheThumbRepeatsUntilRelease)
{
    DovGrid grid (&programs().bank);
    layOut (grid, 476);
    grid.setIdList (numbers (1, 20)); // 6 rows of scrolling
    testsupport::renderComponent (grid);

    press (grid, 260, 300);
    EXPECT_EQ (grid.getScrollPosition(), 1) << "one row at once";

    EXPECT_TRUE (testsupport::pumpUntil ([&] { return grid.getScrollPosition() == 3; }, 2000));
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return grid.getScrollPosition() == 6; }, 3000)) << "stops changing at the last page";
    testsupport::pumpMessages (450);
    EXPECT_EQ (grid.getScrollPosition(), 6);
    release (grid, 260, 300);
    EXPECT_FALSE (grid.isTimerRunning());
}

TEST (DovGrid, CategoryMenus)
{
    DovGrid grid (&programs().bank);
    juce::PopupMenu shown;
    int answer = 0;
    grid.menuRunner = [&] (const juce::PopupMenu& menu, juce::LookAndFeel*)
    {
        shown = menu;
        return answer;
    };

    answer = 2; // first item
    EXPECT_EQ (grid.chooseCategoryFromMenu (nullptr), 1);
    EXPECT_EQ (shown.getNumItems(), 14) << "only the named categories";
    juce::PopupMenu::MenuItemIterator items (shown);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "PIANO");
    EXPECT_EQ (items.getItem().itemID, 2);

    answer = 0;
    EXPECT_EQ (grid.chooseCategoryFromMenu (nullptr), DovGrid::menuDismissed);

    answer = 4;
    EXPECT_EQ (grid.chooseSubCategoryFromMenu (4, nullptr), 3);
    EXPECT_EQ (shown.getNumItems(), 4);

    shown = {};
    EXPECT_EQ (grid.chooseSubCategoryFromMenu (6, nullptr), DovGrid::menuDismissed);
    EXPECT_EQ (shown.getNumItems(), 0) << "no menu for a category without named sub-categories";
}

TEST (DovGrid, PaintsRowsStripAndThumb)
{
    auto& loaded = programs();
    DovGrid grid (&loaded.bank);
    layOut (grid, 476);
    grid.listObjects (4, 0);
    grid.setIdList (grid.getListedIds()); // keep the numbers, start at the top
    testsupport::renderComponent (grid);
    press (grid, 100, 2 * 34 + 5); // select the third row by mouse: no scrolling

    auto image = testsupport::renderComponent (grid);
    testsupport::saveRender (image, "dovgrid_programs");

    // thumb at x 244 over the track; the track below it stays dark
    const auto thumbPixel = image.getPixelAt (244 + 12, grid.getThumbY() + 20);
    const auto trackPixel = image.getPixelAt (244 + 12, 300);
    EXPECT_GT (thumbPixel.getBrightness(), trackPixel.getBrightness() + 0.2f);

    // the selected row's name is bold white text, the others grey (both under the veil)
    auto brightest = [&] (int top)
    {
        float b = 0.0f;
        for (int y = top + 2; y < top + 30; ++y)
            for (int x = 56; x < 230; ++x)
                b = juce::jmax (b, image.getPixelAt (x, y).getBrightness());
        return b;
    };
    EXPECT_GT (brightest (2 * 34), brightest (0) + 0.08f);
    EXPECT_GT (brightest (0), 0.4f);

    // numbers are four digits wide: "0001" starts with a zero glyph at x 7
    bool ink = false;
    for (int y = 3; y < 17; ++y)
        for (int x = 7; x < 14; ++x)
            ink = ink || image.getPixelAt (x, y).getBrightness() > 0.4f;
    EXPECT_TRUE (ink);
}

namespace
{
/** A grid that can also be drawn step by step with the renderer, as every
    paint once drew it: black, the stretched background at 0.9, the rows and
    the strip, then the background again at 0.2 as a veil. */
struct StepByStepGrid : DovGrid
{
    using DovGrid::DovGrid;

    juce::Image painted()
    {
        renderToImage();
        return canvas.createCopy();
    }

    juce::Image drawnStepByStep()
    {
        juce::Image image (juce::Image::RGB, getWidth(), getHeight(), true);
        const auto stretched = SkinImages::getAtSize ("list_background", getWidth(), getHeight());
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        g.setOpacity (0.9f);
        g.drawImageAt (stretched, 0, 0);
        g.setOpacity (1.0f);
        paintRows (g);
        paintScrollStrip (g);
        g.setOpacity (0.2f);
        g.drawImageAt (stretched, 0, 0);
        return image;
    }
};
} // namespace

TEST (DovGrid, EveryPaintLooksAsTheBackgroundDrawnStepByStep)
{
    // Grids of one size share their background; each change of what the list
    // shows, and a new size, is painted over it as drawn step by step.
    auto& loaded = programs();
    StepByStepGrid small (&loaded.bank), large (&loaded.bank), alsoLarge (&loaded.bank);
    layOut (small, 476);
    layOut (large, 612);
    layOut (alsoLarge, 612);

    struct Step
    {
        const char* what;
        std::function<void()> change;
    };

    const Step steps[] = {
        { "an empty list", [] {} },
        { "programs listed", [&] { for (auto* g : { &small, &large, &alsoLarge }) g->listObjects (4, 0); } },
        { "a row selected", [&] { for (auto* g : { &small, &large, &alsoLarge }) press (*g, 100, 2 * 34 + 5); } },
        { "scrolled down", [&] { for (auto* g : { &small, &large, &alsoLarge }) wheel (*g, -1.0f); } },
        { "another listing", [&] { for (auto* g : { &small, &large, &alsoLarge }) g->listObjects (1, 1); } },
        { "resized", [&] { small.setGridBounds (0, 0, 274, 544); } },
    };

    for (const auto& step : steps)
    {
        step.change();

        for (auto* grid : { &small, &large, &alsoLarge })
        {
            const auto shown = grid->painted();
            const auto drawn = grid->drawnStepByStep();
            int worst = 0, worstX = -1, worstY = -1;

            for (int y = 0; y < shown.getHeight(); ++y)
                for (int x = 0; x < shown.getWidth(); ++x)
                {
                    const auto a = shown.getPixelAt (x, y), b = drawn.getPixelAt (x, y);
                    const int d = juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
                    if (d > worst) { worst = d; worstX = x; worstY = y; }
                }

            EXPECT_EQ (worst, 0) << step.what << ", " << grid->getHeight() << " pixels high, at " << worstX << ", " << worstY
                                 << ": " << shown.getPixelAt (worstX, worstY).toDisplayString (false) << " for " << drawn.getPixelAt (worstX, worstY).toDisplayString (false);
        }
    }

    testsupport::saveRender (large.painted(), "dovgrid_background_after_changes");
}

namespace
{
struct FormattingGrid : DovGrid
{
    using DovGrid::DovGrid;
    juce::String format (int row) const { return formatId (row); }
};
} // namespace

TEST (DovGrid, NumbersArePaddedToFourDigits)
{
    FormattingGrid grid (nullptr);
    grid.setIdList ({ 0, 7, 42, 512, 4096 });
    const char* expected[] = { "0000", "0007", "0042", "0512", "4096" };
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ (grid.format (row), expected[row]);

    grid.listObjects (0, 0); // no bank: an empty list
    EXPECT_EQ (grid.getNumListedRows(), 0);
}
