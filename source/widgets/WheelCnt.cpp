/*
 * Keeps a wheel value between a minimum and a maximum, moves it by vertical drags and by the mouse
 * wheel, and draws it as one picture, 0 to 34, cut from a filmstrip. Each change made through
 * setValue with notify set sends a change message, and springBack returns the value to 64 on
 * release.
 */
#include "widgets/WheelCnt.h"

#include "widgets/SkinImages.h"

WheelCnt::WheelCnt (float lowest, float highest, float initialValue, bool springsBack)
    : picturesPerUnit (highest != 0.0f ? 34.0f / highest : 0.0f),
      minimum (lowest),
      maximum (highest),
      springBack (false),
      filmstrip (SkinImages::get ("wheel_strip"))
{
    setOpaque (true);
    // Starting below the range makes the first setValue differ from value, so it always sets the
    // picture; e.g. range 0 to 127, initial 64: value -1, then 64, picture (int) (64 * 34 / 127) =
    // 17.
    value = minimum - 1.0f; // so that the first setValue takes
    setValue (initialValue, false);
    springBack = springsBack;
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    juce::ignoreUnused (scale);
}

WheelCnt::~WheelCnt() = default;

void WheelCnt::setWheelBounds (int x, int y, int w, int h)
{
    storedX = (float) x;
    storedY = (float) y;
    storedW = (float) w;
    storedH = (float) h;
    drawnWidth = w;
    drawnHeight = h;
    setBounds (x, y, w, h);
}

void WheelCnt::setValue (float v, bool notify)
{
    v = juce::jlimit (minimum, juce::jmax (minimum, maximum), v);
    if (v == value)
        return;
    value = v;
    picture = maximum != 0.0f ? juce::jlimit (0, 34, (int) (v * 34.0f / maximum)) : 0;
    if (notify)
        sendChangeMessage();
    repaint();
}

void WheelCnt::mouseDown (const juce::MouseEvent& e)
{
    pressY = e.y;
    valueAtPress = (int) value;
}

void WheelCnt::mouseDrag (const juce::MouseEvent& e)
{
    // One unit per pixel upwards from the value at the press: pressed at y 100 with value 64, the
    // pointer at y 90 gives 74.
    const float v = (float) (valueAtPress + (pressY - e.y));
    if (v != value)
        setValue (v, true);
}

void WheelCnt::mouseUp (const juce::MouseEvent&)
{
    if (springBack)
        setValue (64.0f, true);
}

void WheelCnt::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY > 0.0f)
        setValue (value + 1.0f, true);
    else if (wheel.deltaY < 0.0f)
        setValue (value - 1.0f, true);
}

void WheelCnt::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0e0d0d));
    g.setOpacity (1.0f);
    // Picture 17 starts at 68 * 17 + 1 = 1157 in the strip; its 65 by 260 pixels are stretched to
    // the size given to setWheelBounds.
    g.drawImage (filmstrip, 0, 0, drawnWidth, drawnHeight, picturePitch * picture + 1, 0, pictureWidth, pictureHeight);
}
