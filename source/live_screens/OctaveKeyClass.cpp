/*
 * Draws the whole note range as a miniature strip and darkens everything outside a two-octave
 * window that starts at the start note. A press or drag turns the pointer's x, divided by the
 * scale, back into a note and moves the window so the pointer sits in its middle. Only the release
 * broadcasts, so the owner reads the octave once per gesture. The scale is set through
 * setScaledBounds, and both pointer handling and painting divide or multiply by it.
 */
#include "live_screens/OctaveKeyClass.h"

#include "widgets/SkinImages.h"

OctaveKeyClass::OctaveKeyClass() : stripImage (SkinImages::get ("keys_269"))
{
    setOpaque (true);
    setSize (stripWidth, stripHeight);
}

void OctaveKeyClass::setScaledBounds (float newScale, int x, int y, int w, int h)
{
    scale = newScale;
    setBounds ((int) ((float) x * scale), (int) ((float) y * scale), (int) ((float) w * scale), (int) ((float) h * scale));
}

void OctaveKeyClass::setStartNote (int note)
{
    startNote = juce::jlimit (0, 127, note);
    octave = startNote / 12;
    repaint();
}

int OctaveKeyClass::noteToX (int note) noexcept
{
    // Unscaled x of each semitone within a 25-pixel octave; for example, note 14 gives keyX[2] +
    // 25 = 31. Negative notes are treated as note 0.
    static const int keyX[] = { 0, 4, 6, 9, 10, 11, 14, 16, 20, 22, 23, 26 };
    const int n = juce::jmax (0, note);
    return keyX[n % 12] + pixelsPerOctave * (n / 12);
}

int OctaveKeyClass::xToNote (float x) noexcept
{
    static const int whiteToSemitone[] = { 0, 1, 2, 2, 3, 4, 5 };
    // Counts white keys of about 3.57 pixels each (25 / 7), splits them into whole octaves k and a
    // white key r, then adds the semitones skipped before r and 5 per octave. For example, x = 30
    // gives w ≈ 8.4, k = 1, r = 1, a = 1, so the note is 9 + 5 = 14.
    const float w = x / 3.573f;
    const int k = (int) (w / 7.0f);
    const int r = (int) (w - 7.0f * (float) k);
    const int a = juce::isPositiveAndBelow (r, 7) ? whiteToSemitone[r] : 0;
    return (int) (w + (float) a) + 5 * k;
}

void OctaveKeyClass::followPointer (float x)
{
    // A pointer dragged outside the strip leaves the window where it was.
    if (x < 0.0f || x > (float) getWidth())
        return;

    // The pointer sits in the middle of the bright two octaves: one octave of
    // the unscaled miniature to its left.
    setStartNote (xToNote (x / scale - (float) pixelsPerOctave));
}

void OctaveKeyClass::mouseDown (const juce::MouseEvent& e)
{
    followPointer (e.position.x);
}

void OctaveKeyClass::mouseDrag (const juce::MouseEvent& e)
{
    followPointer (e.position.x);
}

void OctaveKeyClass::mouseUp (const juce::MouseEvent&)
{
    sendChangeMessage();
}

void OctaveKeyClass::paint (juce::Graphics& g)
{
    const int x1 = (int) ((float) noteToX (startNote) * scale);
    // The end of the bright window, 24 semitones on.
    const int x2 = juce::jmax (0, (int) ((float) noteToX (startNote + 24) * scale));
    const int h = (int) ((float) stripHeight * scale);

    g.drawImage (stripImage, 0, 0, (int) ((float) stripWidth * scale), h, 0, 0, stripWidth, stripHeight);
    g.setColour (juce::Colour (0x66000000));
    // Darkens from the window's end to past the strip's right edge.
    g.fillRect (x2, 0, juce::roundToInt ((float) (stripWidth + 1) * scale), h);
    g.fillRect (0, 0, x1, h);
}
