#include "librarian/DamagedLibrary.h"

#include "librarian/ArrangementLibrary.h"
#include "processor/PlugBank.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
/** From a record's length field to its chunk's tag. */
constexpr size_t tagPlace = lengthFieldSize + entryHeaderSize;
constexpr size_t tagSize = PlugBank::programChunkHeaderSize;

/** Where the records start whose entries carry the tag at its place, in order. */
std::vector<size_t> provenStarts (const juce::uint8* bytes, size_t size)
{
    const auto tag = juce::String (PlugBank::programChunkTag) + PlugBank::chunkVersion;
    std::vector<size_t> starts;

    for (auto at = (size_t) lengthFieldSize + tagPlace; at + tagSize <= size; ++at)
    {
        const auto* found = static_cast<const juce::uint8*> (std::memchr (bytes + at, (int) tag[0], size - tagSize + 1 - at));

        if (found == nullptr)
            break;

        at = (size_t) (found - bytes);

        if (std::memcmp (found, tag.toRawUTF8(), tagSize) == 0)
            starts.push_back (at - tagPlace);
    }

    return starts;
}

/** One walk over the records, in runs from one proven start to the next. */
struct LibraryWalk
{
    const juce::uint8* bytes;
    size_t size;
    juce::int64 count;
    const std::vector<size_t>& starts;
    bool oneRecordRuns;
    RecoveredLibrary& r;

    std::vector<juce::Range<size_t>> run {}; ///< records since the last proven start, not yet believed
    juce::int64 index = 0, runIndex = 0; ///< entries read or passed over, before the walk and before its run
    size_t longest = wholeEntrySize;

    /** False when the count ran out while proven starts still follow. */
    bool read()
    {
        auto next = starts.begin();
        auto pos = (size_t) lengthFieldSize;
        bool atProvenStart = false;

        for (;;)
        {
            const bool bounded = next != starts.end();

            if (bounded && pos == *next)
            {
                if (oneRecordRuns && run.size() > 1)
                    lose (runIndex + 1);
                else
                    believe();

                atProvenStart = true;
                ++next;
                continue;
            }

            if (pos == size)
                return believe() && nameTheRest (true);

            if (index >= count)
            {
                if (bounded || (atProvenStart && run.empty()))
                    return oneRecordRuns && (run.empty() || lose (count));

                // Bytes after the count's last entry too few to hold an entry, or zeros, are stray.
                const bool stray = size - pos < tagPlace || std::all_of (bytes + pos, bytes + size, [] (juce::uint8 b) { return b == 0; });
                return stray ? believe() : lose (count);
            }

            // A length field the file's end cuts through is read as far as it goes.
            const auto limit = bounded ? *next : size;
            const auto fieldBytes = juce::jmin (limit - pos, (size_t) lengthFieldSize);
            const auto room = (juce::uint64) (limit - pos - fieldBytes);
            juce::int64 length = 0;

            if (! readLengthField (bytes + pos, fieldBytes, length) || (bounded && (fieldBytes < (size_t) lengthFieldSize || (juce::uint64) length > room))
                || (atProvenStart && run.empty() && length < wholeEntrySize))
            {
                lose (runIndex + 1);

                if (! bounded)
                    return nameTheRest();

                pos = *next;
                continue;
            }

            if (fieldBytes < (size_t) lengthFieldSize)
                return believe() && nameTheRest();

            if ((juce::uint64) length > room)
                return believe() && readCut (pos, (juce::uint64) length);

            run.push_back ({ pos + (size_t) lengthFieldSize, pos + (size_t) lengthFieldSize + (size_t) length });
            pos = run.back().getEnd();
            ++index;
        }
    }

    /** The run's records are entries as written. */
    bool believe()
    {
        for (const auto& record : run)
        {
            r.entries.add (new juce::MemoryBlock (bytes + record.getStart(), record.getLength()));
            longest = juce::jmax (longest, record.getLength());
        }

        run.clear();
        runIndex = index;
        return true;
    }

    /** The run's entries, up to the position to, could not be read. */
    bool lose (juce::int64 to)
    {
        runIndex = skip (runIndex, juce::jmax (to, runIndex + 1));
        index = runIndex;
        run.clear();
        return true;
    }

    /** What the file holds of the entry its end cuts through, then zeros. */
    bool readCut (size_t pos, juce::uint64 length)
    {
        const auto available = size - pos - (size_t) lengthFieldSize;

        if (length <= longest || available < (size_t) wholeEntrySize)
        {
            auto* entry = r.entries.add (new juce::MemoryBlock ((size_t) juce::jmin (length, (juce::uint64) juce::jmax (available, longest)), true));
            entry->copyFrom (bytes + pos + lengthFieldSize, 0, available);
            r.cutShort = true;
            runIndex = ++index;
        }

        return nameTheRest();
    }

    /** Names the entries the count has past what was read, where it could
        be the file's: past the last one, or, when the file ends where a
        record does, in the run passed over, when that is the only one. */
    bool nameTheRest (bool atARecordsEnd = false)
    {
        if (index < count && count <= (juce::int64) (size / (size_t) lengthFieldSize))
        {
            if (! atARecordsEnd)
                skip (index, count);
            else if (r.notRead.size() == 1)
                r.notRead.getReference (0).setEnd (r.notRead.getReference (0).getEnd() + count - index);
        }

        return true;
    }

    juce::int64 skip (juce::int64 from, juce::int64 to)
    {
        if (! r.notRead.isEmpty() && r.notRead.getReference (r.notRead.size() - 1).getEnd() == from)
            r.notRead.getReference (r.notRead.size() - 1).setEnd (to);
        else
            r.notRead.add ({ from, to });

        return to;
    }
};
} // namespace

RecoveredLibrary recoverLibrary (const juce::uint8* bytes, size_t size, juce::int64 count)
{
    const auto starts = provenStarts (bytes, size);
    RecoveredLibrary r;

    if (! LibraryWalk { bytes, size, count, starts, false, r }.read())
    {
        r.entries.clear();
        r.notRead.clear();
        r.cutShort = false;
        LibraryWalk { bytes, size, count, starts, true, r }.read();
    }

    return r;
}
