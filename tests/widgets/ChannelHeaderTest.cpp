/*
 * Tests the channel strip, the backdrop container and the favourite slot through their public
 * calls, checking geometry, stored state, painted pixels and change broadcasts. Paint checks
 * render the widget to an image and then either compare it with an earlier render, match it
 * against expected rectangles, or look up a sampled colour in a skin marker strip. Press checks
 * send mouse or display events, pump the message loop and then read the broadcasts, collecting
 * each code through a change counter. Each test builds its own widgets, so no state carries
 * between tests.
 */
#include <gtest/gtest.h>

#include "support/ChangeCounter.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/ChannelCntrClass.h"
#include "widgets/ContainerClass.h"
#include "widgets/DovResor.h"
#include "widgets/FavBut.h"
#include "widgets/SkinImages.h"
#include "widgets/SkinMarker.h"

using testsupport::mouseEventAt;

namespace
{
/** The strip painted with and without a change, and the pixels that differ. */
juce::Rectangle<int> changedArea (const juce::Image& a, const juce::Image& b)
{
    // The result stays empty when the images match, so callers can use isEmpty to mean that
    // nothing was repainted. Otherwise it grows to the bounding box of every differing pixel. Only
    // the size of a drives the loops, so b must be at least as large.
    juce::Rectangle<int> area;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
    return area;
}

// The skin is declared before the strip, so it is constructed first and destroyed last, and it is
// ready when the strip is built from it.
struct Strip
{
    DovResor skin;
    ChannelCntrClass strip { 15, skin };
    Strip() { strip.setPositionAndScale (1.0f, 0, 0); }
    // Each call paints a fresh snapshot, so two renders taken around one setIndicator call show
    // only what that call changed.
    juce::Image render() { return testsupport::renderComponent (strip); }
};
} // namespace

TEST (ChannelCntrClass, DrawsEachIndicatorWhereItBelongs)
{
    Strip s;
    // These are the starting values: a 240 by 79 opaque strip at scale 0.5, with indicator 11
    // reading 64 before anything is set and indicator 12 reading 0.
    EXPECT_EQ (s.strip.getBounds(), juce::Rectangle<int> (0, 0, 240, 79));
    EXPECT_EQ (s.strip.getScale(), 0.5f);
    EXPECT_TRUE (s.strip.isOpaque());
    EXPECT_EQ (s.strip.getState (11), 64);
    EXPECT_EQ (s.strip.getState (12), 0);

    // This is the baseline for the first diff below.
    const auto start = s.render();
    testsupport::saveRender (start, "channel_strip_16");

    // slider mark of column 3: y 52 at 0, 25 at 127 (6 x 4 chip)
    s.strip.setIndicator (3, 127);
    // Moving the mark repaints both its old chip and its new one, so the diff is their union, (92,
    // 25, 6, 31): it runs from y 25 down to 52 + 4 = 56.
    EXPECT_EQ (changedArea (start, s.render()), juce::Rectangle<int> (92, 25, 6, 4).getUnion ({ 92, 52, 6, 4 }));
    // The chip's area follows the value: 127 puts it at y 25, and 0 returns it to y 52.
    EXPECT_EQ (s.strip.indicatorArea (3), juce::Rectangle<int> (92, 25, 6, 4));
    s.strip.setIndicator (3, 0);
    EXPECT_EQ (s.strip.indicatorArea (3), juce::Rectangle<int> (92, 52, 6, 4));

    // knob lamp: frame 62 at 127, frame 0 for 1 and 2
    const auto lampAt = [&s] (int value)
    {
        // Each value is rendered, and the pixel at (44, 6) is looked up among the frames of the
        // small knob strip.
        s.strip.setIndicator (20, value);
        const auto img = s.render();
        return SkinMarker::indexOf (img.getPixelAt (47 - 3, 6), SkinMarker::smallKnobStrip);
    };
    // The expected frames fit value × 62 / 127 rounded down: 64 gives 31.2, so frame 31, and 2
    // gives 0.98, so frame 0.
    EXPECT_EQ (lampAt (127), 62);
    EXPECT_EQ (lampAt (1), 0);
    EXPECT_EQ (lampAt (2), 0);
    EXPECT_EQ (lampAt (64), 31);

    // switch line of column 0: x 46 to 52 at y 63
    s.strip.setIndicator (30, 1);
    // Index 30 drives the switch line of column 0. When set, the seven pixels from x 46 to 52 on
    // row 63 take the lit colour. When cleared, the middle pixel returns to the unlit colour.
    auto img = s.render();
    for (int x = 46; x <= 52; ++x)
        EXPECT_EQ (img.getPixelAt (x, 63), juce::Colour (0xff00ffff)) << x;
    s.strip.setIndicator (30, 0);
    img = s.render();
    EXPECT_EQ (img.getPixelAt (49, 63), juce::Colour (0xffeeeeee));

    // faders: A in the middle (y 45), B at the bottom (y 61), 6 x 8 thumbs
    const auto before = s.render();
    // Fader A at 127 repaints from x 16, covering its old thumb at y 45 and the new one up to y
    // 31. The diff ends above row 61, so fader B did not move.
    s.strip.setIndicator (11, 127);
    const auto a = changedArea (before, s.render());
    EXPECT_EQ (a.getX(), 16);
    EXPECT_TRUE (a.contains (16, 31) && a.contains (16, 45)) << a.toString();
    EXPECT_LT (a.getBottom(), 61);

    // stored only / not stored
    const auto quiet = s.render();
    // Index 9 is kept in state but draws nothing, and index 15 is neither kept nor drawn. The
    // empty diff shows that neither one repaints.
    s.strip.setIndicator (9, 5);
    s.strip.setIndicator (15, 5);
    EXPECT_EQ (s.strip.getState (9), 5);
    EXPECT_EQ (s.strip.getState (15), 0);
    EXPECT_TRUE (changedArea (quiet, s.render()).isEmpty());

    // the low 8 bits, read back signed
    s.strip.setIndicator (3, 0x1ff);
    // Only the low 8 bits are kept: 0x1ff keeps 0xff, which reads back as the signed byte -1.
    EXPECT_EQ (s.strip.getState (3), -1);
}

TEST (ChannelCntrClass, APressBroadcasts)
{
    Strip s;
    // The counter records each change broadcast from the strip.
    testsupport::ChangeCounter changes (s.strip);
    s.strip.mouseDown (mouseEventAt (s.strip, { 100.0f, 40.0f }));
    // The loop is pumped before counting so that a broadcast delivered through it is seen. Exactly
    // one is expected for one press.
    testsupport::pumpMessages (30);
    EXPECT_EQ (changes.count, 1);
}

TEST (ContainerClass, FillsItselfAndPlacesItsExitButton)
{
    // With these flags the container is opaque, visible and has no exit button. setLayout takes
    // its bounds from the first four values and fills them with the given colour.
    ContainerClass backdrop (false, true, 0xff222222, false);
    EXPECT_TRUE (backdrop.isOpaque());
    EXPECT_TRUE (backdrop.isVisible());
    EXPECT_EQ (backdrop.exitButton, nullptr);
    backdrop.setLayout (10, 20, 300, 200, 5, 5);
    EXPECT_EQ (backdrop.getBounds(), juce::Rectangle<int> (10, 20, 300, 200));
    EXPECT_EQ (testsupport::renderComponent (backdrop).getPixelAt (150, 100), juce::Colour (0xff222222));

    // With these flags the container is see-through and owns an exit button captioned EXIT. The
    // button stays hidden until setLayout shows it at the last two values, at a size of 60 by 20.
    ContainerClass clear (true, false, 0xff222222, true);
    EXPECT_FALSE (clear.isOpaque());
    ASSERT_NE (clear.exitButton, nullptr);
    EXPECT_EQ (clear.exitButton->getCaption(), "EXIT");
    EXPECT_FALSE (clear.exitButton->isVisible());
    clear.setLayout (0, 0, 200, 100, 130, 70);
    EXPECT_TRUE (clear.exitButton->isVisible());
    EXPECT_EQ (clear.exitButton->getBounds(), juce::Rectangle<int> (130, 70, 60, 20));
    // The container is rendered over a background colour, so finding that colour at (50, 50) shows
    // the container paints nothing there.
    const auto img = testsupport::renderComponent (clear, juce::Colour (0xff123456));
    testsupport::saveRender (img, "container_exit");
    EXPECT_EQ (img.getPixelAt (50, 50), juce::Colour (0xff123456)) << "nothing of its own";
}

TEST (FavBut, PressGivesFiveOhOneAndAHeldPressFiveOhFour)
{
    FavBut slot;
    slot.setPositionAndScale (0, 0, 1.0f);
    testsupport::ChangeCounter changes (slot);
    // The slot's code is recorded at each broadcast, so the order of codes can be checked as well
    // as their count.
    juce::Array<int> codes;
    changes.onChange = [&]
    { codes.add (slot.code); };

    // released before the hold time: one event
    slot.mouseDown (mouseEventAt (slot, { 0.0f, 0.0f }));
    // The press is released after a short pump, before the hold time. The long pump that follows
    // shows that no delayed 504 arrives.
    testsupport::pumpMessages (50);
    slot.mouseUp (mouseEventAt (slot, { 0.0f, 0.0f }));
    testsupport::pumpMessages (1200);
    EXPECT_EQ (codes, juce::Array<int> ({ 501 }));

    // held: 501 then 504, and the release adds nothing
    codes.clear();
    // A display press starts the hold, and pumping until two codes arrive lets the hold fire 504.
    // After that, the release and the other code, 505, add nothing.
    slot.handleDisplayCode (FavBut::displayPressCode);
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return codes.size() >= 2; },
                                         3000));
    slot.handleDisplayCode (FavBut::displayReleaseCode);
    slot.handleDisplayCode (505);
    testsupport::pumpMessages (100);
    EXPECT_EQ (codes, juce::Array<int> ({ 501, 504 }));
    EXPECT_FALSE (slot.isHolding());

    // a release from the display before the time stops the hold
    codes.clear();
    // A release that comes before the hold time leaves only the 501 sent on the press.
    slot.handleDisplayCode (FavBut::displayPressCode);
    slot.handleDisplayCode (FavBut::displayReleaseCode);
    testsupport::pumpMessages (1200);
    EXPECT_EQ (codes, juce::Array<int> ({ 501 }));
}

TEST (FavBut, PlacementSelectionAndPainting)
{
    FavBut slot;
    // A fresh slot is 214 by 105. Scale 0.5 halves it to 107 by 52, with 105 × 0.5 = 52.5 rounded
    // down.
    EXPECT_EQ (slot.getBounds(), juce::Rectangle<int> (0, 0, 214, 105));
    slot.setPositionAndScale (20, 30, 0.5f);
    EXPECT_EQ (slot.getBounds(), juce::Rectangle<int> (20, 30, 107, 52));
    slot.moveBy (10, 0);
    slot.moveBy (10, 0);
    EXPECT_EQ (slot.getBounds(), juce::Rectangle<int> (30, 30, 107, 52));
    slot.layoutA = { 300, 400 };
    // Moving to layoutA jumps to the stored point and brings back the full 214 by 105 size,
    // dropping the 0.5 scale.
    slot.moveToLayoutA();
    EXPECT_EQ (slot.getBounds(), juce::Rectangle<int> (300, 400, 214, 105));
    EXPECT_EQ (slot.getPosX(), 300);
    slot.setPositionAndScale (0, 0, 1.0f);
    // an empty slot hides its display, leaving the slot's own fill and frame
    slot.setSlotContent (0, 0, {}, {}, 0, {});

    // The slot is rendered over white. Its centre stays black either way, and only the selected
    // slot shows a blue top edge.
    const auto plain = testsupport::renderComponent (slot, juce::Colours::white);
    EXPECT_EQ (plain.getPixelAt (100, 50), juce::Colours::black);
    slot.setSelected (true);
    const auto selected = testsupport::renderComponent (slot, juce::Colours::white);
    testsupport::saveRender (selected, "fav_slot_selected");
    EXPECT_GT (selected.getPixelAt (100, 0).getBlue(), 150);
    EXPECT_LT (plain.getPixelAt (100, 0).getBlue(), 100);
    EXPECT_EQ (selected.getPixelAt (100, 50), juce::Colours::black);
}

TEST (FavBut, ItsDisplayHoldsTheSlotContentAndReportsPresses)
{
    FavBut slot;
    auto& display = slot.getDisplay();
    EXPECT_EQ (display.getParentComponent(), &slot);
    EXPECT_TRUE (display.holdMode);
    // The display is a child inset by one pixel on each side, 214 − 2 = 212 by 105 − 2 = 103, and
    // it starts in hold mode.
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (1, 1, 212, 103));

    // A first argument of 0 hides the display whatever the other fields hold. A non-zero value
    // such as 5 shows it and passes number, style, name and line4 through.
    slot.setSlotContent (0, 3, "Hidden", "", 0, "");
    EXPECT_FALSE (display.isVisible());
    slot.setSlotContent (5, 3, "Grand", "Piano", 1, "Fav");
    EXPECT_TRUE (display.isVisible());
    EXPECT_EQ (display.style, 1);
    EXPECT_EQ (display.number, 5);
    EXPECT_EQ (display.name, "Grand");
    EXPECT_EQ (display.line4, "Fav");

    testsupport::ChangeCounter changes (slot);
    juce::Array<int> codes;
    changes.onChange = [&]
    { codes.add (slot.code); };

    // a press on the display starts the hold; its release stops it
    display.mouseDown (mouseEventAt (display, { 20.0f, 20.0f }));
    // The hold starts and stops from the display's own mouse events. The long pump after the
    // release shows that only the press code, 501, was broadcast.
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return slot.isHolding(); },
                                         1000));
    display.mouseUp (mouseEventAt (display, { 20.0f, 20.0f }));
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return ! slot.isHolding(); },
                                         1000));
    testsupport::pumpMessages (1200);
    EXPECT_EQ (codes, juce::Array<int> ({ 501 }));
}
