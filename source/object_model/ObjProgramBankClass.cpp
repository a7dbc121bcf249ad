/*
 * Reads programs stored in an ObjectBank: names, categories, layer fields at a layer's offset plus
 * a fixed position, and the description and assignment segments found by
 * ProgramLayout::locateSegments. copySegment joins a located segment with an optional four-byte
 * length header. A separate current-image holder keeps the latest info block with its change code
 * and program number, and setCurrentImage announces it.
 */
#include "object_model/ObjProgramBankClass.h"

#include "object_model/ObjectImage.h"

ObjProgramBankClass::ObjProgramBankClass() = default;
ObjProgramBankClass::~ObjProgramBankClass() = default;

bool ObjProgramBankClass::isValidProgram (int n) const { return bank.isValid (n); }
int ObjProgramBankClass::getProgramOffset (int n) const { return bank.getObjectOffset (n); }

// Going through int8 makes bytes 128 to 255 negative, so 0xF0 reads as -16.
int ObjProgramBankClass::readByte (int n, int k) const { return (int) readSignedByte (n, k); }
juce::int8 ObjProgramBankClass::readSignedByte (int n, int k) const { return (juce::int8) (juce::uint8) bank.readByte (n, k); }

int ObjProgramBankClass::readLayerByte (int n, int layer, int k) const { return readByte (n, getLayerOffset (layer) + k); }
// The word is masked to 16 bits, so it is never negative.
int ObjProgramBankClass::readLayerWord (int n, int layer, int k) const { return bank.readWord (n, getLayerOffset (layer) + k) & 0xffff; }

ProgramLayout::ByteReader ObjProgramBankClass::readerFor (int n) const
{
    // Unlike readByte, this reader masks to 0 to 255.
    return [this, n] (int k)
    { return bank.readByte (n, k) & 0xff; };
}

juce::String ObjProgramBankClass::getProgramName (int n) const
{
    // Under one lock: the preview and the slot lists ask for many names at once.
    juce::uint8 name[ProgramLayout::nameLength];
    bank.readBytes (n, 0, name, ProgramLayout::nameLength);
    return asciiText (ProgramLayout::nameLength, [&name] (int i) { return name[i]; });
}

void ObjProgramBankClass::copyProgramName (int n, juce::MemoryBlock& out) const
{
    out.setSize ((size_t) ProgramLayout::nameLength);

    // Unlike getProgramName, this copies the raw name bytes without passing them through
    // asciiText.
    for (int i = 0; i < ProgramLayout::nameLength; ++i)
        out[i] = (char) bank.readByte (n, i);
}

// Both are masked to 0 to 255, unlike readByte.
int ObjProgramBankClass::getCategory (int n) const { return bank.readByte (n, 30) & 0xff; }
int ObjProgramBankClass::getSubCategory (int n) const { return bank.readByte (n, 31) & 0xff; }
int ObjProgramBankClass::getLayerCount (int n) const { return readByte (n, ProgramLayout::layerCountByte); }

bool ObjProgramBankClass::isOrganProgram (int n) const
{
    return (bank.readByte (n, ProgramLayout::organMarkerByte) & 0xff) == ProgramLayout::organMarker;
}

juce::String ObjProgramBankClass::getProgramTypeName (int n) const { return isOrganProgram (n) ? "DW5" : "ZARN"; }

juce::String ObjProgramBankClass::getLayerName (int n, int layer) const
{
    // A layer's name starts 290 bytes into its layer.
    return ProgramLayout::readName (readerFor (n), getLayerOffset (layer) + 290);
}

int ObjProgramBankClass::getLayerKeyMap1 (int n, int layer) const { return readLayerWord (n, layer, 142); }
int ObjProgramBankClass::getLayerKeyZoneLow (int n, int layer) const { return bank.readByte (n, getLayerOffset (layer) + 2) & 0xff; }
int ObjProgramBankClass::getLayerKeyZoneHigh (int n, int layer) const { return bank.readByte (n, getLayerOffset (layer) + 3) & 0xff; }
int ObjProgramBankClass::getLayerLevel (int n, int layer) const { return readLayerByte (n, layer, 208); }

ProgramLayout::Segments ObjProgramBankClass::locate (int n) const
{
    // Measured against the program's own size, so a corrupt count or length is
    // never followed into the tags and records behind the program.
    const juce::ScopedLock sl (bank.getLock());
    // The reader and the size come from the same object state under the lock.
    return ProgramLayout::locateSegments (readerFor (n), bank.getObjectSize (n));
}

// Each of these getters runs a full locate on its own.
int ObjProgramBankClass::getDescriptionSegmentStart (int n) const { return locate (n).descriptionStart; }
int ObjProgramBankClass::getDescriptionSegmentLength (int n) const { return locate (n).descriptionLength; }
int ObjProgramBankClass::getAssignmentSegmentStart (int n) const { return locate (n).assignmentStart; }
int ObjProgramBankClass::getAssignmentSegmentLength (int n) const { return locate (n).assignmentLength; }

void ObjProgramBankClass::copyCommonBlock (int n, juce::MemoryBlock& out) const
{
    const juce::ScopedLock sl (bank.getLock());
    // The block is sized without zeroing because the loop writes every byte.
    out.setSize ((size_t) ProgramLayout::commonLength);

    for (int j = 0; j < ProgramLayout::commonLength; ++j)
        out[j] = (char) bank.readByte (n, ProgramLayout::commonStart + j);
}

void ObjProgramBankClass::copySegment (int n, juce::MemoryBlock& out, bool withHeader, bool assignment) const
{
    const juce::ScopedLock sl (bank.getLock());
    out.reset();

    const auto segments = locate (n);
    const auto start = assignment ? segments.assignmentStart : segments.descriptionStart;
    const auto length = assignment ? segments.assignmentLength : segments.descriptionLength;

    // A negative start means the segment was not found, so out stays empty.
    if (start < 0)
        return;

    const auto bytes = bank.copyObjectBytes (n, start, length);

    // A shorter read leaves out empty rather than holding a partial segment.
    if ((int) bytes.getSize() != length)
        return;

    if (withHeader)
    {
        // Two zero bytes and then the length high byte first: a length of 300 gives 0, 0, 1, 44.
        const juce::uint8 header[] = { 0, 0, (juce::uint8) (length / 256), (juce::uint8) (length % 256) };
        out.append (header, sizeof (header));
    }

    out.append (bytes.getData(), bytes.getSize());
}

void ObjProgramBankClass::copyDescriptionSegment (int n, juce::MemoryBlock& out, bool withHeader) const
{
    copySegment (n, out, withHeader, false);
}

void ObjProgramBankClass::copyAssignmentSegment (int n, juce::MemoryBlock& out, bool withHeader) const
{
    copySegment (n, out, withHeader, true);
}

void ObjProgramBankClass::setCurrentImage (const juce::MemoryBlock& bytes, int n, bool notify)
{
    // Nothing is stored unless n names a valid program and the block is a well-formed info block.
    if (! isValidProgram (n) || ! ProgramLayout::isWellFormedInfoBlock (bytes))
        return;

    current.set (bytes, infoSegmentChangeCode, n, notify);

    if (notify)
        sendChangeMessage();
}

juce::MemoryBlock ObjProgramBankClass::getCurrentImage() const { return current.getImage(); }
int ObjProgramBankClass::getChangeCode() const { return current.getCode(); }
int ObjProgramBankClass::getChangeProgramNumber() const { return current.getNumber(); }
