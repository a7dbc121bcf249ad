// The one MIDI input callback: SysEx reassembly and dispatch, device
// identification, and the channel messages the instrument sends.
#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjectImage.h"

namespace
{
// Posted through postEvent when identifyDevice accepts the instrument's identity reply while the
// output is open.
constexpr int statusDeviceOnline = 3 << 24;
// Row sent with value -1 right after the instrument is identified; sendParameter does nothing if
// the map does not hold it as a valid row.
constexpr int identityProbeRow = 250;
// The kind and segment bytes that mark an object message as the master programs reply; when
// handleSysexMessage finds both at RZ7Class::kindIndex and segmentIndex, it calls
// adoptChannelPrograms.
constexpr int masterKind = 4;
constexpr int masterProgramsSegment = 3;

int byteAt (const juce::MemoryBlock& block, int index) { return readByteAt (block, index); }

// MIDI system real-time status bytes run from 0xF8 to 0xFF and may arrive between pieces of a
// SysEx without ending it, so appendToSysexBuffer skips a piece that starts with one.
bool isRealTimeByte (int b) noexcept { return b >= 0xf8; }
} // namespace

//==============================================================================
void MidiCntrState::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    // While muted, every message is dropped, SysEx pieces included; a SysEx open at that moment
    // stays buffered until a later start or status byte discards it.
    if (inputMuted)
        return;

    const auto* data = message.getRawData();
    const auto size = message.getRawDataSize();

    if (size <= 0 || data == nullptr)
        return;

    // Only these channel-voice kinds are dispatched here. Everything else, such as a SysEx start,
    // a continuation piece or channel pressure, goes to the reassembly below, where any other
    // status byte ends an open SysEx.
    if (message.isNoteOnOrOff() || message.isAllNotesOff() || message.isController()
        || message.isProgramChange() || message.isPitchWheel())
    {
        // A truncated message, or one with a status byte among its data bytes, is ignored without
        // touching the open SysEx.
        if (! isCompleteChannelMessage (message))
            return;

        // A channel message is a new status byte: a SysEx still open was cut short.
        {
            const juce::ScopedLock sl (sysexLock);
            dropSysexBuffer();
        }

        // All-notes-off is itself a controller message, so it must be tested before isController
        // or it would reach handleIncomingController instead of clearing the note table.
        if (message.isNoteOnOrOff() || message.isAllNotesOff())
            handleIncomingNote (message);
        else if (message.isController())
            handleIncomingController (message);
        else if (message.isProgramChange())
            handleIncomingProgramChange (message);
        else
            handleIncomingPitchWheel (message);

        return;
    }

    // A leading 0xF0 starts a fresh SysEx; any other first byte is treated as a continuation of
    // the one already buffered.
    appendToSysexBuffer (data, size, data[0] == 0xf0);
}

// Checks the raw bytes rather than trusting the parsed type. The length comes from the status
// byte, so a note-on (0x90, length 3) delivered as two bytes fails the size test, and a data byte
// of 0x80 or more means another status byte cut in.
bool MidiCntrState::isCompleteChannelMessage (const juce::MidiMessage& message) noexcept
{
    if (message.getRawDataSize() <= 0 || message.getRawData() == nullptr)
        return false;

    if (! (message.isNoteOnOrOff() || message.isAllNotesOff() || message.isController()
           || message.isProgramChange() || message.isPitchWheel()))
        return false;

    const auto* data = message.getRawData();
    const auto size = message.getRawDataSize();
    const auto length = juce::MidiMessage::getMessageLengthFromFirstByte (data[0]);

    if (size < length)
        return false;

    for (int i = 1; i < length; ++i)
        if (data[i] >= 0x80)
            return false;

    return true;
}

// The partial bytes passed in are not stored; only what the buffer already holds is considered.
void MidiCntrState::handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double)
{
    // A new SysEx is arriving: whatever is still buffered will never be
    // finished. Only a complete message is worth dispatching.
    dispatchBufferedSysex (true);
}

// sysexLock is held only while the buffer is edited. A finished message is copied into complete
// and the buffer is emptied, so handleSysexMessage runs without the lock held.
void MidiCntrState::appendToSysexBuffer (const juce::uint8* data, int size, bool startsMessage)
{
    juce::MemoryBlock complete;

    {
        const juce::ScopedLock sl (sysexLock);

        if (startsMessage)
        {
            // A start replaces whatever was pending, so an earlier unfinished SysEx is lost.
            sysexBuffer.assign (data, data + size);
        }
        else
        {
            if (sysexBuffer.empty() || isRealTimeByte (data[0]))
                return; // nothing open, or a clock tick between the pieces

            // 0xF7 is let through as a leading byte because the end marker may arrive as a piece
            // of its own.
            if (data[0] >= 0x80 && data[0] != 0xf7)
            {
                dropSysexBuffer(); // a new status byte ends the SysEx unfinished
                return;
            }

            // Growing past maxSysexSize abandons the whole message rather than keeping a truncated
            // one.
            if ((int) sysexBuffer.size() + size > maxSysexSize)
            {
                dropSysexBuffer();
                return;
            }

            sysexBuffer.insert (sysexBuffer.end(), data, data + size);
        }

        const auto n = sysexBuffer.size();

        // Until the buffer is framed 0xF0 … 0xF7 it waits for more. This size test also catches an
        // oversized start, which the append-path check above never sees.
        if (n == 0 || sysexBuffer.front() != 0xf0 || sysexBuffer.back() != 0xf7)
        {
            if (n > (size_t) maxSysexSize)
                dropSysexBuffer();

            return;
        }

        complete.replaceAll (sysexBuffer.data(), n);
        dropSysexBuffer();
    }

    handleSysexMessage (complete);
}

// Every caller here holds sysexLock. Swapping with an empty vector is what releases the memory,
// since clear keeps the capacity.
void MidiCntrState::dropSysexBuffer()
{
    // The storage is kept for the next message, unless an unusually long one
    // made it large.
    if (sysexBuffer.capacity() > keptSysexCapacity)
        std::vector<juce::uint8>().swap (sysexBuffer);
    else
        sysexBuffer.clear();
}

// With requireEnd false, any buffered bytes are handed on, even an unterminated fragment;
// handleSysexMessage still rejects one that does not begin with 0xF0.
void MidiCntrState::dispatchBufferedSysex (bool requireEnd)
{
    juce::MemoryBlock taken;

    {
        const juce::ScopedLock sl (sysexLock);

        if (sysexBuffer.empty())
            return;

        taken.replaceAll (sysexBuffer.data(), sysexBuffer.size());
        dropSysexBuffer();
    }

    const auto n = (int) taken.getSize();

    // The buffer was not empty, so n is at least 1 and n - 1 indexes the last byte.
    if (! requireEnd || (byteAt (taken, 0) == 0xf0 && byteAt (taken, n - 1) == 0xf7))
        handleSysexMessage (taken);
}

//==============================================================================
void MidiCntrState::handleSysexMessage (const juce::MemoryBlock& bytes)
{
    if (byteAt (bytes, 0) != 0xf0)
        return;

    // This is the universal non-real-time identity message: 0x7E at byte 1, sub-ID 0x06 at byte 3,
    // then 0x01 for a request or 0x02 for a reply at byte 4.
    if (byteAt (bytes, 1) == 0x7e && byteAt (bytes, 3) == 0x06)
    {
        // Only an identity reply: our own request echoed back by a loop or a
        // merger is not an answer from the instrument.
        if (byteAt (bytes, 4) != 0x02)
            return;

        // Only an identified instrument with the output open gets the master programs request; its
        // reply later leads to adoptChannelPrograms below.
        if (identifyDevice (bytes))
        {
            juce::MemoryBlock request;
            FIFO_Class::buildMasterProgramsRequest (request);
            sendObjectMessage (request);
        }

        return;
    }

    if (byteAt (bytes, 2) == 0x46 && byteAt (bytes, 3) == 0x07)
    {
        // The leading 0xF0 is stripped, so offsets such as RZ7Class::kindIndex count from the byte
        // after it.
        const juce::MemoryBlock message (static_cast<const juce::uint8*> (bytes.getData()) + 1, bytes.getSize() - 1);

        // During a transfer, replies go to the FIFO instead of the model, and channel programs are
        // not adopted.
        if (transferRunning)
        {
            model.fifo->storeReply (message);
            return;
        }

        const juce::ScopedLock sl (modelLock);
        model.handleObjectMessage (message);

        // The size test comes first, so a short message is never read for its kind and segment
        // bytes.
        if (message.getSize() >= 10 && byteAt (message, RZ7Class::kindIndex) == masterKind
            && byteAt (message, RZ7Class::segmentIndex) == masterProgramsSegment)
            adoptChannelPrograms();
    }
}

// Reads family bytes 6–7 and member bytes 8–9. A known family with an unlisted member gives the
// unknown text, and a reply matching no family gives an empty name. found is set by
// isInstrumentIdentity, independently of the name.
juce::String MidiCntrState::deviceNameFromIdentity (const juce::MemoryBlock& bytes, bool& found)
{
    found = false;
    juce::String name;

    const auto familyLow = byteAt (bytes, 6);
    const auto familyHigh = byteAt (bytes, 7);
    const auto memberLow = byteAt (bytes, 8);
    const auto memberHigh = byteAt (bytes, 9);
    const juce::String unknown ("Connected - Device Unknown");

    struct Entry
    {
        int member;
        const char* name;
    };

    const auto pick = [&unknown] (int member, std::initializer_list<Entry> table)
    {
        for (auto& e : table)
            if (e.member == member)
                return juce::String (e.name);

        return unknown;
    };

    // Each test that applies replaces the name: the last one wins.
    if (familyHigh == 0x40)
        name = pick (memberHigh, { { 0x0a, "TAVRENIK RZ7MT" }, { 0x0b, "TAVRENIK MQ2" }, { 0x0f, "TAVRENIK RZ7Q" },
                                   { 0x10, "TAVRENIK MQ3" }, { 0x13, "TAVRENIK DURNA" }, { 0x40, "TAVRENIK RZ7" } });

    // For example, if both the 0x40 high-family test and the 0x46 low-family test apply, the 0x46
    // table's result replaces whatever the 0x40 table chose.
    if (familyLow == 0x41)
        name = pick (memberLow, { { 0x01, "TAVRENIK SOLMO" }, { 0x03, "RZ8 SE" } });

    if (familyLow == 0x42)
        name = pick (memberLow, { { 0x01, "TAVRENIK SOLMO SE" } });

    if (familyLow == 0x44)
        name = pick (memberLow, { { 0x03, "TAVRENIK MQ4" } });

    if (familyLow == 0x46)
        name = pick (memberLow, { { 0x02, "TAVRENIK V8150" }, { 0x03, "TAVRENIK RZ8 SE" }, { 0x07, "TAVRENIK V7310/61" } });

    found = isInstrumentIdentity (bytes);
    return name;
}

// identityReplySize is a minimum; longer replies pass as long as the last byte is 0xF7.
bool MidiCntrState::isMakersIdentityReply (const juce::MemoryBlock& bytes)
{
    // F0 7E <device> 06 02, maker 07, family, member, four version bytes, F7:
    // nothing shorter, and no other maker, names a device of the family.
    const auto size = (int) bytes.getSize();

    return size >= identityReplySize && byteAt (bytes, size - 1) == 0xf7 && byteAt (bytes, 1) == 0x7e
           && byteAt (bytes, 3) == 0x06 && byteAt (bytes, 4) == 0x02 && byteAt (bytes, 5) == 0x07;
}

bool MidiCntrState::isInstrumentIdentity (const juce::MemoryBlock& bytes)
{
    // The family's low byte and the member's low byte tell the instrument;
    // the high bytes differ between its variants.
    return isMakersIdentityReply (bytes) && byteAt (bytes, 6) == 0x46 && byteAt (bytes, 8) == 0x07;
}

// Returns true only for the instrument answering while the output is open; the caller then
// requests the master programs.
bool MidiCntrState::identifyDevice (const juce::MemoryBlock& bytes)
{
    if (! isMakersIdentityReply (bytes))
        return false;

    bool found = false;
    const auto name = deviceNameFromIdentity (bytes, found);

    // Another device on the same port (a merger, a second instrument) is
    // named, but does not bring this one on-line or get its requests; once
    // the instrument has answered, its name is the one shown.
    if (! found)
    {
        // Until the instrument has been found, another device's name, or the unknown text, is
        // shown. After that, foreign replies leave the name alone.
        if (name.isNotEmpty() && ! deviceFound)
            setDeviceName (name);

        return false;
    }

    // An answer to a request sent before the output closed: heard, but
    // nothing can reach the instrument now, so it is not on-line.
    if (! isOutputOpen())
        return false;

    setDeviceName (name);
    // deviceFound is set but never cleared anywhere here.
    deviceFound = true;

    sendParameter (identityProbeRow, -1);
    postEvent (statusDeviceOnline);
    return true;
}

// Copies each channel's program from the master object into its program row, without sending it
// back out. It skips numbers isStorableProgramNumber rejects and ones already current, so an
// unchanged channel posts no event. The caller already holds modelLock; juce::CriticalSection is
// re-entrant, so locking again here does not block.
void MidiCntrState::adoptChannelPrograms()
{
    const juce::ScopedLock sl (modelLock);

    for (int channel = 0; channel < ChannelParamMap::numChannels; ++channel)
    {
        const auto program = model.master->getChannelProgram (channel);

        if (isStorableProgramNumber (program) && program != getChannelProgram (channel))
            setParameter (ChannelParamMap::stripRow (channel, ChannelParamMap::programSlot), program, false, false, true, true);
    }
}

//==============================================================================
void MidiCntrState::handleIncomingNote (const juce::MidiMessage& message)
{
    const auto channel = message.getChannel() - 1;

    // noteTable is indexed by note number only, so all-notes-off on any channel clears it entirely
    // and posts no event.
    if (message.isAllNotesOff())
    {
        for (auto& note : noteTable)
            note = 0;

        return;
    }

    const auto note = message.getNoteNumber();

    // JUCE's isNoteOn treats velocity 0 as note-off, so such a message clears the note and posts
    // 0x80.
    if (message.isNoteOn())
    {
        noteTable[(size_t) note] = 1;
        postMidiEvent (0x90, channel, note, message.getVelocity());
    }
    else
    {
        noteTable[(size_t) note] = 0;
        postMidiEvent (0x80, channel, note, 0);
    }
}

void MidiCntrState::handleIncomingController (const juce::MidiMessage& message)
{
    const auto channel = message.getChannel() - 1;
    const auto controller = message.getControllerNumber();
    const auto value = message.getControllerValue();

    // Controller 0 (bank select MSB) is ignored. Controller 32 (bank select LSB) is kept per
    // channel and only takes effect with the next program change.
    if (controller == 0)
        return;

    if (controller == 32)
    {
        bankSelectLsb[(size_t) channel] = (juce::uint8) value;
        return;
    }

    storeIncomingController (channel, controller, value);

    // The mod wheel is stored like any other controller and is also posted as a MIDI event.
    if (controller == 1)
        postMidiEvent (0xb0, channel, 1, value);
}

// Guards 0 and 32 itself. A controller with no row (row < 0), or one whose value is unchanged,
// stores nothing and posts nothing.
void MidiCntrState::storeIncomingController (int channel, int controller, int value)
{
    if (controller == 0 || controller == 32)
        return;

    const auto row = ChannelParamMap::controllerRow (channel, controller);

    if (row < 0 || paramMap.getValue (row) == value)
        return;

    paramMap.setValue (row, value);
    postParameterEvent (1, row, value);
}

// The program is number + 128 × bank LSB, so LSB 2 with program 5 gives 261. The raw number is
// always recorded, but a repeat of the last combined program is ignored.
void MidiCntrState::handleIncomingProgramChange (const juce::MidiMessage& message)
{
    const auto channel = (size_t) (message.getChannel() - 1);
    const auto number = message.getProgramChangeNumber();

    receivedProgram[channel] = (juce::uint8) number;
    const auto program = number + 128 * (int) bankSelectLsb[channel];

    if (program == (int) inputProgram[channel])
        return;

    inputProgram[channel] = (juce::uint16) program;
    updateChannelProgram ((int) channel, program);
}

// changed is worked out before modelLock is taken. It becomes setChannelProgram's notify, so an
// unchanged program posts no event; nothing is sent back out.
void MidiCntrState::updateChannelProgram (int channel, int programNumber)
{
    if (! isStorableProgramNumber (programNumber))
        return;

    const auto row = ChannelParamMap::stripRow (channel, ChannelParamMap::programSlot);
    const auto changed = programNumber != paramMap.getValue (row);

    const juce::ScopedLock sl (modelLock);
    setChannelProgram (row, programNumber, false, false, changed, changed);
}

void MidiCntrState::handleIncomingPitchWheel (const juce::MidiMessage& message)
{
    // The 14-bit wheel value (0–16383) travels in the value position, with 0 in the note position.
    postMidiEvent (0xe0, message.getChannel() - 1, 0, message.getPitchWheelValue());
}

//==============================================================================
void MidiCntrState::postControllerEvent (int channel, int controller, int value)
{
    // Numbers of 128 or more have no MIDI form and are silently dropped; likewise a bank-combined
    // program such as 261 is never posted below.
    if (controller < 128)
        postMidiEvent (0xb0, channel, controller, value);
}

void MidiCntrState::postProgramChangeEvent (int channel, int programNumber)
{
    if (programNumber < 128)
        postMidiEvent (0xc0, channel, 0, programNumber);
}

void MidiCntrState::ListenerNotifier::handleAsyncUpdate()
{
    // exchange(0) takes every pending request at once, giving one notifyListenersNow call per
    // request; requests made during the loop stay in pending.
    for (auto n = pending.exchange (0); --n >= 0;)
        engine.notifyListenersNow();
}
