#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class MidiCntrState;

/** Plays the instrument from the computer keyboard while it has the keyboard
    focus: z s x d c v g b h n j m are one octave from C, o and p move the
    octave, u and i the velocity, the space bar silences every note. A status
    line tells what happened and clears itself after 750 ms. */
class KeyPlayClass : public juce::Component,
                     public juce::Timer
{
public:
    explicit KeyPlayClass (MidiCntrState* engine);
    ~KeyPlayClass() override;

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void modifierKeysChanged (const juce::ModifierKeys&) override {}
    void resized() override {}
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusLost (FocusChangeType) override;
    void timerCallback() override;

    /** One character of the key map (lower-case letters, the space bar as a
        blank); false for any other. */
    bool handleKey (int character);

    void noteOn (int semitone);
    void noteOff (int note);
    static juce::String noteName (int note);
    void setStatus (const juce::String& text);
    void sendKeyCode (int code, int value);

    int getVelocity() const noexcept { return velocity; }
    int getBaseNote() const noexcept { return baseNote; }
    const juce::String& getStatus() const noexcept { return status; }
    bool isNoteOn (int note) const noexcept { return juce::isPositiveAndBelow (note, 128) && noteTable[(size_t) note] != 0; }

    /** The note keys in the order they are tested, and the key code that tells
        whether each is still down. */
    static constexpr const char* noteKeys = "zsxdcvgbhnjm";

    /** Whether a key is held down now; tests answer in its place. */
    std::function<bool (int keyCode)> isKeyDown;

    juce::uint32 backgroundColour = 0x000a0a0a;
    juce::uint32 textColour = 0xffffffff;

    static constexpr int statusTimeoutMs = 750;
    static constexpr int softestVelocity = 5;

private:
    void releaseHeldNotes (bool onlyReleasedKeys);

    MidiCntrState* engine;
    int velocity = 100;
    int baseNote = 36;
    juce::String status;
    std::array<juce::uint8, 128> noteTable {};

    // The note each note key started, -1 while it plays none: its key-up ends
    // that note even after an octave change.
    std::array<int, 12> heldNotes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyPlayClass)
};
