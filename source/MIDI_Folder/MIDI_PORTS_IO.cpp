/*
 * Keeps the input and output device lists, opens and closes one device per direction, and funnels
 * every outgoing message through the open output. Each list holds shared entries, and an entry
 * owns its device while that device is open; inputIndex, outputIndex and the two open flags say
 * which entry is live. One lock guards the lists, indices, flags and every send. Backend calls
 * that list or open devices, and the stopping or destroying of devices, happen with the lock
 * released. Sends look the output up through getOpenOutput, so while the direction is closed they
 * do nothing. The SysEx helpers frame a payload with a fixed header and F7 before sending it.
 */
#include "MIDI_Folder/MIDI_PORTS_IO.h"

// Both constructors end with a backend: a null one passed to the other constructor is replaced by
// the default as well.
MIDI_PORTS_Control::MIDI_PORTS_Control() : MIDI_PORTS_Control (MidiPortBackend::getDefault()) {}

MIDI_PORTS_Control::MIDI_PORTS_Control (std::shared_ptr<MidiPortBackend> b)
    : backend (b != nullptr ? std::move (b) : MidiPortBackend::getDefault())
{
}

MIDI_PORTS_Control::~MIDI_PORTS_Control()
{
    // Only the devices at the current indices are stopped here; any other entry that still owns a
    // device releases it when the swapped-out lists below are destroyed.
    closeDevice (true, getInputIndex());
    closeDevice (false, getOutputIndex());

    // Released after the lock: an entry that still holds a device closes it.
    DeviceList releasedInputs, releasedOutputs;
    {
        const juce::ScopedLock sl (lock);
        // Swapping leaves the member lists empty, so destroying the members afterwards releases
        // nothing.
        releasedInputs.swapWith (inputDevices);
        releasedOutputs.swapWith (outputDevices);
    }
}

//==============================================================================
bool MIDI_PORTS_Control::hasDeviceListChanged (const juce::Array<juce::MidiDeviceInfo>& available,
                                               const DeviceList& list)
{
    // The comparison is order-sensitive: the same devices in a new order count as a change, so the
    // indices get remapped.
    if (available.size() != list.size())
        return true;

    // The sizes are equal here, so the unchecked access stays in range.
    for (int i = 0; i < available.size(); ++i)
        if (available.getReference (i) != list.getObjectPointerUnchecked (i)->deviceInfo)
            return true;

    return false;
}

MidiDeviceListEntry::Ptr MIDI_PORTS_Control::findDevice (const juce::MidiDeviceInfo& info, const DeviceList& list)
{
    // Answers the first entry with equal info, or nullptr, which makes updateDeviceList create a
    // fresh entry.
    for (auto* entry : list)
        if (entry->deviceInfo == info)
            return entry;

    return nullptr;
}

void MIDI_PORTS_Control::updateDeviceList (bool isInput)
{
    // The platform is asked before the lock is taken, so a slow device query does not hold up
    // senders.
    const auto available = backend->getAvailableDevices (isInput);

    // Because this is declared ahead of the guard, entries dropped from the list, together with
    // any device they still own, are destroyed only after unlocking.
    DeviceList released; // destroyed after the lock is let go
    const juce::ScopedLock sl (lock);
    auto& list = getList (isInput);

    if (! hasDeviceListChanged (available, list))
        return;

    DeviceList rebuilt;

    for (const auto& info : available)
    {
        auto entry = findDevice (info, list);
        // A device that is still present keeps its entry object, so its open device survives the
        // rebuild; a new device gets an empty entry.
        rebuilt.add (entry != nullptr ? entry : MidiDeviceListEntry::Ptr (new MidiDeviceListEntry (info)));
    }

    // An open device that moved keeps its index pointing at it; one that has
    // gone leaves its direction closed, so no send goes to another device.
    auto& index = isInput ? inputIndex : outputIndex;
    auto& open = isInput ? inputOpen : outputOpen;

    if (open)
    {
        // Worked case: the output is open at index 2 on entry B, and the platform now lists B then
        // C. indexOf answers 0, so the index moves to 0. If B is gone, indexOf answers -1 and only
        // the open flag drops; the index keeps its old value.
        const auto moved = rebuilt.indexOf (list[index]);

        if (moved >= 0)
            index = moved;
        else
            open = false;
    }

    released.swapWith (list);
    list.swapWith (rebuilt);
}

void MIDI_PORTS_Control::closeDevice (bool isInput, int index)
{
    // Devices are moved out under the lock and are stopped or destroyed after it; the output is
    // destroyed when this function returns.
    std::unique_ptr<MidiInputPort> closingInput;
    std::unique_ptr<MidiOutputPort> closingOutput;

    {
        const juce::ScopedLock sl (lock);
        auto& list = getList (isInput);

        // An index of -1 or past the list end, or an entry without a device, returns early and
        // leaves the open flags as they are.
        if (! juce::isPositiveAndBelow (index, list.size()))
            return;

        auto* entry = list.getObjectPointerUnchecked (index);

        if (isInput)
        {
            if (entry->inDevice == nullptr)
                return;

            closingInput = std::move (entry->inDevice);
            // The flag drops under the lock, while the device itself is stopped only after
            // unlocking.
            inputOpen = false;
        }
        else
        {
            if (entry->outDevice == nullptr)
                return;

            // Taken out under the lock, so no send is using it any more.
            closingOutput = std::move (entry->outDevice);
            outputOpen = false;
        }
    }

    // Stopping waits for a callback under way, which may itself be waiting to send.
    if (closingInput != nullptr)
        closingInput->stop();
}

void MIDI_PORTS_Control::openDevice (bool isInput, int position, juce::MidiInputCallback* callback)
{
    {
        const juce::ScopedLock sl (lock);

        // Marking the direction closed first keeps sends away from the old device while the new
        // one is being opened.
        if (isInput)
        {
            inputIndex = -1;
            inputOpen = false;
        }
        else
        {
            outputIndex = -1;
            outputOpen = false;
        }
    }

    // The name list of this direction is refreshed from the platform on every open.
    refreshNames (isInput);

    MidiDeviceListEntry::Ptr entry;
    {
        const juce::ScopedLock sl (lock);
        auto& list = getList (isInput);

        // Only the entry pointer is kept, because the list may be rebuilt while the device opens
        // without the lock.
        if (juce::isPositiveAndBelow (position, list.size()))
            entry = list[position];
    }

    // An out-of-range position leaves the direction closed, with index -1.
    if (entry == nullptr)
        return;

    std::unique_ptr<MidiInputPort> openedInput, replacedInput;
    std::unique_ptr<MidiOutputPort> openedOutput, replacedOutput;

    if (isInput)
    {
        // Opening and starting happen without the lock.
        openedInput = backend->openInput (entry->deviceInfo.identifier, callback);

        if (openedInput != nullptr)
            openedInput->start();
    }
    else if (auto device = backend->openOutput (entry->deviceInfo.identifier))
    {
        // The lambda holds its own shared_ptr, so the backend behind the port's clock lives as
        // long as the port keeps the lambda.
        auto clockSource = backend;
        openedOutput = std::make_unique<MidiOutputPort> (std::move (device),
                                                         [clockSource] { return clockSource->getMillisecondCounterHiRes(); });
        openedOutput->startBackgroundThread();
    }

    {
        const juce::ScopedLock sl (lock);
        // If the list was rebuilt meanwhile and this position no longer holds the entry, the
        // device is still stored in the entry but the direction stays closed. operator[] answers
        // nullptr for an out-of-range position.
        const bool stillListed = getList (isInput)[position] == entry;

        if (isInput)
        {
            // Whatever device the entry held is swapped out. If opening failed, the entry ends up
            // with none, and the old device is released as well.
            replacedInput = std::move (entry->inDevice);
            entry->inDevice = std::move (openedInput);

            if (entry->inDevice != nullptr && stillListed)
            {
                inputOpen = true;
                inputIndex = position;
            }
        }
        else
        {
            replacedOutput = std::move (entry->outDevice);
            entry->outDevice = std::move (openedOutput);

            if (entry->outDevice != nullptr && stillListed)
            {
                outputOpen = true;
                outputIndex = position;
            }
        }
    }

    // The replaced input is stopped after unlocking, and a replaced output is destroyed when this
    // function returns, also outside the lock.
    if (replacedInput != nullptr)
        replacedInput->stop();
}

juce::StringArray MIDI_PORTS_Control::refreshNames (bool isInput)
{
    juce::StringArray names;

    // The platform is asked without the lock; only storing the names takes it.
    for (const auto& info : backend->getAvailableDevices (isInput))
        names.add (info.name);

    const juce::ScopedLock sl (lock);
    (isInput ? inputNames : outputNames) = names;
    return names;
}

juce::StringArray MIDI_PORTS_Control::getInputNames() { return refreshNames (true); }
juce::StringArray MIDI_PORTS_Control::getOutputNames() { return refreshNames (false); }

int MIDI_PORTS_Control::getInputIndex() const
{
    const juce::ScopedLock sl (lock);
    return inputIndex;
}

int MIDI_PORTS_Control::getOutputIndex() const
{
    const juce::ScopedLock sl (lock);
    return outputIndex;
}

bool MIDI_PORTS_Control::isInputOpen() const
{
    const juce::ScopedLock sl (lock);
    return inputOpen;
}

bool MIDI_PORTS_Control::isOutputOpen() const
{
    const juce::ScopedLock sl (lock);
    return outputOpen;
}

int MIDI_PORTS_Control::getNumDevices (bool isInput) const
{
    const juce::ScopedLock sl (lock);
    return isInput ? inputDevices.size() : outputDevices.size();
}

//==============================================================================
void MIDI_PORTS_Control::sendBufferNow (const juce::MidiBuffer& buffer)
{
    const juce::ScopedLock sl (lock);

    // Passing 1000 as the rate makes each sample position a millisecond offset: an event at
    // position 5 is due 5 ms from now.
    if (auto* out = getOpenOutput())
        out->sendBlockOfMessages (buffer, backend->getMillisecondCounterHiRes(), 1000.0);
}

void MIDI_PORTS_Control::sendBufferAt (const juce::MidiBuffer& buffer, int delayMilliseconds, double samplesPerSecond)
{
    const juce::ScopedLock sl (lock);

    // Example: a delay of 10 and an event at position 441 at 44100 per second give now + 10 + 10,
    // so the event is due 20 ms ahead.
    if (auto* out = getOpenOutput())
        out->sendBlockOfMessages (buffer, backend->getMillisecondCounterHiRes() + delayMilliseconds, samplesPerSecond);
}

MidiOutputPort* MIDI_PORTS_Control::getOpenOutput() const
{
    // This runs with the lock held. For an out-of-range index, operator[] answers a null Ptr, so
    // the result is nullptr.
    if (! outputOpen)
        return nullptr;

    auto* entry = outputDevices[outputIndex].get();
    return entry != nullptr ? entry->outDevice.get() : nullptr;
}

void MIDI_PORTS_Control::sendSingleMessage (const juce::MidiMessage& message)
{
    // The single event sits at position 0, so it is due at once; sendBufferNow takes the lock
    // itself.
    juce::MidiBuffer buffer;
    buffer.addEvent (message, 0);
    sendBufferNow (buffer);
}

void MIDI_PORTS_Control::sendController (int channel, int controller, int value)
{
    // Channels are 1-based here, so 0 or 17 sends nothing.
    if (channel >= 1 && channel <= 16)
        sendSingleMessage (juce::MidiMessage::controllerEvent (channel, controller, value));
}

void MIDI_PORTS_Control::sendNoteOn (int channel, int note, int velocity)
{
    if (channel >= 1 && channel <= 16)
        sendSingleMessage (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity));
}

void MIDI_PORTS_Control::sendNoteOff (int channel, int note)
{
    // A note-off always goes out with velocity 0.
    if (channel >= 1 && channel <= 16)
        sendSingleMessage (juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0));
}

void MIDI_PORTS_Control::sendPitchWheel (int channel, int position)
{
    if (channel >= 1 && channel <= 16)
        sendSingleMessage (juce::MidiMessage::pitchWheel (channel, position));
}

void MIDI_PORTS_Control::sendSysex (const juce::MemoryBlock& message)
{
    const auto size = (int) message.getSize();

    // An empty block is dropped before the lock is taken.
    if (size == 0)
        return;

    const juce::ScopedLock sl (lock);

    if (! outputOpen)
        return;

    // sendSingleMessage takes the lock again, and because juce::CriticalSection is re-entrant this
    // thread does not block on itself. A message of exactly 256 bytes still takes this queued
    // path.
    if (size <= sysexPieceSize)
    {
        sendSingleMessage (juce::MidiMessage (message.getData(), size));
        return;
    }

    auto* out = getOpenOutput();

    if (out == nullptr)
        return;

    juce::Array<juce::MemoryBlock> pieces;

    // Example: 600 bytes give pieces of 256, 256 and 88 bytes, starting at 0, 256 and 512.
    for (int start = 0; start < size; start += sysexPieceSize)
        pieces.add (juce::MemoryBlock (static_cast<const char*> (message.getData()) + start,
                                       (size_t) juce::jmin (sysexPieceSize, size - start)));

    // What was handed over before and is already due leaves first, instead of
    // being thrown away; messages due later stay queued for their time.
    out->stopBackgroundThread();
    // With the background thread halted, the due messages and then the pieces leave from this
    // thread in that order; restarting the thread resumes timed delivery of the rest.
    out->sendDueMessagesNow();
    out->sendSysexPiecesNow (pieces);
    out->startBackgroundThread();
}

juce::MemoryBlock MIDI_PORTS_Control::makeSysexHeader (int deviceId)
{
    // Masking with 0x7f keeps the last byte below 0x80, so it stays a data byte: device id 130
    // becomes 2.
    const juce::uint8 head[] = { 0xf0, 0x07, 0x46, 0x07, (juce::uint8) (deviceId & 0x7f) };
    return { head, sizeof (head) };
}

void MIDI_PORTS_Control::wrapSysex (const juce::MemoryBlock& payload)
{
    auto framed = makeSysexHeader (sysexDeviceId);
    framed.append (payload.getData(), payload.getSize());
    // The F7 terminator closes the frame, and sendSysex then picks the queued or the piecewise
    // path by the framed size.
    framed.append ("\xf7", 1);
    sendSysex (framed);
}

void MIDI_PORTS_Control::sendProgramSelect (int channelIndex, int hi, int lo)
{
    // Each argument is cast to one byte, so only its low eight bits are sent.
    const juce::uint8 payload[] = { 0x20, (juce::uint8) channelIndex, (juce::uint8) hi, (juce::uint8) lo };
    wrapSysex (juce::MemoryBlock (payload, sizeof (payload)));
}
