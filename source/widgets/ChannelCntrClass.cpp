/*
 * Draws one channel strip from copies of skin pictures. Every indicator's state is one signed byte
 * in a 100-entry array, which paint reads and setIndicator writes. setIndicator repaints the union
 * of the old and new areas, so a moved mark leaves no trail. Vertical positions scale by a factor
 * that setPositionAndScale sets to half the given value, while the bounds stay 240 x 79.
 */
#include "widgets/ChannelCntrClass.h"

#include "widgets/DovResor.h"
#include "widgets/SkinImages.h"

ChannelCntrClass::ChannelCntrClass (int ch, const DovResor& skin)
    : channel (ch),
      knobStrip (skin.smallKnobStrip.createCopy()),
      sliderChip (skin.sliderChip.createCopy()),
      background (skin.channelStripBackground.createCopy()),
      faderThumb (SkinImages::get ("fader_thumb"))
{
    // Fader 11 starts at 64 and fader 12 at 0. The columns sit at x 47, 62, and so on up to 167.
    states[11] = 64;
    states[12] = 0;
    for (int i = 0; i < 9; ++i)
        columnX[i] = 47 + 15 * i;
    setOpaque (true);
}

ChannelCntrClass::~ChannelCntrClass() = default;

void ChannelCntrClass::setPositionAndScale (float newScale, int x, int y)
{
    // The scale is halved: passing 2.0 draws at 1.0.
    scale = newScale * 0.5f;
    setBounds (x, y, 240, 79);
}

int ChannelCntrClass::getState (int index) const
{
    // An out-of-range index reads as 0.
    return juce::isPositiveAndBelow (index, stateCount) ? (int) states[index] : 0;
}

int ChannelCntrClass::sliderY (int v) const
{
    // With scale 1, value 0 sits at y 104 and 127 at y 50; value 64 gives 76. Negative bytes fall
    // below 104.
    return (int) (104.0f * scale - (float) v * (54.0f * scale / 127.0f));
}

int ChannelCntrClass::faderThumbY (int v) const
{
    // With scale 1, value 0 sits at y 122 and 127 at y 62.
    return (int) (122.0f * scale - (float) v * (60.0f * scale / 127.0f));
}

int ChannelCntrClass::faderX (int which) const
{
    return (int) ((which == 0 ? 32.0f : 60.0f) * scale);
}

juce::Rectangle<int> ChannelCntrClass::indicatorArea (int index) const
{
    if (index >= 0 && index <= 8)
        return { columnX[index], sliderY (states[index]), 6, 4 };
    if (index == 11 || index == 12)
    {
        // the whole travel: the thumb leaves one place and lands on another
        const int x = faderX (index - 11);
        // The top is the higher of the track top and the thumb at 127. The bottom uses -128, the
        // lowest signed byte, plus the thumb height, so the area covers any stored value.
        const int top = juce::jmin ((int) (62.0f * scale), faderThumbY (127));
        const int bottom = faderThumbY (-128) + (int) (17.0f * scale);
        return { x, top, juce::jmax (13, (int) (13.0f * scale)), bottom - top + 1 };
    }
    if (index >= 20 && index <= 28)
        return { columnX[index - 20] - 3, 6, 12, 12 };
    if (index >= 30 && index <= 38)
        return { columnX[index - 30] - 1, 63, 7, 1 };
    return {};
}

void ChannelCntrClass::setIndicator (int index, int value)
{
    if (! juce::isPositiveAndBelow (index, stateCount))
        return;
    // Indexes 9 and 10 pass this check and are stored, but their area is empty. Indexes 13 to 19,
    // 29 and 39 to 99 are ignored.
    const bool drawn = index <= 12 || (index >= 20 && index <= 28) || (index >= 30 && index <= 38);
    if (! drawn)
        return;

    const auto before = indicatorArea (index);
    // The low 8 bits are kept and read back signed, so 200 is stored as -56.
    states[index] = (juce::int8) (juce::uint8) (value & 0xff);
    const auto after = indicatorArea (index);
    if (! before.isEmpty())
        repaint (before.getUnion (after));
}

void ChannelCntrClass::mouseDown (const juce::MouseEvent&)
{
    sendChangeMessage();
}

void ChannelCntrClass::paint (juce::Graphics& g)
{
    const float s = scale;
    g.drawImage (background, 0, 0, 240, 79, 0, 0, background.getWidth(), background.getHeight());

    g.setColour (juce::Colour (0xffaaaaaa));
    g.setFont (juce::Font ("Arial", 24.0f * s, juce::Font::plain));
    g.drawText (juce::String (channel + 1), (int) (12.0f * s), (int) (20.0f * s), 20, (int) (16.0f * s), juce::Justification::topLeft, false);

    for (int i = 0; i < 9; ++i)
    {
        g.setOpacity (1.0f);
        g.drawImage (sliderChip, columnX[i], sliderY (states[i]), 6, 15, 0, 0, 6, 15);

        // State 127 selects frame 62. Negative states select frame 0, and each frame is 25 px wide
        // in the strip.
        const int frame = juce::jmin (63, (int) ((float) states[20 + i] * 0.496f));
        g.drawImage (knobStrip, columnX[i] - 3, 6, 12, 12, 25 * juce::jmax (0, frame), 0, 25, 25);

        // Only a positive state lights the line; negative bytes count as off.
        g.setColour (juce::Colour (states[30 + i] > 0 ? 0xff00ffff : 0xffeeeeee));
        g.drawRect (columnX[i] - 1, 63, 7, 1, 1);
    }

    for (int which = 0; which < 2; ++which)
    {
        const int x = faderX (which);
        g.setColour (juce::Colour (0xff777777));
        g.drawRect (juce::Rectangle<float> ((float) x, 62.0f * s, 6.0f, 36.0f), 1.0f);
        g.setOpacity (1.0f);
        g.drawImage (faderThumb, x, faderThumbY (states[11 + which]), (int) (13.0f * s), (int) (17.0f * s), 0, 0, 13, 17);
    }
}
