/*
 * Builds the controller's outgoing SysEx messages and sends them through the ports object: raw
 * object messages, channel selects, name writes, object requests, and program and zone writes.
 * Most paths build their bytes with model or FIFO_Class helpers and then go through
 * sendObjectMessage. That method checks the frame, swaps the bytes before RZ7Class::kindIndex for
 * this device's header and sends it. requestObject sets the shared fifo fields before its request
 * goes out. A missing ports object or a closed output makes a send return silently, or return
 * false where a result is given.
 */
#include "MIDI_Engine/MidiCntrState.h"

#include "object_model/SeptetPacking.h"

namespace
{
constexpr juce::uint8 sysexEnd = 0xf7;
constexpr int frameHeadSize = 5;
constexpr int programObjectKind = 2;
constexpr int setupObjectKind = 11;
constexpr int programObjectType = 138;
constexpr int setupObjectType = 155;
// The largest id that splits into two 7-bit bytes by /128 and %128: 16383 gives 127 and 127.
constexpr int highestObjectId = 16383; // two 7-bit halves

bool isDataByte (int value) noexcept
{
    // SysEx data bytes must have the top bit clear, because 0x80 and above are status bytes.
    return value >= 0 && value < 0x80;
}

bool isSendableId (int id) noexcept
{
    return id >= 1 && id <= highestObjectId;
}
} // namespace

//==============================================================================
juce::MemoryBlock MidiCntrState::makeSysexHeader() const
{
    const auto* ports = getPorts();
    // With no ports object the header is built for device id 0.
    return MIDI_PORTS_Control::makeSysexHeader (ports != nullptr ? ports->getDeviceId() : 0);
}

bool MidiCntrState::isOutputOpen() const
{
    const auto* ports = getPorts();
    return ports != nullptr && ports->isOutputOpen();
}

bool MidiCntrState::sendObjectMessage (const juce::MemoryBlock& message, bool loopback)
{
    juce::ignoreUnused (loopback);

    const auto size = (int) message.getSize();
    const auto* bytes = static_cast<const juce::uint8*> (message.getData());

    // Index 4 onward follows the frame head; the message must end with F7 and
    // carry only data bytes before it, or it would be cut short on the wire.
    if (size < frameHeadSize || bytes[size - 1] != sysexEnd)
        return false;

    // The check starts at kindIndex because the bytes before it are replaced by the header, and it
    // stops before the closing F7.
    for (int i = RZ7Class::kindIndex; i < size - 1; ++i)
        if (! isDataByte (bytes[i]))
            return false;

    auto framed = makeSysexHeader();
    // Copies from kindIndex through the closing F7, so the framed message keeps its terminator.
    framed.append (bytes + RZ7Class::kindIndex, (size_t) (size - RZ7Class::kindIndex));

    auto* ports = getPorts();

    // The ports are checked only after framing; a null or closed output gives false and sends
    // nothing.
    if (ports == nullptr || ! ports->isOutputOpen())
        return false;

    ports->sendSysex (framed);
    return true;
}

void MidiCntrState::sendChannelSelect (int channel)
{
    // Sends only when editMode is 1 and the channel index is in range; anything else is ignored
    // without notice.
    if (model.editMode != 1 || channel < 0 || channel >= ChannelParamMap::numChannels)
        return;

    const juce::uint8 payload[] = { 0x40, (juce::uint8) channel };

    if (auto* ports = getPorts())
        ports->wrapSysex (juce::MemoryBlock (payload, sizeof (payload)));
}

//==============================================================================
int MidiCntrState::getNameCharacterCode (const juce::String& character)
{
    // Only a one-character string is looked up; an empty or longer string gives 32.
    return character.length() == 1 ? deviceNameCharacterCode (character[0]) : 32;
}

juce::MemoryBlock MidiCntrState::encodeNameField (const juce::String& name)
{
    // The field starts zero-filled and the loop writes only nameFieldSize-2 bytes, so the last two
    // stay zero. A short name is padded with 32, and a long one is cut at that length.
    juce::MemoryBlock field ((size_t) nameFieldSize, true);
    auto* bytes = static_cast<juce::uint8*> (field.getData());
    auto p = name.getCharPointer();

    for (int i = 0; i < nameFieldSize - 2; ++i)
        bytes[i] = (juce::uint8) (p.isEmpty() ? 32 : deviceNameCharacterCode (p.getAndAdvance()));

    return field;
}

void MidiCntrState::sendObjectNameWrite (int objectKind, int destinationId, int byte8, int byte9, int byte10, const juce::String& name)
{
    // An id or header byte beyond 7 bits would be cut on the wire and could
    // name another object, so such a write is not sent at all.
    if (! isSendableId (destinationId) || ! isDataByte (objectKind) || ! isDataByte (byte8) || ! isDataByte (byte9)
        || ! isDataByte (byte10))
        return;

    auto message = makeSysexHeader();
    // The destination id is sent high half first: id 300 gives 2 then 44.
    const juce::uint8 head[] = { (juce::uint8) objectKind,
                                 (juce::uint8) (destinationId / 128),
                                 (juce::uint8) (destinationId % 128),
                                 (juce::uint8) byte8,
                                 (juce::uint8) byte9,
                                 (juce::uint8) byte10,
                                 0x11 };
    message.append (head, sizeof (head));
    message.append (encodeNameField (name).getData(), (size_t) nameFieldSize);
    message.append (&sysexEnd, 1);
    // The 7 head bytes, the name field and F7 follow the header, and the total must equal
    // nameWriteSize.
    jassert (message.getSize() == (size_t) nameWriteSize);

    if (auto* ports = getPorts())
        ports->sendSysex (message);
}

//==============================================================================
void MidiCntrState::requestObject (int objectKind, int objectId)
{
    if (! isSendableId (objectId))
        return;

    int objectType = 0;

    // Only program and setup kinds map to an object type; any other kind returns before the fifo
    // is touched.
    if (objectKind == programObjectKind)
        objectType = programObjectType;
    else if (objectKind == setupObjectKind)
        objectType = setupObjectType;
    else
        return;

    // The fifo is set up for a single-object get, with first, last and current id all equal and
    // the counters zeroed, before the open request is sent.
    auto& fifo = *model.fifo;
    fifo.running = true;
    fifo.currentId = objectId;
    fifo.firstId = objectId;
    fifo.lastId = objectId;
    fifo.objectType = objectType;
    fifo.offset = 0;
    fifo.total = 0;
    fifo.transferMode = FIFO_Class::modeGetOne;
    fifo.replySeen = false;

    sendObjectMessage (FIFO_Class::buildOpenObjectMessage (objectType, objectId));
}

void MidiCntrState::requestChannelProgram (int channel) { sendObjectMessage (FIFO_Class::buildChannelProgramRequest (0, channel)); }
void MidiCntrState::requestEditMaster() { sendObjectMessage (FIFO_Class::buildMasterRequest()); }
void MidiCntrState::requestEditCommon() { sendObjectMessage (FIFO_Class::buildMultiRequest (0)); }
void MidiCntrState::requestEditZones() { sendObjectMessage (FIFO_Class::buildMultiCommonRequest (0)); }
void MidiCntrState::requestEditMultiInfo() { sendObjectMessage (FIFO_Class::buildMultiInfoRequest (0)); }
void MidiCntrState::requestZoneImage (int zone) { sendObjectMessage (FIFO_Class::buildZoneRequest (0, zone)); }
void MidiCntrState::requestZoneControllerTable (int zone) { sendObjectMessage (FIFO_Class::buildZoneControllersRequest (0, zone)); }

// Four separate requests go out in this order, and none of their results is checked.
void MidiCntrState::requestZoneData (int zone)
{
    requestZoneImage (zone);
    requestZoneControllerTable (zone);
    requestEditZones();
    requestEditMultiInfo();
}

void MidiCntrState::writeBankProgram (int programNumber, int channel)
{
    if (channel < 0 || channel >= ChannelParamMap::numChannels)
        return;

    juce::MemoryBlock common, description, assignments;
    model.getProgramCommonBlock (programNumber, common, true);
    model.getProgramDescriptionSegment (programNumber, description, true);
    model.getProgramAssignmentSegment (programNumber, assignments, true);

    // A segment that cannot be read would go out empty and blank that part of
    // the channel's edit buffer on the instrument: all three or nothing.
    if (common.isEmpty() || description.isEmpty() || assignments.isEmpty())
        return;

    // Each entry is a segment code, an end byte and the data. Description and assignments go out
    // with end byte 3, and the common block goes last with end byte 1.
    const std::tuple<int, int, const juce::MemoryBlock*> segments[] = { { 4, 3, &description },
                                                                        { 5, 3, &assignments },
                                                                        { 0, 1, &common } };

    for (const auto& [segmentCode, endByte, data] : segments)
    {
        juce::MemoryBlock message;
        model.buildPackedMessage (0, programObjectKind, channel, segmentCode, 0, *data, endByte, message);
        sendObjectMessage (message);
    }
}

void MidiCntrState::sendProgramInfoSegment (int programNumber, int channel, int endByte)
{
    // Only program numbers below 1 and a data-byte end byte get past this check.
    if (programNumber >= 1 || channel < 0 || channel >= ChannelParamMap::numChannels || ! isDataByte (endByte))
        return;

    juce::MemoryBlock description, message;
    model.getProgramDescriptionSegment (programNumber, description, true);
    model.buildPackedMessage (0, programObjectKind, channel, 4, 0, description, endByte, message);
    sendObjectMessage (message);
}

bool MidiCntrState::sendMultiZone (const juce::MemoryBlock& zoneImage, int zoneIndex)
{
    auto& multi = *model.multiEdit;

    if (zoneImage.isEmpty() || zoneIndex < 0 || zoneIndex >= multi.getZoneCount())
        return false;

    // A zone stored here but never sent would leave the instrument playing
    // another setup than the editor shows.
    if (auto* ports = getPorts(); ports == nullptr || ! ports->isOutputOpen())
        return false;

    juce::MemoryBlock stored;

    {
        // The lock covers the zone lookup, the image write and the readback, so stored is exactly
        // what the buffer now holds.
        const juce::ScopedLock sl (multi.getLock());
        auto* zone = multi.getZone (zoneIndex);

        if (zone == nullptr || ! subObjZone::isWellFormedRecord (zoneImage))
            return false;

        // The channel is saved before setZoneImage and put back after it, so the incoming image
        // cannot change the zone's channel.
        const auto channel = zone->getChannel();
        multi.setZoneImage (zoneImage, zoneIndex, true);
        zone->setChannel (channel);
        zone->getImage (stored);
    }

    // The zone goes out as the buffer holds it, with the channel it kept, so
    // the instrument and the editor agree on the zone.
    juce::MemoryBlock message;
    // Sent as setup kind, segment 2, with the zone index as the sub-index and end byte 1.
    model.buildPackedMessage (0, setupObjectKind, 0, 2, zoneIndex, stored, 1, message);
    return sendObjectMessage (message);
}
