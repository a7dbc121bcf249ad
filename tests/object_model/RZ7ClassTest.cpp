/*
 * Tests RZ7Class as a data model: the holders and banks it builds, how it reads per-type data
 * files, and how it picks between a user data file and a factory image. Also covers value texts
 * chosen by format id, value menus shown through a replaceable menu runner, and the static helpers
 * that build packed messages and copy byte ranges. The helpers below write files into the folder
 * that the model's readers use. The keymap test shows that a file is read when loadFactoryBank is
 * called, not when the model is built.
 */
#include <gtest/gtest.h>

#include "librarian/FileMan.h"
#include "object_model/FactoryBanks.h"
#include "object_model/RZ7Class.h"
#include "object_model/SeptetPacking.h"
#include "support/ByteBlocks.h"
#include "support/TestEnvironment.h"

namespace
{
// Subfolder of the test environment's application data folder. The test at the arp reader expects
// getArpDataFile to resolve into this same folder.
juce::File dataFolder()
{
    return testsupport::TestEnvironment::applicationDataFolder().getChildFile ("Mivaro V7310");
}

// Names the file through FactoryBanks::getDataFileName, so it lands where the model's reader for
// that type looks. A failed ASSERT here only leaves this helper, not the calling test, as usual
// for gtest fatal assertions in void helpers.
void writeDataFile (int objectType, const juce::MemoryBlock& content)
{
    auto file = dataFolder().getChildFile (FactoryBanks::getDataFileName (objectType));
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithData (content.getData(), content.getSize()));
}

// The numbers listObjects returns for arguments 4 and 0 are treated as the bank's valid records;
// only their count is used.
int countValid (const ObjectBank& bank)
{
    return bank.listObjects (4, 0).size();
}
} // namespace

TEST (RZ7Class, BuildsEveryHolderEmpty)
{
    RZ7Class model;

    // Sixteen edit holders exist, each non-null.
    ASSERT_EQ (model.programEdits.size(), 16);
    for (auto* edit : model.programEdits)
        EXPECT_NE (edit, nullptr);
    // Reading index 16, one past the last edit, is expected to give nullptr rather than a
    // seventeenth edit.
    EXPECT_EQ (model.programEdits[16], nullptr);

    // The six heap holders are invisible children, in the order they were built.
    ASSERT_EQ (model.getNumChildComponents(), 6);
    // The child index follows the order of construction, so reordering the members' creation would
    // break these checks.
    EXPECT_EQ (model.getChildComponent (0), model.fifo.get());
    EXPECT_EQ (model.getChildComponent (1), model.programBank.get());
    EXPECT_EQ (model.getChildComponent (2), model.setupBank.get());
    EXPECT_EQ (model.getChildComponent (3), model.multiEdit.get());
    EXPECT_EQ (model.getChildComponent (4), model.fxChains.get());
    EXPECT_EQ (model.getChildComponent (5), model.master.get());
    for (auto* child : model.getChildren())
        EXPECT_FALSE (child->isVisible());

    // Starting values before any load: setup 1, edit mode 1, shown program numbers zeroed and an
    // empty spool.
    EXPECT_EQ (model.currentSetupNumber.load(), 1);
    EXPECT_EQ (model.editMode.load(), 1);
    EXPECT_EQ (model.shownProgramNumbers[3], 0);
    EXPECT_EQ (model.spool.getNumMessages(), 0);

    // Every bank type exists and is empty before loadFactoryBank runs.
    for (auto type : FactoryBanks::getBankTypes())
    {
        ASSERT_NE (model.getBankOfType (type), nullptr) << type;
        EXPECT_EQ (model.getBankOfType (type)->getNumRecords(), 0) << type;
    }
    // The sample type has a bank even though the loop above may not visit it. An unknown type
    // number such as 12345 gives nullptr.
    EXPECT_NE (model.getBankOfType (ObjectType::sample), nullptr);
    EXPECT_EQ (model.getBankOfType (ObjectType::multiInfo), &model.multiInfo.bank);
    EXPECT_EQ (model.getBankOfType (ObjectType::fxChain), &model.fxChains->bank);
    EXPECT_EQ (model.getBankOfType (12345), nullptr);
}

TEST (RZ7Class, ReadersReturnTheWholeFileOrNothing)
{
    RZ7Class model;
    // With no file written yet, the reader returns an empty block.
    EXPECT_TRUE (model.readProgramDataFile().isEmpty());

    // A folder in the file's place reads as nothing.
    ASSERT_TRUE (dataFolder().getChildFile ("V73XX_Song_Data.dat").createDirectory());
    EXPECT_TRUE (model.readSongDataFile().isEmpty());

    // Uses 3000 bytes so the check covers a whole file of some size, not just a first part.
    juce::MemoryBlock content;
    for (int i = 0; i < 3000; ++i)
        content.append ("x", 1);
    writeDataFile (ObjectType::arpPreset, content);
    EXPECT_EQ (model.readArpDataFile(), content);
    // A default FileMan resolves the arp file into dataFolder under this name.
    EXPECT_EQ (getArpDataFile (FileMan()), dataFolder().getChildFile ("V73XX_Arp_Data.dat"));

    // Pairs each object type with its reader. For example, setup is read by readMultiDataFile and
    // intonationTable by readPatIntDataFile.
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
        // Each file holds its own type number. A reader that opened another type's file, already
        // written earlier in the loop, would return a different marker.
        const juce::String marker ("type " + juce::String (type));
        writeDataFile (type, juce::MemoryBlock (marker.toRawUTF8(), marker.getNumBytesAsUTF8()));
        EXPECT_EQ (read().toString(), marker);
    }
}

TEST (RZ7Class, MissingOrEmptyDataFileLoadsTheFactoryBank)
{
    const auto factory = FactoryBanks::getFactoryImage (ObjectType::program);
    // Precondition: the factory image must hold something, or the equality checks below would
    // prove nothing.
    ASSERT_FALSE (factory.isEmpty());

    {
        // With no data file at all, the bank is the factory image byte for byte.
        RZ7Class model;
        model.loadFactoryBank (ObjectType::program);
        EXPECT_EQ (model.programBank->getBank().getBankImage(), factory);
        EXPECT_GT (countValid (model.programBank->getBank()), 0);
    }

    // An empty file is treated like a missing one.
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
    // Loads the factory bank first, only to find where object 1's name sits in the image. A zero
    // offset would put the name at the image start, so it is rejected.
    model.loadFactoryBank (ObjectType::keyMap);
    const auto offset = model.keyMaps.bank.getObjectOffset (1);
    ASSERT_GT (offset, 0);
    // Overwrites exactly 20 bytes, a name padded with blanks.
    memcpy (static_cast<char*> (user.getData()) + offset, "Users Own Keymap    ", 20);
    writeDataFile (ObjectType::keyMap, user);

    // The second load now finds the written file and takes it whole, so the file is read at this
    // call.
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
    // A second load replaces the bank with the same image instead of adding another copy.
    model.loadFactoryBank (ObjectType::fxChain);
    const auto once = model.fxChains->bank.getBankImage();
    model.loadFactoryBank (ObjectType::fxChain);
    EXPECT_EQ (model.fxChains->bank.getBankImage(), once);

    // The sample type and the numbers 0 and -5 are not loaded, so the sample bank stays empty.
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
        // getIndexEnd is one past the last object number. For a type whose last number is 128, the
        // end is 129.
        EXPECT_EQ (bank->getIndexEnd(), FactoryBanks::getLastNumber (type) + 1) << type;
        EXPECT_GT (countValid (*bank), 0) << type;
    }
}

//==============================================================================
TEST (RZ7Class, ValueTextsByFormatId)
{
    RZ7Class model;

    // Each entry is format id, value and expected text. Ids below 100, including negative ones,
    // give the plain number. 744 adds one (3 gives Bank 4). 777 names notes (60 is C4, 0 is C-1).
    // 2001 with a value that has no name gives the number and a blank. 745, 600 and 2000 give
    // nothing.
    const std::tuple<int, int, const char*> cases[] = {
        { 0, 5, "5" },         { 99, -5, "-5" },       { -3, 42, "42" },       { 744, 0, "Bank 1" },
        { 744, 3, "Bank 4" },  { 777, 60, "C4" },      { 777, 0, "C-1" },      { 778, 0, "OFF" },
        { 778, -1, "ON" },     { 779, -1, "OFF" },     { 779, 0, "0" },        { 780, -2, "-2 ST" },
        { 781, 50, "50 ct" },  { 782, 100, "100%" },   { 783, -1, "NONE" },    { 783, 7, "7" },
        { 784, -6, "-6 dB" },  { 745, 3, "" },         { 600, 3, "" },         { 2000, 3, "" },
        { 2001, 5, "5 " },     { 2001, 0, "NONE" },    { 2100, 0, "NONE" },    { 2103, 0, "Current Program" },
        { 2104, -1, "Current Program" }, { 2900, 1, "Edited Arp" },
    };

    for (const auto& [format, value, text] : cases)
        EXPECT_EQ (model.getParameterValueText (format, value), juce::String (text)) << format << " " << value;

    // The families of the parameter display answer 100 to 599.
    for (int format : { 100, 150, 250, 350, 400, 401, 550 })
        EXPECT_EQ (model.getParameterValueText (format, 2), ParDes().getParameterValueText (format, 2)) << format;
    // In the 400 family, value 1 reads as PROGRAM.
    EXPECT_EQ (model.getParameterValueText (400, 1), "PROGRAM");
}

TEST (RZ7Class, ObjectTextsComeFromTheModelsBanks)
{
    RZ7Class model;

    for (auto type : FactoryBanks::getBankTypes())
        model.loadFactoryBank (type);

    // withNumber says whether the text is "n name" or the name alone.
    struct Case
    {
        int format;
        int objectType;
        bool withNumber;
    };

    const Case cases[] = {
        { 2100, ObjectType::program, true },         { 2101, ObjectType::program, false },
        { 2102, ObjectType::program, true },         { 2103, ObjectType::program, true },
        { 2104, ObjectType::program, true },         { 2200, ObjectType::fxChain, true },
        { 2201, ObjectType::fxChain, false },        { 2300, ObjectType::song, true },
        { 2301, ObjectType::song, false },           { 2400, ObjectType::shiftPattern, true },
        { 2401, ObjectType::shiftPattern, false },   { 2500, ObjectType::velocityPattern, true },
        { 2501, ObjectType::velocityPattern, false }, { 2600, ObjectType::intonationTable, true },
        { 2601, ObjectType::intonationTable, false }, { 2700, ObjectType::keyMap, true },
        { 2701, ObjectType::keyMap, false },         { 2800, ObjectType::setup, true },
        { 2801, ObjectType::setup, false },          { 2900, ObjectType::arpPreset, true },
        { 2901, ObjectType::arpPreset, false },
    };

    for (const auto& c : cases)
    {
        const auto* bank = model.getBankOfType (c.objectType);
        const auto valid = bank->listObjects (4, 0);
        ASSERT_FALSE (valid.isEmpty()) << c.objectType;
        // Uses the last valid number of the loaded bank.
        const auto n = valid.getLast() == 1 ? 1 : valid.getLast();
        const auto name = bank->getObjectName (n);
        ASSERT_TRUE (name.isNotEmpty()) << c.objectType;

        // For 2900, value 1 reads as Edited Arp, as checked in the format test, not as the bank's
        // name.
        if (c.format == 2900 && n == 1)
            continue;

        EXPECT_EQ (model.getParameterValueText (c.format, n), c.withNumber ? juce::String (n) + " " + name : name) << c.format;
        // getObjectValueText gives the same text for all these format ids.
        EXPECT_EQ (model.getObjectValueText (c.format, n), model.getParameterValueText (c.format, n));
    }

    // 2901 gives the bank's own name for value 1, unlike 2900.
    EXPECT_EQ (model.getParameterValueText (2901, 1), model.arpPresets.bank.getObjectName (1));

    // A number the bank lacks: the number and a blank, or nothing for the name alone.
    ASSERT_FALSE (model.programBank->isValidProgram (8000));
    EXPECT_EQ (model.getParameterValueText (2100, 8000), "8000 ");
    EXPECT_EQ (model.getParameterValueText (2101, 8000), "");
}

TEST (RZ7Class, ValueMenuOffersEveryValueButThoseWithoutText)
{
    RZ7Class model;

    // Play-mode texts of 400 cover 0 to 2; the range is walked in order.
    auto items = model.getValueMenuItems (400, 0, 3);
    ASSERT_EQ (items.size(), 4);
    EXPECT_EQ (items[0].itemId, 1000);
    EXPECT_EQ (items[0].text, "NONE");
    EXPECT_EQ (items[2].text, "MULTI");
    EXPECT_EQ (items[3].itemId, 1003);

    // A minimum above the maximum gives no items.
    EXPECT_TRUE (model.getValueMenuItems (400, 3, 0).isEmpty());

    // Format ids above 600 without a text give empty items, still offered.
    items = model.getValueMenuItems (780, -2, 0);
    ASSERT_EQ (items.size(), 3);
    EXPECT_EQ (items[0].itemId, 998);
    EXPECT_EQ (items[0].text, "-2 ST");

    // -1000 would be item id 0, which a dismissed menu returns: it is left out.
    items = model.getValueMenuItems (0, -1001, -999);
    ASSERT_EQ (items.size(), 2);
    EXPECT_EQ (items[0].itemId, -1);
    EXPECT_EQ (items[1].itemId, 1);
}

TEST (RZ7Class, ValueMenuItemsSkipTheNoTextMark)
{
    // A format id whose text is "*/*" for one value gets no item for it.
    RZ7Class model;
    // The lookup returns the no-text mark only for value 2.
    model.parDes.setObjectNameLookup ([] (int, int n) { return n == 2 ? juce::String ("*/*") : juce::String ("x"); });

    // 2101 is the name alone, so the lookup's text is the whole value text.
    const auto items = model.getValueMenuItems (2101, 0, 3);
    ASSERT_EQ (items.size(), 3);
    EXPECT_EQ (items[0].itemId, 1000);
    EXPECT_EQ (items[1].itemId, 1001);
    // Value 2 is missing, so the ids jump from 1001 to 1003.
    EXPECT_EQ (items[2].itemId, 1003);
}

TEST (RZ7Class, ValueMenuReturnsTheChosenValue)
{
    RZ7Class model;
    juce::StringArray offered;
    juce::Array<int> ids;
    int answer = 0;

    // The runner is static and replaces showing the real menu. It records every item and returns
    // the id held in answer. It is reset at the end so that later tests in the same process show
    // real menus.
    RZ7Class::setMenuRunner ([&] (juce::PopupMenu& menu)
                             {
                                 offered.clear();
                                 ids.clear();
                                 for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                                 {
                                     offered.add (it.getItem().text);
                                     ids.add (it.getItem().itemID);
                                     EXPECT_TRUE (it.getItem().isEnabled);
                                     EXPECT_FALSE (it.getItem().isTicked);
                                 }
                                 return answer;
                             });

    answer = 1002;
    // Id 1002 minus 1000 gives value 2.
    EXPECT_EQ (model.chooseValueFromMenu (400, 0, 2), 2);
    EXPECT_EQ (offered, juce::StringArray ({ "NONE", "PROGRAM", "MULTI" }));
    EXPECT_EQ (ids, juce::Array<int> ({ 1000, 1001, 1002 }));

    answer = 0; // dismissed
    EXPECT_EQ (model.chooseValueFromMenu (400, 0, 2), RZ7Class::menuDismissed);
    // offered still held three texts from the call before. It being empty shows that the runner
    // ran with a menu of no items and returned 0.
    EXPECT_EQ (model.chooseValueFromMenu (400, 3, 0), RZ7Class::menuDismissed);
    EXPECT_TRUE (offered.isEmpty());

    RZ7Class::setMenuRunner (nullptr);
}

TEST (RZ7Class, RealValueMenuDismissedReturnsMinus1000)
{
    SKIP_WITHOUT_DISPLAY();
    RZ7Class model;

    // Without a window manager the menu may close on its own before this runs.
    bool fired = false;
    // Dismisses any open menu after 200 ms. pumpUntil then waits until the callback has run, so it
    // never fires after the local flag it writes to is gone.
    juce::Timer::callAfterDelay (200, [&fired]
                                 {
                                     juce::PopupMenu::dismissAllActiveMenus();
                                     fired = true;
                                 });
    EXPECT_EQ (model.chooseValueFromMenu (400, 0, 2), RZ7Class::menuDismissed);
    EXPECT_TRUE (testsupport::pumpUntil ([&fired] { return fired; }));
}

//==============================================================================
TEST (RZ7Class, ParameterBlockMessageBytes)
{
    RZ7Class model;
    juce::MemoryBlock out;

    // With an empty out, bytes 2 and 3 come out as zero. 300 is split into 7-bit halves: 300 = 2 ×
    // 128 + 44 gives 0x02 then 0x2c. Then come the three numbers, the 1, the empty payload and
    // 0xf7.
    model.buildPackedMessage (300, 2, 3, 4, 5, {}, 1, out);
    EXPECT_EQ (out, testsupport::bytes ({ 0xf0, 0x07, 0, 0, 2, 0x02, 0x2c, 3, 4, 5, 1, 0xf7 }));

    // Bytes 2 and 3 are the sender's: left as they were.
    out = testsupport::bytes ({ 9, 9, 0x46, 0x07, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9 });
    model.buildPackedMessage (0, 11, 32, 51, 0, testsupport::bytes ({ 0x61, 0x62, 0x63 }), 1, out);
    EXPECT_EQ (out, testsupport::bytes ({ 0xf0, 0x07, 0x46, 0x07, 11, 0, 0, 32, 51, 0, 1, 0x61, 0x44, 0x0d, 0x03, 0xf7 }));

    // The payload is the packing's: it unpacks back to the bytes given.
    juce::MemoryBlock payload;
    for (int i = 0; i < 318; ++i)
        payload.append (&i, 1);
    // 16383 is the largest 14-bit value, giving 127 and 127. A 318-byte payload packs into 364
    // bytes (318 × 8 / 7, rounded up), and 11 header bytes plus 364 plus 0xf7 make 376.
    model.buildPackedMessage (16383, 2, 0, 1, 31, payload, 1, out);
    EXPECT_EQ (out.getSize(), 376u);
    EXPECT_EQ ((int) (juce::uint8) out[5], 127);
    EXPECT_EQ ((int) (juce::uint8) out[6], 127);
    EXPECT_EQ (unpackSeptets (copyBytesFrom (11, out)), payload);

    juce::MemoryBlock packed;
    // A byte with the high bit set comes out as a 0x00 byte followed by 0x01.
    RZ7Class::packPayload (testsupport::bytes ({ 0x80 }), packed, false);
    EXPECT_EQ (packed, testsupport::bytes ({ 0x00, 0x01 }));
    // With the last argument true, 0xf7 is appended, so an empty payload gives that byte alone.
    RZ7Class::packPayload ({}, packed, true);
    EXPECT_EQ (packed, testsupport::bytes ({ 0xf7 }));
}

TEST (RZ7Class, CopyBlockRangeStaysInsideTheSource)
{
    juce::MemoryBlock source;
    for (int i = 0; i < 20; ++i)
        source.append (&i, 1);

    juce::MemoryBlock destination ("old bytes", 9);
    // The destination's old content is replaced, not appended to, and the return value is the
    // number of bytes copied.
    EXPECT_EQ (RZ7Class::copyBlockRange (source, destination, 11, 9), 9);
    EXPECT_EQ (destination, testsupport::bytes ({ 11, 12, 13, 14, 15, 16, 17, 18, 19 }));

    // A zero count leaves the destination empty.
    EXPECT_EQ (RZ7Class::copyBlockRange (source, destination, 0, 0), 0);
    EXPECT_TRUE (destination.isEmpty());

    // Counts beyond the source copy what is there, never more.
    EXPECT_EQ (RZ7Class::copyBlockRange (source, destination, 15, 100), 5);
    EXPECT_EQ (destination.getSize(), 5u);
    // A start past the end, a negative start or a negative count each copy nothing and return 0.
    EXPECT_EQ (RZ7Class::copyBlockRange (source, destination, 25, 3), 0);
    EXPECT_EQ (RZ7Class::copyBlockRange (source, destination, -1, 3), 0);
    EXPECT_EQ (RZ7Class::copyBlockRange (source, destination, 3, -1), 0);
}
