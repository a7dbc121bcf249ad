/*
 * A skinned push button that reports a mouse press to its listeners, last added first, passing its
 * own id, and paints a body image with a right end cap and an optional centred caption.
 */
#include "librarian/LibBut.h"

#include "widgets/SkinImages.h"

LibBut::LibBut (const juce::String& captionText, int buttonId, float fontHeight)
    : caption (captionText),
      id (buttonId),
      captionFontHeight (fontHeight),
      bodyImage (SkinImages::get ("lib_button_body")),
      endCapImage (SkinImages::get ("lib_button_cap"))
{
    // The starting size is replaced once an owner calls setButtonBounds.
    setSize (60, 40);
}

LibBut::~LibBut() = default;

void LibBut::addListener (LibButListener* listener)
{
    listeners.add (listener);
}

void LibBut::notifyListeners()
{
    listeners.callLastFirst (this, [this] (LibButListener& l)
                             { l.libButtonClicked (this, id); });
}

void LibBut::setButtonBounds (int x, int y, int width, int height)
{
    setBounds (x, y, width, height);
    // Repainted even when the bounds are unchanged, so a caption changed by the owner shows.
    repaint();
}

void LibBut::mouseDown (const juce::MouseEvent&)
{
    notifyListeners();
}

void LibBut::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Centres the 24-pixel-high strip vertically: for a height of 40, y = (40 - 24) / 2 = 8.
    const int y = (h - 24) / 2;

    g.setOpacity (1.0f);
    // Each image is scaled from its 200 by 48 or 10 by 48 source to half size.
    g.drawImage (bodyImage, 0, y, 100, 24, 0, 0, 200, 48);
    g.drawImage (endCapImage, w - 5, y, 5, 24, 0, 0, 10, 48);

    if (caption.isNotEmpty())
    {
        g.setColour (juce::Colour (0xfff7f7f7));
        g.setFont (juce::Font ("Arial", captionFontHeight, juce::Font::plain));
        g.drawText (caption, 0, 0, w, h, juce::Justification::centred, true);
    }
}
