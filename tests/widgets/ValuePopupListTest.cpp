/*
 * Tests the popup's value list, its slider and its number entry on their own, without an engine.
 * The list fixture lays out a 240 by 480 grid, fills it with one row per value, and reads back the
 * selection, the scroll position and the event words the grid queues; kind 6 posts a row's value
 * and kind 13 comes with a double-click. The slider and entry tests check how a value maps to the
 * thumb and how typed digits and the sign build a number that picks a row.
 */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/EventWord.h"
#include "widgets/ValueEntry.h"
#include "widgets/iScrollClass.h"
#include "widgets/i_Grid.h"

using testsupport::mouseEventAt;

namespace
{
struct ListFixture : ::testing::Test
{
    i_Grid list;
    juce::StringArray names;
    juce::Array<int> values;

    void SetUp() override
    {
        // The tests treat rows as 30 high: y 65 falls in the third row, and 480 holds 16.
        list.setRowLayout (128, 30, 2);
        list.setColourScheme (0);
        list.setGridBounds (754, 60, 240, 480); // 16 rows in view
    }

    void fill (int minimum, int maximum, int current)
    {
        names.clear();
        values.clear();
        for (int v = minimum; v <= maximum; ++v)
        {
            names.add ("Value " + juce::String (v));
            values.add (v);
        }
        // current picks the selected row; a value not in the list selects none.
        list.setItems (names, values, current);
    }

    // Collects the values of one kind but clears every queued word, other kinds included.
    juce::Array<int> drainValues (int kind)
    {
        juce::Array<int> out;
        for (auto w : list.events)
            if (EventWords::eventKind (w) == kind)
                out.add (EventWords::eventValue (w));
        list.events.clear();
        return out;
    }
};
} // namespace

TEST_F (ListFixture, FillingSelectsTheCurrentValueWithoutAnEvent)
{
    fill (-64, 63, -12);
    EXPECT_EQ (list.getRowCount(), 128);
    // -12 is 52 rows after -64, and the selected row is scrolled to the top of the view.
    EXPECT_EQ (list.selectedRow(), 52);
    EXPECT_EQ (list.getFirstVisibleRow(), 52);
    EXPECT_TRUE (list.events.isEmpty());

    fill (0, 127, 500); // not in the list: nothing selected
    EXPECT_EQ (list.selectedRow(), -1);
    EXPECT_EQ (list.getFirstVisibleRow(), 0);
}

TEST_F (ListFixture, PressesSelectAndPostTheRowsValueStepsAndDoubleClickClose)
{
    fill (-96, 24, 0);
    list.setFirstVisibleRow (0);
    list.mouseDown (mouseEventAt (list, { 50.0f, 65.0f })); // third row
    list.mouseUp (mouseEventAt (list, { 50.0f, 65.0f }));
    EXPECT_EQ (list.selectedRow(), 2);
    // The third row of a list from -96 holds -94.
    EXPECT_EQ (drainValues (6), juce::Array<int> ({ -94 }));

    // the same row again sends again
    list.mouseDown (mouseEventAt (list, { 50.0f, 65.0f }));
    list.mouseDoubleClick (mouseEventAt (list, { 50.0f, 65.0f }, 2));
    auto words = list.events;
    // The second press posts the value again, and the double-click adds a kind 13 word with the
    // same value.
    ASSERT_EQ (words.size(), 2);
    EXPECT_EQ (EventWords::eventKind (words[0]), 6);
    EXPECT_EQ (EventWords::eventKind (words[1]), 13);
    EXPECT_EQ (EventWords::eventValue (words[1]), -94);
    list.events.clear();

    // Each step up from row 2 posts its row's value, -95 then -96; the third step, at row 0, posts
    // nothing.
    list.stepSelection (-1, true);
    list.stepSelection (-1, true);
    list.stepSelection (-1, true); // nothing above the first row
    EXPECT_EQ (drainValues (6), juce::Array<int> ({ -95, -96 }));
    list.selectRow (list.getRowCount() - 1, false);
    list.stepSelection (1, true);
    // Neither selecting with false nor stepping past the last row queued a word.
    EXPECT_TRUE (list.events.isEmpty());
}

TEST_F (ListFixture, ScrollStripThumbAndWheel)
{
    fill (0, 127, 0);
    // 128 rows with 16 in view leave 112 hidden.
    EXPECT_EQ (list.hiddenRows(), 112);
    EXPECT_EQ (list.thumbPosition(), 0);
    // A negative wheel delta scrolls the view down one row and leaves the selection on row 0.
    list.mouseWheelMove (mouseEventAt (list, { 50.0f, 50.0f }), { 0.0f, -1.0f, false, false, false });
    EXPECT_EQ (list.getFirstVisibleRow(), 1);
    EXPECT_EQ (list.selectedRow(), 0);
    list.setFirstVisibleRow (112);
    // At the last scroll position the thumb's top is 437, which puts a 43-high thumb at the bottom
    // of the 480-high strip.
    EXPECT_EQ (list.thumbPosition(), 480 - 43);
    list.setFirstVisibleRow (500);
    // Scrolling past the end clamps at the 112 hidden rows.
    EXPECT_EQ (list.getFirstVisibleRow(), 112);

    // a press below the thumb scrolls one row down and repeats while held
    list.setFirstVisibleRow (0);
    // x 220 lies in the scroll strip, and y 300 is below the thumb, which sits at the top.
    list.mouseDown (mouseEventAt (list, { 220.0f, 300.0f }));
    EXPECT_EQ (list.getFirstVisibleRow(), 1);
    testsupport::pumpMessages (500);
    list.mouseUp (mouseEventAt (list, { 220.0f, 300.0f }));
    const int afterRepeat = list.getFirstVisibleRow();
    // While held, the press scrolled at least once more; pumping again after the release shows the
    // repeat has stopped.
    EXPECT_GE (afterRepeat, 2);
    testsupport::pumpMessages (300);
    EXPECT_EQ (list.getFirstVisibleRow(), afterRepeat);
    testsupport::saveRender (testsupport::renderComponent (list), "value_popup_list");
}

TEST_F (ListFixture, ARowCountWithoutRowsIsHarmless)
{
    // the layout sets 128 rows before any row exists
    list.selectRow (5, true);
    list.mouseDown (mouseEventAt (list, { 50.0f, 65.0f }));
    // Rows are laid out but there are no items, so there is nothing to select or post.
    EXPECT_EQ (list.selectedRow(), -1);
    EXPECT_TRUE (list.events.isEmpty());
    testsupport::renderComponent (list);

    fill (0, 1, 1); // two rows, nothing hidden, no strip
    EXPECT_EQ (list.hiddenRows(), 0);
    // With nothing hidden the thumb sits one thumb height above the top.
    EXPECT_EQ (list.thumbPosition(), -43);
    // An empty list: the count drops to 0, and neither a step nor a press queues anything.
    list.setItems ({}, {}, 0);
    EXPECT_EQ (list.getRowCount(), 0);
    list.stepSelection (1, true);
    list.mouseDown (mouseEventAt (list, { 50.0f, 65.0f }));
    EXPECT_TRUE (list.events.isEmpty());
    testsupport::renderComponent (list);
}

TEST (ValuePopupSlider, RowZeroSitsAtTheBottomAndDragsPickRows)
{
    iScrollClass slider;
    slider.setBoundsAndImages (844, 60, 80, 480);
    slider.maximum = 127;
    slider.setValue (0, false);
    // Value 0 puts the thumb at the bottom, at 406, which is 480 - 32 - 42; the maximum puts it at
    // 0.
    EXPECT_EQ (slider.thumbTop(), 480 - 32 - 42);
    slider.setValue (127, false);
    EXPECT_EQ (slider.thumbTop(), 0);
    // A value above maximum clamps to 127.
    slider.setValue (500, false);
    EXPECT_EQ (slider.getValue(), 127);

    struct Counter : juce::ChangeListener
    {
        int n = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++n; }
    } counter;
    slider.addChangeListener (&counter);
    // 203 pixels into the track: 406 pixels span 127 steps, so the value is 127 - 203 / 3.197 =
    // 63.5, truncated to 63.
    slider.mouseDrag (mouseEventAt (slider, { 40.0f, 16.0f + 21.0f + 203.0f }));
    EXPECT_EQ (slider.getValue(), (int) (127.0 - 203.0 / (406.0 / 127.0))); // 63
    // The change message arrives asynchronously, so the test pumps until the single callback has
    // run.
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return counter.n == 1; }));
    slider.removeChangeListener (&counter);
    testsupport::saveRender (testsupport::renderComponent (slider), "value_popup_slider");

    // one row or none: no division by zero, the thumb rests at the bottom
    for (int max : { 0, -1 })
    {
        slider.maximum = max;
        slider.setValue (3, false);
        EXPECT_EQ (slider.getValue(), 0);
        slider.mouseDrag (mouseEventAt (slider, { 40.0f, 100.0f }));
        EXPECT_EQ (slider.getValue(), 0);
        EXPECT_EQ (slider.thumbTop(), 480 - 32 - 42);
        testsupport::renderComponent (slider);
    }
}

TEST (ValueEntry, KeysBuildTheNumber)
{
    juce::Array<int> rows;
    for (int v = 0; v < 128; ++v)
        rows.add (v);

    ValueEntry entry;
    entry.setLimitFor (rows);
    // A leading zero is dropped, so 0 then 7 reads 7.
    entry.typeDigit (0);
    entry.typeDigit (7);
    EXPECT_EQ (entry.getText(), "7");

    entry.clear();
    for (int d : { 1, 2, 3, 4, 5 })
        entry.typeDigit (d);
    EXPECT_EQ (entry.getText(), "1234") << "128 rows: three digits plus one";
    entry.toggleSign();
    EXPECT_EQ (entry.getText(), "-1234");
    entry.typeDigit (5);
    EXPECT_EQ (entry.getText(), "-1234") << "the sign takes its own place";

    entry.clear();
    EXPECT_TRUE (entry.isEmpty());
    // Toggling the sign of an empty entry shows 0, and the digits typed after it replace that 0.
    entry.toggleSign();
    EXPECT_EQ (entry.getText(), "0");
    entry.typeDigit (1);
    entry.typeDigit (2);
    entry.toggleSign();
    EXPECT_EQ (entry.getText(), "-12");
    entry.typeDigit (3);
    entry.typeDigit (4);
    // Four digits still fit after the sign, as in the earlier -1234.
    EXPECT_EQ (entry.getText(), "-1234");
}

TEST (ValueEntry, EnterFindsNegativeValuesWhereTheRangeHasThem)
{
    juce::Array<int> level, plain, wide;
    for (int v = -96; v <= 24; ++v)
        level.add (v);
    for (int v = 0; v < 128; ++v)
        plain.add (v);
    for (int v = 1000; v < 1010; ++v)
        wide.add (v);

    ValueEntry entry;
    entry.setLimitFor (level);
    for (int d : { 1, 2 })
        entry.typeDigit (d);
    entry.toggleSign();
    // The level list has negatives, so -12 selects -12; the plain list has none and gets 0.
    EXPECT_EQ (entry.valueToSelect (level), -12);
    EXPECT_EQ (entry.valueToSelect (plain), 0) << "a list without negatives takes 0";

    // ten rows of four-digit values: the entry must take four digits
    entry.clear();
    entry.setLimitFor (wide);
    for (int d : { 1, 0, 0, 5 })
        entry.typeDigit (d);
    // With setLimitFor on ten rows of four-digit values, all four digits are accepted and 1005 is
    // selected.
    EXPECT_EQ (entry.valueToSelect (wide), 1005);
}
