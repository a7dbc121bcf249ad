#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The key-range strip: the whole MIDI note range in miniature, with the two
    octaves from the start note bright. Pressing or dragging moves the start
    note under the pointer; releasing broadcasts a change, and the owner reads
    the octave. */
class OctaveKeyClass : public juce::Component,
                       public juce::ChangeBroadcaster
{
public:
    OctaveKeyClass();

    /** Bounds = each value times the scale, truncated. */
    void setScaledBounds (float scale, int x, int y, int w, int h);

    /** Clamps to 0..127; the octave follows. Repaints, does not broadcast. */
    void setStartNote (int note);

    int getStartNote() const noexcept { return startNote; }
    int getOctave() const noexcept { return octave; }
    float getScale() const noexcept { return scale; }

    /** Unscaled x of a note's key in the miniature (25 pixels an octave). */
    static int noteToX (int note) noexcept;

    /** The white key under an unscaled x; negative left of the range. */
    static int xToNote (float x) noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    static constexpr int stripWidth = 269;
    static constexpr int stripHeight = 18;
    static constexpr int pixelsPerOctave = 25;

private:
    void followPointer (float x);

    float scale = 1.0f;
    int octave = 0;
    int startNote = 0;
    juce::Image stripImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OctaveKeyClass)
};
