/*
 * Tests ObjectBank, which indexes the numbered records of a bank image and reads, lists and edits
 * the objects in them. Each test writes an image with BankImageWriter and loads a range of numbers
 * with loadBank or loadStaticBank. It then checks sizes, validity, names, categories and listings,
 * or edits objects and checks that every other object and index entry stays as it was. An object's
 * size runs from its record to the next number's record, so the number after the last loaded one
 * only marks an end, and a record whose successor is missing or out of order gets no size. Helpers
 * build named objects, filled blocks and byte snapshots for before-and-after comparisons.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "BankImageWriter.h"
#include "object_model/FactoryBanks.h"
#include "object_model/ObjectBank.h"
#include "support/ByteBlocks.h"

using factorygen::BankImageWriter;
using factorygen::ObjectBytes;

namespace
{
// Builds an object with the name at 0, the category byte at categoryOffset and 0x5a in the last
// byte, so a copy cut short by even one byte compares unequal.
juce::MemoryBlock namedObject (int size, const juce::String& name, int category = 0, int categoryOffset = 30)
{
    return ObjectBytes (size).name (0, name).byte (categoryOffset, category).byte (size - 1, 0x5a).block();
}

juce::MemoryBlock filledBlock (int size, int value)
{
    juce::MemoryBlock block;
    block.setSize ((size_t) size);

    // An empty block has no data, and the framework would hand null to memset.
    if (size > 0)
        block.fillWith ((juce::uint8) value);

    return block;
}

/** Every object's bytes by number, to compare before and after a change. */
std::map<int, juce::MemoryBlock> snapshot (const ObjectBank& bank)
{
    std::map<int, juce::MemoryBlock> objects;
    // Runs to getIndexEnd inclusive, so the end-marker number and its empty copy are part of every
    // snapshot.
    for (int n = 0; n <= bank.getIndexEnd(); ++n)
        objects[n] = bank.copyObject (n);
    return objects;
}

/** The same as hex text, so that empty objects compare safely. */
std::map<int, juce::String> hexSnapshot (const ObjectBank& bank)
{
    std::map<int, juce::String> objects;
    for (const auto& [n, bytes] : snapshot (bank))
        objects[n] = testsupport::toHex (bytes);
    return objects;
}

/** Programs 1 to 5 (with records up to 6): sizes 100, 0, 22, 24, 300. */
juce::MemoryBlock smallProgramBank()
{
    BankImageWriter w (ObjectType::program);
    w.addObject (1, namedObject (100, "Alpha Grand", 1));
    w.addEmptyRecord (2);
    w.addObject (3, filledBlock (22, 'c'));
    w.addObject (4, filledBlock (24, 'd'));
    w.addObject (5, namedObject (300, "Echo Strings", 5));
    w.addObject (6, namedObject (300, "Beyond Last", 6));
    return w.getImage();
}
} // namespace

TEST (ObjectBank, LoaderIndexesRecordsAndMeasuresSizes)
{
    ObjectBank bank;
    // Numbers 1 to 5 are loaded and record 6 is read only to end object 5, which makes the index
    // end 6.
    bank.loadBank (ObjectType::program, smallProgramBank(), 1, 5);

    EXPECT_EQ (bank.getObjectType(), ObjectType::program);
    EXPECT_EQ (bank.getIndexEnd(), 6);

    struct Case
    {
        int n, size;
        bool valid;
        int extracted;
        const char* name;
    };
    // A number is valid with more than 20 bytes, extractable from 24 and named from 25; record 2
    // is empty, and numbers outside 1 to 5 give zero and empty everywhere.
    const Case cases[] = {
        { 0, 0, false, 0, "" },
        { 1, 100, true, 100, "Alpha Grand         " },
        { 2, 0, false, 0, "" },
        { 3, 22, true, 0, "" }, // valid, but too short to extract or name
        { 4, 24, true, 24, "" }, // extracted whole; names need 25 bytes
        { 5, 300, true, 300, "Echo Strings        " },
        { 6, 0, false, 0, "" }, // last + 1 only marks where object 5 ends
        { 7, 0, false, 0, "" },
        { -1, 0, false, 0, "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.n);
        EXPECT_EQ (bank.getObjectSize (c.n), c.size);
        EXPECT_EQ (bank.isValid (c.n), c.valid);
        EXPECT_EQ ((int) bank.extractObject (c.n).getSize(), c.extracted);
        EXPECT_EQ (bank.getObjectName (c.n), juce::String (c.name));
        // A negative offset marks a number without a usable object.
        EXPECT_EQ (bank.getObjectOffset (c.n) >= 0, c.valid);
    }

    // The offset is the record tag's position plus the data offset, and the
    // bytes there are the object's.
    const auto image = smallProgramBank();
    // Finds record 5's begin tag in the image to check that the object starts 24 bytes past it.
    const auto tag = BankImageWriter (ObjectType::program).recordBeginTag (5);
    const auto* found = std::search ((const char*) image.begin(), (const char*) image.end(), tag.toRawUTF8(), tag.toRawUTF8() + tag.length());
    const int tagPos = (int) (found - (const char*) image.begin());
    EXPECT_EQ (bank.getObjectOffset (5), tagPos + 24);
    EXPECT_EQ (bank.extractObject (5), namedObject (300, "Echo Strings", 5));
    EXPECT_EQ (bank.getBankImage(), image) << "the bank keeps the image as it came";

    // The category is read from byte 30, where namedObject puts it, and needs at least 24 bytes;
    // program category 5 is named "STRINGS".
    EXPECT_EQ (bank.getCategoryNumber (5), 5);
    EXPECT_EQ (bank.getObjectCategoryName (5), "STRINGS");
    EXPECT_EQ (bank.getCategoryNumber (3), 0) << "under 24 bytes";
    EXPECT_EQ (bank.getObjectCategoryName (3), "");
}

TEST (ObjectBank, MissingAndOutOfOrderRecordsAreAbsent)
{
    struct Case
    {
        const char* what;
        std::vector<int> order;
        std::vector<int> valid;
    };
    // Each number ends at the next number's record as the loader finds it; a missing successor,
    // one found out of order, or a duplicate lying between leaves a number without a valid end.
    const Case cases[] = {
        { "in order", { 1, 2, 3, 4, 5, 6 }, { 1, 2, 3, 4, 5 } },
        { "3 missing: 2 loses its end", { 1, 2, 4, 5, 6 }, { 1, 4, 5 } },
        { "3 behind 4: 4 is not found, 2 would run over it, 3 loses its end", { 1, 2, 4, 3, 5, 6 }, { 1, 5 } },
        { "1 duplicated after 2", { 1, 2, 1, 3, 4, 5, 6 }, { 1, 3, 4, 5 } },
        { "reverse", { 6, 5, 4, 3, 2, 1 }, {} },
        { "no records", {}, {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BankImageWriter w (ObjectType::keyMap);
        for (auto n : c.order)
            w.addObject (n, namedObject (60, "Map " + juce::String (n)));

        ObjectBank bank;
        bank.loadBank (ObjectType::keyMap, w.getImage(), 1, 5);
        // Mode 4 lists the valid numbers, and each of them must extract exactly as it was written.
        EXPECT_EQ (bank.listObjects (4, 0), juce::Array<int> (c.valid.data(), (int) c.valid.size()));

        for (auto n : c.valid)
            EXPECT_EQ (bank.extractObject (n), namedObject (60, "Map " + juce::String (n)));
    }
}

TEST (ObjectBank, FxChainRecordsDoNotCountTheirLastTwentyBytes)
{
    BankImageWriter w (ObjectType::fxChain);
    // Raw chain records count their bytes less 20: 41 gives 21 (valid), 40 gives 20 (not above 20,
    // so invalid) and 10 gives 0 rather than a negative size.
    w.addRawRecord (1, filledBlock (41, 1));
    w.addRawRecord (2, filledBlock (40, 2));
    w.addRawRecord (3, filledBlock (10, 3));
    // Unlike addRawRecord, addObject leaves this object its full 200 counted bytes.
    w.addObject (4, filledBlock (200, 4));
    w.addEmptyRecord (5);
    w.addEmptyRecord (6);

    ObjectBank bank;
    bank.loadBank (ObjectType::fxChain, w.getImage(), 1, 5);

    EXPECT_EQ (bank.getObjectSize (1), 21);
    EXPECT_TRUE (bank.isValid (1));
    EXPECT_EQ (bank.getObjectSize (2), 20);
    EXPECT_FALSE (bank.isValid (2));
    EXPECT_EQ (bank.getObjectSize (3), 0);
    EXPECT_EQ (bank.getObjectSize (4), 200);
    EXPECT_EQ (bank.extractObject (4), filledBlock (200, 4));
    EXPECT_EQ (bank.getObjectSize (5), 0);
    EXPECT_EQ (bank.getIndexEntry (6) - bank.getIndexEntry (5), 68) << "an empty chain record keeps 20 bytes";
}

TEST (ObjectBank, LastNumberIsNeverValidEvenWithItsRecord)
{
    // Keymaps are loaded up to 8192: the search for 8193 finds nothing, so 8192 has no end.
    BankImageWriter w (ObjectType::keyMap);
    w.addObject (1, namedObject (80, "First"));
    w.addEmptyRecords (2, 8190);
    w.addObject (8191, namedObject (80, "Second Last"));
    w.addObject (8192, namedObject (80, "Last"));

    ObjectBank bank;
    bank.loadBank (ObjectType::keyMap, w.getImage(), 1, 8192);

    // The index end is one past the last loaded number even with no record 8193, and 8192 has an
    // entry but no end.
    EXPECT_EQ (bank.getIndexEnd(), 8193);
    EXPECT_TRUE (bank.isValid (8191));
    EXPECT_NE (bank.getIndexEntry (8192), 0);
    EXPECT_FALSE (bank.isValid (8192));
    // Mode 0 lists every number from 1 to the index end, valid or not, which is 8193 numbers.
    EXPECT_EQ (bank.listObjects (4, 0), juce::Array<int> ({ 1, 8191 }));
    EXPECT_EQ (bank.listObjects (0, 0).size(), 8193);
}

TEST (ObjectBank, ListsByMode)
{
    BankImageWriter w (ObjectType::program);
    w.addObject (1, namedObject (100, "Rom Piano", 1));
    w.addEmptyRecord (2);
    w.addObject (3, namedObject (100, "Rom Pad", 6));
    // Only 1, 3, 4096 and 4098 hold objects; numbers below 4096 and from 4096 onward are listed
    // apart in mode 1.
    w.addEmptyRecords (4, 4095);
    w.addObject (4096, namedObject (100, "User Piano", 1));
    w.addEmptyRecord (4097);
    w.addObject (4098, namedObject (100, "User Synth", 7));
    w.addEmptyRecords (4099, 4101);

    ObjectBank bank;
    bank.loadBank (ObjectType::program, w.getImage(), 1, 4100);
    const int end = bank.getIndexEnd();
    ASSERT_EQ (end, 4101);

    auto range = [] (int from, int to)
    {
        juce::Array<int> a;
        for (int i = from; i <= to; ++i)
            a.add (i);
        return a;
    };

    // Mode 0 lists all numbers; mode 1 lists valid numbers below 4096 for 0 and from 4096 for 1,
    // while 100 lists every number from 4096 and 7 lists none; mode 2 filters by category and mode
    // 4 by validity; modes 3 and 5 list nothing.
    EXPECT_EQ (bank.listObjects (0, 0), range (1, end));
    EXPECT_EQ (bank.listObjects (1, 0), juce::Array<int> ({ 1, 3 }));
    EXPECT_EQ (bank.listObjects (1, 1), juce::Array<int> ({ 4096, 4098 }));
    EXPECT_EQ (bank.listObjects (1, 100), range (4096, end));
    EXPECT_TRUE (bank.listObjects (1, 7).isEmpty());
    EXPECT_EQ (bank.listObjects (2, 1), juce::Array<int> ({ 1, 4096 }));
    EXPECT_EQ (bank.listObjects (2, 7), juce::Array<int> ({ 4098 }));
    EXPECT_EQ (bank.listObjects (4, 0), juce::Array<int> ({ 1, 3, 4096, 4098 }));
    EXPECT_TRUE (bank.listObjects (3, 0).isEmpty());
    EXPECT_TRUE (bank.listObjects (5, 0).isEmpty());

    // Category 0 also takes number 0 and every empty record.
    const auto zero = bank.listObjects (2, 0);
    EXPECT_EQ (zero.getFirst(), 0);
    EXPECT_TRUE (zero.contains (2));
    EXPECT_FALSE (zero.contains (1));
    // Numbers 0 to 4100 make 4101 entries; the four objects with categories 1, 6, 1 and 7 drop
    // out, which leaves end - 4 = 4097.
    EXPECT_EQ (zero.size(), end - 4);
}

TEST (ObjectBank, ListingsAgreeWithTheObjectReaders)
{
    // Every factory bank, whole, cut short and with a stretch overwritten (so
    // records lose their ends): each listing holds exactly the numbers the
    // per-object readers pick.
    for (auto type : FactoryBanks::getBankTypes())
    {
        const auto factory = FactoryBanks::getFactoryImage (type);
        // The damaged copy keeps the first third and the second half of the image, and the stretch
        // between them reads 0x41, cutting through records.
        auto damaged = factory;
        damaged.fillWith (0x41);
        damaged.copyFrom (factory.getData(), 0, factory.getSize() / 3);
        damaged.copyFrom (juce::addBytesToPointer (factory.getData(), factory.getSize() / 2),
                          (int) (factory.getSize() / 2), factory.getSize() - factory.getSize() / 2);

        const std::pair<const char*, juce::MemoryBlock> images[] = {
            { "whole", factory },
            { "cut short", juce::MemoryBlock (factory.getData(), factory.getSize() * 2 / 3) },
            { "overwritten", damaged },
        };

        for (const auto& [what, image] : images)
        {
            SCOPED_TRACE (juce::String (type) + " " + what);
            ObjectBank bank;
            bank.loadBank (type, image, 1, FactoryBanks::getLastNumber (type));
            const auto end = bank.getIndexEnd();

            auto numbersWhere = [] (int from, int to, auto&& keep)
            {
                juce::Array<int> a;
                for (int n = from; n <= to; ++n)
                    if (keep (n))
                        a.add (n);
                return a;
            };

            // The per-object rule for validity is more than 20 bytes; category listings cover 0 to
            // end - 1, and 0x41 is checked because the overwritten stretch reads that byte.
            auto valid = [&] (int n) { return bank.getObjectSize (n) > 20; };
            EXPECT_EQ (bank.listObjects (4, 0), numbersWhere (1, end, valid));
            EXPECT_EQ (bank.listObjects (1, 0), numbersWhere (0, 4095, valid));
            EXPECT_EQ (bank.listObjects (1, 1), numbersWhere (4096, end, valid));

            for (int category : { 0, 1, 5, 0x41 })
                EXPECT_EQ (bank.listObjects (2, category),
                           numbersWhere (0, end - 1, [&] (int n) { return bank.readCategoryByte (n) == category; }));
        }
    }
}

TEST (ObjectBank, AnEmptyBankHasNothing)
{
    ObjectBank bank;
    // Every reader, lister and editor must cope with a bank that was never loaded.
    EXPECT_EQ (bank.getIndexEnd(), 0);
    EXPECT_TRUE (bank.listObjects (0, 0).isEmpty());
    EXPECT_TRUE (bank.listObjects (1, 100).isEmpty());
    EXPECT_TRUE (bank.listObjects (2, 0).isEmpty());
    EXPECT_FALSE (bank.isValid (1));
    EXPECT_EQ (bank.readByte (1, 0), 0);
    EXPECT_FALSE (bank.replaceObject (1, filledBlock (30, 1)));
    EXPECT_EQ (bank.getBankImageSize(), 0);
}

TEST (ObjectBank, ReadersAreGuardedBySpanAndImage)
{
    BankImageWriter w (ObjectType::keyMap);
    // Each span here runs 28 bytes past its object, so these objects give spans of 49 and 50, just
    // either side of what readByte needs.
    w.addObject (1, ObjectBytes (21).be16 (0, 0x1234).byte (20, 0x77).block()); // span 49
    w.addObject (2, ObjectBytes (22).be16 (0, 0xabcd).byte (21, 0x66).block()); // span 50
    w.addEmptyRecord (3);

    ObjectBank bank;
    bank.loadBank (ObjectType::keyMap, w.getImage(), 1, 2);

    EXPECT_EQ (bank.readByte (1, 20), 0) << "span under 50";
    // readWord still reads object 1 at offset 0, even though its span is under 50.
    EXPECT_EQ (bank.readWord (1, 0), 0x1234);
    EXPECT_EQ (bank.readByte (2, 21), 0x66);
    EXPECT_EQ (bank.readWord (2, 0), 0xabcd);
    EXPECT_EQ (bank.readByte (2, 1000000), 0) << "outside the bank image";
    EXPECT_EQ (bank.readWord (2, bank.getBankImageSize()), 0);
    EXPECT_EQ (bank.readByte (3, 0), 0) << "no successor: negative span";
    // copyObjectBytes returns bytes 20 and 21 of object 2, and returns an empty block when the
    // requested range leaves the object.
    EXPECT_EQ (bank.copyObjectBytes (2, 20, 2), ObjectBytes (2).byte (1, 0x66).block());
    EXPECT_TRUE (bank.copyObjectBytes (2, 20, 1000000).isEmpty());
    EXPECT_TRUE (bank.copyObjectBytes (2, -1000, 4).isEmpty());
    // extractObjectAfterName skips the 20-byte name field, which leaves the same two bytes.
    EXPECT_EQ (bank.extractObjectAfterName (2), ObjectBytes (2).byte (1, 0x66).block());
}

TEST (ObjectBank, ReplaceInsertAndRemoveKeepEveryOtherObject)
{
    for (int type : { ObjectType::program, ObjectType::fxChain, ObjectType::song })
    {
        SCOPED_TRACE (type);
        BankImageWriter w (type);
        // Sizes are 40 + 37n, which gives 77, 114, 188, 225, 299 and 336, with 3 and 6 empty; 8 is
        // loaded only as the end of 7.
        for (int n = 1; n <= 8; ++n)
            if (n % 3 == 0)
            {
                w.addEmptyRecord (n);
            }
            else
            {
                w.addObject (n, namedObject (40 + 37 * n, "Object " + juce::String (n)));
            }

        ObjectBank bank;
        bank.loadBank (type, w.getImage(), 1, 7);
        const auto before = snapshot (bank);
        juce::StringArray namesBefore;
        for (int n = 0; n <= 8; ++n)
            namesBefore.add (bank.getObjectName (n));

        // Checks every number except the changed one against the snapshot, and checks that
        // validity still means more than 20 bytes.
        auto expectOthersUnchanged = [&] (int changed)
        {
            const auto after = snapshot (bank);
            for (auto& [n, bytes] : before)
            {
                if (n == changed)
                    continue;
                EXPECT_EQ (testsupport::toHex (after.at (n)), testsupport::toHex (bytes)) << "object " << n;
                EXPECT_EQ (bank.getObjectName (n), namesBefore[n]) << "object " << n;
                EXPECT_EQ (bank.isValid (n), ! bytes.isEmpty() && bytes.getSize() > 20) << "object " << n;
            }
        };

        // Grow object 2, then shrink it.
        const auto header = ObjectBytes (20).name (0, "Received").block();
        const auto body = filledBlock (500, 0x42);
        // storeObject writes the header, then the body, as one 520-byte object, growing object 2
        // from 114 bytes.
        bank.storeObject (2, body, header);
        juce::MemoryBlock expected (header);
        expected.append (body.getData(), body.getSize());
        EXPECT_EQ (bank.copyObject (2), expected);
        EXPECT_EQ (bank.getObjectName (2), "Received            ");
        expectOthersUnchanged (2);

        // The same size again: the bytes change in place, no offset moves.
        const auto entryBehind = bank.getIndexEntry (3);
        EXPECT_TRUE (bank.replaceObject (2, filledBlock (520, 0x55)));
        EXPECT_EQ (bank.copyObject (2), filledBlock (520, 0x55));
        EXPECT_EQ (bank.getIndexEntry (3), entryBehind);
        expectOthersUnchanged (2);

        // Inserting 25 bytes shrinks object 2 from 520, and the later objects must read the same
        // after they move.
        bank.insertObject (2, filledBlock (25, 0x11));
        EXPECT_EQ (bank.copyObject (2), filledBlock (25, 0x11));
        expectOthersUnchanged (2);

        // An empty record takes bytes and becomes valid.
        bank.replaceObject (3, filledBlock (30, 0x33));
        EXPECT_TRUE (bank.isValid (3));
        EXPECT_EQ (bank.copyObject (3), filledBlock (30, 0x33));

        // Removing leaves the record, empty, and every later object in place.
        bank.removeObject (3);
        EXPECT_FALSE (bank.isValid (3));
        EXPECT_NE (bank.getIndexEntry (3), 0);
        bank.removeObject (4);
        EXPECT_FALSE (bank.listObjects (4, 0).contains (4));
        for (int n : { 1, 5, 7 })
            EXPECT_EQ (testsupport::toHex (bank.copyObject (n)), testsupport::toHex (before.at (n))) << n;

        // Putting the originals back restores the bank image exactly.
        bank.replaceObject (2, before.at (2));
        bank.replaceObject (4, before.at (4));
        ObjectBank original;
        original.loadBank (type, w.getImage(), 1, 7);
        EXPECT_EQ (bank.getBankImage(), original.getBankImage());
    }
}

TEST (ObjectBank, AStaticImageReadsAsACopyAndIsNeverWritten)
{
    const auto image = smallProgramBank();
    const juce::MemoryBlock original (image);
    ObjectBank copied, inPlace;
    copied.loadBank (ObjectType::program, image, 1, 5);
    // loadStaticBank takes a pointer and a size rather than a block, and it must index them the
    // same way loadBank does.
    inPlace.loadStaticBank (ObjectType::program, image.getData(), image.getSize(), 1, 5);
    EXPECT_EQ (hexSnapshot (inPlace), hexSnapshot (copied));
    EXPECT_EQ (inPlace.getObjectName (5).trim(), "Echo Strings");
    EXPECT_EQ (inPlace.getBankImage(), image);

    // Changes go to the bank's own copy; the static bytes stay as they were.
    for (auto* bank : { &copied, &inPlace })
    {
        EXPECT_TRUE (bank->replaceObject (1, namedObject (150, "Changed", 2)));
        bank->removeObject (4);
    }
    EXPECT_EQ (hexSnapshot (inPlace), hexSnapshot (copied));
    EXPECT_EQ (inPlace.getBankImage(), copied.getBankImage());
    EXPECT_EQ (image, original);

    // A removal alone, with no replacement before it, must also leave the given bytes unchanged.
    ObjectBank removedOnly;
    removedOnly.loadStaticBank (ObjectType::program, image.getData(), image.getSize(), 1, 5);
    removedOnly.removeObject (5);
    EXPECT_EQ (removedOnly.getObjectSize (5), 0);
    EXPECT_EQ (image, original);
}

TEST (ObjectBank, StoreShiftsLaterOffsetsByTheSizeDifference)
{
    BankImageWriter w (ObjectType::program);
    w.addObject (1, filledBlock (2891, 1));
    w.addEmptyRecord (2);
    w.addObject (3, filledBlock (400, 3));
    w.addEmptyRecord (4);

    ObjectBank bank;
    bank.loadBank (ObjectType::program, w.getImage(), 1, 3);
    const int before2 = bank.getIndexEntry (2), before3 = bank.getIndexEntry (3), before4 = bank.getIndexEntry (4);

    // Object 1 goes from 2891 to 20 + 1000 = 1020 bytes, so entries 2 to 4 each move by 1020 -
    // 2891 = -1871; entry 5 lies past the index end and reads 0.
    bank.storeObject (1, filledBlock (1000, 9), filledBlock (20, 8));
    EXPECT_EQ (bank.getObjectSize (1), 1020);
    EXPECT_EQ (bank.getIndexEntry (2), before2 + 1020 - 2891);
    EXPECT_EQ (bank.getIndexEntry (3), before3 + 1020 - 2891);
    EXPECT_EQ (bank.getIndexEntry (4), before4 + 1020 - 2891);
    EXPECT_EQ (bank.getIndexEntry (5), 0);
}

TEST (ObjectBank, AReplacementMovesTheChangeCountAndEveryLaterEntryOnce)
{
    // Programs 1 to 5 of sizes 100, 0, 22, 24 and 300; 6 has no successor.
    struct Case
    {
        const char* what;
        int number, newSize;
        bool done;
        juce::uint32 changes;
    };

    // A refused replace, for 6 which has no successor or for 0 which has no record, returns false
    // and changes neither the count nor any entry.
    const Case cases[] = {
        { "grown", 1, 150, true, 4 },
        { "the same size", 1, 100, true, 4 },
        { "an empty record filled", 2, 30, true, 2 },
        { "emptied", 3, 0, true, 3 },
        { "an empty record left empty", 2, 0, true, 1 },
        { "no successor", 6, 30, false, 0 },
        { "no record", 0, 30, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ObjectBank bank;
        bank.loadBank (ObjectType::program, smallProgramBank(), 1, 5);
        std::vector<int> entriesBefore;
        for (int n = 0; n <= bank.getIndexEnd(); ++n)
            entriesBefore.push_back (bank.getIndexEntry (n));
        const auto oldSize = bank.getObjectSize (c.number);
        const auto countBefore = bank.getChangeCount();

        EXPECT_EQ (bank.replaceObject (c.number, filledBlock (c.newSize, 0x6e)), c.done);
        EXPECT_EQ (bank.getChangeCount() - countBefore, c.changes);

        // Only the entries after the number that have a record move, each by the new size less the
        // old one; for object 1 grown to 150 that is +50.
        const auto shift = c.done ? c.newSize - oldSize : 0;
        for (int n = 0; n <= bank.getIndexEnd(); ++n)
        {
            const auto before = entriesBefore[(size_t) n];
            EXPECT_EQ (bank.getIndexEntry (n), before != 0 && n > c.number ? before + shift : before) << n;
        }
    }
}

TEST (ObjectBank, FxChainKeepsItsUncountedBytesBehindTheNewObject)
{
    BankImageWriter w (ObjectType::fxChain);
    juce::MemoryBlock record (filledBlock (100, 0xaa));
    record.append (filledBlock (20, 0xee).getData(), 20);
    w.addRawRecord (1, record);
    w.addEmptyRecord (2);

    ObjectBank bank;
    bank.loadBank (ObjectType::fxChain, w.getImage(), 1, 2);
    // The 20 uncounted bytes behind the 100-byte chain must follow the new 60-byte object, where
    // copyObjectBytes at offset 60 finds them.
    bank.replaceObject (1, filledBlock (60, 0xbb));

    EXPECT_EQ (bank.copyObject (1), filledBlock (60, 0xbb));
    EXPECT_EQ (bank.copyObjectBytes (1, 60, 20), filledBlock (20, 0xee));
}

TEST (ObjectBank, RecordsWithoutAKnownEndAreNeverChanged)
{
    // 3 has no record, 4's successor is missing, 6 lies beyond the index.
    BankImageWriter w (ObjectType::multiInfo);
    w.addObject (1, filledBlock (40, 1));
    w.addObject (2, filledBlock (40, 2));
    w.addObject (4, filledBlock (40, 4));
    w.addObject (6, filledBlock (40, 6));

    ObjectBank bank;
    bank.loadBank (ObjectType::multiInfo, w.getImage(), 1, 5);
    const auto image = bank.getBankImage();

    // Each editor is tried on each number, and none of them may change the image.
    for (int n : { 0, 3, 4, 5, 6, 9999, -3 })
    {
        EXPECT_FALSE (bank.replaceObject (n, filledBlock (30, 0x77))) << n;
        bank.storeObject (n, filledBlock (30, 0x77), filledBlock (20, 0x78));
        bank.insertObject (n, filledBlock (30, 0x77));
        bank.removeObject (n);
    }

    EXPECT_EQ (bank.getBankImage(), image) << "nothing may be added outside a record with a known end";
}

TEST (ObjectBank, NameKeepsSevenBitCharactersOnly)
{
    BankImageWriter w (ObjectType::song);
    auto name = ObjectBytes (40).name (0, "Ab");
    // Name bytes 2 to 6 become 0x00, 0x80, 0xff, 0x7f and 0x01; the first three are dropped, so
    // the 20-byte field reads 2 + 2 + 13 = 17 characters.
    name.byte (2, 0x00).byte (3, 0x80).byte (4, 0xff).byte (5, 0x7f).byte (6, 0x01);
    w.addObject (1, name.block());
    w.addEmptyRecord (2);

    ObjectBank bank;
    bank.loadBank (ObjectType::song, w.getImage(), 1, 1);
    const auto text = bank.getObjectName (1);
    EXPECT_EQ (text.length(), 2 + 2 + 13);
    EXPECT_TRUE (text.startsWith ("Ab"));
    EXPECT_EQ ((int) text[2], 0x7f);
    EXPECT_EQ ((int) text[3], 0x01);
}

TEST (ObjectBank, NameTables)
{
    struct Case
    {
        juce::String got, expected;
    };
    // Numbers outside a table come back as text, while some slots inside a table, such as FX 18
    // and 20 and some subcategories, give an empty string.
    const Case cases[] = {
        { ObjectBank::getProgramCategoryName (0), "-----------" },
        { ObjectBank::getProgramCategoryName (8), "BRASS / WIND" },
        { ObjectBank::getProgramCategoryName (14), "FM" },
        { ObjectBank::getProgramCategoryName (15), "15" },
        { ObjectBank::getProgramCategoryName (-1), "-1" },
        { ObjectBank::getProgramSubCategoryName (4, 4), "Pipe" },
        { ObjectBank::getProgramSubCategoryName (2, 3), "Wurly" },
        { ObjectBank::getProgramSubCategoryName (12, 2), "Perc" },
        { ObjectBank::getProgramSubCategoryName (11, 3), "" },
        { ObjectBank::getProgramSubCategoryName (5, 1), "" },
        { ObjectBank::getProgramSubCategoryName (1, 0), "" },
        { ObjectBank::getFxCategoryName (0), "------" },
        { ObjectBank::getFxCategoryName (17), "EQ" },
        { ObjectBank::getFxCategoryName (18), "" },
        { ObjectBank::getFxCategoryName (20), "" },
        { ObjectBank::getFxCategoryName (21), "21" },
        { ObjectBank::getFxCategoryName (-2), "-2" },
        { ObjectBank::getBankName (0), "ROM 1" },
        { ObjectBank::getBankName (3), "USER 2" },
        { ObjectBank::getBankName (4), "" },
    };
    for (auto& c : cases)
        EXPECT_EQ (c.got, c.expected);
}

TEST (ObjectBank, ArpStyleText)
{
    BankImageWriter w (ObjectType::arpPreset);
    // Byte 61 picks the style: 0 gives "CLASSIC" and 1 gives "STEP. SEQ: " followed by byte 71
    // read as signed, so 0xff shows as -1; other styles and a 23-byte object give nothing.
    w.addObject (1, ObjectBytes (100).name (0, "Classic Up").byte (61, 0).block());
    w.addObject (2, ObjectBytes (100).name (0, "Steps").byte (61, 1).byte (71, 16).block());
    w.addObject (3, ObjectBytes (100).byte (61, 1).byte (71, 0xff).block());
    w.addObject (4, ObjectBytes (100).byte (61, 2).block());
    w.addObject (5, ObjectBytes (23).block());
    w.addEmptyRecord (6);

    ObjectBank bank;
    bank.loadBank (ObjectType::arpPreset, w.getImage(), 1, 5);
    EXPECT_EQ (bank.getArpStyleText (1), "CLASSIC");
    EXPECT_EQ (bank.getArpStyleText (2), "STEP. SEQ: 16");
    EXPECT_EQ (bank.getArpStyleText (3), "STEP. SEQ: -1");
    EXPECT_EQ (bank.getArpStyleText (4), "");
    EXPECT_EQ (bank.getArpStyleText (5), "");
}

namespace
{
/** A program of the given layer count whose description segment holds the entries. */
juce::MemoryBlock programWithDescription (int layers, std::vector<std::pair<int, juce::String>> entries, int countOverride = -1)
{
    // The description segment follows the layer data: 31 layers put it at 249 + 318 * 31 + 1 =
    // 10108, and at 32 layers the extra byte is left out.
    const int segment = 249 + 318 * layers + (layers != 32 ? 1 : 0);
    int length = 4;
    for (auto& e : entries)
        length += 8 + e.second.length();

    // The segment holds 0x0102 and the entry count, then for each entry 8 header bytes (id at +2,
    // length at +6) and the text; 8 spare bytes follow.
    ObjectBytes p (segment + length + 8);
    p.name (0, "Described").byte (60, layers).be16 (segment, 0x0102).be16 (segment + 2, countOverride >= 0 ? countOverride : (int) entries.size());

    int e = segment + 4;
    for (auto& [id, text] : entries)
    {
        p.be16 (e + 2, id).be16 (e + 6, text.length()).text (e + 8, text);
        e += 8 + text.length();
    }
    return p.block();
}

// Stores the program as number 1 of a one-object bank and asks that bank for its description.
juce::String describe (const juce::MemoryBlock& program, bool singleLine)
{
    BankImageWriter w (ObjectType::program);
    w.addObject (1, program);
    w.addEmptyRecord (2);
    ObjectBank bank;
    bank.loadBank (ObjectType::program, w.getImage(), 1, 1);
    return bank.getProgramDescription (1, singleLine);
}
} // namespace

TEST (ObjectBank, ProgramDescription)
{
    const std::vector<std::pair<int, juce::String>> entries = { { 5, "Cutoff" }, { 128, "Warm@Pad" } };

    // Only the entry with id 128 is shown; "@" becomes a line break, or a space when a single line
    // is asked for.
    EXPECT_EQ (describe (programWithDescription (31, entries), false), "Warm\r\nPad");
    EXPECT_EQ (describe (programWithDescription (31, entries), true), "Warm Pad");
    EXPECT_EQ (describe (programWithDescription (32, entries), true), "Warm Pad") << "no separator at 32 layers";
    EXPECT_EQ (describe (programWithDescription (1, { { 128, juce::String ("a\tb") } }), true), "a b");
    // Without an id-128 entry the description is "-", and a count of 101 gives "***".
    EXPECT_EQ (describe (programWithDescription (2, { { 5, "Cutoff" } }), true), "-");
    EXPECT_EQ (describe (programWithDescription (2, entries, 101), true), "***");
}

TEST (ObjectBank, ProgramDescriptionStaysInsideTheProgram)
{
    const std::vector<std::pair<int, juce::String>> entries = { { 128, "Text" } };

    auto negativeLayers = ObjectBytes (2000).byte (60, 0xf0).block();
    // 0xf0 in the layer byte at 60 reads as a negative layer count, which gives "-".
    EXPECT_EQ (describe (negativeLayers, true), "-");

    auto beyond = programWithDescription (3, entries);
    ObjectBytes tooMany (1000);
    std::memcpy (tooMany.data(), beyond.getData(), 1000);
    // 31 layers would put the segment at 10108, far past the 1000 bytes that are kept.
    tooMany.byte (60, 31); // the segment would start past the object
    EXPECT_EQ (describe (tooMany.block(), true), "-");

    // A count of 100 entries whose lengths run past the end.
    auto longCount = programWithDescription (1, { { 5, "x" } }, 100);
    EXPECT_EQ (describe (longCount, true), "-");

    // A text length reaching past the object gives the bytes that are there.
    auto cut = programWithDescription (1, { { 128, "Cut short" } });
    // Dropping 12 bytes removes the 8 spare bytes and 4 of the 9 text bytes, which leaves "Cut s".
    cut.setSize (cut.getSize() - 12);
    EXPECT_EQ (describe (cut, true), "Cut s");
}
