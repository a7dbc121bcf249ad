/*
 * Turns computer-keyboard presses into MIDI notes on the engine's current channel while this
 * component has focus. keyPressed passes cursor keys and F5/F6 to the engine's keyPlayCallback,
 * and passes other characters, in lower case, to handleKey, which starts notes or changes octave
 * and velocity. noteTable records which notes sound and heldNotes which note each of the twelve
 * keys started, so keyStateChanged and focusLost can end exactly those notes. setStatus shows a
 * line and restarts a 750 ms timer that clears it.
 */
#include "live_screens/KeyPlayClass.h"

#include "MIDI_Engine/MidiCntrState.h"

namespace
{
constexpr int cursorBackCode = 621;
constexpr int cursorForwardCode = 622;
constexpr int f6Code = 623;
constexpr int f5Code = 624;
} // namespace

KeyPlayClass::KeyPlayClass (MidiCntrState* e) : engine (e)
{
    heldNotes.fill (-1);
    isKeyDown = [] (int keyCode) { return juce::KeyPress::isKeyCurrentlyDown (keyCode); };
    setWantsKeyboardFocus (true);
    setSize (10, 10);
}

KeyPlayClass::~KeyPlayClass()
{
    stopTimer();
}

//==============================================================================
bool KeyPlayClass::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();

    // Up and left step back and down and right step forward, each sent to the engine with value 0.
    // Other codes above 255 are declined so an enclosing component can act on them.
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey)
        sendKeyCode (cursorBackCode, 0);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey)
        sendKeyCode (cursorForwardCode, 0);
    else if (code == juce::KeyPress::F5Key)
        sendKeyCode (f5Code, 0);
    else if (code == juce::KeyPress::F6Key)
        sendKeyCode (f6Code, 0);
    else if (code > 255)
        return false;
    else
        // A letter arrives upper-case on some systems and as typed on others
        // (lower-case on X11): the map is read in lower case either way.
        return handleKey ((int) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code));

    return true;
}

bool KeyPlayClass::handleKey (int character)
{
    // Key z is semitone 0 and m is semitone 11 above baseNote.
    for (int s = 0; s < 12; ++s)
    {
        if (character == noteKeys[s])
        {
            noteOn (s);
            return true;
        }
    }

    switch (character)
    {
        case ' ':
            for (int n = 0; n < 128; ++n)
                noteOff (n);
            // heldNotes is cleared after the note-offs, so key-ups still arriving for these keys
            // release nothing.
            heldNotes.fill (-1);
            setStatus ("All Notes OFF");
            return true;

        case 'i':
            // Starting from 100 in steps of 5, velocity tops out at 125, since 120 is below 122
            // and 125 is not.
            if (velocity < 122)
                velocity += 5;
            setStatus ("Note Velocity: " + juce::String (velocity));
            return true;

        case 'u':
            // A note-on of velocity 0 would be heard as a note-off.
            if (velocity > softestVelocity)
                velocity -= 5;
            setStatus ("Note Velocity: " + juce::String (velocity));
            return true;

        case 'p':
            // From 36 the base note climbs to 48, 60 and on to 120, where it stops. The octave
            // shown is baseNote / 12 - 2, so 36 shows 1 and 120 shows 8.
            if (baseNote < 115)
                baseNote += 12;
            setStatus ("Octave " + juce::String (baseNote / 12 - 2));
            return true;

        case 'o':
            if (baseNote > 0)
                baseNote -= 12;
            setStatus ("Octave " + juce::String (baseNote / 12 - 2));
            return true;

        default:
            return false;
    }
}

void KeyPlayClass::noteOn (int semitone)
{
    const int n = baseNote + semitone;

    // Notes above 127 start nothing, but the status line is still written.
    if (n <= 127)
    {
        // The key's auto-repeat, or a key still sounding from before an
        // octave change, starts nothing new.
        if (noteTable[(size_t) n] != 0 || heldNotes[(size_t) semitone] >= 0)
            return;

        noteTable[(size_t) n] = 1;
        heldNotes[(size_t) semitone] = n;
        engine->sendNoteOn (engine->currentChannel, n, velocity, true, false);
    }

    setStatus ("Play Chn: " + juce::String (engine->currentChannel) + " Key: " + noteName (n) + " Vel: " + juce::String (velocity));
}

void KeyPlayClass::noteOff (int note)
{
    // Out-of-range notes are ignored, so noteTable is never indexed outside 0 to 127.
    if (! juce::isPositiveAndBelow (note, 128))
        return;

    noteTable[(size_t) note] = 0;
    engine->sendNoteOff (engine->currentChannel, note, true, false);
}

juce::String KeyPlayClass::noteName (int note)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Note 61 is C#5: the name comes from note mod 12 and the octave from note / 12.
    return names[note % 12] + juce::String (note / 12);
}

void KeyPlayClass::releaseHeldNotes (bool onlyReleasedKeys)
{
    for (int s = 0; s < 12; ++s)
    {
        const int note = heldNotes[(size_t) s];

        if (note < 0)
            continue;

        // The map's letters are passed as upper-case key codes; while a key is still down, its
        // note keeps sounding.
        if (onlyReleasedKeys && isKeyDown (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) noteKeys[s])))
            continue;

        heldNotes[(size_t) s] = -1;

        if (noteTable[(size_t) note] != 0)
            noteOff (note);
    }
}

bool KeyPlayClass::keyStateChanged (bool)
{
    auto before = heldNotes;
    releaseHeldNotes (true);
    // The key state counts as used only when some held note was released.
    return before != heldNotes;
}

void KeyPlayClass::focusLost (FocusChangeType)
{
    // Key-ups go to whoever has the focus now: end what this player started.
    releaseHeldNotes (false);
}

//==============================================================================
void KeyPlayClass::setStatus (const juce::String& text)
{
    status = text;
    repaint();
    // Each new line restarts the 750 ms countdown.
    startTimer (statusTimeoutMs);
}

void KeyPlayClass::timerCallback()
{
    stopTimer();
    status.clear();
    repaint();
}

void KeyPlayClass::sendKeyCode (int code, int value)
{
    engine->keyPlayCallback (code, value);
}

void KeyPlayClass::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (textColour));
    g.setFont (juce::Font ("Arial", 12.0f, juce::Font::plain));
    g.drawText (status, 0, 0, 400, 20, juce::Justification::centredLeft, true);
}
