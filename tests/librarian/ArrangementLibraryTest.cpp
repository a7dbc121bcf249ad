#include <gtest/gtest.h>

#include "librarian/ArrangementLibrary.h"
#include "librarian/DovFile.h"
#include "librarian/LibPreview.h"
#include "librarian/LibrarianTestSupport.h"
#include "processor/PlugBank.h"
#include "support/ByteBlocks.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TestEnvironment.h"

#if V7310_HAS_FACTORY_GEN
#include "FactoryGenerator.h"
#endif

#include <csignal>
#include <sys/time.h>

using namespace testsupport;

namespace
{
/** A single-program state chunk with the given channel programs. */
juce::MemoryBlock libraryStateChunk (int firstProgram, const juce::String& recordName = "Record")
{
    juce::MemoryBlock chunk;
    chunk.append (PlugBank::programChunkTag, (size_t) PlugBank::programChunkTagSize);
    chunk.append (PlugBank::chunkVersion, (size_t) PlugBank::chunkVersionSize);
    juce::MemoryBlock record ((size_t) PlugBank::recordSize, true);
    PlugBank::encodeName (recordName, static_cast<juce::uint8*> (record.getData()));
    for (int c = 0; c < 16; ++c)
        record[PlugBank::firstProgramOffset + 2 * c + 1] = (char) (firstProgram + c);
    chunk.append (record.getData(), record.getSize());
    return chunk;
}

juce::MemoryBlock libraryEntryOf (const juce::String& name, int firstProgram = 1)
{
    juce::MemoryBlock entry;
    makeLibraryEntry (entry, libraryStateChunk (firstProgram), name, 0, 0, 0);
    return entry;
}

juce::MemoryBlock joinLibraryBytes (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock all;
    for (const auto& p : parts)
        all.append (p.getData(), p.getSize());
    return all;
}

juce::MemoryBlock libraryOf (const juce::StringArray& names)
{
    juce::OwnedArray<juce::MemoryBlock> entries;
    for (int i = 0; i < names.size(); ++i)
        entries.add (new juce::MemoryBlock (libraryEntryOf (names[i], i + 1)));
    return buildLibraryImage (entries);
}

juce::MemoryBlock libraryFileBytes (const juce::File& file)
{
    juce::MemoryBlock content;
    file.loadFileAsData (content);
    return content;
}
} // namespace

TEST (ArrangementLibrary, LengthFieldsAreTenBase128DigitsLeastSignificantFirst)
{
    const std::pair<juce::int64, juce::MemoryBlock> table[] = {
        { 0, bytes ({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }) },
        { 5, bytes ({ 5, 0, 0, 0, 0, 0, 0, 0, 0, 0 }) },
        { 127, bytes ({ 127, 0, 0, 0, 0, 0, 0, 0, 0, 0 }) },
        { 128, bytes ({ 0, 1, 0, 0, 0, 0, 0, 0, 0, 0 }) },
        { 629, bytes ({ 0x75, 4, 0, 0, 0, 0, 0, 0, 0, 0 }) },
        { 16383, bytes ({ 127, 127, 0, 0, 0, 0, 0, 0, 0, 0 }) },
        { 16384, bytes ({ 0, 0, 1, 0, 0, 0, 0, 0, 0, 0 }) },
        { 2147483647, bytes ({ 127, 127, 127, 127, 7, 0, 0, 0, 0, 0 }) },
        { (juce::int64) 1 << 40, bytes ({ 0, 0, 0, 0, 0, 32, 0, 0, 0, 0 }) },
    };

    for (const auto& [value, field] : table)
    {
        EXPECT_EQ (encodeRecordLength (value), field) << value;
        EXPECT_EQ (decodeRecordLength (field, 0), value) << value;
    }

    // At or past the end: 0. A field cut by the end reads its missing bytes as 0.
    EXPECT_EQ (decodeRecordLength (bytes ({ 5 }), 1), 0);
    EXPECT_EQ (decodeRecordLength (bytes ({ 9, 0x75, 4 }), 1), 629);
    // No writer makes a digit of 128 or more; a tenth digit saturates.
    EXPECT_EQ (decodeRecordLength (bytes ({ 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0 }), 0), -1);
    EXPECT_EQ (decodeRecordLength (bytes ({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 }), 0), std::numeric_limits<juce::int64>::max());
    EXPECT_EQ (decodeRecordLength (bytes ({ 127, 127, 127, 127, 127, 127, 127, 127, 127, 0 }), 0), std::numeric_limits<juce::int64>::max());
}

TEST (ArrangementLibrary, EntriesKeepTheirNamesCharacterForCharacter)
{
    const auto entry = libraryEntryOf ("Gig Set");
    ASSERT_EQ (entry.getSize(), 629u);
    EXPECT_EQ (entryName (entry), "Gig Set");
    EXPECT_EQ (entryState (entry), libraryStateChunk (1));
    EXPECT_EQ (std::memcmp (entry.getData(), "Gig Set\0\0", 9), 0);

    // Characters 32-255 are stored as one byte each and read back as themselves.
    auto named = entry;
    const auto latin = juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xc3\x9c" "ber Pad \xc2\xb1"));
    setEntryName (named, latin);
    EXPECT_EQ (entryName (named), latin);
    EXPECT_EQ ((juce::uint8) named[3], 0xe9);

    // What one byte cannot hold shows as '?'; a control character as a blank.
    setEntryName (named, juce::String (juce::CharPointer_UTF8 ("Euro \xe2\x82\xac\tTab")));
    EXPECT_EQ (entryName (named), "Euro ? Tab");

    // The first 256 characters are kept.
    setEntryName (named, juce::String::repeatedString ("abcd", 75));
    EXPECT_EQ (entryName (named), juce::String::repeatedString ("abcd", 64));

    // Bytes below 14 are skipped wherever they stand, and the name is trimmed.
    juce::MemoryBlock raw (300, true);
    raw.copyFrom ("  Warm", 0, 6);
    raw[20] = 'X';
    raw[30] = 13;
    raw[31] = 'Y';
    EXPECT_EQ (entryName (raw), "WarmXY");

    // An entry shorter than its header has no name and takes none.
    juce::MemoryBlock shortEntry (299, true);
    shortEntry.copyFrom ("Name", 0, 4);
    EXPECT_EQ (entryName (shortEntry), "");
    setEntryName (shortEntry, "Other");
    EXPECT_EQ (std::memcmp (shortEntry.getData(), "Name", 4), 0);
    EXPECT_TRUE (entryState (shortEntry).isEmpty());
}

TEST (ArrangementLibrary, AFiveHundredEntryLibraryRoundTripsByteForByte)
{
    juce::OwnedArray<juce::MemoryBlock> entries;
    for (int i = 0; i < 500; ++i)
        entries.add (new juce::MemoryBlock (libraryEntryOf (juce::String (juce::CharPointer_UTF8 ("Arrangement \xc3\xa9 ")) + juce::String (i), i % 200)));

    // Entries the program never writes itself still travel whole: an empty one,
    // a short one and a long one.
    entries.set (7, new juce::MemoryBlock());
    entries.set (8, new juce::MemoryBlock (bytes ({ 1, 2, 3 })));
    entries.set (9, new juce::MemoryBlock (20000, true));

    const auto image = buildLibraryImage (entries);
    EXPECT_EQ (juce::MemoryBlock (image.getData(), 10), encodeRecordLength (500));

    juce::OwnedArray<juce::MemoryBlock> read;
    juce::String problem;
    ASSERT_EQ (readLibraryImage (image.getData(), image.getSize(), read, problem), LibraryLoad::loaded) << problem;
    ASSERT_EQ (read.size(), 500);
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ (toHex (*read[i]), toHex (*entries[i])) << i;
    EXPECT_EQ (buildLibraryImage (read), image);

    // Through a file and the list.
    const auto file = TestEnvironment::makeTempFolder ("lib").getChildFile ("Five hundred.v73xx_arrlib");
    DovFile list (file);
    list.replaceEntries (read);
    list.modified = true;
    ASSERT_TRUE (writeLibraryFile (list, file));
    EXPECT_FALSE (list.modified);
    EXPECT_EQ (libraryFileBytes (file), image);

    DovFile again (file);
    ASSERT_EQ (loadLibraryFile (again, file, problem), LibraryLoad::loaded);
    EXPECT_EQ (again.getNumEntries(), 500);
    EXPECT_EQ (again.getRowCount(), 500);
    EXPECT_EQ (buildLibraryImage (again), image);
    EXPECT_TRUE (libraryFileMatches (again, file));
}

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
        { "first length digit 0x80", withByte (one, 11, 0x84), LibraryLoad::refused, {}, "is damaged" },
        { "length field cut at once", cut (good, 15), LibraryLoad::refused, {}, "is damaged" },
        // Damaged: every entry that lies whole in the file.
        { "a byte after the last entry", joinLibraryBytes ({ good, bytes ({ 0 }) }), LibraryLoad::damaged, { "One", "Two" }, "is damaged: 2 arrangements were read" },
        { "count above the entries", withByte (good, 0, 3), LibraryLoad::damaged, { "One", "Two" }, "is damaged: 2 arrangements were read" },
        { "count 2^35", joinLibraryBytes ({ encodeRecordLength ((juce::int64) 1 << 35), juce::MemoryBlock (good.begin() + 10, good.getSize() - 10) }), LibraryLoad::damaged, { "One", "Two" }, "is damaged: 2 arrangements were read" },
        { "one entry more than counted", joinLibraryBytes ({ one, encodeRecordLength (0) }), LibraryLoad::damaged, { "One" }, "is damaged: 1 arrangement was read" },
        { "length field cut", cut (good, 10 + 10 + 629 + 5), LibraryLoad::damaged, { "One" }, "is damaged: 1 of 2 arrangements was read; entry 2 could not be read" },
        { "second length digit 0x80", withByte (good, 10 + 10 + 629 + 1, 0x90), LibraryLoad::damaged, { "One" }, "is damaged: 1 of 2 arrangements was read; entry 2 could not be read" },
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

namespace
{
juce::StringArray namesOf (const juce::OwnedArray<juce::MemoryBlock>& entries)
{
    juce::StringArray names;
    for (const auto* entry : entries)
        names.add (entryName (*entry));
    return names;
}

juce::StringArray namesBut (const juce::StringArray& names, std::initializer_list<int> lost)
{
    juce::StringArray kept;
    for (int i = 0; i < names.size(); ++i)
        if (std::find (lost.begin(), lost.end(), i) == lost.end())
            kept.add (names[i]);
    return kept;
}
} // namespace

// A damaged length field loses its own entry only: reading goes on where a
// whole arrangement would have ended, and the problem names what was lost.
TEST (ArrangementLibrary, ADamagedLengthFieldLosesOnlyItsOwnEntry)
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
        { "entry 3 one digit off", damage (good, { { lengthFieldOf (2) + 1, 5 } }), namesBut (five, { 2 }), "is damaged: 4 of 5 arrangements were read; entry 3 could not be read" },
        { "the last entry's length short", damage (good, { { lengthFieldOf (4) + 1, 3 } }), namesBut (five, { 4 }), "is damaged: 4 of 5 arrangements were read; entry 5 could not be read" },
        { "a length past the end", damage (good, { { lengthFieldOf (1) + 3, 0x7f } }), namesBut (five, { 1 }), "is damaged: 4 of 5 arrangements were read; entry 2 could not be read" },
        { "a digit of 128 or more", damage (good, { { lengthFieldOf (2), 0xf5 } }), namesBut (five, { 2 }), "is damaged: 4 of 5 arrangements were read; entry 3 could not be read" },
        { "two damaged", damage (good, { { lengthFieldOf (1) + 1, 9 }, { lengthFieldOf (3), 0 } }), namesBut (five, { 1, 3 }), "is damaged: 3 of 5 arrangements were read; entries 2 and 4 could not be read" },
        { "two damaged side by side", damage (good, { { lengthFieldOf (2) + 2, 1 }, { lengthFieldOf (3) + 1, 0 } }), namesBut (five, { 2, 3 }), "is damaged: 3 of 5 arrangements were read; entries 3 and 4 could not be read" },
        { "damaged and cut short", juce::MemoryBlock (damage (good, { { lengthFieldOf (2) + 1, 5 } }).getData(), good.getSize() - 100), namesBut (five, { 2 }), "is damaged: 4 of 5 arrangements were read, the last one cut short; entry 3 could not be read" },
        { "cut inside entry 3", juce::MemoryBlock (good.getData(), (size_t) lengthFieldOf (2) + 300), { "Alpha", "Bravo", "Charlie" }, "is damaged: 3 of 5 arrangements were read, the last one cut short; entries 4 and 5 could not be read" },
        { "entry 3 damaged, the file cut in entry 4's length", juce::MemoryBlock (damage (good, { { lengthFieldOf (2) + 1, 5 } }).getData(), (size_t) lengthFieldOf (3) + 4), { "Alpha", "Bravo" }, "is damaged: 2 of 5 arrangements were read; entries 3 to 5 could not be read" },
        { "every other of twenty", everyOther, namesBut (twenty, { 0, 2, 4, 6, 8, 10, 12, 14, 16, 18 }), "is damaged: 10 of 20 arrangements were read; entries 1, 3, 5, 7, 9, 11 and 4 more could not be read" },
        { "three in a row", damage (libraryOf (twenty), { { lengthFieldOf (4), 0x80 }, { lengthFieldOf (5), 0x80 }, { lengthFieldOf (6), 0x80 } }), namesBut (twenty, { 4, 5, 6 }), "is damaged: 17 of 20 arrangements were read; entries 5 to 7 could not be read" },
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
            EXPECT_EQ (read[i]->getSize(), 629u) << i;
    }

    // Any one byte of any one length field changed, in a short library and in
    // a longer one whose later records leave room for many false lengths:
    // only that entry is lost.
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
                    ASSERT_EQ (namesOf (read), namesBut (names, { entry })) << entry << " " << digit << " " << value;
                    ASSERT_TRUE (problem.endsWith ("; entry " + juce::String (entry + 1) + " could not be read")) << problem;
                }
            }
        }
    }
}

namespace
{
/** An entry of another length than the program writes: its header and state
    chunk, then zeros up to the length (or cut at it). */
juce::MemoryBlock libraryEntryOfLength (const juce::String& name, size_t length, int firstProgram = 1)
{
    auto entry = libraryEntryOf (name, firstProgram);
    entry.setSize (length, true);
    return entry;
}

juce::MemoryBlock libraryOfEntries (const std::vector<juce::MemoryBlock>& entries)
{
    juce::OwnedArray<juce::MemoryBlock> owned;
    for (const auto& entry : entries)
        owned.add (new juce::MemoryBlock (entry));
    return buildLibraryImage (owned);
}

/** Where the length field of entry index (from 0) starts in a library of these entries. */
size_t recordOffset (const std::vector<juce::MemoryBlock>& entries, size_t index)
{
    auto offset = (size_t) lengthFieldSize;
    for (size_t i = 0; i < index; ++i)
        offset += (size_t) lengthFieldSize + entries[i].getSize();
    return offset;
}

/** The entry as a library cut kept bytes into it gives it: those bytes, then
    zeros to its length, though no further past the cut than the longest entry
    before it (a whole arrangement at least). */
juce::MemoryBlock keptPart (const juce::MemoryBlock& entry, size_t kept, size_t longestBefore = 629)
{
    juce::MemoryBlock part (juce::jmin (entry.getSize(), juce::jmax (kept, longestBefore, (size_t) wholeEntrySize)), true);
    part.copyFrom (entry.getData(), 0, kept);
    return part;
}

/** Whether every entry read comes from one written entry, in their order: it
    is that entry, or its first bytes, then zeros when the file ended in it
    (cutShort: the last one read), so none is made up from pieces of two; the
    first one not is named in why. */
bool readAreFromOneEntryEach (const juce::OwnedArray<juce::MemoryBlock>& read, const std::vector<juce::MemoryBlock>& written, bool cutShort, juce::String& why)
{
    const auto fromEntry = [] (const juce::MemoryBlock& part, const juce::MemoryBlock& entry, bool zeroFilled)
    {
        auto kept = part.getSize();
        while (zeroFilled && kept > 0 && part[kept - 1] == 0)
            --kept;
        return kept <= entry.getSize() && (kept == 0 || std::memcmp (part.getData(), entry.getData(), kept) == 0);
    };

    size_t next = 0;
    for (int i = 0; i < read.size(); ++i)
    {
        while (next < written.size() && ! fromEntry (*read[i], written[next], cutShort && i == read.size() - 1))
            ++next;
        if (next++ == written.size())
        {
            why = "entry read " + juce::String (i + 1) + " (" + juce::String ((int) read[i]->getSize()) + " bytes, \"" + entryName (*read[i]) + "\") is pieces of entries";
            return false;
        }
    }
    return true;
}

/** Libraries of entries other programs may write: longer and shorter than
    the program's, empty ones, ones with long runs of zeros. */
struct OtherLibrary
{
    const char* what;
    std::vector<juce::MemoryBlock> entries;

    /** Every entry in front of a damaged length field is read: so in a
        library of one length, and in the program's own (whole arrangements
        and empty entries). Among entries of many lengths, or of another
        length and empty ones, or after empty ones in a row, one in front of
        the damage may be in doubt, as the records after it cannot tell where
        the next one starts. (In front of a cut, every entry is read.) */
    bool frontAlwaysRead;
};

std::vector<OtherLibrary> librariesOfOtherLengths()
{
    std::vector<juce::MemoryBlock> longOnes, withEmpty, longWithEmpty;
    for (int i = 0; i < 8; ++i)
    {
        longOnes.push_back (libraryEntryOfLength ("Long " + juce::String (i + 1), 700, i + 1));
        withEmpty.push_back (i == 1 ? juce::MemoryBlock() : libraryEntryOf ("E" + juce::String (i + 1), i + 1));
        longWithEmpty.push_back (i == 4 ? juce::MemoryBlock() : libraryEntryOfLength ("L" + juce::String (i + 1), 700, i + 1));
    }

    const std::vector<juce::MemoryBlock> mixed {
        libraryEntryOfLength ("Mixed 1", 1000, 1), libraryEntryOf ("Mixed 2", 2), juce::MemoryBlock(), juce::MemoryBlock(),
        bytes ({ 1, 2, 3 }), libraryEntryOf ("Mixed 6", 6), libraryEntryOfLength ("Mixed 7", 300, 7),
        libraryEntryOfLength ("Mixed 8", 700, 8), libraryEntryOfLength ("Mixed 9", 1000, 9), libraryEntryOf ("Mixed 10", 10)
    };

    // Bytes of every value after the header, where lengths read anything.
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

    return { { "eight of 700 bytes", longOnes, true }, { "eight of 629, the second empty", withEmpty, true },
             { "eight of 700, the fifth empty", longWithEmpty, false },
             { "nine of 629, three empty", ownWithEmpties, false }, { "six of 800 noisy bytes", noisy, true },
             { "mixed lengths", mixed, false } };
}
} // namespace

// Whatever the entries' lengths (the format allows any, the library's own
// writer writes an empty one), a library cut short gives every whole entry
// before the cut exactly as written, and the one it cuts zero-filled.
TEST (ArrangementLibrary, ACutLibraryGivesEveryWholeEntryWhateverItsLength)
{
    for (const auto& [what, entries, frontAlwaysRead] : librariesOfOtherLengths())
    {
        SCOPED_TRACE (what);
        const auto image = libraryOfEntries (entries);

        // Cut 100 bytes short, in the last entry.
        juce::OwnedArray<juce::MemoryBlock> read;
        juce::String problem, why;
        ASSERT_EQ (readLibraryImage (image.getData(), image.getSize() - 100, read, problem), LibraryLoad::damaged);
        EXPECT_EQ (problem, "is damaged: " + juce::String ((int) entries.size()) + " arrangements were read, the last one cut short");
        ASSERT_EQ ((size_t) read.size(), entries.size());
        for (size_t i = 0; i + 1 < entries.size(); ++i)
            EXPECT_EQ (*read[(int) i], entries[i]) << i;
        EXPECT_EQ (*read.getLast(), keptPart (entries.back(), entries.back().getSize() - 100, entries.back().getSize()));

        // Cut anywhere: no entry is made up; those before the cut are read
        // as written and the one cut (when its length field is whole)
        // zero-filled, nothing else.
        for (size_t cut = (size_t) lengthFieldSize + 1; cut < image.getSize(); ++cut)
        {
            read.clear();
            ASSERT_NE (readLibraryImage (image.getData(), cut, read, problem), LibraryLoad::loaded) << cut;
            ASSERT_TRUE (readAreFromOneEntryEach (read, entries, problem.contains ("cut short"), why)) << cut << ": " << why << "; " << problem;

            size_t whole = 0;
            while (whole < entries.size() && recordOffset (entries, whole + 1) <= cut)
                ++whole;

            // A first entry longer than a whole arrangement, cut after that
            // many of its bytes, reads as a whole arrangement whose length
            // field is damaged: nothing before it tells the library's lengths.
            const auto fieldEnd = recordOffset (entries, whole) + (size_t) lengthFieldSize;
            if (whole == 0 && cut >= fieldEnd + (size_t) wholeEntrySize)
                continue;

            const bool cutInEntry = cut > fieldEnd || (cut == fieldEnd && ! entries[whole].isEmpty());
            ASSERT_EQ ((size_t) read.size(), whole + (cutInEntry ? 1 : 0)) << cut << ": " << problem;
            for (size_t i = 0; i < whole; ++i)
                ASSERT_EQ (*read[(int) i], entries[i]) << cut << " " << i;
            if (cutInEntry)
            {
                size_t longest = 0;
                for (size_t i = 0; i < whole; ++i)
                    longest = juce::jmax (longest, entries[i].getSize());
                ASSERT_EQ (*read.getLast(), keptPart (entries[whole], cut - fieldEnd, longest)) << cut;
            }
        }
    }
}

// A length field damaged into another value that is valid and fits may point
// into the middle of other entries, or past whole ones: no entry is then made
// up from pieces of two, and one in doubt is named as not read rather than
// invented. In a library of one length the entries in front of it are read
// as written.
TEST (ArrangementLibrary, ALengthThatLiesMakesUpNoEntry)
{
    for (const auto& [what, entries, frontAlwaysRead] : librariesOfOtherLengths())
    {
        SCOPED_TRACE (what);
        const auto image = libraryOfEntries (entries);

        for (size_t damaged = 0; damaged < entries.size(); ++damaged)
        {
            const auto at = recordOffset (entries, damaged);

            auto check = [&, &entries = entries, frontAlwaysRead = frontAlwaysRead] (const juce::MemoryBlock& bad, const juce::String& change)
            {
                juce::OwnedArray<juce::MemoryBlock> read;
                juce::String problem, why;
                // A length that makes another library of the same count is no damage to be seen.
                if (readLibraryImage (bad.getData(), bad.getSize(), read, problem) == LibraryLoad::loaded)
                    return;
                ASSERT_TRUE (readAreFromOneEntryEach (read, entries, problem.contains ("cut short"), why)) << change << ": " << why << "; " << problem;
                for (size_t i = 0; frontAlwaysRead && i < damaged; ++i)
                    ASSERT_TRUE (i < (size_t) read.size() && sameBlock (*read[(int) i], entries[i])) << change << ": entry " << i + 1 << " in front is lost; " << problem;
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

// However its fields are damaged, a large library is read in one pass.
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
    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (readLibraryImage (cut.getData(), cut.getSize() - 100, read, problem), LibraryLoad::damaged);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 5000.0);
    EXPECT_EQ (read.size(), 20000);
}

TEST (ArrangementLibrary, WritingReplacesTheFileWholeOrNotAtAll)
{
    const auto folder = TestEnvironment::makeTempFolder ("write");
    const auto file = folder.getChildFile ("missing folder").getChildFile ("Library.v73xx_arrlib");
    DovFile list (file);

    // An empty list is written as a count of 0 (a missing folder is created),
    // and reads back as an empty library.
    list.addEntry ("Gone", libraryStateChunk (1));
    list.clearEntries();
    EXPECT_TRUE (writeLibraryFile (list, file));
    EXPECT_EQ (libraryFileBytes (file), encodeRecordLength (0));
    EXPECT_FALSE (list.modified);
    juce::String problem;
    list.addEntry ("Unsaved", libraryStateChunk (1));
    EXPECT_EQ (loadLibraryFile (list, file, problem), LibraryLoad::loaded);
    EXPECT_EQ (list.getNumEntries(), 0);

    list.addEntry ("First", libraryStateChunk (1));
    ASSERT_TRUE (writeLibraryFile (list, file));
    const auto written = libraryFileBytes (file);
    EXPECT_EQ (written, buildLibraryImage (list));

    // A write that fails half-way keeps the old file, says so and keeps the flag.
    list.addEntry ("Second", libraryStateChunk (2));
    {
        ScopedFileSizeLimit fullDisk (100);
        EXPECT_FALSE (writeLibraryFile (list, file));
    }
    EXPECT_TRUE (list.modified);
    EXPECT_EQ (libraryFileBytes (file), written);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // Reading: a missing file and one that is no library leave the list as it was.
    EXPECT_EQ (loadLibraryFile (list, folder.getChildFile ("nothing here"), problem), LibraryLoad::missing);
    EXPECT_EQ (loadLibraryFile (list, folder, problem), LibraryLoad::missing); // a folder
    const auto foreign = folder.getChildFile ("foreign.v73xx_arrlib");
    ASSERT_TRUE (foreign.replaceWithText ("hi"));
    EXPECT_EQ (loadLibraryFile (list, foreign, problem), LibraryLoad::refused);
    EXPECT_EQ (list.getNumEntries(), 2);
    EXPECT_TRUE (list.modified);

    // A good read replaces the entries and clears the flag.
    EXPECT_EQ (loadLibraryFile (list, file, problem), LibraryLoad::loaded);
    EXPECT_EQ (list.getNumEntries(), 1);
    EXPECT_FALSE (list.modified);

    // A damaged one gives what it holds, and is kept beside before it is replaced.
    const auto damagedFile = folder.getChildFile ("damaged.v73xx_arrlib");
    const auto damaged = joinLibraryBytes ({ written, bytes ({ 7 }) });
    ASSERT_TRUE (damagedFile.replaceWithData (damaged.getData(), damaged.getSize()));
    EXPECT_EQ (loadLibraryFile (list, damagedFile, problem), LibraryLoad::damaged);
    EXPECT_EQ (list.getNumEntries(), 1);
    EXPECT_TRUE (list.modified);
    EXPECT_EQ (list.damagedFile, damagedFile);

    // Kept under a library's name, so the load dialog lists it. The list's
    // own file is another, which still does not hold the list.
    EXPECT_EQ (FileMan::keptCopyNameFor (damagedFile, damagedLibraryCopyName), folder.getChildFile ("damaged (damaged).v73xx_arrlib"));
    ASSERT_TRUE (writeLibraryFile (list, damagedFile));
    EXPECT_EQ (libraryFileBytes (damagedFile), written);
    EXPECT_EQ (libraryFileBytes (folder.getChildFile ("damaged (damaged).v73xx_arrlib")), damaged);
    EXPECT_EQ (list.damagedFile, juce::File());
    EXPECT_TRUE (list.modified);
    EXPECT_EQ (FileMan::keptCopyNameFor (damagedFile, damagedLibraryCopyName), folder.getChildFile ("damaged (damaged 2).v73xx_arrlib"));

    // Only once: the next write keeps no second copy.
    ASSERT_TRUE (writeLibraryFile (list, damagedFile));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 3);
}

// A signal arriving while the damaged file is copied beside it (a host's or
// a timer's, its handler set without restarting calls, as fuzzers and some
// hosts set theirs) interrupts the system's copy; the save must go on.
TEST (ArrangementLibrary, ADamagedLibraryIsKeptAndWrittenWhileSignalsArrive)
{
    const auto folder = TestEnvironment::makeTempFolder ("signals");
    const auto file = folder.getChildFile ("damaged.v73xx_arrlib");
    const auto good = libraryOf ({ "One", "Two" });
    juce::MemoryBlock damaged (good);
    damaged.setSize (64 * 1024, true); // the zeros after the entries damage it

    struct sigaction interrupting {}, previous {};
    interrupting.sa_handler = [] (int) {};
    ASSERT_EQ (::sigaction (SIGALRM, &interrupting, &previous), 0);
    itimerval every50us { { 0, 50 }, { 0, 50 } }, previousTimer {};
    ASSERT_EQ (::setitimer (ITIMER_REAL, &every50us, &previousTimer), 0);

    int failed = 0;

    for (int round = 0; round < 300; ++round)
    {
        folder.getChildFile ("damaged (damaged).v73xx_arrlib").deleteFile();
        ASSERT_TRUE (file.replaceWithData (damaged.getData(), damaged.getSize()));

        DovFile list (file);
        juce::String problem;
        ASSERT_EQ (loadLibraryFile (list, file, problem), LibraryLoad::damaged);

        if (! writeLibraryFile (list, file)
            || libraryFileBytes (folder.getChildFile ("damaged (damaged).v73xx_arrlib")) != damaged
            || libraryFileBytes (file) != good)
            ++failed;
    }

    ::setitimer (ITIMER_REAL, &previousTimer, nullptr);
    ::sigaction (SIGALRM, &previous, nullptr);
    EXPECT_EQ (failed, 0) << "of 300 saves";
}

TEST (ArrangementLibrary, BuiltInLibraryHoldsOurArrangementsOfFactoryPrograms)
{
    const auto image = getBuiltInLibraryImage();
#if V7310_HAS_FACTORY_GEN
    // If this fails, regenerate resources/factory (see tools/factory_gen/README.md).
    EXPECT_EQ (image, factorygen::makeBuiltInLibrary()) << "builtin_library.v73xx_arrlib is out of date";
#endif

    DovFile list ({});
    list.modified = true;
    loadBuiltInLibrary (list);
    EXPECT_FALSE (list.modified);
    ASSERT_EQ (list.getNumEntries(), 5);
    EXPECT_EQ (image.getSize(), 10u + 5u * (10u + 629u));

    juce::StringArray names;
    for (const auto* entry : list.getEntries())
    {
        names.add (entryName (*entry));
        EXPECT_EQ (entry->getSize(), 629u);
        EXPECT_EQ (LibPreview::readPrograms (entryState (*entry)).size(), 16);
    }
    EXPECT_EQ (names, (juce::StringArray { "Grand and Strings", "Organ Trio", "Synth Stack", "Band Rehearsal", "Ambient Layers" }));
}
