/*
 * Exercises how the engine reads and writes its start-up files: the settings text, the favourites
 * block and the port-name file. Settings travel as items each wrapped in ^| and |^, joined by
 * joinSettingsText and split back by splitSettingsText. The engine loads them at start and writes
 * all 87 items at shutdown or through readWriteSettings (1). Most tests build a file with
 * writeDataFile, start an engine through the fixture's startEngine, then compare the bytes left
 * behind with fileBytes. Damaged, oversized and unopenable files are checked for the defaults in
 * use, a notice given once, a copy kept beside, and an original left untouched.
 */
#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "librarian/FileMan.h"
#include "object_model/ObjProgramBankClass.h"
#include "object_model/ObjSetupBankClass.h"
#include "support/EngineFixture.h"
#include "support/FailingReads.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <functional>
#include <optional>
#include <string>

using namespace testsupport;

namespace
{
// The items a first start is expected to write: the fixture's default list built from 0 and its
// version text. Item 0 of this list is compared with getVersionText in the first-start test.
juce::StringArray defaultItems()
{
    return EngineFixture::defaultSettingsWith (0, EngineFixture::versionText());
}

// Reads the settings file afresh on each call, so a check made after shutdown sees what the engine
// last wrote.
juce::String settingsFileText()
{
    return FileMan().getSettingsFile().loadFileAsString();
}
} // namespace

TEST (SettingsText, SplittingAndJoining)
{
    // The items include an empty one and ones with spaces and dashes, to show that joining adds no
    // escaping: each item is wrapped as ^|item|^ and the wrapped items are placed end to end.
    const juce::StringArray items { "a", "", "b c", "1.0.6 - 0 0 0" };
    const auto text = MidiCntrState::joinSettingsText (items);
    EXPECT_EQ (text, "^|a|^^||^^|b c|^^|1.0.6 - 0 0 0|^");

    struct Case
    {
        const char* text;
        juce::StringArray items;
    };

    // Each case traces the split: it finds ^|, then the next |^ after it. An item missing either
    // marker ends the list, a last item with no closing marker is dropped, and bytes between one
    // |^ and the next ^| are skipped.
    const Case cases[] = {
        { "^|a|^^|b|^", { "a", "b" } },
        { "^||^", { "" } }, // markers side by side
        { "|^^|a|^", {} }, // a closing marker at 0 stops at once
        { "^|a", {} }, // no closing marker
        { "x|^", {} }, // no opening marker
        { "^|a|^junk^|b|^", { "a", "b" } }, // text between items is skipped
        { "^|a|^^|b", { "a" } },
        { "", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MidiCntrState::splitSettingsText (c.text), c.items) << c.text;

    // Splitting the joined text gives back all four items, empty and spaced ones included, so the
    // round trip loses nothing here.
    EXPECT_EQ (MidiCntrState::splitSettingsText (text), items);

    // Loading asks for the items it keeps only.
    EXPECT_EQ (MidiCntrState::splitSettingsText (text, 2), juce::StringArray ({ "a", "" }));
    // A cap of 0 returns an empty array rather than meaning no cap; with 2 the split stops after
    // "a" and the empty item.
    EXPECT_EQ (MidiCntrState::splitSettingsText (text, 0), juce::StringArray());
}

TEST_F (EngineFixture, FirstStartWritesDefaultsAndShutDownWritesEverySetting)
{
    // A fresh fixture has no settings file, so starting the engine writes the default items before
    // anything reads or changes them.
    auto engine = startEngine();

    // The defaults were written before anything else.
    const auto written = MidiCntrState::splitSettingsText (settingsFileText());
    EXPECT_EQ (written, defaultItems());
    EXPECT_EQ (settingsFileText(), MidiCntrState::joinSettingsText (defaultItems()));
    EXPECT_EQ (written[0], MidiCntrState::getVersionText());
    // Item 47 is "1" in the defaults written on a first start; a loaded three-item file gives "0"
    // there, while a file with no items gives "1" again.
    EXPECT_EQ (written[47], "1");

    engine->shutdownEngine();
    const auto saved = MidiCntrState::splitSettingsText (settingsFileText());
    // At shutdown the engine writes all 87 items it holds; items 10, 17 and 42 then hold the
    // values the engine set during the run.
    ASSERT_EQ (saved.size(), 87);
    EXPECT_EQ (saved[10], "333");
    EXPECT_EQ (saved[17], "402");
    EXPECT_EQ (saved[42], "1");

    // Saving twice gives the same bytes.
    const auto first = fileBytes (FileMan().getSettingsFile());
    // A second save must give the same bytes, so the written text depends only on the items, with
    // nothing added that changes from one save to the next.
    engine->readWriteSettings (1);
    EXPECT_EQ (fileBytes (FileMan().getSettingsFile()), first);
}

TEST_F (EngineFixture, SettingsSurviveARestartUnchanged)
{
    {
        auto engine = startEngine();
        // Items 6, 7 and 43 are changed before shutdown so the restart can show they were saved
        // and loaded back.
        engine->settings.set (6, "1028");
        engine->settings.set (7, "700");
        engine->settings.set (43, "1");
        engine->shutdownEngine();
    }

    // These bytes are the reference: a second run that loads and saves without changes must write
    // them again exactly.
    const auto afterFirstRun = fileBytes (FileMan().getSettingsFile());

    auto engine = startEngine();
    EXPECT_EQ (engine->settings[6], "1028");
    EXPECT_EQ (engine->settings[43], "1");
    EXPECT_EQ (engine->settings.size(), 87);
    engine->shutdownEngine();

    EXPECT_EQ (fileBytes (FileMan().getSettingsFile()), afterFirstRun);
}

TEST_F (EngineFixture, DamagedSettingsFilesLoadDefaultsOrWhatIsValid)
{
    // The defaults plus 40 extra items, with item 54 marked, show where loading stops taking items
    // from the file.
    auto longList = defaultItems();
    for (int i = 0; i < 40; ++i)
        longList.add ("extra" + juce::String (i));
    longList.set (54, "last kept");

    // 5000 bytes from a seeded juce::Random, so the same garbage is produced on every run.
    juce::MemoryBlock garbage (5000);
    juce::Random random (7310);
    for (int i = 0; i < 5000; ++i)
        garbage[i] = (char) random.nextInt (256);

    struct Case
    {
        const char* name;
        juce::MemoryBlock content;
        std::function<void (const juce::StringArray&)> check;
    };

    // Items 10 to 18 and 42 are left out of this comparison and items past 54 are not checked
    // here; item 10 is checked on its own in the loop, as "333" in every case.
    const auto expectDefaults = [] (const juce::StringArray& s)
    {
        for (int i = 0; i < 55; ++i)
        {
            if ((i < 10 || i > 18) && i != 42)
            {
                EXPECT_EQ (s[i], defaultItems()[i]) << "item " << i;
            }
        }
    };

    // Here one and two items, empty content, text without markers and random bytes all load the
    // defaults. Three items are taken as they are, and the items the file lacks are filled with
    // "0".
    const Case cases[] = {
        { "five characters", textBytes ("^|a|^"), expectDefaults },
        { "two items", textBytes ("^|abc|^^|def|^"), expectDefaults },
        { "empty", {}, expectDefaults },
        { "no markers", textBytes ("just some text without markers"), expectDefaults },
        { "random bytes", garbage, expectDefaults },
        { "three items",
          textBytes ("^|a|^^|b|^^|c|^"),
          [] (const juce::StringArray& s)
          {
              EXPECT_EQ (s[0], "a");
              EXPECT_EQ (s[1], "b");
              EXPECT_EQ (s[2], "c");
              EXPECT_EQ (s[3], "0");
              EXPECT_EQ (s[47], "0");
              EXPECT_EQ (s[54], "0");
          } },
        { "more than 55 items",
          textBytes (MidiCntrState::joinSettingsText (longList)),
          [] (const juce::StringArray& s)
          {
              EXPECT_EQ (s[54], "last kept");
              EXPECT_EQ (s[55], "0"); // the appended items, not "extra0"
          } },
        { "latin-1 bytes",
          []
          {
              // A lone 0xe9 byte is not valid UTF-8, so the file is read a byte per character, and
              // the first item comes out as the same text its UTF-8 spelling would give.
              juce::MemoryBlock b = textBytes ("^|caf");
              b.append ("\xe9|^^|b|^^|c|^", 13);
              return b;
          }(),
          [] (const juce::StringArray& s)
          { EXPECT_EQ (s[0], juce::String::fromUTF8 ("caf\xc3\xa9")); } },
        { "a nul inside", []
          { auto b = textBytes ("^|a|^^|b|^^|c|^"); b[3] = 0; return b; }(),
          [] (const juce::StringArray& s)
          { EXPECT_EQ (s.size(), 87); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from an empty data folder, so nothing written by the previous engine is
        // read.
        dataFolder().deleteRecursively();
        writeDataFile (FileMan().getSettingsFile(), c.content);

        auto engine = startEngine();
        // Whatever the file held, the engine ends with 87 items, and item 10 and the current
        // channel come out the same in every case.
        EXPECT_EQ (engine->settings.size(), 87);
        c.check (engine->settings);
        EXPECT_EQ (engine->settings[10], "333");
        EXPECT_EQ (engine->currentChannel, 1);
    }
}

// A file that gives no settings is damaged: the defaults are in use, the user
// is told once, and the file is kept beside as it was before the first save
// replaces it. A file that reads, or none at all, tells nothing.
TEST_F (EngineFixture, ADamagedSettingsFileIsKeptAsideAndToldOnce)
{
    // One byte over FileMan::maximumSmallFileSize and filled with '^', so only its size can be the
    // reason it is refused.
    juce::MemoryBlock tooLarge ((size_t) FileMan::maximumSmallFileSize + 1);
    tooLarge.fillWith ('^');

    struct Case
    {
        const char* name;
        std::optional<juce::MemoryBlock> content; // none: no file
        bool damaged;
    };

    const Case cases[] = {
        { "two items", textBytes ("^|abc|^^|def|^"), true },
        { "five characters", textBytes ("^|a|^"), true },
        { "empty", juce::MemoryBlock(), true },
        { "larger than any settings file", tooLarge, true },
        { "three items", textBytes ("^|a|^^|b|^^|c|^"), false },
        { "no file", std::nullopt, false },
    };

    const auto file = FileMan().getSettingsFile();
    // The kept copy carries the settings file's name with .damaged appended and sits in the same
    // folder.
    const auto keptCopy = file.getSiblingFile ("tavripv73xx.dat.damaged");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        dataFolder().deleteRecursively();

        if (c.content.has_value())
            writeDataFile (file, *c.content);

        {
            auto engine = startEngine();
            // takeSettingsNotice hands the message over and clears it; the second call below
            // relies on this.
            const auto notice = engine->takeSettingsNotice();

            if (c.damaged)
            {
                EXPECT_EQ (notice, "tavripv73xx.dat is damaged: the default settings are in use. "
                                   "The old file is kept as tavripv73xx.dat.damaged at the next save.");
                EXPECT_EQ (engine->settings[0], EngineFixture::versionText());
                EXPECT_EQ (engine->settings[4], "100");
                // Loading leaves the damaged bytes in place; only a save replaces them.
                EXPECT_EQ (fileBytes (file), *c.content) << "untouched until a save";
            }
            else
            {
                EXPECT_EQ (notice, juce::String());
            }

            EXPECT_EQ (engine->takeSettingsNotice(), juce::String()) << "told once";
            engine->shutdownEngine();
        }

        // The save at shutdown makes the copy for damaged files only; a readable file, or no file
        // at all, leaves no copy.
        EXPECT_EQ (keptCopy.existsAsFile(), c.damaged);

        if (c.damaged)
        {
            EXPECT_EQ (fileBytes (keptCopy), *c.content);
        }

        // Every case, damaged or not, ends with a full 87-item settings file written at shutdown.
        EXPECT_EQ (MidiCntrState::splitSettingsText (settingsFileText()).size(), 87);

        // The next run reads the file written, and keeps nothing more.
        auto engine = startEngine();
        EXPECT_EQ (engine->takeSettingsNotice(), juce::String());
        engine->shutdownEngine();
        // A second run over the file just written gives no notice and adds no copy, so the count
        // stays at one for damaged cases and zero otherwise.
        EXPECT_EQ (dataFolder().getNumberOfChildFiles (juce::File::findFiles, "*.damaged"), c.damaged ? 1 : 0);
    }
}

// A damaged settings file that cannot be kept beside is not written over.
TEST_F (EngineFixture, ADamagedSettingsFileThatCannotBeKeptIsNotReplaced)
{
    const auto file = FileMan().getSettingsFile();
    const auto damaged = textBytes ("^|a|^");
    writeDataFile (file, damaged);
    auto engine = startEngine();
    ASSERT_TRUE (engine->takeSettingsNotice().isNotEmpty());

    {
        // A 3-byte size limit makes writing the copy fail, and saveSessionFiles returns the name
        // of the file it could not save.
        ScopedFileSizeLimit fullDisk (3); // the copy cannot be made
        EXPECT_EQ (engine->saveSessionFiles(), juce::StringArray ("tavripv73xx.dat"));
    }

    // Because the copy failed, the damaged file is not written over and no partial copy is left in
    // the folder.
    EXPECT_EQ (fileBytes (file), damaged);
    EXPECT_EQ (dataFolder().getNumberOfChildFiles (juce::File::findFiles, "*.damaged"), 0);

    // Once there is room, the copy first, then the settings.
    EXPECT_TRUE (engine->saveSessionFiles().isEmpty());
    EXPECT_EQ (fileBytes (file.getSiblingFile ("tavripv73xx.dat.damaged")), damaged);
    EXPECT_EQ (MidiCntrState::splitSettingsText (settingsFileText()).size(), 87);
}

TEST_F (EngineFixture, ASettingsSaveAfterTheFileVanishedKeepsTheSession)
{
    auto engine = startEngine();
    engine->settings.set (6, "1234");
    // With the file deleted in mid-run, the save must not fall back to the defaults; the items
    // held in memory are kept and written.
    ASSERT_TRUE (FileMan().getSettingsFile().deleteFile());

    engine->readWriteSettings (1);

    EXPECT_EQ (engine->settings[6], "1234");
    EXPECT_EQ (engine->settings.size(), 87);
    EXPECT_EQ (MidiCntrState::splitSettingsText (settingsFileText())[6], "1234");
}

TEST_F (EngineFixture, AFailedSettingsWriteKeepsThePreviousFile)
{
    auto engine = startEngine();
    engine->readWriteSettings (1);
    const auto before = fileBytes (FileMan().getSettingsFile());

    engine->settings.set (6, "999");
    {
        // A 16-byte limit makes the settings write fail part of the way through.
        ScopedFileSizeLimit limit (16);
        engine->readWriteSettings (1);
    }

    // The old file is intact, the changed item is still held in memory, and no temporary file is
    // left in the folder.
    EXPECT_EQ (fileBytes (FileMan().getSettingsFile()), before);
    EXPECT_EQ (engine->settings[6], "999");
    EXPECT_EQ (dataFolder().getNumberOfChildFiles (juce::File::findFiles, "*temp*"), 0);
}

TEST_F (EngineFixture, SettingsTextIsWrittenWithCrLf)
{
    const auto file = dataFolder().getChildFile ("text.dat");
    // writeSettingsText turns each lone line feed into CR LF, and readSettingsText returns the
    // bytes as they were written, CR included.
    ASSERT_TRUE (MidiCntrState::writeSettingsText (file, "^|a\nb|^"));
    EXPECT_EQ (fileBytes (file), textBytes ("^|a\r\nb|^"));
    EXPECT_EQ (MidiCntrState::readSettingsText (file), "^|a\r\nb|^");

    // A line feed gains its CR wherever it stands; one already so written, and
    // other characters, stay as they are.
    const struct
    {
        juce::String text, written;
    } cases[] = {
        { "\n^|ab|^", "\r\n^|ab|^" },
        { "^|ab|^\n", "^|ab|^\r\n" },
        { "^|a\n\nb|^", "^|a\r\n\r\nb|^" },
        { "^|a\r\nb\r|^\n", "^|a\r\nb\r|^\r\n" },
        { juce::String::fromUTF8 ("^|\xc3\xa9\n\xc3\xa9|^"), juce::String::fromUTF8 ("^|\xc3\xa9\r\n\xc3\xa9|^") },
        { "^|no line feed|^", "^|no line feed|^" },
    };

    // Each case writes over the same file, so the bytes compared belong to that case only.
    for (const auto& c : cases)
    {
        ASSERT_TRUE (MidiCntrState::writeSettingsText (file, c.text));
        EXPECT_EQ (fileBytes (file), textBytes (c.written)) << c.text;
    }
    // A missing file reads as empty text.
    EXPECT_EQ (MidiCntrState::readSettingsText (dataFolder().getChildFile ("missing")), "");
}

TEST_F (EngineFixture, SettingsItemsReadFromBytesAreThoseOfTheWholeText)
{
    // Loading splits the file's bytes; it must find what splitting the file's
    // whole text finds, whatever the bytes are.
    const auto file = dataFolder().getChildFile ("items.dat");
    ASSERT_TRUE (dataFolder().createDirectory());
    // The expected item is built character by character (C, a, f, then U+00E9), so it matches both
    // the UTF-8 and the one-byte-per-character spelling.
    const auto latinCafe = juce::String::charToString ('C') + "af" + juce::String::charToString ((juce::juce_wchar) 0xe9);

    const struct
    {
        std::string bytes;
        int maxItems;
        juce::StringArray expected;
    } cases[] = {
        { "^|a|^^||^^|bc|^", 100, { "a", "", "bc" } },
        { "^|a|^^||^^|bc|^", 2, { "a", "" } },
        { "^|Caf\xc3\xa9|^^|x|^", 100, { latinCafe, "x" } }, // UTF-8
        { "^|Caf\xe9|^^|x|^", 100, { latinCafe, "x" } }, // a byte per character
        { std::string ("^|ab|^\0^|b|^", 12), 100, { "ab" } }, // ends at a NUL
        { "^|ab|", 100, {} }, // fewer than 6 characters
        { "\xc3\xa9\xc3\xa9^||", 100, {} }, // 9 bytes, 5 characters
        { "\xc3\xa9\xc3\xa9^||^", 100, { "" } },
        // Forms the framework decodes to other characters go the long way.
        { "^|ab|^\xc0\x80^|b|^", 100, { "ab", "b" } },
        { "^|a|^\xf8\x80\x80\x80\x80^|b|^", 100, { "a", "b" } },
        { "^|a\xc1\xbc^|b|^", 100, { juce::String (juce::CharPointer_UTF8 ("a\xc1\xbc^|b")) } },
        { "", 100, {} },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        const auto items = MidiCntrState::readSettingsItems (file, c.maxItems);
        // readSettingsItems works on the bytes directly; for every case it must agree with reading
        // the whole text and splitting it under the same cap.
        EXPECT_EQ (items, MidiCntrState::splitSettingsText (MidiCntrState::readSettingsText (file), c.maxItems)) << c.bytes;

        EXPECT_EQ (items, c.expected) << c.bytes << " gave " << items.joinIntoString (",");
    }

    // A missing file gives no items.
    EXPECT_TRUE (MidiCntrState::readSettingsItems (dataFolder().getChildFile ("missing"), 100).isEmpty());
}

//==============================================================================
TEST_F (EngineFixture, FavouritesRoundTrip)
{
    auto engine = startEngine();
    // The last listed setup and program numbers are used. Requiring the program to be 256 or more
    // gives it a nonzero high byte, so the two-byte split is really tested.
    const int setup = engine->model.setupBank->getBank().listObjects (4, 0).getLast();
    const int program = engine->model.programBank->getBank().listObjects (4, 0).getLast();
    ASSERT_GE (program, 256);

    engine->loadFavourites();
    // With no file, loading gives a 96-byte block of 32 three-byte entries, and nothing is written
    // until a favourite is set.
    EXPECT_EQ (engine->favourites.getSize(), 96u);
    EXPECT_FALSE (FileMan().getFavouritesFile().exists()); // nothing written until assigned

    ASSERT_TRUE (engine->setFavourite (0, 1, setup));
    ASSERT_TRUE (engine->setFavourite (31, 0, program));
    engine->saveFavourites();

    // Each slot is three bytes: the kind, then the number's high byte, then its low byte; slot 31
    // therefore fills bytes 93 to 95.
    const auto saved = fileBytes (FileMan().getFavouritesFile());
    ASSERT_EQ (saved.getSize(), 96u);
    EXPECT_EQ (saved[0], 1);
    EXPECT_EQ ((juce::uint8) saved[1], setup / 256);
    EXPECT_EQ ((juce::uint8) saved[2], setup % 256);
    EXPECT_EQ ((juce::uint8) saved[94], program / 256);
    EXPECT_EQ ((juce::uint8) saved[95], program % 256);

    // Clearing the block and loading again shows the values come from the file and not from memory
    // left over from the set calls.
    engine->favourites.reset();
    engine->loadFavourites();
    EXPECT_EQ (engine->getFavourite (0).kind, 1);
    EXPECT_EQ (engine->getFavourite (0).number, setup);
    EXPECT_EQ (engine->getFavourite (31).number, program);
    EXPECT_EQ (engine->getFavourite (5).number, 0);
    EXPECT_TRUE (engine->takeFavouritesNotice().isEmpty());
}

TEST_F (EngineFixture, DamagedFavouritesFilesGiveTheirWholeEntriesAndAreSavedWhole)
{
    auto engine = startEngine();
    const int program = engine->model.programBank->getBank().listObjects (4, 0)[0];
    const int setup = engine->model.setupBank->getBank().listObjects (4, 0)[0];
    // Even entries name a program and odd ones a setup, so a misaligned read would show the wrong
    // number in a slot.
    const auto numberOf = [&] (int entry)
    { return entry % 2 == 0 ? program : setup; };

    for (int size : { 0, 1, 95, 97, 300 })
    {
        SCOPED_TRACE (size);
        juce::MemoryBlock content ((size_t) size);
        // Fills the file entry by entry with the parity as the kind, then the number's high and
        // low bytes, cutting off at size wherever it falls within an entry.
        for (int i = 0; i < size; ++i)
        {
            const int entry = i / 3;
            const int bytes[] = { entry % 2, numberOf (entry) / 256, numberOf (entry) % 256 };
            content[i] = (char) bytes[i % 3];
        }
        writeDataFile (FileMan().getFavouritesFile(), content);

        engine->loadFavourites();
        ASSERT_EQ (engine->favourites.getSize(), 96u);
        EXPECT_TRUE (engine->takeFavouritesNotice().startsWith ("Favorites.dat is damaged."));

        // Only whole three-byte entries are taken, at most 32: 95 bytes give 31 entries, 97 bytes
        // give 32 with one byte ignored, and 300 bytes give 32.
        const int wholeEntries = juce::jmin (32, size / 3);

        for (int slot = 0; slot < 32; ++slot)
            EXPECT_EQ (engine->getFavourite (slot).number, slot < wholeEntries ? numberOf (slot) : 0) << slot;

        // Slots outside 0 to 31 are refused.
        for (int slot : { -1, 32 })
            EXPECT_FALSE (engine->setFavourite (slot, 0, 12));

        // The next save writes the proper block, the slots read unchanged.
        ASSERT_TRUE (engine->setFavourite (31, 1, 12));
        EXPECT_TRUE (engine->saveFavourites());
        const auto saved = fileBytes (FileMan().getFavouritesFile());
        ASSERT_EQ (saved.getSize(), 96u);
        // Slot 31 was just set, so only the first min(wholeEntries, 31) entries must match the
        // damaged file; for 0 or 1 byte that is nothing to compare.
        const auto kept = (size_t) juce::jmin (wholeEntries, 31) * 3;
        EXPECT_EQ (toHex (juce::MemoryBlock (saved.getData(), kept)), toHex (juce::MemoryBlock (content.getData(), kept)));
        EXPECT_EQ ((int) saved[93], 1);
        EXPECT_EQ ((int) saved[95], 12);
    }
}

TEST_F (EngineFixture, AFavouritesSaveThatCannotBeWrittenKeepsTheOldFileAndSaysSo)
{
    auto engine = startEngine();
    engine->loadFavourites();
    ASSERT_TRUE (engine->setFavourite (2, 0, 77));
    ASSERT_TRUE (engine->saveFavourites());
    const auto before = fileBytes (FileMan().getFavouritesFile());

    ASSERT_TRUE (engine->setFavourite (2, 0, 78));
    {
        // An 8-byte limit cannot hold the 96-byte block, so the save reports false.
        ScopedFileSizeLimit fullDisk (8);
        EXPECT_FALSE (engine->saveFavourites());
    }

    EXPECT_EQ (fileBytes (FileMan().getFavouritesFile()), before);
    EXPECT_TRUE (engine->saveFavourites());
    // With room again the pending change is written: slot 2 starts at byte 6, so byte 8, its low
    // number byte, holds 78.
    EXPECT_EQ ((int) fileBytes (FileMan().getFavouritesFile())[8], 78);
}

//==============================================================================
TEST_F (EngineFixture, DamagedPortNameFilesOpenWhatTheyValidlyName)
{
    // The fake offers one input and one output device, named as the valid file lists them.
    fake->setDevices (true, juce::StringArray { "V7310 In" });
    fake->setDevices (false, juce::StringArray { "V7310 Out" });

    struct Case
    {
        const char* name;
        juce::MemoryBlock content;
        bool opens;
    };

    juce::MemoryBlock good;
    // 24 bytes: the three names, each followed by its mark byte, in the order the valid case
    // needs.
    good.append ("V7310 In\x0fV7310 Out\x10NONE\x11", 24);

    juce::MemoryBlock reversed;
    reversed.append ("V7310 Out\x10V7310 In\x0fNONE\x11", 24);

    // The first 12 bytes end the file partway through the output name.
    juce::MemoryBlock truncated (good.getData(), 12);

    const Case cases[] = {
        { "valid", good, true },
        { "empty", {}, false },
        { "marks reversed", reversed, false },
        { "truncated", truncated, false },
        { "one byte", textBytes ("\x0f"), false },
        { "only marks", textBytes ("\x0f\x10\x11"), false },
        { "binary", []
          { juce::MemoryBlock b (400); for (int i = 0; i < 400; ++i) b[i] = (char) (i * 37); return b; }(),
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        dataFolder().deleteRecursively();
        writeDataFile (FileMan().getPortFile(), c.content);

        auto engine = startEngine();
        EXPECT_EQ (engine->getPorts()->isInputOpen(), c.opens);
        EXPECT_EQ (engine->getPorts()->isOutputOpen(), c.opens);
        // Whether the ports opened or not, the engine lists three port names in each case.
        EXPECT_EQ (engine->getPortNames().size(), 3);
        engine->shutdownEngine();
    }
}

TEST_F (EngineFixture, StartUpFilesFarLargerThanTheirFormatAreNotRead)
{
    offerInstrumentPorts();

    // Well-formed content beyond the size limit: even its first items and
    // names are not taken, and the files stay as they are until written.
    const auto repeated = [] (const char* text, int size)
    {
        juce::MemoryBlock bytes ((size_t) size);
        for (int i = 0; i < size; ++i)
            bytes[(size_t) i] = text[(size_t) i % std::strlen (text)];
        return bytes;
    };

    const auto limit = (int) FileMan::maximumSmallFileSize;
    // Each file is just over the limit: the settings by one byte, the ports by a valid start plus
    // limit bytes, and the favourites by three bytes.
    const auto bigSettings = repeated ("^|7|^", limit + 1);
    auto bigPorts = portFileBytes ("V7310 In", "V7310 Out");
    bigPorts.append (repeated ("-", limit).getData(), (size_t) limit);
    const auto bigFavourites = repeated ("\x01\x10\x01", limit + 3);

    writeDataFile (FileMan().getSettingsFile(), bigSettings);
    writeDataFile (FileMan().getPortFile(), bigPorts);
    writeDataFile (FileMan().getFavouritesFile(), bigFavourites);

    auto engine = startEngine();
    EXPECT_EQ (engine->settings[0], EngineFixture::versionText());
    EXPECT_EQ (engine->settings[10], "333");
    EXPECT_EQ (engine->getPortNames()[0], "NONE");
    EXPECT_FALSE (engine->getPorts()->isInputOpen());
    // The oversized port file is not rewritten at start.
    EXPECT_EQ (fileBytes (FileMan().getPortFile()), bigPorts);

    engine->loadFavourites();
    EXPECT_EQ (engine->getFavourite (0).number, 0);

    // The settings are written anew at shut-down.
    engine->shutdownEngine();
    EXPECT_EQ (MidiCntrState::splitSettingsText (settingsFileText())[0], EngineFixture::versionText());

    // Just under the limit a file is read: here closing markers only and
    // bytes that are not UTF-8, the worst case of the splitting.
    const auto markers = repeated ("|^\xff", limit - 3);
    writeDataFile (FileMan().getSettingsFile(), markers);
    engine = startEngine();
    EXPECT_EQ (engine->settings.size(), 87);
    EXPECT_EQ (engine->settings[47], "1");
}

// A settings, favourites or port-name file that is there but cannot be opened
// (no permission, a folder of its name) holds who knows what: the user is told
// it could not be read, not that it is damaged, and what it would give is at
// its defaults. It is left as it is for the whole run: not when the engine
// starts writing (the window's first frame), not when the user changes a
// setting, a favourite or a port, not at quit; nothing is kept beside it. The
// next start that can open it reads it.
TEST_F (EngineFixture, StartUpFilesThatCannotBeOpenedAreToldAndLeftAsTheyAre)
{
    // Each of the three files is made unopenable in two ways: a folder bearing the file's name, or
    // a FailingReads that refuses opens of that name.
    FileMan fileMan;

    struct Kind
    {
        juce::File file;
        juce::MemoryBlock content;
        juce::String notice;
        std::function<juce::String (MidiCntrState&)> load; // its notice
        std::function<bool (MidiCntrState&)> holdsTheFile;
        std::function<void (MidiCntrState&)> change;
    };

    // 96 zero bytes with slot 0 set to kind 1 and number 3, so a successful load shows through
    // holdsTheFile.
    juce::MemoryBlock favourites (96, true);
    favourites[0] = 1;
    favourites[2] = 3;

    const Kind kinds[] = {
        { fileMan.getSettingsFile(), textBytes (MidiCntrState::joinSettingsText (defaultSettingsWith (3, "90"))),
          "tavripv73xx.dat could not be read: the default settings are in use. Changes to the settings in this run are not saved over the file.",
          [] (MidiCntrState& e) { return e.takeSettingsNotice(); },
          [] (MidiCntrState& e) { return e.settings[3] == "90"; },
          [] (MidiCntrState& e)
          {
              e.settings.set (3, "70");
              e.readWriteSettings (1);
          } },
        { fileMan.getFavouritesFile(), favourites,
          "Favorites.dat could not be read: no favorites are shown. Changes to the favorites in this run are not saved over the file.",
          [] (MidiCntrState& e)
          {
              e.loadFavourites();
              return e.takeFavouritesNotice();
          },
          [] (MidiCntrState& e) { return e.getFavourite (0).kind == 1 && e.getFavourite (0).number == 3; },
          [] (MidiCntrState& e)
          {
              ASSERT_TRUE (e.setFavourite (1, 0, 7));
              EXPECT_TRUE (e.saveFavourites());
          } },
        { fileMan.getPortFile(), portFileBytes ("V7310 In", "V7310 Out"),
          "v7310ports.dat could not be read: the saved MIDI ports are not opened. Ports chosen in this run are not saved over the file.",
          [] (MidiCntrState& e) { return e.takePortNotice(); },
          [] (MidiCntrState& e) { return e.getPorts()->isInputOpen() && e.getPorts()->isOutputOpen(); },
          [] (MidiCntrState& e)
          {
              e.selectInputPort (1);
              e.updatePortFile (1);
          } },
    };

    for (const auto& kind : kinds)
    {
        for (const bool folder : { true, false })
        {
            SCOPED_TRACE (kind.file.getFileName() + (folder ? ": a folder of its name" : ": its open refused"));
            dataFolder().deleteRecursively();
            offerInstrumentPorts();
            kind.file.deleteFile();
            const auto inside = kind.file.getChildFile ("inside");

            if (folder)
                writeDataFile (inside, kind.content);
            else
                writeDataFile (kind.file, kind.content);

            // As the application starts it: writes held until the window shows.
            std::unique_ptr<MidiCntrState> engine;
            {
                // The refusal lasts only through construction and loading; later saves in this run
                // could open the file, and the test checks they still leave it alone.
                std::optional<FailingReads> refused;

                if (! folder)
                    refused.emplace (juce::StringArray (kind.file.getFileName()));

                // Writes::held keeps the engine from writing until startWriting is called, the way
                // the application holds writes until its window shows.
                engine = std::make_unique<MidiCntrState> (fake, MidiCntrState::Writes::held);
                EXPECT_EQ (kind.load (*engine), kind.notice);

                if (refused)
                {
                    // The refusal must really have been hit, so the notice comes from a refused
                    // open.
                    EXPECT_GT (refused->failed.load(), 0);
                }
            }

            EXPECT_FALSE (kind.holdsTheFile (*engine));
            engine->startWriting();
            kind.change (*engine);
            // An empty result from saveSessionFiles means leaving the unreadable file alone does
            // not count as a failed save.
            EXPECT_TRUE (engine->saveSessionFiles().isEmpty());
            engine->shutdownEngine();
            engine = nullptr;

            if (folder)
            {
                EXPECT_TRUE (kind.file.isDirectory());
                EXPECT_EQ (fileBytes (inside), kind.content);
            }
            else
            {
                EXPECT_EQ (fileBytes (kind.file), kind.content) << "written over";
            }

            EXPECT_TRUE (dataFolder().findChildFiles (juce::File::findFiles, false, "*.damaged").isEmpty());
            EXPECT_TRUE (dataFolder().findChildFiles (juce::File::findFiles, false, "*.saving-*").isEmpty());

            // The settings and port files that are not under test are still written in this run,
            // so only the unreadable one is held back.
            for (const auto& other : { fileMan.getSettingsFile(), fileMan.getPortFile() })
            {
                if (other != kind.file)
                {
                    EXPECT_TRUE (other.existsAsFile()) << other.getFileName() << " is written as ever";
                }
            }

            if (! folder)
            {
                // With the refusal gone, a new engine reads the untouched file, gives no notice
                // and holds its content.
                engine = startEngine();
                EXPECT_TRUE (kind.load (*engine).isEmpty());
                EXPECT_TRUE (kind.holdsTheFile (*engine));
            }
        }
    }
}
