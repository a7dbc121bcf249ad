/*
 * A 36-position jog knob drawn from a horizontal filmstrip. Dragging sets the position from the
 * pointer's angle around (50, 50), and the wheel steps by one, wrapping between 35 and 0. Every
 * accepted change passes through setPosition, which records the direction and broadcasts.
 */
#include "widgets/BigKnob.h"

#include "widgets/SkinImages.h"

#include <cmath>

BigKnob::BigKnob()
    : filmstrip (SkinImages::get ("big_knob_strip"))
{
    setSize (120, 120);
}

BigKnob::~BigKnob() = default;

// Offsets are not stored, so moveBy always moves relative to the last setKnobBounds, not
// cumulatively.
void BigKnob::applyStoredBounds (int dx, int dy)
{
    setBounds (storedX + dx, storedY + dy, storedW, storedH);
}

void BigKnob::setKnobBounds (int x, int y, int w, int h)
{
    storedX = x;
    storedY = y;
    storedW = w;
    storedH = h;
    applyStoredBounds (0, 0);
}

void BigKnob::moveBy (int dx, int dy)
{
    applyStoredBounds (dx, dy);
}

void BigKnob::placeAtOffset (int dx, int dy)
{
    storedX = baseX + dx;
    storedY = baseY + dy;
    applyStoredBounds (0, 0);
}

void BigKnob::setBackgroundFromImage (const juce::Image& image)
{
    setOpaque (true);
    // The backing is a detached copy of the 120 x 120 region at (20, 20).
    backgroundImage = image.getClippedImage ({ 20, 20, 120, 120 }).createCopy();
    hasBackground = true;
}

void BigKnob::setPosition (int p)
{
    if (p < 0 || p > highestPosition || p == position)
        return;
    position = p;
    // previousPosition always equals the old position here, so the direction is +1 when the value
    // rose, else -1.
    direction = p > previousPosition ? 1 : -1;
    previousPosition = p;
    sendChangeMessage();
    repaint();
}

int BigKnob::angleFromPoint (int x, int y, int c)
{
    const double dx = x - c;
    const double dy = y - c;
    double angle;

    // On the axes the quadrant formulas meet 0/0 or pick no branch: name them.
    if (dx == 0.0)
        angle = dy >= 0.0 ? 0.0 : 180.0;
    else if (dy == 0.0)
        angle = dx < 0.0 ? 90.0 : 270.0;
    else
    {
        // The factor converts radians to degrees. For example, the point (60, 60) gives d = 45 and
        // angle 315, which is position 30.
        const double d = std::atan (dx / dy) * 57.295828;
        if (dy > 0.0)
            angle = dx > 0.0 ? 360.0 - d : -d;
        else
            angle = 180.0 - d;
    }

    angle = juce::jlimit (0.0, 360.0, angle);
    // 0 to 360 degrees scale to positions 0 to 35; exactly 360 gives 35.
    return (int) (angle * 35.0 / 360.0);
}

int BigKnob::pictureForPosition (int p)
{
    const int s = juce::jlimit (0, highestPosition, p);
    // Positions 0 to 16 show pictures 19 to 35, and 17 to 35 show pictures 1 to 19.
    return s <= 16 ? s + 19 : s - 16;
}

void BigKnob::mouseDrag (const juce::MouseEvent& e)
{
    // The centre 50 matches the 100 px drawn knob, not the 120 px bounds.
    setPosition (juce::jlimit (0, highestPosition, angleFromPoint (e.x, e.y, 50)));
}

void BigKnob::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY > 0.0f)
        setPosition (position >= highestPosition ? 0 : position + 1);
    else if (wheel.deltaY < 0.0f)
        setPosition (position <= 0 ? highestPosition : position - 1);
}

void BigKnob::paintKnob (juce::Graphics& g)
{
    // The formula reduces to position x 36 / 35, so positions 0 to 34 show as themselves and 35
    // (which gives 36) is clamped. The epsilon keeps a result just under a whole number from
    // truncating down.
    shownStep = juce::jlimit (0, highestPosition, (int) ((360.0 - (35.0 - position) * (360.0 / 35.0)) / 10.0 + 1.0e-9));
    g.setColour (juce::Colour (0x55000000));
    g.fillEllipse (3.0f, 3.0f, 100.0f, 100.0f);
    const int k = pictureForPosition (shownStep);
    g.setOpacity (1.0f);
    // Picture k starts at x = 201 x k in the strip and is scaled from 200 px to 100 px.
    g.drawImage (filmstrip, 0, 0, 100, 100, picturePitch * k, 0, pictureSize, pictureSize);
}

void BigKnob::paint (juce::Graphics& g)
{
    if (hasBackground)
        g.drawImageAt (backgroundImage, 0, 0);
    paintKnob (g);
}
