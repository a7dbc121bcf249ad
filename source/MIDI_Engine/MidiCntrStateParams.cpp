/*
 * Turns parameter-map rows and raw five-field addresses into outgoing MIDI and keeps each
 * channel's program edits in step. sendParameter reads a row's kind, channel and slot and picks an
 * encoding: controller triples spelling out an address and a 14-bit value, a plain controller, a
 * program select or a SysEx setup number. Controller buffers then go through getPorts(), now or
 * after a delay. Values that share a byte with other settings are first merged into the program
 * edits by applyParameterLocally, so the byte sent carries the other bits too. setParameter and
 * its wrappers store the value before sending and post a parameter event when asked.
 */
#include "MIDI_Engine/MidiCntrState.h"

namespace
{
using Map = ChannelParamMap;

constexpr int channelCount = ChannelParamMap::numChannels;

bool isChannelIndex (int channel) noexcept
{
    return channel >= 0 && channel < channelCount;
}

/** A value as the two 7-bit halves of value + 8192. Values the halves cannot
    carry are clamped: a wrapped high half would reach the instrument as a
    completely different value (8192 would arrive as -8192). */
std::pair<int, int> splitOffsetValue (int value) noexcept
{
    // The value is offset by 8192 and split. For example, 0 becomes 8192 and gives (64, 0); -1
    // becomes 8191 and gives (63, 127).
    const auto v = juce::jlimit (MidiCntrState::lowestSequenceValue, MidiCntrState::highestSequenceValue, value) + 8192;
    return { v / 128, v % 128 };
}

// triples is flat (channel, controller, value) groups with a 0-based channel, hence the + 1. Each
// controller number and value is masked to 7 bits.
void addTriples (juce::MidiBuffer& buffer, const MidiCntrState::ControllerTriples& triples)
{
    // Room for all of them at once rather than a few regrowths on the way: a
    // time stamp, a length and three bytes each.
    buffer.ensureSize ((size_t) buffer.data.size() + triples.size() / 3 * (sizeof (juce::int32) + sizeof (juce::uint16) + 3));

    for (size_t i = 0; i < triples.size(); i += 3)
        buffer.addEvent (juce::MidiMessage::controllerEvent (triples[i] + 1, triples[i + 1] & 0x7f, triples[i + 2] & 0x7f), 0);
}

// Fields are cast to juce::uint8 before comparing, so an a0 of 257 matches an address field of 1.
bool isAddress (int a0, int a1, int a2, int a3, int a4, Map::ParameterAddress address) noexcept
{
    return Map::ParameterAddress { (juce::uint8) a0, (juce::uint8) a1, (juce::uint8) a2, (juce::uint8) a3, (juce::uint8) a4 }
           == address;
}

// Targets and addresses that applyParameterLocally treats specially. firstFlagA4 to lastFlagA4
// bound the per-flag addresses, and defaultTempo is used when the master reports tempo 0.
constexpr Map::ParameterAddress pitchBendDownAddress { 1, 0, 1, 0, 19 };
constexpr Map::ParameterAddress fxOutputFlagsAddress { 1, 0, 5, 0, 0 };
constexpr Map::ParameterAddress commonFlagsAddress { 1, 0, 1, 0, 2 };
constexpr Map::ParameterAddress setupTempoAddress { 5, 0, 5, 0, 24 };
constexpr int pitchBendDownTarget = 6;
constexpr int firstFlagA4 = 24, lastFlagA4 = 28;
constexpr int defaultTempo = 120;
} // namespace

//==============================================================================
MidiCntrState::ControllerTriples MidiCntrState::buildParamAddressSequence (int channel, int a0, int a1, int a2, int a3, int a4, int value)
{
    const int fields[] = { channel, a0, a1, a2, a3, a4 };

    for (size_t i = 0; i < lastParameterAddress.size(); ++i)
        lastParameterAddress[i] = fields[i] & 0xff;

    const auto [high, low] = splitOffsetValue (value);
    const auto c = (juce::uint8) channel;

    return { c, 110, (juce::uint8) a0, c, 111, (juce::uint8) a1, c, 112, (juce::uint8) a2, c, 113, (juce::uint8) a3, c, 114, (juce::uint8) a4, c, 118, (juce::uint8) high, c, 119, (juce::uint8) low };
}

// A row without an address gives nullopt, and sendParameter then adds nothing for it.
std::optional<MidiCntrState::ControllerTriples> MidiCntrState::mapRowToAddress (int channel, int row, int value)
{
    const auto address = paramMap.getRowAddress (row);

    if (! address.has_value())
        return std::nullopt;

    return buildParamAddressSequence (channel, address->a0, address->a1, address->a2, address->a3, address->a4, value);
}

// The merged byte from applyParameterLocally is sent, not value itself. Any other slot gives
// nullopt, so sendParameter falls back to the row's own kind.
std::optional<MidiCntrState::ControllerTriples> MidiCntrState::mapSharedStripByte (int channel, int slot, int value)
{
    // The Insert output is bit 0 of the FX flags byte (whose other bits are the
    // send types); each send byte holds the level in bits 0-6 and the output
    // in bit 7. Echo target 1 writes the level or flag, 2 the output bit.
    int target = 0, a4 = 0;

    switch (slot)
    {
        case Map::insertOutSlot: target = 1; a4 = 0; break;
        case Map::aux1LevelSlot: target = 1; a4 = 2; break;
        case Map::aux1OutSlot: target = 2; a4 = 2; break;
        case Map::aux2LevelSlot: target = 1; a4 = 3; break;
        case Map::aux2OutSlot: target = 2; a4 = 3; break;
        default: return std::nullopt;
    }

    int merged = 0;
    {
        const juce::ScopedLock sl (modelLock);
        merged = applyParameterLocally (target, channel, 1, 0, 5, 0, a4, value);
    }

    return buildParamAddressSequence (channel, 1, 0, 5, 0, a4, merged);
}

//==============================================================================
void MidiCntrState::sendParameter (int row, int value, int delayMilliseconds, double samplesPerSecond)
{
    if (! paramMap.isValidRow (row))
        return;

    const auto kind = paramMap.getKind (row);
    const auto channel = paramMap.getChannel (row);
    const auto isStrip = paramMap.getGroup (row) == Map::stripGroup;
    const auto slot = paramMap.getSlot (row);

    juce::MidiBuffer buffer;

    // Pan goes out as controller 10 offset by 63, so 0 becomes 63 and values clamp to 0–127.
    // Processing then continues, so the row's own kind may add further events.
    if (isStrip && slot == Map::panSlot)
        buffer.addEvent (juce::MidiMessage::controllerEvent (channel + 1, 10, juce::jlimit (0, 127, value + 63)), 0);

    // An FX allocation row is never sent from here.
    if (isStrip && slot == Map::fxAllocSlot)
        return;

    // The output switches and send levels go out as the whole program byte
    // they share: a switch reaches the instrument, and a level keeps its switch.
    const auto shared = isStrip ? mapSharedStripByte (channel, slot, value) : std::nullopt;

    // The program and setup numbers go out as two 7-bit halves inside SysEx,
    // where a byte of 0x80 or more would end the message.
    const auto programHalves = [value]
    {
        // Clamped to 14 bits and split: for example, 300 gives (2, 44).
        const auto v = juce::jlimit (0, 16383, value);
        return std::pair<juce::uint8, juce::uint8> { (juce::uint8) (v / 128), (juce::uint8) (v % 128) };
    };

    switch (shared.has_value() ? Map::kindAddressSequence : kind)
    {
        case Map::kindAddressSequence:
        case Map::kindInsertChain:
        case Map::kindAux1Chain:
        case Map::kindAux2Chain:
            // With neither a shared byte nor a row address, nothing is added and the empty-buffer
            // check below ends the call.
            if (const auto triples = shared.has_value() ? shared : mapRowToAddress (channel, row, value))
                addTriples (buffer, *triples);
            break;

        case Map::kindProgram:
        {
            const auto [high, low] = programHalves();

            if (auto* ports = getPorts())
                ports->sendProgramSelect (channel, high, low);

            return;
        }

        case Map::kindSelectedSetup:
        {
            const auto [high, low] = programHalves();
            const juce::uint8 payload[] = { 0x11, high, low };

            if (auto* ports = getPorts())
                ports->wrapSysex (juce::MemoryBlock (payload, sizeof (payload)));

            return;
        }

        // Only values 1 and 2 are sent, on channel 0 and with target 0, so no local merge happens.
        case Map::kindPlayingMode:
            if (value == 1 || value == 2)
            {
                const auto& a = Map::playingModeAddress;
                sendParameterAddress (0, a.a0, 0, 0, a.a1, a.a2, a.a3, a.a4, value);
            }
            return;

        case Map::kindSingleController:
        case Map::kindMidiController:
            // The row's code gives the controller number; the value is clamped to 0–127.
            buffer.addEvent (juce::MidiMessage::controllerEvent (channel + 1, paramMap.getCode (row) & 0x7f, juce::jlimit (0, 127, value)),
                             0);
            break;

        default:
            break;
    }

    auto* ports = getPorts();

    if (buffer.isEmpty() || ports == nullptr)
        return;

    // When no sample rate is given, the member sampleRate is used to place the delayed buffer.
    if (delayMilliseconds <= 0)
        ports->sendBufferNow (buffer);
    else
        ports->sendBufferAt (buffer, delayMilliseconds, samplesPerSecond > 0.0 ? samplesPerSecond : sampleRate);
}

//==============================================================================
void MidiCntrState::sendParameterAddress (int target, int a0, int page, int channel, int a1, int a2, int a3, int a4, int value)
{
    juce::ignoreUnused (page);

    // Only a non-zero low byte of target merges the value into local program state; target 0 sends
    // value unchanged.
    if ((target & 0xff) != 0)
        value = applyParameterLocally (target, channel, a0, a1, a2, a3, a4, value);

    sendParameterAddressDirect (channel, a0, a1, a2, a3, a4, value);
}

void MidiCntrState::sendParameterAddressDirect (int channel, int a0, int a1, int a2, int a3, int a4, int value)
{
    // An out-of-range channel sends nothing and leaves lastParameterAddress untouched.
    if (! isChannelIndex (channel))
        return;

    juce::MidiBuffer buffer;
    addTriples (buffer, buildParamAddressSequence (channel, a0, a1, a2, a3, a4, value));

    if (auto* ports = getPorts())
        ports->sendBufferNow (buffer);
}

// Returns the value to transmit, which may differ from the one passed in.
int MidiCntrState::applyParameterLocally (int target, int channel, int a0, int a1, int a2, int a3, int a4, int value)
{
    target &= 0xff;

    // For example, 12 becomes -12, which splitOffsetValue sends as (63, 116).
    if (isAddress (a0, a1, a2, a3, a4, pitchBendDownAddress) && target == pitchBendDownTarget)
        return -value;

    if (isAddress (a0, a1, a2, a3, a4, setupTempoAddress))
    {
        // Any non-zero value sends 0. A zero sends the master's current tempo, or 120 if that
        // reads 0.
        if (value != 0)
            return 0;

        const auto tempo = model.master->getTempo();
        return tempo != 0 ? tempo : defaultTempo;
    }

    auto* program = isChannelIndex (channel) ? model.programEdits[channel] : nullptr;

    if (program == nullptr)
        return value;

    // Targets 1 to 3 each set one part; any other target just reads the byte back. Either way the
    // whole flags byte is sent.
    if (isAddress (a0, a1, a2, a3, a4, fxOutputFlagsAddress))
    {
        switch (target)
        {
            case 1:
                program->setInsertOutputMainSec (value);
                break;
            case 2:
                program->setAux1SendType (value);
                break;
            case 3:
                program->setAux2SendType (value);
                break;
            default:
                break;
        }

        return program->getFxFlagsByte();
    }

    // Targets 1 to 5 each set one flag; the full mode-flags byte is returned so the other flags go
    // out unchanged.
    if (isAddress (a0, a1, a2, a3, a4, commonFlagsAddress))
    {
        switch (target)
        {
            case 1:
                program->setMonophonicFlag (value);
                break;
            case 2:
                program->setPortamentoFlag (value);
                break;
            case 3:
                program->setGlobalsFlag (value);
                break;
            case 4:
                program->setPortamentoAttackFlag (value);
                break;
            case 5:
                program->setLegatoPlayFlag (value);
                break;
            default:
                break;
        }

        return program->getModeFlagsByte();
    }

    // Mono, Portamento, Attack, Legato and Mono Sample Xfade each have an
    // address of their own (a4 24 to 28) and travel as 0 or 1; the address, not
    // the target, names the flag, so rows sharing a target keep apart.
    if (a0 == 1 && a1 == 0 && a2 == 1 && a3 == 0 && a4 >= firstFlagA4 && a4 <= lastFlagA4)
    {
        // Any non-zero value is stored as 1, while the value itself is sent as given.
        const auto flag = value != 0 ? 1 : 0;

        switch (a4)
        {
            case 24: program->setMonophonicFlag (flag); break;
            case 25: program->setPortamentoFlag (flag); break;
            case 26: program->setPortamentoAttackFlag (flag); break;
            case 27: program->setLegatoPlayFlag (flag); break;
            // Only a4 28 reaches this case, given the range test above.
            default: program->setMonoSampleXfadeFlag (flag); break;
        }

        return value;
    }

    // The two send bytes: any a1 (the layer field) addresses the program's own.
    if (a0 == 1 && a2 == 5 && a3 == 0 && (a4 == 2 || a4 == 3))
    {
        const auto isAux1 = a4 == 2;

        // Target 1 sets the level, 2 the pre/post bit, and any other target only reads the byte
        // back.
        if (target == 1)
            isAux1 ? program->setAux1SendLevel (value) : program->setAux2SendLevel (value);
        else if (target == 2)
            isAux1 ? program->setAux1SendPrePost (value) : program->setAux2SendPrePost (value);

        return isAux1 ? program->getAux1SendByte() : program->getAux2SendByte();
    }

    return value;
}

// Sends nine controllers: 115 carries the command and 111/112 carry c1 and c2. w1, w2 and w3 go as
// offset halves on 113/114, 116/117 and 118/119. Each value is masked to 7 bits, so a c1 of 130
// arrives as 2.
void MidiCntrState::sendCommandControllers (int channel, int command, int c1, int c2, int w1, int w2, int w3)
{
    if (! isChannelIndex (channel))
        return;

    const auto [w1High, w1Low] = splitOffsetValue (w1);
    const auto [w2High, w2Low] = splitOffsetValue (w2);
    const auto [w3High, w3Low] = splitOffsetValue (w3);

    const std::pair<int, int> controllers[] = { { 115, command }, { 111, c1 }, { 112, c2 }, { 113, w1High }, { 114, w1Low }, { 116, w2High }, { 117, w2Low }, { 118, w3High }, { 119, w3Low } };

    juce::MidiBuffer buffer;

    for (const auto& [controller, data] : controllers)
        buffer.addEvent (juce::MidiMessage::controllerEvent (channel + 1, controller, data & 0x7f), 0);

    if (auto* ports = getPorts())
        ports->sendBufferNow (buffer);
}

//==============================================================================
void MidiCntrState::setParameter (int row, int value, bool send, bool flagA, bool flagB, bool notify)
{
    // Program rows are handed entirely to setChannelProgram. Chain kinds first go to
    // setChannelFxChain, and then the value is stored before any send or event.
    if (! paramMap.isValidRow (row))
        return;

    const auto kind = paramMap.getKind (row);

    if (kind == Map::kindProgram)
    {
        setChannelProgram (row, value, send, flagA, flagB, notify);
        return;
    }

    if (kind == Map::kindInsertChain || kind == Map::kindAux1Chain || kind == Map::kindAux2Chain)
        setChannelFxChain (value, kind, paramMap.getChannel (row));

    paramMap.setValue (row, value);

    if (send)
        sendParameter (row, value);

    if (notify)
        postParameterEvent (1, row, value);
}

// flagA and flagB have no effect. This call does not write the value into paramMap itself.
void MidiCntrState::setChannelProgram (int row, int program, bool send, bool flagA, bool flagB, bool notify)
{
    juce::ignoreUnused (flagA, flagB);

    // Only a program row names the channel whose program this is.
    if (paramMap.getKind (row) != Map::kindProgram)
        return;

    loadChannelProgram (program, paramMap.getChannel (row));

    if (send)
        sendParameter (row, program);

    if (notify)
        postParameterEvent (1, row, program);
}

// The setup is stored in the map before it is sent or posted.
void MidiCntrState::sendSelectedSetup (int setup, bool send, bool flagA, bool flagB, bool notify)
{
    juce::ignoreUnused (flagA, flagB);

    paramMap.setValue (Map::selectedSetupRow, setup);

    if (send)
        sendParameter (Map::selectedSetupRow, setup);

    if (notify)
        postParameterEvent (1, Map::selectedSetupRow, setup);
}

void MidiCntrState::sendParameterDelayed (int row, int value)
{
    // If userSendDelay is zero or less, the parameter is sent immediately.
    sendParameter (row, value, userSendDelay);
}

// Only stores the value: nothing is sent and no event is posted.
void MidiCntrState::storeParameterValue (int row, int value)
{
    if (paramMap.isValidRow (row))
        paramMap.setValue (row, value);
}

// These wrappers always post an event and pass both flags as false.
void MidiCntrState::setParameterAndSend (int row, int value, bool send)
{
    setParameter (row, value, send, false, false, true);
}

void MidiCntrState::setChannelProgramAndSend (int row, int program, bool send)
{
    setChannelProgram (row, program, send, false, false, true);
}

void MidiCntrState::sendSelectedSetupValue (int setup, bool send)
{
    sendSelectedSetup (setup, send, false, false, true);
}

//==============================================================================
void MidiCntrState::sendController (int midiChannel, int controller, int value, bool send, bool echo)
{
    // The controller number is masked and the value clamped only for sending; the echo receives
    // the raw arguments.
    if (send)
        if (auto* ports = getPorts())
            ports->sendController (midiChannel, controller & 0x7f, juce::jlimit (0, 127, value));

    if (echo)
        echoController (midiChannel, controller, value);
}

void MidiCntrState::sendNoteOn (int midiChannel, int note, int velocity, bool send, bool echo)
{
    // Notes outside 0–127 are dropped for both sending and echoing.
    if (note < 0 || note > 127)
        return;

    if (send)
        if (auto* ports = getPorts())
            ports->sendNoteOn (midiChannel, note, juce::jlimit (0, 127, velocity));

    if (echo)
        echoNoteOn (midiChannel, note, velocity);
}

void MidiCntrState::sendNoteOff (int midiChannel, int note, bool send, bool echo)
{
    if (note < 0 || note > 127)
        return;

    if (send)
        if (auto* ports = getPorts())
            ports->sendNoteOff (midiChannel, note);

    if (echo)
        echoNoteOff (midiChannel, note);
}

void MidiCntrState::sendPitchWheel (int midiChannel, int value, bool send, bool echo)
{
    // Clamped to 14 bits for sending; the echo receives the unclamped value.
    if (send)
        if (auto* ports = getPorts())
            ports->sendPitchWheel (midiChannel, juce::jlimit (0, 16383, value));

    if (echo)
        echoPitchWheel (midiChannel, value);
}
