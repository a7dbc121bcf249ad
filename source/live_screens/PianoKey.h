#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/** One key of the on-screen keyboard. Its note goes to the instrument at once
    on the current MIDI channel, with a velocity taken from the height at which
    the key was struck; it repaints only from its 40 ms timer, so fast runs of
    keys do not repaint keys that were pressed and released in between. */
class PianoKey : public juce::Component,
                 public juce::ChangeBroadcaster,
                 public juce::Timer
{
public:
    enum Kind
    {
        white = 0,
        black = 1
    };

    explicit PianoKey (MidiCntrState* engine);

    void setKey (int index, int kind, int x, int y);

    /** Plays the key struck y pixels below its top edge; nothing when it is
        already down or the height is past the playing area. */
    void pressAt (int y);
    void release();

    /** The velocity a press y pixels below the top of a key of that kind plays
        (rising to 127 and falling beyond it, never below 5), or -1 when a press
        that low plays nothing. */
    static int velocityForHeight (int kind, int y) noexcept;

    bool isPressed() const noexcept { return pressed; }
    bool isPaintedDown() const noexcept { return paintedDown; }
    int getVelocity() const noexcept { return velocity; }
    int getIndex() const noexcept { return keyIndex; }
    int getKind() const noexcept { return kind; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    static constexpr int whiteWidth = 60, whiteHeight = 390;
    static constexpr int blackWidth = 39, blackHeight = 237;
    static constexpr int repaintDelayMs = 40;

private:
    int noteNumber() const;

    MidiCntrState* engine;
    bool paintedDown = false;
    bool pressed = false;
    int keyIndex = 0;
    int velocity = 0;
    int kind = white;
    juce::Image upImage, downImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoKey)
};
