/*
 * Google Test cases for ObjMultiClass, a buffer that holds a setup image made of a common segment
 * and up to sixteen zone records. Most tests load an image built by SetupImageBuilder through
 * LoadedSetup, then change it with a store, duplicate, delete or parameter call and compare the
 * bytes before and after. Refused input is checked with WholeState: every byte the buffer exposes
 * must be left exactly as it was. Many tests also call takeUpdateCodes, which drains the queue of
 * codes left by stores made with notify set. The change broadcasts from those stores reach
 * listeners only through the message loop, so the tests pump messages before they read a
 * listener's count.
 */
#include "SetupTestHelpers.h"
#include "support/ByteBlocks.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <thread>

using namespace setuptest;
using testsupport::bytes;
using testsupport::sameBytes;
using testsupport::toHex;
using factorygen::SetupImageBuilder;
using factorygen::ZoneLayout;
using factorygen::ZonePlan;

namespace
{
// Copies the string's bytes without the terminating zero, so "X" gives a one-byte block and name
// and description arguments hold only their visible letters.
juce::MemoryBlock text (const char* s)
{
    return juce::MemoryBlock (s, strlen (s));
}

// Counts listener callbacks; the count grows only when a broadcast is delivered, so a test must
// pump messages before it reads this.
struct ChangeTally : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** Every byte the buffer holds, for "nothing changed" checks. */
struct WholeState
{
    // The four MemoryBlock members are copies, so later changes to m cannot alter this saved
    // state.
    explicit WholeState (ObjMultiClass& m)
        : parts (Snapshot::of (m)),
          image (m.getImage().getBlock()),
          keys (m.getSwitchKeyTable()),
          tails (m.getZoneTailBytes()),
          description (m.getDescription())
    {
    }

    // std::equal is given both ranges, so snapshots with different numbers of zones compare
    // unequal and neither list is read past its end.
    bool operator== (const WholeState& o) const
    {
        return sameBytes (parts.common, o.parts.common)
               && std::equal (parts.zones.begin(), parts.zones.end(), o.parts.zones.begin(), o.parts.zones.end(), sameBytes)
               && sameBytes (image, o.image) && sameBytes (keys, o.keys) && sameBytes (tails, o.tails)
               && sameBytes (description, o.description);
    }

    Snapshot parts;
    juce::MemoryBlock image, keys, tails, description;
};

// Writes v big-endian by shifting 24, 16, 8 and 0 bits, so 0x7fffffff becomes the bytes 7f ff ff
// ff; pos + 3 must lie inside b.
void putBe32 (juce::MemoryBlock& b, int pos, juce::uint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[(size_t) (pos + i)] = (char) (v >> (24 - 8 * i));
}
} // namespace

//==============================================================================
TEST (ObjMultiClass, NewBufferIsEmpty)
{
    ObjMultiClass m;
    EXPECT_EQ (m.getZoneCount(), 0);
    EXPECT_EQ (m.getCommon().getMultiName(), "");
    EXPECT_EQ (m.getZone (16), nullptr);
    EXPECT_EQ (m.getZone (-1), nullptr);
    // The tests below take 462 as the offset of zone 0's record in a whole image and the size of
    // the common image.
    EXPECT_EQ (ObjMultiClass::getCommonSegmentSize(), 67);
    EXPECT_EQ (ObjMultiClass::getFirstZoneOffset(), 462);

    // None of the sixteen slots has a record or a fixed-up flag before a setup is loaded.
    for (int z = 0; z < 16; ++z)
    {
        juce::MemoryBlock b;
        m.getZoneImage (z, b);
        EXPECT_TRUE (b.isEmpty());
        EXPECT_FALSE (m.isZoneFixedUp (z));
    }

    EXPECT_TRUE (m.takeUpdateCodes().isEmpty());
}

TEST (ObjMultiClass, ExtractCutsTheSegmentsOutOfTheImage)
{
    // The loaded multi, the source image, the per-zone layouts and s.zone are what the checks
    // below compare against.
    LoadedSetup s (4);
    juce::MemoryBlock b;
    s.multi.extractCommonSegment (b);
    // The common segment is everything before the first zone offset, and the common object holds
    // the same bytes.
    EXPECT_EQ (b, juce::MemoryBlock (s.image.getData(), 462));
    EXPECT_EQ (s.multi.getCommon().getImage().getBlock(), b);
    EXPECT_EQ (s.multi.getCommon().getMultiName(), "SETUP 4             ");

    // Records lie back to back, so each one starts where the previous one ended: zone 1 starts at
    // 462 plus the size of zone 0.
    int start = 462;
    for (int z = 0; z < 4; ++z)
    {
        s.multi.extractZoneImage (z, b);
        EXPECT_EQ (b, juce::MemoryBlock (s.image.begin() + start, (size_t) s.layouts[(size_t) z].size));
        start += s.layouts[(size_t) z].size;
    }

    // Zones beyond the count have no record in the image.
    s.multi.extractZoneImage (4, b);
    EXPECT_TRUE (b.isEmpty());
    s.multi.extractZoneImage (16, b);
    EXPECT_TRUE (b.isEmpty());
    EXPECT_EQ (s.multi.indexZones(), 4);
}

TEST (ObjMultiClass, ZoneSegmentIsTheArpeggiatorSegmentWithItsSurroundings)
{
    LoadedSetup s (2);
    for (int z = 0; z < 2; ++z)
    {
        const auto& l = s.layouts[(size_t) z];
        juce::MemoryBlock seg;
        s.multi.getZone (z)->getZoneSegment (seg);
        // The segment starts four bytes before the arpeggiator mark and is riff - mark + 9 bytes
        // long, so with mark 100 and riff 150 it covers bytes 96 to 154.
        const int first = l.arpMark() - 4;
        EXPECT_EQ ((int) seg.getSize(), l.riff - l.arpMark() + 9);
        EXPECT_EQ (seg, juce::MemoryBlock (s.zone (z).begin() + first, seg.getSize()));
    }
}

TEST (ObjMultiClass, NormalisedZoneIsFlaggedAndStable)
{
    std::vector<juce::MemoryBlock> zones;
    std::vector<ZoneLayout> layouts (4);

    for (int z = 0; z < 4; ++z)
    {
        // Only zone 2 gets its controllers out of order, so it is the only record that loading has
        // to rewrite.
        auto plan = SetupImageBuilder::defaultZonePlan (z, 5);
        if (z == 2)
            plan.controllers = { 1, 7, 10, 64 };
        zones.push_back (SetupImageBuilder::buildZone (plan, &layouts[(size_t) z]));
    }

    ObjMultiClass m;
    m.setMultiImage (SetupImageBuilder::buildSetup ("ROTATE", zones));

    // The fixed-up flag marks exactly the zones that normalising changed.
    for (int z = 0; z < 4; ++z)
        EXPECT_EQ (m.isZoneFixedUp (z), z == 2);

    // The image and the zone object both hold the normalised list.
    const int list = layouts[2].list;
    juce::MemoryBlock rec;
    m.getZoneImage (2, rec);
    // After sorting, the entries lie four bytes apart, each with a 16-bit controller number and
    // then its value: 7 at list+2, 10 at list+6 and 1 at list+10.
    EXPECT_EQ (decode (rec, list + 2, s16), 7);
    EXPECT_EQ (decode (rec, list + 6, s16), 10);
    EXPECT_EQ (decode (rec, list + 10, s16), 1);
    EXPECT_EQ (m.getParameter (43, 2, 26), (int) (juce::int8) rec[(size_t) list + 4]); // Volume is controller 7's value

    const auto image = m.getImage().getBlock();
    // Normalising an already normalised image changes nothing, so repeated indexing leaves the
    // bytes identical.
    m.indexZones();
    m.indexZones();
    EXPECT_EQ (m.getImage().getBlock(), image);

    // Clearing the flag does not touch the record.
    m.clearZoneFixedUp (2);
    EXPECT_FALSE (m.isZoneFixedUp (2));
}

TEST (ObjMultiClass, EmptySetupLeavesZoneObjectsAlone)
{
    LoadedSetup s (4);
    const auto zone1 = s.zone (1);
    // An empty image clears the count and the common image but leaves the zone record bytes where
    // they are, as zone 1 shows.
    s.multi.setMultiImage ({});

    EXPECT_EQ (s.multi.getZoneCount(), 0);
    EXPECT_TRUE (s.multi.getCommon().getImage().isEmpty());
    EXPECT_EQ (s.zone (1), zone1);
    EXPECT_EQ (s.multi.indexZones(), 0); // an image under 1000 bytes gives its size
    // With the count at zero, no zone reports a length, even though its record bytes remain.
    EXPECT_EQ (s.multi.getZoneLength (1), 0);
}

//==============================================================================
TEST (ObjMultiClass, CorruptedSetupImagesAreRefusedWhole)
{
    LoadedSetup s (4);
    // Captured once; after each bad image below, every exposed byte must still match it.
    const WholeState before (s.multi);

    std::vector<juce::MemoryBlock> bad;

    // Byte 67 of the image is the zone count, and 17, 100 and 255 all exceed the sixteen slots.
    for (int count : { 17, 100, 255 })
    {
        auto b = SetupImageBuilder::buildSetup ("BAD", 16);
        b[67] = (char) count;
        bad.push_back (b);
    }

    // Counted records that are not there.
    auto five = SetupImageBuilder::buildSetup ("FIVE", 4);
    // Claims five records where only four were built.
    five[67] = 5;
    bad.push_back (five);

    // A record cut short by the end of the image.
    auto cut = SetupImageBuilder::buildSetup ("CUT", 4);
    cut.setSize (cut.getSize() - 4000 - 100);
    bad.push_back (cut);

    // Zones counted in an image too small to hold one.
    auto tiny = SetupImageBuilder::buildSetup ("TINY", 0);
    tiny.setSize (900);
    tiny[67] = 1;
    bad.push_back (tiny);

    // Billions of entries announced inside zone 1.
    std::vector<ZoneLayout> layouts;
    auto huge = SetupImageBuilder::buildSetup ("HUGE", 4, 7, &layouts);
    putBe32 (huge, 462 + layouts[0].size + 40, 0x7fffffffu);
    bad.push_back (huge);

    for (auto& b : bad)
    {
        s.multi.setMultiImage (b);
        EXPECT_TRUE (WholeState (s.multi) == before);
        // The name and count stay those of the four-zone setup, so a bad image is not even partly
        // applied.
        EXPECT_EQ (s.multi.getZoneCount(), 4);
        EXPECT_EQ (s.multi.getCommon().getMultiName(), "SETUP 4             ");
    }

    EXPECT_TRUE (s.multi.takeUpdateCodes().isEmpty());
}

TEST (ObjMultiClass, ZoneIndexesOutsideTheSetupAreRefused)
{
    LoadedSetup s (4);
    const auto record = s.zone (1);
    const WholeState before (s.multi);

    // With four zones, zone 6 is refused, while the malformed-record test shows zone 5 accepted,
    // so a store may reach at most one index past the count.
    for (int zone : { -1, 6, 15, 16, 127, 255, 1 << 20 })
        s.multi.setZoneImage (record, zone, true);

    for (int zone : { -1, 16, 17, 127 })
        s.multi.setSwitchKeyTable (juce::MemoryBlock (800, true), zone, true);

    // A duplicate needs an existing source, so zones 4 and 5 are refused when the count is 4.
    for (int zone : { -1, 4, 5, 16, 99 })
        s.multi.duplicateZone (zone);

    // Zone 4 has no record yet (its array entries do exist, so page 50 is left out).
    for (int zone : { -1, 4, 16 })
        for (int page : { 43, 7, 39, 35, 470 })
            s.multi.setParameter (page, zone, 2, 55);

    // Page 50 is refused only for zones outside 0-15, because zone 4's array entries exist even
    // though it has no record.
    for (int zone : { -1, 16 })
        s.multi.setParameter (50, zone, 2, 55);

    EXPECT_TRUE (WholeState (s.multi) == before);
    EXPECT_TRUE (s.multi.takeUpdateCodes().isEmpty());

    // Reads for zones outside the slots give 0 rather than failing.
    for (int zone : { -1, 16, 1000 })
        EXPECT_EQ (s.multi.getParameter (43, zone, 3), 0);
}

TEST (ObjMultiClass, MalformedZoneRecordsAreRefused)
{
    LoadedSetup s (4);
    const WholeState before (s.multi);

    ZoneLayout l;
    const auto good = SetupImageBuilder::buildZone (ZonePlan(), &l);
    // Four bad records are sent to zone 1: one byte short, a huge count at switchBlock+5, 999 zero
    // bytes, and an empty block. Each must be refused.
    auto truncated = juce::MemoryBlock (good.getData(), good.getSize() - 1);
    auto huge = good;
    putBe32 (huge, l.switchBlock + 5, 0x7fffffffu);

    for (auto& b : { truncated, huge, juce::MemoryBlock (999, true), juce::MemoryBlock() })
        s.multi.setZoneImage (b, 1, true);

    EXPECT_TRUE (WholeState (s.multi) == before);
    EXPECT_TRUE (s.multi.takeUpdateCodes().isEmpty());

    // Up to one past the count is taken (the zone a duplicate is about to add).
    s.multi.setZoneImage (good, 5, true);
    s.multi.setZoneImage (good, 4, true);
    EXPECT_EQ (s.zone (4), good);
    EXPECT_EQ (s.zone (5), good);
}

//==============================================================================
TEST (ObjMultiClass, StoresQueueTheirCodesInArrivalOrder)
{
    LoadedSetup s (4);
    ChangeTally counter;
    s.multi.addChangeListener (&counter);

    const auto zone = SetupImageBuilder::buildZone (ZonePlan());
    juce::MemoryBlock common (45, true);
    // The last byte of a 45-byte common block is the zone count, and 4 keeps it valid.
    common[44] = 4;

    s.multi.setZoneImage (zone, 2, true);
    s.multi.setZoneImage (zone, 2, true);
    s.multi.setCommonSegment (text ("NEW NAME"), common, true);
    s.multi.setZoneArrays (juce::MemoryBlock (394, true), true);
    s.multi.setSwitchKeyTable (juce::MemoryBlock (900, true), 3, true);
    s.multi.setDescription (text ("Warm pad split"), true);
    s.multi.setZoneImage (zone, 0, true);

    // Without notify, or refused: no code.
    s.multi.setZoneImage (zone, 1, false);
    s.multi.setZoneArrays (juce::MemoryBlock (319, true), true);
    s.multi.duplicateZone (0);
    s.multi.deleteZone (0);
    s.multi.setParameter (43, 0, 2, 1);
    s.multi.setMultiImage (s.image);

    // A zone store queues its zone index, the common segment queues 16, the arrays queue 17, the
    // switch table queues 100 plus its zone (103), and the description queues 200. The repeated
    // store keeps both 2s.
    const juce::Array<juce::uint16> expected { 2, 2, 16, 17, 103, 200, 0 };
    EXPECT_EQ (s.multi.takeUpdateCodes(), expected);
    // Taking the codes empties the queue, so a second take returns nothing.
    EXPECT_TRUE (s.multi.takeUpdateCodes().isEmpty());

    // The change messages are asynchronous and coalesce.
    EXPECT_EQ (counter.count, 0);
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return counter.count > 0; }));
    s.multi.removeChangeListener (&counter);

    EXPECT_EQ (s.multi.getDescription(), text ("Warm pad split"));
}

TEST (ObjMultiClass, StoresFromAnotherThreadReachTheDrainingThread)
{
    LoadedSetup s (4);
    const auto zone = SetupImageBuilder::buildZone (ZonePlan());
    // A second thread makes 300 stores with codes i % 4 while this thread drains the queue and
    // reads parameters.
    constexpr int stores = 300;

    std::thread midi ([&]
                      {
        for (int i = 0; i < stores; ++i)
            s.multi.setZoneImage (zone, i % 4, true); });

    juce::Array<juce::uint16> all;
    // The drained batches, joined in order, must equal the 300 codes in store order: none lost,
    // doubled or reordered.
    while (all.size() < stores)
    {
        all.addArray (s.multi.takeUpdateCodes());
        s.multi.getParameter (43, 1, 93);
    }

    midi.join();
    ASSERT_EQ (all.size(), stores);
    for (int i = 0; i < stores; ++i)
        EXPECT_EQ (all[i], i % 4);

    // Delivers the change messages those stores left queued.
    testsupport::pumpMessages (20);
}

TEST (ObjMultiClass, CommonSegmentTakesNameAndTheExact45ByteBlock)
{
    LoadedSetup s (4);
    const auto before = s.multi.getCommon().getImage().getBlock();

    // 44 bytes: only the name.
    s.multi.setCommonSegment (text ("EIGHT CH"), juce::MemoryBlock (44, true), true);
    EXPECT_EQ (s.multi.getCommon().getMultiName(), "EIGHT CH            ");
    EXPECT_EQ (juce::MemoryBlock (s.multi.getCommon().getImage().getBlock().begin() + 20, 442),
               juce::MemoryBlock (before.begin() + 20, 442));

    // 45 bytes: bytes 23-67, the zone count last.
    juce::MemoryBlock common (45, false);
    for (int i = 0; i < 45; ++i)
        common[(size_t) i] = (char) (i + 1);
    common[44] = 6;
    s.multi.setCommonSegment (text ("X"), common, true);
    auto after = s.multi.getCommon().getImage().getBlock();
    EXPECT_EQ (juce::MemoryBlock (after.begin() + 23, 45), common);
    EXPECT_EQ (s.multi.getZoneCount(), 6);
    EXPECT_EQ (juce::MemoryBlock (after.begin() + 68, 394), juce::MemoryBlock (before.begin() + 68, 394));

    // No zones, or more than the buffer holds: the whole message is dropped.
    s.multi.takeUpdateCodes();
    const auto kept = s.multi.getCommon().getImage().getBlock();

    // Counts 0, 17 and 255 are refused, and the name in the same call is dropped with them.
    for (int count : { 0, 17, 255 })
    {
        common[44] = (char) count;
        s.multi.setCommonSegment (text ("DAMAGED"), common, true);
        EXPECT_EQ (s.multi.getCommon().getImage().getBlock(), kept) << count;
    }

    EXPECT_TRUE (s.multi.takeUpdateCodes().isEmpty());
}

TEST (ObjMultiClass, NamesSkipZeroBytesAndArePaddedWithBlanks)
{
    subObjMltCommon c;
    c.setImage (juce::MemoryBlock (462, true));

    // Setting a name turns a zero byte into a blank and pads the result to twenty characters.
    c.setMultiName (bytes ({ 'A', 'B', 0, 'C', ' ', 'D' }));
    EXPECT_EQ (c.getMultiName(), "AB C D              "); // the zero became a blank

    c.setMultiName (text ("SIXTEEN  LETTERS"));
    EXPECT_EQ (c.getImage().copyRange (0, 20), text ("SIXTEEN  LETTERS    "));

    // Names longer than twenty are cut at twenty, and byte 20 of the zeroed image stays 0, so the
    // name never spills past byte 19.
    c.setMultiName (text ("A NAME LONGER THAN TWENTY"));
    EXPECT_EQ (c.getMultiName(), "A NAME LONGER THAN T");
    EXPECT_EQ (c.getImage().readByte (20), 0);

    juce::MemoryBlock raw (462, true);
    // Reading straight from an image drops zero bytes instead of turning them into blanks, so
    // "PA\0D" followed by zeros reads "PAD".
    raw.copyFrom ("PA\0D", 0, 4);
    c.setImage (raw);
    EXPECT_EQ (c.getMultiName(), "PAD");
}

TEST (ObjMultiClass, ZoneArraysNeedExactly394Bytes)
{
    LoadedSetup s (4);
    const auto before = s.multi.getCommon().getImage().getBlock();

    // Only exactly 394 bytes are accepted; these sizes are refused with no change and no code.
    for (int size : { 0, 319, 393, 395 })
        s.multi.setZoneArrays (juce::MemoryBlock ((size_t) size, true), true);

    EXPECT_EQ (s.multi.getCommon().getImage().getBlock(), before);
    EXPECT_TRUE (s.multi.takeUpdateCodes().isEmpty());

    juce::MemoryBlock arrays (394);
    for (int i = 0; i < 394; ++i)
        arrays[(size_t) i] = (char) (i * 7);
    // A store made without notify is still applied: the arrays fill bytes 68-461, and bytes 0-67
    // are untouched.
    s.multi.setZoneArrays (arrays, false);
    EXPECT_EQ (s.multi.getCommon().getImage().copyRange (68, 394), arrays);
    EXPECT_EQ (s.multi.getCommon().getImage().copyRange (0, 68), juce::MemoryBlock (before.getData(), 68));
}

TEST (ObjMultiClass, SwitchKeyTableTakesEightKeysOfTheFirst45Entries)
{
    // Builds a switch segment of 19 noise bytes, then 46 entries, each a length byte followed by
    // len-1 odd and so nonzero bytes, then 10 trailing bytes 0x40-0x49.
    ObjMultiClass m;
    juce::MemoryBlock seg;
    std::vector<int> starts, lengths;
    factorygen::ByteNoise noise (3);

    for (int i = 0; i < 19; ++i)
    {
        const auto x = noise.next();
        seg.append (&x, 1);
    }

    for (int k = 0; k < 46; ++k)
    {
        // Entries where k % 3 == 0 get lengths 8-12, and the others get 13-19; for example k=0
        // gives 12, k=1 gives 14 and k=3 gives 9.
        const int len = (k % 3 == 0) ? 12 - k % 5 : 13 + k % 7;
        starts.push_back ((int) seg.getSize());
        lengths.push_back (len);
        const auto l = (juce::uint8) len;
        seg.append (&l, 1);
        for (int i = 1; i < len; ++i)
        {
            const auto x = (juce::uint8) (noise.next() | 1);
            seg.append (&x, 1);
        }
    }

    const int end = (int) seg.getSize();
    for (int i = 0; i < 10; ++i)
    {
        const auto x = (juce::uint8) (0x40 + i);
        seg.append (&x, 1);
    }

    m.setSwitchKeyTable (seg, 5, true);

    const auto table = m.getSwitchKeyTable();
    // The table has eight bytes for each of the 46 entries (368 bytes), and the rest of its 500
    // bytes are zero.
    ASSERT_EQ (table.getSize(), 500u);
    for (int k = 0; k < 46; ++k) // every entry, the sixteenth pad's included
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (table[(size_t) (8 * k + i)], lengths[(size_t) k] <= 12 ? 0 : seg[(size_t) (starts[(size_t) k] + 5 + i)])
                << "switch " << k << " key " << i;

    for (size_t i = 368; i < 500; ++i)
        EXPECT_EQ (table[i], 0);

    const auto tails = m.getZoneTailBytes();
    ASSERT_EQ (tails.getSize(), 16u);
    // That byte is the ninth trailing byte, 0x40 + 8.
    EXPECT_EQ ((juce::uint8) tails[5], 0x48); // end of the 46th entry + 8
    // The code is 100 plus the zone, here 5.
    EXPECT_EQ (m.takeUpdateCodes(), juce::Array<juce::uint16> { 105 });

    // The table always holds the zone whose segment came last; a short
    // segment reads zeros beyond its end.
    m.setSwitchKeyTable (bytes ({ 1, 2, 3 }), 0, false);
    EXPECT_EQ (m.getSwitchKeyTable(), juce::MemoryBlock (500, true));
    EXPECT_EQ (m.getZoneTailBytes()[5], tails[5]);
    (void) end;
}

//==============================================================================
TEST (ObjMultiClass, DuplicateAppendsACopyWithItsPositionAsChannel)
{
    LoadedSetup s (4);
    const auto before = Snapshot::of (s.multi);

    s.multi.duplicateZone (2);
    const auto after = Snapshot::of (s.multi);

    EXPECT_EQ (s.multi.getZoneCount(), 5);
    auto expected = before.zones[2];
    // Byte 3 of a zone record is its channel, and the copy's channel is set to its new position 4.
    expected[3] = 4;
    EXPECT_EQ (after.zones[4], expected);
    EXPECT_EQ (s.multi.getZone (4)->getChannel(), 4);

    for (int z = 0; z < 16; ++z)
    {
        if (z != 4)
        {
            // Every other slot is unchanged, and in the common image only the count at byte 67
            // changes.
            EXPECT_EQ (toHex (after.zones[(size_t) z]), toHex (before.zones[(size_t) z])) << "zone " << z;
        }
    }

    EXPECT_EQ (differences (before.common, after.common), std::vector<int> { 67 });

    // The copy is a whole zone: its fields read like the original's.
    for (int id : { 2, 11, 17, 18, 21, 26, 28, 93 })
        EXPECT_EQ (s.multi.getParameter (43, 4, id), s.multi.getParameter (43, 2, id));
    EXPECT_EQ (s.multi.getParameter (35, 4, 260), s.multi.getParameter (35, 2, 260));
}

TEST (ObjMultiClass, DuplicateAtSixteenZonesChangesNothing)
{
    LoadedSetup s (16);
    const WholeState before (s.multi);
    s.multi.duplicateZone (3);
    EXPECT_TRUE (WholeState (s.multi) == before);
}

TEST (ObjMultiClass, DeleteMovesLaterZonesAndTheirArraysDown)
{
    LoadedSetup s (5);
    // Distinct bytes in every zone array, so a move shows.
    juce::MemoryBlock arrays (394);
    for (int i = 0; i < 394; ++i)
        arrays[(size_t) i] = (char) (i * 13 + 1);
    s.multi.setZoneArrays (arrays, false);
    const auto before = Snapshot::of (s.multi);

    // Deleting zone 1 moves zones 2-4 down one slot and rewrites each moved zone's channel byte to
    // its new index; slot 4 keeps its old bytes.
    s.multi.deleteZone (1);
    const auto after = Snapshot::of (s.multi);

    EXPECT_EQ (s.multi.getZoneCount(), 4);
    EXPECT_EQ (after.zones[0], before.zones[0]);
    for (int i = 1; i <= 3; ++i)
    {
        auto expected = before.zones[(size_t) i + 1];
        expected[3] = (char) i;
        EXPECT_EQ (after.zones[(size_t) i], expected) << "zone " << i;
    }
    for (int z = 4; z < 16; ++z)
        EXPECT_EQ (toHex (after.zones[(size_t) z]), toHex (before.zones[(size_t) z])) << "zone " << z;

    // Each per-zone array entry went with its zone.
    auto expectedCommon = before.common;
    expectedCommon[67] = 4;
    // Each per-zone array starts at first and gives each zone stride bytes; for example, in
    // {102,2}, zone 1's bytes 104-105 take zone 2's old bytes 106-107.
    const struct
    {
        int first, stride;
    } perZone[] = { { 70, 1 }, { 86, 1 }, { 102, 2 }, { 134, 2 }, { 198, 2 }, { 230, 2 }, { 428, 2 } };
    for (auto& a : perZone)
        for (int z = 1; z <= 3; ++z)
            for (int k = 0; k < a.stride; ++k)
                expectedCommon[(size_t) (a.first + a.stride * z + k)] = before.common[(size_t) (a.first + a.stride * (z + 1) + k)];

    EXPECT_EQ (differences (expectedCommon, after.common), std::vector<int> {});
    // Page 17 with id 1 must read the signed big-endian pair that was at bytes 106-107 before the
    // delete.
    EXPECT_EQ (s.multi.getParameter (17, 0, 1), (int) (juce::int16) ((juce::uint8) before.common[106] << 8 | (juce::uint8) before.common[107]));
    // Page 50 for zone 3 must read the byte that was at 437, the second byte of zone 4's old pair
    // in the array that starts at 428.
    EXPECT_EQ (s.multi.getParameter (50, 3, 0), (juce::uint8) before.common[429 + 8]);
}

TEST (ObjMultiClass, DeleteChecksCountAndIndex)
{
    {
        LoadedSetup s (4);
        const WholeState before (s.multi);
        // With four zones the delete is refused, although the five-zone setup above accepted it.
        s.multi.deleteZone (1);
        EXPECT_TRUE (WholeState (s.multi) == before);
    }
    {
        LoadedSetup s (6);
        const WholeState before (s.multi);
        // Index 6 equals the count, so it is outside the setup, as are the other indices.
        for (int zone : { -1, 6, 15, 16, 200 })
            s.multi.deleteZone (zone);
        EXPECT_TRUE (WholeState (s.multi) == before);
    }
    {
        // The last zone: nothing moves, only the count drops.
        LoadedSetup s (16);
        const auto before = Snapshot::of (s.multi);
        // Deleting the last zone changes only the count byte, and the record bytes stay in place.
        s.multi.deleteZone (15);
        const auto after = Snapshot::of (s.multi);
        EXPECT_EQ (s.multi.getZoneCount(), 15);
        EXPECT_TRUE (std::equal (after.zones.begin(), after.zones.end(), before.zones.begin(), before.zones.end(), sameBytes));
        EXPECT_EQ (differences (before.common, after.common), std::vector<int> { 67 });
    }
    {
        // The first of sixteen: fifteen zones move.
        LoadedSetup s (16);
        const auto before = Snapshot::of (s.multi);
        s.multi.deleteZone (0);
        const auto after = Snapshot::of (s.multi);
        for (int i = 0; i < 15; ++i)
        {
            auto expected = before.zones[(size_t) i + 1];
            expected[3] = (char) i;
            EXPECT_EQ (after.zones[(size_t) i], expected);
        }
        // The vacated last slot keeps its old record.
        EXPECT_EQ (toHex (after.zones[15]), toHex (before.zones[15]));
    }
}

//==============================================================================
TEST (ObjMultiClass, PageRouting)
{
    LoadedSetup s (4);
    auto& m = s.multi;
    auto& c = m.getCommon();

    // Page 50 ignores the id: ids 0 and 99 both read array entry 4602 for zone 2.
    EXPECT_EQ (m.getParameter (50, 2, 0), c.getZoneArrayParameter (4602));
    EXPECT_EQ (m.getParameter (50, 2, 99), c.getZoneArrayParameter (4602));
    EXPECT_EQ (m.getParameter (19, 0, 5), c.getZoneArrayParameter (3105));
    EXPECT_EQ (m.getParameter (25, 3, 5), c.getZoneArrayParameter (3205));
    EXPECT_EQ (m.getParameter (43, 1, 93), m.getZone (1)->getProgramAssign());
    // Page 4 reads zone 0's tempo field even though zone 3 is asked for.
    EXPECT_EQ (m.getParameter (4, 3, 100), m.getZone (0)->getTempoField (100));

    // Pages with no routing read 0, and writes to them change nothing.
    for (int page : { 0, 1, 2, 5, 6, 8, 14, 36, 44, 51, 273, 469, 471, 1000, -3 })
    {
        EXPECT_EQ (m.getParameter (page, 0, 2), 0) << "page " << page;
        const WholeState before (m);
        m.setParameter (page, 0, 2, 9);
        EXPECT_TRUE (WholeState (m) == before) << "page " << page;
    }

    // The zone object answers the same read routing for its own pages.
    for (int page : { 7, 37, 70, 441, 39, 41, 111, 35, 43, 470 })
        for (int id : { 2, 17, 93, 257, 23, 104 })
            EXPECT_EQ (m.getZone (1)->getParameter (page, id), m.getParameter (page, 1, id));
    EXPECT_EQ (m.getZone (1)->getParameter (3, 15), 0);
}
