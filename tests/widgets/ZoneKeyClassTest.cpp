/*
 * Tests the key-range strip drawn over a keyboard picture 505 or 341 pixels wide. It covers where
 * each key starts, which columns are darkened outside the selected range, and how dragging shifts
 * the range by whole keys. Darkening is found by rendering the same strip twice, once with the
 * full range 0 to 127 as the bright reference, and comparing the two renders column by column.
 * Change notifications are counted by a ChangeCounter after the message loop is pumped.
 */
#include <gtest/gtest.h>

#include "support/ChangeCounter.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/ZoneKeyClass.h"

using testsupport::mouseEventAt;

namespace
{
/** Columns of the first row that are darkened: compared with the same strip
    showing the full range. */
juce::Array<bool> darkenedColumns (ZoneKeyClass& strip)
{
    // The strip's range is swapped out for the reference render and then restored, so the caller's
    // range is unchanged afterwards.
    const int low = strip.lowKey, high = strip.highKey;
    strip.setKeyRange (0, 127);
    const auto bright = testsupport::renderComponent (strip);
    strip.setKeyRange (low, high);
    const auto shown = testsupport::renderComponent (strip);
    juce::Array<bool> dark;
    for (int x = 0; x < strip.getWidth(); ++x)
    {
        bool any = false;
        // The last row is skipped because it lies below the keyboard picture and looks the same
        // for every range.
        for (int y = 0; y < bright.getHeight() - 1; ++y)
            any = any || shown.getPixelAt (x, y) != bright.getPixelAt (x, y);
        dark.add (any);
    }
    return dark;
}

void expectDarkened (ZoneKeyClass& strip, int brightFrom, int brightTo, const char* what)
{
    const auto dark = darkenedColumns (strip);
    // Columns from brightFrom to brightTo, inclusive, must match the reference, and every other
    // column must differ from it.
    for (int x = 0; x < dark.size(); ++x)
        EXPECT_EQ (dark[x], x < brightFrom || x > brightTo) << what << " x " << x;
}
} // namespace

TEST (ZoneKeyClass, KeyPositionsOfBothPictures)
{
    // On the 505 picture key 60 starts at 245 and key 73 at 299, so the range 60 to 72 covers
    // columns 245 to 298. Key 128, one past the top key, maps to 523.
    EXPECT_EQ (ZoneKeyClass::keyPosition (505, 60), 245);
    EXPECT_EQ (ZoneKeyClass::keyPosition (505, 73), 299);
    EXPECT_EQ (ZoneKeyClass::keyPosition (505, 128), 523);
    // On the 341 picture the same keys fall further left: key 60 starts at 175, and key 0 starts
    // at 0.
    EXPECT_EQ (ZoneKeyClass::keyPosition (341, 60), 175);
    EXPECT_EQ (ZoneKeyClass::keyPosition (341, 73), 214);
    EXPECT_EQ (ZoneKeyClass::keyPosition (341, 0), 0);
    EXPECT_EQ (ZoneKeyClass::keyPosition (505, 11), 43);
    EXPECT_EQ (ZoneKeyClass::keyPosition (341, 11), 30);
}

TEST (ZoneKeyClass, KeysOutsideTheRangeAreDarkened)
{
    ZoneKeyClass big (505, 2);
    big.setScaledBounds (1.0f, 0, 0, 505, 35);
    EXPECT_EQ (big.getBounds(), juce::Rectangle<int> (0, 0, 505, 35));
    big.setKeyRange (60, 72);
    expectDarkened (big, 245, 298, "505 60-72");
    testsupport::saveRender (testsupport::renderComponent (big), "zone_keys_505_60_72");

    // A single key lights only its own columns, 260 to 263.
    big.setSingleKey (64);
    expectDarkened (big, 260, 263, "505 single 64");

    big.setKeyRange (0, 127);
    const auto full = testsupport::renderComponent (big);
    // The bottom row is plain background and not part of the keyboard picture.
    EXPECT_EQ (full.getPixelAt (0, 34), juce::Colour (0xff232528)) << "the row below the picture";

    ZoneKeyClass small (341, 2);
    small.setScaledBounds (1.0f, 206, 0, 341, 14);
    small.setKeyRange (60, 72);
    // On the 341 picture the range 60 to 72 spans columns 175 to 213.
    expectDarkened (small, 175, 213, "341 60-72");
    testsupport::saveRender (testsupport::renderComponent (small), "zone_keys_341_60_72");
}

TEST (ZoneKeyClass, DraggingMovesTheRangeByWholeKeysWithinTheKeyboard)
{
    ZoneKeyClass strip (505, 2);
    strip.setScaledBounds (1.0f, 0, 0, 505, 35);
    strip.setKeyRange (100, 120);
    testsupport::ChangeCounter changes (strip);

    auto dragTo = [&] (int x)
    { strip.mouseDrag (mouseEventAt (strip, { (float) x, 10.0f })); };
    // Each drag offset is measured from this press and applied to the range that was held at the
    // press.
    strip.mouseDown (mouseEventAt (strip, { 100.0f, 10.0f }));

    struct Step
    {
        int x, low, high, messages;
    };
    // On the 505 picture a move of 3 pixels shifts nothing, while 4 pixels shift one key. At x 140
    // a shift of ten keys would give 110 to 130, so the range is held against 127 and keeps its
    // width of 20. Going back to x 60 gives 90 to 110, counted from the press and not from the
    // held range.
    const Step steps[] = {
        { 103, 100, 120, 0 }, // less than a key
        { 104, 101, 121, 1 },
        { 140, 107, 127, 2 }, // 110-130, held at the top
        { 60, 90, 110, 3 }, // back to the left of the press
    };
    for (const auto& s : steps)
    {
        dragTo (s.x);
        testsupport::pumpMessages (20);
        EXPECT_EQ (strip.lowKey, s.low) << s.x;
        EXPECT_EQ (strip.highKey, s.high) << s.x;
        EXPECT_EQ (changes.count, s.messages) << s.x;
    }
    strip.mouseUp (mouseEventAt (strip, { 60.0f, 10.0f }));

    // the bottom end: a range from 0 stays, yet each drag event reports
    strip.setKeyRange (0, 20);
    strip.mouseDown (mouseEventAt (strip, { 300.0f, 10.0f }));
    dragTo (100);
    testsupport::pumpMessages (20);
    dragTo (50);
    testsupport::pumpMessages (20);
    EXPECT_EQ (strip.lowKey, 0);
    EXPECT_EQ (strip.highKey, 20);
    // Two drags past the bottom end add two messages even though the range stays 0 to 20, which
    // makes five messages in total.
    EXPECT_EQ (changes.count, 5);

    ZoneKeyClass small (341, 2);
    small.setScaledBounds (1.0f, 0, 0, 341, 14);
    small.setKeyRange (10, 12);
    small.mouseDown (mouseEventAt (small, { 50.0f, 5.0f }));
    // On the 341 picture a 2-pixel drag leaves the range at 10 to 12, and a 3-pixel drag moves it
    // to 11 to 13.
    small.mouseDrag (mouseEventAt (small, { 52.0f, 5.0f }));
    EXPECT_EQ (small.highKey, 12);
    small.mouseDrag (mouseEventAt (small, { 53.0f, 5.0f }));
    EXPECT_EQ (small.lowKey, 11);
    EXPECT_EQ (small.highKey, 13);
}

TEST (ZoneKeyClass, ClickOnlyStripsReportPressesAndDoNotDrag)
{
    ZoneKeyClass strip (341, 2);
    strip.setScaledBounds (1.0f, 0, 0, 341, 14);
    strip.clickOnly = true;
    strip.setKeyRange (30, 40);
    testsupport::ChangeCounter changes (strip);
    strip.mouseDown (mouseEventAt (strip, { 100.0f, 5.0f }));
    strip.mouseDrag (mouseEventAt (strip, { 200.0f, 5.0f }));
    testsupport::pumpMessages (30);
    // With clickOnly set, the press alone sends one change, and the drag leaves the range at 30 to
    // 40.
    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (strip.lowKey, 30);
    EXPECT_EQ (strip.highKey, 40);
}
