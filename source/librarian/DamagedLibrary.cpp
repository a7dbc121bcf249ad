#include "librarian/DamagedLibrary.h"

#include "librarian/ArrangementLibrary.h"
#include "processor/PlugBank.h"

#include <algorithm>
#include <cstring>

namespace
{
/** From a record's length field to its chunk's tag. */
constexpr size_t tagPlace = lengthFieldSize + entryHeaderSize;
constexpr size_t tagSize = PlugBank::programChunkHeaderSize;

/** The header's bytes 259 to 299, in front of the chunk, are zeros: a name,
    which may hold the tag's text, cannot put them in front of it. */
constexpr size_t zerosBeforeTag = entryHeaderSize - 259;

bool onlyZeros (const juce::uint8* from, const juce::uint8* to)
{
    return std::all_of (from, to, [] (juce::uint8 b) { return b == 0; });
}

/** One record as the plain read finds it at a position. */
struct Record
{
    enum Kind
    {
        whole,
        wrong, ///< the tags prove it wrong, or a length digit is 128 or more
        fieldCut, ///< the file ends in its length field
        cut ///< the file ends in its entry
    };

    Kind kind;
    juce::Range<size_t> bytes; ///< the entry's, as far as the file holds them
    juce::uint64 length;
    bool atTag; ///< it starts where a tag proves a record starts
    size_t nextTag; ///< the first tagged start past it, or the file's size
};

/** A record waiting in a run to be believed. */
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
    bool strict; ///< a second walk: runs that may hold records made up of an entry's zeros are lost
    RecoveredLibrary& r;

    std::vector<Waiting> run {}; ///< records since the last proven start, not yet believed
    bool runTagged = false; ///< the run starts at a tag
    juce::int64 index = 0, runIndex = 0; ///< entries read or passed over, before the walk and before its run
    size_t next = 0; ///< the first tagged start not behind the walk
    size_t longest = wholeEntrySize;
    bool doubted = false; ///< a record was passed over, or a run of more than one in doubt or padded believed

    void read()
    {
        auto pos = (size_t) lengthFieldSize;

        for (;;)
        {
            const auto record = look (pos);

            if (record.atTag)
                endRunInStep();

            // After the count's last record only a length field that overlaps
            // one a tag proves, behind empty records, is heard: it shows the
            // run's lengths wrong.
            if (index >= count)
            {
                size_t nextTag = 0;

                if (run.empty() || ! misplacedAhead (pos, nextTag))
                    break;

                passOver (true);
                pos = nextTag;
                continue;
            }

            if (pos == size)
            {
                believe();
                return nameTheRest (true);
            }

            if (record.kind == Record::wrong)
            {
                passOver (misplaced (record, pos));

                if (record.nextTag == size)
                    return nameTheRest();

                pos = record.nextTag;
                continue;
            }

            if (record.kind != Record::whole)
            {
                believe();

                if (record.kind == Record::cut)
                    readCut (record);

                return nameTheRest();
            }

            take (record);
            pos = record.bytes.getEnd();
        }

        // Bytes after the count's last entry too few to hold an arrangement,
        // or zeros, are stray; other bytes cost only a run in doubt.
        if (trusted() || size - pos < tagPlace || onlyZeros (bytes + pos, bytes + size))
            believe();
        else
            lose (count);

        readPastCount (pos);
    }

    /** Records with the tag that follow the count in step, with the runs in
        front of them. */
    void readPastCount (size_t pos)
    {
        const auto before = r.entries.size();

        for (;;)
        {
            const auto record = look (pos);

            // Past the count nothing is lost: a run is believed when it starts
            // at a tag, and is not suspect, else left.
            if (record.atTag)
            {
                if (! runTagged || suspect())
                    run.clear();

                believe();
            }

            if (record.kind != Record::whole)
            {
                // Of the run the walk ends in, the record with the tag it starts with.
                if (runTagged && ! misplaced (record, pos))
                {
                    run.resize (1);
                    believe();
                }

                break;
            }

            take (record);
            pos = record.bytes.getEnd();
        }

        r.pastCount = r.entries.size() - before;
    }

    Record look (size_t pos)
    {
        while (next < tagged.size() && tagged[next] < pos)
            ++next;

        const bool atTag = next < tagged.size() && tagged[next] == pos;
        const auto following = next + (atTag ? 1 : 0);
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

        if (! readable || holdsAnothersTag || (nextTag < size && (juce::uint64) (nextTag - pos) < recordSize) || (atTag && length < wholeEntrySize))
            return { Record::wrong, {}, 0, atTag, nextTag };

        if (fieldBytes < (size_t) lengthFieldSize)
            return { Record::fieldCut, {}, 0, atTag, nextTag };

        if (recordSize > (juce::uint64) (size - pos))
            return { Record::cut, { start, size }, (juce::uint64) length, atTag, nextTag };

        return { Record::whole, { start, start + (size_t) length }, (juce::uint64) length, atTag, nextTag };
    }

    /** Whether, past empty records from the position, a record's length
        field is misplaced; nextTag is then where the tag proves one starts. */
    bool misplacedAhead (size_t pos, size_t& nextTag)
    {
        for (;;)
        {
            const auto record = look (pos);

            if (record.kind == Record::wrong && ! record.atTag)
            {
                nextTag = record.nextTag;
                return misplaced (record, pos);
            }

            if (record.atTag || record.kind != Record::whole || record.length != 0)
                return false;

            pos = record.bytes.getEnd();
        }
    }

    /** A length field that overlaps the one a tag proves does not start a record. */
    bool misplaced (const Record& record, size_t pos) const
    {
        return record.nextTag < size && record.nextTag - pos < (size_t) lengthFieldSize;
    }

    /** A record at a tag ends the run in front of it, which is then in step. */
    void endRunInStep()
    {
        if (strict && suspect())
            lose (runIndex + 1);
        else
            believe();
    }

    /** More than one record, with bytes in doubt, or an entry longer than a
        whole arrangement followed by records that may be made of its zeros. */
    bool suspect() const
    {
        return run.size() > 1
               && (run.back().inDoubt || std::any_of (run.begin(), run.end() - 1, [] (const Waiting& w) { return w.inDoubt || w.padded; }));
    }

    void take (const Record& record)
    {
        const auto entry = record.bytes;
        const auto past = record.atTag ? juce::jmin (entry.getStart() + (size_t) wholeEntrySize, entry.getEnd()) : entry.getStart();
        run.push_back ({ entry, ! onlyZeros (bytes + past, bytes + entry.getEnd()), record.atTag && entry.getLength() > (size_t) wholeEntrySize });
        runTagged = run.size() == 1 ? record.atTag : runTagged;
        ++index;
    }

    /** Whole arrangements and zeros hold nothing of two entries: in front of
        a record proven wrong, or of the count's end, the plain read's records
        are believed when the run holds nothing else. Not in a second walk:
        an entry's zeros may be what it holds then. */
    bool trusted() const
    {
        return run.empty() || (! strict && std::none_of (run.begin(), run.end(), [] (const Waiting& w) { return w.inDoubt; }));
    }

    /** A record proven wrong is lost, and a run in doubt with it. One whose
        length field is misplaced shows the run's last record that is not
        empty read its length wrong: it goes, with the empty ones after it. */
    void passOver (bool startMisplaced)
    {
        if (startMisplaced)
        {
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
        runIndex = skip (runIndex, juce::jmax (to, runIndex + 1));
        index = runIndex;
        run.clear();
        runTagged = false;
        doubted = true;
    }

    /** What the file holds of the entry its end cuts through, then zeros. */
    void readCut (const Record& record)
    {
        const auto available = record.bytes.getLength();

        if (! (record.atTag || record.length <= longest || available < (size_t) wholeEntrySize))
            return;

        auto entry = std::make_unique<juce::MemoryBlock> ((size_t) juce::jmin (record.length, (juce::uint64) juce::jmax (available, longest)), true);
        entry->copyFrom (bytes + record.bytes.getStart(), 0, available);

        if (carriesStrayTag (*entry))
            return;

        r.entries.add (entry.release());
        r.cutShort = true;
        runIndex = ++index;
    }

    /** Whether the entry, written back with the length field of its new
        size, would carry a tag that proves a record elsewhere than itself,
        which the file's own field did not let it prove. */
    static bool carriesStrayTag (const juce::MemoryBlock& entry)
    {
        juce::MemoryBlock written (tagPlace, true);
        written.append (encodeRecordLength ((juce::int64) entry.getSize()).getData(), (size_t) lengthFieldSize);
        written.append (entry.getData(), entry.getSize());
        const auto* image = static_cast<const juce::uint8*> (written.getData());
        const auto except = entry.getSize() >= (size_t) wholeEntrySize ? tagPlace : written.getSize();
        return findTaggedRecord (image, written.getSize(), 0, written.getSize(), except) < written.getSize();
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

size_t findTaggedRecord (const juce::uint8* bytes, size_t size, size_t from, size_t to, size_t except)
{
    // Looked for by the one letter the tag holds once ('P'), then compared.
    static const auto tag = juce::String (PlugBank::programChunkTag) + PlugBank::chunkVersion;
    constexpr size_t key = 5;
    const auto* text = tag.toRawUTF8();

    const auto end = juce::jmin (to, size >= tagPlace + tagSize ? size - tagPlace - tagSize + 1 : 0);

    for (auto at = juce::jmax (from, (size_t) lengthFieldSize); at < end; ++at)
    {
        const auto* found = static_cast<const juce::uint8*> (std::memchr (bytes + at + tagPlace + key, text[key], end - at));

        if (found == nullptr)
            break;

        at = (size_t) (found - bytes) - tagPlace - key;
        const auto* place = bytes + at + tagPlace;
        static const juce::uint8 zeros[zerosBeforeTag] = {};

        if (at != except && std::memcmp (place, text, tagSize) == 0 && std::memcmp (place - zerosBeforeTag, zeros, zerosBeforeTag) == 0)
            return at;
    }

    return to;
}

std::vector<size_t> findTaggedRecords (const juce::uint8* bytes, size_t size)
{
    std::vector<size_t> starts;

    for (auto at = findTaggedRecord (bytes, size, 0, size, size); at < size; at = findTaggedRecord (bytes, size, at + 1, size, size))
        starts.push_back (at);

    return starts;
}

RecoveredLibrary recoverLibrary (const juce::uint8* bytes, size_t size, juce::int64 count, const std::vector<size_t>& tagged)
{
    RecoveredLibrary r;
    LibraryWalk first { bytes, size, count, tagged, false, r };
    first.read();

    // Records with the tag after the count, where the walk passed a record
    // over or believed a suspect run: the count proves records were made up.
    // Read again, believing no suspect run.
    if (r.pastCount > 0 && first.doubted)
    {
        r = {};
        LibraryWalk { bytes, size, count, tagged, true, r }.read();
    }

    return r;
}
