/*
 * Draws a vertical meter from the meter_scale picture and animates its fall: setLevel raises the
 * level and (re)starts a 60 ms timer whose ticks call fallOneStep until the level reaches 0, and
 * paint lights the lower part of the scale in proportion to the level.
 */
#include "widgets/Vu_Meter.h"

#include "widgets/SkinImages.h"

Vu_Meter::Vu_Meter()
    : meterImage (SkinImages::get ("meter_scale"))
{
    setOpaque (true);
    juce::ignoreUnused (scale);
}

Vu_Meter::~Vu_Meter()
{
    stopTimer();
}

void Vu_Meter::setMeterBounds (int x, int y, int w, int h)
{
    storedX = x;
    storedY = y;
    storedWidth = 5;
    setBounds (x, y, w, h);
    setVisible (true);
}

void Vu_Meter::setLevel (int newLevel)
{
    // An equal level is not ignored: it restarts the fall.
    if (newLevel < level)
        return;
    level = newLevel;
    repaint();
    startTimer (fallInterval);
}

void Vu_Meter::fallOneStep()
{
    // E.g. 20 falls to 12, then to 4, which snaps to 0 and stops the timer.
    level -= 8;
    if (level < 5)
        level = 0;
    repaint();
    if (level < 5)
        stopTimer();
}

void Vu_Meter::timerCallback()
{
    fallOneStep();
}

void Vu_Meter::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colour (0xff5a5058));
    g.drawRoundedRectangle (0.0f, 0.0f, 5.0f, 109.0f, 2.0f, 1.0f);

    // 0.8359375 × 128 = 107, so a level of 128 or more lights all 107 rows; level 64 gives lit
    // 53.5 and top 53.
    const float lit = 0.8359375f * (float) level;
    const int top = juce::jlimit (0, 107, (int) (107.0f - lit));

    // the unlit part as a faint ghost of the scale, the lit part at full strength
    g.setColour (juce::Colours::black.withAlpha (0.14f));
    if (top > 0)
        g.drawImage (meterImage, 1, 1, 3, top, 0, 0, 3, top);
    g.setColour (juce::Colours::black);
    if (top < 107)
        g.drawImage (meterImage, 1, 1 + top, 3, 107 - top, 0, top, 3, 107 - top);
}
