/*
 * Checks that the committed factory bank images match what the generator builds, and how
 * ObjectBank and FactoryBanks::loadBank treat both good and bad bank files. Each test regenerates
 * a bank with factorygen::generateBank, which gives the image, the object bytes by number and the
 * record numbers. It then loads that image, or a changed copy written to a temporary folder, and
 * compares the listed valid numbers and the object bytes with the generated ones. Damaged,
 * unreadable, cut-short and missing files are checked for the FileUse they report and for what the
 * bank keeps. exerciseReaders calls every reader so that AddressSanitizer can catch any read
 * outside the bank.
 */
#include <gtest/gtest.h>

#include "FactoryGenerator.h"
#include "object_model/FactoryBanks.h"
#include "object_model/ObjMultiInfoClass.h"
#include "object_model/ObjectBank.h"
#include "support/FailingReads.h"
#include "support/TestEnvironment.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

namespace
{
// Turns the numbers that list mode 4 returns into a set, so that the order of the list does not
// matter. The tests compare this set with the valid objects that expectedValid predicts.
std::set<int> validNumbers (const ObjectBank& bank)
{
    std::set<int> numbers;
    // Mode 4 is the list that the tests treat as the list of valid, loaded objects.
    for (auto n : bank.listObjects (4, 0))
        numbers.insert (n);
    return numbers;
}

/** What a loaded generated bank must hold: every generated object that has a
    successor record and lies within the loaded range. */
std::set<int> expectedValid (const factorygen::GeneratedBank& generated, int lastNumber)
{
    // An object counts only if all three tests pass. For example, with lastNumber 8191, a 600-byte
    // object 5 counts when record 6 exists. An object of exactly 20 bytes does not count. Neither
    // does object 8192, which lies past the range.
    std::set<int> numbers;
    for (auto& [n, bytes] : generated.objects)
        if (n <= lastNumber && bytes.getSize() > 20 && generated.recordNumbers.contains (n + 1))
            numbers.insert (n);
    return numbers;
}

/** Calls every reader on every number and every list mode; the point is that
    none of them reads outside the bank (run under AddressSanitizer). */
int exerciseReaders (ObjectBank& bank)
{
    int sum = 0;
    // The loop starts one number below 0 and ends one above getIndexEnd(), so the bounds checks on
    // both sides are reached. Offsets 60 and 30 reach past the end of short objects.
    for (int n = -1; n <= bank.getIndexEnd() + 1; ++n)
    {
        // The sum has no expected value. What matters is only that no call reads outside the bank.
        sum += bank.getObjectSize (n) + bank.readByte (n, 0) + bank.readByte (n, 60) + bank.readWord (n, 30);
        sum += bank.readCategoryByte (n) + bank.getCategoryNumber (n) + bank.getSubCategoryNumber (n);
        sum += bank.getObjectName (n).length() + bank.getObjectCategoryName (n).length() + bank.getArpStyleText (n).length();
        sum += bank.getProgramDescription (n, true).length();
        sum += (int) bank.extractObject (n).getSize() + (int) bank.copyObject (n).getSize();
        sum += (int) bank.copyObjectBytes (n, 0, 40).getSize() + (int) bank.extractObjectAfterName (n).getSize();
    }
    // These are the list modes that the tests use, each with a small and a large argument.
    for (int mode : { 0, 1, 2, 4 })
        for (int argument : { 0, 1, 100 })
            sum += bank.listObjects (mode, argument).size();
    return sum;
}

// Replaces any file of the same name. Later tests rely on this when they reuse names such as
// "bank.dat" and "cut.dat" for every case.
juce::File writeFile (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& content)
{
    auto file = folder.getChildFile (name);
    file.replaceWithData (content.getData(), content.getSize());
    return file;
}
} // namespace

// For each bank type this checks three things: the committed image equals a fresh generation, two
// generations give the same bytes, and the committed index resource equals makeFactoryIndex of the
// generated image.
TEST (FactoryBanks, CommittedImagesEqualTheGeneratorsOutput)
{
    // If this fails, regenerate resources/factory (see tools/factory_gen/README.md).
    for (auto type : FactoryBanks::getBankTypes())
    {
        // The generated image is the reference for all three comparisons below.
        const auto generated = factorygen::generateBank (type);
        EXPECT_EQ (generated.objectType, type);
        EXPECT_FALSE (generated.image.isEmpty()) << type;
        EXPECT_TRUE (testsupport::sameBytes (FactoryBanks::getFactoryImage (type), generated.image))
            << FactoryBanks::getResourceFileName (type) << " is out of date";
        // Generating a second time must give the same bytes, or the committed image could not be
        // compared at all.
        EXPECT_TRUE (testsupport::sameBytes (factorygen::generateBank (type).image, generated.image)) << "not deterministic: " << type;
        // The index resource is derived from the image, so it must be rebuilt whenever the image
        // changes.
        EXPECT_TRUE (testsupport::sameBytes (FactoryBanks::getResource (FactoryBanks::getIndexResourceFileName (type)), factorygen::makeFactoryIndex (type, generated.image)))
            << FactoryBanks::getIndexResourceFileName (type) << " is out of date";
    }

    // This is the same eleven types that RecordRangesFollowTheTypes and DataFileNames list. The
    // sample type is not among them and has no image.
    EXPECT_EQ (FactoryBanks::getBankTypes().size(), 11);
    EXPECT_TRUE (FactoryBanks::getFactoryImage (ObjectType::sample).isEmpty());
}

TEST (FactoryBanks, GeneratedBanksLoadIndexAndListExactlyWhatTheyHold)
{
    for (auto type : FactoryBanks::getBankTypes())
    {
        SCOPED_TRACE (type);
        const auto generated = factorygen::generateBank (type);
        const int last = FactoryBanks::getLastNumber (type);

        ObjectBank bank;
        // Loads numbers 1 to last. The record that follows the last object is still read, which is
        // why the record count below allows last + 1.
        bank.loadBank (type, generated.image, 1, last);

        const auto expected = expectedValid (generated, last);
        EXPECT_FALSE (expected.empty());
        // The loaded bank must list exactly the numbers that expectedValid derives from the
        // generator's own data. Nothing may be missing and nothing may be added.
        EXPECT_EQ (validNumbers (bank), expected);
        // Mode 0 gives last + 1 entries whatever is stored. For example, programs with last 8191
        // give 8192 entries.
        EXPECT_EQ (bank.listObjects (0, 0).size(), last + 1);

        for (auto n : expected)
            EXPECT_TRUE (testsupport::sameBytes (bank.copyObject (n), generated.objects.at (n))) << "object " << n;

        // Counts generated records up to last + 1. For programs, records 1 to 8192 are all at most
        // 8192, which gives 8192. For algorithms, only those of the 119 records numbered up to
        // 2561 are counted.
        int records = 0;
        for (auto n : generated.recordNumbers)
            if (n <= last + 1)
                ++records;
        EXPECT_EQ (bank.getNumRecords(), records);
    }
}

TEST (FactoryBanks, RecordRangesFollowTheTypes)
{
    // Each case holds the last loadable number of a type and its generated records: the first, the
    // last and how many there are. Algorithms are sparse, with 119 records spread over 1 to 3201.
    struct Case
    {
        int type, last, firstRecord, lastRecord, records;
    };
    const Case cases[] = {
        { ObjectType::program, 8191, 1, 8192, 8192 },
        { ObjectType::setup, 8191, 1, 8192, 8192 },
        { ObjectType::fxChain, 8192, 1, 8192, 8192 },
        { ObjectType::multiInfo, 8192, 1, 8192, 8192 },
        { ObjectType::keyMap, 8192, 1, 8192, 8192 },
        { ObjectType::intonationTable, 127, 1, 132, 132 },
        { ObjectType::shiftPattern, 8191, 1, 8192, 8192 },
        { ObjectType::velocityPattern, 8191, 1, 8192, 8192 },
        { ObjectType::arpPreset, 8191, 1, 8192, 8192 },
        { ObjectType::song, 8191, 1, 8192, 8192 },
        { ObjectType::algorithm, 2560, 1, 3201, 119 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        const auto generated = factorygen::generateBank (c.type);
        EXPECT_EQ (FactoryBanks::getLastNumber (c.type), c.last);
        EXPECT_EQ (generated.recordNumbers.getFirst(), c.firstRecord);
        EXPECT_EQ (generated.recordNumbers.getLast(), c.lastRecord);
        EXPECT_EQ (generated.recordNumbers.size(), c.records);
        // The record numbers must come out in ascending order.
        EXPECT_TRUE (std::is_sorted (generated.recordNumbers.begin(), generated.recordNumbers.end()));
    }

    // Algorithms: 28, 189 and 3201 have no successor; 3200 lies beyond 2560.
    ObjectBank algorithms;
    // Loads the committed algorithm image rather than a generated one, with the range stopped at
    // 2560.
    algorithms.loadBank (ObjectType::algorithm, FactoryBanks::getFactoryImage (ObjectType::algorithm), 1, 2560);
    // Expects 115 valid algorithms. Stored objects without a successor record, such as 28 and 189,
    // are not counted.
    EXPECT_EQ (algorithms.listObjects (4, 0).size(), 27 + 88);
    EXPECT_FALSE (algorithms.isValid (28));
    EXPECT_FALSE (algorithms.isValid (189));
    // Object 101 is 24 bytes, which is over the 20 that expectedValid requires, so it is valid. It
    // is still too short to hold a name.
    EXPECT_EQ (algorithms.getObjectSize (101), 24);
    EXPECT_EQ (algorithms.getObjectName (101), "") << "24 bytes carry no name";
}

TEST (FactoryBanks, FactoryObjectsReadAsTheScreensShowThem)
{
    ObjectBank programs;
    programs.loadBank (ObjectType::program, FactoryBanks::getFactoryImage (ObjectType::program), 1, 8191);
    // Names are read as 20 characters, with trailing blanks kept.
    EXPECT_EQ (programs.getObjectName (1), "Concert Grand       ");
    EXPECT_EQ (programs.getObjectCategoryName (1), "PIANO");
    EXPECT_EQ (ObjectBank::getProgramSubCategoryName (programs.getCategoryNumber (1), programs.getSubCategoryNumber (1)), "German");
    // With true, the description comes back as one line joined by a space. With false, the CRLF
    // between its two lines is kept.
    EXPECT_EQ (programs.getProgramDescription (1, true), "Full concert grand hall reverb");
    EXPECT_EQ (programs.getProgramDescription (1, false), "Full concert grand\r\nhall reverb");
    EXPECT_EQ (programs.readByte (12, 157), 'x') << "an organ-mode program";
    // Mode 1 with argument 1 is expected to give exactly these three numbers, in this order.
    EXPECT_EQ (programs.listObjects (1, 1), juce::Array<int> ({ 4096, 4097, 4098 }));
    EXPECT_GE (programs.listObjects (1, 0).size(), 40);
    // Mode 2 takes a category number. Each category from 1 to 14 must have at least one factory
    // program.
    for (int category = 1; category <= 14; ++category)
        EXPECT_FALSE (programs.listObjects (2, category).isEmpty()) << "no program in category " << category;

    ObjectBank arps;
    arps.loadBank (ObjectType::arpPreset, FactoryBanks::getFactoryImage (ObjectType::arpPreset), 1, 8191);
    EXPECT_EQ (arps.getArpStyleText (1), "CLASSIC");
    EXPECT_EQ (arps.getArpStyleText (11), "STEP. SEQ: 16");

    ObjMultiInfoClass infos;
    infos.bank.loadBank (ObjectType::multiInfo, FactoryBanks::getFactoryImage (ObjectType::multiInfo), 1, 8192);
    // The multi info bank is loaded through the bank member of ObjMultiInfoClass, and getInfoText
    // with false keeps the line breaks.
    EXPECT_TRUE (infos.getInfoText (1, false).contains ("\r\n"));

    ObjectBank setups;
    setups.loadBank (ObjectType::setup, FactoryBanks::getFactoryImage (ObjectType::setup), 1, 8191);
    EXPECT_EQ (setups.getObjectName (1), "Piano Strings Layer ");
    EXPECT_EQ (setups.readByte (1, 67), 4); // zone records follow the 462-byte common segment
    // Checks that the setup is longer than its 462-byte common segment plus 4000 bytes.
    EXPECT_GT (setups.getObjectSize (1), 462 + 4 * 1000);
}

// Each unusable file must leave the bank holding exactly the factory program image, with index end
// 8192 and object 1 valid. The FileUse result reports why the file was not used.
TEST (FactoryBanks, UnusableDataFilesFallBackToTheFactoryImage)
{
    const auto folder = testsupport::TestEnvironment::makeTempFolder ("data");
    const auto factory = FactoryBanks::getFactoryImage (ObjectType::program);
    const auto keyMapImage = FactoryBanks::getFactoryImage (ObjectType::keyMap);

    // An all-zero block of the same size as a real bank, so size alone cannot reject it.
    juce::MemoryBlock zeros (factory.getSize(), true);
    juce::MemoryBlock garbage (50000);
    // A fixed seed makes the garbage the same on every run.
    juce::Random random (7);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) random.nextInt (256);

    folder.getChildFile ("a folder").createDirectory();

    // Sparse: no bank is that large, and none of it is read.
    const auto huge = folder.getChildFile ("huge.dat");
    huge.create();
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), (std::uintmax_t) FactoryBanks::maximumFileSize + 1);

    // A user's bank, whole: given as unread when its opens or reads fail (as
    // for a user without read permission, or on a failing disk), also when
    // the one read that fails is the end tag's, after every record was read.
    auto userImage = factorygen::generateBank (ObjectType::program).image;
    // A real, loadable program bank with one visible change. If a case were read rather than
    // refused, its name would show up in place of the factory data.
    ObjectBank edited;
    edited.loadBank (ObjectType::program, userImage, 1, 8191);
    // Object 2 gets the name "Edited Program", which the good-file check at the end looks for.
    edited.storeObject (2, juce::MemoryBlock (600, true), factorygen::ObjectBytes (20).name (0, "Edited Program").block());
    const auto tagReadFailing = writeFile (folder, "tag read failing.dat", edited.getBankImage());
    // Counts the reads that loading this file whole takes. The case that passes readsOfAWholeLoad
    // - 1 lets every read but the last succeed, so only the end tag's read fails.
    const auto readsOfAWholeLoad = testsupport::readsOfABankLoad (ObjectType::program, tagReadFailing);

    struct Case
    {
        const char* what;
        juce::File file;
        FactoryBanks::FileUse use;
        // The step to make fail. Cases without one use the file as it is.
        std::optional<FactoryBanks::ReadStep> failing {};
        // The number of reads let through before failures begin.
        int readsGoingAhead = 0;
    };
    using Use = FactoryBanks::FileUse;
    // Missing and empty files are absent. A folder, or a file whose opens or reads fail, is
    // unread. Content that is not a program bank, or a file over the size limit, is damaged.
    const Case cases[] = {
        { "missing", folder.getChildFile ("missing.dat"), Use::absent },
        { "a folder", folder.getChildFile ("a folder"), Use::unread },
        { "its open refused", writeFile (folder, "refused.dat", edited.getBankImage()), Use::unread, FactoryBanks::ReadStep::open },
        { "every read failing", writeFile (folder, "failing.dat", edited.getBankImage()), Use::unread, FactoryBanks::ReadStep::read },
        { "the end tag's read failing", tagReadFailing, Use::unread, FactoryBanks::ReadStep::read, readsOfAWholeLoad - 1 },
        { "empty", writeFile (folder, "empty.dat", {}), Use::absent },
        { "one byte", writeFile (folder, "one.dat", juce::MemoryBlock ("P", 1)), Use::damaged },
        { "bank tags only", writeFile (folder, "tags.dat", juce::MemoryBlock ("Prog*Bank><Prog*Bank", 20)), Use::damaged },
        { "another type's bank", writeFile (folder, "keymaps.dat", keyMapImage), Use::damaged },
        { "zeros", writeFile (folder, "zeros.dat", zeros), Use::damaged },
        { "garbage", writeFile (folder, "garbage.dat", garbage), Use::damaged },
        { "larger than any bank", huge, Use::damaged },
    };

    for (auto& c : cases)
    {
        ObjectBank bank;
        std::optional<testsupport::FailingReads> failing;

        // Failures are injected only for the named file. The injector lives in the optional for
        // one iteration, so it stops when the next case starts.
        if (c.failing)
            failing.emplace (juce::StringArray (c.file.getFileName()), *c.failing, c.readsGoingAhead);

        EXPECT_EQ (FactoryBanks::loadBank (bank, ObjectType::program, c.file), c.use) << c.what;

        if (failing)
        {
            // The injected failure must really have happened, or the case would not test what its
            // name says.
            EXPECT_GT (failing->failed.load(), 0) << c.what;
        }

        // Whatever the reason, the bank falls back to the whole factory image, byte for byte.
        EXPECT_TRUE (testsupport::sameBytes (bank.getBankImage(), factory)) << c.what;
        EXPECT_EQ (bank.getIndexEnd(), 8192) << c.what;
        EXPECT_TRUE (bank.isValid (1)) << c.what;
    }

    // A good data file is used as it is.
    ObjectBank user;
    // A file under the program's own data file name, holding a good image, is used whole.
    const auto file = writeFile (folder, FactoryBanks::getDataFileName (ObjectType::program), edited.getBankImage());
    EXPECT_EQ (FactoryBanks::loadBank (user, ObjectType::program, file), FactoryBanks::FileUse::whole);
    // The stored name comes back padded with blanks to 20 characters.
    EXPECT_EQ (user.getObjectName (2), "Edited Program      ");

    // Types without a factory image are not loaded at all.
    ObjectBank samples;
    // The sample type has no factory image. A valid program file loads nothing for it, and the
    // bank image stays at size 0.
    EXPECT_EQ (FactoryBanks::loadBank (samples, ObjectType::sample, file), FactoryBanks::FileUse::absent);
    EXPECT_EQ (samples.getBankImageSize(), 0);
}

TEST (FactoryBanks, DataFileNames)
{
    // The expected data file name for each of the eleven bank types.
    const std::pair<int, const char*> names[] = {
        { ObjectType::program, "V73XX_Program Data.dat" },
        { ObjectType::setup, "V73XX_Multi Data.dat" },
        { ObjectType::fxChain, "V73XX_FX Chain Data.dat" },
        { ObjectType::multiInfo, "V73XX_Multi Info Data.dat" },
        { ObjectType::keyMap, "V73XX_KeyMap_Data.dat" },
        { ObjectType::intonationTable, "V73XX_Pat_Int_Data.dat" },
        { ObjectType::shiftPattern, "V73XX_Pat_Shift_Data.dat" },
        { ObjectType::velocityPattern, "V73XX_Pat_Vel_Data.dat" },
        { ObjectType::song, "V73XX_Song_Data.dat" },
        { ObjectType::algorithm, "V73XX_Alg Data.dat" },
        { ObjectType::arpPreset, "V73XX_Arp_Data.dat" },
    };
    for (auto& [type, name] : names)
        EXPECT_EQ (FactoryBanks::getDataFileName (type), name);
    // The sample type has no data file name.
    EXPECT_EQ (FactoryBanks::getDataFileName (ObjectType::sample), "");
}

namespace
{
// One way to damage a bank image. apply builds the damaged copy. damageStart and damageEnd give
// the changed byte range in the original image. expectFactory means the load must fall back to the
// factory image.
struct Corruption
{
    juce::String what;
    std::function<juce::MemoryBlock (const juce::MemoryBlock&)> apply;
    int damageStart, damageEnd; // the damaged bytes of the original image
    bool expectFactory;
    // When true, an object that overlaps the damage may load with different bytes.
    bool objectBytesChanged = false; // else only tags or record order are damaged
};

// Overwrites bytes in a copy, so the original image stays intact for the next corruption. The size
// of the copy does not change.
juce::MemoryBlock overwrite (const juce::MemoryBlock& image, int position, const juce::MemoryBlock& bytes)
{
    juce::MemoryBlock copy (image);
    copy.copyFrom (bytes.getData(), position, bytes.getSize());
    return copy;
}

// Keeps the first size bytes. size must not exceed the image size.
juce::MemoryBlock truncated (const juce::MemoryBlock& image, int size)
{
    return { image.getData(), (size_t) size };
}

juce::MemoryBlock filled (int size, int value)
{
    juce::MemoryBlock b ((size_t) size);
    b.fillWith ((juce::uint8) value);
    return b;
}

/** The corruptions tried on a bank; positions are taken from the loaded original. */
std::vector<Corruption> corruptionsOf (const ObjectBank& original, const juce::MemoryBlock& image, int dataOffset, int innerTagLength)
{
    const int size = (int) image.getSize();
    auto tagAt = [&] (int n)
    { return original.getIndexEntry (n) - dataOffset; };
    auto recordEnd = [&] (int n)
    { return tagAt (n + 1); };

    std::vector<Corruption> c;
    // Cuts range from an empty file to one byte short. Cuts under 100 bytes (0, 1 and 10) expect
    // the factory fallback. The damage runs from the cut to the old end.
    for (int cut : { 0, 1, 10, 100, size / 3, size / 2, size - 1 })
        c.push_back ({ "truncated to " + juce::String (cut), [cut] (auto& i)
                       { return truncated (i, cut); },
                       cut,
                       size,
                       cut < 100 });

    // The lambdas run after this function returns: they capture positions by value.
    const int tag3 = tagAt (3), tag4 = tagAt (4), tag5 = tagAt (5), tag6 = tagAt (6), tag7 = tagAt (7), tag8 = tagAt (8), tag9 = tagAt (9), tag101 = tagAt (101);
    const int end10 = recordEnd (10), end12 = recordEnd (12), object20 = original.getIndexEntry (20);

    // Overwrites the first 10 bytes. Objects clear of them must still load, and no factory
    // fallback is expected.
    c.push_back ({ "bank begin tag damaged", [] (auto& i)
                   { return overwrite (i, 0, filled (10, 'x')); },
                   0,
                   10,
                   false });
    // Damages one byte inside record 3's tag. The damage range assumes the tag digits lie within
    // the tag's first 14 bytes.
    c.push_back ({ "record 3 begin tag digits damaged", [=] (auto& i)
                   { return overwrite (i, tag3 + 12, juce::MemoryBlock ("X", 1)); },
                   tag3,
                   tag3 + 14,
                   false });
    // Gives record 3 the number of another record. The bank must not show record 3's bytes under a
    // different number.
    c.push_back ({ "record 3 renumbered 5", [=] (auto& i)
                   { return overwrite (i, tag3 + 13, juce::MemoryBlock ("5", 1)); },
                   tag3,
                   tag3 + 14,
                   false });
    // Damages two bytes near the end of record 10, just before record 11's tag.
    c.push_back ({ "record 10 end tag damaged", [=] (auto& i)
                   { return overwrite (i, end10 - 6, juce::MemoryBlock ("??", 2)); },
                   end10 - 6,
                   end10 - 4,
                   false });
    if (innerTagLength > 0)
    {
        // This is the position of record 12's inner end tag, just in front of record 13's tag. It
        // is used only for formats with inner tags; otherwise innerTagLength is 0.
        const int innerEnd12 = end12 - BankFormat::recordTagLength - innerTagLength;
        c.push_back ({ "record 12 inner end tag damaged", [=] (auto& i)
                       { return overwrite (i, innerEnd12 + 3, filled (2, 0x3c)); },
                       innerEnd12 + 3,
                       innerEnd12 + 5,
                       false });
    }
    // The only case that changes object bytes. It writes 64 bytes of 0xff from 5 bytes past object
    // 20's index entry, so object 20 may load with these bytes.
    c.push_back ({ "object 20 bytes overwritten", [=] (auto& i)
                   { return overwrite (i, object20 + 5, filled (64, 0xff)); },
                   object20 + 5,
                   object20 + 69,
                   false,
                   true });

    // Rebuilds the image with records 6 and 7 exchanged, which leaves everything in front of tag6
    // and from tag8 on in place.
    c.push_back ({ "records 6 and 7 swapped", [=] (auto& i)
                   {
                       const auto* bytes = static_cast<const char*> (i.getData());
                       juce::MemoryBlock out (bytes, (size_t) tag6);
                       out.append (bytes + tag7, (size_t) (tag8 - tag7));
                       out.append (bytes + tag6, (size_t) (tag7 - tag6));
                       out.append (bytes + tag8, i.getSize() - (size_t) tag8);
                       return out;
                   },
                   tag6,
                   tag8,
                   false });

    // Inserts a second copy of record 4 at record 9's tag. The damage range marks only the
    // insertion point; the records after it are compared by content, not by position.
    c.push_back ({ "record 4 repeated after 8", [=] (auto& i)
                   {
                       juce::MemoryBlock out (i);
                       out.insert (static_cast<const char*> (i.getData()) + tag4, (size_t) (tag5 - tag4), (size_t) tag9);
                       return out;
                   },
                   tag9,
                   tag9 + 1,
                   false });

    // Zeros everything from record 101's tag to the end, so records up to 100 must survive.
    c.push_back ({ "everything past record 100 zeroed", [=] (auto& i)
                   { return overwrite (i, tag101, juce::MemoryBlock ((size_t) (size - tag101), true)); },
                   tag101,
                   size,
                   false });
    return c;
}
} // namespace

TEST (FactoryBanks, TruncatedAndCorruptedFilesKeepWhatIsValid)
{
    const auto folder = testsupport::TestEnvironment::makeTempFolder ("corrupt");

    // These are three types. Whether fxChain and song have inner tags is decided by
    // BankFormat::forType.
    for (auto type : { ObjectType::program, ObjectType::fxChain, ObjectType::song })
    {
        const auto generated = factorygen::generateBank (type);
        const int last = FactoryBanks::getLastNumber (type);
        const auto* format = BankFormat::forType (type);

        ObjectBank original;
        original.loadBank (type, generated.image, 1, last);
        const auto originalValid = validNumbers (original);

        // Passes an inner tag length only to formats that have inner tags, so the inner-tag
        // corruption is built only for them.
        for (auto& corruption : corruptionsOf (original, generated.image, format->dataOffset, format->hasInnerTags() ? BankFormat::innerTagLength : 0))
        {
            SCOPED_TRACE (juce::String (type) + ": " + corruption.what);
            const auto bytes = corruption.apply (generated.image);
            const auto file = writeFile (folder, "bank.dat", bytes);

            ObjectBank bank;
            using Use = FactoryBanks::FileUse;
            // The file ends with its type's 10-byte bank end tag.
            const bool endsWithItsTag = bytes.getSize() >= 10 && std::memcmp (bytes.begin() + bytes.getSize() - 10, format->bankEndTag, 10) == 0;
            // Empty means absent, and an expected fallback means damaged. Otherwise the file is
            // whole if it still ends with its tag, and cut if not. For example, a cut to size - 1
            // is cut, while overwriting object 20 leaves the end and is whole.
            EXPECT_EQ (FactoryBanks::loadBank (bank, type, file),
                       bytes.isEmpty() ? Use::absent : corruption.expectFactory ? Use::damaged : endsWithItsTag ? Use::whole : Use::cut);

            const auto loadedValid = validNumbers (bank);

            // Nothing appears that was not there, and every object whose record
            // and successor tag lie clear of the damage is loaded byte for byte.
            for (auto n : loadedValid)
                EXPECT_TRUE (originalValid.count (n) != 0) << "object " << n << " came from nowhere";

            for (auto n : originalValid)
            {
                // This is the image position of record n.
                const int from = original.getIndexEntry (n) - format->dataOffset;
                // This is the end of record n + 1's tag, which is the last byte that makes n
                // valid.
                const int to = original.getIndexEntry (n + 1) - format->dataOffset + BankFormat::recordTagLength;

                // An object whose span from its record to its successor's tag lies wholly in front
                // of or behind the damage must survive unchanged. For example, with damage over
                // bytes 0 to 10, a record starting at 500 is kept.
                if (corruption.expectFactory || to <= corruption.damageStart || from >= corruption.damageEnd)
                {
                    EXPECT_TRUE (loadedValid.count (n) != 0) << "object " << n << " lost";
                    EXPECT_TRUE (testsupport::sameBytes (bank.copyObject (n), original.copyObject (n))) << "object " << n << " changed";
                }
                else if (loadedValid.count (n) != 0 && ! corruption.objectBytesChanged)
                {
                    // Damaged tags drop an object whole; they never hand back foreign bytes.
                    EXPECT_TRUE (testsupport::sameBytes (bank.copyObject (n), original.copyObject (n))) << "object " << n << " changed";
                }
            }

            // Every reader runs over the damaged bank, including numbers around both ends of its
            // index.
            exerciseReaders (bank);

            // Stores into a damaged bank stay inside records with a known end.
            for (int n : { 1, 2, 3, 4, 5, 10, 20, last, last + 1 })
                bank.storeObject (n, filled (40, 0x41), {});
            exerciseReaders (bank);
        }
    }
}

// A file cut short, of any bank type, is told apart from a whole one: the
// objects in front of the cut are loaded as they are, and the bank is closed
// with its end tag, so that what a save writes back loads whole. A file the
// program writes (as loaded, edited, or after a cut) is never cut short.
TEST (FactoryBanks, AFileCutShortIsToldApartAndClosed)
{
    const auto folder = testsupport::TestEnvironment::makeTempFolder ("cut");
    using Use = FactoryBanks::FileUse;

    for (auto type : FactoryBanks::getBankTypes())
    {
        const auto whole = FactoryBanks::getFactoryImage (type);
        const auto* format = BankFormat::forType (type);
        const int last = FactoryBanks::getLastNumber (type);
        SCOPED_TRACE (FactoryBanks::getKindName (type));
        ASSERT_GT (whole.getSize(), 100u);

        // As loaded, and after objects changed, the first and last ones included.
        ObjectBank edited;
        // A factory image written out unchanged must load whole.
        EXPECT_EQ (FactoryBanks::loadBank (edited, type, writeFile (folder, "whole.dat", whole)), Use::whole);
        const auto numbers = edited.listObjects (4, 0);
        ASSERT_FALSE (numbers.isEmpty());
        // Changing the first valid object and removing the last changes both ends of the bank. It
        // must still reload whole.
        edited.storeObject (numbers.getFirst(), filled (60, 0x41), {});
        edited.removeObject (numbers.getLast());
        ObjectBank reloaded;
        EXPECT_EQ (FactoryBanks::loadBank (reloaded, type, writeFile (folder, "edited.dat", edited.getBankImage())), Use::whole);

        // Cuts at half the image, at 11 bytes short (which removes the 10-byte end tag and one
        // more byte) and at one byte short.
        for (auto size : { whole.getSize() / 2, whole.getSize() - 11, whole.getSize() - 1 })
        {
            SCOPED_TRACE ((int) size);
            const juce::MemoryBlock cut (whole.getData(), size);
            // Loading the cut bytes straight into an ObjectBank gives the reference for which
            // objects must be kept.
            ObjectBank expected;
            expected.loadBank (type, cut, 1, last);

            ObjectBank bank;
            EXPECT_EQ (FactoryBanks::loadBank (bank, type, writeFile (folder, "cut.dat", cut)), Use::cut);
            EXPECT_EQ (validNumbers (bank), validNumbers (expected));
            for (auto n : validNumbers (expected))
                EXPECT_TRUE (testsupport::sameBytes (bank.copyObject (n), expected.copyObject (n))) << n;

            const auto image = bank.getBankImage();
            // The loaded image keeps the cut bytes unchanged. For example, a cut at 5000 bytes
            // gives a 5010-byte image.
            EXPECT_EQ (juce::MemoryBlock (image.getData(), size), cut);
            // The end tag for this type follows directly after the cut bytes.
            EXPECT_EQ (juce::MemoryBlock (image.begin() + size, image.getSize() - size), juce::MemoryBlock (format->bankEndTag, 10));

            ObjectBank again;
            // The closed image loads whole and keeps the same objects as the cut file.
            EXPECT_EQ (FactoryBanks::loadBank (again, type, writeFile (folder, "written.dat", image)), Use::whole);
            EXPECT_EQ (validNumbers (again), validNumbers (expected));
        }
    }
}
