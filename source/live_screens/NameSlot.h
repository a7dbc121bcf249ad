#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/EventWord.h"

/** A channel's program as the mixer shows it. In program mode (58 x 70, in the
    header band) it shows the program number, the name on two lines and the
    category icon, and a click asks for the program selection of its channel;
    in caption mode (58 x 18, at a strip's foot) it shows the category name. */
class NameSlot : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    enum Mode
    {
        programMode = 0,
        captionMode = 1
    };

    NameSlot (int mode, int channel);

    void setProgram (const juce::String& numberText, const juce::String& name, int category, int subCategory);
    void setCategoryText (const juce::String& text);

    /** Splits a program name over the two lines: a name of ten characters or
        more breaks at its first blank, or at the second when the first word is
        shorter than five characters and the two words fit the slot's width. */
    void setNameLines (const juce::String& name);

    /** The name lines' font, and the width they are drawn in: the slot's
        58 pixels less the 6-pixel indent and a 2-pixel margin (a longer line
        ends with an ellipsis). */
    static juce::Font nameFont();
    static constexpr int nameLineWidth = 50;

    /** The program request: kind 12, context 11 (programs) and the channel. */
    void postProgramRequest();

    void paint (juce::Graphics&) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    int getChannel() const noexcept { return channel; }
    int getMode() const noexcept { return mode; }
    bool isPressed() const noexcept { return pressed; }
    const juce::String& getCaption() const noexcept { return caption; }
    const juce::String& getNumberText() const noexcept { return numberText; }
    const juce::String& getNameLine1() const noexcept { return nameLine1; }
    const juce::String& getNameLine2() const noexcept { return nameLine2; }
    int getCategory() const noexcept { return category; }
    int getSubCategory() const noexcept { return subCategory; }

    static constexpr int requestKind = 12;
    static constexpr int programContext = 11;

    /** The requests posted since the owner last drained them. */
    EventList events;

private:
    void paintProgram (juce::Graphics&);
    void paintCaption (juce::Graphics&);

    const int channel;
    const int mode;
    juce::String caption { "Piano" };
    juce::String numberText { "BS1:0001" };
    juce::uint8 category = 0, subCategory = 0;
    bool pressed = false;
    juce::uint32 numberColour = 0xffffffff;
    juce::uint32 nameColour = 0xffd3ecf0;
    juce::uint32 captionColour = 0xffd3ecf0;
    juce::String nameLine1, nameLine2;
    juce::Image captionBackground, programBackground, categorySheet;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NameSlot)
};
