// An engine built with its writes held, as the application builds it before it
// knows the display will have it: it only reads the data folder until the
// window takes it, and then writes what an ordinary start writes.
#include <gtest/gtest.h>

#include "librarian/FileMan.h"
#include "processor/MivaroAudioProcessor.h"
#include "support/AppProcess.h"
#include "support/EngineFixture.h"
#include "support/FolderContent.h"
#include "support/HeldLock.h"

#include <map>

using namespace testsupport;

namespace
{
juce::StringArray namesIn (const FolderContent& content)
{
    juce::StringArray names;

    for (const auto& entry : content)
        names.add (entry.first);

    return names;
}

class HeldWrites : public EngineFixture
{
protected:
    FileMan fileMan;
    const juce::File appData = fileMan.getDataDirectory();
    const juce::File dataFolder = fileMan.getDataFolder();
    const juce::String killedSave = ".saving-" + juce::String (endedProcessId());

    /** What a start finds: damaged bank and preset bank files, no settings or
        port-name file, and the temporary files of saves a kill cut off, next
        to one of a save still running. */
    void prepareDamagedStart()
    {
        appData.deleteRecursively();
        writeDataFile (fileMan.getProgramDataFile(), textBytes ("thirty bytes of no bank at all"));
        writeDataFile (MivaroAudioProcessor::getDefaultBankFile(), textBytes ("no preset bank"));
        writeDataFile (dataFolder.getChildFile (FileMan::getSettingsFileName() + killedSave), textBytes ("^|a|^^|b|^^|c|^"));
        writeDataFile (appData.getChildFile ("Untitled.v73xx_arr" + killedSave), textBytes ("^|a|^^|b|^^|c|^"));
        liveSave = nullptr;
        writeDataFile (runningSave, textBytes ("x"));
        liveSave = std::make_unique<HeldLock> (runningSave, true);
        ASSERT_TRUE (liveSave->held);
    }

    // The temporary file of a save that runs is locked while it is written.
    const juce::File runningSave = dataFolder.getChildFile ("V73XX_Multi Data.dat.saving-" + juce::String (getpid()) + "-5a7e0001");
    std::unique_ptr<HeldLock> liveSave;

    std::unique_ptr<MivaroAudioProcessor> heldProcessor()
    {
        return std::make_unique<MivaroAudioProcessor> (fake, MidiCntrState::Writes::held);
    }
};
} // namespace

// Built and dropped without a window, it leaves the folders byte for byte as
// they were, whatever it found there; what it found damaged it still tells.
TEST_F (HeldWrites, AnEngineNeverTakenWritesNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        bool damaged;
    };

    const Case cases[] = {
        { "nothing there yet", [this] { appData.deleteRecursively(); }, false },
        { "damaged files and what killed saves left", [this] { prepareDamagedStart(); }, true },
        { "settings, an empty port-name file, a damaged bank",
          [this]
          {
              appData.deleteRecursively();
              writeSettingsFile (MidiCntrState::joinSettingsText (defaultSettingsWith (3, "90")));
              writeDataFile (FileMan().getPortFile(), {});
              writeDataFile (fileMan.getFxChainDataFile(), textBytes ("garbage"));
          },
          true },
        { "a damaged settings file", [this] { appData.deleteRecursively(); writeSettingsFile ("^|two|^^|items|^"); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.prepare();
        const bool existed = appData.exists();
        const auto before = folderContent (appData);

        auto processor = heldProcessor();
        auto& engine = processor->getEngine();
        EXPECT_FALSE (engine.isWriting());
        EXPECT_EQ (folderContent (appData), before) << "built";

        juce::StringArray notices (engine.takeSettingsNotice());
        notices.addArray (engine.takeBankNotices());
        notices.removeEmptyStrings();
        EXPECT_EQ (notices.isEmpty(), ! c.damaged) << notices.joinIntoString ("\n");

        processor = nullptr;
        EXPECT_EQ (appData.exists(), existed);
        EXPECT_EQ (folderContent (appData), before) << "dropped";
    }
}

// Taken, it does what an ordinary start of the same folder does, in the same
// state of the folder: what killed saves left goes, the missing settings and
// port-name files are made, the notices wait to be told; and its shut-down
// writes the same files (the damaged bank kept beside, the factory bank over it).
TEST_F (HeldWrites, AnEngineTakenWritesAsAnOrdinaryStart)
{
    prepareDamagedStart();
    const auto found = folderContent (appData);

    auto ordinary = std::make_unique<MivaroAudioProcessor> (fake);
    const auto afterStart = folderContent (appData);
    const auto notices = ordinary->getEngine().takeBankNotices();
    ordinary = nullptr;
    const auto afterShutDown = folderContent (appData);

    // The ordinary start itself, as the held one has to match it.
    const auto settingsName = FileMan::getSettingsFileName();
    const auto inData = [this] (const juce::String& name) { return dataFolder.getChildFile (name).getRelativePathFrom (appData); };
    EXPECT_EQ (MidiCntrState::splitSettingsText (afterStart.at (inData (settingsName)).toString()), defaultSettingsWith (0, versionText()));
    EXPECT_EQ (afterStart.count (inData (FileMan().getPortFile().getFileName())), 1u);
    EXPECT_EQ (afterStart.count (inData (settingsName + killedSave)), 0u);
    EXPECT_EQ (afterStart.count (runningSave.getRelativePathFrom (appData)), 1u);
    EXPECT_EQ (afterShutDown.count (inData ("V73XX_Program Data.dat.damaged")), 1u);
    ASSERT_EQ (notices.size(), 1);

    prepareDamagedStart();
    auto held = heldProcessor();
    auto& engine = held->getEngine();
    EXPECT_EQ (folderContent (appData), found);

    engine.startWriting();
    EXPECT_TRUE (engine.isWriting());
    EXPECT_EQ (namesIn (folderContent (appData)), namesIn (afterStart));
    EXPECT_EQ (folderContent (appData), afterStart);

    // Once: a second call finds nothing owed.
    dataFolder.getChildFile (settingsName).deleteFile();
    engine.startWriting();
    EXPECT_FALSE (dataFolder.getChildFile (settingsName).exists());

    EXPECT_EQ (engine.takeBankNotices(), notices);
    held = nullptr;
    EXPECT_EQ (namesIn (folderContent (appData)), namesIn (afterShutDown));
    EXPECT_EQ (folderContent (appData), afterShutDown);
}

// The files it owes are made only while still missing (or empty): another copy
// of the program may have written them since.
TEST_F (HeldWrites, WhatAnotherCopyWroteMeanwhileStays)
{
    appData.deleteRecursively();
    auto held = heldProcessor();

    const auto settings = MidiCntrState::joinSettingsText (defaultSettingsWith (3, "90"));
    writeSettingsFile (settings);
    savePortNames ("Other In", "Other Out");

    held->getEngine().startWriting();
    EXPECT_EQ (FileMan().getSettingsFile().loadFileAsString(), settings);
    EXPECT_EQ (fileBytes (FileMan().getPortFile()), portFileBytes ("Other In", "Other Out"));
}
