/*
 * Draws a row of step boxes centred on a dark, translucent veil, with an optional caption above
 * them. The left and top offsets are fixed at construction from the size and segment count, and
 * paint, getSegmentBounds and getCaptionBounds all share them. setProgress fills boxes one step at
 * a time; the final step broadcasts instead of repainting, and so does any click on the veil.
 */
#include "transfer/progBarSM.h"

// A negative count is clamped to 0. For example, count 5 in 320 x 100 gives left = (320 - 150) / 2
// = 85 and top = (100 - 12) / 2 = 44.
progBarSM::progBarSM (int count, int x, int y, int width, int height)
    : segmentCount (juce::jmax (0, count)),
      left ((width - juce::jmax (0, count) * segmentPitch) / 2),
      top ((height - segmentHeight) / 2)
{
    setBounds (x, y, width, height);
}

juce::Rectangle<int> progBarSM::getSegmentBounds (int i) const noexcept
{
    return { left + segmentPitch * i, top, segmentWidth, segmentHeight };
}

void progBarSM::setProgress (int value)
{
    progress = value;

    // Only exact equality broadcasts. A larger value just repaints, with every box filled.
    if (value == segmentCount)
    {
        sendChangeMessage();
        return;
    }

    repaint (left, top, segmentPitch * segmentCount, segmentHeight);
}

void progBarSM::setCaption (const juce::String& text)
{
    caption = text;
    repaint (getCaptionBounds());
}

juce::Rectangle<int> progBarSM::getCaptionBounds() const noexcept
{
    // The caption ends 16 px above the boxes; with top 44 it spans y 4 to 28.
    return { 0, top - 40, getWidth(), 24 };
}

void progBarSM::mouseDown (const juce::MouseEvent&)
{
    sendChangeMessage();
}

void progBarSM::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xbc000000));

    if (caption.isNotEmpty())
    {
        g.setColour (juce::Colour (0xffeeeeee));
        g.setFont (juce::Font ("Arial", 16.0f, juce::Font::plain));
        g.drawFittedText (caption, getCaptionBounds().reduced (10, 0), juce::Justification::centred, 1, 0.8f);
    }

    for (int i = 0; i < segmentCount; ++i)
    {
        const auto box = getSegmentBounds (i);

        if (i < progress)
        {
            g.setColour (juce::Colour (0xff39a4ff));
            g.fillRect (box);
            g.setColour (juce::Colour (0xffaae4fb));
        }
        else
        {
            g.setColour (juce::Colour (0xff204d5e));
        }

        g.drawRect (box, 1);
    }
}
