/*
 * Shows a range of keys on a keyboard picture chosen by the style code (505 or 341), darkening the
 * keys outside it, and lets a drag shift the range sideways without changing its width.
 * keyPosition maps a note to its pixel offset in the unscaled picture, and paint multiplies that
 * offset by the factor set in setScaledBounds. Each drag step that moves the range and, with
 * clickOnly, each press sends a change message.
 */
#include "widgets/ZoneKeyClass.h"

#include "widgets/SkinImages.h"

namespace
{
constexpr int table505[12] = { 0, 5, 8, 12, 15, 19, 22, 29, 33, 36, 41, 43 };
constexpr int table341[12] = { 0, 4, 5, 9, 10, 15, 19, 20, 24, 25, 29, 30 };
} // namespace

ZoneKeyClass::ZoneKeyClass (int styleCode, int kindCode)
    : style (styleCode),
      kind (kindCode)
{
    // Any other style leaves keyImage invalid, and paint then draws only the background fill.
    if (style == 505)
        keyImage = SkinImages::get ("keys_505");
    else if (style == 341)
        keyImage = SkinImages::get ("keys_341");
    setOpaque (true);
}

ZoneKeyClass::~ZoneKeyClass() = default;

int ZoneKeyClass::keyPosition (int styleCode, int note)
{
    // 128 is allowed so paint can ask for the note after highKey 127 and get that key's right
    // edge; an octave is 49 pixels wide in style 505 and 35 in 341, e.g. style 505, note 60: 49 *
    // 5 + 0 = 245.
    const int n = juce::jlimit (0, 128, note);
    if (styleCode == 341)
        return 35 * (n / 12) + table341[n % 12];
    return 49 * (n / 12) + table505[n % 12];
}

void ZoneKeyClass::setScaledBounds (float newScale, int x, int y, int width, int height)
{
    scale = newScale;
    setBounds (x, y, (int) ((float) width * newScale), (int) ((float) height * newScale));
}

void ZoneKeyClass::setKeyRange (int low, int high)
{
    lowKey = low;
    highKey = high;
    repaint();
}

void ZoneKeyClass::setSingleKey (int key)
{
    setKeyRange (key, key);
}

void ZoneKeyClass::mouseDown (const juce::MouseEvent& e)
{
    if (clickOnly)
    {
        sendChangeMessage();
        return;
    }
    dragging = false;
    pressX = e.x;
    highAtPress = highKey;
    dragging = true;
}

void ZoneKeyClass::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || clickOnly)
        return;

    // Style 505 gives 505 / 127, about 3.98 pixels a key, so dragging 40 pixels left gives 10
    // steps and lowers the range by 10 keys.
    const float pixelsPerKey = (float) ((style == 341 ? 341.0 : 505.0) / (double) maxKey);
    const int steps = (int) ((float) (pressX - e.x) / pixelsPerKey);
    int newHigh = highAtPress - steps;
    if (newHigh == highKey)
        return;

    const int width = highKey - lowKey;
    // The clamp keeps lowKey at 0 or more and highKey at maxKey or less; e.g. range 60 to 72
    // dragged far right stops at 115 to 127.
    newHigh = juce::jlimit (width, juce::jmax (width, maxKey), newHigh);
    highKey = newHigh;
    lowKey = newHigh - width;
    repaint();
    sendChangeMessage();
}

void ZoneKeyClass::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff232528));
    if (! keyImage.isValid())
        return;

    const int w = keyImage.getWidth(), h = keyImage.getHeight();
    const int scaledH = (int) ((float) h * scale);
    g.drawImage (keyImage, 0, 0, (int) ((float) w * scale), scaledH, 0, 0, w, h);

    const int left = (int) ((float) keyPosition (style, lowKey) * scale);
    // The right edge is the left edge of the next note, so the bright part covers all of highKey.
    const int width = (int) ((float) keyPosition (style, highKey + 1) * scale) - left;
    const int right = left + width;

    g.setColour (juce::Colour (0x66000000));
    g.fillRect (0, 0, left, scaledH);
    g.fillRect (right, 0, getWidth(), scaledH);
}
