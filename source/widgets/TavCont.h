#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/EventWord.h"

class MidiCntrState;

/** The control behind an instrument parameter: one integer value with a range,
    a display format and a five-byte instrument address, drawn as a list box,
    value text, bar, LED, knob, vertical fader or two-state switch. Every user
    change is clamped, stored, reported to the owner (event kind 17) and sent to
    the instrument through the engine; a press on a list box with a large range,
    or a double-click, asks the owner for the value-entry popup (kind 19). */
class TavCont : public juce::Component,
                public juce::ChangeBroadcaster,
                public juce::Timer
{
public:
    explicit TavCont (MidiCntrState* engineToUse);
    ~TavCont() override;

    // styles the screens use
    static constexpr int listStyle = 0, ledStyle = 1, knobStyle = 3, faderStyle = 4, knobListStyle = 50,
                         abSwitchStyle = 51, prePostSwitchStyle = 52, textStyle = 53, barStyle = 54,
                         ledBelowStyle = 101;
    static constexpr int editKind = 17, popupKind = 19;
    /** The columns of the bar picture's rounded right end. */
    static constexpr int barEndWidth = 10;

    void setup (int parameterNumber, const juce::String& labelText, int minimumValue, int maximumValue, int formatId);
    void setSendAddress (int a0, int modelPage, int channel, int a1, int a2, int a3, int a4);
    void setBoundsAndStyle (float x, float y, float width, float height, int style);
    void setRange (int minimumValue, int maximumValue);
    void setLeft (float x);
    void setScale (float s);

    void setValue (int newValue);
    void userSetValue (int newValue);
    void setValueAndNotify (int newValue, bool postEvent, bool send);
    void clickStep();

    void postEventWord (int kind);
    void requestValuePopup();
    juce::String getValueText() const;
    void buildValueList (juce::StringArray& names, juce::Array<int>& values) const;
    void loadValueFromSetup (int zone);
    void storeValueToSetup (int zone);
    void applyStyleColours (int code);
    void setBackgroundFromImage (const juce::Image& image);
    void sendParameter();
    bool hasSmallRange() const noexcept;

    int getValue() const noexcept { return value; }
    int getMinimum() const noexcept { return minimum; }
    int getMaximum() const noexcept { return maximum; }
    int getStyle() const noexcept { return style; }
    const juce::String& getLabel() const noexcept { return label; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override { stopTimer(); }

    // fields owners set directly
    MidiCntrState* engine;
    float dragSensitivity = 2.0f;
    juce::uint8 a0 = 0;
    juce::uint16 modelPage = 0;
    juce::uint8 channel = 0;
    juce::uint8 a1 = 0;
    int a2 = 0, a3 = 0, a4 = 0;
    int parameterNumber = 0; // up to 16 bits: the riff numbers lie above 255
    int targetCode = 0;
    bool labelHidden = true;
    int formatId = 0;
    EventList events;
    juce::uint32 labelColour = 0xddffffff, valueColour = 0xffffffff;
    bool pairedSend = false;
    bool allChannels = false;
    float labelFontHeight = 13.0f, valueFontHeight = 13.0f;
    bool clickOnly = false;
    int valueFontStyle = 0;
    juce::Justification labelJustification { juce::Justification::centred };
    juce::Justification valueJustification { juce::Justification::centred };

    // state the paint tests read
    bool dragging = false;
    int knobFrame = 0;
    int faderPosition = 0;
    float step = 0.0f;
    int handleSize = 0;
    juce::Image images[6];

private:
    enum class Press
    {
        clickStep,
        popup,
        drag
    };
    Press pressActionFor (int styleCode) const noexcept;
    void storeValue (int newValue);
    void updateGeometry();
    void loadStyleImages();
    void applyBounds();
    void sendOnce (int sendA1, int sendA4);
    void drawText (juce::Graphics& g, const juce::String& text, float fontHeight, int fontStyle, juce::uint32 colour,
                   juce::Justification justification, int x, int y) const;
    void paintListBox (juce::Graphics& g, int y0) const;
    /** The bar picture: its left 180 columns, or, in a narrower control, as
        much as fits with the picture's right end at the control's edge. */
    void paintBar (juce::Graphics& g, int y0) const;
    void paintLed (juce::Graphics& g, int x, int y) const;
    void paintFader (juce::Graphics& g) const;
    void paintSwitch (juce::Graphics& g) const;

    int value = 0;
    int minimum = 0, maximum = 0;
    int style = 0;
    juce::String label;
    float storedX = 0, storedY = 0, storedWidth = 0, storedHeight = 0;
    int scaledX = 0, scaledY = 0;
    float scale = 1.0f;
    int dragStartValue = 0, pressX = 0, pressY = 0;
    bool hasBackground = false;
    juce::Image backgroundImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavCont)
};
