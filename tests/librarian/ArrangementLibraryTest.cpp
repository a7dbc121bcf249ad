#include <gtest/gtest.h>

#include "librarian/ArrangementLibrary.h"
#include "librarian/DovFile.h"
#include "librarian/LibPreview.h"
#include "librarian/LibrarianTestSupport.h"
#include "librarian/LibraryImages.h"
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
    // A digit of 128 or more makes no length wherever it stands, also in
    // front of a tenth digit that would saturate.
    for (const auto& field : { bytes ({ 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0 }), bytes ({ 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 1 }),
                               bytes ({ 1, 2, 3, 4, 5, 6, 7, 8, 0xff, 127 }), bytes ({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80 }) })
        EXPECT_EQ (decodeRecordLength (field, 0), -1) << juce::String::toHexString (field.getData(), (int) field.getSize());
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

// A name may hold the text of the state chunk's tag anywhere: the library
// written with it reads whole, as a library whose tags agree.
TEST (ArrangementLibrary, ANameHoldingTheChunksTagReadsBackWhole)
{
    const juce::String tag = juce::String (PlugBank::programChunkTag) + PlugBank::chunkVersion;
    const auto file = TestEnvironment::makeTempFolder ("tagged").getChildFile ("Tagged names.v73xx_arrlib");

    for (const auto& name : { tag, "x" + tag, juce::String::repeatedString (" ", 40) + tag + " set", juce::String::repeatedString ("n", 230) + tag })
    {
        SCOPED_TRACE (name);
        DovFile list (file);
        list.addEntry ("First", libraryStateChunk (1));
        list.addEntry (name, libraryStateChunk (2));
        list.addEntry ("Third", libraryStateChunk (3));
        list.getEntry (2)->setSize (0);
        list.addEntry (name, libraryStateChunk (4));
        ASSERT_TRUE (writeLibraryFile (list, file));

        DovFile reread (file);
        juce::String problem;
        ASSERT_EQ (loadLibraryFile (reread, file, problem), LibraryLoad::loaded) << problem;
        ASSERT_EQ (reread.getNumEntries(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (*reread.getEntry (i), *list.getEntry (i)) << i;
    }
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
