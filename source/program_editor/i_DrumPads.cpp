/*
 * Builds the drum pad screen from the engine's drum pad block: one i_DmPad per pad of the current
 * set, set up from that pad's record. Fields are read and written with DrumPadBlock's helpers at
 * padRecord (set, pad) plus the field's offset. In configuration mode the screen listens to an
 * i_DK_Config strip, and a pad the pointer enters is loaded into it. The strip's flagged edits are
 * written into the block and onto the selected pad, and the strip is then reloaded to show what
 * was stored.
 */
#include "program_editor/i_DrumPads.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "MIDI_Engine/DrumPadBlock.h"

i_DrumPads::i_DrumPads (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
    using namespace DrumPadBlock;
    // The settings are loaded before the block is first read.
    engine->loadDrumPadSettings();
    setOpaque (true);

    const auto& b = block();

    for (int p = 0; p < numPads; ++p)
    {
        // Each pad's position, size, name, note, velocity, range and mode come from its record in
        // the current set.
        const auto r = padRecord (currentSet, p);
        auto* pad = pads.add (new i_DmPad (engine));
        pad->setup (readWord (b, r + left), readWord (b, r + top), readWord (b, r + width), readWord (b, r + height),
                    readName (b, r + padName), readByte (b, r + note), readByte (b, r + velocity), readByte (b, r + low),
                    readByte (b, r + high), readByte (b, r + mode));
        addAndMakeVisible (pad);
        pad->addChangeListener (this);
    }

    // The status label is added hidden.
    addChildComponent (statusLabel);
    statusLabel.setBounds (140, 10, 500, 20);
    statusLabel.setFont (juce::Font (14.0f));
    statusLabel.setJustificationType (juce::Justification::centredLeft);
    statusLabel.setEditable (false);
    statusLabel.setColour (juce::Label::textColourId, juce::Colour (0xffcccccc));
}

i_DrumPads::~i_DrumPads()
{
    // Turning config mode off stops listening to any strip still attached.
    setConfigMode (false, nullptr);

    for (auto* pad : pads)
        pad->removeChangeListener (this);
}

juce::MemoryBlock& i_DrumPads::block()
{
    return engine->drumPadBlock;
}

int i_DrumPads::fieldPosition (int pad, int field) const noexcept
{
    using namespace DrumPadBlock;
    return padRecord (currentSet, pad) + field;
}

juce::String i_DrumPads::noteText (int note)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Clamped to 0-127, with the octave as note / 12 and no offset, so 60 reads "C5" and 0 reads
    // "C0".
    const auto n = juce::jlimit (0, 127, note);
    return juce::String (names[n % 12]) + juce::String (n / 12);
}

void i_DrumPads::setConfigMode (bool on, i_DK_Config* strip)
{
    // The old strip is detached before switching, so a new strip never leaves two attached.
    if (config != nullptr)
        config->removeChangeListener (this);

    configMode = on;

    for (auto* pad : pads)
        pad->configMode = on;

    // Off, or on with a null strip, leaves no strip attached.
    config = on ? strip : nullptr;

    if (config != nullptr)
    {
        config->addChangeListener (this);
        // The current set's first pad is shown at once.
        loadPadIntoConfig (currentSet, 0);
    }
}

void i_DrumPads::loadPadIntoConfig (int set, int pad)
{
    using namespace DrumPadBlock;
    if (config == nullptr || ! juce::isPositiveAndBelow (set, numSets) || ! juce::isPositiveAndBelow (pad, numPads))
        return;

    const auto& b = block();
    const auto r = padRecord (set, pad);
    config->selectedPad = pad;
    config->setField (juce::String (readWord (b, r + left)), i_DK_Config::leftField);
    config->setField (juce::String (readWord (b, r + top)), i_DK_Config::topField);
    config->setField (juce::String (readWord (b, r + width)), i_DK_Config::widthField);
    config->setField (juce::String (readWord (b, r + height)), i_DK_Config::heightField);
    config->setField (readName (b, r + padName), i_DK_Config::nameField);
    config->setField (noteText (readByte (b, r + note)), i_DK_Config::noteField);
    config->setField (juce::String (readByte (b, r + velocity)), i_DK_Config::velocityField);
    // Any non-zero mode byte shows "DYNAMIC"; 0 shows "STATIC", which also hides the range fields.
    config->setField (readByte (b, r + mode) != 0 ? "DYNAMIC" : "STATIC", i_DK_Config::modeField);
    config->setField (juce::String (readByte (b, r + low)), i_DK_Config::lowField);
    config->setField (juce::String (readByte (b, r + high)), i_DK_Config::highField);
    // The set's name is read from the record of the set's first pad.
    config->setField (readName (b, padRecord (set, 0)), i_DK_Config::setNameField);
}

void i_DrumPads::applyConfigField (int field, const juce::String& text)
{
    using namespace DrumPadBlock;
    if (config == nullptr || ! juce::isPositiveAndBelow (config->selectedPad, numPads))
        return;

    const auto p = config->selectedPad;
    auto* pad = pads[p];
    auto& b = block();
    // getIntValue gives 0 for non-numeric text.
    const auto value = text.getIntValue();

    switch (field)
    {
        // Position and size edits update the block and the pad's bounds together.
        case i_DK_Config::leftField:
            writeWord (b, fieldPosition (p, left), value);
            pad->setTopLeftPosition (value, pad->getY());
            break;
        case i_DK_Config::topField:
            writeWord (b, fieldPosition (p, top), value);
            pad->setTopLeftPosition (pad->getX(), value);
            break;
        case i_DK_Config::widthField:
            writeWord (b, fieldPosition (p, width), value);
            pad->setSize (value, pad->getHeight());
            break;
        case i_DK_Config::heightField:
            writeWord (b, fieldPosition (p, height), value);
            pad->setSize (pad->getWidth(), value);
            break;
        case i_DK_Config::nameField:
            writeName (b, fieldPosition (p, padName), text);
            // The pad shows at most nameLength characters of the new name.
            pad->setName (text.substring (0, nameLength));
            break;
        case i_DK_Config::noteField:
            writeByte (b, fieldPosition (p, note), juce::jlimit (0, 127, value));
            pad->setNote (juce::jlimit (0, 127, value));
            break;
        case i_DK_Config::velocityField:
            // Only the block changes; the pad keeps the velocity it was set up with, and it plays
            // at 100 anyway.
            writeByte (b, fieldPosition (p, velocity), juce::jlimit (1, 127, value));
            break;
        case i_DK_Config::modeField:
            writeByte (b, fieldPosition (p, mode), text == "STATIC" ? 0 : 1);
            break;
        case i_DK_Config::lowField:
            // Lo is at least 1 and at most the stored Hi; for example, with Hi at 90, typing 120
            // stores 90 and typing 0 stores 1.
            writeByte (b, fieldPosition (p, low), juce::jmin (juce::jmax (1, value), readByte (b, fieldPosition (p, high))));
            break;
        case i_DK_Config::highField:
            // Hi is at most 127 and at least the stored Lo; for example, with Lo at 40, typing 10
            // stores 40.
            writeByte (b, fieldPosition (p, high), juce::jmax (juce::jmin (127, value), readByte (b, fieldPosition (p, low))));
            break;
        case i_DK_Config::setNameField:
            // Written to pad 0's record of the current set, where loadPadIntoConfig reads it back.
            writeName (b, padRecord (currentSet, 0), text);
            break;
        default:
            break;
    }
}

void i_DrumPads::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* strip = config.getComponent(); strip != nullptr && source == strip)
    {
        // The strip's edits go into the selected pad, and it shows what was kept.
        for (int f = 0; f < i_DK_Config::numFields; ++f)
            if (strip->isFieldChanged (f))
                applyConfigField (f, strip->getText (f));

        strip->clearChanges();
        // Reloading replaces the typed texts with the stored, clamped values.
        loadPadIntoConfig (currentSet, strip->selectedPad);
        return;
    }

    // A pad broadcasts only when entered in config mode; any other source gives a null cast, which
    // indexOf does not find among the pads.
    const int i = pads.indexOf (dynamic_cast<i_DmPad*> (source));

    if (i >= 0 && configMode)
        loadPadIntoConfig (currentSet, i);
}

void i_DrumPads::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff17191c));
}
