#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "librarian/FileMan.h"
#include "object_model/FactoryBanks.h"
#include "support/BankLoads.h"
#include "support/EngineFixture.h"
#include "support/FailingReads.h"
#include "support/ScopedFileSizeLimit.h"
#include "widgets/EngineHooks.h"

#include <optional>

using namespace testsupport;

namespace
{
const int savedTypes[] = { ObjectType::program, ObjectType::setup, ObjectType::fxChain, ObjectType::multiInfo, ObjectType::keyMap, ObjectType::intonationTable, ObjectType::shiftPattern, ObjectType::velocityPattern, ObjectType::song, ObjectType::algorithm };

juce::MemoryBlock bankImage (MidiCntrState& engine, int type)
{
    return engine.model.getBankOfType (type)->getBankImage();
}

juce::MemoryBlock factoryBankImage (int type)
{
    ObjectBank bank;
    bank.loadBank (type, FactoryBanks::getFactoryImage (type), 1, FactoryBanks::getLastNumber (type));
    return bank.getBankImage();
}
} // namespace

TEST_F (EngineFixture, FirstStartRunsOnFactoryDataAndASecondStartReadsBackTheSame)
{
    std::map<int, juce::MemoryBlock> firstImages;
    juce::MemoryBlock firstSettings;

    {
        auto engine = startEngine();

        for (auto type : FactoryBanks::getBankTypes())
        {
            SCOPED_TRACE (type);
            EXPECT_GT (engine->model.getBankOfType (type)->getNumRecords(), 0);
            EXPECT_EQ (bankImage (*engine, type), factoryBankImage (type));
            firstImages[type] = bankImage (*engine, type);
        }

        // Setup 1 is the setup being edited, program 1 plays on every channel.
        const auto setup1 = engine->model.setupBank->getBank().extractObject (1);
        ASSERT_FALSE (setup1.isEmpty());
        EXPECT_EQ (engine->model.multiEdit->getImage().getBlock(), setup1);

        const auto program1 = engine->model.programBank->getBank().extractObject (1);
        ASSERT_FALSE (program1.isEmpty());

        for (int channel = 0; channel < 16; ++channel)
        {
            EXPECT_EQ (engine->loadedProgram[(size_t) channel], 1);
            EXPECT_EQ (engine->getParamMap().getChannelProgram (channel), 1);
            EXPECT_EQ (engine->model.programEdits[channel]->getProgramImage(), program1) << channel;
        }

        engine->shutdownEngine();
        firstSettings = fileBytes (FileMan().getSettingsFile());
    }

    // Nothing changed, so no bank file was written: the next start runs on
    // the factory data again.
    FileMan fileMan;

    for (auto type : FactoryBanks::getBankTypes())
        EXPECT_FALSE (fileMan.getBankDataFile (type).exists()) << type;

    {
        auto engine = startEngine();

        for (auto type : FactoryBanks::getBankTypes())
            EXPECT_EQ (bankImage (*engine, type), firstImages[type]) << type;

        const auto savedItems = MidiCntrState::splitSettingsText (FileMan().getSettingsFile().loadFileAsString());
        for (int i = 0; i < 55; ++i)
            EXPECT_EQ (engine->settings[i], savedItems[i]) << i;

        engine->shutdownEngine();
    }

    for (auto type : FactoryBanks::getBankTypes())
        EXPECT_FALSE (fileMan.getBankDataFile (type).exists()) << type;

    EXPECT_EQ (fileBytes (fileMan.getSettingsFile()), firstSettings);
}

// Two copies run on one data folder (the second launch is allowed): at exit
// each writes only the banks it changed, so the copy that changed nothing
// never writes its start-up banks over what the other received.
TEST_F (EngineFixture, AtExitABankIsWrittenOnlyWhenItChanged)
{
    auto receiving = startEngine();
    auto idle = startEngine();

    const auto program2 = receiving->model.programBank->getBank().copyObject (2);
    ASSERT_FALSE (program2.isEmpty());
    receiving->model.programBank->getBank().removeObject (2);
    receiving->model.getBankOfType (ObjectType::multiInfo)->removeObject (1);
    const auto received = bankImage (*receiving, ObjectType::program);

    receiving->shutdownEngine();
    idle->shutdownEngine();

    FileMan fileMan;
    EXPECT_EQ (fileBytes (fileMan.getProgramDataFile()), received);
    EXPECT_TRUE (fileMan.getBankDataFile (ObjectType::multiInfo).existsAsFile());

    for (auto type : savedTypes)
        if (type != ObjectType::program && type != ObjectType::multiInfo)
        {
            EXPECT_FALSE (fileMan.getBankDataFile (type).exists()) << type;
        }

    // Written again only after a further change.
    auto next = startEngine();
    EXPECT_EQ (bankImage (*next, ObjectType::program), received);
    EXPECT_TRUE (next->saveUserDataFiles().isEmpty());
    fileMan.getProgramDataFile().deleteFile();
    next->shutdownEngine();
    EXPECT_FALSE (fileMan.getProgramDataFile().exists());
}

TEST_F (EngineFixture, DamagedBankFilesLoadWhatIsValidOrTheFactoryData)
{
    const auto factory = factoryBankImage (ObjectType::program);
    ASSERT_GT (factory.getSize(), 1000u);

    ObjectBank full;
    full.loadBank (ObjectType::program, factory, 1, 8191);
    const auto allRecords = full.getNumRecords();

    juce::MemoryBlock random (100000);
    juce::Random rng (42);
    for (size_t i = 0; i < random.getSize(); ++i)
        random[i] = (char) rng.nextInt (256);

    juce::MemoryBlock taggedGarbage = factory;
    for (size_t i = 300; i < taggedGarbage.getSize(); i += 97)
        taggedGarbage[i] = (char) 0xff;

    struct Case
    {
        const char* name;
        juce::MemoryBlock content;
        bool expectFactory;
    };

    const Case cases[] = {
        { "empty file", {}, true },
        { "one byte", juce::MemoryBlock (1, true), true },
        { "random bytes", random, true },
        { "another type's bank", factoryBankImage (ObjectType::song), true },
        { "cut in half", juce::MemoryBlock (factory.getData(), factory.getSize() / 2), false },
        { "cut after the first record tag", juce::MemoryBlock (factory.getData(), 40), false },
        { "bytes overwritten throughout", taggedGarbage, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        dataFolder().deleteRecursively();
        writeDataFile (FileMan().getProgramDataFile(), c.content);

        auto engine = startEngine();
        const auto& bank = engine->model.programBank->getBank();

        if (c.expectFactory)
        {
            EXPECT_EQ (bank.getBankImage(), factory);
        }
        else
        {
            EXPECT_LE (bank.getNumRecords(), allRecords);
            EXPECT_LE (bank.getBankImageSize(), (int) factory.getSize());
        }

        // Every channel still loaded something it can show, and nothing broke.
        for (int channel = 0; channel < 16; ++channel)
            EXPECT_EQ (engine->getParamMap().getChannelProgram (channel), 1);

        engine->shutdownEngine();
    }
}

TEST_F (EngineFixture, AnEmptyBankLeavesAnEmptyFileAndTheNextStartUsesTheFactoryData)
{
    {
        auto engine = startEngine();
        engine->model.getBankOfType (ObjectType::keyMap)->clear();
        engine->shutdownEngine();
    }

    const auto file = FileMan().getKeyMapDataFile();
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);

    auto engine = startEngine();
    EXPECT_EQ (bankImage (*engine, ObjectType::keyMap), factoryBankImage (ObjectType::keyMap));
}

TEST_F (EngineFixture, AFailedBankWriteAtShutDownKeepsThePreviousFile)
{
    {
        auto first = startEngine();
        first->model.programBank->getBank().removeObject (3);
        first->shutdownEngine();
    }

    const auto before = fileBytes (FileMan().getProgramDataFile());
    ASSERT_GT (before.getSize(), 64u * 1024u);

    auto engine = startEngine();
    engine->model.programBank->getBank().removeObject (2);
    ASSERT_NE (bankImage (*engine, ObjectType::program), before);

    {
        ScopedFileSizeLimit limit (64 * 1024);
        engine->shutdownEngine();
    }

    EXPECT_EQ (fileBytes (FileMan().getProgramDataFile()), before);
    EXPECT_EQ (dataFolder().getNumberOfChildFiles (juce::File::findFiles, "*temp*"), 0);

    // Written when the disk has room again.
    EXPECT_TRUE (engine->saveUserDataFiles().isEmpty());
    EXPECT_EQ (fileBytes (FileMan().getProgramDataFile()), bankImage (*engine, ObjectType::program));
}

TEST_F (EngineFixture, ValueTextsComeFromTheObjectModel)
{
    auto engine = startEngine();

    EXPECT_EQ (engine->getParameterValueText (1, 1), "ON"); // strip slot 1, format 778
    EXPECT_EQ (engine->getParameterValueText (1, 0), "OFF");
    EXPECT_EQ (engine->getParameterValueText (4, 50), "50%"); // format 782
    EXPECT_EQ (engine->getParameterValueText (263, 99), "99"); // controller row
    EXPECT_EQ (engine->getParameterValueText (5000, 1), "");
}

TEST_F (EngineFixture, WidgetsFindTheBanksOfTheEngine)
{
    auto engine = startEngine();

    EXPECT_EQ (EngineHooks::setupBankOf (engine.get()), &engine->model.setupBank->getBank());
    EXPECT_EQ (EngineHooks::arpPresetBankOf (engine.get()), &engine->model.arpPresets.bank);
    EXPECT_EQ (EngineHooks::multiInfoOf (engine.get()), &engine->model.multiInfo);
    EXPECT_EQ (EngineHooks::setupBankOf (nullptr), nullptr);
}

// A bank data file that holds none of its objects is damaged: the factory bank
// is in use, the user is told once, and at the next save the file is kept
// beside byte for byte (never over an earlier copy) before the factory bank
// replaces it. A file that loads in part is written back whole and kept
// nowhere; an empty one tells nothing.
TEST_F (EngineFixture, ADamagedBankFileIsKeptAsideAndToldOnce)
{
    juce::MemoryBlock random (5000);
    juce::Random rng (7);
    for (size_t i = 0; i < random.getSize(); ++i)
        random[i] = (char) rng.nextInt (256);

    const auto programs = factoryBankImage (ObjectType::program);
    const juce::MemoryBlock half (programs.getData(), programs.getSize() / 2);
    ObjectBank halfBank;
    halfBank.loadBank (ObjectType::program, half, 1, 8191);
    const auto halfPrograms = juce::String (halfBank.listObjects (4, 0).size());
    auto closed = half;
    closed.append ("<Prog*Bank", 10);

    struct Case
    {
        const char* name;
        int type;
        juce::MemoryBlock content;
        juce::String notice; // empty: none
        const char* keptAs; // empty: nothing kept
        bool earlierCopy = false;
        juce::MemoryBlock inUse {}; // empty: the factory bank when told, else the file's
    };

    const Case cases[] = {
        { "random bytes", ObjectType::program, random,
          "V73XX_Program Data.dat is damaged: the factory Program bank is in use. The old file is kept as V73XX_Program Data.dat.damaged at the next save.",
          "V73XX_Program Data.dat.damaged" },
        { "another type's bank, kept beside an earlier copy", ObjectType::setup, factoryBankImage (ObjectType::song),
          "V73XX_Multi Data.dat is damaged: the factory Multi bank is in use. The old file is kept as V73XX_Multi Data.dat (2).damaged at the next save.",
          "V73XX_Multi Data.dat (2).damaged", true },
        { "cut before its first record", ObjectType::keyMap, juce::MemoryBlock (factoryBankImage (ObjectType::keyMap).getData(), 12),
          "V73XX_KeyMap_Data.dat is damaged: the factory Key Map bank is in use. The old file is kept as V73XX_KeyMap_Data.dat.damaged at the next save.",
          "V73XX_KeyMap_Data.dat.damaged" },
        { "arpeggiator presets, never written", ObjectType::arpPreset, random,
          "V73XX_Arp_Data.dat is damaged: the factory Arp Preset bank is in use.", "" },
        { "cut in half", ObjectType::program, half,
          "V73XX_Program Data.dat is cut short: the file ends before the end of its bank, so only the " + halfPrograms
              + " Programs in front of the cut are in use. The old file is kept as V73XX_Program Data.dat.damaged at the next save.",
          "V73XX_Program Data.dat.damaged", false, closed },
        { "empty", ObjectType::song, {}, "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        dataFolder().deleteRecursively();
        const auto file = FileMan().getBankDataFile (c.type);
        const auto earlier = file.getSiblingFile (file.getFileName() + ".damaged");
        const juce::MemoryBlock earlierBytes ("from before", 11);
        writeDataFile (file, c.content);

        if (c.earlierCopy)
            writeDataFile (earlier, earlierBytes);

        const juce::String notice (c.notice);
        juce::MemoryBlock inUse;

        {
            auto engine = startEngine();
            EXPECT_EQ (engine->takeBankNotices(), notice.isEmpty() ? juce::StringArray() : juce::StringArray (notice));
            EXPECT_TRUE (engine->takeBankNotices().isEmpty()) << "told once";
            EXPECT_EQ (engine->takeSettingsNotice(), juce::String());

            auto& bank = *engine->model.getBankOfType (c.type);

            if (notice.isNotEmpty() && c.inUse.isEmpty())
            {
                EXPECT_EQ (bank.getBankImage(), factoryBankImage (c.type));
            }
            else if (c.content.getSize() > 0)
            {
                // A change of this session; the bytes past the last whole record stay.
                ASSERT_EQ (bank.getBankImage(), c.inUse.isEmpty() ? c.content : c.inUse);
                bank.removeObject (bank.listObjects (4, 0).getFirst());
            }

            if (juce::String (c.keptAs).isNotEmpty())
            {
                // No room for the copy: the damaged file is not written over.
                ScopedFileSizeLimit fullDisk (3);
                EXPECT_EQ (engine->saveUserDataFiles(), juce::StringArray (file.getFileName()));
            }

            EXPECT_EQ (fileBytes (file), c.content) << "untouched until a save";
            engine->shutdownEngine();
            inUse = bank.getBankImage();
        }

        if (c.earlierCopy)
        {
            EXPECT_EQ (fileBytes (earlier), earlierBytes);
        }

        const auto kept = dataFolder().findChildFiles (juce::File::findFiles, false, "*.damaged");

        if (juce::String (c.keptAs).isNotEmpty())
        {
            EXPECT_EQ (fileBytes (file.getSiblingFile (c.keptAs)), c.content);
            EXPECT_EQ (fileBytes (file), c.inUse.isEmpty() ? factoryBankImage (c.type) : inUse);
        }
        else
        {
            EXPECT_EQ (kept.size(), 0);
            EXPECT_EQ (fileBytes (file), c.content.isEmpty() || c.type == ObjectType::arpPreset ? c.content : inUse);
        }

        if (c.content.getSize() > 0 && notice.isEmpty())
        {
            const auto written = fileBytes (file);
            const auto tail = c.content.getSize() - 600;
            ASSERT_GT (written.getSize(), 600u);
            EXPECT_EQ (juce::MemoryBlock (written.begin() + written.getSize() - 600, 600), juce::MemoryBlock (c.content.begin() + tail, 600));
        }

        // The next start finds what was written, tells nothing and keeps nothing more.
        auto engine = startEngine();
        EXPECT_EQ (engine->takeBankNotices(), c.type == ObjectType::arpPreset ? juce::StringArray (notice) : juce::StringArray());
        engine->shutdownEngine();
        EXPECT_EQ (dataFolder().findChildFiles (juce::File::findFiles, false, "*.damaged").size(), kept.size());
    }
}

// While the saves of damaged files keep failing, every start tells where the
// old file is kept and every start and quit keeps it there: one copy of each,
// not one more at each. Once the saves go through, the copy stays the only one.
TEST_F (EngineFixture, ADamagedFileWhoseSaveKeepsFailingIsKeptOnce)
{
    const auto settingsFile = FileMan().getSettingsFile();
    const auto bankFile = FileMan().getBankDataFile (ObjectType::program);
    const auto damagedSettings = juce::MemoryBlock ("^|a|^", 5);
    juce::MemoryBlock damagedBank (5000);
    damagedBank.fillWith (0x5a);
    writeDataFile (settingsFile, damagedSettings);
    writeDataFile (bankFile, damagedBank);

    // The disk refuses the new bytes of these two files; the copies go through.
    FileMan::setSaveStepHook ([&] (FileMan::SaveStep step, const juce::File& file)
                              {
                                  const auto name = file.getFileName();
                                  return step != FileMan::SaveStep::write
                                         || ! (name.startsWith (settingsFile.getFileName() + ".saving-") || name.startsWith (bankFile.getFileName() + ".saving-")); });

    for (int start = 0; start < 3; ++start)
    {
        SCOPED_TRACE (start);
        auto engine = startEngine();
        EXPECT_EQ (engine->takeSettingsNotice(), "tavripv73xx.dat is damaged: the default settings are in use. "
                                                 "The old file is kept as tavripv73xx.dat.damaged at the next save.");
        EXPECT_EQ (engine->takeBankNotices(), juce::StringArray ("V73XX_Program Data.dat is damaged: the factory Program bank is in use. "
                                                                 "The old file is kept as V73XX_Program Data.dat.damaged at the next save."));
        EXPECT_EQ (engine->saveSessionFiles(), juce::StringArray ({ "tavripv73xx.dat", "V73XX_Program Data.dat" }));
        engine->shutdownEngine();
    }

    FileMan::setSaveStepHook (nullptr);
    const auto kept = [] { return dataFolder().findChildFiles (juce::File::findFiles, false, "*.damaged"); };
    ASSERT_EQ (kept().size(), 2);
    EXPECT_EQ (fileBytes (settingsFile), damagedSettings);
    EXPECT_EQ (fileBytes (bankFile), damagedBank);
    EXPECT_EQ (fileBytes (settingsFile.getSiblingFile ("tavripv73xx.dat.damaged")), damagedSettings);
    EXPECT_EQ (fileBytes (bankFile.getSiblingFile ("V73XX_Program Data.dat.damaged")), damagedBank);

    runOnce();
    EXPECT_EQ (fileBytes (bankFile), factoryBankImage (ObjectType::program));
    EXPECT_EQ (kept().size(), 2);
    EXPECT_EQ (dataFolder().findChildFiles (juce::File::findFiles, false, "*.saving-*").size(), 0);
}

// A load that runs out of memory says nothing about the file, which may well
// be whole: the user is told it could not be read, the factory bank is in use,
// and the file is left as it is for the whole run, however the bank changes:
// no copy kept, nothing written over it, no save reported as failed. The next
// start reads it whole. The file is large, so that it is read in pieces on
// the loader's threads.
TEST_F (EngineFixture, ABankFileWhoseLoadRunsOutOfMemoryIsToldAndLeftAsItIs)
{
    const auto image = largeProgramBank();
    ASSERT_GT (image.getSize(), 8 * ObjectBank::defaultPieceSize);
    const auto file = FileMan().getProgramDataFile();
    writeDataFile (file, image);

    std::unique_ptr<MidiCntrState> engine;
    {
        const FailingTagListGrowths outOfMemory (0);
        engine = startEngine();
    }

    EXPECT_EQ (engine->takeBankNotices(), juce::StringArray ("V73XX_Program Data.dat could not be read: the factory Program bank is in use. "
                                                             "Changes to the Program bank in this run are not saved over the file."));
    EXPECT_TRUE (sameBlock (bankImage (*engine, ObjectType::program), factoryBankImage (ObjectType::program)));

    engine->model.programBank->getBank().removeObject (2);
    engine->model.getBankOfType (ObjectType::keyMap)->removeObject (1);
    EXPECT_TRUE (engine->saveSessionFiles().isEmpty());
    engine->shutdownEngine();
    engine = nullptr;

    EXPECT_TRUE (sameBlock (fileBytes (file), image)) << "written over";
    EXPECT_TRUE (FileMan().getKeyMapDataFile().existsAsFile()) << "the other banks are saved as ever";
    EXPECT_TRUE (dataFolder().findChildFiles (juce::File::findFiles, false, "*.damaged").isEmpty());

    auto next = startEngine();
    EXPECT_TRUE (next->takeBankNotices().isEmpty());
    EXPECT_TRUE (sameBlock (bankImage (*next, ObjectType::program), image));
}

// A bank file that is there but cannot be opened (no permission, a folder of
// its name) or read (a failing disk) is no missing file: the user is told it
// could not be read, the factory bank is in use, and the file is left as it
// is for the whole run, however the bank changes. Any read that fails makes
// it so, also one behind records that were read whole, up to the end tag's
// read after every record: only bytes that end early make a file cut short.
// The next start that can read it reads it whole.
TEST_F (EngineFixture, ABankFileThatCannotBeOpenedOrReadIsToldAndLeftAsItIs)
{
    const auto image = largeProgramBank();
    const auto file = FileMan().getProgramDataFile();
    const auto inside = file.getChildFile ("inside");
    writeDataFile (file, image);
    const auto readsOfAWholeLoad = readsOfABankLoad (ObjectType::program, file);
    ASSERT_GT (readsOfAWholeLoad, 8) << "read in pieces";

    struct Case
    {
        const char* name;
        bool folder;
        std::optional<FactoryBanks::ReadStep> failing;
        int readsGoingAhead = 0;
        bool oneThread = false; // the pieces read in the file's order, so the failing one lies behind records
        bool lastReadAlone = false;
    };

    const Case cases[] = {
        { "a folder of its name", true, std::nullopt },
        { "its open refused", false, FactoryBanks::ReadStep::open },
        { "its reads failing", false, FactoryBanks::ReadStep::read },
        { "the end tag's read failing, after every record was read", false, FactoryBanks::ReadStep::read, readsOfAWholeLoad - 1, false, true },
        { "a read failing part-way through the records, on one thread", false, FactoryBanks::ReadStep::read, 3, true },
        { "a read failing part-way through the records, on the loader's threads", false, FactoryBanks::ReadStep::read, readsOfAWholeLoad / 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        dataFolder().deleteRecursively();

        if (c.folder)
            writeDataFile (inside, textBytes ("the user's"));
        else
            writeDataFile (file, image);

        std::unique_ptr<MidiCntrState> engine;
        {
            std::optional<FailingReads> failing;
            std::optional<FailingThreadStarts> noLoaderThreads;

            if (c.failing)
                failing.emplace (juce::StringArray (file.getFileName()), *c.failing, c.readsGoingAhead);

            if (c.oneThread)
                noLoaderThreads.emplace ([] (int) { return true; });

            engine = startEngine();

            if (c.lastReadAlone)
            {
                EXPECT_EQ (failing->seen.load(), readsOfAWholeLoad);
                EXPECT_EQ (failing->failed.load(), 1) << "the last read alone";
            }
        }

        EXPECT_EQ (engine->takeBankNotices(), juce::StringArray ("V73XX_Program Data.dat could not be read: the factory Program bank is in use. "
                                                                 "Changes to the Program bank in this run are not saved over the file."));
        EXPECT_TRUE (sameBlock (bankImage (*engine, ObjectType::program), factoryBankImage (ObjectType::program)));

        engine->model.programBank->getBank().removeObject (2);
        EXPECT_TRUE (engine->saveSessionFiles().isEmpty());
        engine->shutdownEngine();
        engine = nullptr;

        if (c.folder)
        {
            EXPECT_TRUE (file.isDirectory());
            EXPECT_EQ (fileBytes (inside), textBytes ("the user's"));
        }
        else
        {
            EXPECT_TRUE (sameBlock (fileBytes (file), image)) << "written over";
        }

        EXPECT_TRUE (dataFolder().findChildFiles (juce::File::findFiles, false, "*.damaged").isEmpty());
        EXPECT_TRUE (dataFolder().findChildFiles (juce::File::findFiles, false, "*.saving-*").isEmpty());
        EXPECT_TRUE (FileMan().getSettingsFile().existsAsFile()) << "the other files are written as ever";

        if (! c.folder)
        {
            auto next = startEngine();
            EXPECT_TRUE (next->takeBankNotices().isEmpty());
            EXPECT_TRUE (sameBlock (bankImage (*next, ObjectType::program), image));
        }
    }
}

// Beside the failed reads above: a file whose bytes end early, with no read
// failing, is cut short, whether it ends where a read failed above or right in
// front of its end tag. What it holds is in use, and the next save keeps the
// file aside and writes the bank, closed, over it: the start after tells nothing.
TEST_F (EngineFixture, ABankFileThatEndsEarlyIsCutShortAndReplacedAtTheNextSave)
{
    const auto image = largeProgramBank();
    const auto file = FileMan().getProgramDataFile();
    const auto kept = file.getSiblingFile ("V73XX_Program Data.dat.damaged");

    for (const auto size : { 3 * ObjectBank::defaultPieceSize, image.getSize() - (size_t) BankFormat::bankTagLength })
    {
        SCOPED_TRACE ((int) size);
        dataFolder().deleteRecursively();
        const juce::MemoryBlock cut (image.getData(), size);
        writeDataFile (file, cut);

        ObjectBank expected;
        expected.loadBank (ObjectType::program, cut, 1, 8191);
        const auto inUse = expected.listObjects (4, 0).size();
        ASSERT_GT (inUse, 500);
        auto closed = cut;
        closed.append (BankFormat::forType (ObjectType::program)->bankEndTag, (size_t) BankFormat::bankTagLength);

        {
            auto engine = startEngine();
            EXPECT_EQ (engine->takeBankNotices(), juce::StringArray ("V73XX_Program Data.dat is cut short: the file ends before the end of its bank, so only the "
                                                                     + juce::String (inUse) + " Programs in front of the cut are in use. "
                                                                     "The old file is kept as V73XX_Program Data.dat.damaged at the next save."));
            EXPECT_TRUE (sameBlock (bankImage (*engine, ObjectType::program), closed));
            EXPECT_TRUE (sameBlock (fileBytes (file), cut)) << "untouched until a save";

            EXPECT_TRUE (engine->saveSessionFiles().isEmpty());
            EXPECT_TRUE (sameBlock (fileBytes (kept), cut));
            EXPECT_TRUE (sameBlock (fileBytes (file), closed));
            engine->shutdownEngine();
        }

        auto next = startEngine();
        EXPECT_TRUE (next->takeBankNotices().isEmpty());
        EXPECT_TRUE (sameBlock (bankImage (*next, ObjectType::program), closed));
        EXPECT_EQ (dataFolder().findChildFiles (juce::File::findFiles, false, "*.damaged").size(), 1);
    }
}

// A loader thread the system cannot start leaves its pieces to the others:
// the bank loads whole, as ever, and nothing is told.
TEST_F (EngineFixture, ABankFileLoadsWholeWhenTheLoaderThreadsCannotStart)
{
    const auto image = largeProgramBank();
    writeDataFile (FileMan().getProgramDataFile(), image);
    ObjectBank expected;
    expected.loadBank (ObjectType::program, image, 1, 8191);

    for (const int firstFailing : { 1, 2 })
    {
        SCOPED_TRACE ("thread " + juce::String (firstFailing) + " and those behind it fail");
        const FailingThreadStarts failing ([firstFailing] (int number)
                                           { return number >= firstFailing; });
        auto engine = startEngine();
        EXPECT_GT (failing.tried.load(), 0) << "read in pieces";
        EXPECT_TRUE (engine->takeBankNotices().isEmpty());

        const auto& bank = engine->model.programBank->getBank();
        EXPECT_TRUE (sameBlock (bank.getBankImage(), image));
        EXPECT_EQ (bank.listObjects (4, 0), expected.listObjects (4, 0));
        EXPECT_EQ (bank.extractObject (2999), expected.extractObject (2999));
    }
}
