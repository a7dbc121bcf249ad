// The instrument's object replies into the model, and the segments of stored
// programs that the engine sends.
#include "object_model/RZ7Class.h"

#include "object_model/ObjectImage.h"
#include "object_model/SeptetPacking.h"

namespace
{
// The eleven header bytes plus the closing F7, which is a reply with an empty payload;
// handleObjectMessage also rejects that exact size, so every stored reply carries a payload.
constexpr int minimumReplySize = 12;
constexpr int firstProgramKind = 2;
constexpr int masterReplyKind = 4;
constexpr int setupKind = 11;
constexpr int fxChainKind = 13;

constexpr int maxLayers = 32;

// The fields the readers of the master images rely on.
constexpr int tempoImageMinimumSize = 25;        // tempo at bytes 23 and 24
constexpr int channelRecordsMinimumSize = 8 * 16; // one 8-byte record per channel

int replyByteAt (const juce::MemoryBlock& block, int index) { return readByteAt (block, index); }
} // namespace

bool RZ7Class::isWellFormedReply (const juce::MemoryBlock& message)
{
    // A reply cut short (no F7) or damaged on the way (a status byte inside)
    // is dropped whole; so is a septet run that ends in a single septet,
    // which no packed payload does.
    const auto size = (int) message.getSize();

    if (size < minimumReplySize || replyByteAt (message, size - 1) != 0xf7)
        return false;

    for (int i = 1; i < size - 1; ++i)
        if (replyByteAt (message, i) >= 0x80)
            return false;

    // The payload septets number size minus 12; a 21-byte reply carries 9, a full run of 8 plus a
    // lone septet, and is rejected, while 20 (8 septets) or 22 (10) pass.
    return (size - minimumReplySize) % 8 != 1;
}

juce::MemoryBlock RZ7Class::unpackPayloadFrom (const juce::MemoryBlock& message, int offset)
{
    juce::MemoryBlock packed;
    // The copy runs to the end of the message, so the closing F7 is handed to unpackSeptets along
    // with the septets.
    copyBlockRange (message, packed, offset, (int) message.getSize() - offset);
    return unpackSeptets (packed);
}

void RZ7Class::handleObjectMessage (const juce::MemoryBlock& message)
{
    const auto size = (int) message.getSize();

    // The kind byte sits at index 4, so anything shorter than five bytes has none to read.
    if (size < 5)
        return;

    const auto kind = replyByteAt (message, kindIndex);

    // Object-protocol replies are queued before any of the checks below, so their length, end byte
    // and form are left to whatever reads the FIFO.
    if (kind == objectProtocolKind)
    {
        fifo->storeReply (message);
        return;
    }

    if (kind == commandKind || size < minimumReplySize)
        return;

    if (replyByteAt (message, endByteIndex) != 1 || size == minimumReplySize || ! isWellFormedReply (message))
        return;

    const auto channel = replyByteAt (message, channelIndexField);
    const auto segment = replyByteAt (message, segmentIndex);
    const auto zone = replyByteAt (message, zoneIndexField);

    // Channel field 32 marks a stored object rather than a channel's edit object; only a program's
    // segment 4 and a setup's segment 51 are kept, and any other stored reply is dropped.
    if (channel == storedObjectChannel)
    {
        // The object number comes in two 7-bit bytes: high 3 and low 5 give 3 * 128 + 5 = 389.
        const auto id = replyByteAt (message, idHighIndex) * 128 + replyByteAt (message, idLowIndex);

        if (kind == firstProgramKind && segment == 4)
        {
            programBank->setCurrentImage (unpackPayloadFrom (message, headerSize), id, true);
        }
        else if (kind == setupKind && segment == 51)
        {
            setupBank->setCurrentImage (unpackPayloadFrom (message, headerSize), id, true);
            // The info store gets the raw message, header and all, not the unpacked payload.
            multiInfo.storeInfoMessage (message);
        }

        return;
    }

    switch (kind)
    {
        // For programs the channel field picks the edit object and the zone field is passed on as
        // the layer index.
        case firstProgramKind: storeProgramSegment (message, channel, segment, zone); break;
        case masterReplyKind: storeMasterSegment (message, segment); break;
        case setupKind: storeMultiSegment (message, segment, zone); break;
        case fxChainKind: handleFxChainMessage (message, segment, zone); break;
        default: break;
    }
}

void RZ7Class::storeProgramSegment (const juce::MemoryBlock& message, int channelIndex, int segmentCode, int layerIndex)
{
    // A channel field outside 0 to 15, or a channel without an edit object, stores nothing.
    auto* edit = juce::isPositiveAndBelow (channelIndex, numChannels) ? programEdits[channelIndex] : nullptr;

    if (edit == nullptr)
        return;

    const auto size = (int) message.getSize();

    switch (segmentCode)
    {
        case 0: edit->setCommonBlock (unpackPayloadFrom (message, headerSize), true); break;

        case 1:
            // A layer is kept only from a reply of exactly 376 bytes and for a layer index 0 to
            // 31; other sizes are dropped silently.
            if (size == layerMessageSize && juce::isPositiveAndBelow (layerIndex, maxLayers))
                edit->setLayerImage (unpackPayloadFrom (message, headerSize), layerIndex, true);
            break;

        case 2:
            if (size == segmentKind2MessageSize)
                edit->notifySegmentKind2 (unpackPayloadFrom (message, headerSize), true);
            break;

        case 4: edit->setInfoSegment (unpackPayloadFrom (message, headerSize), true); break;
        case 6: edit->setArpSegment (unpackPayloadFrom (message, headerSize), true); break;
        case 11: edit->setPadBlock (unpackPayloadFrom (message, headerSize), true); break;

        default: break;
    }
}

void RZ7Class::storeMultiSegment (const juce::MemoryBlock& message, int segmentCode, int zoneIndex)
{
    const auto size = (int) message.getSize();

    switch (segmentCode)
    {
        case 0:
            // 84 bytes are the 11 header bytes, the 20 name bytes, 52 packed septets and the F7.
            if (size == setupCommonMessageSize)
            {
                // The name travels as 20 raw bytes; the common block behind it is packed.
                juce::MemoryBlock name;
                copyBlockRange (message, name, headerSize, setupNameSize);
                multiEdit->setCommonSegment (name, unpackPayloadFrom (message, headerSize + setupNameSize), true);
            }
            break;

        case 1:
            if (size == zoneArraysMessageSize)
                multiEdit->setZoneArrays (unpackPayloadFrom (message, headerSize), true);
            break;

        // Zone images, switch-key tables and the description take any size, and the zone index is
        // passed on unchecked.
        case 2: multiEdit->setZoneImage (unpackPayloadFrom (message, headerSize), zoneIndex, true); break;
        case 5: multiEdit->setSwitchKeyTable (unpackPayloadFrom (message, headerSize), zoneIndex, true); break;
        case 51: multiEdit->setDescription (unpackPayloadFrom (message, headerSize), true); break;
        default: break;
    }
}

void RZ7Class::storeMasterSegment (const juce::MemoryBlock& message, int segmentCode)
{
    // Master segments are judged by their unpacked size, whereas program and setup segments are
    // judged by the reply size.
    const auto payload = unpackPayloadFrom (message, headerSize);
    const auto size = (int) payload.getSize();

    switch (segmentCode)
    {
        case 0:
            if (size >= tempoImageMinimumSize)
                master->storeImage3 (payload, true);
            break;

        // Segment 1 fills image 2 and segment 2 fills image 1, both without a size check.
        case 1: master->storeImage2 (payload, true); break;
        case 2: master->storeImage1 (payload, true); break;

        case 3:
            // The channels adopt these programs right after; a short image
            // would make them adopt program 0.
            if (size >= channelRecordsMinimumSize)
                master->storeImage4 (payload, true);
            break;

        default: break;
    }
}

void RZ7Class::handleFxChainMessage (const juce::MemoryBlock& message, int segmentCode, int zoneIndex)
{
    // Every chain reply is handed over as chain 0 with the reply's channel field; the zone field
    // plays no part.
    juce::ignoreUnused (zoneIndex);

    // A received chain is not kept: the hooks take it and store nothing.
    const auto chain = unpackPayloadFrom (message, headerSize);
    const auto channel = replyByteAt (message, channelIndexField);

    // Segment 0 is taken as a whole chain, any other segment as a part of one.
    if (segmentCode == 0)
        fxChains->takeChainReply (chain, 0, channel);
    else
        fxChains->takeChainPartReply (chain, 0, channel);
}

//==============================================================================
void RZ7Class::getProgramCommonBlock (int programNumber, juce::MemoryBlock& out, bool withName) const
{
    // out is emptied first, so a program the bank lacks (offset -1) leaves it empty rather than
    // holding the caller's old bytes.
    out.reset();

    if (programBank->getProgramOffset (programNumber) == -1)
        return;

    programBank->copyCommonBlock (programNumber, out);

    if (withName)
    {
        juce::MemoryBlock name;
        programBank->copyProgramName (programNumber, name);
        out.append (name.getData(), name.getSize());
    }
}

void RZ7Class::getProgramDescriptionSegment (int programNumber, juce::MemoryBlock& out, bool withHeader) const
{
    out.reset();

    if (programBank->getProgramOffset (programNumber) != -1)
        programBank->copyDescriptionSegment (programNumber, out, withHeader);
}

void RZ7Class::getProgramAssignmentSegment (int programNumber, juce::MemoryBlock& out, bool withHeader) const
{
    out.reset();

    if (programBank->getProgramOffset (programNumber) != -1)
        programBank->copyAssignmentSegment (programNumber, out, withHeader);
}
