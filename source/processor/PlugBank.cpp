/*
 * Keeps a bank of fixed-size program records in one memory block and converts between a record's
 * bytes and the parameter map's rows. A table of fields gives each value's byte offset, width and
 * row; packing and unpacking walk that table in one fixed order, so readers, writers and the
 * preset preview's list all see the same sequence. currentRecord holds the record last packed or
 * unpacked, and the next pack starts from it, so bytes outside the name and fields carry over.
 * Host state is wrapped in chunks: a program chunk is tag, version and one record; a bank chunk is
 * tag, version and every slot. Slots the bank lacks are filled from the factory programs.
 */
#include "processor/PlugBank.h"

#include "MIDI_Engine/ChannelParamMap.h"
#include "librarian/FileMan.h"

#include <cstring>

namespace
{
// Where one value lives in a record: byte offset, width in bytes (1 or 2) and its row in the
// parameter map.
struct RecordField
{
    int offset, size, row;
};

// Rows 2304..2311 behind the sixteen channel programs. Rows 2312 and 2313
// (setup bank and number) are not kept in a record.
const RecordField globalFields[] = {
    { 56, 2, ChannelParamMap::selectedSetupRow },
    { 58, 1, ChannelParamMap::playingModeRow },
    { 59, 2, ChannelParamMap::aux1OverrideRow },
    { 61, 1, ChannelParamMap::aux1OverrideOnRow },
    { 62, 1, ChannelParamMap::aux1OverrideModRow },
    { 63, 2, ChannelParamMap::aux2OverrideRow },
    { 65, 1, ChannelParamMap::aux2OverrideOnRow },
    { 66, 1, ChannelParamMap::aux2OverrideModRow },
};

// Visits each channel's program field first, two bytes each from firstProgramOffset, then the
// global fields; writerOf for a list depends on this order.
template <typename Visitor>
void forEachRecordField (Visitor&& visit)
{
    for (int channel = 0; channel < ChannelParamMap::numChannels; ++channel)
        visit (RecordField { PlugBank::firstProgramOffset + 2 * channel, 2, ChannelParamMap::stripRow (channel, ChannelParamMap::programSlot) });

    for (const auto& field : globalFields)
        visit (field);
}

// Bytes 24..66 of a record from the values.
template <typename Reader>
void writeFields (juce::uint8* record, const Reader& readValue)
{
    forEachRecordField ([&] (const RecordField& field)
                        {
                            const auto value = readValue (field.row);
                            // Two-byte values are stored high byte first: 300 becomes 0x01, 0x2C.
                            // Only the low 16 bits are kept. A one-byte field keeps only the low 8
                            // bits, so 300 there becomes 44.
                            if (field.size == 2)
                            {
                                record[field.offset] = (juce::uint8) ((value >> 8) & 0xff);
                                record[field.offset + 1] = (juce::uint8) (value & 0xff);
                            }
                            else
                            {
                                record[field.offset] = (juce::uint8) (value & 0xff);
                            }
                        });
}

// The values from bytes 24..66 of a record, in row order; every byte unsigned.
template <typename Writer>
void readFields (const juce::uint8* record, const Writer& writeValue)
{
    forEachRecordField ([&] (const RecordField& field)
                        {
                            // Bytes are read unsigned, so 0x01, 0x2C reads back as 256 + 44 = 300,
                            // and no value read here is negative.
                            const auto value = field.size == 2 ? 256 * record[field.offset] + record[field.offset + 1]
                                                               : (int) record[field.offset];
                            writeValue (field.row, value);
                        });
}

// The length test comes first, so memcmp never reads past a buffer shorter than the tag.
bool startsWith (const void* data, int size, const char* tag, int tagSize)
{
    return size >= tagSize && std::memcmp (data, tag, (size_t) tagSize) == 0;
}
} // namespace

//==============================================================================
juce::uint8 PlugBank::getCharacterCode (juce::juce_wchar character) noexcept
{
    // A character outside 20..159 becomes a space (32), so every name byte stays within one byte.
    return character >= 20 && character <= 159 ? (juce::uint8) character : (juce::uint8) 32;
}

void PlugBank::encodeName (const juce::String& name, juce::uint8* destination) noexcept
{
    auto p = name.getCharPointer();

    // Always writes exactly nameSize bytes. A shorter name is padded with spaces; a longer one is
    // cut off at nameSize characters.
    for (int i = 0; i < nameSize; ++i)
        destination[i] = p.isEmpty() ? (juce::uint8) 32 : getCharacterCode (p.getAndAdvance());
}

//==============================================================================
bool PlugBank::holdsSlot (int slot) const noexcept
{
    // The slot number has to be in range and the block long enough to hold that slot's whole
    // record. With a short bank, its upper slots count as not held.
    return slot >= 0 && slot < numSlots && (size_t) (slot + 1) * recordSize <= bankData.getSize();
}

juce::uint8* PlugBank::slotData (int slot) noexcept
{
    return static_cast<juce::uint8*> (bankData.getData()) + (size_t) slot * recordSize;
}

const juce::uint8* PlugBank::slotData (int slot) const noexcept
{
    return static_cast<const juce::uint8*> (bankData.getData()) + (size_t) slot * recordSize;
}

bool PlugBank::setProgramData (int slot, const juce::MemoryBlock& record)
{
    // A longer record is accepted and only its first recordSize bytes are copied; a shorter one is
    // refused.
    if (! holdsSlot (slot) || record.getSize() < (size_t) recordSize)
        return false;

    std::memcpy (slotData (slot), record.getData(), (size_t) recordSize);
    return true;
}

bool PlugBank::getProgramData (int slot, juce::MemoryBlock& record) const
{
    if (! holdsSlot (slot))
    {
        // Emptied so a caller never goes on to use a stale record from an earlier call.
        record.reset();
        return false;
    }

    record.replaceAll (slotData (slot), (size_t) recordSize);
    return true;
}

void PlugBank::setProgramName (int slot, const juce::String& name)
{
    if (holdsSlot (slot))
        encodeName (name, slotData (slot));
}

juce::String PlugBank::getProgramName (int slot) const
{
    if (! holdsSlot (slot))
        return {};

    // Gathered first and made into a string once: a string grows by a copy
    // per character, and hosts ask for every slot's name.
    const auto* bytes = slotData (slot);
    // One spare element beyond nameSize. Zero bytes are skipped rather than ending the name, and
    // each byte becomes one character from 0 to 255.
    juce::juce_wchar characters[nameSize + 1] = {};
    size_t count = 0;

    for (int i = 0; i < nameSize; ++i)
        if (bytes[i] != 0)
            characters[count++] = (juce::juce_wchar) bytes[i];

    return juce::String (juce::CharPointer_UTF32 (characters), count);
}

juce::MemoryBlock PlugBank::getProgramNameBytes (int slot) const
{
    if (! holdsSlot (slot))
        return {};

    // The raw first nameBytesForFiles bytes of the record, with no conversion.
    return { slotData (slot), (size_t) nameBytesForFiles };
}

//==============================================================================
PlugBank::ValueReader PlugBank::readerOf (const ChannelParamMap& values)
{
    // The returned function keeps a reference to values, so values must outlive it. A juce::Array
    // gives 0 for a row past its end.
    return [&values] (int row) { return values.getValue (row); };
}

PlugBank::ValueReader PlugBank::readerOf (const juce::Array<int>& values)
{
    return [&values] (int row) { return values[row]; };
}

PlugBank::ValueWriter PlugBank::writerOf (ChannelParamMap& values)
{
    // The map's rows are fixed; a row it does not have is dropped.
    return [&values] (int row, int value) { values.setValue (row, value); };
}

PlugBank::ValueWriter PlugBank::writerOf (juce::Array<int>& values)
{
    // A list shorter than the row takes the value at its end: the preset
    // preview unpacks into an empty list and reads the values in record order.
    return [&values] (int row, int value)
    {
        // Unpacking into an empty list appends each value in visit order, so it ends up holding
        // the channel programs followed by the global fields.
        if (row < values.size())
            values.set (row, value);
        else
            values.add (value);
    };
}

void PlugBank::packProgram (juce::MemoryBlock& output, const ChannelParamMap& values, const juce::String& name, int slot)
{
    packProgram (output, readerOf (values), name, slot);
}

void PlugBank::packProgram (juce::MemoryBlock& output, const juce::Array<int>& values, const juce::String& name, int slot)
{
    packProgram (output, readerOf (values), name, slot);
}

void PlugBank::packProgram (juce::MemoryBlock& output, const ValueReader& values, const juce::String& name, int slot)
{
    // The reserved bytes come from the record last packed or unpacked, so they
    // survive a store; the first pack starts from the slot (or, for a slot the
    // bank lacks, from the blank record).
    if (currentRecord.getSize() != (size_t) recordSize && ! getProgramData (slot, currentRecord))
        currentRecord = getBlankProgram();

    auto* record = static_cast<juce::uint8*> (currentRecord.getData());
    encodeName (name, record);
    writeFields (record, values);

    // The caller gets a copy; currentRecord stays the base for the next pack.
    output = currentRecord;
}

bool PlugBank::unpackProgram (const juce::MemoryBlock& record, ChannelParamMap& values)
{
    return unpackProgram (record, writerOf (values));
}

bool PlugBank::unpackProgram (const juce::MemoryBlock& record, juce::Array<int>& values)
{
    return unpackProgram (record, writerOf (values));
}

bool PlugBank::unpackProgram (const juce::MemoryBlock& record, const ValueWriter& values)
{
    if (record.getSize() < (size_t) recordSize)
        return false;

    // A record longer than recordSize is kept whole. Its size then fails the check in packProgram,
    // and the next pack starts again from the slot.
    currentRecord = record;
    readFields (static_cast<const juce::uint8*> (record.getData()), values);
    return true;
}

bool PlugBank::packProgramIntoSlot (int slot, const ChannelParamMap& values)
{
    if (! holdsSlot (slot))
        return false;

    // Only the fields are written. The slot's name and other bytes stay as they are, and
    // currentRecord is left alone.
    writeFields (slotData (slot), readerOf (values));
    return true;
}

bool PlugBank::unpackProgramFromSlot (int slot, ChannelParamMap& values) const
{
    if (! holdsSlot (slot))
        return false;

    // Leaves currentRecord unchanged, unlike unpackProgram, so a later packProgram does not start
    // from this slot.
    readFields (slotData (slot), writerOf (values));
    return true;
}

//==============================================================================
juce::File PlugBank::getApplicationFolder()
{
    // The folder that holds the running executable.
    return juce::File::getSpecialLocation (juce::File::currentApplicationFile).getParentDirectory();
}

juce::File PlugBank::getFactoryProgramFilePath (int slot, const juce::File& baseFolder)
{
    // Slot 3 gives "Factory Programs/OneProgram3.dat" under baseFolder.
    return baseFolder.getChildFile ("Factory Programs").getChildFile ("OneProgram" + juce::String (slot) + ".dat");
}

bool PlugBank::saveFactoryProgramFile (int slot, const juce::File& baseFolder) const
{
    juce::MemoryBlock record;
    if (! getProgramData (slot, record))
        return false;

    // Fails for a slot the bank does not hold, and no file is written.
    return FileMan::replaceFileWith (getFactoryProgramFilePath (slot, baseFolder), record);
}

bool PlugBank::loadFactoryProgramFile (int slot, const juce::File& baseFolder)
{
    const auto file = getFactoryProgramFilePath (slot, baseFolder);
    if (! file.existsAsFile())
        return false;

    juce::MemoryBlock record;
    // A file that is shorter than a record is read but then refused by setProgramData.
    return file.loadFileAsData (record) && setProgramData (slot, record);
}

//==============================================================================
void PlugBank::appendProgramChunk (juce::MemoryBlock& destination, const ChannelParamMap& values, int currentProgram)
{
    // Layout: tag, version, then one record named after the slot currentProgram, packed from
    // currentRecord.
    destination.append (programChunkTag, (size_t) programChunkTagSize);
    destination.append (chunkVersion, (size_t) chunkVersionSize);

    juce::MemoryBlock record;
    packProgram (record, values, getProgramName (currentProgram), currentProgram);
    destination.append (record.getData(), record.getSize());
}

juce::String PlugBank::programChunkProblem (const void* data, int sizeInBytes)
{
    // The checks run in this order, and an empty result means the chunk is acceptable;
    // restoreProgramChunk relies on that.
    if (data == nullptr || sizeInBytes <= 0)
        return "it holds no arrangement";

    if (! startsWith (data, sizeInBytes, programChunkTag, programChunkTagSize))
        return "it holds something other than an arrangement";

    if (sizeInBytes < programChunkSize)
        return "its arrangement is cut short";

    return {};
}

bool PlugBank::restoreProgramChunk (const void* data, int sizeInBytes, ChannelParamMap& values)
{
    if (programChunkProblem (data, sizeInBytes).isNotEmpty())
        return false;

    // The record is the recordSize bytes after the header. Unpacking it also makes it
    // currentRecord.
    const juce::MemoryBlock record (static_cast<const char*> (data) + programChunkHeaderSize, (size_t) recordSize);
    return unpackProgram (record, values);
}

void PlugBank::appendBankChunk (juce::MemoryBlock& destination) const
{
    // Sized once: every append reallocates the block and copies all of it.
    auto position = destination.getSize();
    // Grown once by the whole chunk size; put then fills bytes from the old end onward.
    destination.setSize (position + (size_t) bankChunkSize);
    auto* out = static_cast<char*> (destination.getData());

    const auto put = [&] (const void* bytes, size_t numBytes)
    {
        std::memcpy (out + position, bytes, numBytes);
        position += numBytes;
    };

    put (bankChunkTag, (size_t) bankChunkTagSize);
    put (chunkVersion, (size_t) chunkVersionSize);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        // A slot the bank lacks is written as its factory program, so the chunk always has
        // numSlots records.
        if (holdsSlot (slot))
            put (slotData (slot), (size_t) recordSize);
        else
            put (getFactoryProgram (slot).getData(), (size_t) recordSize);
    }
}

bool PlugBank::restoreBankChunk (const void* data, int sizeInBytes)
{
    // The tag is not compared (bank files carry other tags), but an arrangement
    // chunk is plainly no bank: laid over the slots it would shift every byte.
    if (data == nullptr || sizeInBytes < bankChunkHeaderSize
        || startsWith (data, sizeInBytes, programChunkTag, programChunkTagSize))
        return false;

    // Filling first means any slot the chunk does not cover keeps its current bytes, or its
    // factory bytes if the bank was short. Data beyond bankSize grows the block past it.
    completeWithFactoryPrograms();

    const auto count = (size_t) (sizeInBytes - bankChunkHeaderSize);
    if (bankData.getSize() < count)
        bankData.setSize (count);

    bankData.copyFrom (static_cast<const char*> (data) + bankChunkHeaderSize, 0, count);
    return true;
}

void PlugBank::completeWithFactoryPrograms()
{
    const auto have = bankData.getSize();
    if (have >= (size_t) bankSize)
        return;

    bankData.setSize ((size_t) bankSize);
    // Factory bytes are copied only from offset have onward. Existing records are kept, and a
    // trailing partial record is completed with the factory record's remaining bytes.
    bankData.copyFrom (static_cast<const char*> (factoryBank().getData()) + have, (int) have, (size_t) bankSize - have);
}
