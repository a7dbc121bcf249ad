// Every field table of the setup segments, checked against the raw bytes of
// setups of 1, 4 and 16 zones: each id reads the right bytes with the right
// sign and width, and each write lands there and nowhere else.

#include "SetupTestHelpers.h"

using namespace setuptest;

namespace
{
// One row of a field table: the parameter id, the byte offset of the field, how its bytes decode,
// and whether a write should reach them. The offset counts from the record start, or from a mark
// such as l.riff that the caller adds.
struct SetupTableField
{
    int id;
    int offset;
    FieldKind kind;
    bool writable;
};

// Fails for every byte index that differs between the blocks, including indices present in only
// one of them, unless it lies in pos to pos + len - 1.
void expectOnly (const juce::MemoryBlock& before, const juce::MemoryBlock& after, int pos, int len, const juce::String& what)
{
    for (int x : differences (before, after))
        EXPECT_TRUE (x >= pos && x < pos + len) << what << ": byte " << x << " changed";
}

/** Reads one field through the edit buffer, compares it with the raw
    bytes, then (when writable) writes a probe value and checks where it went. */
template <typename Raw>
void checkField (ObjMultiClass& m, int page, int zone, int id, int pos, FieldKind kind, bool writable, Raw raw, const juce::String& what)
{
    // For ids given pos -1, decode returns 0, so these reads also check that an id without a field
    // reads zero.
    auto before = raw();
    EXPECT_EQ (m.getParameter (page, zone, id), decode (before, pos, kind)) << what;

    const int probe = probeValue (kind);
    // The probe goes through the same page, zone and id, and the raw bytes are then fetched again
    // through the callback.
    m.setParameter (page, zone, id, probe);
    auto after = raw();

    if (! writable)
    {
        // A read-only id must leave every raw byte unchanged, whatever probe was written.
        EXPECT_TRUE (differences (before, after).empty()) << what << " is read only";
        return;
    }

    // decode sign-extends s8, s16 and s32 and reads big-endian, so -1234 reads back only if it was
    // stored as FB 2E. This proves width, sign and byte order at once.
    EXPECT_EQ (decode (after, pos, kind), kind == u8 ? (probe & 0xff) : probe) << what;
    EXPECT_EQ (m.getParameter (page, zone, id), decode (after, pos, kind)) << what;
    // The write may touch only byteLength(kind) bytes at pos (2 for s16), so a field spilling into
    // its neighbour fails here.
    expectOnly (before, after, pos, byteLength (kind), what);
}

// Each test runs once per zone count given to INSTANTIATE_TEST_SUITE_P, on a fresh setup that
// SetUp builds for that count.
class SetupFields : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { setup = std::make_unique<LoadedSetup> (GetParam()); }

    /** Runs the checks of one zone and then makes sure no other part moved. */
    template <typename Fn>
    void forEachZone (Fn fn)
    {
        // Runs fn for each loaded zone and then requires the common segment and every other zone
        // record to be byte for byte unchanged, catching writes that land in the wrong record.
        for (int z = 0; z < GetParam(); ++z)
        {
            auto before = Snapshot::of (setup->multi);
            fn (z, setup->layouts[(size_t) z]);
            auto after = Snapshot::of (setup->multi);

            EXPECT_TRUE (differences (before.common, after.common).empty());
            // Snapshot always holds 16 zone records, so zones beyond the loaded count are checked
            // too.
            for (int other = 0; other < 16; ++other)
            {
                if (other != z)
                {
                    EXPECT_TRUE (differences (before.zones[(size_t) other], after.zones[(size_t) other]).empty()) << "zone " << other;
                }
            }
        }
    }

    std::unique_ptr<LoadedSetup> setup;
};
} // namespace

TEST_P (SetupFields, LoadedZonesAreTheRecordsBackToBack)
{
    auto& s = *setup;
    // Zone records follow one another from offset 462 of the image, so each start is the previous
    // start plus its length: with zone 0 of length L, zone 1 starts at 462 + L.
    int start = 462;

    for (int z = 0; z < GetParam(); ++z)
    {
        const int len = s.layouts[(size_t) z].size;
        EXPECT_EQ (s.multi.getZoneStart (z), start);
        EXPECT_EQ (s.multi.getZoneLength (z), len);
        // The zone bytes the edit buffer reports must equal the same slice of the built image.
        EXPECT_EQ (s.zone (z), juce::MemoryBlock (s.image.begin() + start, (size_t) len));

        auto* zone = s.multi.getZone (z);
        EXPECT_TRUE (zone->hasSegments());
        EXPECT_EQ (zone->getRiffMark(), s.layouts[(size_t) z].riff);
        EXPECT_EQ (zone->getArpMark(), s.layouts[(size_t) z].arpMark());
        EXPECT_EQ (zone->getSwitchEntries(), s.layouts[(size_t) z].switchBlock + 8);
        start += len;
    }

    EXPECT_EQ (s.multi.getZoneCount(), GetParam());
    // The bytes behind the last zone are kept as they were.
    EXPECT_EQ (s.multi.getImage().getBlock(), s.image);
}

TEST_P (SetupFields, CommonFieldsOfPage3)
{
    // ids and bytes pair up by index: most ids read the byte of the same number, but ids 15, 16,
    // 22 and 24 read bytes 38, 39, 46 and 48.
    const int ids[] = { 15, 16, 22, 24, 26, 27, 28, 30, 31, 32, 34, 35, 36, 54 };
    const int bytes[] = { 38, 39, 46, 48, 26, 27, 28, 30, 31, 32, 34, 35, 36, 54 };
    auto& m = setup->multi;
    auto raw = [&m]
    { return m.getCommon().getImage().getBlock(); };

    for (size_t i = 0; i < std::size (ids); ++i)
        checkField (m, 3, 0, ids[i], bytes[i], u8, true, raw, "common id " + juce::String (ids[i]));

    // These ids, 0 and 255 included, have no common field, so each must read 0 and leave the
    // segment unchanged.
    for (int id : { 0, 14, 17, 23, 25, 29, 53, 55, 67, 255 })
        checkField (m, 3, 0, id, -1, u8, false, raw, "common id " + juce::String (id));

    EXPECT_EQ (m.getCategory(), 3);
}

TEST_P (SetupFields, ZoneArraysAndSingleValues)
{
    auto& m = setup->multi;
    auto raw = [&m]
    { return m.getCommon().getImage().getBlock(); };

    for (int z = 0; z < 16; ++z)
    {
        const juce::String at = " entry " + juce::String (z);
        // Entry z sits at base + 2z, so entry 5 of AUX 1 send covers bytes 112 and 113. The u8
        // arrays also step by two, and their field is the first byte of each pair.
        checkField (m, 17, 0, z, 102 + 2 * z, s16, true, raw, "AUX 1 send" + at);
        checkField (m, 23, 0, z, 134 + 2 * z, s16, true, raw, "AUX 2 send" + at);
        checkField (m, 19, 0, z, 199 + 2 * z, u8, true, raw, "AUX 1 send position" + at);
        checkField (m, 25, 0, z, 231 + 2 * z, u8, true, raw, "AUX 2 send position" + at);
        // Page 50 takes the entry from the zone and ignores the id.
        checkField (m, 50, z, 77, 429 + 2 * z, u8, true, raw, "FX channel" + at);
    }

    // Each of these pages holds one value, so ids 0 and 5 must both reach the same offset.
    const struct
    {
        int page, offset;
        FieldKind kind;
    } singles[] = {
        { 27, 301, u8 },
        { 29, 307, u8 },
        { 31, 303, u8 },
        { 33, 309, u8 },
        { 271, 312, u8 },
        { 311, 313, u8 },
        { 272, 294, s16 },
        { 312, 296, s16 },
    };

    for (auto& s : singles)
        for (int id : { 0, 5 })
            checkField (m, s.page, 0, id, s.offset, s.kind, true, raw, "page " + juce::String (s.page));

    // These pages pass the id on unchanged, and no array lies below id 3000.
    for (int page : { 15, 21, 46 })
        checkField (m, page, 0, 3, -1, u8, false, raw, "page " + juce::String (page));
}

TEST_P (SetupFields, FxAllocationReadsAPlusB)
{
    auto& m = setup->multi;
    // A zeroed 394-byte block of zone arrays; entry z of the first array goes at index 2 + z and
    // of the second at index 18 + z.
    juce::MemoryBlock arrays (394, true);
    const int a[] = { 0, 1, 1, 3 };
    const int b[] = { 5, 0, 1, 4 };

    for (int z = 0; z < 4; ++z)
    {
        arrays[(size_t) (70 - 68 + z)] = (char) a[z];
        arrays[(size_t) (86 - 68 + z)] = (char) b[z];
    }

    m.setZoneArrays (arrays, false);
    // Entries 1 to 3 read a + b (1 + 0, 1 + 1, 3 + 4), while entry 0, with a = 0 and b = 5, reads
    // 0.
    EXPECT_EQ (m.getParameter (13, 0, 0), 0);
    EXPECT_EQ (m.getParameter (13, 0, 1), 1);
    EXPECT_EQ (m.getParameter (13, 0, 2), 2);
    EXPECT_EQ (m.getParameter (13, 0, 3), 7);

    // Entry 5, outside the four entries set above, reads back each value written to it.
    for (int value : { 2, 1, 0 })
    {
        m.setParameter (13, 0, 5, value);
        EXPECT_EQ (m.getParameter (13, 0, 5), value);
    }
}

TEST_P (SetupFields, ZoneHeaderAndProgramBlockOfPage43)
{
    // Offsets count from the start of the zone record; ids 5, 97, 98 and 99 are read only.
    const SetupTableField header[] = {
        { 2, 2, s8, true },
        { 3, 3, u8, true },
        { 4, 5, s8, true },
        { 5, 6, s8, false },
        { 11, 11, s16, true },
        { 12, 13, u8, true },
        { 13, 14, s8, true },
        { 14, 15, s8, true },
        { 17, 18, u8, true },
        { 18, 19, u8, true },
        { 19, 20, s8, true },
        { 21, 21, s16, true },
        { 22, 23, s8, true },
        { 31, 27, s16, true },
        { 33, 29, s16, true },
        { 34, 31, u8, true },
        { 35, 32, u8, true },
        { 36, 33, u8, true },
        { 37, 34, u8, true },
        { 38, 35, u8, true },
        { 97, 8, u8, false },
        { 98, 9, u8, false },
        { 99, 17, s8, false },
    };
    // Positions from the riff block Q.
    const SetupTableField program[] = { { 26, 56, s8, true }, { 28, 60, s8, true }, { 93, 45, s16, true }, { 95, 47, s8, false } };
    auto& m = setup->multi;

    forEachZone ([&] (int z, const factorygen::ZoneLayout& l)
                 {
        // Returns a fresh copy of zone z's record on each call, so before and after in checkField
        // are separate blocks.
        auto raw = [&m, z] { juce::MemoryBlock b; m.getZoneImage (z, b); return b; };

        for (auto& f : header)
            checkField (m, 43, z, f.id, f.offset, f.kind, f.writable, raw, "zone id " + juce::String (f.id));

        for (auto& f : program)
            checkField (m, 43, z, f.id, l.riff + f.offset, f.kind, f.writable, raw, "zone id " + juce::String (f.id));

        // Ids between and around the table's entries that hold no field.
        for (int id : { 0, 1, 6, 10, 15, 16, 20, 23, 25, 27, 29, 32, 39, 92, 94, 96, 101, 255 })
            checkField (m, 43, z, id, -1, u8, false, raw, "zone id " + juce::String (id));

        // The zone object's own getters read the same bytes as page 43 ids 93, 17 and 18.
        EXPECT_EQ (m.getZone (z)->getProgramAssign(), m.getParameter (43, z, 93));
        EXPECT_EQ (m.getZone (z)->getKeyZoneLow(), m.getParameter (43, z, 17));
        EXPECT_EQ (m.getZone (z)->getKeyZoneHigh(), m.getParameter (43, z, 18)); });
}

TEST_P (SetupFields, InputChannelAbove127ReadsZero)
{
    auto& m = setup->multi;

    for (int z = 0; z < GetParam(); ++z)
    {
        juce::MemoryBlock b;
        m.getZoneImage (z, b);
        // Id 100 reads byte 4 of the zone record as unsigned, but any value above 127 reads as 0:
        // 0x80 gives 0 and 0x7f gives 127.
        const int v = (juce::uint8) b[4];
        EXPECT_EQ (m.getParameter (43, z, 100), v > 127 ? 0 : v);

        b[4] = (char) 0x80;
        // setZoneImage loads the changed record back, so the next read sees the new byte 4.
        m.setZoneImage (b, z, false);
        EXPECT_EQ (m.getParameter (43, z, 100), 0);
        b[4] = 0x7f;
        m.setZoneImage (b, z, false);
        EXPECT_EQ (m.getParameter (43, z, 100), 127);
        m.setParameter (43, z, 100, 5); // read only
        EXPECT_EQ (m.getParameter (43, z, 100), 127);
    }
}

TEST_P (SetupFields, ContinuousControllerEntries)
{
    // Offsets count from the start of each controller entry, whose position comes from the layout.
    const SetupTableField fields[] = {
        { 0, 4, s16, true },
        { 2, 14, s16, true },
        { 3, 16, s16, true },
        { 4, 21, s8, true },
        { 5, 23, s8, true },
        { 6, 18, s8, true },
        { 7, 3, s8, true },
    };
    const int pages[] = { 7, 37, 70, 441 };
    auto& m = setup->multi;

    forEachZone ([&] (int z, const factorygen::ZoneLayout& l)
                 {
        auto raw = [&m, z] { juce::MemoryBlock b; m.getZoneImage (z, b); return b; };
        const int count = (int) l.controllerEntries.size();

        for (int k = 0; k < count; ++k)
        {
            const int e = l.controllerEntries[(size_t) k];
            // An entry is empty when its field 7 reads -1; that value is then expected on every
            // page, and its other fields are checked as read only.
            const bool empty = m.getParameter (37, z, 10 * k + 7) == -1;

            for (auto& f : fields)
            {
                // Field f of entry k goes through pages[(k + f) % 4], so across entries every page
                // serves every field; for k = 1 and field 3 the page is 7.
                const int page = pages[(size_t) (k + f.id) % 4];

                if (empty && f.id == 7)
                {
                    EXPECT_EQ (m.getParameter (page, z, 10 * k + 7), -1); // the marker of an empty entry
                    continue;
                }

                // Writing a field of an empty entry would change the next entry.
                checkField (m, page, z, 10 * k + f.id, e + f.offset, f.kind, f.writable && ! empty, raw,
                            "zone " + juce::String (z) + " controller " + juce::String (k) + " field " + juce::String (f.id));
            }

            // Fields 1, 8 and 9 of an entry hold nothing and read 0.
            for (int field : { 1, 8, 9 })
                checkField (m, 37, z, 10 * k + field, -1, u8, false, raw, "unused field");
        }

        // Beyond the count read from the record: nothing.
        checkField (m, 37, z, 10 * count, -1, u8, false, raw, "controller beyond count");
        // A negative id also reads 0 and writes nothing.
        checkField (m, 37, z, -10, -1, u8, false, raw, "negative id"); });
}

TEST_P (SetupFields, SwitchEntries)
{
    // Switch ids are 100 * k + field. Fields 8 and 19 both sit at offset 54, and fields 10 to 17,
    // added below, are the eight bytes from offset 46.
    std::vector<SetupTableField> fields = {
        { 0, 5, s16, true },
        { 2, 25, s16, true },
        { 3, 27, s16, true },
        { 4, 33, s8, true },
        { 5, 35, s8, true },
        { 6, 3, s8, true },
        { 7, 4, s8, true },
        { 8, 54, s8, true },
        { 9, 55, s8, true },
        { 18, 45, s8, true },
        { 19, 54, s8, true },
    };
    for (int key = 0; key < 8; ++key)
        fields.push_back ({ 10 + key, 46 + key, s8, true });

    const int pages[] = { 39, 41, 111 };
    auto& m = setup->multi;

    forEachZone ([&] (int z, const factorygen::ZoneLayout& l)
                 {
        auto raw = [&m, z] { juce::MemoryBlock b; m.getZoneImage (z, b); return b; };
        const int count = (int) l.switchEntries.size();

        for (int k = 0; k < count; ++k)
        {
            const int e = l.switchEntries[(size_t) k];
            const bool empty = m.getParameter (39, z, 100 * k + 7) == -1;

            for (auto& f : fields)
            {
                const int page = pages[(size_t) (k + f.id) % 3];

                if (empty && f.id == 7)
                {
                    EXPECT_EQ (m.getParameter (page, z, 100 * k + 7), -1);
                    continue;
                }

                // In an empty entry only fields at offsets up to 4 stay writable. Field 6, at
                // offset 3, is the one that reaches this check, since field 7 is skipped above.
                checkField (m, page, z, 100 * k + f.id, e + f.offset, f.kind, f.writable && (! empty || f.offset <= 4), raw,
                            "zone " + juce::String (z) + " switch " + juce::String (k) + " field " + juce::String (f.id));
            }

            // Fields 8 and 19 share offset 54, so they always read the same value.
            EXPECT_EQ (m.getParameter (39, z, 100 * k + 8), m.getParameter (39, z, 100 * k + 19));

            // Ids with no field in a switch entry, including 99, which stays below the next
            // entry's ids from 100.
            for (int field : { 1, 20, 27, 99 })
                checkField (m, 39, z, 100 * k + field, -1, u8, false, raw, "unused field");
        }

        checkField (m, 39, z, 100 * count, -1, u8, false, raw, "switch beyond count"); });
}

TEST_P (SetupFields, ArpeggiatorFieldsAreReadOnly)
{
    // Offsets count from the zone's arpeggiator mark, and every id is read only.
    const SetupTableField fields[] = {
        { 1, 13, u8, false },
        { 2, 15, u8, false },
        { 3, 37, u8, false },
        { 4, 39, u8, false },
        { 5, 5, u8, false },
        { 6, 4, u8, false },
        { 7, 7, u8, false },
        { 8, 23, u8, false },
        { 9, 41, s8, false },
        { 11, 8, u8, false },
        { 12, 21, s8, false },
        { 13, 22, u8, false },
        { 14, 26, u8, false },
        { 15, 45, u8, false },
        { 16, 6, u8, false },
        { 19, 18, u8, false },
        { 20, 19, u8, false },
        { 21, 11, u8, false },
    };
    auto& m = setup->multi;

    forEachZone ([&] (int z, const factorygen::ZoneLayout& l)
                 {
        auto raw = [&m, z] { juce::MemoryBlock b; m.getZoneImage (z, b); return b; };
        const int mark = l.arpMark();

        for (auto& f : fields)
            checkField (m, 470, z, f.id, mark + f.offset, f.kind, false, raw, "arp id " + juce::String (f.id));

        for (int id : { 0, 10, 22, 23, 24, 100 })
            checkField (m, 470, z, id, -1, u8, false, raw, "arp id " + juce::String (id));

        // The Mode byte tells the two forms of the segment apart.
        EXPECT_EQ (m.getParameter (470, z, 9) == 1, z % 2 == 1);

        // The tempo is a 16-bit word at mark + 16, taken unsigned. Id 17 is its hundreds part with
        // a floor of 19 and id 18 the remainder, so 13957 reads 139 and 57, and 1500 reads 19 and
        // 0.
        const int t = decode (raw(), mark + 16, s16) & 0xffff;
        EXPECT_EQ (m.getParameter (470, z, 17), t / 100 < 20 ? 19 : t / 100);
        EXPECT_EQ (m.getParameter (470, z, 18), t % 100); });
}

TEST_P (SetupFields, RiffFieldsOfPage35)
{
    // Offsets count from the zone's riff mark; s32 fields span four bytes, so id 260 covers
    // offsets 3 to 6.
    const SetupTableField fields[] = {
        { 257, 2, s8, true },
        { 260, 3, s32, true },
        { 262, 7, s8, true },
        { 263, 8, s8, true },
        { 264, 9, s8, true },
        { 265, 10, s8, true },
        { 266, 11, s8, true },
        { 267, 12, s8, true },
        { 268, 13, s8, true },
        { 269, 14, s8, true },
        { 270, 15, s8, true },
        { 271, 16, s8, true },
        { 272, 17, s8, true },
        { 273, 18, s8, true },
        { 274, 38, s8, true },
        { 275, 39, s8, true },
        { 276, 19, s16, true },
        { 278, 23, s8, true },
        { 281, 27, s32, true },
        { 285, 31, s32, true },
        { 288, 33, s8, true },
        { 290, 34, s16, true },
        { 291, 36, s16, true },
    };
    auto& m = setup->multi;

    forEachZone ([&] (int z, const factorygen::ZoneLayout& l)
                 {
        auto raw = [&m, z] { juce::MemoryBlock b; m.getZoneImage (z, b); return b; };

        for (auto& f : fields)
            checkField (m, 35, z, f.id, l.riff + f.offset, f.kind, f.writable, raw, "riff id " + juce::String (f.id));

        // Gaps between riff ids, and ids just outside the table.
        for (int id : { 250, 255, 277, 282, 286, 256, 293 })
            checkField (m, 35, z, id, -1, u8, false, raw, "riff id " + juce::String (id));

        // Tempo follows Tempo Source: a source number (19 or below) means 120.
        for (int source : { 19, -5, 20, 13950 })
        {
            // Sources 19 and -5 read 120, 20 reads 0 because 20 / 100 is 0, and 13950 reads 139.
            m.setParameter (35, z, 276, source);
            EXPECT_EQ (m.getParameter (35, z, 292), source > 19 ? source / 100 : 120);
        }

        const auto before = raw();
        m.setParameter (35, z, 292, 77); // derived, so not stored
        EXPECT_EQ (raw(), before);
        // The release sync has bytes of its own, after Tick Offset.
        m.setParameter (35, z, 272, 5);
        m.setParameter (35, z, 274, 9);
        // Ids 272 and 274 sit at offsets 17 and 38, so setting one leaves the other intact.
        EXPECT_EQ (m.getParameter (35, z, 272), 5);
        EXPECT_EQ (m.getParameter (35, z, 274), 9); });
}

TEST_P (SetupFields, SetupTempoLivesInZoneZerosArpeggiator)
{
    auto& m = setup->multi;
    const int mark = setup->layouts[0].arpMark();
    auto raw = [&m]
    { juce::MemoryBlock b; m.getZoneImage (0, b); return b; };
    // Writes t big-endian into the tempo word of zone 0's record and loads the record back,
    // bypassing the page setters.
    auto setTempoWord = [&] (int t)
    {
        auto b = raw();
        b[(size_t) mark + 16] = (char) (t >> 8);
        b[(size_t) mark + 17] = (char) t;
        m.setZoneImage (b, 0, false);
    };

    setTempoWord (12000);
    // Page 4 reads zone 0 whatever zone is passed, here 9. A word of 12000 reads tempo 120 with
    // ids 101 and 102 at 0, and page 470 agrees.
    EXPECT_EQ (m.getParameter (4, 9, 100), 120);
    EXPECT_EQ (m.getParameter (4, 9, 101), 0);
    EXPECT_EQ (m.getParameter (4, 9, 102), 0);
    EXPECT_EQ (m.getParameter (470, 0, 17), 120);
    EXPECT_EQ (m.getParameter (470, 0, 18), 0);

    setTempoWord (1500);
    // 1500 has a hundreds part of 15, below 20, so id 100 reads 19 and id 101 reads 1.
    EXPECT_EQ (m.getParameter (4, 0, 100), 19);
    EXPECT_EQ (m.getParameter (4, 0, 101), 1);
    EXPECT_EQ (m.getParameter (470, 0, 17), 19);
    EXPECT_EQ (m.getParameter (470, 0, 18), 0);

    setTempoWord (13957);
    // Setting id 100 to 98 replaces the hundreds of 13957 and keeps the remainder 57, giving 9857;
    // setting id 102 to 25 then replaces the remainder, giving 9825.
    m.setParameter (4, 0, 100, 98);
    EXPECT_EQ (decode (raw(), mark + 16, s16) & 0xffff, 9857);
    m.setParameter (4, 0, 102, 25);
    EXPECT_EQ (decode (raw(), mark + 16, s16) & 0xffff, 9825);
    m.setParameter (4, 0, 101, 1);
    EXPECT_EQ (m.getParameter (4, 0, 101), 1);
    // Setting id 101 back to 0 writes a word of 12000.
    m.setParameter (4, 0, 101, 0);
    EXPECT_EQ (decode (raw(), mark + 16, s16) & 0xffff, 12000);
    // Id 103 holds no field and reads 0.
    EXPECT_EQ (m.getParameter (4, 0, 103), 0);
}

// Every TEST_P above runs three times, on setups of 1, 4 and 16 zones.
INSTANTIATE_TEST_SUITE_P (ZoneCounts, SetupFields, ::testing::Values (1, 4, 16));
