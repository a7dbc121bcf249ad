/*
 * Tests the button widget: listener order and deduplication, the look of each style in its lit and
 * pressed states, placement helpers, the drop shadow, and a click that removes the button.
 * Rendering checks compare snapshots with expected colours, locate skin pictures through marker
 * lookup, or compare against the same pictures drawn straight into an image by a local helper.
 * Presses and releases are sent as mouse events at a point given to the button, and recorders
 * append "name:id" lines to a log owned by the test. Every test builds its own buttons and
 * listeners.
 */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/DovBut.h"
#include "widgets/SkinImages.h"
#include "widgets/SkinMarker.h"

using testsupport::mouseEventAt;

namespace
{
// This listener appends its name and the reported id to the test's log. It keeps only a pointer to
// the log, so the log must outlive it.
struct ButtonRecorder : dovbutListener
{
    juce::String name;
    juce::StringArray* log;
    ButtonRecorder (juce::String n, juce::StringArray& l) : name (std::move (n)), log (&l) {}
    void dovButtonClicked (DovBut*, int id) override { log->add (name + ":" + juce::String (id)); }
};

// The default point (5, 5) lies near the corner, inside every button size set in these tests.
void press (DovBut& b, juce::Point<float> p = { 5.0f, 5.0f }) { b.mouseDown (mouseEventAt (b, p)); }
void release (DovBut& b, juce::Point<float> p = { 5.0f, 5.0f }) { b.mouseUp (mouseEventAt (b, p)); }

juce::Image render (DovBut& b) { return testsupport::renderComponent (b); }

// Each colour channel may differ by up to the tolerance, which absorbs rounding from blending, but
// alpha must match exactly.
bool nearColour (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && a.getAlpha() == b.getAlpha();
}

// Counts the pixels brighter than 0.7 inside area, which is how these tests find where caption
// text was drawn.
int brightPixels (const juce::Image& img, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (img.getPixelAt (x, y).getBrightness() > 0.7f)
                ++n;
    return n;
}
} // namespace

TEST (DovBut, ListenersAreCalledLastAddedFirstOncePerPressWithTheId)
{
    juce::StringArray log;
    ButtonRecorder a ("A", log), b ("B", log), c ("C", log);
    // The same listener rules are checked for three styles, each with a fresh button and a cleared
    // log.
    for (int style : { 6, 12, 20 })
    {
        log.clear();
        DovBut button ("OK", 1111, style, false, 13.0f, 20);
        button.setButtonBounds (0, 0, 100, 30);
        button.addListener (&a);
        button.addListener (&b);
        button.addListener (&c);
        button.addListener (&b); // already there: not called twice

        // Listeners fire on the press, in reverse order of adding: C, then B, then A. B fires only
        // once.
        press (button);
        EXPECT_EQ (log, juce::StringArray ({ "C:1111", "B:1111", "A:1111" })) << style;
        release (button);
        EXPECT_EQ (log.size(), 3) << "nothing fires on the release";

        // a double click is two presses
        press (button);
        release (button);
        // The second press adds three more entries, six in all.
        EXPECT_EQ (log.size(), 6);
    }
}

TEST (DovBut, FrameworkStyleFiresOnItsButtonsClickAndOnPressesBelowIt)
{
    juce::StringArray log;
    ButtonRecorder a ("A", log);
    // Style 140 holds a framework text button. It covers the 60 by 40 button except the bottom two
    // rows, so it is 60 by 38.
    DovBut button ("ENTER", 100, 140, false, 12.0f, 20);
    button.setButtonBounds (174, 694, 60, 40);
    button.addListener (&a);

    ASSERT_NE (button.getTextButton(), nullptr);
    EXPECT_EQ (button.getTextButton()->getBounds(), juce::Rectangle<int> (0, 0, 60, 38)) << "inside the button";

    press (button, { 30.0f, 39.0f }); // the two rows below the child
    EXPECT_EQ (log, juce::StringArray ({ "A:100" }));
    release (button, { 30.0f, 39.0f });

    // A click on the child reaches the listeners only after the message loop runs, so the loop is
    // pumped until the second entry arrives with the same id, 100.
    button.getTextButton()->triggerClick();
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return log.size() == 2; }));
    EXPECT_EQ (log[1], "A:100");

    testsupport::saveRender (render (button), "dovbut_style140");
}

TEST (DovBut, Style12OutlinesFollowLitAndPressed)
{
    struct Case
    {
        bool lit, pressed;
        juce::uint32 outline;
    };
    // Each case pairs a toggle and press state with its expected outline colour. An unlit button
    // keeps the same outline whether or not it is pressed.
    const Case cases[] = {
        { false, false, 0xff7e7e7e },
        { true, false, 0xff0063e8 },
        { true, true, 0xff0096d7 },
        { false, true, 0xff7e7e7e },
    };
    for (const auto& c : cases)
    {
        DovBut button ({}, 7, 12, false, 13.0f, 20);
        button.setButtonBounds (0, 0, 80, 30);
        button.setToggle (c.lit);
        if (c.pressed)
            press (button);
        const auto img = render (button);
        // body (2, 5, 76, 20): outline 2 pixels wide on its edge, fill inside; a
        // press lays a 1-pixel 0xff363636 line over the middle of that edge
        auto expected = juce::Colour (c.outline);
        // The 1-pixel press line is centred on x 2, the middle of the outline that spans x 1 to 3.
        // It therefore covers half of pixel 1 and half of pixel 2, which gives a half-way blend in
        // both.
        if (c.pressed)
            expected = expected.interpolatedWith (juce::Colour (0xff363636), 0.5f);
        EXPECT_TRUE (nearColour (img.getPixelAt (1, 15), expected)) << c.lit << c.pressed;
        EXPECT_TRUE (nearColour (img.getPixelAt (2, 15), expected)) << c.lit << c.pressed;
        // The fill inside the body and the background above it are the same in every case.
        EXPECT_EQ (img.getPixelAt (40, 8), juce::Colour (0xff292929));
        EXPECT_EQ (img.getPixelAt (40, 2), juce::Colour (0xff191919)) << "nothing above the body";
    }

    // style 7 is style 12
    DovBut seven ("MIDI", 77, 7, false, 13.0f, 20), twelve ("MIDI", 77, 12, false, 13.0f, 20);
    // Style 7 is stored as 12, and both buttons render identically.
    seven.setButtonBounds (0, 0, 80, 30);
    twelve.setButtonBounds (0, 0, 80, 30);
    EXPECT_EQ (seven.getStyle(), 12);
    EXPECT_TRUE (testsupport::sameImage (render (seven), render (twelve)));
    seven.setToggle (true);
    testsupport::saveRender (render (seven), "dovbut_style12_lit");
    testsupport::saveRender (render (twelve), "dovbut_style12");
}

TEST (DovBut, Style20DrawsTheLitOrUnlitPictureAndSinksWhilePressed)
{
    DovBut button ("PROGRAM", 301, 20, false, 13.0f, 20);
    button.setButtonBounds (0, 0, 100, 31);
    // The 25-row picture is centred vertically: (31 − 25) / 2 = 3, so its top row is y 3.
    const int y = (31 - 25) / 2;

    auto img = render (button);
    EXPECT_EQ (SkinMarker::indexOf (img.getPixelAt (1, y + 1), SkinMarker::button20Body), 0);
    testsupport::saveRender (img, "dovbut_style20");

    button.setToggle (true);
    img = render (button);
    // Lighting the button changes the picture found at row y + 1 from marker index 0 to marker
    // index 1.
    EXPECT_EQ (SkinMarker::indexOf (img.getPixelAt (1, y + 1), SkinMarker::button20Body), 1);
    testsupport::saveRender (img, "dovbut_style20_lit");

    press (button);
    img = render (button);
    EXPECT_EQ (SkinMarker::indexOf (img.getPixelAt (1, y + 1), SkinMarker::button20Body), 1);
    // While the button is pressed the picture sits one row lower: row y + 1 still matches, but row
    // y matches no picture. Releasing it moves the picture back up.
    EXPECT_EQ (SkinMarker::indexOf (img.getPixelAt (1, y), SkinMarker::button20Body), -1) << "one pixel lower";
    release (button);
    EXPECT_EQ (SkinMarker::indexOf (render (button).getPixelAt (1, y), SkinMarker::button20Body), 1);
}

TEST (DovBut, Style6PressedPictureLedAndCaptionPlace)
{
    DovBut button ("ARP", 971, 6, false, 12.0f, 20);
    button.setButtonBounds (0, 0, 100, 40);
    EXPECT_TRUE (button.hasLed);

    auto img = render (button);
    // The body strip fills the bottom 20 rows, 20 to 39, so row 21 shows the body, and pressing
    // switches it to marker index 1. With 40 rows, the caption goes in the top 14.
    EXPECT_EQ (SkinMarker::indexOf (img.getPixelAt (1, 21), SkinMarker::button6Body), 0);
    // 40 rows: the caption sits in the top 14 rows, above the strip
    EXPECT_GT (brightPixels (img, { 0, 0, 100, 14 }), 5);
    const auto unlitLed = img.getPixelAt (100 - 9, 40 - 10);
    testsupport::saveRender (img, "dovbut_style6");

    press (button);
    img = render (button);
    EXPECT_EQ (SkinMarker::indexOf (img.getPixelAt (1, 21), SkinMarker::button6Body), 1);
    release (button);

    button.setToggle (true);
    img = render (button);
    const auto litLed = img.getPixelAt (100 - 10, 40 - 10);
    // The LED pixel near the bottom-right corner is strongly green when lit and barely green when
    // unlit.
    EXPECT_GT (litLed.getGreen(), 0xa0);
    EXPECT_LT (unlitLed.getGreen(), 0x40);
    testsupport::saveRender (img, "dovbut_style6_lit");

    // without the LED both states look alike
    button.hasLed = false;
    // With hasLed cleared, the lit and unlit renders must match pixel for pixel.
    const auto litNoLed = render (button);
    button.setToggle (false);
    EXPECT_TRUE (testsupport::sameImage (litNoLed, render (button)));

    // 33 rows: the caption is centred on the strip
    DovBut low ("ARP", 971, 6, false, 12.0f, 20);
    // With 33 rows, the strip covers rows 13 to 32 (33 − 20 = 13). The caption therefore leaves
    // rows 0 to 12 dark and draws inside the strip.
    low.setButtonBounds (0, 0, 100, 33);
    img = render (low);
    EXPECT_EQ (brightPixels (img, { 0, 0, 100, 13 }), 0);
    EXPECT_GT (brightPixels (img, { 0, 13, 100, 20 }), 5);
}

// A face is drawn once for buttons of one look and width: each button looks
// as its pictures drawn straight into the window, also after it is lit,
// pressed or given another width.
TEST (DovBut, KeptFacesLookAsThePicturesDrawnStraight)
{
    // This is the reference drawing. For style 20 the picture is scaled 2:1: a source width of 2w
    // − 8 is drawn over w − 4 columns, its 16-column end goes into the last 8 columns, and the
    // whole picture sits one row lower when pressed. For w 100, that end covers columns 92 to 99,
    // over the last four stretched columns.
    const auto straight = [] (int style, int w, int h, bool lit, bool pressed)
    {
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff191919));

        if (style == 20)
        {
            const auto img = SkinImages::get (lit ? "btn20_lit" : "btn20_unlit");
            const int y = (h - 25) / 2 + (pressed ? 1 : 0);
            g.drawImage (img, 0, y, w - 4, 25, 0, 0, 2 * w - 8, 50);
            g.drawImage (img, w - 8, y, 8, 25, 184, 0, 16, 50);
        }
        else
        {
            // Style 6 draws the body, then the cap at x w − 5, both in the bottom 20 rows, each
            // stretched from its whole picture.
            const auto body = SkinImages::get (pressed ? "btn6_body_pressed" : "btn6_body");
            const auto cap = SkinImages::get (pressed ? "btn6_cap_pressed" : "btn6_cap");
            g.drawImage (body, 0, h - 20, 100, 20, 0, 0, body.getWidth(), body.getHeight());
            g.drawImage (cap, w - 5, h - 20, 5, 20, 0, 0, cap.getWidth(), cap.getHeight());
        }

        return image;
    };

    struct Case
    {
        int style, width, height;
    };

    // Each look is checked at its given width and 17 wider, so the kept face must be redrawn after
    // a change of width. Lit and pressed states cover every picture.
    for (const auto& c : { Case { 20, 100, 31 }, Case { 20, 63, 28 }, Case { 6, 100, 40 }, Case { 6, 74, 33 }, Case { 6, 130, 33 } })
    {
        // Two buttons of the look, so the second finds the face kept.
        DovBut first ("", 301, c.style, false, 13.0f, 20), second ("", 302, c.style, false, 13.0f, 20);
        // The LED is switched off, because the reference drawing has none.
        first.hasLed = second.hasLed = false;

        for (auto* button : { &first, &second })
        {
            for (const int w : { c.width, c.width + 17 })
            {
                button->setButtonBounds (0, 0, w, c.height);

                for (const bool lit : { false, true })
                {
                    button->setToggle (lit);

                    for (const bool down : { false, true })
                    {
                        if (down)
                            press (*button);

                        const auto shown = render (*button), drawn = straight (c.style, w, c.height, lit, down);
                        // Tracks the largest difference in any channel over all pixels. It may be
                        // at most 1, which allows rounding from the scaling.
                        int worst = 0;

                        for (int y = 0; y < c.height; ++y)
                            for (int x = 0; x < w; ++x)
                            {
                                const auto a = shown.getPixelAt (x, y), b = drawn.getPixelAt (x, y);
                                worst = juce::jmax (worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                                    std::abs (a.getBlue() - b.getBlue()));
                            }

                        EXPECT_LE (worst, 1) << "style " << c.style << ", " << w << " wide, " << (lit ? "lit" : "unlit")
                                             << (down ? ", pressed" : "");

                        if (down)
                            release (*button);
                    }
                }
            }
        }
    }
}

TEST (DovBut, NoPressedLookStillNotifiesButKeepsItsLook)
{
    juce::StringArray log;
    ButtonRecorder a ("A", log);
    // A fourth argument of true gives a button that notifies on press but never shows itself
    // pressed.
    DovBut button ("EXIT", 1111, 20, true, 13.0f, 20);
    button.setButtonBounds (0, 0, 100, 31);
    button.addListener (&a);
    const auto before = render (button);
    press (button);
    EXPECT_EQ (log.size(), 1);
    EXPECT_FALSE (button.isPressed());
    EXPECT_TRUE (testsupport::sameImage (before, render (button)));
}

TEST (DovBut, PlacingOperationsAndShadow)
{
    DovBut button ("X", 0, 12, false, 13.0f, 20);
    button.setButtonBounds (10, 20, 60, 30);
    // moveBy is relative: starting from x 10, two moves of 10 reach 30.
    button.moveBy (10, 0);
    button.moveBy (10, 0);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (30, 20, 60, 30));
    button.setTopLeft (5, 6);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (5, 6, 60, 30));
    button.layoutOriginA = { 100, 200 };
    button.layoutOriginB = { 300, 400 };
    // Placing at a layout adds the arguments to the stored origin: (100 + 1, 200 + 2), then (300 +
    // 3, 400 + 4).
    button.placeAtLayoutA (1, 2);
    EXPECT_EQ (button.getPosition(), juce::Point<int> (101, 202));
    button.placeAtLayoutB (3, 4);
    EXPECT_EQ (button.getPosition(), juce::Point<int> (303, 404));

    // shadow of a style-12 button: 0x55000000 under the body, offset by the owner's origin
    button.setTopLeft (10, 10);
    auto img = juce::Image (juce::Image::ARGB, 120, 80, true);
    {
        juce::Graphics g (img);
        g.fillAll (juce::Colours::white);
        // A hidden button draws no shadow, so (40, 30) is still white afterwards.
        button.setVisible (false);
        button.drawShadow (g, 5, 5, 2.0f, 3.0f);
    }
    EXPECT_EQ (img.getPixelAt (40, 30), juce::Colour (0xffffffff)) << "an invisible button casts no shadow";
    {
        juce::Graphics g (img);
        button.setVisible (true);
        button.drawShadow (g, 5, 5, 2.0f, 3.0f);
    }
    // (X + 1, Y0 + (H - B) / 2, W + extra - 3, B + 2 + extra - 1) = (16, 20, 59, 23)
    const auto shade = juce::Colours::white.overlaidWith (juce::Colour (0x55000000));
    // The points just outside the shadow rectangle stay white: row 19 above it, row 43 below it
    // (20 + 23 = 43) and column 14 to its left.
    EXPECT_TRUE (nearColour (img.getPixelAt (40, 30), shade));
    EXPECT_EQ (img.getPixelAt (40, 19), juce::Colour (0xffffffff));
    EXPECT_EQ (img.getPixelAt (40, 43), juce::Colour (0xffffffff));
    EXPECT_EQ (img.getPixelAt (14, 30), juce::Colour (0xffffffff));
}

TEST (DovBut, OwnerDefersDeletionOutOfTheClick)
{
    struct Owner : dovbutListener
    {
        std::unique_ptr<DovBut> button;
        bool called = false;
        void dovButtonClicked (DovBut* source, int) override
        {
            called = true;
            // close the panel later, never inside the button's own handler
            juce::Component::SafePointer<DovBut> safe (source);
            // The safe pointer becomes null if the button is deleted before the call runs, in
            // which case the reset is skipped.
            juce::MessageManager::callAsync ([this, safe]
                                             {
                if (safe != nullptr)
                    button.reset(); });
        }
    };
    Owner owner;
    owner.button = std::make_unique<DovBut> ("OK", 203, 12, false, 13.0f, 20);
    owner.button->setButtonBounds (0, 0, 60, 30);
    owner.button->addListener (&owner);
    press (*owner.button);
    EXPECT_TRUE (owner.called);
    // The listener ran during the press, yet the button still exists for the release. Its deletion
    // comes only once the loop delivers the deferred call.
    ASSERT_NE (owner.button, nullptr);
    release (*owner.button);
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return owner.button == nullptr; }));
}

TEST (DovBut, NotificationStopsWhenAListenerDeletesTheButton)
{
    // guards against owners that break the rule above
    struct Deleter : dovbutListener
    {
        DovBut* button = nullptr;
        void dovButtonClicked (DovBut*, int) override
        {
            // The button is deleted from inside its own notification.
            delete button;
            button = nullptr;
        }
    };
    juce::StringArray log;
    ButtonRecorder first ("first", log);
    Deleter deleter;
    auto* button = new DovBut ("OK", 203, 12, false, 13.0f, 20);
    deleter.button = button;
    button->addListener (&first);
    button->addListener (&deleter); // called first
    button->notifyButtonListeners();
    // The deleter runs first and removes the button. Notification must then stop, so the recorder
    // added before it never logs.
    EXPECT_EQ (deleter.button, nullptr);
    EXPECT_TRUE (log.isEmpty());
}
