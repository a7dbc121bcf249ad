#include <gtest/gtest.h>

#include "librarian/ArrangementLibrary.h"
#include "librarian/LibraryImages.h"
#include "support/ByteBlocks.h"

#include <algorithm>
#include <limits>

using namespace testsupport;

// Libraries of the program's own shape (whole arrangements and empty entries)
// with one damage each, read beside the format's own forward read: the count,
// then that many times a length and that many bytes.
namespace
{
/** A record the forward read takes, in front of the first one the tags prove wrong. */
struct ForwardRecord
{
    size_t start; ///< of its length field
    juce::int64 length;
    bool whole; ///< it lies whole in the file
};

/** The forward read of an image, up to the first record its tags prove
    wrong: a tag inside it, or a tag at its place in an entry shorter than a
    whole arrangement. */
std::vector<ForwardRecord> forwardRead (const juce::MemoryBlock& image)
{
    std::set<size_t> starts;
    for (const auto tag : tagPlaces (image))
        if (tag >= (size_t) (2 * lengthFieldSize + entryHeaderSize))
            starts.insert (tag - (size_t) (lengthFieldSize + entryHeaderSize));

    std::vector<ForwardRecord> records;
    const auto size = image.getSize();
    const auto count = decodeRecordLength (image, 0);
    auto pos = (size_t) lengthFieldSize;

    for (juce::int64 i = 0; i < count && pos + (size_t) lengthFieldSize <= size; ++i)
    {
        const auto length = decodeRecordLength (image, (juce::int64) pos);
        const auto end = (juce::uint64) pos + (juce::uint64) lengthFieldSize + (juce::uint64) juce::jmax ((juce::int64) 0, length);
        const auto inside = starts.upper_bound (pos);

        if (length < 0 || (inside != starts.end() && *inside < end) || (starts.count (pos) > 0 && length < wholeEntrySize))
            break;

        records.push_back ({ pos, length, end <= size });

        if (end > size)
            break;

        pos = (size_t) end;
    }

    return records;
}

/** Reads the image and checks both halves of the promise: every record the
    forward read gives as written, in front of the first its marks prove
    wrong, is read, in order (and those it reads in bytes past the written
    records, which no reader can tell from entries); and every entry read is
    one of those, whole, or, the last one read when the file ends in it, the
    kept part of the record there. The written entries in mustRead (positions
    in written) are read as well; the one at zerosAfter, when there is one,
    may be read with zeros after it. */
void expectForwardReadKept (const juce::MemoryBlock& image, const std::vector<juce::MemoryBlock>& written, const juce::String& what,
                            const std::vector<size_t>& mustRead = {}, size_t zerosAfter = std::numeric_limits<size_t>::max())
{
    SCOPED_TRACE (what);
    juce::OwnedArray<juce::MemoryBlock> read;
    juce::String problem;
    const auto result = readLibraryImage (image.getData(), image.getSize(), read, problem);
    ASSERT_NE (result, LibraryLoad::loaded) << "a damaged library read as whole";
    const auto* bytes = static_cast<const juce::uint8*> (image.getData());

    std::vector<size_t> writtenStarts;
    for (size_t j = 0; j < written.size(); ++j)
        writtenStarts.push_back (recordOffset (written, j));
    const auto writtenEnd = recordOffset (written, written.size());

    // What the forward read gives as written, or of bytes past the written
    // records; each to be read as it stands, or whole with zeros after it.
    std::vector<std::pair<juce::MemoryBlock, bool>> given;
    const auto forward = forwardRead (image);
    for (const auto& record : forward)
    {
        if (! record.whole)
            continue;
        const auto at = std::find (writtenStarts.begin(), writtenStarts.end(), record.start);
        if (at != writtenStarts.end() && (juce::int64) written[(size_t) (at - writtenStarts.begin())].getSize() == record.length)
            given.push_back ({ written[(size_t) (at - writtenStarts.begin())], true });
        else if (record.start >= writtenEnd)
            given.push_back ({ juce::MemoryBlock (bytes + record.start + lengthFieldSize, (size_t) record.length), true });
    }

    std::vector<std::pair<juce::MemoryBlock, bool>> must;
    for (const auto j : mustRead)
        must.push_back ({ written[j], j != zerosAfter });

    // Never less: each in order.
    for (const auto* wanted : { &given, &must })
    {
        int next = 0;
        for (const auto& [entry, exactly] : *wanted)
        {
            while (next < read.size() && ! (exactly ? sameBlock (*read[next], entry) : isWholeOf (*read[next], entry)))
                ++next;
            ASSERT_LT (next++, read.size()) << "\"" << entryName (entry) << "\" (" << (int) entry.getSize() << " bytes) was not read; " << problem;
        }
    }

    // Nothing made up.
    std::vector<juce::MemoryBlock> allowed (written);
    for (const auto& record : forward)
        if (record.whole && record.start >= writtenEnd)
            allowed.push_back (juce::MemoryBlock (bytes + record.start + lengthFieldSize, (size_t) record.length));

    size_t from = 0;
    for (int i = 0; i < read.size(); ++i)
    {
        if (i == read.size() - 1 && problem.contains ("cut short"))
        {
            const bool keptOfWritten = std::any_of (written.begin(), written.end(), [&] (const juce::MemoryBlock& w)
                                                    { return isKeptPartOf (*read[i], w.getData(), w.getSize()); });
            const bool keptOfCut = ! forward.empty() && ! forward.back().whole
                                   && isKeptPartOf (*read[i], bytes + forward.back().start + lengthFieldSize, image.getSize() - forward.back().start - lengthFieldSize);
            EXPECT_TRUE (keptOfWritten || keptOfCut) << "the entry cut short holds what no record there held; " << problem;
            break;
        }

        while (from < allowed.size() && ! isWholeOf (*read[i], allowed[from]))
            ++from;
        ASSERT_LT (from++, allowed.size()) << "entry read " << i + 1 << " (" << (int) read[i]->getSize() << " bytes, \"" << entryName (*read[i])
                                           << "\") was not written; " << problem;
    }
}

/** Reads the image and checks that every arrangement written (an entry
    that is not empty) is read, in order, whole with any zeros after it, and
    that every entry read is a written one so. */
void expectEveryArrangementKept (const juce::MemoryBlock& image, const std::vector<juce::MemoryBlock>& written, const juce::String& what)
{
    SCOPED_TRACE (what);
    juce::OwnedArray<juce::MemoryBlock> read;
    juce::String problem;
    ASSERT_EQ (readLibraryImage (image.getData(), image.getSize(), read, problem), LibraryLoad::damaged);

    size_t next = 0;
    for (int i = 0; i < read.size(); ++i)
    {
        for (; next < written.size() && ! isWholeOf (*read[i], written[next]); ++next)
            ASSERT_TRUE (written[next].isEmpty()) << "\"" << entryName (written[next]) << "\" was not read; " << problem;
        ASSERT_LT (next++, written.size()) << "entry read " << i + 1 << " was not written; " << problem;
    }
    for (; next < written.size(); ++next)
        ASSERT_TRUE (written[next].isEmpty()) << "\"" << entryName (written[next]) << "\" was not read; " << problem;
}

std::vector<std::pair<const char*, std::vector<juce::MemoryBlock>>> ownShapes()
{
    const auto shape = [] (const char* pattern)
    {
        // 'A' a whole arrangement, '_' an empty entry.
        std::vector<juce::MemoryBlock> entries;
        for (int i = 0; pattern[i] != 0; ++i)
            entries.push_back (pattern[i] == '_' ? juce::MemoryBlock() : libraryEntryOf ("Own " + juce::String (i + 1), i + 1));
        return entries;
    };

    return { { "five whole", shape ("AAAAA") },
             { "one empty in front", shape ("_AAAA") },
             { "two empty in front", shape ("__AAA") },
             { "one empty in the middle", shape ("AA_AA") },
             { "two empty in the middle", shape ("A__AA") },
             { "one empty at the end", shape ("AAA_") },
             { "two empty at the end", shape ("AAA__") },
             { "three empty at the end", shape ("AA___") },
             { "empty ones everywhere", shape ("_A__A_A__") },
             { "eight, the fourth and seventh empty", shape ("AAA_AA_A") } };
}

juce::MemoryBlock junkOf (int kind, size_t size)
{
    juce::MemoryBlock junk (size, true);
    juce::Random random (7310 + (int) size);
    for (size_t i = 0; i < size && kind > 0; ++i)
        junk[i] = (char) (kind == 1 ? random.nextInt (256) : '0' + (int) (i % 10));
    return junk;
}

const char* const junkKinds[] = { "zeros", "random bytes", "digits" };

std::vector<size_t> allOf (const std::vector<juce::MemoryBlock>& entries, std::initializer_list<size_t> but = {})
{
    std::vector<size_t> positions;
    for (size_t j = 0; j < entries.size(); ++j)
        if (std::find (but.begin(), but.end(), j) == but.end())
            positions.push_back (j);
    return positions;
}

juce::MemoryBlock withCount (juce::MemoryBlock image, juce::int64 count)
{
    image.copyFrom (encodeRecordLength (count).getData(), 0, lengthFieldSize);
    return image;
}
} // namespace

TEST (ArrangementLibrary, BytesAfterTheLastEntryCostNoEntry)
{
    for (const auto& [shapeName, entries] : ownShapes())
    {
        const auto image = libraryOfEntries (entries);

        for (int kind = 0; kind < 3; ++kind)
            for (const size_t size : { (size_t) 10, (size_t) 310, (size_t) 639, (size_t) 2000 })
                expectForwardReadKept (joinLibraryBytes ({ image, junkOf (kind, size) }), entries,
                                       juce::String (shapeName) + ", " + juce::String ((int) size) + " " + junkKinds[kind] + " after", allOf (entries));

        // A few stray bytes, then a whole record of another arrangement: its
        // length field stands where no count's record ends. Zeros there,
        // after empty entries, are what an arrangement whose length field
        // lies leaves, its own zeros read as empty entries up to the next
        // one's tag: no mark tells the two apart, and the empty entries may
        // be lost, the last arrangement read with zeros after it.
        auto withAfter = entries;
        withAfter.push_back (libraryEntryOf ("After", 99));
        for (int kind = 0; kind < 3; ++kind)
        {
            for (size_t stray = 1; stray <= 9; ++stray)
            {
                const auto bad = joinLibraryBytes ({ image, junkOf (kind, stray), encodeRecordLength (wholeEntrySize), withAfter.back() });
                const auto name = juce::String (shapeName) + ", " + juce::String ((int) stray) + " stray " + junkKinds[kind] + ", then a whole record";
                if (kind == 0 && entries.back().isEmpty())
                    expectEveryArrangementKept (bad, withAfter, name);
                else
                    expectForwardReadKept (bad, withAfter, name, allOf (entries));
            }
        }

        // The library appended to itself: what follows the count is the copy.
        auto twice = entries;
        twice.insert (twice.end(), entries.begin(), entries.end());
        expectForwardReadKept (joinLibraryBytes ({ image, image }), twice, juce::String (shapeName) + ", appended to itself", allOf (entries));
    }
}

TEST (ArrangementLibrary, ACountDamagedReadsWhatTheForwardReadGives)
{
    for (const auto& [shapeName, entries] : ownShapes())
    {
        const auto image = libraryOfEntries (entries);
        const auto n = (juce::int64) entries.size();

        for (juce::int64 count = 0; count <= n + 12; ++count)
        {
            if (count == n)
                continue;

            // The first of the count, and all of them when it is too high.
            std::vector<size_t> counted;
            for (size_t j = 0; j < (size_t) juce::jmin (count, n); ++j)
                counted.push_back (j);

            const auto name = juce::String (shapeName) + ", count " + juce::String (count);
            expectForwardReadKept (withCount (image, count), entries, name, counted);

            for (int kind = 0; kind < 3; ++kind)
                expectForwardReadKept (joinLibraryBytes ({ withCount (image, count), junkOf (kind, 639) }), entries, name + ", 639 " + junkKinds[kind] + " after",
                                       counted);
        }
    }
}

TEST (ArrangementLibrary, ADamagedLengthFieldCostsOnlyItsOwnEntry)
{
    for (const auto& [shapeName, entries] : ownShapes())
    {
        const auto image = libraryOfEntries (entries);

        for (size_t j = 0; j < entries.size(); ++j)
        {
            std::vector<juce::int64> lengths { 0, 1, 9, 10, 300, 628, 630, 639, 5000, (juce::int64) 1 << 40 };
            if (j + 1 < entries.size())
                lengths.push_back ((juce::int64) (entries[j].getSize() + entries[j + 1].getSize()));

            // An arrangement with another one after it, perhaps behind empty
            // entries: the next one's tag proves where its record ends, so
            // whatever its field says it is read, exactly as written or, over
            // the empty entries' fields, with zeros after it.
            auto next = j + 1;
            while (next < entries.size() && entries[next].isEmpty())
                ++next;
            const bool arrangementAfter = ! entries[j].isEmpty() && next < entries.size();
            if (arrangementAfter)
            {
                for (const juce::int64 length : { 100, 328, 565, 600, 640, 700, 757, 885, 1653 })
                    lengths.push_back (length);
                for (juce::int64 length = 620; length <= 648; ++length)
                    lengths.push_back (length);
            }

            // The last arrangement's field a few bytes too long in front of an
            // empty entry: its record holds it whole, then zeros of that
            // entry's field (630 is in the list already).
            const bool inFrontOfAnEmptyOne = ! entries[j].isEmpty() && j + 1 < entries.size() && entries[j + 1].isEmpty();
            for (auto length = (juce::int64) wholeEntrySize + 2; inFrontOfAnEmptyOne && ! arrangementAfter && length < wholeEntrySize + lengthFieldSize; ++length)
                lengths.push_back (length);

            // The last arrangement, with no tag after it: the file's end
            // proves where the count's last entries end.
            const bool lastArrangement = ! entries[j].isEmpty() && ! arrangementAfter;
            if (lastArrangement)
            {
                for (const juce::int64 length : { 100, 600 })
                    lengths.push_back (length);
                for (juce::int64 length = 620; length < 628; ++length)
                    lengths.push_back (length);
            }

            const auto fieldAt = recordOffset (entries, j);
            std::vector<std::pair<juce::MemoryBlock, juce::String>> fields;
            for (const auto length : lengths)
                if (length != (juce::int64) entries[j].getSize())
                    fields.push_back ({ encodeRecordLength (length), juce::String (length) });

            // A digit of 128 or more in each place: no length at all.
            for (int digit = 0; digit < lengthFieldSize; ++digit)
            {
                juce::MemoryBlock field (image.begin() + fieldAt, (size_t) lengthFieldSize);
                field[digit] = (char) (field[digit] | 0x80);
                fields.push_back ({ field, "digit " + juce::String (digit) + " of 128 or more" });
            }

            for (const auto& [field, said] : fields)
            {
                auto bad = image;
                bad.copyFrom (field.getData(), (int) fieldAt, lengthFieldSize);
                const auto length = decodeRecordLength (bad, (juce::int64) fieldAt);
                const auto name = juce::String (shapeName) + ", entry " + juce::String ((int) j + 1) + " said to be " + said;

                // Too short for its arrangement, or no length, the last one is
                // read exactly as written, and the empty entries after it.
                if (lastArrangement && length < wholeEntrySize)
                {
                    expectForwardReadKept (bad, entries, name, allOf (entries));

                    // Zeros after it are its own when the count ends with
                    // it; other bytes, or zeros that are not exactly the
                    // empty entries the count has left, change nothing.
                    std::vector<size_t> inFront;
                    for (size_t k = 0; k < j; ++k)
                        inFront.push_back (k);
                    for (const auto& [kind, size] : { std::pair<int, size_t> { 0, 1 }, { 0, 10 }, { 0, 25 }, { 1, 10 }, { 2, 639 } })
                    {
                        const bool zerosItsOwn = kind == 0 && j + 1 == entries.size();
                        expectForwardReadKept (joinLibraryBytes ({ bad, junkOf (kind, size) }), entries, name + ", " + juce::String ((int) size) + " " + junkKinds[kind] + " after",
                                               zerosItsOwn ? allOf (entries) : inFront, zerosItsOwn ? j : std::numeric_limits<size_t>::max());
                    }
                    continue;
                }

                // Every arrangement but the one that lies is read, and that
                // one too when the next one's tag proves its end, or when its
                // record holds it whole with zeros after it and no tag; of
                // the empty entries, those in front of it and those past the
                // next arrangement.
                const bool wholeWithZeros = arrangementAfter || (inFrontOfAnEmptyOne && length > wholeEntrySize && length < wholeEntrySize + lengthFieldSize);
                const auto lostFrom = arrangementAfter ? next : entries.size();
                std::vector<size_t> kept;
                for (size_t k = 0; k < entries.size(); ++k)
                    if ((k != j || wholeWithZeros) && (k <= j || k >= lostFrom || ! entries[k].isEmpty()))
                        kept.push_back (k);

                const bool exactly = arrangementAfter && next == j + 1;
                expectForwardReadKept (bad, entries, name, kept, wholeWithZeros && ! exactly ? j : std::numeric_limits<size_t>::max());
            }
        }
    }
}

TEST (ArrangementLibrary, ALibraryOfTheProgramsShapeCutAnywhereKeepsTheForwardRead)
{
    for (const auto& [shapeName, entries] : ownShapes())
    {
        const auto image = libraryOfEntries (entries);

        for (size_t cut = (size_t) lengthFieldSize + 1; cut < image.getSize(); ++cut)
            expectForwardReadKept (juce::MemoryBlock (image.getData(), cut), entries, juce::String (shapeName) + ", cut at " + juce::String ((int) cut));
    }
}

// What one damage costs, as the notice tells it.
TEST (ArrangementLibrary, TheNoticeSaysWhatOneDamageCost)
{
    std::vector<juce::MemoryBlock> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back (i == 3 || i == 6 ? juce::MemoryBlock() : libraryEntryOf ("Own " + juce::String (i + 1), i + 1));
    const auto image = libraryOfEntries (eight);
    const auto field = [&] (size_t j, juce::int64 length)
    {
        auto bad = image;
        bad.copyFrom (encodeRecordLength (length).getData(), (int) recordOffset (eight, j), lengthFieldSize);
        return bad;
    };

    const std::vector<juce::MemoryBlock> wholeAndEmpty { libraryEntryOf ("Whole"), {} };
    const auto uncounted = joinLibraryBytes ({ libraryOfEntries (wholeAndEmpty), encodeRecordLength (wholeEntrySize), libraryEntryOf ("Uncounted") });
    const std::vector<juce::MemoryBlock> longOne { libraryEntryOfLength ("Long", 700) };
    const std::vector<juce::MemoryBlock> wholeThenLong { libraryEntryOf ("Whole"), libraryEntryOfLength ("Long", 700) };
    const auto cutTenShort = [] (const juce::MemoryBlock& whole) { return juce::MemoryBlock (whole.getData(), whole.getSize() - 10); };

    struct Case
    {
        const char* what;
        juce::MemoryBlock image;
        juce::StringArray names;
        const char* problem;
    };

    const juce::StringArray all { "Own 1", "Own 2", "Own 3", "", "Own 5", "Own 6", "", "Own 8" };
    const juce::StringArray butEmpty4 { "Own 1", "Own 2", "Own 3", "Own 5", "Own 6", "", "Own 8" };

    const Case cases[] = {
        { "310 random bytes after", joinLibraryBytes ({ image, junkOf (1, 310) }), all, "is damaged: 8 arrangements were read" },
        { "one whole and one empty, 400 digits after", joinLibraryBytes ({ libraryOfEntries (wholeAndEmpty), junkOf (2, 400) }), { "Whole", "" }, "is damaged: 2 arrangements were read" },
        { "appended to itself", joinLibraryBytes ({ image, image }), all, "is damaged: 8 arrangements were read" },
        // Past the count, records with the tag in step are read, and those in front of one.
        { "count 3 of 8", withCount (image, 3), butEmpty4, "is damaged: 7 arrangements were read, 4 of them beyond its count of 3" },
        { "a whole and an empty one, then one uncounted", uncounted, { "Whole", "", "Uncounted" }, "is damaged: 3 arrangements were read, 1 of them beyond its count of 2" },
        { "the fourth, empty, said to be 1", field (3, 1), butEmpty4, "is damaged: 7 of 8 arrangements were read; entry 4 could not be read" },
        { "the fourth, empty, said to be 2^40", field (3, (juce::int64) 1 << 40), butEmpty4, "is damaged: 7 of 8 arrangements were read; entry 4 could not be read" },
        // A misplaced field proves some length in front of it wrong, not which one.
        { "5 stray bytes, then a whole record", joinLibraryBytes ({ libraryOfEntries ({ eight[0], eight[1] }), junkOf (1, 5), encodeRecordLength (wholeEntrySize), libraryEntryOf ("After") }),
          { "Own 1", "Own 2", "After" }, "is damaged: 3 arrangements were read, 1 of them beyond its count of 2" },
        // Read up to the next tag: whole, with the empty entry's zeros after it.
        { "the third, in front of an empty one, said to be 632", field (2, 632), { "Own 1", "Own 2", "Own 3", "Own 5", "Own 6", "", "Own 8" },
          "is damaged: 7 arrangements were read" },
        // Junk after a count too high: a field with a digit of 128 is no
        // length, whatever its tenth digit says.
        { "count 9, then a field with a digit of 128", joinLibraryBytes ({ withCount (image, 9), bytes ({ 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 1 }), junkOf (1, 700) }),
          all, "is damaged: 8 of 9 arrangements were read; entry 9 could not be read" },
        { "the third said to be 628", field (2, 628), { "Own 1", "Own 2", "Own 3", "Own 5", "Own 6", "", "Own 8" }, "is damaged: 7 arrangements were read" },
        // The plain read takes this one whole: the next one's tag inside it
        // says otherwise, and where it ends.
        { "the first said to be its own and the next one's", field (0, 2 * wholeEntrySize), all, "is damaged: 8 arrangements were read" },
        // The tag proves where the one cut starts: it is read as far as the
        // file holds it, and only zeros after its whole arrangement are
        // missing, so it is not told as cut short.
        { "one of 700 cut 10 short", cutTenShort (libraryOfEntries (longOne)), { "Long" }, "is damaged: 1 arrangement was read" },
        { "629 and 700 cut 10 short", cutTenShort (libraryOfEntries (wholeThenLong)), { "Whole", "Long" }, "is damaged: 2 arrangements were read" },
        { "629 and 700 cut 80 short", juce::MemoryBlock (libraryOfEntries (wholeThenLong).getData(), libraryOfEntries (wholeThenLong).getSize() - 80), { "Whole", "Long" },
          "is damaged: 2 arrangements were read, the last one cut short" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::OwnedArray<juce::MemoryBlock> read;
        juce::String problem;
        EXPECT_EQ (readLibraryImage (c.image.getData(), c.image.getSize(), read, problem), LibraryLoad::damaged);
        EXPECT_EQ (problem, c.problem);
        EXPECT_EQ (namesOf (read), c.names);
    }
}
