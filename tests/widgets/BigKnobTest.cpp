/*
 * Tests the big knob: how a point around its centre maps to a position, how drags and vertical
 * wheel notches move it and report a direction through coalesced change messages, which filmstrip
 * picture each position paints, that only painted pictures get decoded, and how its bounds follow
 * setKnobBounds, moveBy and placeAtOffset.
 */
#include <gtest/gtest.h>

#include "support/ChangeCounter.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/BigKnob.h"
#include "widgets/SkinImages.h"
#include "widgets/SkinMarker.h"

using testsupport::mouseEventAt;

namespace
{
// Vertical movement only, with the reversed, smooth and inertial flags off.
juce::MouseWheelDetails notch (float deltaY) { return { 0.0f, deltaY, false, false, false }; }

void dragTo (BigKnob& knob, int x, int y) { knob.mouseDrag (mouseEventAt (knob, { (float) x, (float) y })); }
} // namespace

TEST (BigKnob, AnglesAroundTheCentreGivePositions)
{
    struct Case
    {
        int x, y, position;
    };
    // The angle runs clockwise on screen from straight down around (50, 50); the expected
    // positions fit the angle times 35/360 rounded down, so 90 degrees gives 8.75, hence 8, and
    // 225 gives 21.875, hence 21.
    const Case cases[] = {
        { 50, 90, 0 }, // straight down
        { 10, 50, 8 }, // left, 90 degrees
        { 50, 10, 17 }, // up
        { 90, 50, 26 }, // right
        { 51, 100, 34 }, // 359 degrees
        { 49, 100, 0 }, // just past straight down
        { 20, 80, 4 }, // down-left, 45 degrees
        { 20, 20, 13 }, // up-left, 135 degrees
        { 80, 20, 21 }, // up-right, 225 degrees
        { 50, 50, 0 }, // the centre itself is taken as straight down
    };
    for (const auto& c : cases)
        EXPECT_EQ (BigKnob::angleFromPoint (c.x, c.y, 50), c.position) << c.x << "," << c.y;
}

TEST (BigKnob, DragsAndWheelNotchesReportTheDirection)
{
    BigKnob knob;
    testsupport::ChangeCounter changes (knob);

    dragTo (knob, 51, 100);
    EXPECT_EQ (knob.getPosition(), 34);
    EXPECT_EQ (knob.direction, 1);
    testsupport::pumpMessages (30);
    EXPECT_EQ (changes.count, 1);

    // clockwise across straight down: 34 to 0, one step back
    dragTo (knob, 49, 100);
    EXPECT_EQ (knob.getPosition(), 0);
    EXPECT_EQ (knob.direction, -1);

    // several changes before delivery reach the owner once, with the latest direction
    dragTo (knob, 10, 50);
    dragTo (knob, 50, 10);
    testsupport::pumpMessages (30);
    // The three changes since the last delivery (to 0, 8 and 17) arrive as one, so the count only
    // goes from 1 to 2.
    EXPECT_EQ (changes.count, 2);
    EXPECT_EQ (knob.direction, 1);
    EXPECT_EQ (knob.getPosition(), 17);

    knob.setPosition (35);
    // From 35 a positive notch wraps to 0 and reports -1; a negative notch from 0 wraps back to 35
    // and reports 1.
    knob.mouseWheelMove (mouseEventAt (knob, { 50, 50 }), notch (0.1f));
    EXPECT_EQ (knob.getPosition(), 0);
    EXPECT_EQ (knob.direction, -1);
    knob.mouseWheelMove (mouseEventAt (knob, { 50, 50 }), notch (-0.1f));
    EXPECT_EQ (knob.getPosition(), 35);
    EXPECT_EQ (knob.direction, 1);
    knob.mouseWheelMove (mouseEventAt (knob, { 50, 50 }), { 0.3f, 0.0f, false, false, false });
    EXPECT_EQ (knob.getPosition(), 35) << "sideways wheel does nothing";

    testsupport::pumpMessages (30);
    const int before = changes.count;
    // Neither 36 nor -1 sticks, and ending back on 35 brings no change message.
    knob.setPosition (36);
    knob.setPosition (-1);
    knob.setPosition (35);
    testsupport::pumpMessages (30);
    EXPECT_EQ (changes.count, before);
    EXPECT_EQ (knob.getPosition(), 35);
}

TEST (BigKnob, PaintsThePictureOfItsPosition)
{
    struct Case
    {
        int position, picture;
    };
    BigKnob knob;
    // The cases fit ((position + 18) mod 35) + 1: 17 gives 35 mod 35 + 1 = 1, and positions 0 and
    // 35 both show picture 19.
    for (auto c : { Case { 0, 19 }, Case { 16, 35 }, Case { 17, 1 }, Case { 35, 19 }, Case { 8, 27 } })
    {
        EXPECT_EQ (BigKnob::pictureForPosition (c.position), c.picture);
        knob.setPosition (c.position);
        const auto image = testsupport::renderComponent (knob);
        EXPECT_EQ (knob.getShownStep(), c.position);
        // The marker colour at (1, 1) tells which picture of the strip was drawn.
        EXPECT_EQ (SkinMarker::indexOf (image.getPixelAt (1, 1), SkinMarker::bigKnobStrip), c.picture) << c.position;
        if (c.position == 8)
            testsupport::saveRender (image, "big_knob_8");
    }

    // an opaque knob over a copy of the page behind it
    juce::Image page (juce::Image::ARGB, 200, 200, true);
    juce::Graphics (page).fillAll (juce::Colour (0xff336699));
    knob.setBackgroundFromImage (page);
    EXPECT_TRUE (knob.isOpaque());
    // Rendered over red, a pixel near the corner shows the page colour, so the knob paints its
    // copy of the page itself.
    const auto image = testsupport::renderComponent (knob, juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (115, 115), juce::Colour (0xff336699));
}

TEST (BigKnob, APaintDecodesOnlyThePictureOfItsPosition)
{
    juce::ImageCache::releaseUnusedImages(); // the filmstrip as a new process meets it

    BigKnob knob;
    knob.setPosition (8);
    const auto first = testsupport::renderComponent (knob);
    const auto strip = SkinImages::get ("big_knob_strip");
    EXPECT_EQ (SkinImages::countDecodedTiles (strip), 1);

    // Turning one step decodes the next picture only.
    knob.setPosition (9);
    EXPECT_EQ (SkinMarker::indexOf (testsupport::renderComponent (knob).getPixelAt (1, 1), SkinMarker::bigKnobStrip), 28);
    EXPECT_EQ (SkinImages::countDecodedTiles (strip), 2);

    // The whole strip decoded draws the same knob.
    SkinImages::getDecoded ("big_knob_strip");
    knob.setPosition (8);
    EXPECT_TRUE (testsupport::sameImage (testsupport::renderComponent (knob), first));
}

TEST (BigKnob, PlacementKeepsTheStoredBounds)
{
    BigKnob knob;
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (0, 0, 120, 120));
    knob.setKnobBounds (620, 30, 120, 120);
    // moveBy offsets from the bounds setKnobBounds stored, not from where the knob is: two moves
    // of 5 give 625,35, not 630,40.
    knob.moveBy (5, 5);
    knob.moveBy (5, 5);
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (625, 35, 120, 120));
    knob.baseX = 100;
    knob.baseY = 10;
    // The knob lands at the base plus the offset: 100 + 3 and 10 + 4.
    knob.placeAtOffset (3, 4);
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (103, 14, 120, 120));
    // A zero move leaves it where placeAtOffset put it.
    knob.moveBy (0, 0);
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (103, 14, 120, 120));
}
