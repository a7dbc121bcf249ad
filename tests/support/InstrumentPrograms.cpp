/*
 * Keeps the sixteen channel program buffers of a simulated instrument and the state beside them
 * (pad blocks, arpeggiator segments and presets, the mono sample crossfade flag, request counts),
 * all under one lock. Parameter messages are routed by their five-part address through fixed
 * tables into the program image, the pad block or the arpeggiator segment, and any address nothing
 * takes is counted. A layer-write message overwrites one layer record. Program requests are
 * counted by sub-code and answered with replies that are built under the lock and sent after it is
 * released.
 */
#include "support/InstrumentPrograms.h"

#include "object_model/ProgramLayout.h"
#include "object_model/SeptetPacking.h"
#include "support/InstrumentArpSegment.h"
#include "support/InstrumentObjects.h"

namespace testsupport
{
namespace
{
constexpr int programKind = 2;
constexpr int layerSegment = 1;

// One parameter's address (a2, a3, a4) and the place in the image where its value goes.
struct ProgramField
{
    int a2, a3, a4;
    int position;
    int width; // 1 byte, 2 word, 0 bit 0 of the byte
};

// Where the instrument keeps each common and FX parameter of a program.
constexpr ProgramField commonFields[] = {
    { 0, 0, 0, 30, 1 },   { 0, 0, 1, 31, 1 },   { 1, 0, 2, 61, 1 },   { 1, 0, 3, 62, 1 },   { 1, 0, 4, 63, 1 },
    { 1, 0, 6, 65, 1 },   { 1, 0, 19, 78, 1 },  { 1, 0, 20, 80, 1 },  { 1, 0, 21, 82, 1 },  { 1, 0, 22, 83, 1 },
    { 5, 0, 0, 108, 1 },  { 5, 0, 1, 109, 2 },  { 5, 0, 2, 111, 1 },  { 5, 0, 3, 112, 1 },  { 5, 0, 6, 115, 1 },
    { 5, 1, 0, 120, 0 },  { 5, 1, 1, 121, 2 },  { 5, 2, 0, 132, 0 },  { 5, 2, 1, 133, 2 },
};

// The flags of byte 61 with an address of their own, by a4.
constexpr std::pair<int, int> flagBits[] = { { 24, 0 }, { 25, 1 }, { 26, 3 }, { 27, 4 } };

// Layer fields, offsets inside a layer record.
constexpr ProgramField layerFields[] = {
    { 10, 0, 10, 142, 2 }, { 10, 0, 7, 138, 2 }, { 11, 0, 1, 208, 1 }, { 1, 0, 3, 2, 1 }, { 1, 0, 4, 3, 1 },
};

// Writes nothing when the field would run past the image, with width 0 counted as one byte. The
// caller still treats the parameter as taken, so it is not counted as unknown.
void writeField (juce::MemoryBlock& image, int position, int width, int value)
{
    if (position + juce::jmax (1, width) > (int) image.getSize())
        return;

    if (width == 2)
    {
        image[position] = (char) ((value >> 8) & 0xff);
        image[position + 1] = (char) (value & 0xff);
    }
    else if (width == 1)
    {
        image[position] = (char) (value & 0xff);
    }
    else
    {
        // Only bit 0 changes: byte 0x06 with value 1 becomes 0x07.
        image[position] = (char) ((image[position] & ~1) | (value & 1));
    }
}

/** The pad block byte a pads parameter (a2 7) sets, by a4 and the pad in a3;
    -1 for none. Pads Program (a4 33) is the word at 22. */
int padFieldPosition (int a3, int a4)
{
    // a4 32 to 36 cover every pad and ignore a3.
    switch (a4)
    {
        case 32: return 19;
        case 33: return 22;
        case 34: return 27;
        case 35: return 287;
        case 36: return 291;
        default: break;
    }

    if (! juce::isPositiveAndBelow (a3, 16))
        return -1;

    // Pads 0 to 15 have 8-byte records in two tables. Pad 2 with a4 40 lands at 28 + 16 + 3 = 47,
    // and pad 15 with a4 52 lands at 156 + 120 + 7 = 283.
    if (a4 >= 37 && a4 < 45)
        return 28 + 8 * a3 + (a4 - 37);

    if (a4 >= 45 && a4 < 53)
        return 156 + 8 * a3 + (a4 - 45);

    return -1;
}

// Returns a zero-filled block of length bytes. The part beyond the image's end stays zero, so a
// short image still yields a range of full size.
juce::MemoryBlock rangeOf (const juce::MemoryBlock& image, int start, int length)
{
    juce::MemoryBlock out ((size_t) length, true);

    for (int i = 0; i < length && start + i < (int) image.getSize(); ++i)
        out[i] = image[start + i];

    return out;
}
} // namespace

// Takes over three message kinds of the instrument: object requests, parameters and object
// messages.
InstrumentPrograms::InstrumentPrograms (SimulatedInstrument& instrument)
{
    using Kind = SimulatedInstrument::Kind;
    instrument.setHandler (Kind::objectRequest, [this] (SimulatedInstrument& i, const SimulatedInstrument::Message& m)
                           { answer (i, m); });
    instrument.setHandler (Kind::parameter, [this] (SimulatedInstrument&, const SimulatedInstrument::Message& m)
                           { takeParameter (m); });
    instrument.setHandler (Kind::objectMessage, [this] (SimulatedInstrument&, const SimulatedInstrument::Message& m)
                           { takeMessage (m); });
}

void InstrumentPrograms::setProgram (int channel, const juce::MemoryBlock& image)
{
    const juce::ScopedLock sl (lock);
    programs[(size_t) channel] = image;
    // A new image clears the channel's mono sample crossfade flag.
    xfade[(size_t) channel] = 0;
}

juce::MemoryBlock InstrumentPrograms::getProgram (int channel) const
{
    const juce::ScopedLock sl (lock);
    return programs[(size_t) channel];
}

int InstrumentPrograms::getByte (int channel, int position) const
{
    const juce::ScopedLock sl (lock);
    const auto& image = programs[(size_t) channel];
    // Positions past the image read as 0.
    return position < (int) image.getSize() ? (int) (juce::uint8) image[position] : 0;
}

int InstrumentPrograms::getMonoSampleXfade (int channel) const
{
    const juce::ScopedLock sl (lock);
    return xfade[(size_t) channel];
}

void InstrumentPrograms::setPadBlock (int channel, const juce::MemoryBlock& block)
{
    const juce::ScopedLock sl (lock);
    padBlocks[(size_t) channel] = block;
}

juce::MemoryBlock InstrumentPrograms::getPadBlock (int channel) const
{
    const juce::ScopedLock sl (lock);
    return padBlocks[(size_t) channel];
}

void InstrumentPrograms::setArpSegment (int channel, const juce::MemoryBlock& segment)
{
    const juce::ScopedLock sl (lock);
    arpSegments[(size_t) channel] = segment;
}

juce::MemoryBlock InstrumentPrograms::getArpSegment (int channel) const
{
    const juce::ScopedLock sl (lock);
    return arpSegments[(size_t) channel];
}

void InstrumentPrograms::setArpPreset (int number, const juce::MemoryBlock& segment)
{
    const juce::ScopedLock sl (lock);
    // Presets are kept by number and are copied into a channel's segment when a parameter selects
    // one.
    arpPresets[number] = segment;
}

int InstrumentPrograms::getArpPresetSent (int channel) const
{
    const juce::ScopedLock sl (lock);
    return arpPresetsSent[(size_t) channel];
}

int InstrumentPrograms::getRequestCount (int subCode) const
{
    const juce::ScopedLock sl (lock);
    const auto found = requests.find (subCode);
    // A sub-code that was never requested counts 0.
    return found == requests.end() ? 0 : found->second;
}

int InstrumentPrograms::getUnknownParameterCount() const
{
    const juce::ScopedLock sl (lock);
    return unknownParameters;
}

// Segment 0, zone 0 carries the common block, followed by the name taken from the start of the
// image.
juce::MemoryBlock InstrumentPrograms::commonReply (int channel, const juce::MemoryBlock& image)
{
    auto data = rangeOf (image, ProgramLayout::commonStart, ProgramLayout::commonLength);
    const auto name = rangeOf (image, 0, ProgramLayout::nameLength);
    data.append (name.getData(), name.getSize());
    return InstrumentObjects::objectReply (programKind, 0, channel, 0, 0, data);
}

void InstrumentPrograms::answer (SimulatedInstrument& instrument, const SimulatedInstrument::Message& request)
{
    // objectByte7 carries the channel. Other kinds, and channels outside 0 to 15, get no answer
    // and are not counted.
    if (request.number != programKind || ! juce::isPositiveAndBelow (request.objectByte7, 16))
        return;

    const auto channel = request.objectByte7;
    std::vector<juce::MemoryBlock> replies;

    {
        const juce::ScopedLock sl (lock);
        // Counted before anything is looked up, so a request that gets no reply still counts.
        ++requests[request.subCode];
        const auto& image = programs[(size_t) channel];

        // The arpeggiator segment is answered on its own, even for a channel that has no program
        // image.
        if (request.subCode == 6 && ! arpSegments[(size_t) channel].isEmpty())
            replies.push_back (InstrumentObjects::objectReply (programKind, 0, channel, 6, 0, arpSegments[(size_t) channel]));

        if (request.subCode != 6 && ! image.isEmpty())
        {
            // The layer count byte is read as signed and clamped to 0 to maxLayers, so a negative
            // count sends no layers.
            const auto layers = juce::jlimit (0, ProgramLayout::maxLayers, (int) (juce::int8) image[ProgramLayout::layerCountByte]);

            switch (request.subCode)
            {
                case 0:
                    replies.push_back (commonReply (channel, image));

                    // Each layer k goes out as segment 1, zone k, cut from its own offset in the
                    // image.
                    for (int k = 0; k < layers; ++k)
                        replies.push_back (InstrumentObjects::objectReply (programKind, 0, channel, layerSegment, k,
                                                                           rangeOf (image, ProgramLayout::getLayerOffset (k), ProgramLayout::layerSize)));
                    break;

                case 4:
                {
                    const auto reader = ProgramLayout::readerFor (image);
                    const auto segments = ProgramLayout::locateSegments (reader, (int) image.getSize());

                    // A program with no description gets no sub-code 4 reply. replies is still
                    // empty at this point, so returning inside the lock sends nothing.
                    if (segments.descriptionStart < 0)
                        return;

                    // The info data starts with two zero bytes, then the description length, high
                    // byte first: 300 bytes give 0, 0, 1, 44.
                    const juce::uint8 head[] = { 0, 0, (juce::uint8) (segments.descriptionLength >> 8), (juce::uint8) segments.descriptionLength };
                    juce::MemoryBlock info (head, 4);
                    const auto description = rangeOf (image, segments.descriptionStart, segments.descriptionLength);
                    info.append (description.getData(), description.getSize());
                    replies.push_back (InstrumentObjects::objectReply (programKind, 0, channel, 4, 0, info));
                    break;
                }

                case 11:
                    // Sent only when a pad block is set and, as for every sub-code but 6, only
                    // when the channel also has a program image.
                    if (! padBlocks[(size_t) channel].isEmpty())
                        replies.push_back (InstrumentObjects::objectReply (programKind, 0, channel, 11, 0, padBlocks[(size_t) channel]));
                    break;

                default:
                    break;
            }
        }
    }

    // Sent after the lock is released, so the lock is not held during instrument.reply.
    for (const auto& reply : replies)
        instrument.reply (reply);
}

void InstrumentPrograms::takeParameter (const SimulatedInstrument::Message& message)
{
    const juce::ScopedLock sl (lock);

    if (! juce::isPositiveAndBelow (message.channel, 16))
        return;

    auto& image = programs[(size_t) message.channel];
    const auto& a = message.address;
    const auto value = message.value;

    // Arpeggiator addresses (a2 6) go to the segment first. If write rejects one, it falls through
    // the other tables and ends up counted as unknown.
    if (a[0] == 1 && a[1] == 0 && a[2] == 6
        && InstrumentArpSegment::write (arpSegments[(size_t) message.channel], 4, a[3], a[4], value))
        return;

    if (a[0] == 1 && a[1] == 0 && a[2] == 10 && a[3] == 0 && a[4] == 2)
    {
        // The preset number is recorded even when no preset of that number is stored, and the
        // segment then stays as it was.
        arpPresetsSent[(size_t) message.channel] = value;

        if (auto found = arpPresets.find (value); found != arpPresets.end())
            arpSegments[(size_t) message.channel] = found->second;

        return;
    }

    if (a[0] == 1 && a[1] == 0)
    {
        for (const auto& f : commonFields)
        {
            if (f.a2 == a[2] && f.a3 == a[3] && f.a4 == a[4])
            {
                writeField (image, f.position, f.width, value);
                return;
            }
        }

        if (a[2] == 1 && a[3] == 0)
        {
            for (const auto& [a4, bit] : flagBits)
            {
                // A flag is taken only when the image reaches past the common start. On a shorter
                // image it falls through and is counted as unknown.
                if (a4 == a[4] && ProgramLayout::commonStart < (int) image.getSize())
                {
                    image[61] = (char) ((image[61] & ~(1 << bit)) | ((value & 1) << bit));
                    return;
                }
            }

            // a4 28 is kept apart from the image, as the crossfade flag, from bit 0 of the value.
            if (a[4] == 28)
            {
                xfade[(size_t) message.channel] = value & 1;
                return;
            }
        }

        if (a[2] == 7)
        {
            if (const auto k = padFieldPosition (a[3], a[4]); k >= 0)
            {
                auto& block = padBlocks[(size_t) message.channel];
                // Pads Program (a4 33) is a word. An empty or short pad block takes nothing, yet
                // the parameter still counts as taken.
                writeField (block, k, a[4] == 33 ? 2 : 1, value);
                return;
            }
        }
    }

    // a1 picks the layer, and the field positions are relative to that layer's offset.
    if (a[0] == 2 && juce::isPositiveAndBelow (a[1], ProgramLayout::maxLayers))
    {
        for (const auto& f : layerFields)
        {
            if (f.a2 == a[2] && f.a3 == a[3] && f.a4 == a[4])
            {
                writeField (image, ProgramLayout::getLayerOffset (a[1]) + f.position, f.width, value);
                return;
            }
        }
    }

    // Reached only when no branch above has taken the address.
    ++unknownParameters;
}

void InstrumentPrograms::takeMessage (const SimulatedInstrument::Message& message)
{
    // A layer write: F0 07 46 07 <dev> 02 00 00 <channel> 01 <layer> 01 <packed layer> F7.
    const auto& bytes = message.bytes;
    const auto size = (int) bytes.getSize();

    // At least 13 bytes: 12 header bytes plus the final byte, which is left out of the packed
    // data.
    if (size < 13 || (juce::uint8) bytes[5] != programKind || bytes[9] != layerSegment)
        return;

    const auto channel = (int) bytes[8];
    const auto layer = (int) bytes[10];
    // Runs from byte 12 up to, but not including, the last byte, so a 13-byte message gives an
    // empty block.
    juce::MemoryBlock packed (bytes.begin() + 12, (size_t) (size - 13));
    // Unpacked before the lock is taken.
    const auto record = unpackSeptets (packed);

    const juce::ScopedLock sl (lock);

    // Discarded unless the record unpacks to exactly one layer.
    if (! juce::isPositiveAndBelow (channel, 16) || ! juce::isPositiveAndBelow (layer, ProgramLayout::maxLayers)
        || (int) record.getSize() != ProgramLayout::layerSize)
        return;

    auto& image = programs[(size_t) channel];
    const auto start = ProgramLayout::getLayerOffset (layer);

    // Only a layer the image already covers is overwritten, so the image never grows.
    if (start + ProgramLayout::layerSize <= (int) image.getSize())
        memcpy (image.begin() + start, record.getData(), (size_t) ProgramLayout::layerSize);
}
} // namespace testsupport
