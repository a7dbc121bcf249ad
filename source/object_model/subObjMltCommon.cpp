#include "object_model/subObjMltCommon.h"

#include "object_model/SetupField.h"

namespace
{
using F = SetupField;

// Page 3 of the setup editor: single bytes of the common block.
const SetupField commonFields[] = {
    { 15, 38, F::unsignedByte, true }, // Number of Sections
    { 16, 39, F::unsignedByte, true }, // Mutes
    { 22, 46, F::unsignedByte, true }, // AUX FX Channel
    { 24, 48, F::unsignedByte, true }, // DW5 Channel
    { 26, 26, F::unsignedByte, true }, // ribbon 1 Configuration
    { 27, 27, F::unsignedByte, true }, //          Spring
    { 28, 28, F::unsignedByte, true }, //          Center
    { 30, 30, F::unsignedByte, true }, // ribbon 2
    { 31, 31, F::unsignedByte, true },
    { 32, 32, F::unsignedByte, true },
    { 34, 34, F::unsignedByte, true }, // ribbon 3
    { 35, 35, F::unsignedByte, true },
    { 36, 36, F::unsignedByte, true },
    { 54, 54, F::unsignedByte, true }, // Pads Control
};

// Single setup values among the zone arrays.
const SetupField singleValues[] = {
    { 3162, 294, F::signed16, true }, // AUX 1 Chain
    { 3164, 296, F::signed16, true }, // AUX 2 Chain
    { 3167, 301, F::unsignedByte, true }, // AUX 1 Override
    { 3169, 303, F::unsignedByte, true }, // AUX 2 Override
    { 3171, 307, F::unsignedByte, true }, // AUX 1 Output
    { 3173, 309, F::unsignedByte, true }, // AUX 2 Output
    { 3174, 312, F::unsignedByte, true }, // AUX 1 Modulation
    { 3175, 313, F::unsignedByte, true }, // AUX 2 Modulation
};

// Per-zone arrays: id base, first byte, stride, kind. Entry z of an array
// lies at first + stride * z.
struct ZoneArray
{
    int idBase;
    int first;
    int stride;
    SetupField::Kind kind;
};

const ZoneArray zoneArrays[] = {
    { 3300, 102, 2, F::signed16 }, // AUX 1 send
    { 3400, 134, 2, F::signed16 }, // AUX 2 send
    { 3100, 199, 2, F::unsignedByte }, // AUX 1 send position (second byte of the entry)
    { 3200, 231, 2, F::unsignedByte }, // AUX 2 send position
    { 4600, 429, 2, F::unsignedByte }, // FX channel
};

constexpr int fxAllocationIdBase = 3000;
constexpr int fxAllocationA = 70;
constexpr int fxAllocationB = 86;

// Whole byte ranges that hold one entry per zone; a removed zone takes its
// entries with it.
struct ZoneRange
{
    int first;
    int stride;
};

const ZoneRange perZoneRanges[] = {
    { 70, 1 },
    { 86, 1 },
    { 102, 2 },
    { 134, 2 },
    { 198, 2 },
    { 230, 2 },
    { 428, 2 },
};

bool zoneArrayField (int id, SetupField& out)
{
    for (auto& a : zoneArrays)
    {
        if (id >= a.idBase && id < a.idBase + subObjMltCommon::maxZones)
        {
            out = { id, a.first + a.stride * (id - a.idBase), a.kind, true };
            return true;
        }
    }

    if (auto* f = SetupField::find (singleValues, id))
    {
        out = *f;
        return true;
    }

    return false;
}
} // namespace

subObjMltCommon::subObjMltCommon() = default;
subObjMltCommon::~subObjMltCommon() = default;

void subObjMltCommon::setImage (const juce::MemoryBlock& block)
{
    image.assign (block);
}

void subObjMltCommon::setNameAndCommon (const juce::MemoryBlock& name, const juce::MemoryBlock& commonBlock)
{
    setMultiName (name);

    if (commonBlock.getSize() != (size_t) commonBlockSize)
        return;

    auto* b = static_cast<const juce::uint8*> (commonBlock.getData());

    for (int i = 0; i < commonBlockSize; ++i)
        image.writeByte (commonBlockStart + i, b[i]);
}

void subObjMltCommon::setMultiName (const juce::MemoryBlock& name)
{
    auto* b = static_cast<const juce::uint8*> (name.getData());
    const int given = (int) name.getSize();

    for (int i = 0; i < nameLength; ++i)
    {
        const int c = i < given ? (int) b[i] : 0;
        image.writeByte (i, c == 0 ? ' ' : c);
    }
}

juce::String subObjMltCommon::getMultiName() const
{
    juce::String name;

    for (int i = 0; i < nameLength; ++i)
        if (auto c = image.readByte (i))
            name += juce::String::charToString ((juce::juce_wchar) c);

    return name;
}

void subObjMltCommon::setZoneArrays (const juce::MemoryBlock& block)
{
    if (block.getSize() != (size_t) zoneArraysSize)
        return;

    auto* b = static_cast<const juce::uint8*> (block.getData());

    for (int i = 0; i < zoneArraysSize; ++i)
        image.writeByte (zoneArraysStart + i, b[i]);
}

int subObjMltCommon::getZoneCount() const
{
    return (int) image.readByte (zoneCountOffset);
}

void subObjMltCommon::setZoneCount (int count)
{
    if (count >= 0 && count <= maxZones)
        image.writeByte (zoneCountOffset, count);
}

int subObjMltCommon::getCategory() const
{
    return (int) image.readByte (categoryOffset);
}

int subObjMltCommon::getCommonParameter (int id) const
{
    if (auto* f = SetupField::find (commonFields, id))
        return f->read (image, 0);

    return 0;
}

void subObjMltCommon::setCommonParameter (int id, int value)
{
    if (auto* f = SetupField::find (commonFields, id))
        f->write (image, 0, value);
}

int subObjMltCommon::getZoneArrayParameter (int id) const
{
    if (id >= fxAllocationIdBase && id < fxAllocationIdBase + maxZones)
    {
        const int z = id - fxAllocationIdBase;
        const int a = (int) image.readByte (fxAllocationA + z);
        return a == 0 ? 0 : a + (int) image.readByte (fxAllocationB + z);
    }

    SetupField f {};
    return zoneArrayField (id, f) ? f.read (image, 0) : 0;
}

void subObjMltCommon::setZoneArrayParameter (int id, int value)
{
    if (id >= fxAllocationIdBase && id < fxAllocationIdBase + maxZones)
    {
        // The inverse of the read: 0 clears A, 1 and 2 set A with B = value - 1.
        const int z = id - fxAllocationIdBase;

        if (value <= 0)
        {
            image.writeByte (fxAllocationA + z, 0);
        }
        else
        {
            image.writeByte (fxAllocationA + z, 1);
            image.writeByte (fxAllocationB + z, value - 1);
        }

        return;
    }

    SetupField f {};

    if (zoneArrayField (id, f))
        f.write (image, 0, value);
}

void subObjMltCommon::moveZoneArraysDown (int zone, int lastZone)
{
    if (zone < 0 || lastZone >= maxZones || zone >= lastZone)
        return;

    for (auto& r : perZoneRanges)
    {
        for (int z = zone; z < lastZone; ++z)
        {
            for (int k = 0; k < r.stride; ++k)
            {
                const int to = r.first + r.stride * z + k;
                image.writeByte (to, image.readByte (to + r.stride));
            }
        }
    }
}
