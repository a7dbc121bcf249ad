#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/DefaultLook.h"

namespace
{
struct TextPanel : juce::Component
{
    juce::String face;
    explicit TextPanel (juce::String f) : face (std::move (f)) { setSize (300, 60); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff191919));
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (face, 28.0f, juce::Font::plain));
        g.drawText ("PROGRAM 4096", 0, 0, getWidth(), getHeight(), juce::Justification::centredLeft);
    }
};

juce::Image render (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

int countTextPixels (const juce::Image& img)
{
    int n = 0;
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            if (img.getPixelAt (x, y).getBrightness() > 0.5f)
                ++n;
    return n;
}
} // namespace

TEST (DefaultLook, ArialIsDrawnWithTheStandInWhenMissing)
{
    const bool arialInstalled = juce::Font::findAllTypefaceNames().contains ("Arial");
    const auto resolved = DefaultLook::resolveTypefaceName ("Arial");

    if (arialInstalled)
        EXPECT_EQ (resolved, "Arial");
    else
        EXPECT_EQ (resolved, "Liberation Sans");

    EXPECT_EQ (DefaultLook::resolveTypefaceName ("DejaVu Sans"), "DejaVu Sans");

    // The font handed to the renderer carries real metrics (an unresolved face has no descent).
    juce::Font arial ("Arial", 28.0f, juce::Font::plain);
    EXPECT_GT (arial.getDescent(), 0.0f);
}

TEST (DefaultLook, OffscreenRenderOfArialMatchesTheStandInPixelForPixel)
{
    TextPanel arial ("Arial");
    TextPanel standIn (DefaultLook::resolveTypefaceName ("Arial"));

    auto a = render (arial);
    auto b = render (standIn);
    ASSERT_EQ (a.getWidth(), 300);
    ASSERT_EQ (a.getHeight(), 60);

    EXPECT_EQ (a.getPixelAt (295, 2), juce::Colour (0xff191919)); // background corner
    EXPECT_GT (countTextPixels (a), 200);                          // glyphs were drawn

    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++differing;

    EXPECT_EQ (differing, 0);
}

// The default face is the one "Arial" is drawn with: one typeface serves
// both names in each style, so each glyph is loaded once, and both draw alike.
TEST (DefaultLook, ArialAndTheDefaultFaceShareOneTypeface)
{
    for (const auto style : { juce::Font::plain, juce::Font::bold })
    {
        const juce::Font arial ("Arial", 14.0f, style), byDefault (14.0f, style);
        EXPECT_EQ (arial.getTypefacePtr().get(), byDefault.getTypefacePtr().get()) << "style " << style;
        EXPECT_NE (arial.getTypefacePtr().get(), juce::Font ("Arial", 14.0f, style ^ juce::Font::bold).getTypefacePtr().get());
    }

    TextPanel arial ("Arial");
    TextPanel byDefault (juce::Font::getDefaultSansSerifFontName());
    const auto a = render (arial), b = render (byDefault);
    EXPECT_GT (countTextPixels (a), 200);

    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0);
}
