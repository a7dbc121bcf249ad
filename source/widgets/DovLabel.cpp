/*
 * Draws one string in a settable font, colour and justification over one of four backgrounds, and
 * broadcasts a change message when pressed inside its edges. Only setText repaints; the other
 * setters just store values.
 */
#include "widgets/DovLabel.h"

DovLabel::DovLabel() = default;

void DovLabel::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

// Stores every text and font setting at once without repainting, so the new look appears at the
// next repaint.
void DovLabel::setTextStyle (const juce::String& newText, const juce::String& newFontName, float newFontHeight, juce::uint32 newTextColour, int newFontStyleFlags, int newJustification)
{
    text = newText;
    fontName = newFontName;
    fontHeight = newFontHeight;
    textColour = newTextColour;
    fontStyleFlags = newFontStyleFlags;
    justification = newJustification;
}

void DovLabel::setBackground (int mode, juce::uint32 newFillColour, juce::uint32 newOutlineColour)
{
    backgroundMode = mode;
    fillColour = newFillColour;
    outlineColour = newOutlineColour;
}

void DovLabel::mouseDown (const juce::MouseEvent& e)
{
    // the edge pixels do not count as a press on the label
    if (e.x > 0 && e.x < getWidth() && e.y > 0 && e.y < getHeight())
        sendChangeMessage();
}

void DovLabel::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    // Mode -1 copies the top-left w x h of backgroundImage unscaled. Mode 0, and any value other
    // than -1, 1 or 2, draws no background.
    if (backgroundMode == -1)
        g.drawImage (backgroundImage, 0, 0, w, h, 0, 0, w, h);

    if (backgroundMode == 1 || backgroundMode == 2)
    {
        g.fillAll (juce::Colour (fillColour));
        if (backgroundMode == 2)
        {
            g.setColour (juce::Colour (outlineColour));
            g.drawRect (0, 0, w, h, 1);
        }
    }

    // The text is drawn last, over any background, and is cut off rather than ended with an
    // ellipsis when it does not fit.
    g.setColour (juce::Colour (textColour));
    g.setFont (juce::Font (fontName, fontHeight, fontStyleFlags));
    g.drawText (text, 0, 0, w, h, juce::Justification (justification), false);
}
