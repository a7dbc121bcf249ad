/*
 * Packs a bank's per-record offset index and its set of broken record numbers into a small block,
 * and reads such a block back. The block is a 14-byte big-endian header naming the object type,
 * image size and indexed range, followed by delta-coded varints. Reading checks the header against
 * what the caller expects and decodes into temporaries. Only when every byte has been accepted
 * does it overwrite the caller's range of offsets and rebuild the broken flags; on any failure
 * both arrays are left untouched.
 */
#include "object_model/CompactBankIndex.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const char compactIndexMagic[] = { 'B', 'I', 'X', '1' };
// Four magic bytes, then the type (2 bytes), image size (4), first number (2) and last indexed
// number (2), all big-endian: 14 bytes in all.
constexpr size_t compactIndexHeaderSize = 14;

// Seven bits per byte, lowest bits first, with the top bit set on every byte but the last; 300
// becomes AC 02.
void appendVarint (juce::MemoryOutputStream& out, juce::uint32 value)
{
    while (value >= 0x80)
    {
        out.writeByte ((char) (0x80 | (value & 0x7f)));
        value >>= 7;
    }

    out.writeByte ((char) value);
}

/** Reads the bytes of a compact index; every read is checked against its end. */
class CompactIndexReader
{
public:
    CompactIndexReader (const juce::uint8* d, size_t n) : bytes (d), size (n) {}

    bool varint (juce::uint32& value)
    {
        value = 0;

        // At most five bytes are read; a value still continuing after them, or bytes running out,
        // fails the read.
        for (int shift = 0; shift < 32; shift += 7)
        {
            if (position >= size)
                return false;

            const auto b = bytes[position++];
            value |= (juce::uint32) (b & 0x7f) << shift;

            if ((b & 0x80) == 0)
                return true;
        }

        return false;
    }

    // Not checked against size: read only uses it for the header, whose 14 bytes it has already
    // confirmed are present.
    juce::uint32 bigEndian (int numBytes)
    {
        juce::uint32 value = 0;

        for (int i = 0; i < numBytes; ++i)
            value = (value << 8) | bytes[position++];

        return value;
    }

    // True only when every byte was consumed, so trailing bytes cause the index to be rejected.
    bool atEnd() const noexcept { return position == size; }

    const juce::uint8* bytes;
    size_t size, position = 0;
};
} // namespace

juce::MemoryBlock CompactBankIndex::write (int objectType, const juce::Array<int>& offsetIndex, const juce::Array<bool>& brokenRecords,
                                           size_t imageSize, int firstNumber, int lastIndexed)
{
    juce::MemoryOutputStream out;
    out.write (compactIndexMagic, sizeof (compactIndexMagic));
    out.writeShortBigEndian ((short) objectType);
    out.writeIntBigEndian ((int) imageSize);
    out.writeShortBigEndian ((short) firstNumber);
    out.writeShortBigEndian ((short) lastIndexed);

    int previous = 0;
    juce::Array<int> broken;

    // Each record from firstNumber to lastIndexed gets one varint: 0 when it has no offset,
    // otherwise its distance from the last nonzero offset, so offsets 100, 0, 250 are stored as
    // 100, 0, 150.
    for (int n = firstNumber; n <= lastIndexed; ++n)
    {
        const auto entry = offsetIndex[n];
        appendVarint (out, entry == 0 ? 0u : (juce::uint32) (entry - previous));

        if (entry != 0)
            previous = entry;

        if (brokenRecords[n])
            broken.add (n);
    }

    // Broken record numbers follow their count, each stored as its distance from the one before,
    // the first counted from 0.
    appendVarint (out, (juce::uint32) broken.size());
    previous = 0;

    for (auto n : broken)
    {
        appendVarint (out, (juce::uint32) (n - previous));
        previous = n;
    }

    return out.getMemoryBlock();
}

bool CompactBankIndex::read (const void* data, size_t numBytes, int objectType, size_t imageSize, int firstNumber, int lastIndexed,
                             juce::Array<int>& offsetIndex, juce::Array<bool>& brokenRecords)
{
    // Rejects a short block, an empty or reversed range, an index too small to hold lastIndexed
    // and a wrong magic before any byte past the magic is read.
    if (data == nullptr || numBytes < compactIndexHeaderSize || firstNumber < 1 || lastIndexed < firstNumber
        || offsetIndex.size() <= lastIndexed
        || std::memcmp (data, compactIndexMagic, sizeof (compactIndexMagic)) != 0)
        return false;

    CompactIndexReader in (static_cast<const juce::uint8*> (data), numBytes);
    in.position = sizeof (compactIndexMagic);

    // The header must match exactly, so an index written for another type, image size or range is
    // never used.
    if ((int) in.bigEndian (2) != objectType || in.bigEndian (4) != (juce::uint64) imageSize
        || (int) in.bigEndian (2) != firstNumber || (int) in.bigEndian (2) != lastIndexed)
        return false;

    // Entries only ever grow, from one record to the next; none lies far
    // beyond the image (a record's head may run past a cut-off end).
    const auto limit = (juce::int64) imageSize + 64;
    // Decoding goes into temporaries; the caller's arrays change only once the whole block has
    // passed every check.
    std::vector<int> entries ((size_t) (lastIndexed - firstNumber + 1), 0);
    juce::int64 previous = 0;

    for (auto& entry : entries)
    {
        juce::uint32 step = 0;

        if (! in.varint (step))
            return false;

        if (step != 0)
        {
            previous += step;

            if (previous > limit)
                return false;

            entry = (int) previous;
        }
    }

    juce::uint32 brokenCount = 0;

    // A block may list no more broken records than it has indexed ones.
    if (! in.varint (brokenCount) || brokenCount > entries.size())
        return false;

    std::vector<int> broken;
    juce::int64 number = 0;

    for (juce::uint32 i = 0; i < brokenCount; ++i)
    {
        juce::uint32 step = 0;

        // A zero step would repeat a number, so broken numbers must rise strictly.
        if (! in.varint (step) || step == 0)
            return false;

        number += step;

        // Each broken number must lie from firstNumber up to, but not including, lastIndexed.
        if (number < firstNumber || number >= lastIndexed)
            return false;

        broken.push_back ((int) number);
    }

    if (! in.atEnd())
        return false;

    // In one copy: the index was checked to hold them all, and a set per
    // entry checks each again.
    std::copy (entries.begin(), entries.end(), offsetIndex.begin() + firstNumber);

    // Rebuilt at the index's full size, all false, before the decoded numbers are set; offsets
    // outside the range keep their old values.
    brokenRecords.clearQuick();
    brokenRecords.insertMultiple (0, false, offsetIndex.size());

    for (auto n : broken)
        brokenRecords.set (n, true);

    return true;
}
