#include "object_model/ProgramLayout.h"

#include "object_model/ObjectImage.h"

namespace ProgramLayout
{
int measureDescriptionSegment (const ByteReader& read, int start, int limit)
{
    if (start < 0 || start + segmentHeaderSize > limit)
        return -1;

    // Counts and text lengths are full 16-bit fields; every step is checked
    // against the limit, so a corrupt count cannot walk past the program.
    const auto count = readBe16 (read, start + 2);
    juce::int64 position = start + segmentHeaderSize;

    for (int entry = 0; entry < count; ++entry)
    {
        if (position + descriptionEntryHeaderSize > limit)
            return -1;

        const auto textLength = readBe16 (read, (int) position + 6);
        position += descriptionEntryHeaderSize + textLength;

        if (position > limit)
            return -1;
    }

    return (int) (position - start);
}

int findDescriptionEntry (const ByteReader& read, int start, int segmentLength, int entry)
{
    if (start < 0 || entry < 0 || segmentLength < segmentHeaderSize)
        return -1;

    if (entry >= readBe16 (read, start + 2))
        return -1;

    int offset = segmentHeaderSize;

    for (int i = 0; i < entry; ++i)
    {
        if (offset + descriptionEntryHeaderSize > segmentLength)
            return -1;

        offset += descriptionEntryHeaderSize + readBe16 (read, start + offset + 6);
    }

    if (offset + descriptionEntryHeaderSize > segmentLength
        || offset + descriptionEntryHeaderSize + readBe16 (read, start + offset + 6) > segmentLength)
        return -1;

    return offset;
}

int measureAssignmentSegment (const ByteReader& read, int start, int limit)
{
    if (start < 0 || start + segmentHeaderSize > limit)
        return -1;

    const auto length = segmentHeaderSize + assignmentEntrySize * readBe16 (read, start + 2);
    return start + length <= limit ? length : -1;
}

Segments locateSegments (const ByteReader& read, int limit)
{
    Segments s;
    const auto descriptionStart = getDescriptionStart ((int) (juce::int8) read (layerCountByte));
    const auto descriptionLength = measureDescriptionSegment (read, descriptionStart, limit);

    if (descriptionLength < 0)
        return s;

    s.descriptionStart = descriptionStart;
    s.descriptionLength = descriptionLength;

    const auto assignmentStart = descriptionStart + descriptionLength;
    const auto assignmentLength = measureAssignmentSegment (read, assignmentStart, limit);

    if (assignmentLength >= 0)
    {
        s.assignmentStart = assignmentStart;
        s.assignmentLength = assignmentLength;
    }

    return s;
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
    return [&block] (int position)
    {
        return (int) readByteAt (block, position);
    };
}

bool isWellFormedInfoBlock (const juce::MemoryBlock& block)
{
    const auto size = (int) block.getSize();
    return size >= 2 * segmentHeaderSize
           && measureDescriptionSegment (readerFor (block), segmentHeaderSize, size) == size - segmentHeaderSize;
}
} // namespace ProgramLayout
