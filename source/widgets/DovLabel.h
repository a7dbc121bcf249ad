#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A one-line text label with its own font, colour and justification, an
    optional flat or picture background, and a click sent as a change message. */
class DovLabel : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    DovLabel();

    void setText (const juce::String& newText);
    void setTextStyle (const juce::String& newText, const juce::String& newFontName, float newFontHeight, juce::uint32 newTextColour, int newFontStyleFlags, int newJustification);
    /** mode -1 picture, 0 none, 1 filled, 2 filled with a one-pixel outline. */
    void setBackground (int mode, juce::uint32 newFillColour, juce::uint32 newOutlineColour);

    const juce::String& getText() const noexcept { return text; }
    juce::Font getFont() const { return juce::Font (fontName, fontHeight, fontStyleFlags); }

    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;

    juce::Image backgroundImage; // drawn in mode -1

private:
    int backgroundMode = 0;
    float fontHeight = 13.0f;
    juce::uint32 textColour = 0xffffffff;
    juce::String fontName { "Arial" };
    juce::String text;
    int justification = juce::Justification::centred;
    int fontStyleFlags = juce::Font::plain;
    juce::uint32 fillColour = 0, outlineColour = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DovLabel)
};
