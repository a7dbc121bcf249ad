/*
 * Draws a vertical scroll bar from two cap images and a thumb image and maps its value, 0 to
 * maximum, to a thumb position where 0 puts the thumb at the bottom of the track between the caps.
 * setBoundsAndImages must run before painting, since it loads the images and takes the cap and
 * thumb heights from them; dragging turns the pointer's height back into a value.
 */
#include "widgets/iScrollClass.h"

#include "widgets/SkinImages.h"

void iScrollClass::setBoundsAndImages (int x, int y, int width, int height)
{
    setBounds (x, y, width, height);
    topCap = SkinImages::get ("scroll_cap_top");
    bottomCap = SkinImages::get ("scroll_cap_bottom");
    thumb = SkinImages::get ("scroll_thumb_v");
    if (bottomCap.isValid())
        capHeight = bottomCap.getHeight();
    if (thumb.isValid())
        thumbHeight = thumb.getHeight();
}

void iScrollClass::setValue (int newValue, bool notify)
{
    if (newValue == value)
        return;
    // Negative values and values past maximum are clamped, and a clamp back to the current value
    // changes nothing.
    newValue = juce::jlimit (0, juce::jmax (0, maximum), newValue);
    if (newValue == value)
        return;
    value = newValue;
    repaint();
    if (notify)
        sendChangeMessage();
}

int iScrollClass::thumbTop() const noexcept
{
    const int travel = trackHeight() - thumbHeight;
    // a list of one row (or none) has nowhere to go: the thumb rests at the bottom
    if (maximum <= 0)
        return juce::jmax (0, travel);
    // E.g. height 480, caps 16, thumb 42: travel 406; maximum 100 and value 25 give 75 * 406 / 100
    // = 304.
    return (maximum - value) * travel / maximum;
}

void iScrollClass::mouseDrag (const juce::MouseEvent& e)
{
    const double travel = (double) (getHeight() - thumbHeight - 2 * capHeight);
    if (maximum <= 0 || travel <= 0.0)
        return;
    const double pixelsPerRow = travel / (double) maximum;
    // The inverse of thumbTop with the thumb centred on the pointer: with the numbers above, y 240
    // gives a thumb top of 203, and 203 / 4.06 = 50 rows gives value 50.
    setValue ((int) ((double) maximum - (double) (e.y - thumbHeight / 2 - capHeight) / pixelsPerRow), true);
}

void iScrollClass::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.drawImage (topCap, 0, 0, w, capHeight, 0, 0, topCap.getWidth(), topCap.getHeight());
    g.drawImage (bottomCap, 0, h - capHeight, w, capHeight, 0, 0, bottomCap.getWidth(), bottomCap.getHeight());

    const int th = trackHeight();
    const int tw = thumb.isValid() ? thumb.getWidth() : w;
    if (th <= 0 || tw <= 0)
        return;

    // The track is built at the thumb's width and stretched to the component's width when drawn
    // below the top cap.
    juce::Image track (juce::Image::ARGB, tw, th, true);
    {
        juce::Graphics tg (track);
        tg.setColour (juce::Colour (0xff000000));
        tg.drawRect (0, 0, tw, th, 1);
        tg.setColour (juce::Colour (0x55555555));
        tg.fillRect (0, 0, tw, th);
        tg.setOpacity (1.0f);
        tg.drawImageAt (thumb, 0, thumbTop());
    }
    g.setOpacity (1.0f);
    g.drawImage (track, 0, capHeight, w, th, 0, 0, tw, th);
}
