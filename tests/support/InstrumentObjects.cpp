/*
 * Answers object requests for a simulated instrument from state the test sets, all under one lock.
 * Master segment 3 is built on each request from the per-channel program numbers. Any other
 * request is looked up by kind, segment and zone among the stored segments. The data found is
 * wrapped in an object reply that carries the request's own id and channel field.
 */
#include "support/InstrumentObjects.h"

#include "object_model/SeptetPacking.h"

namespace testsupport
{
InstrumentObjects::InstrumentObjects (SimulatedInstrument& instrument)
{
    // Filled before the handler is installed, so even the first request sees program 1 on every
    // channel.
    programs.fill (1);
    instrument.setHandler (SimulatedInstrument::Kind::objectRequest,
                           [this] (SimulatedInstrument& i, const SimulatedInstrument::Message& m)
                           { answer (i, m); });
}

void InstrumentObjects::setChannelProgram (int channel, int programNumber)
{
    const juce::ScopedLock sl (lock);
    // No range check here, so channel must be 0 to 15.
    programs[(size_t) channel] = programNumber;
}

int InstrumentObjects::getChannelProgram (int channel) const
{
    const juce::ScopedLock sl (lock);
    return programs[(size_t) channel];
}

void InstrumentObjects::setSegment (int kind, int segmentCode, int zone, const juce::MemoryBlock& data)
{
    const juce::ScopedLock sl (lock);
    segments[{ kind, segmentCode, zone }] = data;
}

juce::MemoryBlock InstrumentObjects::masterProgramsImage() const
{
    const juce::ScopedLock sl (lock);
    juce::MemoryBlock image (8 * 16, true);

    for (int channel = 0; channel < 16; ++channel)
    {
        // Program 300 on channel 2 gives bytes 18 and 19 the values 1 and 44.
        image[(size_t) (8 * channel + 2)] = (char) ((programs[(size_t) channel] >> 8) & 0xff);
        image[(size_t) (8 * channel + 3)] = (char) (programs[(size_t) channel] & 0xff);
    }

    return image;
}

juce::MemoryBlock InstrumentObjects::objectReply (int kind, int id, int channelField, int segmentCode, int zone,
                                                  const juce::MemoryBlock& data)
{
    // The id is split into two 7-bit halves: id 200 becomes 1 and 72.
    const juce::uint8 header[] = { 0xf0, 0x07, 0x46, 0x07, 0x00, (juce::uint8) kind, (juce::uint8) ((id / 128) & 0x7f),
                                   (juce::uint8) (id % 128), (juce::uint8) channelField, (juce::uint8) segmentCode,
                                   (juce::uint8) zone, 0x01 };
    juce::MemoryBlock reply (header, sizeof (header));
    const auto packed = packSeptets (data, true);
    reply.append (packed.getData(), packed.getSize());
    return reply;
}

void InstrumentObjects::answer (SimulatedInstrument& instrument, const SimulatedInstrument::Message& request)
{
    const auto kind = request.number;
    juce::MemoryBlock data;

    // Master segment 3 is built from the programs whatever zone the request names.
    if (kind == masterKind && request.subCode == masterProgramsSegment)
    {
        data = masterProgramsImage();
    }
    else
    {
        const juce::ScopedLock sl (lock);
        auto found = segments.find ({ kind, request.subCode, request.zone });

        // Nothing stored under that key means no reply at all.
        if (found == segments.end())
            return;

        data = found->second;
    }

    // The reply is sent after the lock has been released.
    instrument.reply (objectReply (kind, request.objectId, request.objectByte7, request.subCode, request.zone, data));
}
} // namespace testsupport
