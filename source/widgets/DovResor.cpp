/*
 * Draws knobs, fader caps and strip captions from skin pictures that the constructor loads once.
 * At scale 1, shownAtSize scales each knob picture or cap once, the first time it is drawn, and
 * caches it; later repaints copy the cached image. At any other scale the stored picture is scaled
 * at every drawing.
 */
#include "widgets/DovResor.h"

#include "widgets/SkinImages.h"

DovResor::DovResor()
    : knobShadow (SkinImages::get ("knob_shadow")),
      knobStrip (SkinImages::get ("knob_strip")),
      faderCaps (SkinImages::get ("fader_caps")),
      smallKnobStrip (SkinImages::get ("small_knob_strip")),
      sliderChip (SkinImages::get ("slider_chip")),
      channelStripBackground (SkinImages::get ("channel_strip_bg"))
{
}

juce::Image DovResor::shownAtSize (const juce::Image& picture, juce::Rectangle<int> source, int w, int h)
{
    // Drawn with room to its right and below, so its edges are shaded as
    // where it is drawn straight onto a component.
    juce::Image room (picture.getFormat(), w + 1, h + 1, true);
    {
        juce::Graphics g (room);
        g.drawImage (picture, 0, 0, w, h, source.getX(), source.getY(), source.getWidth(), source.getHeight());
    }
    // Clipping to w x h drops the extra row and column. createCopy turns the clipped view into an
    // image of its own, so it does not share room's pixels.
    return room.getClippedImage ({ w, h }).createCopy();
}

void DovResor::drawKnob (juce::Graphics& g, int x, int y, int pictureIndex, bool flag, float scale)
{
    juce::ignoreUnused (flag);
    const float s = scale;
    g.drawImage (knobShadow, (int) ((float) (x + 6) * s), (int) ((float) (y - 10) * s), (int) (47.0f * s), (int) (47.0f * s), 0, 0, 47, 47);

    g.setColour (juce::Colour (0xff000000));

    // At the controls' scale of 1 the picture is kept at its shown size, so a
    // repaint copies it instead of scaling it.
    if (s == 1.0f && juce::isPositiveAndBelow (pictureIndex, knobPictureCount))
    {
        auto& shown = shownKnobs[(size_t) pictureIndex];

        if (! shown.isValid())
            shown = shownAtSize (knobStrip, { knobPictureSize * pictureIndex, 0, knobPictureSize, knobPictureSize }, 54, 54);

        g.drawImageAt (shown, x, y - 20);
        return;
    }

    // This path does not check pictureIndex; only the cached path at scale 1 is limited to 0 to
    // 65.
    g.drawImage (knobStrip, (int) ((float) x * s), (int) ((float) y - 20.0f * s), (int) (54.0f * s), (int) (54.0f * s), knobPictureSize * pictureIndex, 0, knobPictureSize, knobPictureSize);
}

void DovResor::drawFaderCap (juce::Graphics& g, int x, int y, bool pressed, float scale, int capDesign)
{
    const float s = scale;
    g.setColour (juce::Colour (0x33000000));
    // The shadow is drawn before the design is checked, so an unknown design still leaves its
    // shadow.
    g.fillRoundedRectangle ((float) (x + 1 + (pressed ? 1 : 0)), (float) y * s + 2.0f * s, 34.0f * s, 15.0f * s, 5.0f * s);

    int sourceX = -1;
    switch (capDesign)
    {
        case 0:
            sourceX = 200;
            break;
        case 1:
            sourceX = 100;
            break;
        case 2:
            sourceX = 0;
            break;
        default:
            return;
    }
    g.setColour (juce::Colour (0xff000000));
    // At scale 1 these are 33 and 16: 430 / 13 is 33.08 and 220 / 13 is 16.92, both truncated.
    const int w = (int) (430.0f / 13.0f * s), h = (int) (220.0f / 13.0f * s);

    if (s == 1.0f)
    {
        // capDesign can only be 0, 1 or 2 here because the switch returned for anything else, so
        // it indexes one of the three caches.
        auto& shown = shownCaps[(size_t) capDesign];

        if (! shown.isValid())
            shown = shownAtSize (faderCaps, { sourceX, 0, 86, 44 }, w, h);

        g.drawImageAt (shown, x, y);
        return;
    }

    g.drawImage (faderCaps, x, (int) ((float) y * s), w, h, sourceX, 0, 86, 44);
}

void DovResor::drawStripText (juce::Graphics& g, int x, int y, int w, int unused, const juce::String& text)
{
    juce::ignoreUnused (unused);
    g.setColour (juce::Colour (0xffffffff));
    g.setFont (juce::Font ("Arial", 12.0f, juce::Font::bold));
    g.drawText (text, x, y, w, 18, juce::Justification::centred, true);
}
