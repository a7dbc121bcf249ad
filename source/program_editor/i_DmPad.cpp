/*
 * Drives one drum pad. Moving the pointer over the pad's upper area sends a note-on at velocity
 * 100 on the engine's channel index plus one, and leaving the pad sends the note-off. After each
 * change, a 40 ms timer repaints only if the drawn highlight differs from the sounding state, and
 * paint records what it drew. In configuration mode, entering the pad broadcasts a change.
 */
#include "program_editor/i_DmPad.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "widgets/SkinImages.h"

namespace
{
constexpr int padSoundVelocity = 100, padFlashMs = 40, lowestPadPlayingY = 370;
} // namespace

i_DmPad::i_DmPad (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
    setOpaque (true);
}

i_DmPad::~i_DmPad()
{
    stopTimer();
}

void i_DmPad::setup (int left, int top, int width, int height, const juce::String& newName, int newNote,
                     int newVelocity, int newLow, int newHigh, int newMode)
{
    name = newName;
    note = newNote;
    velocity = newVelocity;
    low = newLow;
    high = newHigh;
    mode = newMode;
    padImage = SkinImages::get ("drum_pad");
    setBounds (left, top, width, height);
}

void i_DmPad::setName (const juce::String& newName)
{
    name = newName;
    repaint();
}

void i_DmPad::play (int y)
{
    // No note is sent while already sounding, below y 370 or without an engine, so moving over a
    // sounding pad never retriggers it.
    if (sounding || y > lowestPadPlayingY || engine == nullptr)
        return;

    playedVelocity = padSoundVelocity;
    engine->sendNoteOn (engine->getChannelIndex() + 1, note, padSoundVelocity, true, false);
    sounding = true;
    // The highlight is repainted after a short delay instead of at once.
    startTimer (padFlashMs);
}

void i_DmPad::mouseDown (const juce::MouseEvent& e)
{
    play (e.y);
}

void i_DmPad::mouseMove (const juce::MouseEvent& e)
{
    play (e.y);
}

void i_DmPad::mouseEnter (const juce::MouseEvent&)
{
    if (configMode)
        sendChangeMessage();
}

void i_DmPad::mouseExit (const juce::MouseEvent&)
{
    // Only a sounding pad sends a note-off, so passing over it below y 370 sends nothing on exit.
    if (! sounding || engine == nullptr)
        return;

    playedVelocity = 0;
    engine->sendNoteOff (engine->getChannelIndex() + 1, note, true, false);
    sounding = false;
    startTimer (padFlashMs);
}

void i_DmPad::timerCallback()
{
    stopTimer();

    // No repaint is needed if the last paint already showed the current state.
    if (sounding != drawnHighlight)
        repaint();
}

void i_DmPad::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff17191c));
    // The image is drawn into a fixed 100 x 100 area, whatever the pad's size.
    g.drawImage (padImage, 0, 0, 100, 100, 0, 0, padImage.getWidth(), padImage.getHeight());
    drawnHighlight = sounding;

    if (sounding)
    {
        g.setColour (juce::Colour (0x5599ffff));
        g.fillRoundedRectangle (5.0f, 5.0f, 90.0f, 90.0f, 5.0f);
    }
}
