/*
 * Reads and writes the preset bank's bank and program files by finding the processor's state chunk
 * at its fixed offset, checking the tags and header words around it, and copying bytes between
 * that chunk and caller-owned memory blocks. The two readers accept either a full file or a bare
 * processor state, which is recognised by a tag at offset zero. They report any refusal or damage
 * through a problem string. The two writers start from a template copy and overwrite only the
 * records and, for programs, the name field, so every other header word comes from the template.
 */
#include "librarian/PresetFileFormat.h"

#include "object_model/FactoryBanks.h"
#include "processor/PlugBank.h"

namespace
{
// Earlier versions wrote their files with these tags; they are read as ours.
const char* const readableBankTags[] = { PlugBank::bankChunkTag, "V8150_Plugin_Bank" };
const char* const readableProgramTags[] = { PlugBank::programChunkTag, "V8150PluginSettings" };

// Only makeBankFile uses this: it copies records here and leaves the template's chunk header in
// place.
constexpr int bankRecordsOffset = PresetFileFormat::bankChunkOffset + PlugBank::bankChunkHeaderSize; // 187
// makeProgramFile writes the record here and extractProgram reads it from here, just past the
// single-program chunk header.
constexpr int programRecordOffset = PresetFileFormat::programChunkOffset + PlugBank::programChunkHeaderSize; // 89

// Tries each accepted tag at the offset and returns false when none fits. The bounds test comes
// before memcmp, so a short buffer is never read past its end.
template <size_t numTags>
bool presetFileHasTag (const juce::uint8* bytes, size_t size, size_t offset, const char* const (&tags)[numTags])
{
    for (const auto* tag : tags)
    {
        const auto length = std::strlen (tag);

        if (offset + length <= size && std::memcmp (bytes + offset, tag, length) == 0)
            return true;
    }

    return false;
}

// The same bounds-checked comparison for one fixed text, used for the format's magic words.
bool presetFileHasText (const juce::uint8* bytes, size_t size, size_t offset, const char* text)
{
    const auto length = std::strlen (text);
    return offset + length <= size && std::memcmp (bytes + offset, text, length) == 0;
}

// Reads a 32-bit big-endian header word. Each caller has already shown that the buffer reaches
// past this offset.
juce::uint32 presetFileWord (const juce::uint8* bytes, size_t offset)
{
    return juce::ByteOrder::bigEndianInt (bytes + offset);
}
} // namespace

namespace PresetFileFormat
{
juce::MemoryBlock bankTemplate()
{
    return FactoryBanks::getResource (bankTemplateFileName);
}

juce::MemoryBlock programTemplate()
{
    return FactoryBanks::getResource (programTemplateFileName);
}

// Classifies the input as a bare bank state (tag at 0) or a bank file (magic words at 0 and 8, tag
// at the chunk offset), then reads as many whole records as the bytes hold. headerRight only
// decides between whole and damaged: a wrong header still yields a damaged read as long as one
// record is present.
BankRead extractBank (const void* data, size_t size, juce::MemoryBlock& bankState, juce::String& problem)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto stateSize = (size_t) PlugBank::bankChunkSize;
    size_t chunk = 0;
    bool headerRight = true;

    if (bytes != nullptr && presetFileHasTag (bytes, size, 0, readableBankTags))
    {
        // A bare state needs nothing but its length to equal the bank chunk size.
        headerRight = size == stateSize;
    }
    else if (bytes != nullptr && presetFileHasText (bytes, size, 0, "CcnK") && presetFileHasText (bytes, size, 8, "FBCh")
             && presetFileHasTag (bytes, size, (size_t) bankChunkOffset, readableBankTags))
    {
        chunk = (size_t) bankChunkOffset;
        // All three header words must agree with the layout. The size word excludes the first 8
        // bytes (19379 for 19387), the program count must be 64, and the chunk size word must
        // equal the state size.
        headerRight = size == (size_t) bankFileSize && presetFileWord (bytes, 4) == (juce::uint32) (bankFileSize - 8)
                      && presetFileWord (bytes, 24) == (juce::uint32) PlugBank::numSlots
                      && presetFileWord (bytes, (size_t) bankChunkSizeOffset) == (juce::uint32) stateSize;
    }
    else
    {
        problem = "is not a bank file";
        return BankRead::refused;
    }

    const auto recordsAt = chunk + (size_t) PlugBank::bankChunkHeaderSize;
    // Counts the whole records past the chunk header, capped at the slot count. A size at or below
    // recordsAt gives zero instead of wrapping the unsigned subtraction; a state cut to its header
    // plus 40.5 records gives 40.
    const auto records = (int) juce::jmin ((size_t) PlugBank::numSlots, size > recordsAt ? (size - recordsAt) / (size_t) PlugBank::recordSize : (size_t) 0);

    if (records == 0)
    {
        problem = "is damaged";
        return BankRead::refused;
    }

    // The copy keeps the chunk header and whole records only, so a damaged state is shorter than a
    // whole one.
    bankState = juce::MemoryBlock (bytes + chunk, (size_t) PlugBank::bankChunkHeaderSize + (size_t) records * (size_t) PlugBank::recordSize);

    // Both conditions are needed: all 64 records under a wrong header still report damaged, as "64
    // of 64".
    if (headerRight && records == PlugBank::numSlots)
        return BankRead::whole;

    problem = "is damaged: " + juce::String (records) + " of " + juce::String (PlugBank::numSlots) + " slots were read";
    return BankRead::damaged;
}

// There is only one record, so nothing is partly read. Any length other than the exact one, or a
// wrong chunk size word, makes the input damaged.
bool extractProgram (const void* data, size_t size, juce::MemoryBlock& record, juce::String& problem)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto recordSize = (size_t) PlugBank::recordSize;

    // A bare single-program state: an arrangement file.
    if (bytes != nullptr && presetFileHasTag (bytes, size, 0, readableProgramTags))
    {
        if (size != (size_t) PlugBank::programChunkSize)
        {
            problem = "is damaged";
            return false;
        }

        // In a bare state the record directly follows the single-program chunk header.
        record = juce::MemoryBlock (bytes + PlugBank::programChunkHeaderSize, recordSize);
        return true;
    }

    // The chunk at its fixed place; the header before it is not asked for, as
    // earlier versions wrote the program's name over it.
    if (bytes == nullptr || ! presetFileHasTag (bytes, size, (size_t) programChunkOffset, readableProgramTags))
    {
        problem = "is not a program file";
        return false;
    }

    // The size test comes first, so the word at 56 is read only from a full 389-byte buffer.
    if (size != (size_t) programFileSize
        || presetFileWord (bytes, (size_t) programChunkSizeOffset) != (juce::uint32) PlugBank::programChunkSize)
    {
        problem = "is damaged";
        return false;
    }

    record = juce::MemoryBlock (bytes + programRecordOffset, recordSize);
    return true;
}

// Needs at least a full bank state and a template of the expected size. A damaged state from
// extractBank is shorter, so it gives an empty block.
juce::MemoryBlock makeBankFile (const juce::MemoryBlock& bankState)
{
    auto file = bankTemplate();

    if (bankState.getSize() < (size_t) PlugBank::bankChunkSize || file.getSize() != (size_t) bankFileSize)
        return {};

    // Copies bankSize bytes from just past the state's chunk header into the records area, so the
    // template's own chunk header is kept.
    file.copyFrom (static_cast<const char*> (bankState.getData()) + PlugBank::bankChunkHeaderSize, bankRecordsOffset, (size_t) PlugBank::bankSize);
    return file;
}

juce::MemoryBlock makeProgramFile (const juce::MemoryBlock& record, const juce::String& name)
{
    auto file = programTemplate();

    if (record.getSize() != (size_t) PlugBank::recordSize || file.getSize() != (size_t) programFileSize)
        return {};

    // The name field ends with at least one zero byte.
    juce::uint8 field[programNameSize] = {};
    const auto trimmed = name.trimEnd(); // kept: the pointer reads its characters
    auto c = trimmed.getCharPointer();

    // Stops after 27 characters, so the field's last byte stays zero. Trailing spaces were already
    // trimmed.
    for (int i = 0; i < programNameSize - 1 && ! c.isEmpty(); ++i)
    {
        const auto character = c.getAndAdvance();
        // Code points outside 0x20 to 0xff become '?', so control and non-Latin-1 characters never
        // reach the one-byte field; 'é' (0xe9) is kept as it is.
        field[i] = character >= 0x20 && character <= 0xff ? (juce::uint8) character : (juce::uint8) '?';
    }

    // The whole 28-byte field is written, so a short name also clears the template's name bytes
    // after it.
    file.copyFrom (field, programNameOffset, sizeof (field));
    file.copyFrom (record.getData(), programRecordOffset, record.getSize());
    return file;
}
} // namespace PresetFileFormat
