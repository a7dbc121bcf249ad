#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/** One on-screen drum pad: the pointer passing over it plays its note on the
    current MIDI channel (velocity 100) until it leaves. In configuration mode
    the pointer entering it asks for its settings (a change broadcast). */
class i_DmPad : public juce::Component,
                public juce::ChangeBroadcaster,
                private juce::Timer
{
public:
    explicit i_DmPad (MidiCntrState* engine);
    ~i_DmPad() override;

    void setup (int left, int top, int width, int height, const juce::String& name, int note, int velocity, int low,
                int high, int mode);
    void setNote (int newNote) noexcept { note = newNote; }
    void setName (const juce::String& newName) override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    bool isSounding() const noexcept { return sounding; }
    int getNote() const noexcept { return note; }
    const juce::String& getName() const noexcept { return name; }

    bool configMode = false;

private:
    void play (int y);
    void timerCallback() override;

    MidiCntrState* const engine;
    juce::String name;
    int note = 0, playedVelocity = 0, low = 0, high = 127, mode = 0, velocity = 100;
    bool drawnHighlight = false, sounding = false;
    juce::Image padImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (i_DmPad)
};
