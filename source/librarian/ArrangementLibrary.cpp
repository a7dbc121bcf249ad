#include "librarian/ArrangementLibrary.h"

#include "librarian/DovFile.h"
#include "librarian/FileMan.h"
#include "object_model/FactoryBanks.h"
#include "object_model/ObjectImage.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int loadLibraryDialog = 9;
constexpr int saveLibraryDialog = 109;

const char* const notALibraryText = "is not an arrangement library";
const char* const damagedLibraryText = "is damaged";

/** The length field at bytes, of which only available exist (the rest read as
    0). False for a digit byte of 128 or more. */
bool readLengthField (const juce::uint8* bytes, size_t available, juce::int64& value)
{
    juce::uint64 sum = 0;

    for (int k = lengthFieldSize; --k >= 0;)
    {
        const juce::uint8 digit = (size_t) k < available ? bytes[k] : 0;

        if (digit >= 128)
            return false;

        // Nine digits reach exactly 2^63 - 1; a tenth saturates.
        if (k == lengthFieldSize - 1 && digit != 0)
        {
            value = std::numeric_limits<juce::int64>::max();
            return true;
        }

        sum = sum * 128 + digit;
    }

    value = (juce::int64) sum;
    return true;
}

void writeLengthField (juce::uint8* field, juce::int64 value) noexcept
{
    auto v = (juce::uint64) juce::jmax ((juce::int64) 0, value);

    for (int k = 0; k < lengthFieldSize; ++k)
    {
        field[k] = (juce::uint8) (v % 128);
        v /= 128;
    }
}

juce::uint8 libraryNameByte (juce::juce_wchar c) noexcept
{
    if (c < 0x20)
        return ' ';

    return c <= 0xff ? (juce::uint8) c : (juce::uint8) '?';
}
} // namespace

//==============================================================================
juce::MemoryBlock encodeRecordLength (juce::int64 value)
{
    juce::MemoryBlock field ((size_t) lengthFieldSize);
    writeLengthField (static_cast<juce::uint8*> (field.getData()), value);
    return field;
}

juce::int64 decodeRecordLength (const juce::MemoryBlock& image, juce::int64 offset)
{
    const auto size = (juce::int64) image.getSize();

    if (offset < 0 || offset >= size)
        return 0;

    juce::int64 value = 0;
    const auto* bytes = static_cast<const juce::uint8*> (image.getData()) + offset;
    return readLengthField (bytes, (size_t) (size - offset), value) ? value : -1;
}

//==============================================================================
void makeLibraryEntry (juce::MemoryBlock& entry, const juce::MemoryBlock& state, const juce::String& name, int reserved256, int reserved257, int reserved258)
{
    entry.setSize ((size_t) entryHeaderSize, true);
    entry.fillWith (0);
    setEntryName (entry, name);
    entry[256] = (char) reserved256;
    entry[257] = (char) reserved257;
    entry[258] = (char) reserved258;
    entry.append (state.getData(), state.getSize());
}

juce::String entryName (const juce::MemoryBlock& entry)
{
    if (entry.getSize() < (size_t) entryHeaderSize)
        return {};

    // Gathered and made into a string once: a string per character cost an
    // allocation per byte of every name the list shows.
    juce::uint8 kept[entryNameSize];
    size_t length = 0;
    const auto* bytes = static_cast<const juce::uint8*> (entry.getData());

    for (int i = 0; i < entryNameSize; ++i)
        if (bytes[i] >= 14)
            kept[length++] = bytes[i];

    return FileMan::textFromLatin1Bytes (kept, length).trim();
}

void setEntryName (juce::MemoryBlock& entry, const juce::String& name)
{
    if (entry.getSize() < (size_t) entryHeaderSize)
        return;

    auto* bytes = static_cast<juce::uint8*> (entry.getData());
    auto c = name.getCharPointer();

    for (int i = 0; i < entryNameSize; ++i)
        bytes[i] = c.isEmpty() ? 0 : libraryNameByte (c.getAndAdvance());
}

juce::MemoryBlock entryState (const juce::MemoryBlock& entry)
{
    if (entry.getSize() <= (size_t) entryHeaderSize)
        return {};

    return { static_cast<const char*> (entry.getData()) + entryHeaderSize, entry.getSize() - (size_t) entryHeaderSize };
}

juce::MemoryBlock buildLibraryImage (const juce::OwnedArray<juce::MemoryBlock>& entries)
{
    // Sized once and written in place: a growing stream and a block per
    // record cost more than the bytes.
    auto size = (size_t) lengthFieldSize;

    for (const auto* entry : entries)
        size += (size_t) lengthFieldSize + entry->getSize();

    juce::MemoryBlock image (size);
    auto* out = static_cast<juce::uint8*> (image.getData());
    writeLengthField (out, entries.size());
    out += lengthFieldSize;

    for (const auto* entry : entries)
    {
        writeLengthField (out, (juce::int64) entry->getSize());
        out += lengthFieldSize;

        if (entry->getSize() > 0)
            std::memcpy (out, entry->getData(), entry->getSize());

        out += entry->getSize();
    }

    return image;
}

juce::MemoryBlock buildLibraryImage (const DovFile& list)
{
    return buildLibraryImage (list.getEntries());
}

//==============================================================================
namespace
{
/** How many records of a header's length or more after an entry must read
    as records before its length is believed in a damaged library (unless
    the file or the count ends first): a length field damaged into another
    value lands inside some entry, where runs of zeros and name bytes read as
    fields, but rarely as several records of whole entries in a row. */
constexpr int recordsCheckedAhead = 3;

/** Records shorter than a header passed on the way, at most. They prove
    nothing: a run of zeros inside an entry reads as any number of empty
    records. */
constexpr int shortRecordsPassed = 64;

/** At most this many positions are named in a notice; the rest are counted. */
constexpr int positionsNamed = 6;

/** Walks the records of a library image. Every walk moves on by ten bytes at
    least per record, stops at the image's end and looks a bounded number of
    records ahead, so no count or length makes it loop, read outside the
    image or take more than linear time. */
struct LibraryRecords
{
    const juce::uint8* bytes;
    size_t size;
    juce::int64 count;

    /** The length field at the position, when it lies whole in the image, its
        digits are below 128 and the entry it gives ends within the image. */
    bool entryAt (size_t position, juce::int64& length) const
    {
        if (position > size || size - position < (size_t) lengthFieldSize || ! readLengthField (bytes + position, (size_t) lengthFieldSize, length))
            return false;

        return (juce::uint64) length <= (juce::uint64) (size - position - (size_t) lengthFieldSize);
    }

    /** Reads every counted record when each lies whole in the image and
        nothing follows them; false, with nothing read, otherwise. */
    bool readWhole (juce::OwnedArray<juce::MemoryBlock>& read) const
    {
        juce::OwnedArray<juce::MemoryBlock> records;
        auto position = (size_t) lengthFieldSize;

        for (juce::int64 i = 0; i < count; ++i)
        {
            juce::int64 length = 0;

            if (! entryAt (position, length))
                return false;

            position += (size_t) lengthFieldSize;
            records.add (new juce::MemoryBlock (bytes + position, (size_t) length));
            position += (size_t) length;
        }

        if (position != size)
            return false;

        read.swapWith (records);
        return true;
    }

    /** What the entries read so far tell of the library's lengths: the last
        one of a header's length or more, and the longest. */
    struct Lengths
    {
        size_t usual = wholeEntrySize;
        size_t longest = wholeEntrySize;

        void note (size_t length) noexcept
        {
            if (length >= (size_t) entryHeaderSize)
                usual = length;

            longest = juce::jmax (longest, length);
        }
    };

    /** The lengths a damaged record is passed over by: the entry's own (a
        library of one length), the usual one, a whole arrangement's and an
        empty entry's. */
    static constexpr int numSteps = 4;

    /** A walk over the records after an entry, and what it showed. */
    struct Walk
    {
        static constexpr int maxStarts = recordsCheckedAhead + shortRecordsPassed + 4;

        size_t position = 0;
        juce::int64 index = 0;
        int whole = 0, shorts = 0;
        bool anchored = false, afterShort = false;

        bool shown = false; ///< records, the file's end or the count's follow
        bool strong = false; ///< ... records of whole entries, or the file's end where the count says
        bool byRecords = false; ///< ... records of whole entries
        bool countReached = false; ///< ... the count, before the file's end
        bool shortsFirst = false; ///< records shorter than a header came first
        bool cutAfterShorts = false; ///< the file ends (is cut) after short records, against the count
        bool passedStep = false; ///< ... and led onto one of the steps
        size_t anchor = 0; ///< where the first record of a header's length (or the end) is
        size_t starts[maxStarts] {}; ///< where the walk's records start (and the file's end, when it ended the walk)
        int numStarts = 0;

        void anchorAt (size_t at) noexcept
        {
            if (! anchored)
                anchor = at;

            anchored = true;
        }

        bool start (size_t at) noexcept
        {
            if (numStarts == maxStarts)
                return false;

            starts[numStarts++] = at;
            return true;
        }
    };

    /** What a walk looks for. */
    struct Sought
    {
        bool shortsAllowed = true; ///< empty and other short records may be passed
        size_t bound = wholeEntrySize; ///< a record the file ends in is believed up to this length, or of the first step's
        size_t steps[numSteps] {};
        size_t stepA = 0, stepB = 0; ///< where the entry would end were it a whole arrangement, or of the usual length
        bool firstPassable = false; ///< the first record may be passed
        bool knownLength = false; ///< the entry is of the usual length, or empty: empty records after it are more likely the empty entries the program writes
    };

    /** Where a record would start after the one at the position were its
        entry length bytes long, whatever its length field says; 0 past the
        image's end. */
    size_t stepPast (size_t position, size_t length) const
    {
        const auto body = position + (size_t) lengthFieldSize;
        return body <= size && length <= size - body ? body + length : 0;
    }

    /** Walks on from w while the records read as records. When mayPass, one
        record on the way whose length field is damaged or lies may be passed
        (one after a record of a header's length, or the first unless sought
        says otherwise of a short one): the walk goes on where a record
        follows it one of the steps later. */
    Walk walk (Walk w, const Sought& sought, bool mayPass) const
    {
        constexpr int maxPassable = 4;
        size_t passable[maxPassable] {};
        Walk before[maxPassable];
        int numPassable = 0;

        for (;; ++w.index)
        {
            if (w.numStarts == 0 || w.starts[w.numStarts - 1] != w.position)
                if (! w.start (w.position))
                    break;

            // An end reached through short records is believed only when the
            // count agrees: from inside an entry, runs of zeros lead anywhere.
            // After an entry read in step (mayPass) it is where the file was
            // cut, unless judge finds another reading that holds better.
            // The file's end after records of a header's length is believed
            // too, as the records before it tell which record straddles the
            // walk if it came out of step (see recordLeadingOnto).
            const bool plain = w.shorts == 0;

            if (w.position == size)
            {
                const bool doubtful = ! plain && w.index != count && w.shortsFirst && ! sought.knownLength;

                if (doubtful && ! mayPass)
                    break;

                w.anchorAt (w.position);
                w.shown = true;
                w.strong = ! doubtful;
                w.cutAfterShorts = doubtful;
                return w;
            }

            if (w.index >= count || size - w.position < (size_t) lengthFieldSize)
            {
                // A length field the file is cut in: what it holds could be
                // one of this library's lengths.
                juce::int64 partial = 0;
                const bool cutField = ! plain && mayPass && w.index < count && readLengthField (bytes + w.position, size - w.position, partial)
                                      && (juce::uint64) partial <= (juce::uint64) sought.bound;

                if ((! plain && ! cutField) || ! w.start (size))
                    break;

                w.anchorAt (w.position);
                w.shown = true;
                w.countReached = w.index >= count;
                w.cutAfterShorts = cutField;
                return w;
            }

            juce::int64 length = 0;
            const bool digits = readLengthField (bytes + w.position, (size_t) lengthFieldSize, length);
            const auto available = size - w.position - (size_t) lengthFieldSize;
            const bool fits = digits && (juce::uint64) length <= (juce::uint64) available;

            if (! w.afterShort && (w.numStarts > 1 || sought.firstPassable || ! fits || length >= entryHeaderSize))
            {
                if (numPassable == maxPassable)
                {
                    std::move (before + 1, before + maxPassable, before);
                    std::move (passable + 1, passable + maxPassable, passable);
                    --numPassable;
                }

                before[numPassable] = w;
                passable[numPassable++] = w.position;
            }

            if (fits)
            {
                w.afterShort = length < entryHeaderSize;

                if (! w.afterShort)
                {
                    w.anchorAt (w.position);

                    if (++w.whole == recordsCheckedAhead)
                    {
                        w.shown = w.strong = w.byRecords = true;
                        return w;
                    }
                }
                else if (! sought.shortsAllowed || ++w.shorts > shortRecordsPassed)
                {
                    break;
                }
                else if (! w.anchored)
                {
                    w.shortsFirst = true;
                }

                w.position += (size_t) lengthFieldSize + (size_t) length;

                if (! w.anchored && (w.position == sought.stepA || w.position == sought.stepB))
                    w.passedStep = true;

                continue;
            }

            // The file ends inside this record: of a length the library has.
            if (digits && ((juce::uint64) length <= (juce::uint64) sought.bound || (size_t) length == sought.steps[0]))
            {
                if (plain || w.index + 1 == count || mayPass)
                {
                    w.anchorAt (w.position);
                    w.shown = true;
                    w.cutAfterShorts = ! plain && w.index + 1 != count;
                    return w;
                }
            }

            break;
        }

        // Of the ways on, one that reaches records of whole entries or the
        // file's end where the count says is taken before one shown otherwise.
        Walk fallback;

        for (int i = numPassable; mayPass && --i >= 0;)
        {
            for (const auto step : sought.steps)
            {
                juce::int64 length = 0;
                const auto at = stepPast (passable[i], step);

                // An empty entry is passed only after records, or after an
                // entry of the usual length or an empty one: ten bytes on from
                // anywhere, out of step, is as likely a record's start.
                if (at == 0 || (at != size && ! entryAt (at, length)) || (step == 0 && before[i].numStarts <= 1 && ! sought.knownLength))
                    continue;

                auto on = before[i];
                on.anchorAt (on.position);
                on.position = at;
                ++on.index;

                const auto passed = walk (on, sought, false);

                if (passed.strong)
                    return passed;

                if (passed.shown && ! fallback.shown)
                    fallback = passed;
            }
        }

        if (fallback.shown)
            return fallback;

        w.shown = w.strong = false;
        return w;
    }

    /** A record of a header's length or more that starts in [from, to), off
        the walk, whose records lead exactly onto a record of the walk: then
        the walk came out of step before it, and what it spans from there is
        pieces of entries. 0 if there is none. */
    size_t recordLeadingOnto (size_t from, size_t to, const Walk& w) const
    {
        // The walk's starts rise, so they are searched by halves.
        constexpr int recordsFollowed = 8;
        auto* const starts = w.starts;
        auto* const startsEnd = starts + w.numStarts;
        const auto lastStart = startsEnd[-1];
        const auto shortest = (size_t) (lengthFieldSize + entryHeaderSize);

        if (lastStart < from + shortest)
            return 0;

        for (auto at = from; at < to && at <= lastStart - shortest; ++at)
        {
            // Most bytes start no length field of a header's length that
            // ends before the walk's last start: two digits tell.
            if (bytes[at] >= 128 || bytes[at + 1] >= 128 || ((size_t) bytes[at] + 128 * (size_t) bytes[at + 1] < (size_t) entryHeaderSize && bytes[at + 2] == 0))
                continue;

            juce::int64 length = 0;

            if (! entryAt (at, length) || length < entryHeaderSize || (juce::uint64) length > (juce::uint64) (lastStart - at - (size_t) lengthFieldSize)
                || std::binary_search (starts, startsEnd, at))
                continue;

            auto next = at;

            for (int k = 0; k < recordsFollowed && next < lastStart && entryAt (next, length); ++k)
            {
                next += (size_t) lengthFieldSize + (size_t) length;

                if (std::binary_search (starts, startsEnd, next))
                    return at;
            }
        }

        return 0;
    }

    /** Whether the records from the position lead exactly onto target, one
        of them perhaps damaged and one of the steps long (an empty entry's
        not the first, as in walk). */
    bool leadsTo (size_t position, size_t target, const Sought& sought) const
    {
        for (int records = 0; position < target && records <= recordsCheckedAhead + shortRecordsPassed; ++records)
        {
            for (const auto step : sought.steps)
                if (stepPast (position, step) == target && (step != 0 || records > 0 || sought.knownLength))
                    return true;

            juce::int64 length = 0;

            if (! entryAt (position, length))
                return false;

            position += (size_t) lengthFieldSize + (size_t) length;
        }

        return position == target;
    }

    /** Whether a record is read as it stands, and if not, where the records
        its length was checked against say the next one starts. */
    struct Verdict
    {
        bool believed = false;
        size_t resumeAt = 0; ///< 0 when they say nothing
        juce::int64 passed = 1; ///< records up to there, this one's included
    };

    /** The verdict on the record at the position, its length field sound and
        its entry within the image. inStep: the position is where the entry
        before it ended, not a guess after a damaged one. */
    Verdict judge (size_t position, juce::int64 index, juce::int64 length, bool inStep, const Lengths& lengths) const
    {
        Verdict doubt;

        // The program's own entries, in a library of them.
        if (length == wholeEntrySize && lengths.usual == (size_t) wholeEntrySize)
            return { true };

        // A guessed position holds a believable record only of a header's length.
        if (! inStep && length < entryHeaderSize)
            return doubt;

        const auto body = position + (size_t) lengthFieldSize;
        const auto end = body + (size_t) length;

        Sought sought;
        sought.shortsAllowed = inStep;
        sought.bound = lengths.longest;
        sought.steps[0] = (size_t) length;
        sought.steps[1] = lengths.usual;
        sought.steps[2] = wholeEntrySize;
        sought.steps[3] = 0;
        sought.stepA = stepPast (position, wholeEntrySize);
        sought.stepB = stepPast (position, lengths.usual);

        // Past an entry shorter than a header, yet not empty, a first record
        // as short is not passed: a short length damaged from a longer one
        // lands in the entry's own bytes, where zeros read as short records
        // that a whole step later lead back to records.
        sought.firstPassable = length >= entryHeaderSize || length == 0;
        sought.knownLength = (size_t) length == lengths.usual || length == 0;

        Walk from;
        from.position = end;
        from.index = index + 1;
        const auto ahead = walk (from, sought, inStep);

        if (! ahead.shown)
            return doubt;

        // A run of zeros at the end of an entry reads as empty records: after
        // an entry that holds a header they more likely belong to it, its
        // length damaged short, unless that length is a whole arrangement's
        // or the usual one (whose end, were it longer, the run would have led
        // onto), which the empty entries the program writes may well follow.
        if (ahead.passedStep || (ahead.shortsFirst && length >= entryHeaderSize && length != wholeEntrySize && (size_t) length != lengths.usual))
            return { false, ahead.anchor };

        // Shown only by the file or the count ending: records that follow
        // where a whole arrangement, or one of the usual length, would end are
        // the better reading, and so is the file's end there when stray bytes
        // would follow this entry, or when the count says so there and the
        // file would otherwise be cut after short records.
        if (! ahead.strong)
        {
            for (const auto step : { sought.stepA, sought.stepB })
            {
                if (step == 0 || step == end)
                    continue;

                Walk other;
                other.position = step;
                other.index = index + 1;

                const auto there = walk (other, sought, false);

                const bool endWhereCounted = there.strong && there.position == size && there.index == count;

                if (there.byRecords || (there.strong && ahead.countReached) || (ahead.cutAfterShorts && endWhereCounted))
                    return { false, step };
            }
        }

        // Where a whole arrangement, or one of the usual length, would end (or
        // right away, were the entry empty), records start that end exactly
        // where this entry does: the length may as well be damaged long, over
        // records, as the entry end in bytes that read as records. It is not
        // read, nor are those records, and reading goes on where both
        // readings agree.
        for (const auto step : { length > 0 ? body : (size_t) 0, sought.stepA, sought.stepB })
        {
            if (step == 0 || step >= end)
                continue;

            auto at = step;
            juce::int64 records = 0, stepLength = 0;

            while (at < end && records < recordsCheckedAhead && entryAt (at, stepLength))
            {
                at += (size_t) lengthFieldSize + (size_t) stepLength;
                ++records;
            }

            if (at == end)
                return { false, end, 1 + records };
        }

        // A record that starts inside this entry, or inside what was read past
        // it, and ends where the records go on: the length points past whole
        // entries or into the middle of one, and what it spans is pieces.
        if (recordLeadingOnto (body, end, ahead) != 0)
            return doubt;

        // One past it: the walk came out of step after this entry, at a later
        // length, when the records from here lead onto it.
        if (const auto past = recordLeadingOnto (end, size, ahead))
            return { leadsTo (end, past, sought) };

        return { true };
    }

    /** Where reading goes on past a record whose length field is damaged or
        not believed. */
    struct Resync
    {
        size_t next = 0; ///< 0 when nothing past the record lies in the image
        bool believed = false; ///< a believable record starts there
        bool inStep = false; ///< ... as the records the length was checked against tell
    };

    /** Where a whole arrangement would end or, in a library of entries of
        another length, one of that length, when a believable record starts
        there; else where the records the length was checked against say the
        next one starts; else the first of those steps in the image. */
    Resync resync (size_t position, juce::int64 index, const Lengths& lengths, const Verdict& verdict) const
    {
        Resync r;

        for (const auto next : { stepPast (position, wholeEntrySize), stepPast (position, lengths.usual) })
        {
            juce::int64 length = 0;

            if (next == 0 || next == r.next)
                continue;

            if (next == size || (entryAt (next, length) && judge (next, index + 1, length, false, lengths).believed))
                return { next, true, false };

            if (r.next == 0)
                r.next = next;
        }

        if (verdict.resumeAt > position)
            return { verdict.resumeAt, true, true };

        return r;
    }

    /** What a damaged image holds. An entry whose length field is not
        believable (a digit of 128 or more, an end past the image's, no records
        where it ends, or records that tell it spans more than one entry or
        leave it in doubt) is passed over, and reading goes on where a whole
        arrangement (or one of the usual length) would have ended, or where
        the records its length was checked against say. */
    struct Recovered
    {
        juce::OwnedArray<juce::MemoryBlock> entries;
        juce::Array<juce::Range<juce::int64>> notRead; ///< entry indices, in order
        bool cutShort = false;

        void skip (juce::int64 from, juce::int64 to)
        {
            if (! notRead.isEmpty() && notRead.getReference (notRead.size() - 1).getEnd() == from)
                notRead.getReference (notRead.size() - 1).setEnd (to);
            else
                notRead.add ({ from, to });
        }
    };

    void recover (Recovered& r) const
    {
        auto position = (size_t) lengthFieldSize;
        juce::int64 index = 0;
        bool endedInsideRecord = false, inStep = true;
        Lengths lengths;

        for (; index < count && position < size; ++index)
        {
            if (size - position < (size_t) lengthFieldSize)
            {
                endedInsideRecord = true;
                break;
            }

            juce::int64 length = 0;
            const bool digits = readLengthField (bytes + position, (size_t) lengthFieldSize, length);
            const auto body = position + (size_t) lengthFieldSize;
            const auto available = size - body;
            const bool fits = digits && (juce::uint64) length <= (juce::uint64) available;

            const auto verdict = fits ? judge (position, index, length, inStep, lengths) : Verdict();

            if (verdict.believed)
            {
                r.entries.add (new juce::MemoryBlock (bytes + body, (size_t) length));
                position = body + (size_t) length;
                inStep = true;
                lengths.note ((size_t) length);
                continue;
            }

            // The last entry cut short, when its length is one this library
            // has, is kept rather than passed over for a guess that holds no
            // believable record (the file's end is none).
            const auto past = resync (position, index, lengths, verdict);
            const bool lastCutShort = digits && ! fits && (inStep || (size_t) length == lengths.usual);
            const bool keepCutShort = lastCutShort && (juce::uint64) length <= (juce::uint64) lengths.longest;

            if (past.next != 0 && (! keepCutShort || (past.believed && past.next != size)))
            {
                const auto to = past.next == verdict.resumeAt ? juce::jmin (count, index + verdict.passed) : index + 1;
                r.skip (index, to);
                index = to - 1;
                position = past.next;
                inStep = past.inStep;
            }
            else if (lastCutShort)
            {
                // What lies in the file, then zeros up to its length, though
                // never beyond the longest entry read (a whole arrangement at
                // least) past the end.
                const auto filled = (size_t) juce::jmin ((juce::uint64) length, (juce::uint64) juce::jmax (available, lengths.longest));
                auto* entry = r.entries.add (new juce::MemoryBlock (filled, true));
                entry->copyFrom (bytes + body, 0, available);
                r.cutShort = true;
                endedInsideRecord = true;
                ++index;
                break;
            }
            else
            {
                endedInsideRecord = true;
                break;
            }
        }

        // The entries the file was cut before are named too, as long as the
        // count could be the file's: one that ends at a record's end under a
        // larger count, or a count more records than the file could ever
        // hold, is the damaged part itself.
        if (index < count && endedInsideRecord && count <= (juce::int64) (size / (size_t) lengthFieldSize))
            r.skip (index, count);
    }
};

/** "entry 3", "entries 2 and 4", "entries 3 to 9, 12 and 40 more". */
juce::String describePositions (const juce::Array<juce::Range<juce::int64>>& ranges)
{
    juce::StringArray named;
    juce::int64 total = 0, unnamed = 0;

    for (const auto& range : ranges)
    {
        total += range.getLength();

        if (named.size() >= positionsNamed)
        {
            unnamed += range.getLength();
            continue;
        }

        const auto first = range.getStart() + 1, last = range.getEnd();

        if (range.getLength() > 2)
        {
            named.add (juce::String (first) + " to " + juce::String (last));
        }
        else
        {
            for (auto n = first; n <= last; ++n)
                named.add (juce::String (n));
        }
    }

    if (unnamed > 0)
        named.add (juce::String (unnamed) + " more");

    auto text = juce::String (total == 1 ? "entry " : "entries ") + named[0];

    for (int i = 1; i < named.size(); ++i)
        text << (i == named.size() - 1 ? " and " : ", ") << named[i];

    return text;
}
} // namespace

LibraryLoad readLibraryImage (const void* data, size_t size, juce::OwnedArray<juce::MemoryBlock>& entries, juce::String& problem)
{
    if ((juce::uint64) size > (juce::uint64) maximumLibraryFileSize)
    {
        problem = "is too large";
        return LibraryLoad::refused;
    }

    const auto* bytes = static_cast<const juce::uint8*> (data);

    // Nothing at all holds no arrangement, as an emptied library does.
    if (size == 0)
    {
        entries.clear();
        return LibraryLoad::loaded;
    }

    juce::int64 count = 0;

    if (bytes == nullptr || size < (size_t) lengthFieldSize || ! readLengthField (bytes, (size_t) lengthFieldSize, count))
    {
        problem = notALibraryText;
        return LibraryLoad::refused;
    }

    const LibraryRecords records { bytes, size, count };

    // A library that is whole reads exactly as it stands, whatever its entries' lengths.
    if (records.readWhole (entries))
        return LibraryLoad::loaded;

    LibraryRecords::Recovered recovered;
    records.recover (recovered);
    const auto numRead = recovered.entries.size();

    if (numRead == 0)
    {
        problem = damagedLibraryText;
        return LibraryLoad::refused;
    }

    // "is damaged: 4 of 5 arrangements were read; entry 3 could not be read"
    const bool someNotRead = ! recovered.notRead.isEmpty();
    juce::int64 total = numRead;

    for (const auto& range : recovered.notRead)
        total += range.getLength();

    problem = juce::String (damagedLibraryText) + ": " + juce::String (numRead);

    if (someNotRead)
        problem << " of " << total;

    problem << (numRead == 1 && ! someNotRead ? " arrangement" : " arrangements") << (numRead == 1 ? " was" : " were") << " read";

    if (recovered.cutShort)
        problem << (numRead == 1 ? ", cut short" : ", the last one cut short");

    if (someNotRead)
        problem << "; " << describePositions (recovered.notRead) << " could not be read";

    entries.swapWith (recovered.entries);
    return LibraryLoad::damaged;
}

LibraryLoad parseLibrary (DovFile& list, const juce::MemoryBlock& image, juce::String& problem)
{
    juce::OwnedArray<juce::MemoryBlock> entries;
    const auto result = readLibraryImage (image.getData(), image.getSize(), entries, problem);

    if (result != LibraryLoad::refused)
        list.replaceEntries (entries);

    return result;
}

LibraryLoad loadLibraryFile (DovFile& list, const juce::File& file, juce::String& problem)
{
    if (! file.existsAsFile())
        return LibraryLoad::missing;

    if (file.getSize() > maximumLibraryFileSize)
    {
        problem = "is too large";
        return LibraryLoad::refused;
    }

    juce::MemoryBlock image;

    if (! FileMan::loadWholeFile (file, image))
    {
        problem = "could not be read";
        return LibraryLoad::refused;
    }

    const auto result = parseLibrary (list, image, problem);

    if (result == LibraryLoad::loaded)
    {
        list.modified = false;
        list.damagedFile = juce::File();
    }
    else if (result == LibraryLoad::damaged)
    {
        list.modified = true;
        list.damagedFile = file;
    }

    return result;
}

juce::MemoryBlock getBuiltInLibraryImage()
{
    return FactoryBanks::getResource ("builtin_library.v73xx_arrlib");
}

void loadBuiltInLibrary (DovFile& list)
{
    juce::String problem;
    parseLibrary (list, getBuiltInLibraryImage(), problem);
    list.modified = false;
}

juce::File damagedLibraryCopyName (const juce::File& file, int n)
{
    // A library name, so that "Load Arrangements" lists it and it reads as one.
    const auto suffix = n < 2 ? juce::String (" (damaged)") : " (damaged " + juce::String (n) + ")";
    return file.getSiblingFile (file.getFileNameWithoutExtension() + suffix + FileMan::getLibraryExtension());
}

bool keepDamagedLibrary (DovFile& list, juce::File& copy)
{
    copy = juce::File();

    if (list.damagedFile == juce::File())
        return true;

    if (FileMan::isExistingFile (list.damagedFile))
    {
        copy = FileMan::keepDamagedCopy (list.damagedFile, damagedLibraryCopyName);

        if (copy == juce::File())
            return false;
    }

    list.damagedFile = juce::File();
    return true;
}

bool writeLibraryFile (DovFile& list, const juce::File& file)
{
    // The damaged file may hold more than could be read from it.
    juce::File copy;

    if (file == list.damagedFile && ! keepDamagedLibrary (list, copy))
        return false;

    if (! FileMan::replaceFileWith (file, buildLibraryImage (list)))
        return false;

    // Only its own file holds the list; a copy saved elsewhere does not.
    if (file == list.getLibraryFile())
        list.modified = false;

    return true;
}

bool libraryFileMatches (const DovFile& list, const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    juce::MemoryBlock content;
    return FileMan::loadWholeFile (file, content) && sameBlock (content, buildLibraryImage (list));
}

//==============================================================================
FileMan::DialogOutcome loadLibraryWithDialog (DovFile& list, juce::String& problem, juce::File& chosenFile, LibraryLoad& result)
{
    result = LibraryLoad::missing;

    return FileMan().runFileDialog (FileMan::openMode, loadLibraryDialog, {}, problem, [&] (const juce::File& file, juce::String& reason)
                                    {
                                        chosenFile = file;
                                        result = loadLibraryFile (list, file, reason);

                                        if (result == LibraryLoad::missing)
                                            reason = "does not exist";

                                        return result == LibraryLoad::loaded; });
}

FileMan::DialogOutcome saveLibraryWithDialog (DovFile& list, juce::String& problem)
{
    return FileMan().runFileDialog (FileMan::saveMode, saveLibraryDialog, "Untitled", problem, [&] (const juce::File& file, juce::String& reason)
                                    {
                                        reason = "could not be saved";
                                        return writeLibraryFile (list, file); });
}
