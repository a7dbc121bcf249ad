/*
 * Turns presses on one on-screen key into note-on and note-off calls to the engine on its current
 * channel. The velocity comes from the height of the press, and the note from the engine's
 * keyboard octave plus the key's index. Whether moving the pointer over keys plays them depends on
 * two engine flags that every key reads: touchMode and mouseKeyHeld. Repaints wait for a one-shot
 * timer, and paint records what it drew so the timer can skip a repaint.
 */
#include "live_screens/PianoKey.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "widgets/SkinImages.h"

namespace
{
// A press below y 370 plays nothing; white-key heights are counted from 114 pixels down.
constexpr int lowestPlayingY = 370;
constexpr int whiteKeyOffset = 114;
constexpr int softestVelocity = 5;
} // namespace

PianoKey::PianoKey (MidiCntrState* e) : engine (e)
{
    setOpaque (true);
}

void PianoKey::setKey (int index, int keyKind, int x, int y)
{
    keyIndex = index;
    kind = keyKind;

    if (kind == white)
    {
        upImage = SkinImages::get ("key_white_up");
        downImage = SkinImages::get ("key_white_down");
        setBounds (x, y, whiteWidth, whiteHeight);
    }
    else
    {
        upImage = SkinImages::get ("key_black_up");
        downImage = SkinImages::get ("key_black_down");
        setBounds (x, y, blackWidth, blackHeight);
    }
}

int PianoKey::velocityForHeight (int keyKind, int y) noexcept
{
    if (y > lowestPlayingY)
        return -1;

    // Worked values: a white key at y 200 gives 86; at y 300 it gives 186, which folds back to 254
    // - 186 = 68; at y 50 it gives 0, which is raised to 5. A black key at y 371 gives -1.
    int v = keyKind == white ? juce::jmax (0, y - whiteKeyOffset) : y;

    if (v > 127)
        v = 254 - v;

    return juce::jlimit (softestVelocity, 127, v);
}

int PianoKey::noteNumber() const
{
    // Read again at every press and release, so a release follows an octave change made while the
    // key was down.
    return 12 * engine->keyboardOctave + keyIndex;
}

void PianoKey::pressAt (int y)
{
    // mouseMove calls this repeatedly, so a held key sends only one note-on.
    if (pressed)
        return;

    const int v = velocityForHeight (kind, y);

    if (v < 0)
        return;

    velocity = v;
    engine->sendNoteOn (engine->currentChannel, noteNumber(), velocity, true, false);
    pressed = true;
    // The repaint waits for the timer instead of happening here.
    startTimer (repaintDelayMs);
}

void PianoKey::release()
{
    if (! pressed)
        return;

    velocity = 0;
    // The note is taken from the octave now: the range strip may have moved it.
    engine->sendNoteOff (engine->currentChannel, noteNumber(), true, false);
    pressed = false;
    startTimer (repaintDelayMs);
}

//==============================================================================
void PianoKey::mouseDown (const juce::MouseEvent& e)
{
    pressAt (e.y);

    // The held flag lives in the engine so that moving into another key plays it; in touch mode,
    // moving plays keys without the flag.
    if (! engine->touchMode)
        engine->mouseKeyHeld = true;
}

void PianoKey::mouseMove (const juce::MouseEvent& e)
{
    if (engine->touchMode || engine->mouseKeyHeld)
        pressAt (e.y);
}

void PianoKey::mouseExit (const juce::MouseEvent&)
{
    if (engine->touchMode || engine->mouseKeyHeld)
        release();
}

void PianoKey::mouseUp (const juce::MouseEvent&)
{
    if (! engine->touchMode)
        engine->mouseKeyHeld = false;

    // Releases even when touchMode is set; a key that is not down ignores it.
    release();
}

//==============================================================================
void PianoKey::timerCallback()
{
    stopTimer();

    // A press and release inside 40 ms leave the picture as it was, with no repaint.
    if (pressed != paintedDown)
        repaint();
}

void PianoKey::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff000000));
    g.drawImageAt (pressed ? downImage : upImage, 0, 0);
    paintedDown = pressed;
}
