#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/EventWord.h"

class DovCont;
class MivaroAudioProcessor;

/** Told at once, synchronously, of every user action on a DovCont. The
    listener decides what to send and shows the outcome with setValueWithText;
    it must not delete the control that is calling it. */
class DovContListener
{
public:
    virtual ~DovContListener() = default;
    virtual void dovContChanged (DovCont* source, juce::int64 eventWord) = 0;
};

/** The parameter control of the live screens: knob (3), fader (4), drawbar
    (77), switch (13), LEDs (1, 101), bar (0), selector box (202) and step
    button (203). It neither sends nor stores what the user does: drags and the
    wheel propose a value (kind 1), presses report toggles and steps, and the
    shown value changes only when the owner sets it. */
class DovCont : public juce::Component
{
public:
    explicit DovCont (MivaroAudioProcessor* processorToUse);
    ~DovCont() override;

    void addListener (DovContListener* listener);
    void setup (int index, const juce::String& labelText, int x, int y, int width, int height, int minimumValue,
                int maximumValue, int styleCode);
    void setValueWithText (int newValue, const juce::String& text);
    void setEventAddress (int index, int a, int b);
    void setBackgroundFromImage (const juce::Image& source);
    void moveByScaled (int dx, int dy);
    void applyStyleColours (int code);

    /** The colour of the label the control draws itself (after setup, which resets it). */
    void setLabelColour (juce::uint32 colour);
    void notifyListeners (int kind, int eventValue);

    int getValue() const noexcept { return value; }
    const juce::String& getValueText() const noexcept { return valueText; }
    int getStyle() const noexcept { return style; }
    int getKnobFrame() const noexcept { return knobFrame; }
    int getFaderPosition() const noexcept { return faderPosition; }
    juce::uint32 getTextColour() const noexcept { return textColour; }
    juce::uint32 getValueColour() const noexcept { return valueColour; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    // fields owners set directly
    bool hoverEvents = false;
    juce::Image images[6];
    juce::StringArray valueNames;
    juce::String switchCaption;
    int capDesign = 0;

    // event kinds
    static constexpr int proposedKind = 1, enterKind = 2, exitKind = 3, barKind = 4, toggleKind = 6, stepKind = 7;

private:
    void propose (int newValue);
    void updateKnobFrame();
    void updateFaderPosition();
    float drawbarOffset() const;
    void drawLabel (juce::Graphics& g, const juce::String& text, float height, juce::uint32 colour, int x, int y, int w, int h,
                    juce::Justification justification = juce::Justification::centred);
    void paintFader (juce::Graphics& g, int w, int h);
    void paintDrawbar (juce::Graphics& g, int w);
    void paintSwitch (juce::Graphics& g, int w, int h);
    void paintLed (juce::Graphics& g, int x, int y, int w);

    MivaroAudioProcessor* processor;
    juce::Array<DovContListener*> listeners;
    juce::CriticalSection listenerLock;
    juce::Image backgroundImage;
    bool hasBackground = false;
    int eventIndex = 0, eventA = 0, eventB = 0;
    int value = -9;
    int minimum = 0, maximum = 0;
    int style = -1;
    int storedX = 0, storedY = 0, storedWidth = 0, storedHeight = 0;
    juce::uint32 textColour = 0xddffffff, valueColour = 0xffffffff;
    juce::String label, valueText;
    bool hasLabel = false;
    bool dragging = false, armed = false;
    int dragStartValue = 0, pressX = 0, pressY = 0;
    int knobFrame = 0;
    int faderPosition = 0;
    float step = 0.0f;
    int handleHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DovCont)
};
