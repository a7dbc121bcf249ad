#include "librarian/DamagedLibrary.h"

#include "librarian/ArrangementLibrary.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t tagPlace = recordTagOffset;

bool onlyZeros (const juce::uint8* from, const juce::uint8* to) { return std::all_of (from, to, [] (juce::uint8 b) { return b == 0; }); }

/** One record as the plain read finds it at a position. */
struct Record
{
    enum Kind { whole, wrong, fieldCut, cut } kind;
    juce::Range<size_t> bytes; ///< the entry's, as far as the file holds them
    juce::uint64 length;
    bool atTag; ///< a tag proves a record starts here
    size_t nextTag; ///< the first proven start past it, or the file's size

    /** Its length field overlaps the one the next tag proves. */
    bool misplaced (size_t pos, size_t size) const { return kind == wrong && nextTag < size && nextTag - pos < (size_t) lengthFieldSize; }
};

/** A record read, waiting in its run to be believed. */
struct Waiting
{
    juce::Range<size_t> bytes;
    bool inDoubt; ///< it holds bytes other than zeros past an arrangement's
    bool padded; ///< it starts at a tag and is longer than a whole arrangement
};

/** One walk over the records, in runs from one proven start to the next. */
struct LibraryWalk
{
    const juce::uint8* bytes;
    size_t size;
    juce::int64 count;
    const std::vector<size_t>& tagged;
    bool strict; ///< runs that may hold records made of an entry's zeros are lost
    RecoveredLibrary& r;

    std::vector<Waiting> run {};
    bool runTagged = false; ///< the run starts at a tag
    juce::int64 index = 0, runIndex = 0; ///< entries read or passed over, in all and in front of the run
    size_t next = 0; ///< the first tagged start not behind the walk
    size_t longest = wholeEntrySize;
    bool doubted = false; ///< a record was passed over, or a suspect run believed

    void read()
    {
        auto pos = (size_t) lengthFieldSize;

        for (;;)
        {
            if (provenStart (pos))
                strict && suspect() ? lose (runIndex + 1) : believe();

            const auto record = look (pos);

            if (index >= count)
            {
                // Behind the count's end, only a misplaced field, after any
                // empty records, is heard: some length in the run is wrong,
                // or stray bytes follow it.
                auto at = pos;
                auto ahead = record;
                while (! run.empty() && ahead.kind == Record::whole && ahead.length == 0 && ! ahead.atTag)
                    ahead = look (at = ahead.bytes.getEnd());

                if (! ahead.misplaced (at, size))
                    break;

                passOver (true);
                pos = ahead.nextTag;
            }
            else if (pos == size || record.kind == Record::fieldCut || record.kind == Record::cut)
            {
                believe();
                if (record.kind == Record::cut)
                    readCut (record);
                return nameTheRest (pos == size);
            }
            else if (record.kind == Record::wrong)
            {
                passOver (record.misplaced (pos, size));
                if (record.nextTag == size)
                    return nameTheRest();
                pos = record.nextTag;
            }
            else
            {
                pos = take (record);
            }
        }

        // After the count's last entry, bytes too few to hold an arrangement,
        // or zeros, are stray; others cost a run in doubt.
        trusted() || size - pos < tagPlace || onlyZeros (bytes + pos, bytes + size) ? believe() : lose (count);

        // Past the count, runs that start at a tag and reach the next in
        // step are read, and the tagged record that starts the last run.
        const auto before = r.entries.size();

        for (auto record = look (pos);; record = look (pos = take (record)))
        {
            if (record.atTag)
            {
                if (! runTagged || suspect())
                    run.clear();
                believe();
            }

            if (record.kind != Record::whole)
            {
                if (runTagged && ! record.misplaced (pos, size))
                {
                    run.resize (1);
                    believe();
                }
                break;
            }
        }

        r.pastCount = r.entries.size() - before;
    }

    /** Whether a tag proves that a record starts at pos. */
    bool provenStart (size_t pos)
    {
        while (next < tagged.size() && tagged[next] < pos)
            ++next;

        return next < tagged.size() && tagged[next] == pos;
    }

    Record look (size_t pos)
    {
        const bool atTag = provenStart (pos);
        const auto following = next + (atTag ? 1u : 0u);
        const auto nextTag = following < tagged.size() ? tagged[following] : size;

        // A length field the file's end cuts through is read as far as it goes.
        const auto fieldBytes = juce::jmin (size - pos, (size_t) lengthFieldSize);
        juce::int64 length = 0;
        const bool readable = readLengthField (bytes + pos, fieldBytes, length);
        const auto recordSize = (juce::uint64) length + (juce::uint64) lengthFieldSize;
        const auto start = pos + (size_t) lengthFieldSize;

        // The tag of a record proven to start behind this one, in this one's bytes.
        const auto tagBehind = next > 0 ? tagged[next - 1] + (size_t) entryHeaderSize : 0;
        const bool holdsAnothersTag = tagBehind > pos && (juce::uint64) (tagBehind - pos) < (juce::uint64) length;

        const bool wrong = ! readable || holdsAnothersTag || (nextTag < size && (juce::uint64) (nextTag - pos) < recordSize) || (atTag && length < wholeEntrySize);

        // Two proven starts prove the bytes between them, and the file's end
        // where the count's last entries end: a counted record at a tag whose
        // length is wrong, or before a tag has a misplaced field follow it in
        // zeros, is its arrangement then zeros up to there, when those are the
        // bytes, hold no tag behind it and write back alone. Zeros up to the
        // file's end are its own, or exactly the empty entries the count has left.
        const auto chunkEnd = start + (size_t) wholeEntrySize;
        const auto left = count - index - 1;
        const auto end = nextTag == size && left > 0 ? chunkEnd : nextTag;
        if (atTag && tagBehind <= pos && index < count && chunkEnd <= nextTag
            && (nextTag < size ? wrong || (left > 0 && (nextTag - pos - (size_t) recordSize) % (size_t) lengthFieldSize != 0)
                               : wrong && (left == 0 || (size - chunkEnd) == (size_t) lengthFieldSize * (size_t) juce::jmin (left, (juce::int64) size)))
            && onlyZeros (bytes + chunkEnd, bytes + nextTag) && writesBackAlone (bytes + start, end - start, end - start))
            return { Record::whole, { start, end }, (juce::uint64) (end - start), true, nextTag };

        if (wrong)
            return { Record::wrong, {}, 0, atTag, nextTag };
        if (fieldBytes < (size_t) lengthFieldSize)
            return { Record::fieldCut, {}, 0, atTag, nextTag };
        if (recordSize > (juce::uint64) (size - pos))
            return { Record::cut, { start, size }, (juce::uint64) length, atTag, nextTag };
        return { Record::whole, { start, start + (size_t) length }, (juce::uint64) length, atTag, nextTag };
    }

    /** More than one record, with bytes in doubt, or an entry longer than a
        whole arrangement followed by records that may be made of its zeros. */
    bool suspect() const
    {
        return run.size() > 1 && (run.back().inDoubt || std::any_of (run.begin(), run.end() - 1, [] (const Waiting& w) { return w.inDoubt || w.padded; }));
    }

    /** Whole arrangements and zeros hold nothing of two entries, but in a
        second walk an entry's zeros may be what the run holds. */
    bool trusted() const
    {
        return run.empty() || (! strict && std::none_of (run.begin(), run.end(), [] (const Waiting& w) { return w.inDoubt; }));
    }

    size_t take (const Record& record)
    {
        const auto entry = record.bytes;
        const auto past = record.atTag ? juce::jmin (entry.getStart() + (size_t) wholeEntrySize, entry.getEnd()) : entry.getStart();
        run.push_back ({ entry, ! onlyZeros (bytes + past, bytes + entry.getEnd()), record.atTag && entry.getLength() > (size_t) wholeEntrySize });
        runTagged = run.size() == 1 ? record.atTag : runTagged;
        ++index;
        return entry.getEnd();
    }

    /** A record proven wrong is lost, and a run in doubt with it. A
        misplaced length field shows that some length in the run is wrong,
        not which (see DamagedLibrary.h). */
    void passOver (bool misplaced)
    {
        if (misplaced)
        {
            // Stray bytes after the count's last record; what lies past them
            // proves nothing of the records in front.
            if (index >= count && trusted() && ! suspect())
            {
                doubted = false;
                return believe();
            }

            auto kept = run.size();
            while (kept > 0 && run[kept - 1].bytes.isEmpty())
                --kept;
            run.resize (kept > 0 ? kept - 1 : 0);
            index = runIndex + (juce::int64) run.size();
        }

        if (trusted())
            believe();
        lose (runIndex + 1);
    }

    void believe()
    {
        doubted = doubted || suspect();

        for (const auto& waiting : run)
        {
            r.entries.add (new juce::MemoryBlock (bytes + waiting.bytes.getStart(), waiting.bytes.getLength()));
            longest = juce::jmax (longest, waiting.bytes.getLength());
        }

        run.clear();
        runTagged = false;
        runIndex = index;
    }

    /** The run's entries, up to the position to, could not be read. */
    void lose (juce::int64 to)
    {
        index = runIndex = skip (runIndex, juce::jmax (to, runIndex + 1));
        run.clear();
        runTagged = false;
        doubted = true;
    }

    /** What the file holds of the entry its end cuts through, then zeros, no
        further than the longest before it; one without the tag, longer than
        all before it, that holds a chunk's worth, may be a lying length. */
    void readCut (const Record& record)
    {
        const auto available = record.bytes.getLength();
        if (! (record.atTag || record.length <= longest || available < (size_t) wholeEntrySize))
            return;

        const auto length = (size_t) juce::jmin (record.length, (juce::uint64) juce::jmax (available, longest));
        if (! writesBackAlone (bytes + record.bytes.getStart(), available, length))
            return;

        auto* entry = r.entries.add (new juce::MemoryBlock (length, true));
        entry->copyFrom (bytes + record.bytes.getStart(), 0, available);
        r.cutShort = ! (record.atTag && available >= (size_t) wholeEntrySize);
        runIndex = ++index;
    }

    /** Whether an entry of these bytes, then zeros up to its length,
        written back with the field of that length, carries no tag that
        proves a record elsewhere than itself. Only a tag in its header can
        be new: the zeros in front of it may take in those of a field that
        differs from the file's. Further in, a tag stood in the file as it
        will stand written, and the reading proved it the entry's own. */
    static bool writesBackAlone (const juce::uint8* entry, size_t available, size_t length)
    {
        juce::uint8 written[tagPlace + lengthFieldSize + entryHeaderSize] = {};
        const auto header = juce::jmin (length, (size_t) entryHeaderSize);
        std::memcpy (written + tagPlace, encodeRecordLength ((juce::int64) length).getData(), (size_t) lengthFieldSize);
        std::memcpy (written + tagPlace + lengthFieldSize, entry, juce::jmin (available, header));
        const auto end = tagPlace + (size_t) lengthFieldSize + header;
        return findTaggedRecord (written, end, 0, end, end) == end;
    }

    /** Names the entries the count has past what was read, where it could
        be the file's: past the last one, or, when the file ends where a
        record does, in the run passed over, when that is the only one. */
    void nameTheRest (bool atARecordsEnd = false)
    {
        if (index < count && count <= (juce::int64) (size / (size_t) lengthFieldSize))
        {
            if (! atARecordsEnd)
                skip (index, count);
            else if (r.notRead.size() == 1)
                r.notRead.getReference (0).setEnd (r.notRead.getReference (0).getEnd() + count - index);
        }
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

RecoveredLibrary recoverLibrary (const juce::uint8* bytes, size_t size, juce::int64 count, const std::vector<size_t>& tagged)
{
    RecoveredLibrary r;
    LibraryWalk first { bytes, size, count, tagged, false, r };
    first.read();

    // Tagged records read past the count after a record was passed over or
    // a suspect run believed prove that records were made up: read again,
    // believing no suspect run.
    if (r.pastCount > 0 && first.doubted)
    {
        r = {};
        LibraryWalk { bytes, size, count, tagged, true, r }.read();
    }

    return r;
}
