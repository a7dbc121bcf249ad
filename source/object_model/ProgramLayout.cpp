/*
 * Measures and walks the description and assignment segments that follow a program's layers. The
 * measuring is written once as templates over any reader; the public functions pass a
 * std::function reader, and locateSegments over raw bytes passes a bounds-checked lambda instead.
 * Every length is checked against the limit, so a malformed program gives -1 or an empty Segments
 * rather than reads past its end.
 */
#include "object_model/ProgramLayout.h"

#include "object_model/ObjectImage.h"

namespace ProgramLayout
{
namespace
{
// Each measure once, for a reader of any kind: the program edit object reads
// its image directly, without a call through a function object per byte.
template <typename Read>
int readBe16In (const Read& read, int position)
{
    return (read (position) << 8) | read (position + 1);
}

template <typename Read>
int measureDescriptionSegmentIn (const Read& read, int start, int limit)
{
    // A segment needs at least its 4-byte header, whose bytes 2 and 3 hold the entry count.
    if (start < 0 || start + segmentHeaderSize > limit)
        return -1;

    // Counts and text lengths are full 16-bit fields; every step is checked
    // against the limit, so a corrupt count cannot walk past the program.
    const auto count = readBe16In (read, start + 2);
    // 64-bit, so a run of long text lengths cannot wrap the running position before it is compared
    // with the limit.
    juce::int64 position = start + segmentHeaderSize;

    for (int entry = 0; entry < count; ++entry)
    {
        if (position + descriptionEntryHeaderSize > limit)
            return -1;

        const auto textLength = readBe16In (read, (int) position + 6);
        // Example: count 2 with text lengths 3 and 5 gives 4 + (8 + 3) + (8 + 5) = 28.
        position += descriptionEntryHeaderSize + textLength;

        if (position > limit)
            return -1;
    }

    return (int) (position - start);
}

template <typename Read>
int measureAssignmentSegmentIn (const Read& read, int start, int limit)
{
    if (start < 0 || start + segmentHeaderSize > limit)
        return -1;

    // Example: an entry count of 3 gives 4 + 4 × 3 = 16 bytes.
    const auto length = segmentHeaderSize + assignmentEntrySize * readBe16In (read, start + 2);
    return start + length <= limit ? length : -1;
}

template <typename Read>
Segments locateSegmentsIn (const Read& read, int limit)
{
    Segments s;
    // The layer count is read as a signed byte, so a byte of 128 or more is negative,
    // getDescriptionStart gives -1 and the measure rejects it. With 2 layers the segment starts at
    // 249 + 2 × 318 + 1 = 886.
    const auto descriptionStart = getDescriptionStart ((int) (juce::int8) read (layerCountByte));
    const auto descriptionLength = measureDescriptionSegmentIn (read, descriptionStart, limit);

    if (descriptionLength < 0)
        return s;

    s.descriptionStart = descriptionStart;
    s.descriptionLength = descriptionLength;

    // The assignment segment lies right behind the description segment; when it does not fit, the
    // description segment is still reported.
    const auto assignmentStart = descriptionStart + descriptionLength;
    const auto assignmentLength = measureAssignmentSegmentIn (read, assignmentStart, limit);

    if (assignmentLength >= 0)
    {
        s.assignmentStart = assignmentStart;
        s.assignmentLength = assignmentLength;
    }

    return s;
}
} // namespace

int measureDescriptionSegment (const ByteReader& read, int start, int limit)
{
    return measureDescriptionSegmentIn (read, start, limit);
}

int findDescriptionEntry (const ByteReader& read, int start, int segmentLength, int entry)
{
    if (start < 0 || entry < 0 || segmentLength < segmentHeaderSize)
        return -1;

    // An entry number at or beyond the segment's count is absent.
    if (entry >= readBe16 (read, start + 2))
        return -1;

    int offset = segmentHeaderSize;

    for (int i = 0; i < entry; ++i)
    {
        if (offset + descriptionEntryHeaderSize > segmentLength)
            return -1;

        // Example: entry 1 behind an entry 0 with a 3-byte text lies at 4 + 8 + 3 = 15.
        offset += descriptionEntryHeaderSize + readBe16 (read, start + offset + 6);
    }

    // The entry's own header and text must also end inside the segment.
    if (offset + descriptionEntryHeaderSize > segmentLength
        || offset + descriptionEntryHeaderSize + readBe16 (read, start + offset + 6) > segmentLength)
        return -1;

    return offset;
}

int measureAssignmentSegment (const ByteReader& read, int start, int limit)
{
    return measureAssignmentSegmentIn (read, start, limit);
}

Segments locateSegments (const ByteReader& read, int limit)
{
    return locateSegmentsIn (read, limit);
}

Segments locateSegments (const juce::uint8* bytes, int size)
{
    // Positions outside 0 to size - 1 read 0, as a ByteReader would give.
    return locateSegmentsIn ([bytes, size] (int k) { return k >= 0 && k < size ? (int) bytes[k] : 0; }, size);
}

juce::String readName (const ByteReader& read, int position)
{
    return asciiText (nameLength, [&read, position] (int i) { return read (position + i); });
}
} // namespace ProgramLayout

namespace ProgramLayout
{
ByteReader readerFor (const juce::MemoryBlock& block)
{
    // The reader refers to block, so it must not be called after the block is gone.
    return [&block] (int position)
    {
        return (int) readByteAt (block, position);
    };
}

bool isWellFormedInfoBlock (const juce::MemoryBlock& block)
{
    const auto size = (int) block.getSize();
    // The segment is measured from byte 4, behind the message's prefix; a segment with no entries
    // makes the smallest accepted block, 8 bytes.
    return size >= 2 * segmentHeaderSize
           && measureDescriptionSegment (readerFor (block), segmentHeaderSize, size) == size - segmentHeaderSize;
}
} // namespace ProgramLayout
