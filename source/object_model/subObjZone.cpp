#include "object_model/subObjZone.h"

#include "object_model/SetupField.h"
#include "object_model/ZoneRecordWalk.h"

namespace
{
using F = SetupField;

// Page 43: single fields of the zone header, positions from the record start.
const SetupField headerFields[] = {
    { 2, 2, F::signedByte, true }, // Status
    { 3, 3, F::unsignedByte, true }, // Channel
    { 4, 5, F::signedByte, true }, // Destination
    { 5, 6, F::signedByte, false }, // Pitch Bend Up
    { 11, 11, F::signed16, true }, // MIDI Bank
    { 12, 13, F::unsignedByte, true }, // MIDI Program
    { 13, 14, F::signedByte, true }, // Entry Prog Change
    { 14, 15, F::signedByte, true }, // Bank Mode
    { 17, 18, F::unsignedByte, true }, // Key Zone Low
    { 18, 19, F::unsignedByte, true }, // Key Zone High
    { 19, 20, F::signedByte, true }, // Note Map
    { 21, 21, F::signed16, true }, // Transpose
    { 22, 23, F::signedByte, true }, // Arp Off / On
    { 31, 27, F::signed16, true }, // velocity Scale
    { 33, 29, F::signed16, true }, // velocity Offset
    { 34, 31, F::unsignedByte, true }, // Velocity Low
    { 35, 32, F::unsignedByte, true }, // Velocity High
    { 36, 33, F::unsignedByte, true }, // Velocity Curve
    { 37, 34, F::unsignedByte, true }, // Velocity Mode
    { 38, 35, F::unsignedByte, true }, // first byte of the controller block header
    { 97, 8, F::unsignedByte, false }, // Aux Pitch Bend Up
    { 98, 9, F::unsignedByte, false }, // Aux Pitch Bend Down
    { 99, 17, F::signedByte, false }, // ChnOut Gain
};

// Page 43 fields behind the arpeggiator segment, positions from the riff block (Q).
const SetupField programBlockFields[] = {
    { 26, 56, F::signedByte, true }, // Volume: value byte of the first controller-list entry
    { 28, 60, F::signedByte, true }, // Pan: value byte of the second
    { 93, 45, F::signed16, true }, // Program Assign
    { 95, 47, F::signedByte, false } // Pitch Bend Down
};

constexpr int inputChannelId = 100; // byte 4, a value above 127 reads 0
constexpr int inputChannelOffset = 4;

// Pages 7, 37, 70, 441: field = id % 10, positions from the entry's first byte.
const SetupField continuousFields[] = {
    { 0, 4, F::signed16, true }, // Destination
    { 2, 14, F::signed16, true }, // Scale
    { 3, 16, F::signed16, true }, // Add
    { 4, 21, F::signedByte, true }, // Entry
    { 5, 23, F::signedByte, true }, // Exit
    { 6, 18, F::signedByte, true }, // Curve
    { 7, 3, F::signedByte, true }, // Mode (-1 marks a 3-byte empty entry)
};

// Pages 39, 41, 111: field = id % 100, positions from the entry's first byte.
const SetupField switchFields[] = {
    { 0, 5, F::signed16, true }, // Destination
    { 2, 25, F::signed16, true }, // ON Value
    { 3, 27, F::signed16, true }, // OFF Value
    { 4, 33, F::signedByte, true }, // Entry State
    { 5, 35, F::signedByte, true }, // Exit State
    { 6, 3, F::signedByte, true }, // Type
    { 7, 4, F::signedByte, true }, // Mode (-1 marks a 4-byte empty entry)
    { 8, 54, F::signedByte, true }, // Key
    { 9, 55, F::signedByte, true }, // Do
    { 10, 46, F::signedByte, true }, // Key 1
    { 11, 47, F::signedByte, true },
    { 12, 48, F::signedByte, true },
    { 13, 49, F::signedByte, true },
    { 14, 50, F::signedByte, true },
    { 15, 51, F::signedByte, true },
    { 16, 52, F::signedByte, true },
    { 17, 53, F::signedByte, true }, // Key 8
    { 18, 45, F::signedByte, true }, // Velocity
    { 19, 54, F::signedByte, true }, // the Key byte again
};

// Page 470, read only: positions from arpMark (P + 1).
const SetupField arpFields[] = {
    { 1, 13, F::unsignedByte, false }, // Beats
    { 2, 15, F::unsignedByte, false }, // Duration
    { 3, 37, F::unsignedByte, false }, // Duration Mode
    { 4, 39, F::unsignedByte, false }, // Duration Pattern
    { 5, 5, F::unsignedByte, false }, // Key Zone High
    { 6, 4, F::unsignedByte, false }, // Key Zone Low
    { 7, 7, F::unsignedByte, false }, // Latch
    { 8, 23, F::unsignedByte, false }, // Limit Option
    { 9, 41, F::signedByte, false }, // Mode
    { 11, 8, F::unsignedByte, false }, // Play Order
    { 12, 21, F::signedByte, false }, // Amount
    { 13, 22, F::unsignedByte, false }, // Shift Limit
    { 14, 26, F::unsignedByte, false }, // Shift Mode
    { 15, 45, F::unsignedByte, false }, // Shift Pattern
    { 16, 6, F::unsignedByte, false }, // State
    { 19, 18, F::unsignedByte, false }, // Velocity
    { 20, 19, F::unsignedByte, false }, // Fixed Velocity
    { 21, 11, F::unsignedByte, false }, // Velocity Pattern
};

constexpr int arpTempoOffset = 16; // tempo in hundredths of a beat per minute
constexpr int arpTempoId = 17;
constexpr int arpFractionId = 18;

// Page 35: positions from riffMark (Q).
const SetupField riffFields[] = {
    { 257, 2, F::signedByte, true }, // Active
    { 260, 3, F::signed32, true }, // Song
    { 262, 7, F::signedByte, true }, // Loop
    { 263, 8, F::signedByte, true }, // Rec Channel
    { 264, 9, F::signedByte, true }, // Transpose
    { 265, 10, F::signedByte, true }, // Root Note
    { 266, 11, F::signedByte, true }, // Trigger Low
    { 267, 12, F::signedByte, true }, // Trigger High
    { 268, 13, F::signedByte, true }, // Release Low
    { 269, 14, F::signedByte, true }, // Release High
    { 270, 15, F::signedByte, true }, // Cond Rel
    { 271, 16, F::signedByte, true }, // Local
    { 272, 17, F::signedByte, true }, // Sync Zone
    { 273, 18, F::signedByte, true }, // Sync Type
    { 274, 38, F::signedByte, true }, // Rel Sync Zone: the field the instrument takes it as
    { 275, 39, F::signedByte, true }, // Rel Sync Type
    { 276, 19, F::signed16, true }, // Tempo Source
    { 278, 23, F::signedByte, true }, // Src Track
    { 281, 27, F::signed32, true },
    { 285, 31, F::signed32, true },
    { 288, 33, F::signedByte, true }, // Velocity
    { 290, 34, F::signed16, true }, // Duration
    { 291, 36, F::signed16, true }, // Tick Offset
};

constexpr int riffTempoId = 292;
constexpr int riffTempoOffset = 19;

constexpr int channelOffset = 3;
constexpr int keyZoneLowOffset = 18;
constexpr int keyZoneHighOffset = 19;

int tempoWholePart (int t) noexcept
{
    const int whole = t / 100;
    return whole < 20 ? 19 : whole;
}
} // namespace

subObjZone::subObjZone() = default;
subObjZone::~subObjZone() = default;

void subObjZone::setImage (const juce::MemoryBlock& block)
{
    image.assign (block);
    findSegments();
}

void subObjZone::getImage (juce::MemoryBlock& out) const
{
    out = image.copyRange (0, image.getSize());
}

void subObjZone::findSegments()
{
    // Marks of an earlier record would point into the wrong bytes, so a
    // record that cannot be walked has none.
    arpMark = riffMark = programMark = switchEntries = 0;
    controllerBlock = controllerCount = switchCount = 0;
    segmentsFound = false;

    if (image.getSize() < ZoneRecordWalk::minimumWalkedSize)
        return;

    const auto w = ZoneRecordWalk::walk (image, 0);

    if (! w.fits)
        return;

    controllerBlock = ZoneRecordWalk::controllerBlockOffset;
    controllerCount = w.controllerCount;
    switchCount = w.switchCount;
    switchEntries = w.switchBlock + 8;
    arpMark = w.arpStart + 1;
    riffMark = w.riffStart;
    programMark = w.riffStart + 45;
    segmentsFound = true;
}

bool subObjZone::isWellFormedRecord (const juce::MemoryBlock& block)
{
    if (block.getSize() < (size_t) ZoneRecordWalk::minimumWalkedSize)
        return false;

    ObjectImage copy;
    copy.assign (block);
    return ZoneRecordWalk::walk (copy, 0).fits;
}

void subObjZone::getZoneSegment (juce::MemoryBlock& out) const
{
    out.reset();

    if (! segmentsFound)
        return;

    const int first = juce::jmax (0, arpMark - 4);
    const int last = juce::jmin (image.getSize(), riffMark + 5);

    if (last > first)
        out = image.copyRange (first, last - first);
}

int subObjZone::getChannel() const
{
    return (int) image.readByte (channelOffset);
}

void subObjZone::setChannel (int value)
{
    image.writeByte (channelOffset, value);
}

int subObjZone::getKeyZoneLow() const
{
    return (int) image.readByte (keyZoneLowOffset);
}

int subObjZone::getKeyZoneHigh() const
{
    return (int) image.readByte (keyZoneHighOffset);
}

int subObjZone::getProgramAssign() const
{
    return segmentsFound ? (int) (juce::int16) image.readBe16 (programMark) : 0;
}

int subObjZone::getZoneParameter (int id) const
{
    if (id == inputChannelId)
    {
        const int v = (int) image.readByte (inputChannelOffset);
        return v > 127 ? 0 : v;
    }

    if (auto* f = SetupField::find (headerFields, id))
        return f->read (image, 0);

    if (auto* f = SetupField::find (programBlockFields, id))
        return segmentsFound ? f->read (image, riffMark) : 0;

    return 0;
}

void subObjZone::setZoneParameter (int id, int value)
{
    if (auto* f = SetupField::find (headerFields, id))
        f->write (image, 0, value);
    else if (auto* g = SetupField::find (programBlockFields, id); g != nullptr && segmentsFound)
        g->write (image, riffMark, value);
}

/** One of the two entry blocks of a zone record: entries of a fixed full
    length, or short empty ones marked by 0xFF in the byte at markerOffset. */
struct subObjZone::EntryBlock
{
    const SetupField* fields;
    size_t numFields;
    int idStride; // id = entry index * idStride + field
    int markerOffset;
    int emptyLength;
    int fullLength;
    int subObjZone::*start; // where the first entry lies: this mark ...
    int startOffset; // ... plus this
    int subObjZone::*count;

    const SetupField* findField (int field) const noexcept
    {
        for (size_t i = 0; i < numFields; ++i)
            if (fields[i].id == field)
                return fields + i;

        return nullptr;
    }
};

const subObjZone::EntryBlock subObjZone::continuousBlock {
    continuousFields,
    std::size (continuousFields),
    10,
    3,
    3,
    53,
    &subObjZone::controllerBlock,
    8,
    &subObjZone::controllerCount
};

const subObjZone::EntryBlock subObjZone::switchBlock {
    switchFields,
    std::size (switchFields),
    100,
    4,
    4,
    157,
    &subObjZone::switchEntries,
    0,
    &subObjZone::switchCount
};

int subObjZone::entryStart (const EntryBlock& block, int index) const
{
    if (! segmentsFound || index < 0 || index >= this->*block.count)
        return -1;

    const int size = image.getSize();
    int e = this->*block.start + block.startOffset;

    for (int i = 0; i < index && e < size; ++i)
        e += (image.readByte (e + block.markerOffset) == 0xff) ? block.emptyLength : block.fullLength;

    return e < size ? e : -1;
}

const SetupField* subObjZone::locateEntryField (const EntryBlock& block, int id, int& entry) const
{
    entry = -1;

    if (id < 0)
        return nullptr;

    entry = entryStart (block, id / block.idStride);
    return entry >= 0 ? block.findField (id % block.idStride) : nullptr;
}

int subObjZone::readEntryField (const EntryBlock& block, int id) const
{
    int e = 0;
    auto* f = locateEntryField (block, id, e);
    return f != nullptr ? f->read (image, e) : 0;
}

void subObjZone::writeEntryField (const EntryBlock& block, int id, int value)
{
    int e = 0;
    auto* f = locateEntryField (block, id, e);

    if (f == nullptr)
        return;

    // An empty entry owns only its first bytes and its marker; its other
    // fields would land in the entry behind it.
    if (image.readByte (e + block.markerOffset) == 0xff && f->offset >= block.emptyLength && f->offset != block.markerOffset)
        return;

    f->write (image, e, value);
}

int subObjZone::getContinuousControlField (int id) const
{
    return readEntryField (continuousBlock, id);
}

void subObjZone::setContinuousControlField (int id, int value)
{
    writeEntryField (continuousBlock, id, value);
}

int subObjZone::getSwitchControlField (int id) const
{
    return readEntryField (switchBlock, id);
}

void subObjZone::setSwitchControlField (int id, int value)
{
    writeEntryField (switchBlock, id, value);
}

int subObjZone::readTempoWord() const
{
    return segmentsFound ? (int) image.readBe16 (arpMark + arpTempoOffset) : 0;
}

int subObjZone::getArpParameter (int id) const
{
    if (! segmentsFound)
        return 0;

    if (id == arpTempoId)
        return tempoWholePart (readTempoWord());

    if (id == arpFractionId)
        return readTempoWord() % 100;

    if (auto* f = SetupField::find (arpFields, id))
        return f->read (image, arpMark);

    return 0;
}

int subObjZone::getTempoField (int id) const
{
    const int t = readTempoWord();

    switch (id)
    {
        case 100:
            return tempoWholePart (t);
        case 101:
            return t / 100 < 20 ? 1 : 0;
        case 102:
            return t % 100;
        default:
            return 0;
    }
}

void subObjZone::setTempoField (int id, int value)
{
    if (! segmentsFound)
        return;

    const int t = readTempoWord();
    int newValue = t;

    switch (id)
    {
        case 100:
            newValue = value * 100 + t % 100;
            break;
        case 101:
            newValue = value != 0 ? 0 : 12000;
            break; // external clock, else 120 BPM
        case 102:
            newValue = (t / 100) * 100 + value;
            break;
        default:
            return;
    }

    image.writeBe16 (arpMark + arpTempoOffset, newValue);
}

int subObjZone::getRiffParameter (int id) const
{
    if (! segmentsFound)
        return 0;

    if (id == riffTempoId)
    {
        const int v = (int) (juce::int16) image.readBe16 (riffMark + riffTempoOffset);
        return v > 19 ? v / 100 : 120;
    }

    if (auto* f = SetupField::find (riffFields, id))
        return f->read (image, riffMark);

    return 0;
}

void subObjZone::setRiffParameter (int id, int value)
{
    if (! segmentsFound)
        return;

    if (auto* f = SetupField::find (riffFields, id))
        f->write (image, riffMark, value);
}

int subObjZone::getParameter (int page, int id) const
{
    switch (page)
    {
        case 7:
        case 37:
        case 70:
        case 441:
            return getContinuousControlField (id);
        case 39:
        case 41:
        case 111:
            return getSwitchControlField (id);
        case 35:
            return getRiffParameter (id);
        case 43:
            return getZoneParameter (id);
        case 470:
            return getArpParameter (id);
        default:
            return 0;
    }
}
