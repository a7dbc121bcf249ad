/*
 * Tests DovLabel's click reporting and painting: a press counts only strictly inside the bounds
 * and arrives as an asynchronous change message, and each background mode is checked by sampling
 * rendered pixels.
 */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/DovLabel.h"

namespace
{
struct ClickCounter : juce::ChangeListener
{
    int clicks = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++clicks; }
};
} // namespace

TEST (DovLabel, APressStrictlyInsideSendsAChangeMessage)
{
    DovLabel label;
    label.setBounds (0, 0, 80, 20);
    ClickCounter counter;
    label.addChangeListener (&counter);

    struct Press
    {
        float x, y;
        bool sends;
    };
    // Presses on the top or left edge, at x 0 or y 0, send nothing, while x 1, y 1 and the far
    // pixel 79, 19 do.
    const Press presses[] = { { 0, 10, false }, { 40, 0, false }, { 1, 10, true }, { 40, 1, true }, { 79, 19, true } };
    for (const auto& p : presses)
    {
        counter.clicks = 0;
        label.mouseDown (testsupport::mouseEventAt (label, { p.x, p.y }));
        // Change messages are delivered later through the message loop, so it is pumped before the
        // count is read.
        testsupport::pumpMessages (30);
        EXPECT_EQ (counter.clicks, p.sends ? 1 : 0) << p.x << "," << p.y;
    }
    label.removeChangeListener (&counter);
}

TEST (DovLabel, PaintsItsBackgroundModeAndText)
{
    DovLabel label;
    label.setBounds (0, 0, 120, 24);
    label.setTextStyle ("CHANNEL 16", "Arial", 15.0f, 0xffffffff, juce::Font::bold, juce::Justification::centred);

    auto img = testsupport::renderComponent (label);
    EXPECT_EQ (img.getPixelAt (2, 2), juce::Colour (0xff191919)) << "mode 0 draws no background";

    label.setBackground (1, 0xff2d4d70, 0xffdadada);
    img = testsupport::renderComponent (label);
    EXPECT_EQ (img.getPixelAt (0, 0), juce::Colour (0xff2d4d70));

    // In mode 2 both corners take the second colour as an outline while the inside takes the
    // first.
    label.setBackground (2, 0xff2d4d70, 0xffdadada);
    img = testsupport::renderComponent (label);
    EXPECT_EQ (img.getPixelAt (0, 0), juce::Colour (0xffdadada));
    EXPECT_EQ (img.getPixelAt (119, 23), juce::Colour (0xffdadada));
    EXPECT_EQ (img.getPixelAt (2, 2), juce::Colour (0xff2d4d70));
    // Bright pixels along the middle row show that the text was drawn over the filled background.
    int textPixels = 0;
    for (int x = 0; x < 120; ++x)
        if (img.getPixelAt (x, 12).getBrightness() > 0.8f)
            ++textPixels;
    EXPECT_GT (textPixels, 5);
    testsupport::saveRender (img, "dovlabel_outlined");

    juce::Image picture (juce::Image::RGB, 120, 24, true);
    picture.clear (picture.getBounds(), juce::Colour (0xff804020));
    label.backgroundImage = picture;
    // Mode -1 draws backgroundImage, so the picture's colour appears inside the label.
    label.setBackground (-1, 0, 0);
    img = testsupport::renderComponent (label);
    EXPECT_EQ (img.getPixelAt (2, 2), juce::Colour (0xff804020));
}
