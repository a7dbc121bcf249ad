#include <gtest/gtest.h>

#include "librarian/ArrangementLibrary.h"
#include "librarian/DovFile.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"

using namespace testsupport;

namespace
{
/** A list set up as the library panel sets it up, 334 wide. */
struct ArrangementList : public ::testing::Test
{
    void make (int entries, int height = 340)
    {
        list = std::make_unique<DovFile> (juce::File());
        list->setColumnWidths ({ 50, 180, 0, 0 });
        list->setRowLayout (0, 34, 2);
        list->setColours (0);
        list->setListBounds (20, 10, 334, height);
        for (int i = 0; i < entries; ++i)
            list->addEntry ("Entry " + juce::String (i + 1), {});
        list->events.clear();
    }

    void press (int x, int y, bool right = false)
    {
        const auto mods = juce::ModifierKeys (right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
        list->mouseDown (mouseEventAt (*list, { (float) x, (float) y }, 1, mods));
    }

    void release() { list->mouseUp (mouseEventAt (*list, { 0.0f, 0.0f })); }
    void drag (int x, int y) { list->mouseDrag (mouseEventAt (*list, { (float) x, (float) y })); }

    void wheel (float deltaY)
    {
        juce::MouseWheelDetails w {};
        w.deltaY = deltaY;
        list->mouseWheelMove (mouseEventAt (*list, { 100.0f, 100.0f }), w);
    }

    std::vector<std::pair<int, int>> takeEvents()
    {
        std::vector<std::pair<int, int>> kinds;
        for (auto w : list->events)
            kinds.push_back ({ EventWords::eventKind (w), (int) (w & 0xffff) });
        list->events.clear();
        return kinds;
    }

    using Events = std::vector<std::pair<int, int>>;
    std::unique_ptr<DovFile> list;
};
} // namespace

TEST_F (ArrangementList, TheScrollStripShowsOnlyWhenTheRowsDoNotFit)
{
    make (10);
    EXPECT_EQ (list->getStripX(), 302);
    EXPECT_FALSE (list->rowsExceedView());
    wheel (-1.0f);
    press (320, 300);
    EXPECT_EQ (list->getScrollPosition(), 0);
    EXPECT_FALSE (list->isTimerRunning());

    make (11);
    EXPECT_TRUE (list->rowsExceedView());
    wheel (-1.0f);
    EXPECT_EQ (list->getScrollPosition(), 1);
    EXPECT_EQ (list->getFirstVisibleRow(), 1);
}

TEST_F (ArrangementList, PressesSelectRowsAndReportWithTheSelectedEntry)
{
    make (5);

    press (100, 40);
    EXPECT_EQ (list->getSelectedEntry(), 1);
    EXPECT_EQ (takeEvents(), (Events { { 7, 1 } }));

    // Below the last row: the last row. The right button reports a second word.
    press (100, 330, true);
    EXPECT_EQ (list->getSelectedEntry(), 4);
    EXPECT_EQ (takeEvents(), (Events { { 7, 4 }, { 91, 4 } }));
    press (200, 10, true);
    EXPECT_EQ (takeEvents(), (Events { { 7, 0 }, { 88, 0 } }));

    list->mouseDoubleClick (mouseEventAt (*list, { 100.0f, 10.0f }));
    EXPECT_EQ (takeEvents(), (Events { { 13, 0 } }));

    // Left of the rows' box or on the strip's edge nothing is selected.
    press (0, 40);
    press (272, 40);
    EXPECT_TRUE (takeEvents().empty());
    EXPECT_EQ (list->getSelectedEntry(), 0);

    // An empty list selects nothing; a right press still reports, with no
    // entry in the value field and the kind intact.
    make (0);
    press (100, 40, true);
    ASSERT_EQ (list->events.size(), 1);
    EXPECT_EQ (list->events[0], EventWords::build (91, 0, 0, 0, -1));
    EXPECT_EQ (EventWords::eventKind (list->events[0]), 91);
    EXPECT_EQ (list->getSelectedEntry(), -1);
}

TEST_F (ArrangementList, AfterDeleteClearOrLoadNoEntryIsSelected)
{
    make (5);
    list->selectRow (2, false);
    list->addEntry ("Added", {});
    EXPECT_EQ (list->getSelectedEntry(), 2);
    EXPECT_TRUE (list->modified);

    list->deleteSelected();
    EXPECT_EQ (list->getNumEntries(), 5);
    EXPECT_EQ (list->getSelectedEntry(), -1);
    EXPECT_EQ (list->getSelectedRow(), -1);
    EXPECT_EQ (entryName (*list->getEntry (2)), "Entry 4");

    // Nothing selected: delete does nothing.
    list->deleteSelected();
    EXPECT_EQ (list->getNumEntries(), 5);

    list->selectRow (4, false);
    juce::OwnedArray<juce::MemoryBlock> loaded;
    loaded.add (new juce::MemoryBlock());
    list->replaceEntries (loaded);
    EXPECT_EQ (list->getSelectedEntry(), -1);
    EXPECT_EQ (list->getRowCount(), 1);

    list->selectRow (0, false);
    list->modified = false;
    list->clearEntries();
    EXPECT_EQ (list->getSelectedEntry(), -1);
    EXPECT_EQ (list->getRowCount(), 0);
    EXPECT_TRUE (list->modified);

    list->selectRow (0, true);
    EXPECT_TRUE (list->events.isEmpty());
}

TEST_F (ArrangementList, StripPressesRepeatUntilTheLastPageAndTheThumbFollows)
{
    make (64); // 10 rows visible: positions 0 to 54

    press (320, 300);
    EXPECT_EQ (list->getScrollPosition(), 1);
    EXPECT_TRUE (list->isTimerRunning());

    for (int i = 0; i < 80; ++i)
        list->timerCallback();
    EXPECT_EQ (list->getScrollPosition(), 54);
    EXPECT_EQ (list->getFirstVisibleRow(), 54);
    EXPECT_EQ (list->getThumbY(), 297); // the bottom of the strip

    release();
    EXPECT_FALSE (list->isTimerRunning());

    // Above the thumb: up, one row at once.
    press (320, 10);
    EXPECT_EQ (list->getScrollPosition(), 53);
    release();

    wheel (1.0f);
    EXPECT_EQ (list->getScrollPosition(), 52);
    wheel (0.0f);
    EXPECT_EQ (list->getScrollPosition(), 52);

    // The thumb dragged to the top and past the bottom.
    press (320, list->getThumbY() + 20);
    drag (320, -50);
    EXPECT_EQ (list->getScrollPosition(), 0);
    drag (320, 1000);
    EXPECT_EQ (list->getScrollPosition(), 54);
    release();

    // Selecting never scrolls; a row drag past the edges moves the view one row per event.
    list->scrollTo (0);
    press (100, 20);
    drag (100, 400);
    drag (100, 400);
    EXPECT_EQ (list->getFirstVisibleRow(), 2);
    EXPECT_EQ (list->getSelectedEntry(), 0);
    drag (100, -5);
    EXPECT_EQ (list->getFirstVisibleRow(), 1);
    release();

    make (5);
    press (100, 20);
    drag (100, 400);
    EXPECT_EQ (list->getFirstVisibleRow(), 0);
}

TEST_F (ArrangementList, RowsDrawNumberedWithTheSelectionHighlighted)
{
    make (14);
    list->addEntry (juce::String::repeatedString ("A very long arrangement name ", 4), {});
    list->selectRow (1, false);
    list->scrollTo (1);

    const auto image = renderComponent (*list);
    saveRender (image, "librarian_arrangement_list");

    // Row 2 (the first shown) is the selected one; the next is not.
    EXPECT_EQ (image.getPixelAt (250, 13), juce::Colour (0xff7b7f95));
    EXPECT_EQ (image.getPixelAt (250, 34 + 13), juce::Colour (0xff3b3b43));
    // The strip's thumb is drawn over the track.
    EXPECT_NE (image.getPixelAt (315, list->getThumbY() + 20), juce::Colour (0xff373535));
}
