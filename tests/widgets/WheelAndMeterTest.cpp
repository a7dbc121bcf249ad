/*
 * Checks the pitch and modulation wheels and the level meter through their mouse handlers, value
 * setters and rendered pixels. A wheel's value follows vertical drags and wheel notches within its
 * range, and it selects a picture index: 0 at the bottom of the range and 34 at the top. Changes
 * reach a ChangeCounter as messages, which arrive only once the message loop is pumped. The meter
 * jumps up to a higher level at once, ignores lower levels while it is falling, and only comes
 * down in steps.
 */
#include <gtest/gtest.h>

#include "support/ChangeCounter.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/SkinMarker.h"
#include "widgets/Vu_Meter.h"
#include "widgets/WheelCnt.h"

using testsupport::mouseEventAt;

TEST (WheelCnt, DraggingMovesOnePerPixelAndSpringsBack)
{
    // The last argument turns spring-back on, so the wheel returns to 64 when the mouse is
    // released.
    WheelCnt pitch (0.0f, 127.0f, 64.0f, true);
    pitch.setWheelBounds (0, 0, 44, 200);
    EXPECT_EQ (pitch.getValue(), 64.0f);
    // The middle value 64 selects picture 17 of the 0 to 34 strip.
    EXPECT_EQ (pitch.getPicture(), 17);
    testsupport::ChangeCounter changes (pitch);
    float seen = -1.0f;
    changes.onChange = [&]
    { seen = pitch.getValue(); };

    pitch.mouseDown (mouseEventAt (pitch, { 20.0f, 100.0f }));
    // Moving 10 pixels up, from y 100 to 90, raises the value by 10, so 64 becomes 74.
    pitch.mouseDrag (mouseEventAt (pitch, { 20.0f, 90.0f }));
    EXPECT_EQ (pitch.getValue(), 74.0f);
    // A drag far above the wheel is held at the maximum, 127, which shows picture 34.
    pitch.mouseDrag (mouseEventAt (pitch, { 20.0f, -100.0f }));
    EXPECT_EQ (pitch.getValue(), 127.0f);
    EXPECT_EQ (pitch.getPicture(), 34);
    // The change is only delivered through the message loop, so it has to be pumped before seen is
    // checked.
    testsupport::pumpMessages (30);
    EXPECT_EQ (seen, 127.0f);

    const auto image = testsupport::renderComponent (pitch);
    testsupport::saveRender (image, "wheel_127");
    // The rendered frame is identified by its marker pixel, which shows that the drawn picture
    // follows getPicture.
    EXPECT_EQ (SkinMarker::indexOf (image.getPixelAt (1, 1), SkinMarker::wheelStrip), 34);

    pitch.mouseUp (mouseEventAt (pitch, { 20.0f, -100.0f }));
    EXPECT_EQ (pitch.getValue(), 64.0f);
    testsupport::pumpMessages (30);
    EXPECT_EQ (seen, 64.0f) << "the spring-back is reported";
    EXPECT_EQ (SkinMarker::indexOf (testsupport::renderComponent (pitch).getPixelAt (1, 1), SkinMarker::wheelStrip), 17);

    pitch.mouseDown (mouseEventAt (pitch, { 20.0f, 100.0f }));
    // A drag of 900 pixels down is held at the minimum, 0, which shows picture 0.
    pitch.mouseDrag (mouseEventAt (pitch, { 20.0f, 1000.0f }));
    EXPECT_EQ (pitch.getValue(), 0.0f);
    EXPECT_EQ (pitch.getPicture(), 0);
}

TEST (WheelCnt, WheelNotchesAndQuietUpdates)
{
    WheelCnt modulation (0.0f, 127.0f, 0.0f, false);
    modulation.setWheelBounds (0, 0, 33, 130);
    testsupport::ChangeCounter changes (modulation);

    // One notch of 0.1 moves the value by one step. The second downward notch is held at the
    // minimum of 0.
    modulation.mouseWheelMove (mouseEventAt (modulation, { 5, 5 }), { 0.0f, 0.1f, false, false, false });
    EXPECT_EQ (modulation.getValue(), 1.0f);
    modulation.mouseWheelMove (mouseEventAt (modulation, { 5, 5 }), { 0.0f, -0.1f, false, false, false });
    modulation.mouseWheelMove (mouseEventAt (modulation, { 5, 5 }), { 0.0f, -0.1f, false, false, false });
    EXPECT_EQ (modulation.getValue(), 0.0f);
    testsupport::pumpMessages (30);
    // All the moves made before the pump are counted here as a single message.
    EXPECT_EQ (changes.count, 1);

    // an incoming controller sets the wheel without telling anyone
    modulation.setValue (100.0f, false);
    // Repeating the same value with notification turned on adds no message either.
    modulation.setValue (100.0f, true);
    testsupport::pumpMessages (30);
    EXPECT_EQ (changes.count, 1);
    // A value of 100 selects picture 26.
    EXPECT_EQ (modulation.getPicture(), 26);

    // no spring-back without the flag
    modulation.mouseDown (mouseEventAt (modulation, { 5, 50 }));
    modulation.mouseUp (mouseEventAt (modulation, { 5, 50 }));
    // Without the spring-back flag, releasing the mouse leaves the value where it was.
    EXPECT_EQ (modulation.getValue(), 100.0f);
}

TEST (Vu_Meter, JumpsUpAndFallsByEightEverySixtyMilliseconds)
{
    Vu_Meter meter;
    meter.setMeterBounds (8, 406, 5, 109);
    EXPECT_TRUE (meter.isVisible());
    EXPECT_FALSE (meter.isFalling());

    // The lower level of 40 arrives while 100 is showing, so it is ignored; the meter holds 100
    // and starts falling.
    meter.setLevel (100);
    meter.setLevel (40);
    EXPECT_EQ (meter.getLevel(), 100);
    EXPECT_TRUE (meter.isFalling());
    for (int tick = 1; tick <= 11; ++tick)
        meter.fallOneStep();
    // Eleven falls of 8 take 100 down to 12. The twelfth fall ends at 0 and stops the fall.
    EXPECT_EQ (meter.getLevel(), 12);
    EXPECT_TRUE (meter.isFalling());
    meter.fallOneStep();
    EXPECT_EQ (meter.getLevel(), 0);
    EXPECT_FALSE (meter.isFalling());

    // on the real timer: 20, 12, 4 -> 0 after three ticks
    meter.setLevel (20);
    // The real timer drives the fall here, and pumpUntil waits up to 2000 ms for it to end.
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return ! meter.isFalling(); },
                                         2000));
    EXPECT_EQ (meter.getLevel(), 0);
}

TEST (Vu_Meter, ShowsTheLitPartAtFullStrengthAndTheRestAsAGhost)
{
    Vu_Meter meter;
    meter.setMeterBounds (0, 0, 5, 109);

    // An unlit meter is the reference: at full level, the top, middle and bottom rows must each be
    // more than 0.2 brighter.
    const auto dark = testsupport::renderComponent (meter);
    meter.setLevel (127);
    const auto full = testsupport::renderComponent (meter);
    testsupport::saveRender (full, "meter_127");
    for (int y : { 2, 50, 100 })
        EXPECT_GT (full.getPixelAt (2, y).getBrightness(), dark.getPixelAt (2, y).getBrightness() + 0.2f) << y;

    // level 64: lit 53.5 pixels, top 53
    Vu_Meter half;
    half.setMeterBounds (0, 0, 5, 109);
    half.setLevel (64);
    const auto mid = testsupport::renderComponent (half);
    // At level 64 the lower rows are drawn exactly as at full level, while higher rows stay dim,
    // so the meter fills from the bottom.
    EXPECT_EQ (mid.getPixelAt (2, 60), full.getPixelAt (2, 60));
    EXPECT_LT (mid.getPixelAt (2, 40).getBrightness(), full.getPixelAt (2, 40).getBrightness() - 0.2f);
    // Column 0 carries the outline, which stays visible even where the meter is unlit.
    EXPECT_GT (mid.getPixelAt (0, 50).getBrightness(), 0.1f) << "the outline";
}
