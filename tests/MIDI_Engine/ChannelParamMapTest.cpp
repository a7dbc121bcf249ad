/*
 * Tests a 2314-row parameter table whose row number alone fixes its group, channel and slot. Rows
 * 0–255 are sixteen strip slots per channel, rows 256–2303 are 128 controller rows per channel,
 * and rows 2304–2313 are ten global rows. Each test compares rows field by field through readRow
 * and expectRow against the expected tables below. Most tests use a fixture that calls build()
 * first, then check names, value text, menus, addresses and the channel readers. The last test
 * checks reads running alongside writes from another thread.
 */
#include <gtest/gtest.h>

#include "MIDI_Engine/ChannelParamMap.h"

#include <climits>
#include <map>
#include <thread>

namespace
{
using Map = ChannelParamMap;

// Every field a row exposes, in the same order as the expected tables, so one brace list describes
// a whole row; name is a C string so EXPECT_STREQ compares its text.
struct Fields
{
    int slot, kind, code, group, channel, minimum, maximum, value, formatId;
    const char* name;
    bool enabled;
};

// Reads every getter for one row, including rows outside the table, which the refusal test expects
// to read as all zeros and an empty name.
Fields readRow (const Map& map, int row)
{
    // The name must outlive this call because only a raw pointer is returned, so a thread-local
    // holder keeps it. A Fields from readRow is therefore valid only until the next readRow on the
    // same thread.
    static thread_local juce::String nameHolder;
    nameHolder = map.getName (row);
    return { map.getSlot (row), map.getKind (row), map.getCode (row), map.getGroup (row), map.getChannel (row), map.getMinimum (row), map.getMaximum (row), map.getValue (row), map.getFormatId (row), nameHolder.toRawUTF8(), map.isEnabled (row) };
}

// Each field is compared on its own so a failure names the field, and the trace names the row.
void expectRow (const Map& map, int row, const Fields& want)
{
    SCOPED_TRACE ("row " + std::to_string (row));
    const auto got = readRow (map, row);
    EXPECT_EQ (got.slot, want.slot);
    EXPECT_EQ (got.kind, want.kind);
    EXPECT_EQ (got.code, want.code);
    EXPECT_EQ (got.group, want.group);
    EXPECT_EQ (got.channel, want.channel);
    EXPECT_EQ (got.minimum, want.minimum);
    EXPECT_EQ (got.maximum, want.maximum);
    EXPECT_EQ (got.value, want.value);
    EXPECT_EQ (got.formatId, want.formatId);
    EXPECT_STREQ (got.name, want.name);
    EXPECT_EQ (got.enabled, want.enabled);
}

// The strip of one channel as the instrument's mixer defines it:
// slot, kind, code, group, channel (filled in), min, max, value, format, name id, enabled.
const Fields stripOfChannel[16] = {
    { 0, 12, 84, 15, 0, 0, 8192, 0, 2200, "216", true },
    { 1, 1, 83, 15, 0, 0, 1, 0, 778, "201", true },
    { 2, 1, 100, 15, 0, 0, 1, 0, 778, "202", true },
    { 3, 13, 96, 15, 0, 0, 8192, 0, 2200, "216", true },
    { 4, 1, 86, 15, 0, 0, 100, 0, 782, "204", true },
    { 5, 1, 95, 15, 0, 0, 1, 0, 778, "205", true },
    { 6, 14, 108, 15, 0, 0, 8192, 0, 2200, "216", true },
    { 7, 1, 87, 15, 0, 0, 120, 0, 118, "207", true },
    { 8, 1, 187, 15, 0, 0, 1, 0, 778, "208", true },
    { 9, 1, 58, 15, 0, -64, 64, 0, 107, "209", true },
    { 10, 1, 55, 15, 0, -96, 24, 0, 108, "210", true },
    { 11, 2, 0, 15, 0, 1, 8191, 0, 2100, "211", true },
    { 12, 0, 0, 15, 0, 0, 1, 0, 778, "212", true },
    { 13, 0, 0, 15, 0, 0, 1, 0, 778, "213", true },
    { 14, 20, 0, 15, 0, 0, 31, 0, 744, "215", true },
    { 15, 21, 0, 15, 0, 0, 127, 0, 2102, "217", true },
};

// Each global row paired with its expected fields: group 19, channel 0, and slot equal to the row
// minus 2304, so 2310 has slot 6.
const std::pair<int, Fields> globalRows[10] = {
    { 2304, { 0, 3, 84, 19, 0, 1, 127, 1, 2800, "410", true } },
    { 2305, { 1, 5, 84, 19, 0, 1, 2, 1, 400, "400", true } },
    { 2306, { 2, 6, 84, 19, 0, 1, 2048, 1, 2200, "402", true } },
    { 2307, { 3, 8, 84, 19, 0, 0, 1, 0, 778, "403", true } },
    { 2308, { 4, 10, 84, 19, 0, 0, 255, 0, 0, "404", true } },
    { 2309, { 5, 7, 84, 19, 0, 1, 2048, 1, 2200, "405", true } },
    { 2310, { 6, 9, 84, 19, 0, 0, 1, 0, 778, "406", true } },
    { 2311, { 7, 11, 84, 19, 0, 0, 255, 0, 0, "407", true } },
    { 2312, { 8, 22, 84, 19, 0, 0, 31, 1, 744, "409", true } },
    { 2313, { 9, 23, 84, 19, 0, 0, 127, 1, 2800, "408", true } },
};

Fields controllerFields (int channel, int cc, bool enabled)
{
    return { cc, 18, cc, 17, channel, 0, 127, 0, 0, "", enabled };
}

// CC 12, 13 and 22..28 give nine controllers, the same nine that open the controllers page.
bool isDrawbarController (int cc)
{
    return cc == 12 || cc == 13 || (cc >= 22 && cc <= 28);
}

// Stand-ins for the parameter display's name tables.
Map::NameTables nameTables()
{
    Map::NameTables t;
    // Unknown ids give "Index <id>", so a strip name id missing from this table still shows a
    // readable name.
    t.channelParamName = [] (int id) -> juce::String
    {
        static const std::map<int, const char*> names {
            { 200, "Insert" }, { 201, "Insert Out" }, { 202, "FX Alloc" }, { 203, "AUX 1 FXC" }, { 204, "Aux 1 Level" }, { 205, "AUX 1 Out" }, { 206, "AUX 2 FXC" }, { 207, "Aux 2 Level" }, { 208, "AUX 2 Out" }, { 209, "Pan" }, { 210, "Level" }, { 211, "Program" }, { 212, "Solo" }, { 213, "Mute" }, { 215, "Program Bank" }, { 216, "RFU" }, { 217, "Program No." }
        };
        auto it = names.find (id);
        return it != names.end() ? juce::String (it->second) : "Index " + juce::String (id);
    };
    // Unknown global ids give an empty string.
    t.globalParamName = [] (int id) -> juce::String
    {
        static const std::map<int, const char*> names {
            { 400, "Playing Mode" }, { 401, "Multi" }, { 402, "AUX 1 Override" }, { 403, "AUX 1 Ovr On/Off" }, { 404, "AUX 1 Ovr Mod" }, { 405, "AUX 2 Override" }, { 406, "AUX 2 Ovr On/Off" }, { 407, "AUX 2 Ovr Mod" }, { 408, "Multi Prog No" }, { 409, "Multi Bank No" }, { 410, "RFU Multi" }
        };
        auto it = names.find (id);
        return it != names.end() ? juce::String (it->second) : juce::String();
    };
    return t;
}

// Built in the constructor, so every TEST_F starts from a freshly built table with default values.
struct ChannelParamMapBuilt : ::testing::Test
{
    ChannelParamMapBuilt() { map.build(); }
    Map map;
};
} // namespace

//==============================================================================
TEST (ChannelParamMapShape, EmptyUntilBuiltThenExactly2314RowsInFixedNumbering)
{
    // Before build() the table has no rows: row 0 is invalid, writes are refused, and the selected
    // setup still reads 1.
    Map map;
    EXPECT_EQ (map.getNumRows(), 0);
    EXPECT_FALSE (map.isValidRow (0));
    EXPECT_EQ (map.getNumControllersPageRows(), 0);
    EXPECT_FALSE (map.setValue (0, 5));
    EXPECT_EQ (map.getSelectedSetup(), 1);

    map.build();
    ASSERT_EQ (map.getNumRows(), 2314);
    EXPECT_EQ (Map::numRows, 2314);

    // Every row's group, channel and slot follow from its number alone.
    for (int row = 0; row < 2314; ++row)
    {
        SCOPED_TRACE ("row " + std::to_string (row));
        // Worked example: row 970 is controller territory, with channel (970 - 256) / 128 = 5 and
        // slot 714 - 640 = 74; row 41 is a strip row on channel 2, slot 9.
        if (row < 256)
        {
            EXPECT_EQ (map.getGroup (row), 15);
            EXPECT_EQ (map.getChannel (row), row / 16);
            EXPECT_EQ (map.getSlot (row), row % 16);
        }
        else if (row < 2304)
        {
            EXPECT_EQ (map.getGroup (row), 17);
            EXPECT_EQ (map.getChannel (row), (row - 256) / 128);
            EXPECT_EQ (map.getSlot (row), (row - 256) % 128);
        }
        else
        {
            EXPECT_EQ (map.getGroup (row), 19);
            EXPECT_EQ (map.getChannel (row), 0);
            EXPECT_EQ (map.getSlot (row), row - 2304);
        }
    }
}

// A second build() must leave the value and controller name set after the first one in place, and
// must keep the 27 page rows.
TEST_F (ChannelParamMapBuilt, IsNeverRebuilt)
{
    map.setValue (11, 42);
    map.setControllerName (257, "Cutoff");
    map.build();
    EXPECT_EQ (map.getNumRows(), 2314);
    EXPECT_EQ (map.getNumControllersPageRows(), 27);
    EXPECT_EQ (map.getValue (11), 42);
    EXPECT_EQ (map.getName (257), "Cutoff");
}

TEST_F (ChannelParamMapBuilt, EveryStripMatchesTheStripTable)
{
    for (int channel = 0; channel < 16; ++channel)
        for (int slot = 0; slot < 16; ++slot)
        {
            // Every channel repeats the same strip, with only the channel field differing, at row
            // channel * 16 + slot.
            auto want = stripOfChannel[slot];
            want.channel = channel;
            expectRow (map, channel * 16 + slot, want);
        }
}

TEST_F (ChannelParamMapBuilt, RepresentativeRowsOfEveryFamily)
{
    // first and last strip slot of the first and last channel
    expectRow (map, 0, stripOfChannel[0]);
    expectRow (map, 15, stripOfChannel[15]);
    auto last = stripOfChannel[0];
    last.channel = 15;
    expectRow (map, 240, last);
    last = stripOfChannel[15];
    last.channel = 15;
    expectRow (map, 255, last);

    // controller rows: both ends, a drawbar, and channel 6's CC 74
    expectRow (map, 256, controllerFields (0, 0, false));
    // Row 268 = 256 + 12 is CC 12 of channel 0, a drawbar, so it is enabled.
    expectRow (map, 268, controllerFields (0, 12, true));
    expectRow (map, 256 + 5 * 128 + 74, controllerFields (5, 74, false));
    // 2303 - 127 + 28 = 2204 = 256 + 15 * 128 + 28, which is CC 28 of channel 15.
    expectRow (map, 2303 - 127 + 28, controllerFields (15, 28, true));
    expectRow (map, 2303, controllerFields (15, 127, false));

    for (const auto& [row, want] : globalRows)
        expectRow (map, row, want);
}

// Checks all 2048 controller rows: enabled exactly when the CC is a drawbar.
TEST_F (ChannelParamMapBuilt, OnlyTheDrawbarControllersAreEnabled)
{
    for (int channel = 0; channel < 16; ++channel)
        for (int cc = 0; cc < 128; ++cc)
            EXPECT_EQ (map.isEnabled (Map::controllerRow (channel, cc)), isDrawbarController (cc)) << channel << "/" << cc;
}

TEST_F (ChannelParamMapBuilt, ControllersPageTableInItsFixedOrder)
{
    // Channel-0 rows in page order. Later entries are not in CC order; for example 327 (CC 71)
    // comes before 329 and 328.
    const int want[27] = { 268, 269, 278, 279, 280, 281, 282, 283, 284, 327, 329, 328, 335, 270, 273, 274, 259, 265, 336, 337, 338, 339, 341, 342, 343, 345, 346 };
    ASSERT_EQ (map.getNumControllersPageRows(), 27);

    for (int i = 0; i < 27; ++i)
    {
        EXPECT_EQ (map.getControllersPageRow (i), want[i]) << i;
        // Asking for another channel shifts every page row by 128 per channel; the single-argument
        // form matches channel 0.
        EXPECT_EQ (map.getControllersPageRow (i, 15), want[i] + 15 * 128) << i;
    }

    // the first nine are the drawbars, and they are the enabled rows
    for (int i = 0; i < Map::numDrawbarRows; ++i)
        EXPECT_TRUE (map.isEnabled (map.getControllersPageRow (i, 3)));

    // Any index outside 0..26 or channel outside 0..15 gives -1, including the integer extremes.
    for (auto [index, channel] : { std::pair { -1, 0 }, { 27, 0 }, { 0, -1 }, { 0, 16 }, { INT_MIN, 0 }, { 0, INT_MAX } })
        EXPECT_EQ (map.getControllersPageRow (index, channel), -1) << index << "/" << channel;
    EXPECT_EQ (map.getControllersPageRow (27), -1);
    EXPECT_EQ (map.getControllersPageRow (-1), -1);
}

//==============================================================================
TEST (ChannelParamMapRowNumbers, HelpersAtTheirBoundaries)
{
    struct Case
    {
        int got, want;
    };
    // Each helper gives -1 for any argument outside its range rather than a computed row, even for
    // INT_MAX or INT_MIN. The named rows are the first, second and last two global rows.
    const Case cases[] = {
        { Map::stripRow (0, 0), 0 },
        { Map::stripRow (0, 15), 15 },
        { Map::stripRow (1, 0), 16 },
        { Map::stripRow (15, 15), 255 },
        { Map::stripRow (-1, 0), -1 },
        { Map::stripRow (16, 0), -1 },
        { Map::stripRow (0, -1), -1 },
        { Map::stripRow (0, 16), -1 },
        { Map::stripRow (INT_MAX, INT_MAX), -1 },
        { Map::controllerRow (0, 0), 256 },
        { Map::controllerRow (0, 127), 383 },
        { Map::controllerRow (1, 0), 384 },
        { Map::controllerRow (15, 127), 2303 },
        { Map::controllerRow (-1, 0), -1 },
        { Map::controllerRow (16, 0), -1 },
        { Map::controllerRow (0, -1), -1 },
        { Map::controllerRow (0, 128), -1 },
        { Map::controllerRow (INT_MIN, 5), -1 },
        { Map::globalRow (0), 2304 },
        { Map::globalRow (9), 2313 },
        { Map::globalRow (-1), -1 },
        { Map::globalRow (10), -1 },
        { Map::selectedSetupRow, 2304 },
        { Map::playingModeRow, 2305 },
        { Map::multiBankRow, 2312 },
        { Map::multiNumberRow, 2313 },
    };

    for (size_t i = 0; i < std::size (cases); ++i)
        EXPECT_EQ (cases[i].got, cases[i].want) << "case " << i;
}

// Invalid rows must read as empty, refuse every write and never reach the lookup or chooser hooks;
// hookCalled records any call.
TEST_F (ChannelParamMapBuilt, OutOfRangeRowsAreRefusedAndReadAsZero)
{
    map.setValue (0, 7);
    map.setValue (2313, 9);

    bool hookCalled = false;
    const Map::ValueTextLookup text = [&] (int, int)
    {
        hookCalled = true;
        return juce::String ("x");
    };
    const Map::ValueChooser chooser = [&] (int, int, int)
    {
        hookCalled = true;
        return 3;
    };

    for (int row : { -1, 2314, 2315, -2314, INT_MIN, INT_MAX })
    {
        SCOPED_TRACE ("row " + std::to_string (row));
        EXPECT_FALSE (map.isValidRow (row));
        expectRow (map, row, { 0, 0, 0, 0, 0, 0, 0, 0, 0, "", false });
        EXPECT_EQ (map.getNameId (row), 0);
        EXPECT_FALSE (map.setValue (row, 123));
        EXPECT_FALSE (map.setControllerName (row, "X"));
        EXPECT_EQ (map.getParameterName (row, nameTables()), "");
        EXPECT_EQ (map.getHostParameterName (row, nameTables()), "");
        EXPECT_EQ (map.getParameterValueText (row, 1, text), "");
        // The chooser is not shown for an invalid row; menuDismissed comes back instead.
        EXPECT_EQ (map.showParameterValueMenu (row, chooser), Map::menuDismissed);
        EXPECT_FALSE (map.getRowAddress (row).has_value());
    }

    EXPECT_FALSE (hookCalled);
    // the neighbours of the refused rows are untouched
    EXPECT_EQ (map.getValue (0), 7);
    EXPECT_EQ (map.getValue (2313), 9);
    EXPECT_EQ (map.getValue (2303), 0);
}

//==============================================================================
TEST_F (ChannelParamMapBuilt, DisplayAndHostNames)
{
    const auto t = nameTables();
    struct Case
    {
        int row;
        const char* display;
        const char* host;
    };
    // Strip rows show the channel table's name for their name id, so id 216 shows "RFU". Host
    // names append " Ch." and channel + 1, so row 41, on channel 2 with id 209, becomes "Pan
    // Ch.3". Controller rows without a name show "MIDI <cc>", and global rows take no channel
    // suffix.
    const Case cases[] = {
        { 0, "RFU", "RFU Ch.1" },
        { 41, "Pan", "Pan Ch.3" },
        { 255, "Program No.", "Program No. Ch.16" },
        { 14, "Program Bank", "Program Bank Ch.1" },
        { 263, "MIDI 7", "MIDI 7 Ch.1" },
        { 256 + 5 * 128 + 74, "MIDI 74", "MIDI 74 Ch.6" },
        { 2303, "MIDI 127", "MIDI 127 Ch.16" },
        { 2304, "RFU Multi", "RFU Multi" },
        { 2305, "Playing Mode", "Playing Mode" },
        { 2312, "Multi Bank No", "Multi Bank No" },
        { 2313, "Multi Prog No", "Multi Prog No" },
    };

    // The same names made when asked and once made for the fixed rows.
    for (const auto cached : { false, true })
    {
        // The second pass checks that names cached for the fixed rows match those built on demand.
        if (cached)
            map.cacheFixedHostNames (t);

        for (const auto& c : cases)
        {
            EXPECT_EQ (map.getParameterName (c.row, t), c.display) << c.row;
            EXPECT_EQ (map.getHostParameterName (c.row, t), c.host) << c.row;
        }
    }

    // Missing hooks give no name rather than a crash; host names once made
    // no longer ask them.
    EXPECT_EQ (map.getParameterName (0, {}), "");
    // A controller row's default name needs no table, while strip row 0 gets nothing without one.
    // The host names below come from names already made with the tables in the loop above.
    EXPECT_EQ (map.getParameterName (263, {}), "MIDI 7");
    EXPECT_EQ (map.getHostParameterName (41, {}), "Pan Ch.3");
    EXPECT_EQ (map.getHostParameterName (2305, {}), "Playing Mode");
    EXPECT_EQ (map.getHostParameterName (263, {}), "MIDI 7 Ch.1");
}

TEST_F (ChannelParamMapBuilt, AControllerAssignmentNamesItsRowOnlyThere)
{
    const auto t = nameTables();
    EXPECT_EQ (map.getHostParameterName (257, t), "MIDI 1 Ch.1");
    ASSERT_TRUE (map.setControllerName (257, "Filter Cutoff"));
    // The value -1 lies below the row's 0..127 range yet is stored and read back as given.
    ASSERT_TRUE (map.setValue (257, -1));

    EXPECT_EQ (map.getParameterName (257, t), "Filter Cutoff");
    EXPECT_EQ (map.getHostParameterName (257, t), "Filter Cutoff Ch.1");
    EXPECT_EQ (map.getValue (257), -1);
    // Row 385 is the same CC on channel 1, which keeps its default name.
    EXPECT_EQ (map.getParameterName (257 + 128, t), "MIDI 1");

    // the same name again (every program change sets it) keeps it
    ASSERT_TRUE (map.setControllerName (257, "Filter Cutoff"));
    EXPECT_EQ (map.getHostParameterName (257, t), "Filter Cutoff Ch.1");

    // cleared again, the row falls back to its controller number
    map.setControllerName (257, {});
    EXPECT_EQ (map.getParameterName (257, t), "MIDI 1");
    EXPECT_EQ (map.getHostParameterName (257, t), "MIDI 1 Ch.1");

    // strip and global names are fixed
    EXPECT_FALSE (map.setControllerName (0, "X"));
    EXPECT_FALSE (map.setControllerName (2305, "X"));
    EXPECT_EQ (map.getName (0), "216");
    EXPECT_EQ (map.getName (2305), "400");
}

TEST_F (ChannelParamMapBuilt, ValueTextAndMenuUseTheRowsFormatAndRange)
{
    // The lookup receives the row's format id and the value passed in, not the stored one, and the
    // text "format:value" shows both.
    std::vector<std::pair<int, int>> asked;
    const Map::ValueTextLookup text = [&] (int format, int value)
    {
        asked.emplace_back (format, value);
        return juce::String (format) + ":" + juce::String (value);
    };

    // The program row starts at 0, below its minimum, until a program is loaded.
    EXPECT_EQ (map.getParameterValueText (11, map.getValue (11), text), "2100:0");
    EXPECT_EQ (map.getParameterValueText (9, -64, text), "107:-64");
    EXPECT_EQ (map.getParameterValueText (2305, 2, text), "400:2");
    // Row 300 is CC 44 of channel 0, whose format is 0.
    EXPECT_EQ (map.getParameterValueText (300, 99, text), "0:99");
    // Exactly four lookups were made; the call below with an empty lookup returns "" without
    // adding one.
    EXPECT_EQ (asked.size(), 4u);
    EXPECT_EQ (map.getParameterValueText (11, 0, {}), "");

    std::vector<std::tuple<int, int, int>> offered;
    // The chooser receives the row's format and range, and its answer is returned as given. Row 10
    // (level, -96..24) yields -95, and row 2306 (1..2048) yields 2.
    const Map::ValueChooser chooser = [&] (int format, int minimum, int maximum)
    {
        offered.emplace_back (format, minimum, maximum);
        return minimum + 1;
    };
    EXPECT_EQ (map.showParameterValueMenu (10, chooser), -95);
    EXPECT_EQ (map.showParameterValueMenu (2306, chooser), 2);
    ASSERT_EQ (offered.size(), 2u);
    EXPECT_EQ (offered[0], std::make_tuple (108, -96, 24));
    EXPECT_EQ (offered[1], std::make_tuple (2200, 1, 2048));
    EXPECT_EQ (map.showParameterValueMenu (10, {}), Map::menuDismissed);
}

//==============================================================================
TEST_F (ChannelParamMapBuilt, StripRowsSentBySequenceHaveTheirAddress)
{
    using A = Map::ParameterAddress;
    // Expected address for each strip slot. It is the same on every channel tested, so the channel
    // is not part of the address.
    const std::pair<int, A> addressed[] = {
        { 0, A { 1, 0, 5, 0, 1 } },
        { 1, A { 1, 0, 5, 0, 0 } },
        { 3, A { 1, 0, 5, 1, 1 } },
        { 4, A { 1, 0, 5, 0, 2 } },
        { 6, A { 1, 0, 5, 2, 1 } },
        { 7, A { 1, 0, 5, 0, 3 } },
        { 9, A { 1, 0, 1, 0, 22 } },
        { 10, A { 1, 0, 1, 0, 20 } },
    };

    for (int channel : { 0, 7, 15 })
    {
        for (const auto& [slot, want] : addressed)
        {
            const auto got = map.getRowAddress (Map::stripRow (channel, slot));
            ASSERT_TRUE (got.has_value()) << channel << "/" << slot;
            EXPECT_TRUE (*got == want) << channel << "/" << slot;
        }

        // The remaining strip slots, the controller rows and the global rows have no address.
        for (int slot : { 2, 5, 8, 11, 12, 13, 14, 15 })
            EXPECT_FALSE (map.getRowAddress (Map::stripRow (channel, slot)).has_value()) << channel << "/" << slot;
    }

    for (int row : { 256, 256 + 22, 2303, 2304, 2305, 2313 })
        EXPECT_FALSE (map.getRowAddress (row).has_value()) << row;

    EXPECT_TRUE ((Map::playingModeAddress == A { 12, 0, 0, 0, 11 }));
}

// The channel readers report 1 where nothing usable is stored: channel 0's program reads 1 while
// its raw value is 0.
TEST_F (ChannelParamMapBuilt, ChannelReadersReportOneUntilSomethingIsStored)
{
    EXPECT_EQ (map.getChannelProgram (0), 1);
    EXPECT_EQ (map.getValue (11), 0);
    EXPECT_EQ (map.getSelectedSetup(), 1);

    // Row 16 * 2 + 11 = 43 is channel 2's program. Below it, the stored -4 on the aux 1 slot still
    // reads as 1 through its reader.
    map.setValue (16 * 2 + 11, 129);
    map.setValue (16 * 2 + 0, 8192);
    map.setValue (16 * 2 + 3, -4);
    map.setValue (16 * 2 + 6, 77);
    map.setValue (2304, 5);

    EXPECT_EQ (map.getChannelProgram (2), 129);
    EXPECT_EQ (map.getChannelInsertChain (2), 8192);
    EXPECT_EQ (map.getChannelAux1Chain (2), 1);
    EXPECT_EQ (map.getChannelAux2Chain (2), 77);
    EXPECT_EQ (map.getSelectedSetup(), 5);

    // pan and level keep their sign
    map.setValue (9, -64);
    map.setValue (10, -96);
    EXPECT_EQ (map.getValue (9), -64);
    EXPECT_EQ (map.getValue (10), -96);

    // Channels out of range read 1 as well, including the integer extremes.
    for (int channel : { -1, 16, INT_MIN, INT_MAX })
    {
        EXPECT_EQ (map.getChannelProgram (channel), 1);
        EXPECT_EQ (map.getChannelAux2Chain (channel), 1);
    }
}

// The writer alternates the value and the controller name of row 300 (CC 44 of channel 0). The
// reader must only ever see the starting value 0 or one written value, and the default "MIDI 44"
// or one whole name. The two names differ in length, so a torn copy would show.
TEST_F (ChannelParamMapBuilt, ValuesAndNamesWrittenFromAnotherThreadAreNeverTorn)
{
    const juce::String nameA ("Filter Cutoff Frequency"), nameB ("Res");
    std::atomic<bool> stop { false };

    std::thread writer ([&]
                        {
                            for (int i = 0; ! stop.load(); ++i)
                            {
                                map.setValue (300, (i & 1) ? -8192 : 8191);
                                map.setControllerName (300, (i & 1) ? nameA : nameB);
                            } });

    for (int i = 0; i < 20000; ++i)
    {
        const auto v = map.getValue (300);
        ASSERT_TRUE (v == 0 || v == -8192 || v == 8191) << v;
        const auto n = map.getParameterName (300, {});
        ASSERT_TRUE (n == "MIDI 44" || n == nameA || n == nameB) << n;
    }

    // Stop and join before the fixture's map is destroyed, because the writer holds a reference to
    // it.
    stop = true;
    writer.join();
}
