/*
 * Holds a simulated instrument's setup as three byte blocks (the common part, one record per zone,
 * and the bytes after the last zone) under one lock, and answers setup data requests from them.
 * load splits an image by the zone lengths it is given, and getImage joins the parts back in the
 * same order. setCount keeps the zone count byte inside the common block in step with the zone
 * list, after a load and after each duplicate or delete. answer looks in the override map first,
 * then builds the reply from the held bytes with the shared header and septet packing.
 */
#include "support/InstrumentSetup.h"

#include "SetupImageBuilder.h"
#include "object_model/SeptetPacking.h"
#include "object_model/subObjZone.h"

namespace testsupport
{
namespace
{
// The zone count is the last byte of the common block: with commonBlockStart 23 and size 45 it
// sits at image offset 23 + 44 = 67.
constexpr int setupZoneCountInBlock = InstrumentSetup::commonBlockSize - 1;
// The only operation codes takeCommand carries out; any other code leaves the setup unchanged.
constexpr int setupDuplicateCommand = 9, setupDeleteCommand = 10;

// A range that starts below zero, is empty or runs past the end yields an empty block, never a
// partial copy. For example, on a 100-byte block, start 90 with length 20 gives nothing.
juce::MemoryBlock setupBytes (const juce::MemoryBlock& b, int start, int length)
{
    juce::MemoryBlock out;
    if (start >= 0 && length > 0 && start + length <= (int) b.getSize())
        out.append (static_cast<const char*> (b.getData()) + start, (size_t) length);
    return out;
}

// The twelve-byte prefix shared by commonReply and dataReply: fixed bytes, the setup kind, then
// the sub-code and the zone (each cut to one byte), then 0x01, with the packed data appended after
// it.
juce::MemoryBlock setupReplyHeader (int subCode, int zone)
{
    const juce::uint8 header[] = { 0xf0, 0x07, 0x46, 0x07, 0x00, InstrumentSetup::setupKind, 0, 0, 0,
                                   (juce::uint8) subCode, (juce::uint8) zone, 0x01 };
    return { header, sizeof (header) };
}
} // namespace

InstrumentSetup::InstrumentSetup() : zoneModel (std::make_unique<subObjZone>()) {}

InstrumentSetup::~InstrumentSetup() = default;

// For example, a 1000-byte image with lengths {200, 300} gives zones at offsets 462-661 and
// 662-961 and a 38-byte tail. A length that runs past the end gives an empty zone, but the offset
// still advances past it.
void InstrumentSetup::load (const juce::MemoryBlock& setupImage, const std::vector<int>& zoneLengths)
{
    const juce::ScopedLock sl (lock);
    common = setupBytes (setupImage, 0, firstZoneOffset);
    zones.clear();

    int start = firstZoneOffset;
    for (int length : zoneLengths)
    {
        zones.push_back (setupBytes (setupImage, start, length));
        start += length;
    }

    tail = setupBytes (setupImage, start, (int) setupImage.getSize() - start);
    // Overwrites whatever count byte the image carried with the number of zones actually split
    // off. If the image is shorter than the common part, nothing is written.
    setCount ((int) zones.size());
}

// Joins the parts in the same order load splits them, so a load followed by getImage returns the
// same bytes whenever every length fits and the count byte already matched.
juce::MemoryBlock InstrumentSetup::getImage() const
{
    const juce::ScopedLock sl (lock);
    auto image = common;
    for (auto& zone : zones)
        image.append (zone.getData(), zone.getSize());
    image.append (tail.getData(), tail.getSize());
    return image;
}

juce::MemoryBlock InstrumentSetup::loadBuiltSetup (const juce::String& name, int zoneCount, juce::uint32 seed)
{
    std::vector<factorygen::ZoneLayout> layouts;
    const auto image = factorygen::SetupImageBuilder::buildSetup (name, zoneCount, seed, &layouts);

    std::vector<int> lengths;
    for (auto& l : layouts)
        lengths.push_back (l.size);

    load (image, lengths);
    return image;
}

// Called only with the lock already held, by load and takeCommand. The write is skipped when the
// common block does not reach offset 67, and the count is stored as a single byte.
void InstrumentSetup::setCount (int count)
{
    if ((int) common.getSize() > commonBlockStart + setupZoneCountInBlock)
        common[(size_t) (commonBlockStart + setupZoneCountInBlock)] = (char) count;
}

int InstrumentSetup::getZoneCount() const
{
    const juce::ScopedLock sl (lock);
    return (int) zones.size();
}

juce::MemoryBlock InstrumentSetup::getZone (int zone) const
{
    const juce::ScopedLock sl (lock);
    return juce::isPositiveAndBelow (zone, (int) zones.size()) ? zones[(size_t) zone] : juce::MemoryBlock();
}

void InstrumentSetup::setZone (int zone, const juce::MemoryBlock& record)
{
    const juce::ScopedLock sl (lock);
    // A zone index outside the list is ignored. The replacement may differ in length from the old
    // record, which shifts every later zone in getImage.
    if (juce::isPositiveAndBelow (zone, (int) zones.size()))
        zones[(size_t) zone] = record;
}

juce::MemoryBlock InstrumentSetup::getCommonBlock() const
{
    const juce::ScopedLock sl (lock);
    return setupBytes (common, commonBlockStart, commonBlockSize);
}

juce::MemoryBlock InstrumentSetup::getZoneArrays() const
{
    const juce::ScopedLock sl (lock);
    return setupBytes (common, zoneArraysStart, zoneArraysSize);
}

void InstrumentSetup::setControllerTable (const std::array<juce::uint8, 8>& velocities, int pad)
{
    const juce::ScopedLock sl (lock);
    keyVelocities = velocities;
    padByte = pad;
}

void InstrumentSetup::setDescription (const juce::String& text)
{
    const juce::ScopedLock sl (lock);
    description = descriptionData (text);
}

// The key is (sub-code, zone). answer checks this map before anything else, so an empty reply
// stored here silences that request entirely.
void InstrumentSetup::overrideReply (int subCode, int zone, const juce::MemoryBlock& reply)
{
    const juce::ScopedLock sl (lock);
    // Built anew rather than assigned: the framework copies an empty block
    // into an empty one with memcpy from a null pointer.
    overrides.erase ({ subCode, zone });
    overrides.emplace (std::make_pair (subCode, zone), reply);
}

int InstrumentSetup::getNumCommands() const
{
    const juce::ScopedLock sl (lock);
    return commands;
}

//==============================================================================
juce::MemoryBlock InstrumentSetup::commonReply (const juce::MemoryBlock& name, const juce::MemoryBlock& commonBlock)
{
    // Always sub-code 0 and zone 0. The name is padded with zero bytes, or cut, to nameSize before
    // the packed common block follows it.
    auto m = setupReplyHeader (0, 0);
    auto paddedName = name;
    paddedName.setSize (nameSize, true);
    m.append (paddedName.getData(), paddedName.getSize());
    const auto packed = packSeptets (commonBlock, true);
    m.append (packed.getData(), packed.getSize());
    return m;
}

juce::MemoryBlock InstrumentSetup::dataReply (int subCode, int zone, const juce::MemoryBlock& data)
{
    auto m = setupReplyHeader (subCode, zone);
    const auto packed = packSeptets (data, true);
    m.append (packed.getData(), packed.getSize());
    return m;
}

// Always 19 + 46 × 13 + 10 = 627 bytes, with the pad byte at offset 625.
juce::MemoryBlock InstrumentSetup::controllerTableData (const std::array<juce::uint8, 8>& velocities, int pad)
{
    // 19 bytes ahead of the entries; 46 entries of 13 bytes (length first,
    // the eight key velocities in bytes 5-12); the pad byte 8 bytes behind
    // them; one closing byte.
    juce::MemoryBlock data (19, true);

    for (int k = 0; k < 46; ++k)
    {
        const juce::uint8 entry[] = { 13, 0, 0, 0, 0, velocities[0], velocities[1], velocities[2], velocities[3],
                                      velocities[4], velocities[5], velocities[6], velocities[7] };
        data.append (entry, sizeof (entry));
    }

    juce::MemoryBlock tail (10, true);
    tail[8] = (char) pad;
    data.append (tail.getData(), tail.getSize());
    return data;
}

// The length goes into bytes 8 and 9, high byte first, then the text follows. For example, "Hi"
// gives 12 bytes, with byte 9 set to 2.
juce::MemoryBlock InstrumentSetup::descriptionData (const juce::String& text)
{
    juce::MemoryBlock data (10, true);
    data[8] = (char) ((text.length() >> 8) & 0xff);
    data[9] = (char) (text.length() & 0xff);
    data.append (text.toRawUTF8(), (size_t) text.length());
    return data;
}

// Overrides win first. Sub-codes 2 and 5 answer only for zones the setup has, and every zone gets
// the same controller table. Any other sub-code gives an empty block, which the attach handler
// turns into no reply.
juce::MemoryBlock InstrumentSetup::answer (int subCode, int zone) const
{
    const juce::ScopedLock sl (lock);

    if (auto found = overrides.find ({ subCode, zone }); found != overrides.end())
        return found->second;

    switch (subCode)
    {
        case 0:
            // The zone is ignored for sub-codes 0 and 1.
            return commonReply (setupBytes (common, 0, nameSize), setupBytes (common, commonBlockStart, commonBlockSize));
        case 1:
            return dataReply (1, 0, setupBytes (common, zoneArraysStart, zoneArraysSize));
        case 2:
            // A zone the setup does not have gets no answer.
            return juce::isPositiveAndBelow (zone, (int) zones.size()) ? dataReply (2, zone, zones[(size_t) zone])
                                                                       : juce::MemoryBlock();
        case 5:
            return juce::isPositiveAndBelow (zone, (int) zones.size())
                       ? dataReply (5, zone, controllerTableData (keyVelocities, padByte))
                       : juce::MemoryBlock();
        case 51:
            // With no description set, an empty one is sent: ten zero bytes.
            return dataReply (51, 0, description.isEmpty() ? descriptionData ({}) : description);
        default:
            return {};
    }
}

void InstrumentSetup::takeCommand (int operation, int zone)
{
    const juce::ScopedLock sl (lock);
    const int count = (int) zones.size();

    // Both commands need an existing zone; an out-of-range zone is not counted as a command.
    if (! juce::isPositiveAndBelow (zone, count))
        return;

    // The copy goes to the end of the list, not after its source, with its channel byte set to its
    // new index. For example, duplicating zone 2 of 5 appends zone 5 with byte 3 set to 5. There
    // is a limit of 16 zones.
    if (operation == setupDuplicateCommand && count < 16)
    {
        auto copy = zones[(size_t) zone];
        copy[channelByte] = (char) count;
        zones.push_back (copy);
    }
    else if (operation == setupDeleteCommand && count > 4)
    {
        // At least four zones always remain. Every zone after the removed one moves down, and its
        // channel byte is rewritten to its new index: deleting zone 1 of 6 turns old zones 2 to 5
        // into 1 to 4.
        zones.erase (zones.begin() + zone);

        for (size_t i = (size_t) zone; i < zones.size(); ++i)
            zones[i][channelByte] = (char) i;
    }
    else
    {
        // A refused command is neither counted nor reflected in the count byte.
        return;
    }

    ++commands;
    setCount ((int) zones.size());
}

void InstrumentSetup::takeZoneWrite (const juce::MemoryBlock& b)
{
    // F0 07 46 07 00 0B 00 00 00 02 zone 01 <packed record> F7
    if (b.getSize() < 14 || (juce::uint8) b[5] != setupKind || (juce::uint8) b[9] != 2 || (juce::uint8) b[11] != 1)
        return;

    // Everything from byte 12 to the end is unpacked and passed to setZone, which ignores a zone
    // number the setup lacks.
    setZone ((juce::uint8) b[10], unpackSeptets (setupBytes (b, 12, (int) b.getSize() - 12)));
}
} // namespace testsupport
