#include <gtest/gtest.h>

#include "librarian/FileMan.h"
#include "object_model/FactoryBanks.h"
#include "object_model/RZ7Class.h"
#include "support/TestEnvironment.h"

namespace
{
juce::File dataFolder()
{
    return testsupport::TestEnvironment::applicationDataFolder().getChildFile ("Mivaro V7310");
}

void writeDataFile (int objectType, const juce::MemoryBlock& content)
{
    auto file = dataFolder().getChildFile (FactoryBanks::getDataFileName (objectType));
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithData (content.getData(), content.getSize()));
}

int countValid (const ObjectBank& bank)
{
    return bank.listObjects (4, 0).size();
}
} // namespace

TEST (RZ7Class, BuildsEveryHolderEmpty)
{
    RZ7Class model;

    ASSERT_EQ (model.programEdits.size(), 16);
    for (auto* edit : model.programEdits)
        EXPECT_NE (edit, nullptr);
    EXPECT_EQ (model.programEdits[16], nullptr);

    // The six heap holders are invisible children, in the order they were built.
    ASSERT_EQ (model.getNumChildComponents(), 6);
    EXPECT_EQ (model.getChildComponent (0), model.fifo.get());
    EXPECT_EQ (model.getChildComponent (1), model.programBank.get());
    EXPECT_EQ (model.getChildComponent (2), model.setupBank.get());
    EXPECT_EQ (model.getChildComponent (3), model.multiEdit.get());
    EXPECT_EQ (model.getChildComponent (4), model.fxChains.get());
    EXPECT_EQ (model.getChildComponent (5), model.master.get());
    for (auto* child : model.getChildren())
        EXPECT_FALSE (child->isVisible());

    EXPECT_EQ (model.currentSetupNumber.load(), 1);
    EXPECT_EQ (model.editMode.load(), 1);
    EXPECT_EQ (model.shownProgramNumbers[3], 0);
    EXPECT_EQ (model.spool.getNumMessages(), 0);

    for (auto type : FactoryBanks::getBankTypes())
    {
        ASSERT_NE (model.getBankOfType (type), nullptr) << type;
        EXPECT_EQ (model.getBankOfType (type)->getNumRecords(), 0) << type;
    }
    EXPECT_NE (model.getBankOfType (ObjectType::sample), nullptr);
    EXPECT_EQ (model.getBankOfType (ObjectType::multiInfo), &model.multiInfo.bank);
    EXPECT_EQ (model.getBankOfType (ObjectType::fxChain), &model.fxChains->bank);
    EXPECT_EQ (model.getBankOfType (12345), nullptr);
}

TEST (RZ7Class, ReadersReturnTheWholeFileOrNothing)
{
    RZ7Class model;
    EXPECT_TRUE (model.readProgramDataFile().isEmpty());

    // A folder in the file's place reads as nothing.
    ASSERT_TRUE (dataFolder().getChildFile ("V73XX_Song_Data.dat").createDirectory());
    EXPECT_TRUE (model.readSongDataFile().isEmpty());

    juce::MemoryBlock content;
    for (int i = 0; i < 3000; ++i)
        content.append ("x", 1);
    writeDataFile (ObjectType::arpPreset, content);
    EXPECT_EQ (model.readArpDataFile(), content);
    EXPECT_EQ (getArpDataFile (FileMan()), dataFolder().getChildFile ("V73XX_Arp_Data.dat"));

    const std::pair<int, std::function<juce::MemoryBlock()>> readers[] = {
        { ObjectType::program, [&] { return model.readProgramDataFile(); } },
        { ObjectType::setup, [&] { return model.readMultiDataFile(); } },
        { ObjectType::fxChain, [&] { return model.readFxChainDataFile(); } },
        { ObjectType::multiInfo, [&] { return model.readMultiInfoDataFile(); } },
        { ObjectType::keyMap, [&] { return model.readKeyMapDataFile(); } },
        { ObjectType::algorithm, [&] { return model.readAlgDataFile(); } },
        { ObjectType::intonationTable, [&] { return model.readPatIntDataFile(); } },
        { ObjectType::shiftPattern, [&] { return model.readPatShiftDataFile(); } },
        { ObjectType::velocityPattern, [&] { return model.readPatVelDataFile(); } },
    };

    for (auto& [type, read] : readers)
    {
        const juce::String marker ("type " + juce::String (type));
        writeDataFile (type, juce::MemoryBlock (marker.toRawUTF8(), marker.getNumBytesAsUTF8()));
        EXPECT_EQ (read().toString(), marker);
    }
}

TEST (RZ7Class, MissingOrEmptyDataFileLoadsTheFactoryBank)
{
    const auto factory = FactoryBanks::getFactoryImage (ObjectType::program);
    ASSERT_FALSE (factory.isEmpty());

    {
        RZ7Class model;
        model.loadFactoryBank (ObjectType::program);
        EXPECT_EQ (model.programBank->getBank().getBankImage(), factory);
        EXPECT_GT (countValid (model.programBank->getBank()), 0);
    }

    writeDataFile (ObjectType::program, {});
    RZ7Class model;
    model.loadFactoryBank (ObjectType::program);
    EXPECT_EQ (model.programBank->getBank().getBankImage(), factory);
}

TEST (RZ7Class, DataFileWithRecordsIsUsedInsteadOfTheFactoryBank)
{
    // Take the factory keymap bank with one name changed as the user's file.
    auto user = FactoryBanks::getFactoryImage (ObjectType::keyMap);
    RZ7Class model;
    model.loadFactoryBank (ObjectType::keyMap);
    const auto offset = model.keyMaps.bank.getObjectOffset (1);
    ASSERT_GT (offset, 0);
    memcpy (static_cast<char*> (user.getData()) + offset, "Users Own Keymap    ", 20);
    writeDataFile (ObjectType::keyMap, user);

    model.loadFactoryBank (ObjectType::keyMap);
    EXPECT_EQ (model.keyMaps.bank.getObjectName (1), "Users Own Keymap    ");
    EXPECT_EQ (model.keyMaps.bank.getBankImage(), user);
}

TEST (RZ7Class, DataFileWithoutAnyRecordFallsBackToTheFactoryBank)
{
    // A one-byte file holds no program; keeping it would leave the bank empty
    // for good, as the same bytes are written back at exit.
    writeDataFile (ObjectType::program, juce::MemoryBlock ("x", 1));
    RZ7Class model;
    model.loadFactoryBank (ObjectType::program);
    EXPECT_EQ (model.programBank->getBank().getBankImage(), FactoryBanks::getFactoryImage (ObjectType::program));
}

TEST (RZ7Class, LoadingTwiceKeepsOneCopyAndOtherTypesDoNothing)
{
    RZ7Class model;
    model.loadFactoryBank (ObjectType::fxChain);
    const auto once = model.fxChains->bank.getBankImage();
    model.loadFactoryBank (ObjectType::fxChain);
    EXPECT_EQ (model.fxChains->bank.getBankImage(), once);

    model.loadFactoryBank (ObjectType::sample);
    model.loadFactoryBank (0);
    model.loadFactoryBank (-5);
    EXPECT_EQ (model.samples.bank.getNumRecords(), 0);
    EXPECT_EQ (model.samples.bank.getBankImageSize(), 0);
}

TEST (RZ7Class, EveryBankTypeLoadsWithItsLastNumber)
{
    RZ7Class model;

    for (auto type : FactoryBanks::getBankTypes())
    {
        model.loadFactoryBank (type);
        const auto* bank = model.getBankOfType (type);
        EXPECT_EQ (bank->getObjectType(), type);
        EXPECT_EQ (bank->getIndexEnd(), FactoryBanks::getLastNumber (type) + 1) << type;
        EXPECT_GT (countValid (*bank), 0) << type;
    }
}
