/*
 * Tests PlugBank's 300-byte program record, its 64-slot bank and the chunks built from them. A
 * record holds a 24-byte name, sixteen two-byte channel programs, the setup, the mode, two aux
 * override groups, and 233 reserved bytes from offset 67. packProgram writes a parameter map's
 * values into a record and unpackProgram reads them back, keeping a current record whose reserved
 * bytes the next pack reuses. Program chunks are a 29-byte settings header plus one record; bank
 * chunks are a 27-byte bank header plus the 64 slots, 19200 bytes. The tests also check the
 * factory programs, name coding, slot bounds and the factory program files.
 */
#include <gtest/gtest.h>

#include "MIDI_Engine/ChannelParamMap.h"
#include "processor/PlugBank.h"
#include "support/TestEnvironment.h"

#include <vector>

namespace
{
using Bytes = std::vector<int>;

// Copies count bytes from offset as unsigned values 0..255, so failed comparisons print readable
// numbers.
Bytes plugBytesOf (const juce::MemoryBlock& block, int offset, int count)
{
    Bytes out;
    for (int i = 0; i < count; ++i)
        out.push_back ((int) (juce::uint8) block[(size_t) (offset + i)]);
    return out;
}

Bytes plugBytesOf (const juce::MemoryBlock& block)
{
    return plugBytesOf (block, 0, (int) block.getSize());
}

juce::String textOf (const juce::MemoryBlock& block, int offset, int count)
{
    return juce::String (static_cast<const char*> (block.getData()) + offset, (size_t) count);
}

int programStripRow (int channel)
{
    return ChannelParamMap::stripRow (channel, ChannelParamMap::programSlot);
}

// Wraps a ChannelParamMap that is built in the constructor, so each use starts from a freshly
// built map.
struct BuiltMap
{
    BuiltMap() { map.build(); }
    ChannelParamMap map;
};

// Channel c plays firstProgram + c, with the given setup and edit mode.
void expectArrangement (const ChannelParamMap& map, int firstProgram, int setup, int mode)
{
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_EQ (map.getValue (programStripRow (channel)), firstProgram + channel) << "channel " << channel;
    EXPECT_EQ (map.getValue (ChannelParamMap::selectedSetupRow), setup);
    EXPECT_EQ (map.getValue (ChannelParamMap::playingModeRow), mode);
}

// Builds a block from ints, keeping the low 8 bits of each.
juce::MemoryBlock blockOfBytes (const Bytes& bytes)
{
    juce::MemoryBlock block;
    for (auto b : bytes)
    {
        const auto byte = (juce::uint8) b;
        block.append (&byte, 1);
    }
    return block;
}

// A bank whose every byte tells its own position, so a stray copy shows.
void fillWithPattern (PlugBank& bank, int seed)
{
    // The bank header is the 17-byte tag and the 10-byte version, followed by bankSize pattern
    // bytes.
    juce::MemoryBlock chunk;
    chunk.append ("V73xx_Plugin_Bank", 17);
    chunk.append ("Version100", 10);
    for (int i = 0; i < PlugBank::bankSize; ++i)
    {
        // Byte i is (i * 7 + seed) & 0xff; for example, byte 1 with seed 3 is 10. Neighbouring
        // bytes differ, so any copy that lands at the wrong offset changes the bank.
        const auto byte = (juce::uint8) ((i * 7 + seed) & 0xff);
        chunk.append (&byte, 1);
    }
    ASSERT_TRUE (bank.restoreBankChunk (chunk.getData(), (int) chunk.getSize()));
}

//==============================================================================
// The record layout, byte for byte: each row's value lands in its field and
// comes back unchanged (one-byte fields keep bits 0..7, two-byte fields 0..15).
struct FieldCase
{
    // row and value go into the live map. offset and bytes say where the record must hold the
    // value and what it must hold; unpacked is what reading it back gives.
    int row, value, offset;
    Bytes bytes;
    int unpacked;
};

// Two-byte fields are high byte first: 8191 = 31 * 256 + 255, 1500 = 5 * 256 + 220 and 300 = 1 *
// 256 + 44. The value -1 keeps its low 16 bits, 255 255, and reads back as 65535; 65536 + 2048
// keeps 2048 as 8 0.
const FieldCase fieldCases[] = {
    { programStripRow (0), 1, 24, { 0, 1 }, 1 },
    { programStripRow (1), 8191, 26, { 31, 255 }, 8191 },
    { programStripRow (7), 256, 38, { 1, 0 }, 256 },
    { programStripRow (15), 1500, 54, { 5, 220 }, 1500 },
    { ChannelParamMap::selectedSetupRow, 127, 56, { 0, 127 }, 127 },
    { ChannelParamMap::playingModeRow, 2, 58, { 2 }, 2 },
    { ChannelParamMap::aux1OverrideRow, 300, 59, { 1, 44 }, 300 },
    { ChannelParamMap::aux1OverrideOnRow, 1, 61, { 1 }, 1 },
    { ChannelParamMap::aux1OverrideModRow, 200, 62, { 200 }, 200 },
    { ChannelParamMap::aux2OverrideRow, 1500, 63, { 5, 220 }, 1500 },
    { ChannelParamMap::aux2OverrideOnRow, 1, 65, { 1 }, 1 },
    { ChannelParamMap::aux2OverrideModRow, 255, 66, { 255 }, 255 },
    // Bits beyond the field are dropped.
    { ChannelParamMap::aux2OverrideModRow, 256 + 7, 66, { 7 }, 7 },
    { ChannelParamMap::aux2OverrideRow, 65536 + 2048, 63, { 8, 0 }, 2048 },
    { programStripRow (3), -1, 30, { 255, 255 }, 65535 },
};

TEST (PlugBankRecord, EachRowPacksIntoItsFieldAndUnpacksBack)
{
    for (const auto& c : fieldCases)
    {
        SCOPED_TRACE ("row " + std::to_string (c.row) + " value " + std::to_string (c.value));

        BuiltMap live;
        live.map.setValue (c.row, c.value);

        PlugBank bank;
        // Filling the bank gives the pack slot 0's record as its base.
        bank.fillFactoryPrograms();
        juce::MemoryBlock record;
        bank.packProgram (record, live.map, "Fields", 0);

        // Every pack gives a whole 300-byte record, whatever the value.
        ASSERT_EQ (record.getSize(), 300u);
        EXPECT_EQ (plugBytesOf (record, c.offset, (int) c.bytes.size()), c.bytes);

        // A fresh map, so the row's value can only come from the record.
        BuiltMap restored;
        ASSERT_TRUE (bank.unpackProgram (record, restored.map));
        EXPECT_EQ (restored.map.getValue (c.row), c.unpacked);
    }
}

TEST (PlugBankRecord, WholeRecordRoundTripsByteForByte)
{
    // Every field and reserved byte set to something distinct.
    Bytes bytes (300);
    for (int i = 0; i < 300; ++i)
        bytes[(size_t) i] = (i * 37 + 11) & 0xff;
    const auto name = "Round Trip Arrangement 1";
    for (int i = 0; i < 24; ++i)
        bytes[(size_t) i] = name[i];
    const auto original = blockOfBytes (bytes);

    PlugBank bank;
    bank.fillFactoryPrograms();
    BuiltMap live;
    ASSERT_TRUE (bank.unpackProgram (original, live.map));

    juce::MemoryBlock repacked;
    // Slot 9 is named, but the unpacked record is the base, so the repacked bytes equal the
    // original. That record is also the current record.
    bank.packProgram (repacked, live.map, name, 9);
    EXPECT_EQ (plugBytesOf (repacked), bytes);
    EXPECT_EQ (bank.getCurrentRecord(), repacked);
}

TEST (PlugBankRecord, PackKeepsTheReservedBytesOfItsBase)
{
    PlugBank bank;
    bank.fillFactoryPrograms();
    BuiltMap live;

    // First pack: the slot's record is the base.
    juce::MemoryBlock record;
    bank.packProgram (record, live.map, "A", 0);
    juce::MemoryBlock slot0;
    bank.getProgramData (0, slot0);
    // Compares only from offset 67, the reserved area, since the name and value fields come from
    // the pack.
    EXPECT_EQ (plugBytesOf (record, 67, 233), plugBytesOf (slot0, 67, 233));

    // After an unpack the unpacked record is the base, whatever slot is named.
    auto other = slot0;
    static_cast<juce::uint8*> (other.getData())[299] = 0x5a;
    static_cast<juce::uint8*> (other.getData())[67] = 0xa5;
    ASSERT_TRUE (bank.unpackProgram (other, live.map));
    bank.packProgram (record, live.map, "B", 40);
    EXPECT_EQ ((int) (juce::uint8) record[299], 0x5a);
    EXPECT_EQ ((int) (juce::uint8) record[67], 0xa5);

    // The slots themselves are not touched by a pack.
    juce::MemoryBlock slot40;
    bank.getProgramData (40, slot40);
    // Slot 40 stays the blank factory record even after a pack under its number.
    EXPECT_EQ (slot40, PlugBank::getBlankProgram());
}

TEST (PlugBankRecord, UnpackIntoAnEmptyListAppendsInRecordOrder)
{
    const auto record = PlugBank::getFactoryProgram (1); // "Meat"

    PlugBank bank;
    juce::Array<int> values;
    // An empty list gets the 24 record values appended: the 16 channel programs, then the eight
    // fields of rows 2304 to 2311.
    ASSERT_TRUE (bank.unpackProgram (record, values));

    const std::vector<int> expected = { 30, 739, 1951, 175, 397, 610, 515, 1077, 128, 706, 4, 277, 101, 777, 988, 115, // channels
                                        1, 1, 0, 0, 0, 0, 0, 0 }; // rows 2304..2311
    EXPECT_EQ (std::vector<int> (values.begin(), values.end()), expected);

    // A list long enough takes the rows in place and packs back the same record.
    juce::Array<int> full;
    // numRows entries of -9, so the rows a record does not cover stay visibly unset.
    full.insertMultiple (0, -9, ChannelParamMap::numRows);
    ASSERT_TRUE (bank.unpackProgram (record, full));
    EXPECT_EQ (full.size(), ChannelParamMap::numRows);
    EXPECT_EQ (full[programStripRow (2)], 1951);
    EXPECT_EQ (full[ChannelParamMap::playingModeRow], 1);
    EXPECT_EQ (full[ChannelParamMap::multiBankRow], -9); // not part of a record

    juce::MemoryBlock repacked;
    bank.packProgram (repacked, full, "Meat", 1);
    // Packing those values under the same name and slot 1 rebuilds the factory record exactly.
    EXPECT_EQ (repacked, record);
}

TEST (PlugBankRecord, ShortRecordsAreRefusedWhole)
{
    PlugBank bank;
    bank.fillFactoryPrograms();
    BuiltMap live;
    live.map.setValue (programStripRow (0), 77);

    const auto factory = PlugBank::getFactoryProgram (3);
    // One byte short of a record. unpackProgram and setProgramData must refuse it without changing
    // the map, the list or the slot, and must leave no current record.
    const juce::MemoryBlock shortRecord (factory.getData(), 299);

    EXPECT_FALSE (bank.unpackProgram (shortRecord, live.map));
    EXPECT_EQ (live.map.getValue (programStripRow (0)), 77);
    EXPECT_EQ (bank.getCurrentRecord().getSize(), 0u);

    juce::Array<int> list;
    EXPECT_FALSE (bank.unpackProgram (juce::MemoryBlock(), list));
    EXPECT_TRUE (list.isEmpty());

    juce::MemoryBlock slot2Before, slot2After;
    bank.getProgramData (2, slot2Before);
    EXPECT_FALSE (bank.setProgramData (2, shortRecord));
    bank.getProgramData (2, slot2After);
    EXPECT_EQ (slot2Before, slot2After);
}

TEST (PlugBankRecord, LongerBlocksGiveTheirFirst300Bytes)
{
    PlugBank bank;
    bank.fillFactoryPrograms();

    auto longBlock = PlugBank::getFactoryProgram (4);
    // The block is now 304 bytes. setProgramData stores only the first 300, so the slot equals
    // factory program 4.
    longBlock.append ("tail", 4);
    ASSERT_TRUE (bank.setProgramData (10, longBlock));

    juce::MemoryBlock slot;
    ASSERT_TRUE (bank.getProgramData (10, slot));
    EXPECT_EQ (slot, PlugBank::getFactoryProgram (4));
    // Names read back padded with blanks to 24 characters.
    EXPECT_EQ (bank.getProgramName (10), "Slow Pads               ");

    // An unpacked block longer than a record is kept whole; the next pack then
    // starts again from the named slot.
    BuiltMap live;
    ASSERT_TRUE (bank.unpackProgram (longBlock, live.map));
    // unpackProgram keeps all 304 bytes as the current record. Since that is not a 300-byte
    // record, the next pack takes its reserved bytes from slot 0, the slot it names, while bytes
    // 24..55 come from the unpacked values.
    EXPECT_EQ (bank.getCurrentRecord().getSize(), 304u);
    juce::MemoryBlock packed;
    bank.packProgram (packed, live.map, "x", 0);
    EXPECT_EQ (packed.getSize(), 300u);
    EXPECT_EQ (plugBytesOf (packed, 24, 32), plugBytesOf (PlugBank::getFactoryProgram (4), 24, 32));
    EXPECT_EQ (plugBytesOf (packed, 67, 233), plugBytesOf (PlugBank::getFactoryProgram (0), 67, 233));
}

TEST (PlugBankRecord, SlotsOutsideTheBankAreNeverTouched)
{
    PlugBank empty;
    juce::MemoryBlock record ("junk", 4);
    // With no slots, even reading slot 0 fails, and the output block is emptied rather than left
    // holding "junk".
    EXPECT_FALSE (empty.getProgramData (0, record));
    EXPECT_EQ (record.getSize(), 0u);
    EXPECT_FALSE (empty.setProgramData (0, PlugBank::getBlankProgram()));
    EXPECT_EQ (empty.getProgramName (0), "");
    EXPECT_EQ (empty.getProgramNameBytes (0).getSize(), 0u);
    // Renaming a missing slot does not create the bank; it stays at 0 bytes.
    empty.setProgramName (0, "x");
    EXPECT_EQ (empty.getBankData().getSize(), 0u);

    // Packing with no base anywhere starts from the blank record.
    BuiltMap live;
    juce::MemoryBlock packed;
    // There is no slot to take a base from, so the reserved bytes are the blank record's.
    empty.packProgram (packed, live.map, "First", 0);
    EXPECT_EQ (plugBytesOf (packed, 67, 233), plugBytesOf (PlugBank::getBlankProgram(), 67, 233));

    PlugBank bank;
    bank.fillFactoryPrograms();
    const auto before = bank.getBankData();
    // -1, 64 and 1000 are all outside slots 0..63. Every call is refused and the bank bytes stay
    // as they were.
    for (int slot : { -1, 64, 1000 })
    {
        EXPECT_FALSE (bank.setProgramData (slot, PlugBank::getBlankProgram()));
        EXPECT_FALSE (bank.getProgramData (slot, record));
        bank.setProgramName (slot, "outside");
        EXPECT_FALSE (bank.packProgramIntoSlot (slot, live.map));
        EXPECT_FALSE (bank.unpackProgramFromSlot (slot, live.map));
    }
    EXPECT_EQ (bank.getBankData(), before);
}

//==============================================================================
// Names: coded byte by byte, cut or padded to 24, read back with 0 bytes dropped.
struct NameCase
{
    juce::String name;
    Bytes expectedBytes; // the first bytes; the rest are blanks
    // The text getProgramName returns, including the blank padding.
    juce::String readBack;
};

// Builds a string from character codes, so codes outside ASCII can be written plainly.
juce::String fromCodes (std::initializer_list<juce::juce_wchar> codes)
{
    juce::String s;
    for (auto c : codes)
        s += juce::String::charToString (c);
    return s;
}

TEST (PlugBankNames, NamesAreCodedCutAndPadded)
{
    // Names are cut to 24 bytes. Each character outside 20..159 is written as 32, a blank,
    // including wide ones such as 0x20ac.
    const NameCase cases[] = {
        { "", {}, juce::String::repeatedString (" ", 24) },
        { "Starters", { 'S', 't', 'a', 'r', 't', 'e', 'r', 's' }, "Starters                " },
        { "ABCDEFGHIJKLMNOPQRSTUVWX", { 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X' }, "ABCDEFGHIJKLMNOPQRSTUVWX" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXY", { 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X' }, "ABCDEFGHIJKLMNOPQRSTUVWX" },
        // The kept range is 20..159; 19, 160, 233 and anything wider become blanks.
        { fromCodes ({ 'a', 233, 'b' }), { 'a', 32, 'b' }, "a b" + juce::String::repeatedString (" ", 21) },
        { fromCodes ({ 19, 20, 159, 160 }), { 32, 20, 159, 32 }, fromCodes ({ 32, 20, 159, 32 }) + juce::String::repeatedString (" ", 20) },
        { fromCodes ({ 0x20ac, 'Z' }), { 32, 'Z' }, " Z" + juce::String::repeatedString (" ", 22) },
    };

    PlugBank bank;
    bank.fillFactoryPrograms();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name.toStdString());
        auto expected = c.expectedBytes;
        // Short names are padded with blanks (32) to fill the 24-byte field.
        expected.resize (24, 32);

        bank.setProgramName (7, c.name);
        juce::MemoryBlock slot;
        bank.getProgramData (7, slot);
        EXPECT_EQ (plugBytesOf (slot, 0, 24), expected);
        EXPECT_EQ (bank.getProgramName (7), c.readBack);
        // getProgramNameBytes gives only the first 23 of the 24 name bytes.
        EXPECT_EQ (plugBytesOf (bank.getProgramNameBytes (7)), Bytes (expected.begin(), expected.begin() + 23));

        // packProgram codes the name the same way and still gives 300 bytes.
        BuiltMap live;
        juce::MemoryBlock record;
        // packProgram codes the name it is given the same way, and the record keeps its 300 bytes.
        bank.packProgram (record, live.map, c.name, 7);
        ASSERT_EQ (record.getSize(), 300u);
        EXPECT_EQ (plugBytesOf (record, 0, 24), expected);
    }
}

TEST (PlugBankNames, ZeroBytesAddNoCharacter)
{
    PlugBank bank;
    bank.fillFactoryPrograms();

    auto record = PlugBank::getBlankProgram();
    // An all-zero name reads back empty, not as 24 blanks.
    std::memset (record.getData(), 0, 24);
    bank.setProgramData (3, record);
    EXPECT_EQ (bank.getProgramName (3), "");

    static_cast<char*> (record.getData())[0] = 'A';
    static_cast<char*> (record.getData())[5] = 'B';
    // Reading does not apply the 20..159 rule: byte 200 at position 23 comes back as character
    // 200, while the zeros between 'A' and 'B' vanish.
    static_cast<juce::uint8*> (record.getData())[23] = 200;
    bank.setProgramData (3, record);
    EXPECT_EQ (bank.getProgramName (3), "AB" + juce::String::charToString ((juce::juce_wchar) 200));
}

//==============================================================================
TEST (PlugBankProgramChunk, CarriesTheLiveValuesUnderTheCurrentSlotsName)
{
    PlugBank bank;
    bank.fillFactoryPrograms();
    bank.setProgramName (5, "Renamed Five");
    juce::MemoryBlock slot5Before;
    bank.getProgramData (5, slot5Before);

    BuiltMap live;
    for (int channel = 0; channel < 16; ++channel)
        live.map.setValue (programStripRow (channel), 100 + channel);
    live.map.setValue (ChannelParamMap::selectedSetupRow, 12);
    live.map.setValue (ChannelParamMap::playingModeRow, 2);

    // The chunk is appended after existing data: 3 bytes in front, then 329 = 29 + 300.
    juce::MemoryBlock chunk ("pre", 3); // the chunk is appended
    bank.appendProgramChunk (chunk, live.map, 5);

    ASSERT_EQ (chunk.getSize(), 3u + 329u);
    EXPECT_EQ (textOf (chunk, 3, 19), "V73xxPluginSettings");
    EXPECT_EQ (textOf (chunk, 22, 10), "Version100");
    // The name is slot 5's after the rename, padded to 24, but the values after it come from the
    // live map.
    EXPECT_EQ (textOf (chunk, 32, 24), "Renamed Five            ");
    // Channels 0 and 1 hold programs 100 and 101, high byte first. At record offset 56 come setup
    // 12 as two bytes and mode 2 as one byte.
    EXPECT_EQ (plugBytesOf (chunk, 32 + 24, 4), (Bytes { 0, 100, 0, 101 }));
    EXPECT_EQ (plugBytesOf (chunk, 32 + 56, 3), (Bytes { 0, 12, 2 }));

    juce::MemoryBlock slot5After;
    bank.getProgramData (5, slot5After);
    // Building the chunk leaves slot 5's stored record as it was.
    EXPECT_EQ (slot5Before, slot5After);

    // Applying the chunk to a fresh engine gives back the same values.
    BuiltMap other;
    PlugBank otherBank;
    // Skips the 3 leading bytes. A bank that was never filled can still apply a program chunk to a
    // map.
    ASSERT_TRUE (otherBank.restoreProgramChunk (static_cast<const char*> (chunk.getData()) + 3, 329, other.map));
    expectArrangement (other.map, 100, 12, 2);
}

TEST (PlugBankProgramChunk, MalformedChunksChangeNothing)
{
    PlugBank source;
    source.fillFactoryPrograms();
    BuiltMap sourceValues;
    // 4000 marks the good chunk's value and the target map holds 33, so each case shows which
    // value survived.
    sourceValues.map.setValue (programStripRow (0), 4000);
    juce::MemoryBlock good;
    source.appendProgramChunk (good, sourceValues.map, 2);

    struct Case
    {
        const char* what;
        std::function<juce::MemoryBlock (juce::MemoryBlock)> make;
        bool applies;
    };

    const Case cases[] = {
        { "whole chunk", [] (juce::MemoryBlock c) { return c; }, true },
        { "longer chunk: bytes 29..328 taken", [] (juce::MemoryBlock c) { c.append ("extra bytes", 11); return c; }, true },
        { "other version", [] (juce::MemoryBlock c) { c[19 + 7] = '9'; return c; }, true },
        { "empty", [] (juce::MemoryBlock) { return juce::MemoryBlock(); }, false },
        { "tag only", [] (juce::MemoryBlock c) { c.setSize (19); return c; }, false },
        { "one byte short", [] (juce::MemoryBlock c) { c.setSize (328); return c; }, false },
        { "bank tag", [] (juce::MemoryBlock c) { c.copyFrom ("V73xx_Plugin_BankVe", 0, 19); return c; }, false },
        { "first tag byte changed", [] (juce::MemoryBlock c) { c[0] = 'W'; return c; }, false },
        { "last tag byte changed", [] (juce::MemoryBlock c) { c[18] = 'z'; return c; }, false },
        { "librarian template tag", [] (juce::MemoryBlock c) { c.copyFrom ("V8150PluginSettings", 0, 19); return c; }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto chunk = c.make (good);

        PlugBank bank;
        bank.fillFactoryPrograms();
        const auto bankBefore = bank.getBankData();
        BuiltMap live;
        live.map.setValue (programStripRow (0), 33);

        const auto applied = bank.restoreProgramChunk (chunk.getData(), (int) chunk.getSize(), live.map);
        // On success the map takes 4000 and the current record is the 300 restored bytes. In every
        // case the bank bytes stay unchanged.
        EXPECT_EQ (applied, c.applies);
        EXPECT_EQ (live.map.getValue (programStripRow (0)), c.applies ? 4000 : 33);
        EXPECT_EQ (bank.getCurrentRecord().getSize(), c.applies ? 300u : 0u);
        EXPECT_EQ (bank.getBankData(), bankBefore);
    }

    PlugBank bank;
    BuiltMap live;
    // Null data and a negative size are both refused.
    EXPECT_FALSE (bank.restoreProgramChunk (nullptr, 329, live.map));
    EXPECT_FALSE (bank.restoreProgramChunk (good.getData(), -1, live.map));
}

//==============================================================================
TEST (PlugBankBankChunk, RoundTripsAll64SlotsByteForByte)
{
    PlugBank original;
    fillWithPattern (original, 3);

    juce::MemoryBlock chunk;
    original.appendBankChunk (chunk);
    // 19227 = 27 + 64 * 300.
    ASSERT_EQ (chunk.getSize(), 19227u);
    EXPECT_EQ (textOf (chunk, 0, 17), "V73xx_Plugin_Bank");
    EXPECT_EQ (textOf (chunk, 17, 10), "Version100");
    EXPECT_EQ (plugBytesOf (chunk, 27, 19200), plugBytesOf (original.getBankData()));

    PlugBank copy;
    copy.fillFactoryPrograms();
    ASSERT_TRUE (copy.restoreBankChunk (chunk.getData(), (int) chunk.getSize()));
    EXPECT_EQ (copy.getBankData(), original.getBankData());
}

struct BankChunkCase
{
    const char* what;
    int chunkSize;
    bool applies;
    size_t bankSizeAfter;
    int bytesCopied; // from the chunk into the bank, the rest unchanged
};

TEST (PlugBankBankChunk, ShortAndLongChunksCopyOnlyWhatTheyHold)
{
    // A chunk that ends early copies what it holds over the start of the bank and leaves the rest.
    // For example, 19225 bytes copy 19198, so slot 63 keeps its last two bytes. A longer chunk
    // copies all 19973 bytes after its header and the bank grows to match. Under 27 bytes nothing
    // is copied.
    const BankChunkCase cases[] = {
        { "whole", 19227, true, 19200, 19200 },
        { "two bytes short: slot 63 keeps its last two", 19225, true, 19200, 19198 },
        { "header and one slot", 27 + 300, true, 19200, 300 },
        { "header only", 27, true, 19200, 0 },
        { "longer: the bank grows", 20000, true, 19973, 19973 },
        { "shorter than the header", 26, false, 19200, 0 },
        { "empty", 0, false, 19200, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        PlugBank bank;
        fillWithPattern (bank, 1);
        const auto before = bank.getBankData();

        juce::MemoryBlock chunk;
        // Chunk byte i is (i * 13 + 5) & 0xff, a different pattern from the bank's, so copied and
        // kept bytes can be told apart.
        for (int i = 0; i < c.chunkSize; ++i)
        {
            const auto byte = (juce::uint8) ((i * 13 + 5) & 0xff);
            chunk.append (&byte, 1);
        }

        EXPECT_EQ (bank.restoreBankChunk (chunk.getData(), (int) chunk.getSize()), c.applies);
        ASSERT_EQ (bank.getBankData().getSize(), c.bankSizeAfter);

        const auto after = plugBytesOf (bank.getBankData());
        const auto fromChunk = plugBytesOf (chunk, 27, c.bytesCopied);
        EXPECT_EQ (Bytes (after.begin(), after.begin() + c.bytesCopied), fromChunk);
        const auto old = plugBytesOf (before);
        // The kept bytes are the old bank's tail, at the same offsets since the old bank is 19200
        // bytes. For example, 327 bytes copy 300 and keep the last 18900.
        const auto kept = std::max (0, 19200 - c.bytesCopied);
        EXPECT_EQ (Bytes (after.begin() + c.bytesCopied, after.begin() + c.bytesCopied + kept),
                   Bytes (old.end() - kept, old.end()));

        // However long the bank, the state is always the 64 slots.
        juce::MemoryBlock state;
        // appendBankChunk writes only the first 19200 bank bytes, so a grown bank still gives a
        // 19227-byte state.
        bank.appendBankChunk (state);
        EXPECT_EQ (state.getSize(), 19227u);
        EXPECT_EQ (plugBytesOf (state, 27, 19200), Bytes (after.begin(), after.begin() + 19200));
    }

    PlugBank bank;
    // Null data is refused and leaves an empty bank empty.
    EXPECT_FALSE (bank.restoreBankChunk (nullptr, 19227));
    EXPECT_EQ (bank.getBankData().getSize(), 0u);
}

TEST (PlugBankBankChunk, AnyTagIsTakenAndAShortChunkStillLeaves64WholeSlots)
{
    // The librarian's bank files carry another tag; they load all the same.
    PlugBank patterned;
    fillWithPattern (patterned, 9);
    juce::MemoryBlock chunk;
    patterned.appendBankChunk (chunk);
    // Overwrites the 17-byte bank tag; the restore accepts the chunk all the same.
    chunk.copyFrom ("V8150_Plugin_Bank", 0, 17);

    PlugBank bank;
    ASSERT_TRUE (bank.restoreBankChunk (chunk.getData(), (int) chunk.getSize()));
    EXPECT_EQ (bank.getBankData(), patterned.getBankData());

    // An empty bank given a chunk with two slots: the rest are factory slots.
    PlugBank fresh;
    // 27 + 600 bytes is a header and two slots. Afterwards holdsAllSlots is true, slot 2 is the
    // factory program and slot 63 is the blank record.
    ASSERT_TRUE (fresh.restoreBankChunk (chunk.getData(), 27 + 600));
    ASSERT_TRUE (fresh.holdsAllSlots());
    juce::MemoryBlock slot;
    fresh.getProgramData (1, slot);
    EXPECT_EQ (plugBytesOf (slot), plugBytesOf (patterned.getBankData(), 300, 300));
    fresh.getProgramData (2, slot);
    EXPECT_EQ (slot, PlugBank::getFactoryProgram (2));
    fresh.getProgramData (63, slot);
    EXPECT_EQ (slot, PlugBank::getBlankProgram());

    // A chunk ending inside a slot: the rest of that slot is the factory's.
    PlugBank partial;
    // 450 bytes end halfway through slot 1: its first 150 bytes come from the chunk and the other
    // 150 from factory program 1.
    ASSERT_TRUE (partial.restoreBankChunk (chunk.getData(), 27 + 450));
    partial.getProgramData (1, slot);
    EXPECT_EQ (plugBytesOf (slot, 0, 150), plugBytesOf (patterned.getBankData(), 300, 150));
    EXPECT_EQ (plugBytesOf (slot, 150, 150), plugBytesOf (PlugBank::getFactoryProgram (1), 150, 150));

    // An empty file: refused, the caller falls back to the factory programs.
    PlugBank none;
    EXPECT_FALSE (none.restoreBankChunk (chunk.getData(), 0));
    EXPECT_FALSE (none.holdsAllSlots());

    // An arrangement chunk is no bank: it would shift every slot byte.
    BuiltMap live;
    juce::MemoryBlock arrangement;
    patterned.appendProgramChunk (arrangement, live.map, 0);
    // A 329-byte arrangement chunk is refused by both an empty and a filled bank. The filled
    // bank's bytes stay as restored above.
    EXPECT_FALSE (none.restoreBankChunk (arrangement.getData(), (int) arrangement.getSize()));
    EXPECT_FALSE (bank.restoreBankChunk (arrangement.getData(), (int) arrangement.getSize()));
    EXPECT_EQ (bank.getBankData(), patterned.getBankData());
    EXPECT_FALSE (none.holdsAllSlots());

    // Before any fill the bank state is the factory bank.
    juce::MemoryBlock state;
    // Without fillFactoryPrograms the bank is empty, yet its chunk still holds the factory slots.
    none.appendBankChunk (state);
    PlugBank factory;
    factory.fillFactoryPrograms();
    EXPECT_EQ (plugBytesOf (state, 27, 19200), plugBytesOf (factory.getBankData()));
}

//==============================================================================
struct FactoryCase
{
    const char* name;
    std::vector<int> programs;
};

const FactoryCase factoryCases[] = {
    { "Starters", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 } },
    { "Meat", { 30, 739, 1951, 175, 397, 610, 515, 1077, 128, 706, 4, 277, 101, 777, 988, 115 } },
    { "Potatoes", { 148, 48, 1235, 1175, 130, 19, 108, 116, 145, 110, 253, 1513, 771, 1555, 33, 189 } },
    { "Synths", { 3, 528, 756, 777, 835, 926, 1082, 1319, 1322, 1435, 1430, 1501, 1616, 1651, 1658, 606 } },
    { "Slow Pads", { 1, 10, 287, 1247, 1268, 1275, 1749, 412, 580, 623, 651, 1243, 1276, 1748, 1280, 606 } },
};

// The reserved area every factory slot must hold: 233 zeros with the listed bytes set. Each pair
// gives a record offset (counted from 0, so 67 is the first entry) and its value.
Bytes expectedReserved()
{
    Bytes reserved (233, 0);
    const std::pair<int, int> set[] = { { 69, 64 }, { 78, 111 }, { 79, 34 }, { 80, 101 }, { 82, 31 }, { 84, 20 }, { 191, 127 }, { 194, 64 }, { 207, 2 }, { 210, 45 }, { 212, 49 } };
    for (auto [offset, value] : set)
        reserved[(size_t) (offset - 67)] = value;
    return reserved;
}

TEST (PlugBankFactory, SlotsAreAsTabled)
{
    PlugBank bank;
    bank.fillFactoryPrograms();
    ASSERT_EQ (bank.getBankData().getSize(), 19200u);

    for (int slot = 0; slot < 64; ++slot)
    {
        SCOPED_TRACE ("slot " + std::to_string (slot));
        juce::MemoryBlock record;
        ASSERT_TRUE (bank.getProgramData (slot, record));
        EXPECT_EQ (record, PlugBank::getFactoryProgram (slot));

        // Only slots 0..4 are tabled. The rest hold the blank record, named with 24 dashes, with
        // program 1 on every channel.
        const bool tabled = slot < 5;
        const juce::String name = tabled ? factoryCases[slot].name : "------------------------";
        EXPECT_EQ (bank.getProgramName (slot), name.paddedRight (' ', 24));

        Bytes programs;
        for (int channel = 0; channel < 16; ++channel)
        {
            const auto program = tabled ? factoryCases[slot].programs[(size_t) channel] : 1;
            // Each program is expected high byte first; for example, 1951 becomes 7 and 159.
            programs.push_back (program >> 8);
            programs.push_back (program & 0xff);
        }
        EXPECT_EQ (plugBytesOf (record, 24, 32), programs);
        // Record bytes 56..66: in factory slots the two-byte setup is 1 and the mode byte is 1,
        // with the override bytes all zero.
        const Bytes factoryGlobals { 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0 };
        const Bytes blankGlobals { 0, 0, 0, 0, 0, 0, 0, 127, 0, 0, 64 };
        EXPECT_EQ (plugBytesOf (record, 56, 11), tabled ? factoryGlobals : blankGlobals);
        EXPECT_EQ (plugBytesOf (record, 67, 233), expectedReserved());
    }
}

TEST (PlugBankFactory, RecordsComeFromProgramFileImages)
{
    for (int index = 0; index < 5; ++index)
    {
        SCOPED_TRACE (index);
        const auto image = PlugBank::getFactoryProgramFile (index);
        // 389 bytes: "CcnK" followed by the length 381 = 389 - 8 (0 0 1 125 = 256 + 125). At
        // offset 56 comes the chunk size 329 (256 + 73), and from offset 60 the program chunk
        // itself.
        ASSERT_EQ (image.getSize(), 389u);
        EXPECT_EQ (textOf (image, 0, 4), "CcnK");
        EXPECT_EQ (plugBytesOf (image, 4, 4), (Bytes { 0, 0, 1, 125 })); // 381
        EXPECT_EQ (textOf (image, 8, 4), "FPCh");
        EXPECT_EQ (plugBytesOf (image, 56, 4), (Bytes { 0, 0, 1, 73 })); // 329
        EXPECT_EQ (textOf (image, 60, 19), "V73xxPluginSettings");
        EXPECT_EQ (textOf (image, 79, 10), "Version100");
        EXPECT_EQ (plugBytesOf (image, 89, 300), plugBytesOf (PlugBank::getFactoryProgram (index)));
    }
    // Only indices 0..4 have file images, so index 5 gives an empty block. Factory program -1 is
    // the blank record.
    EXPECT_EQ (PlugBank::getFactoryProgramFile (5).getSize(), 0u);
    EXPECT_EQ (PlugBank::getFactoryProgram (-1), PlugBank::getBlankProgram());
}

TEST (PlugBankFactory, RecallingSlot0SelectsPrograms1To16InProgramMode)
{
    PlugBank bank;
    bank.fillFactoryPrograms();
    BuiltMap live;

    juce::MemoryBlock record;
    ASSERT_TRUE (bank.getProgramData (0, record));
    // Unpacking slot 0 sets channel c to program c + 1, setup 1 and mode 1.
    ASSERT_TRUE (bank.unpackProgram (record, live.map));

    expectArrangement (live.map, 1, 1, 1);
}

//==============================================================================
TEST (PlugBankSlots, PackIntoSlotWritesOnlyTheValueFields)
{
    PlugBank bank;
    bank.fillFactoryPrograms();
    BuiltMap live;
    for (int channel = 0; channel < 16; ++channel)
        live.map.setValue (programStripRow (channel), 8000 + channel);
    live.map.setValue (ChannelParamMap::aux2OverrideModRow, 99);

    // Writes the live values into slot 2's own record but keeps its name and reserved bytes.
    ASSERT_TRUE (bank.packProgramIntoSlot (2, live.map));
    juce::MemoryBlock slot;
    bank.getProgramData (2, slot);
    const auto factory = PlugBank::getFactoryProgram (2);
    EXPECT_EQ (plugBytesOf (slot, 0, 24), plugBytesOf (factory, 0, 24));
    // 8000 = 31 * 256 + 64, written high byte first.
    EXPECT_EQ (plugBytesOf (slot, 24, 2), (Bytes { 31, 64 }));
    EXPECT_EQ (plugBytesOf (slot, 66, 1), (Bytes { 99 }));
    EXPECT_EQ (plugBytesOf (slot, 67, 233), plugBytesOf (factory, 67, 233));

    BuiltMap back;
    ASSERT_TRUE (bank.unpackProgramFromSlot (2, back.map));
    EXPECT_EQ (back.map.getValue (programStripRow (15)), 8015);
    EXPECT_EQ (back.map.getValue (ChannelParamMap::aux2OverrideModRow), 99);
    // Unlike unpackProgram, unpacking from a slot leaves no current record.
    EXPECT_EQ (bank.getCurrentRecord().getSize(), 0u);
}

TEST (PlugBankSlots, FactoryProgramFilesRoundTripThroughTheirFolder)
{
    const auto folder = testsupport::TestEnvironment::makeTempFolder ("factory");

    PlugBank bank;
    bank.fillFactoryPrograms();
    bank.setProgramName (12, "Saved Twelve");
    // Saves into the folder's "Factory Programs" subfolder as OneProgram12.dat, holding only the
    // 300-byte record.
    ASSERT_TRUE (bank.saveFactoryProgramFile (12, folder));

    const auto file = folder.getChildFile ("Factory Programs").getChildFile ("OneProgram12.dat");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 300);

    PlugBank other;
    other.fillFactoryPrograms();
    // There is no file for slot 13 in the folder, so loading it fails.
    EXPECT_FALSE (other.loadFactoryProgramFile (13, folder)); // no such file
    ASSERT_TRUE (other.loadFactoryProgramFile (12, folder));
    EXPECT_EQ (other.getProgramName (12), "Saved Twelve            ");

    // A file too short for a record loads nothing.
    ASSERT_TRUE (PlugBank::getFactoryProgramFilePath (14, folder).replaceWithText ("short"));
    EXPECT_FALSE (other.loadFactoryProgramFile (14, folder));
    juce::MemoryBlock slot;
    other.getProgramData (14, slot);
    EXPECT_EQ (slot, PlugBank::getBlankProgram());
}
} // namespace
