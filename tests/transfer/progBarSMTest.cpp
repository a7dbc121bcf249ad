/*
 * Tests the segmented progress bar: where its segment row sits, how done and pending segments are
 * coloured, when it broadcasts a change, and that it paints with no segments or too many to fit.
 */
#include <gtest/gtest.h>

#include "support/ChangeCounter.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "transfer/progBarSM.h"

using namespace testsupport;

TEST (progBarSM, SegmentsSitCentredAndFillWithProgress)
{
    progBarSM bar (3, 10, 20, 300, 200);
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (10, 20, 300, 200));

    // Segments are 24 wide at a 30-pixel pitch and centred: three take 90, so the row starts at
    // (300 - 90) / 2 = 105, and 12-high segments sit at (200 - 12) / 2 = 94.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (bar.getSegmentBounds (i), juce::Rectangle<int> (105 + 30 * i, 94, 24, 12));

    bar.setProgress (1);
    const auto image = renderComponent (bar);
    saveRender (image, "segmented_progress_bar");
    // With progress 1 only segment 0 (x 105 to 128) is done; 135 and 145 fall on segment 1.
    EXPECT_EQ (image.getPixelAt (115, 100), juce::Colour (0xff39a4ff)) << "done segment filled";
    EXPECT_EQ (image.getPixelAt (105, 94), juce::Colour (0xffaae4fb)) << "done segment outline";
    EXPECT_EQ (image.getPixelAt (135, 94), juce::Colour (0xff204d5e)) << "pending segment outline";
    EXPECT_NE (image.getPixelAt (145, 100), juce::Colour (0xff39a4ff)) << "pending segment not filled";
}

TEST (progBarSM, LastStepAndClicksBroadcast)
{
    progBarSM bar (3, 0, 0, 300, 200);
    ChangeCounter changes (bar);

    bar.setProgress (2);
    pumpMessages (30);
    EXPECT_EQ (changes.count, 0);

    // Only reaching the segment count, 3 of 3, broadcasts.
    bar.setProgress (3);
    EXPECT_TRUE (pumpUntil ([&] { return changes.count == 1; }));

    bar.setProgress (0);
    bar.mouseDown (mouseEventAt (bar, { 5.0f, 5.0f }));
    EXPECT_TRUE (pumpUntil ([&] { return changes.count == 2; })) << "a click broadcasts whatever the progress";
}

TEST (progBarSM, NoSegmentsOrMoreThanFitStillPaint)
{
    for (int count : { 0, 20 })
    {
        progBarSM bar (count, 0, 0, 300, 40);
        bar.setProgress (count / 2);
        renderComponent (bar); // must not fail; a wide row is clipped on both sides
        // Twenty segments make a 600-wide row, so it starts at (300 - 600) / 2 = -150.
        EXPECT_EQ (bar.getSegmentBounds (0).getX(), (300 - count * 30) / 2);
    }
}
