/*
 * Drives scroll bars of each style by calling their mouse and wheel handlers directly, with events
 * built at local pixel positions, then checks their position, range and action fields and a few
 * rendered pixels. Image bars page on the track, step or page on their caps and drag a thumb;
 * strip bars either select segments or follow the mouse across the whole range; flat bars move a
 * range of fixed width. Change notifications arrive later through the message loop, so each test
 * pumps messages before reading its ChangeCounter.
 */
#include <gtest/gtest.h>

#include "support/ChangeCounter.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/LscrollClass.h"

using testsupport::mouseEventAt;

namespace
{
// Builds a mouse event at a point in the bar's own coordinates, so the helpers below feed the
// handlers directly with no window or message loop.
juce::MouseEvent at (LscrollClass& bar, int x, int y) { return mouseEventAt (bar, { (float) x, (float) y }); }

void press (LscrollClass& bar, int x, int y) { bar.mouseDown (at (bar, x, y)); }
void drag (LscrollClass& bar, int x, int y) { bar.mouseDrag (at (bar, x, y)); }
void release (LscrollClass& bar, int x, int y) { bar.mouseUp (at (bar, x, y)); }
} // namespace

TEST (LscrollClass, ImageBarPagesOnCapsAndTrackAndDragsItsThumb)
{
    LscrollClass bar;
    bar.setBoundsAndStyle (0, 0, 36, 600, LscrollClass::imageStyle, LscrollClass::vertical);
    EXPECT_EQ (bar.capLength, 16);
    EXPECT_EQ (bar.thumbLength, 42);
    bar.position = 50;
    // The track is 600 less two 16-pixel caps, 568, and the thumb travels 568 - 42 = 526 of it; at
    // position 50 of the default maximum 100 the thumb starts 526 * 50 / 100 = 263 below the top
    // cap.
    EXPECT_EQ (bar.thumbOffset(), 16 + 263);
    EXPECT_EQ (bar.buildVerticalTrack().getHeight(), 568);

    const auto image = testsupport::renderComponent (bar);
    testsupport::saveRender (image, "scroll_image_vertical");
    // Row 16 + 263 + 21 is the thumb's middle row and row 116 lies on empty track, so they differ;
    // a row just above the thumb matches the empty track.
    EXPECT_NE (image.getPixelAt (8, 16 + 263 + 21), image.getPixelAt (8, 16 + 100)) << "the thumb sits at its offset";
    EXPECT_EQ (image.getPixelAt (8, 16 + 262 - 5), image.getPixelAt (8, 16 + 100));

    testsupport::ChangeCounter changes (bar);
    // y 10 lies on the top cap, where a vertical image bar pages by 10, from 50 to 40; the bottom
    // cap at 590 pages back.
    press (bar, 18, 10);
    EXPECT_EQ (bar.position, 40);
    EXPECT_EQ (bar.lastAction, LscrollClass::actionChanged);
    press (bar, 18, 590);
    EXPECT_EQ (bar.position, 50);
    press (bar, 18, 100); // above the thumb
    EXPECT_EQ (bar.position, 40);
    press (bar, 18, 500); // below it
    EXPECT_EQ (bar.position, 50);

    // A press inside the thumb arms a drag instead of paging.
    press (bar, 18, bar.thumbOffset() + 20);
    EXPECT_TRUE (bar.dragArmed);
    // The drag places the thumb centre: 169 - 16 - 21 = 132 pixels of the 526-pixel travel is
    // about a quarter, giving 25; a drag far below the bar clamps at the maximum.
    drag (bar, 18, 16 + 21 + 132); // thumb centre a quarter down
    EXPECT_EQ (bar.position, 25);
    drag (bar, 18, 2000);
    EXPECT_EQ (bar.position, 100);
    testsupport::pumpMessages (30);
    EXPECT_GE (changes.count, 1);

    LscrollClass across;
    across.setBoundsAndStyle (0, 0, 600, 16, LscrollClass::imageStyle, LscrollClass::horizontal);
    across.position = 50;
    // Unlike the vertical bar's caps, this horizontal bar's caps move by one step, 50 to 49, and
    // the right cap brings it back; the track at x 100 still pages by 10.
    press (across, 5, 8); // left cap: one step, not a page
    EXPECT_EQ (across.position, 49);
    press (across, 595, 8);
    EXPECT_EQ (across.position, 50);
    press (across, 100, 8);
    EXPECT_EQ (across.position, 40);
    testsupport::saveRender (testsupport::renderComponent (across), "scroll_image_horizontal");
}

TEST (LscrollClass, SegmentStripsSelectByClickOrByCell)
{
    LscrollClass two;
    two.setBoundsAndStyle (0, 0, 700, 30, LscrollClass::stripStyle, LscrollClass::horizontal);
    // In segment mode the position is a cell index from 0 to maximum; with maximum 1 a press
    // selects the half under it at once, x 600 giving 1.
    two.mode = LscrollClass::segmentMode;
    two.maximum = 1;
    testsupport::ChangeCounter changes (two);
    press (two, 600, 10);
    EXPECT_EQ (two.position, 1);
    drag (two, 10, 10);
    release (two, 10, 10);
    EXPECT_EQ (two.position, 1) << "dragging does nothing with two segments";
    press (two, 100, 10);
    EXPECT_EQ (two.position, 0);
    testsupport::pumpMessages (30);
    EXPECT_GE (changes.count, 1);

    LscrollClass three;
    three.setBoundsAndStyle (0, 0, 700, 30, LscrollClass::stripStyle, LscrollClass::horizontal);
    three.mode = LscrollClass::segmentMode;
    three.maximum = 2;
    // With three cells a press alone changes nothing: selection follows drags, so the press at x 0
    // below only starts one.
    press (three, 500, 10);
    release (three, 500, 10);
    EXPECT_EQ (three.position, 0) << "a click without movement selects nothing";
    struct Case
    {
        int x, segment;
    };
    press (three, 0, 10);
    // Each case drags to x and expects a cell: boundaries fall at multiples of 233 (700 / 3
    // rounded down), so 232 gives 0 and 233 gives 1, and x 699 or 900 stays in the last cell, 2.
    for (auto c : { Case { 0, 0 }, Case { 232, 0 }, Case { 233, 1 }, Case { 465, 1 }, Case { 466, 2 }, Case { 699, 2 }, Case { 900, 2 }, Case { 100, 0 } })
    {
        drag (three, c.x, 10);
        EXPECT_EQ (three.position, c.segment) << c.x;
    }
}

TEST (LscrollClass, DragStripsFollowTheMouseOverTheFullRange)
{
    LscrollClass strip;
    strip.setBoundsAndStyle (0, 0, 44, 600, LscrollClass::stripStyle, LscrollClass::vertical);
    strip.maximum = 1300;
    testsupport::ChangeCounter changes (strip);
    // The strip follows the mouse over the full range: 60 pixels of the 600-pixel height times
    // 1300 / 600 gives 130, and y 700 clamps to 1300.
    press (strip, 20, 100);
    drag (strip, 20, 160);
    EXPECT_EQ (strip.position, 130);
    drag (strip, 20, 700);
    EXPECT_EQ (strip.position, 1300);
    drag (strip, 20, -5); // above the bar: one step back each event
    drag (strip, 20, -5);
    EXPECT_EQ (strip.position, 1298);

    // a release reports 6 even without movement
    testsupport::pumpMessages (30);
    // The count restarts only after earlier notifications are pumped, so the one change seen below
    // comes from this press and release alone.
    changes.count = 0;
    int actionSeen = 0;
    changes.onChange = [&]
    { actionSeen = strip.lastAction; };
    press (strip, 20, 300);
    release (strip, 20, 300);
    testsupport::pumpMessages (30);
    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (actionSeen, LscrollClass::actionReleased);

    LscrollClass across;
    across.setBoundsAndStyle (0, 0, 700, 30, LscrollClass::stripStyle, LscrollClass::horizontal);
    across.maximum = 70;
    // 700 pixels carry 70 steps, so a 100-pixel drag gives 10.
    press (across, 100, 10);
    drag (across, 200, 10);
    EXPECT_EQ (across.position, 10);

    // the wheel steps by the wheel step
    across.wheelStep = 3;
    // A positive vertical wheel delta raises the position by wheelStep, 10 to 13, and a negative
    // one lowers it again.
    across.mouseWheelMove (at (across, 5, 5), { 0.0f, 0.2f, false, false, false });
    EXPECT_EQ (across.position, 13);
    across.mouseWheelMove (at (across, 5, 5), { 0.0f, -0.2f, false, false, false });
    EXPECT_EQ (across.position, 10);
    EXPECT_EQ (across.lastAction, LscrollClass::actionChanged);

    const auto image = testsupport::renderComponent (strip);
    testsupport::saveRender (image, "scroll_strip");
    // Column 0 is the outline and column 22 the middle of the 44-pixel strip, at the same row.
    EXPECT_LT (image.getPixelAt (0, 300).getBrightness(), image.getPixelAt (22, 300).getBrightness()) << "dark outline";
}

TEST (LscrollClass, FlatRangeBarShowsAndMovesTheRange)
{
    LscrollClass flat;
    flat.setBoundsAndStyle (0, 0, 32, 127, LscrollClass::flatStyle, LscrollClass::vertical);
    // A flat bar takes its maximum from its height, 127.
    EXPECT_EQ (flat.maximum, 127);
    flat.setRangeValues (36, 60);
    const auto image = testsupport::renderComponent (flat);
    testsupport::saveRender (image, "scroll_flat");
    // Higher values sit higher: the range 36 to 60 fills rows 127 - 60 = 67 down to 127 - 36 - 1 =
    // 90, with rows 66 and 91 just outside it.
    const auto outside = image.getPixelAt (16, 66), inside = image.getPixelAt (16, 67), last = image.getPixelAt (16, 90),
               below = image.getPixelAt (16, 91);
    EXPECT_GT (inside.getBrightness(), outside.getBrightness() + 0.1f);
    EXPECT_EQ (inside, last);
    EXPECT_EQ (outside, below);

    testsupport::ChangeCounter changes (flat);
    // A drag moves the whole range and keeps its width of 24: far up pins it at 103 to 127, far
    // down at 0 to 24.
    press (flat, 16, 80);
    drag (flat, 16, -200);
    EXPECT_EQ (flat.rangeLow, 103);
    EXPECT_EQ (flat.rangeHigh, 127);
    press (flat, 16, 10);
    drag (flat, 16, 500);
    EXPECT_EQ (flat.rangeLow, 0);
    EXPECT_EQ (flat.rangeHigh, 24);
    press (flat, 16, 100);
    // On this 127-pixel bar one pixel is one value, so the range rises from 0-24 to 10-34.
    drag (flat, 16, 90); // up by 10 pixels: up by 10 keys
    EXPECT_EQ (flat.rangeHigh, 34);
    testsupport::pumpMessages (30);
    EXPECT_GE (changes.count, 1);
}
