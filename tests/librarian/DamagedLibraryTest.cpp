#include <gtest/gtest.h>

#include "librarian/ArrangementLibrary.h"
#include "librarian/DovFile.h"
#include "librarian/LibPreview.h"
#include "librarian/LibrarianTestSupport.h"
#include "librarian/LibraryImages.h"
#include "support/ByteBlocks.h"

#include <set>

using namespace testsupport;

TEST (ArrangementLibrary, DamagedFilesGiveEveryEntryTheyHoldWhole)
{
    const auto good = libraryOf ({ "One", "Two" });
    const auto one = libraryOf ({ "One" });
    const auto two = juce::MemoryBlock (good.begin() + 10 + 10 + 629 + 10, 629);

    auto withByte = [] (juce::MemoryBlock block, int index, int value)
    {
        block[index] = (char) value;
        return block;
    };
    auto cut = [] (const juce::MemoryBlock& block, size_t size) { return juce::MemoryBlock (block.getData(), size); };
    auto zeroFilled = [] (const juce::MemoryBlock& block, size_t kept)
    {
        juce::MemoryBlock filled (block.getSize(), true);
        filled.copyFrom (block.getData(), 0, kept);
        return filled;
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock image;
        LibraryLoad result;
        juce::StringArray names;
        const char* problem;
    };

    const Case cases[] = {
        // What no writer makes a library of: refused, nothing changes.
        { "5 bytes", cut (good, 5), LibraryLoad::refused, {}, "is not an arrangement library" },
        { "count digit 0x80", withByte (good, 0, 0x82), LibraryLoad::refused, {}, "is not an arrangement library" },
        { "count 0 and more", joinLibraryBytes ({ encodeRecordLength (0), bytes ({ 1 }) }), LibraryLoad::refused, {}, "is damaged" },
        { "first length digit 0x80, no tag", withByte (joinLibraryBytes ({ encodeRecordLength (1), encodeRecordLength (3), bytes ({ 1, 2, 3 }) }), 11, 0x84), LibraryLoad::refused, {}, "is damaged" },
        { "length field cut at once", cut (good, 15), LibraryLoad::refused, {}, "is damaged" },
        // Damaged: every entry that lies whole in the file.
        { "a byte after the last entry", joinLibraryBytes ({ good, bytes ({ 0 }) }), LibraryLoad::damaged, { "One", "Two" }, "is damaged: 2 arrangements were read" },
        { "count above the entries", withByte (good, 0, 3), LibraryLoad::damaged, { "One", "Two" }, "is damaged: 2 arrangements were read" },
        { "count 2^35", joinLibraryBytes ({ encodeRecordLength ((juce::int64) 1 << 35), juce::MemoryBlock (good.begin() + 10, good.getSize() - 10) }), LibraryLoad::damaged, { "One", "Two" }, "is damaged: 2 arrangements were read" },
        { "one entry more than counted", joinLibraryBytes ({ one, encodeRecordLength (0) }), LibraryLoad::damaged, { "One" }, "is damaged: 1 arrangement was read" },
        { "length field cut", cut (good, 10 + 10 + 629 + 5), LibraryLoad::damaged, { "One" }, "is damaged: 1 of 2 arrangements was read; entry 2 could not be read" },
        // The file's end proves where the last one ends, whatever its field says.
        { "first length digit 0x80", withByte (one, 11, 0x84), LibraryLoad::damaged, { "One" }, "is damaged: 1 arrangement was read" },
        { "second length digit 0x80", withByte (good, 10 + 10 + 629 + 1, 0x90), LibraryLoad::damaged, { "One", "Two" }, "is damaged: 2 arrangements were read" },
        // The last entry cut short comes out zero-filled.
        { "last entry truncated", cut (good, good.getSize() - 1), LibraryLoad::damaged, { "One", "Two" }, "is damaged: 2 arrangements were read, the last one cut short" },
        { "length 2^40", joinLibraryBytes ({ encodeRecordLength (1), encodeRecordLength ((juce::int64) 1 << 40), juce::MemoryBlock (100, true) }), LibraryLoad::damaged, { "" }, "is damaged: 1 arrangement was read, cut short" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::OwnedArray<juce::MemoryBlock> entries;
        entries.add (new juce::MemoryBlock (bytes ({ 42 })));
        juce::String problem;

        EXPECT_EQ (readLibraryImage (c.image.getData(), c.image.getSize(), entries, problem), c.result);
        EXPECT_EQ (problem, c.problem);

        if (c.result == LibraryLoad::refused)
        {
            ASSERT_EQ (entries.size(), 1);
            EXPECT_EQ (*entries[0], bytes ({ 42 }));
        }
        else
        {
            juce::StringArray names;
            for (const auto* entry : entries)
                names.add (entryName (*entry));
            EXPECT_EQ (names, c.names);
        }

        // Through the list: a refused image keeps its entries, selection and flag.
        DovFile list ({});
        list.setRowLayout (0, 34, 2);
        list.setSize (334, 340);
        list.addEntry ("Kept", libraryStateChunk (3));
        list.selectRow (0, false);
        EXPECT_EQ (parseLibrary (list, c.image, problem), c.result);
        EXPECT_EQ (list.getNumEntries(), c.result == LibraryLoad::refused ? 1 : c.names.size());
        if (c.result == LibraryLoad::refused)
        {
            EXPECT_EQ (list.getSelectedEntry(), 0);
        }
    }

    // The entry cut short: what the file holds, then zeros to its length.
    juce::OwnedArray<juce::MemoryBlock> read;
    juce::String problem;
    const auto cutShort = cut (good, good.getSize() - 200);
    ASSERT_EQ (readLibraryImage (cutShort.getData(), cutShort.getSize(), read, problem), LibraryLoad::damaged);
    ASSERT_EQ (read.size(), 2);
    EXPECT_EQ (*read[0], juce::MemoryBlock (good.begin() + 20, 629));
    EXPECT_EQ (*read[1], zeroFilled (two, 429));

    // A length far past the end fills no more than a whole arrangement beyond it.
    const auto huge = joinLibraryBytes ({ encodeRecordLength (1), encodeRecordLength ((juce::int64) 1 << 40), juce::MemoryBlock (100, true) });
    ASSERT_EQ (readLibraryImage (huge.getData(), huge.getSize(), read, problem), LibraryLoad::damaged);
    EXPECT_EQ (read[0]->getSize(), 629u);

    // Empty libraries: no bytes, or a count of 0 alone.
    for (const auto& empty : { juce::MemoryBlock(), encodeRecordLength (0) })
    {
        juce::OwnedArray<juce::MemoryBlock> none;
        none.add (new juce::MemoryBlock (bytes ({ 42 })));
        EXPECT_EQ (readLibraryImage (empty.getData(), empty.getSize(), none, problem), LibraryLoad::loaded);
        EXPECT_TRUE (none.isEmpty());
    }

    // A zero-length entry, which the program writes as a length of 0, reads back
    // as an empty entry with the ones after it in place.
    juce::OwnedArray<juce::MemoryBlock> withEmpty;
    withEmpty.add (new juce::MemoryBlock());
    withEmpty.add (new juce::MemoryBlock (libraryEntryOf ("After")));
    const auto image = buildLibraryImage (withEmpty);
    EXPECT_EQ (image.getSize(), 10u + 10u + 10u + 629u);

    ASSERT_EQ (readLibraryImage (image.getData(), image.getSize(), read, problem), LibraryLoad::loaded);
    ASSERT_EQ (read.size(), 2);
    EXPECT_TRUE (read[0]->isEmpty());
    EXPECT_EQ (entryName (*read[1]), "After");
    EXPECT_TRUE (entryState (*read[0]).isEmpty());
    EXPECT_TRUE (LibPreview::readPrograms (entryState (*read[0])).isEmpty());
}

// A damaged length field loses at most its own entry: an arrangement with
// another one's tag after it is read up to there, exactly as written, and
// reading goes on; the last one is read up to the file's end. The problem
// names what was lost.
TEST (ArrangementLibrary, ADamagedLengthFieldLosesAtMostItsOwnEntry)
{
    const juce::StringArray five { "Alpha", "Bravo", "Charlie", "Delta", "Echo" };
    const auto good = libraryOf (five);

    const auto damage = [] (juce::MemoryBlock block, std::initializer_list<std::pair<int, int>> changes)
    {
        for (const auto& [index, value] : changes)
            block[index] = (char) value;
        return block;
    };

    juce::StringArray twenty;
    for (int i = 0; i < 20; ++i)
        twenty.add ("Set " + juce::String (i + 1));
    auto everyOther = libraryOf (twenty);
    for (int i = 0; i < 20; i += 2)
        everyOther[lengthFieldOf (i) + 1] = 5;

    struct Case
    {
        const char* name;
        juce::MemoryBlock image;
        juce::StringArray names;
        const char* problem;
    };

    const Case cases[] = {
        { "entry 3 one digit off", damage (good, { { lengthFieldOf (2) + 1, 5 } }), five, "is damaged: 5 arrangements were read" },
        { "the last entry's length short", damage (good, { { lengthFieldOf (4) + 1, 3 } }), five, "is damaged: 5 arrangements were read" },
        { "a length past the end", damage (good, { { lengthFieldOf (1) + 3, 0x7f } }), five, "is damaged: 5 arrangements were read" },
        { "a digit of 128 or more", damage (good, { { lengthFieldOf (2), 0xf5 } }), five, "is damaged: 5 arrangements were read" },
        { "two damaged", damage (good, { { lengthFieldOf (1) + 1, 9 }, { lengthFieldOf (3), 0 } }), five, "is damaged: 5 arrangements were read" },
        { "two damaged side by side", damage (good, { { lengthFieldOf (2) + 2, 1 }, { lengthFieldOf (3) + 1, 0 } }), five, "is damaged: 5 arrangements were read" },
        { "the last one and the one in front damaged", damage (good, { { lengthFieldOf (3) + 1, 0 }, { lengthFieldOf (4) + 1, 0 } }), five, "is damaged: 5 arrangements were read" },
        { "damaged and cut short", juce::MemoryBlock (damage (good, { { lengthFieldOf (2) + 1, 5 } }).getData(), good.getSize() - 100), five, "is damaged: 5 arrangements were read, the last one cut short" },
        { "cut inside entry 3", juce::MemoryBlock (good.getData(), (size_t) lengthFieldOf (2) + 300), { "Alpha", "Bravo", "Charlie" }, "is damaged: 3 of 5 arrangements were read, the last one cut short; entries 4 and 5 could not be read" },
        // Its length runs past the end, and its tag is whole in the file: it
        // is the one cut, its arrangement whole, so not told as cut short.
        { "entry 3 damaged, the file cut in entry 4's length", juce::MemoryBlock (damage (good, { { lengthFieldOf (2) + 1, 5 } }).getData(), (size_t) lengthFieldOf (3) + 4), { "Alpha", "Bravo", "Charlie" }, "is damaged: 3 of 5 arrangements were read; entries 4 and 5 could not be read" },
        { "every other of twenty", everyOther, twenty, "is damaged: 20 arrangements were read" },
        { "three in a row", damage (libraryOf (twenty), { { lengthFieldOf (4), 0x80 }, { lengthFieldOf (5), 0x80 }, { lengthFieldOf (6), 0x80 } }), twenty, "is damaged: 20 arrangements were read" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::OwnedArray<juce::MemoryBlock> read;
        juce::String problem;
        ASSERT_EQ (readLibraryImage (c.image.getData(), c.image.getSize(), read, problem), LibraryLoad::damaged);
        EXPECT_EQ (problem, c.problem);
        EXPECT_EQ (namesOf (read), c.names);

        // The entries read are those that were written, byte for byte.
        for (int i = 0; i < read.size() && ! juce::String (c.name).contains ("cut"); ++i)
            EXPECT_EQ (*read[i], libraryEntryOf (c.names[i], (five.contains (c.names[i]) ? five : twenty).indexOf (c.names[i]) + 1)) << i;
    }

    // Any one byte of any one length field changed, in a short library and in
    // a longer one whose later records leave room for many false lengths:
    // the next one's tag proves where that entry ends, and the file's end
    // where the last one does, and it is read exactly as written. Its length
    // past the end, the last one is read no further than a whole
    // arrangement, which the file holds: nothing of it is cut short.
    juce::StringArray sixty;
    for (int i = 0; i < 60; ++i)
        sixty.add ("Song " + juce::String (i + 1));

    for (const auto& [names, damaged] : { std::pair<juce::StringArray, std::vector<int>> { five, { 0, 1, 2, 3, 4 } }, { sixty, { 0, 1, 29, 58, 59 } } })
    {
        const auto image = libraryOf (names);

        for (int entry : damaged)
        {
            for (int digit = 0; digit < 10; ++digit)
            {
                for (int value = 0; value < 256; ++value)
                {
                    const auto at = lengthFieldOf (entry) + digit;
                    if ((juce::uint8) image[at] == value)
                        continue;

                    auto bad = image;
                    bad[at] = (char) value;
                    juce::OwnedArray<juce::MemoryBlock> read;
                    juce::String problem;
                    ASSERT_EQ (readLibraryImage (bad.getData(), bad.getSize(), read, problem), LibraryLoad::damaged) << entry << " " << digit << " " << value;

                    ASSERT_EQ (namesOf (read), names) << entry << " " << digit << " " << value;
                    ASSERT_EQ (*read[entry], libraryEntryOf (names[entry], entry + 1)) << entry << " " << digit << " " << value;
                    ASSERT_EQ (problem, "is damaged: " + juce::String (names.size()) + " arrangements were read");
                }
            }
        }
    }
}

namespace
{
/** Libraries of entries other programs may write: longer and shorter than
    the program's, empty ones, ones with long runs of zeros or with bytes
    among them, and ones without the state chunk's tag. */
struct LibraryKind
{
    const char* what;
    std::vector<juce::MemoryBlock> entries;

    /** Every entry in front of a length that lies is read: so where every
        entry that is not empty carries the tag. Elsewhere the records since
        the last tag are lost with the one that lies. */
    bool frontReadPastALie;
};

std::vector<LibraryKind> libraryKinds()
{
    std::vector<juce::MemoryBlock> longOnes, withEmpty, longWithEmpty, sprinkled;
    for (int i = 0; i < 8; ++i)
    {
        longOnes.push_back (libraryEntryOfLength ("Long " + juce::String (i + 1), 700, i + 1));
        withEmpty.push_back (i == 1 ? juce::MemoryBlock() : libraryEntryOf ("E" + juce::String (i + 1), i + 1));
        longWithEmpty.push_back (i == 4 ? juce::MemoryBlock() : libraryEntryOfLength ("L" + juce::String (i + 1), 700, i + 1));

        // Small values among the zeros of the name, the record and the
        // padding, where lengths read as short records rather than empty ones
        // (bytes 259 to 299 of a header are zeros).
        auto entry = libraryEntryOfLength ("Dots " + juce::String (i + 1), 700, i + 1);
        for (int at = 20 + 3 * i; at < 700; at += 37)
            if (at < 256 || at >= 400)
                entry[at] = (char) (1 + at % 9);
        sprinkled.push_back (entry);
    }

    const std::vector<juce::MemoryBlock> mixed {
        libraryEntryOfLength ("Mixed 1", 1000, 1), libraryEntryOf ("Mixed 2", 2), juce::MemoryBlock(), juce::MemoryBlock(),
        bytes ({ 1, 2, 3 }), libraryEntryOf ("Mixed 6", 6), libraryEntryOfLength ("Mixed 7", 300, 7),
        libraryEntryOfLength ("Mixed 8", 700, 8), libraryEntryOfLength ("Mixed 9", 1000, 9), libraryEntryOf ("Mixed 10", 10)
    };

    // Bytes of every value after the header, where the tag was.
    std::vector<juce::MemoryBlock> noisy;
    juce::Random random (7310);
    for (int i = 0; i < 6; ++i)
    {
        auto entry = libraryEntryOfLength ("Noisy " + juce::String (i + 1), 800, i + 1);
        for (size_t b = (size_t) entryHeaderSize; b < entry.getSize(); ++b)
            entry[b] = (char) random.nextInt (256);
        noisy.push_back (entry);
    }

    // The program's own: whole arrangements and empty entries, some in a row.
    std::vector<juce::MemoryBlock> ownWithEmpties;
    for (int i = 0; i < 9; ++i)
        ownWithEmpties.push_back (i == 2 || i == 3 || i == 5 ? juce::MemoryBlock() : libraryEntryOf ("Own " + juce::String (i + 1), i + 1));

    // The last entry longer than all before it.
    const std::vector<juce::MemoryBlock> growing { libraryEntryOfLength ("Short", 300, 1), libraryEntryOfLength ("Middle", 700, 2),
                                                   libraryEntryOfLength ("Long", 1000, 3) };
    std::vector<juce::MemoryBlock> longerLast;
    for (int i = 0; i < 5; ++i)
        longerLast.push_back (libraryEntryOfLength ("Step " + juce::String (i + 1), i < 4 ? 700 : 800, i + 1));

    return { { "eight of 700 bytes", longOnes, true },
             { "eight of 629, the second empty", withEmpty, true },
             { "eight of 700, the fifth empty", longWithEmpty, true },
             { "nine of 629, three empty", ownWithEmpties, true },
             { "six of 800 noisy bytes", noisy, false },
             { "mixed lengths", mixed, false },
             { "300, 700 and 1000 bytes", growing, true },
             { "four of 700, then 800", longerLast, true },
             { "eight of 700, bytes among the zeros", sprinkled, true } };
}

/** Whether the first bytes of an entry a cut kept hold the state chunk's tag at its place. */
bool keepsItsTag (const juce::MemoryBlock& entry, size_t kept)
{
    const juce::String tag = juce::String (PlugBank::programChunkTag) + PlugBank::chunkVersion;
    return kept >= (size_t) entryHeaderSize + 29 && std::memcmp (entry.begin() + entryHeaderSize, tag.toRawUTF8(), 29) == 0;
}

/** The entry as a library cut kept bytes into it gives it: those bytes, then
    zeros to its length, though no further past the cut than the longest entry
    before it (a whole arrangement at least). */
juce::MemoryBlock keptPart (const juce::MemoryBlock& entry, size_t kept, size_t longestBefore)
{
    juce::MemoryBlock part (juce::jmin (entry.getSize(), juce::jmax (kept, longestBefore, (size_t) wholeEntrySize)), true);
    part.copyFrom (entry.getData(), 0, kept);
    return part;
}

/** Whether every entry read is an entry written, whole and in order (zeros
    after it add nothing of another entry); only the last one read, when the
    file ended in it (cutShort), may be the first bytes of one followed by
    zeros. The first one not is named in why. */
bool readAreWrittenEntries (const juce::OwnedArray<juce::MemoryBlock>& read, const std::vector<juce::MemoryBlock>& written, bool cutShort, juce::String& why)
{
    size_t next = 0;
    for (int i = 0; i < read.size(); ++i)
    {
        const bool last = cutShort && i == read.size() - 1;
        while (next < written.size() && ! (isWholeOf (*read[i], written[next]) || (last && isKeptPartOf (*read[i], written[next].getData(), written[next].getSize()))))
            ++next;
        if (next++ == written.size())
        {
            why = "entry read " + juce::String (i + 1) + " (" + juce::String ((int) read[i]->getSize()) + " bytes, \"" + entryName (*read[i]) + "\") was not written";
            return false;
        }
    }
    return true;
}

/** The plain forward read of an image (the count's records, each its length
    on), and whether the image's own marks agree with it: no length digit of
    128 or more, the state chunk's tag only at byte 300 of an entry it reads,
    that entry at least its whole chunk long, and an end a library damaged
    only at its end or in its count can have (where a record ends or in one,
    or at the count with fewer than 310 bytes or only zeros after it). When
    they agree, no reader can tell the image from such a library. */
struct PlainRead
{
    std::vector<juce::MemoryBlock> whole; ///< the records that lie whole in the image
    bool marksAgree = false;
    bool tagInStepPastCount = false; ///< after the count's last record, records lead to a tag in step
};

/** The plain read of an image whose tags stand at these places. */
PlainRead plainRead (const juce::MemoryBlock& image, const std::set<size_t>& tags)
{
    const auto* bytes = static_cast<const juce::uint8*> (image.getData());
    const auto size = image.getSize();
    PlainRead read;
    const auto count = decodeRecordLength (image, 0);
    size_t at = lengthFieldSize, tagsAtTheirPlace = 0;

    for (juce::int64 i = 0; i < count && at < size; ++i)
    {
        const auto length = decodeRecordLength (image, (juce::int64) at);
        if (length < 0)
            return read;
        if (tags.count (at + 310) > 0)
        {
            if (length < wholeEntrySize)
                return read;
            ++tagsAtTheirPlace;
        }
        if (size - at < (size_t) lengthFieldSize || (juce::uint64) length > size - at - lengthFieldSize)
        {
            read.marksAgree = tagsAtTheirPlace == tags.size();
            return read;
        }
        read.whole.push_back (juce::MemoryBlock (bytes + at + lengthFieldSize, (size_t) length));
        at += (size_t) lengthFieldSize + (size_t) length;
    }

    // Records that end where a tag proves one starts are in step. After
    // them, whole arrangements (zeros after their chunk) and zeros hold
    // nothing of two entries: bytes of any kind may have been appended to a
    // library of those records, tags too, unless its records lead to them
    // in step (then a count too low is no more likely than records made up).
    const auto zerosFrom = [] (const juce::MemoryBlock& block, size_t from)
    { return std::all_of (block.begin() + juce::jmin (from, block.getSize()), block.end(), [] (char b) { return b == 0; }); };
    size_t recordStart = lengthFieldSize;
    bool trustedOnly = true;
    for (const auto& record : read.whole)
    {
        const bool atTag = tags.count (recordStart + 310) > 0;
        trustedOnly = (atTag || trustedOnly) && zerosFrom (record, atTag ? (size_t) wholeEntrySize : 0);
        recordStart += (size_t) lengthFieldSize + record.getSize();
    }
    const auto tagsInFront = (size_t) std::count_if (tags.begin(), tags.end(), [at] (size_t t) { return t < at + 310; });
    if (const auto nextTag = tags.lower_bound (at + 310); nextTag != tags.end())
    {
        auto step = at;
        while (step < *nextTag - 310)
        {
            const auto length = decodeRecordLength (image, (juce::int64) step);
            if (length < 0 || (juce::uint64) length >= *nextTag - 310 - step)
                break;
            step += (size_t) lengthFieldSize + (size_t) length;
        }
        read.tagInStepPastCount = step == *nextTag - 310;
        trustedOnly = trustedOnly && ! read.tagInStepPastCount;

        // Behind empty records, a length field that overlaps the one the tag proves.
        step = at;
        while (step + (size_t) lengthFieldSize <= *nextTag - 310 && decodeRecordLength (image, (juce::int64) step) == 0)
            step += (size_t) lengthFieldSize;
        trustedOnly = trustedOnly && ! (step < *nextTag - 310 && *nextTag - 310 - step < (size_t) lengthFieldSize);
    }

    const bool stray = at >= size || size - at < 310 || std::all_of (bytes + at, bytes + size, [] (juce::uint8 b) { return b == 0; });
    read.marksAgree = (stray && tagsAtTheirPlace == tags.size()) || (trustedOnly && tagsAtTheirPlace == tagsInFront);
    return read;
}
} // namespace

// Whatever the entries' lengths (the format allows any, the library's own
// writer writes an empty one), a library cut short gives every whole entry
// before the cut exactly as written, and the one it cuts zero-filled.
TEST (ArrangementLibrary, ACutLibraryGivesEveryWholeEntryWhateverItsLength)
{
    for (const auto& [what, entries, frontReadPastALie] : libraryKinds())
    {
        SCOPED_TRACE (what);
        const auto image = libraryOfEntries (entries);

        // Cut 100 bytes short, in the last entry: read zero-filled, or not at
        // all when it is longer than all before it and has no tag (see below).
        juce::OwnedArray<juce::MemoryBlock> read;
        juce::String problem;
        const auto n = entries.size();
        size_t longestBeforeLast = wholeEntrySize;
        for (size_t i = 0; i + 1 < n; ++i)
            longestBeforeLast = juce::jmax (longestBeforeLast, entries[i].getSize());
        const bool lastInDoubt = entries.back().getSize() > longestBeforeLast && entries.back().getSize() - 100 >= (size_t) wholeEntrySize
                                 && ! keepsItsTag (entries.back(), entries.back().getSize() - 100);
        ASSERT_EQ (readLibraryImage (image.getData(), image.getSize() - 100, read, problem), LibraryLoad::damaged);
        ASSERT_EQ ((size_t) read.size(), lastInDoubt ? n - 1 : n) << problem;
        for (size_t i = 0; i + 1 < n; ++i)
            EXPECT_EQ (*read[(int) i], entries[i]) << i;
        if (lastInDoubt)
        {
            EXPECT_EQ (problem, "is damaged: " + juce::String ((int) n - 1) + " of " + juce::String ((int) n) + " arrangements were read; entry " + juce::String ((int) n) + " could not be read");
        }
        else
        {
            // Cut short only where bytes of its arrangement are missing.
            const auto kept = entries.back().getSize() - 100;
            const bool arrangementWhole = keepsItsTag (entries.back(), kept) && kept >= (size_t) wholeEntrySize;
            EXPECT_EQ (problem, "is damaged: " + juce::String ((int) n) + " arrangements were read" + (arrangementWhole ? "" : ", the last one cut short"));
            EXPECT_EQ (*read.getLast(), keptPart (entries.back(), entries.back().getSize() - 100, longestBeforeLast));
        }

        // Cut anywhere: those before the cut are read as written and the one
        // cut (when its length field is whole) zero-filled, nothing else.
        for (size_t cut = (size_t) lengthFieldSize + 1; cut < image.getSize(); ++cut)
        {
            read.clear();
            ASSERT_NE (readLibraryImage (image.getData(), cut, read, problem), LibraryLoad::loaded) << cut;

            size_t whole = 0, longest = 0;
            while (whole < entries.size() && recordOffset (entries, whole + 1) <= cut)
                longest = juce::jmax (longest, entries[whole++].getSize());

            // An entry without the tag, longer than every one before it (and
            // than a whole arrangement), that holds a whole chunk's bytes yet
            // runs past the end, is one whose length field lies as much as
            // one cut. One with the tag is proven to start there: it is cut.
            const auto fieldEnd = recordOffset (entries, whole) + (size_t) lengthFieldSize;
            const auto kept = cut > fieldEnd ? cut - fieldEnd : 0;
            const bool lengthInDoubt = entries[whole].getSize() > juce::jmax (longest, (size_t) wholeEntrySize) && kept >= (size_t) wholeEntrySize
                                       && ! keepsItsTag (entries[whole], kept);
            const bool cutInEntry = cut >= fieldEnd && ! (cut == fieldEnd && entries[whole].isEmpty()) && ! lengthInDoubt;

            ASSERT_EQ ((size_t) read.size(), whole + (cutInEntry ? 1 : 0)) << cut << ": " << problem;
            for (size_t i = 0; i < whole; ++i)
                ASSERT_EQ (*read[(int) i], entries[i]) << cut << " " << i;
            if (cutInEntry)
            {
                ASSERT_EQ (*read.getLast(), keptPart (entries[whole], kept, longest)) << cut;
            }
        }
    }
}

// A length field damaged into another value may point into the middle of
// other entries, past whole ones, or into zeros that read as empty entries:
// no entry is then made up. Only where the file's own marks (the count, its
// end and the tags of the state chunks) cannot tell the damage from a library
// cut short or with a count too high is what the plain read gives read.
TEST (ArrangementLibrary, ALengthThatLiesMakesUpNoEntry)
{
    for (const auto& [what, entries, frontReadPastALie] : libraryKinds())
    {
        SCOPED_TRACE (what);
        const auto image = libraryOfEntries (entries);
        // A length field holds no part of a tag: damaged, it leaves them where they were.
        const auto tags = tagPlaces (image);

        for (size_t damaged = 0; damaged < entries.size(); ++damaged)
        {
            const auto at = recordOffset (entries, damaged);

            auto check = [&, &entries = entries, front = frontReadPastALie] (const juce::MemoryBlock& bad, const juce::String& change)
            {
                juce::OwnedArray<juce::MemoryBlock> read;
                juce::String problem, why;
                // A length that makes another library of the same count is no damage to be seen.
                if (readLibraryImage (bad.getData(), bad.getSize(), read, problem) == LibraryLoad::loaded)
                    return;

                const auto plain = plainRead (bad, tags);
                if (plain.marksAgree)
                {
                    ASSERT_GE ((size_t) read.size(), plain.whole.size()) << change << "; " << problem;
                    ASSERT_LE ((size_t) read.size(), plain.whole.size() + 1) << change << "; " << problem;
                    for (size_t i = 0; i < plain.whole.size(); ++i)
                        ASSERT_TRUE (sameBlock (*read[(int) i], plain.whole[i])) << change << ": entry " << i + 1 << " is not the plain read's; " << problem;
                    return;
                }

                ASSERT_TRUE (readAreWrittenEntries (read, entries, problem.contains ("cut short"), why)) << change << ": " << why << "; " << problem;

                // Where records in step run past the count, some were made of
                // an entry's zeros. In front of the lie an entry longer than
                // a whole arrangement followed by empty ones reads as such a
                // run does: the marks cannot tell which, and both are left.
                const auto inRunOfZeros = [&entries] (size_t i)
                {
                    while (i > 0 && entries[i].isEmpty())
                        --i;
                    return entries[i].getSize() > (size_t) wholeEntrySize && i + 1 < entries.size() && entries[i + 1].isEmpty();
                };
                size_t inFront = 0;
                for (size_t i = 0; front && i < damaged; ++i)
                {
                    if (plain.tagInStepPastCount && inRunOfZeros (i))
                        continue;
                    while (inFront < (size_t) read.size() && ! sameBlock (*read[(int) inFront], entries[i]))
                        ++inFront;
                    ASSERT_LT (inFront++, (size_t) read.size()) << change << ": entry " << i + 1 << " in front is lost; " << problem;
                }
            };

            // Any one byte of the field changed.
            for (int digit = 0; digit < lengthFieldSize; ++digit)
            {
                for (int value = 0; value < 256; ++value)
                {
                    if ((juce::uint8) image[at + (size_t) digit] == value)
                        continue;
                    auto bad = image;
                    bad[at + (size_t) digit] = (char) value;
                    check (bad, "entry " + juce::String ((int) damaged + 1) + " digit " + juce::String (digit) + " = " + juce::String (value));
                }
            }

            // Every length that fits.
            for (size_t length = 0; at + (size_t) lengthFieldSize + length <= image.getSize(); ++length)
            {
                auto bad = image;
                bad.copyFrom (encodeRecordLength ((juce::int64) length).getData(), (int) at, lengthFieldSize);
                check (bad, "entry " + juce::String ((int) damaged + 1) + " length " + juce::String ((int) length));
            }
        }
    }
}

// The damaged libraries that once read wrong, each as the reader now reads it.
TEST (ArrangementLibrary, DamagedLibrariesOfOtherLengthsReadAsTheirMarksProve)
{
    const auto entriesOf = [] (std::initializer_list<size_t> lengths)
    {
        std::vector<juce::MemoryBlock> entries;
        for (const auto length : lengths)
            entries.push_back (libraryEntryOfLength ("Entry " + juce::String ((int) entries.size() + 1), length, (int) entries.size() + 1));
        return entries;
    };
    const auto lyingAbout = [] (const std::vector<juce::MemoryBlock>& entries, size_t index, juce::int64 length)
    {
        auto image = libraryOfEntries (entries);
        image.copyFrom (encodeRecordLength (length).getData(), (int) recordOffset (entries, index), lengthFieldSize);
        return image;
    };

    const auto firstTwoLong = entriesOf ({ 629, 629, 300, 300, 300, 300, 300 });
    const auto allShort = entriesOf ({ 300, 300, 300, 300, 300, 300 });
    const auto eleven = entriesOf ({ 700, 700, 700, 700, 700, 700, 700, 700, 700, 700, 700 });
    const auto twoLong = entriesOf ({ 700, 1000 });

    std::vector<juce::MemoryBlock> emptiesFirst (100);
    for (int i = 0; i < 5; ++i)
        emptiesFirst.push_back (libraryEntryOf ("After " + juce::String (i + 1), i + 1));
    const auto empties = libraryOfEntries (emptiesFirst);
    auto countTooHigh = empties;
    countTooHigh.copyFrom (encodeRecordLength (106).getData(), 0, lengthFieldSize);

    // The second's name is the chunk's tag behind 36 zeros, where its damaged
    // field's ninth digit keeps it from being a tag's place: written back
    // with the field of 629, whose last digits are zeros, it would be one.
    auto tagInName = entriesOf ({ 629, 629, 629 });
    const juce::String tagText = juce::String (PlugBank::programChunkTag) + PlugBank::chunkVersion;
    for (int i = 0; i < 36; ++i)
        tagInName[1][i] = 0;
    tagInName[1].copyFrom (tagText.toRawUTF8(), 36, (size_t) tagText.length());
    auto tagInNameLying = libraryOfEntries (tagInName);
    tagInNameLying[recordOffset (tagInName, 1) + 8] = 9;

    struct Case
    {
        const char* what;
        juce::MemoryBlock image;
        const std::vector<juce::MemoryBlock>& written;
        std::vector<size_t> read; ///< the entries read whole, in order
        const char* problem;
    };

    const Case cases[] = {
        // Lengths that lie among entries without the tag: reading stops.
        { "entry 3 of 629, 629 and five of 300 said to be 629", lyingAbout (firstTwoLong, 2, 629), firstTwoLong, { 0 }, "is damaged: 1 of 7 arrangements was read; entries 2 to 7 could not be read" },
        { "entry 1 of six of 300 said to be 629", lyingAbout (allShort, 0, 629), allShort, {}, "is damaged" },
        // Among entries that carry it, the one that lies is read up to the
        // next one's tag: its arrangement and its zeros, as written.
        { "entry 5 of eleven of 700 said to be 340", lyingAbout (eleven, 4, 340), eleven, {}, "is damaged: 11 arrangements were read" },
        // A hundred empty entries, then whole arrangements, as a library read
        // damaged and written again holds them.
        { "100 empty and 5 whole, 3 stray bytes after", joinLibraryBytes ({ empties, bytes ({ 1, 2, 3 }) }), emptiesFirst, {}, "is damaged: 105 arrangements were read" },
        { "100 empty and 5 whole, a count too high", countTooHigh, emptiesFirst, {}, "is damaged: 105 arrangements were read" },
        // Read up to the next tag, the second would carry a tag that is
        // not its own: lost, so that what is written back reads whole.
        { "the second of three holding the tag in its name, its field damaged", tagInNameLying, tagInName, { 0, 2 }, "is damaged: 2 of 3 arrangements were read; entry 2 could not be read" },
        // The last entry longer than all before it, cut in its length's first bytes.
        { "700 and 1000 bytes cut at 730", juce::MemoryBlock (libraryOfEntries (twoLong).getData(), 730), twoLong, { 0 }, "is damaged: 2 arrangements were read, the last one cut short" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::OwnedArray<juce::MemoryBlock> read;
        juce::String problem;
        const auto result = readLibraryImage (c.image.getData(), c.image.getSize(), read, problem);
        EXPECT_EQ (problem, c.problem);
        EXPECT_EQ (result, juce::String (c.problem) == "is damaged" ? LibraryLoad::refused : LibraryLoad::damaged);

        // All the entries when none is named, else those.
        auto expected = c.read;
        if (expected.empty() && result == LibraryLoad::damaged)
            for (size_t i = 0; i < c.written.size(); ++i)
                expected.push_back (i);

        ASSERT_GE ((size_t) read.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ (*read[(int) i], c.written[expected[i]]) << i;

        // What was read is written back as a library that reads whole.
        juce::OwnedArray<juce::MemoryBlock> again;
        const auto writtenBack = buildLibraryImage (read);
        EXPECT_EQ (readLibraryImage (writtenBack.getData(), writtenBack.getSize(), again, problem), LibraryLoad::loaded) << problem;
    }

    // The cut one zero-filled: none of it is in the file, and it is filled no
    // further than the longest before it.
    juce::OwnedArray<juce::MemoryBlock> read;
    juce::String problem;
    const juce::MemoryBlock cut (libraryOfEntries (twoLong).getData(), 730);
    ASSERT_EQ (readLibraryImage (cut.getData(), cut.getSize(), read, problem), LibraryLoad::damaged);
    ASSERT_EQ (read.size(), 2);
    EXPECT_EQ (*read[1], juce::MemoryBlock (700, true));
}

TEST (ArrangementLibrary, ADamagedLargeLibraryIsReadInLinearTime)
{
    juce::OwnedArray<juce::MemoryBlock> entries;
    for (int i = 0; i < 20000; ++i)
        entries.add (new juce::MemoryBlock (libraryEntryOf ("Entry " + juce::String (i))));
    const auto whole = buildLibraryImage (entries);

    // Every length 700, so every record sends the reader looking ahead; every
    // length a digit of 128; every length 300.
    for (const int length : { 700, -1, 300 })
    {
        SCOPED_TRACE (length);
        auto image = whole;
        for (int i = 0; i < 20000; ++i)
        {
            if (length < 0)
                image[lengthFieldOf (i)] = (char) 0x80;
            else
                image.copyFrom (encodeRecordLength (length).getData(), lengthFieldOf (i), 10);
        }

        juce::OwnedArray<juce::MemoryBlock> read;
        juce::String problem;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto result = readLibraryImage (image.getData(), image.getSize(), read, problem);
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 5000.0);
        EXPECT_NE (result, LibraryLoad::loaded);
        EXPECT_LE (read.size(), 20000);
    }

    // Entries of another length, every one looked past before it is read,
    // and the file cut in the last.
    juce::OwnedArray<juce::MemoryBlock> longer;
    for (int i = 0; i < 20000; ++i)
    {
        auto entry = libraryEntryOf ("Entry " + juce::String (i));
        entry.setSize (i % 7 == 3 ? 0 : 700, true);
        longer.add (new juce::MemoryBlock (entry));
    }
    const auto cut = buildLibraryImage (longer);

    juce::OwnedArray<juce::MemoryBlock> read;
    juce::String problem;
    auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (readLibraryImage (cut.getData(), cut.getSize() - 100, read, problem), LibraryLoad::damaged);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 5000.0);
    EXPECT_EQ (read.size(), 20000);

    // Lengths that point into a tail of short records, each a little
    // further back than the one before: every length is judged without
    // walking the tail again.
    const auto crafted = craftedDamagedLibrary (12 * 1024 * 1024);
    start = juce::Time::getMillisecondCounterHiRes();
    readLibraryImage (crafted.getData(), crafted.getSize(), read, problem);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 5000.0);
}

