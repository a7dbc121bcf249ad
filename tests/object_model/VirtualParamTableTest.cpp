/*
 * Exercises VirtualParamTable, which decodes four groups of parameter descriptions (program,
 * insert chain, Aux 1 chain, Aux 2 chain) and one list of assignment rows from byte segments, then
 * names each row from those descriptions. It also exercises VP_HolderClass, which records
 * controllers per channel and per list. Two helpers build the segments, each a four-byte header
 * holding a big-endian 16-bit count followed by fixed-size entries. Each decode replaces its own
 * group, and a later description decode renames the rows already decoded. A stamp shows whether a
 * decode changed anything.
 */
#include "object_model/VirtualParamTable.h"
#include "object_model/VP_HolderClass.h"

#include <gtest/gtest.h>

#include "support/ByteBlocks.h"

#include <functional>
#include <vector>

namespace
{
using testsupport::bytes;

// One description entry as descriptionSegment writes it: id, value and text length each become a
// big-endian 16-bit field, followed by the text.
struct TableDescription
{
    int id;
    // The table reports any value above 127 as -1, while still decoding the entry's text.
    int value;
    juce::String text;
};

// Writes bytes 0x01 and 0x02, a big-endian 16-bit count, then for each entry an eight-byte header
// (two zero bytes, id, value, text length) and the raw UTF-8 text. A claimedCount of zero or more
// replaces the real count, so a test can claim more or fewer entries than the segment holds.
juce::MemoryBlock descriptionSegment (std::initializer_list<TableDescription> entries, int claimedCount = -1)
{
    auto block = bytes ({ 0x01, 0x02, 0, 0 });
    const auto count = claimedCount >= 0 ? claimedCount : (int) entries.size();
    static_cast<juce::uint8*> (block.getData())[2] = (juce::uint8) (count >> 8);
    static_cast<juce::uint8*> (block.getData())[3] = (juce::uint8) count;

    for (const auto& e : entries)
    {
        block.append (bytes ({ 0, 0, e.id >> 8, e.id & 0xff, e.value >> 8, e.value & 0xff, e.text.length() >> 8, e.text.length() & 0xff })
                          .getData(),
                      8);
        // The text has no terminator, so its length field alone marks where the next entry begins.
        block.append (e.text.toRawUTF8(), (size_t) e.text.length());
    }

    return block;
}

// Writes bytes 0 and 3, a big-endian 16-bit row count, then four bytes per row in the order the
// getters below read them back: subsystem, parameter id, value, controller source.
juce::MemoryBlock assignmentSegment (std::initializer_list<std::array<int, 4>> entries)
{
    auto block = bytes ({ 0, 3, (int) entries.size() >> 8, (int) entries.size() & 0xff });

    for (const auto& e : entries)
        block.append (bytes ({ e[0], e[1], e[2], e[3] }).getData(), 4);

    return block;
}
} // namespace

TEST (VirtualParamTable, DescriptionSegmentsUnder20BytesStayEmpty)
{
    VirtualParamTable table;
    const auto twenty = descriptionSegment ({ { 7, 5, "Reverb A" } }); // 4 + 8 + 8 bytes
    ASSERT_EQ (twenty.getSize(), 20u);

    table.decodeDescriptions (twenty);
    EXPECT_EQ (table.getDescriptionCount (VirtualParamTable::programGroup), 1);

    // Dropping the last byte leaves 19 bytes. Decoding that clears the one entry the 20-byte
    // segment gave, so a short segment empties the group rather than keeping the old contents.
    juce::MemoryBlock nineteen (twenty.getData(), 19);
    table.decodeDescriptions (nineteen);
    EXPECT_EQ (table.getDescriptionCount (VirtualParamTable::programGroup), 0);
}

TEST (VirtualParamTable, ValuesAbove127MeanNone)
{
    VirtualParamTable table;
    // 0x7f is the highest value kept. Both 0x80 and 0xffff read back as -1, yet the text of such
    // an entry is still decoded.
    table.decodeDescriptions (descriptionSegment ({ { 1, 0x7f, "Alpha" }, { 2, 0x80, "Beta" }, { 3, 0xffff, "Gamma" } }));
    const auto g = VirtualParamTable::programGroup;

    EXPECT_EQ (table.getDescriptionValue (g, 0), 127);
    EXPECT_EQ (table.getDescriptionValue (g, 1), -1);
    EXPECT_EQ (table.getDescriptionValue (g, 2), -1);
    EXPECT_EQ (table.getDescriptionText (g, 2), "Gamma");
}

TEST (VirtualParamTable, DecodeTextRules)
{
    // Leading byte below 15: the text starts one later and the byte behind the
    // field is taken; zero and high bytes are dropped wherever they stand.
    const auto prefixed = bytes ({ 0x05, 'A', 'B', 'C', 'D', 'E', 'Z', 'Q' });
    // Field bytes 0..5 begin with 0x05, so the read moves to bytes 1..6 and takes 'Z'. 'Q' at byte
    // 7 stays outside the field.
    EXPECT_EQ (VirtualParamTable::decodeText (prefixed, 0, 6), "ABCDEZ");

    const auto withZero = bytes ({ 'E', 'x', 'p', 0, 'o', 'l', 0xc3, 'd' });
    // The 0 at index 3 and the 0xc3 at index 6 are dropped, so six of the eight bytes remain.
    EXPECT_EQ (VirtualParamTable::decodeText (withZero, 0, 8), "Expold");

    // A prefixed field at the very end never reads past the block.
    const auto atEnd = bytes ({ 0x01, 'A', 'B' });
    // Shifted by one, the field would cover bytes 1..3, but the block ends after byte 2, so only
    // 'AB' comes back.
    EXPECT_EQ (VirtualParamTable::decodeText (atEnd, 0, 3), "AB");
}

TEST (VirtualParamTable, AssignmentRowsAreSignExtended)
{
    VirtualParamTable table;
    // Each 0xff byte is sign-extended to -1, not 255. The -1 then shows as an empty subsystem
    // name, '---' for the value and 'NONE' for the source, while 0x1c stays 28.
    table.decodeAssignments (assignmentSegment ({ { 0xff, 0x1c, 0xff, 0xff } }));

    ASSERT_EQ (table.getAssignmentCount(), 1);
    EXPECT_EQ (table.getSubsystem (0), -1);
    EXPECT_EQ (table.getSubsystemName (0), "");
    EXPECT_EQ (table.getParameterId (0), 28);
    EXPECT_EQ (table.getEntryValue (0), -1);
    EXPECT_EQ (table.getEntryValueText (0), "---");
    EXPECT_EQ (table.getControllerSource (0), -1);
    EXPECT_EQ (table.getSourceName (0), "NONE");
}

TEST (VirtualParamTable, SourceAndSubsystemNames)
{
    VirtualParamTable table;
    // Sources 127, 5 and 69 give the three source names checked below, and subsystems 1, 4 and 12
    // give the three subsystem names.
    table.decodeAssignments (assignmentSegment ({ { 1, 71, 3, 127 }, { 4, 9, 0, 5 }, { 12, 9, 0, 69 } }));

    EXPECT_EQ (table.getSourceName (0), "KNOB 1");
    EXPECT_EQ (table.getSourceName (1), "CONTROLLER #5");
    EXPECT_EQ (table.getSourceName (2), "SWITCH 4");
    EXPECT_EQ (table.getSubsystemName (0), "Synth");
    EXPECT_EQ (table.getSubsystemName (1), "Prg Insert");
    EXPECT_EQ (table.getSubsystemName (2), "Layer Insert 8");
    EXPECT_EQ (table.getEntryValueText (0), "3");

    // The static lookups accept any number. 130 falls back to a 'CC#' text, 128 has a name of its
    // own, 83 gives the same name as source 69 above, and subsystem 13 has no name.
    EXPECT_EQ (VirtualParamTable::getControlSourceName (130), "CC# 130");
    EXPECT_EQ (VirtualParamTable::getControlSourceName (128), "Description");
    EXPECT_EQ (VirtualParamTable::getControlSourceName (83), "SWITCH 4");
    EXPECT_EQ (VirtualParamTable::getSubsystemNameByNumber (13), "");
}

TEST (VirtualParamTable, ProgramDescriptionsWinOverChainDescriptions)
{
    VirtualParamTable table;
    table.decodeDescriptions (descriptionSegment ({ { 40, 0, "Program Text" } }));
    table.decodeInsertChainDescriptions (descriptionSegment ({ { 40, 0, "Insert Text" }, { 41, 0, "Insert Only" } }));
    table.decodeAux2ChainDescriptions (descriptionSegment ({ { 42, 0, "Aux Two Only" } }));
    // Id 40 is in both the program and the insert chain and takes the program's text. Ids 41 and
    // 42 exist in one chain only. Id 43 exists nowhere and gets no name.
    table.decodeAssignments (assignmentSegment ({ { 1, 40, 0, 12 }, { 4, 41, 0, 13 }, { 3, 42, 0, 22 }, { 2, 43, 0, 23 } }));

    EXPECT_EQ (table.getParameterName (0), "Program Text");
    EXPECT_EQ (table.getParameterName (1), "Insert Only");
    EXPECT_EQ (table.getParameterName (2), "Aux Two Only");
    EXPECT_EQ (table.getParameterName (3), "");

    // An empty segment leaves zero rows, and asking for a row past the end returns an empty name.
    table.decodeAssignments (assignmentSegment ({}));
    EXPECT_EQ (table.getAssignmentCount(), 0);
    EXPECT_EQ (table.getParameterName (0), "");
}

TEST (VirtualParamTable, CountsClaimingMoreThanTheSegmentStayInside)
{
    VirtualParamTable table;

    // Two entries claimed 500, and the second's text length runs past the end.
    auto segment = descriptionSegment ({ { 1, 0, "First entry" }, { 2, 0, "Second" } }, 500);
    // Offset 4 + 8 + 11 + 6 is the high byte of the second entry's text length: the segment
    // header, the first entry's header, 'First entry', then six bytes into the second header. The
    // length becomes 0x4006 and runs past the segment, so only the first entry is kept.
    static_cast<juce::uint8*> (segment.getData())[4 + 8 + 11 + 6] = 0x40;
    table.decodeDescriptions (segment);
    EXPECT_EQ (table.getDescriptionCount (VirtualParamTable::programGroup), 1);

    auto assignments = assignmentSegment ({ { 1, 1, 0, 12 }, { 1, 2, 0, 13 } });
    static_cast<juce::uint8*> (assignments.getData())[2] = 0xff; // claims 65282 rows
    table.decodeAssignments (assignments);
    // Only the two rows actually present are decoded. Row 0 has parameter id 1, which still finds
    // 'First entry' from the truncated description decode.
    EXPECT_EQ (table.getAssignmentCount(), 2);
    EXPECT_EQ (table.getParameterName (0), "First entry");
}

TEST (VirtualParamTable, InitTablesGivesTheViewerRows)
{
    VirtualParamTable table;
    // initTables leaves no rows, so asking for row 0 returns an empty name.
    table.initTables();
    EXPECT_EQ (table.getAssignmentCount(), 0);
    EXPECT_EQ (table.getParameterName (0), "");
}

TEST (VP_HolderClass, RecordsControllersPerChannelAndList)
{
    VP_HolderClass holder;
    juce::Array<int> values;
    juce::StringArray names;
    // Both columns get 2304 slots, filled with 0 and empty text, so every write below lands inside
    // them.
    values.insertMultiple (0, 0, 2304);

    for (int i = 0; i < 2304; ++i)
        names.add ({});

    // 256 + 128 * 3 = 640. Each add writes its name and value at base plus the controller number,
    // as the checks on base + 74, + 71 and + 12 show.
    const auto base = 256 + 128 * 3;
    // The arguments are channel, controller, value, name, the two columns and the base; the value
    // may be -1.
    holder.addSynthAssignment (3, 74, 12, "Cutoff", values, names, base);
    holder.addSynthAssignment (3, 71, -1, "Reso", values, names, base);
    holder.addAux2Assignment (3, 12, 5, "Echo", values, names, base);

    EXPECT_EQ (holder.getCount (VP_HolderClass::synthList, 3), 2);
    EXPECT_EQ (holder.getCount (VP_HolderClass::synthList, 4), 0);
    EXPECT_EQ (holder.getCount (VP_HolderClass::aux2List, 3), 1);
    EXPECT_EQ (holder.getSynthAssignment (3, 0), 74);
    EXPECT_EQ (holder.getSynthAssignment (3, 1), 71);
    EXPECT_EQ (holder.getAux2Assignment (3, 0), 12);
    EXPECT_EQ (names[base + 74], "Cutoff");
    EXPECT_EQ (values[base + 71], -1);
    EXPECT_EQ (values[base + 12], 5);

    // clearChannel resets only the channel's counts; the recorded controllers stay readable in
    // their slots.
    holder.clearChannel (3);
    EXPECT_EQ (holder.getCount (VP_HolderClass::synthList, 3), 0);
    EXPECT_EQ (holder.getSynthAssignment (3, 0), 74); // slots keep what was there

    // Foreign channels and rows outside the columns write nothing.
    juce::Array<int> shortValues;
    juce::StringArray shortNames;
    // The channel 16 call adds nothing to channel 0's insert count. Channel 0 is still counted
    // even though its empty columns receive no write.
    holder.addInsertAssignment (16, 5, 1, "x", shortValues, shortNames, 0);
    holder.addInsertAssignment (0, 5, 1, "x", shortValues, shortNames, 0);
    EXPECT_EQ (holder.getCount (VP_HolderClass::insertList, 0), 1);
    // A negative channel reads back 0.
    EXPECT_EQ (holder.getInsertAssignment (-1, 0), 0);
}

TEST (VirtualParamTable, StampChangesExactlyWhenTheContentsDo)
{
    VirtualParamTable table, other;
    // Two fresh, empty tables already have different stamps, and the loop checks they never meet,
    // so a stamp does not come from the contents alone.
    EXPECT_NE (table.getStamp(), other.getStamp());

    const auto program = descriptionSegment ({ { 40, 0, "Cutoff" }, { 41, 200, "Resonance" } });
    const auto assignments = assignmentSegment ({ { 1, 40, 3, 74 }, { 4, 41, 0, 71 } });

    table.decodeDescriptions (program);
    table.decodeInsertChainDescriptions (descriptionSegment ({ { 50, 1, "Drive" } }));
    table.decodeAssignments (assignments);

    struct Step
    {
        const char* what;
        std::function<void()> decode;
        bool changes;
    };

    // Each step runs against the state the previous one left, and 'changes' says whether the stamp
    // must move. Decoding identical bytes again keeps the stamp. Any change in text (even text of
    // the same length), value, id, count or row data moves it. An empty decode into a group that
    // is already empty keeps it. The three-byte assignment segment yields zero rows, moving the
    // stamp once and not on the repeat.
    const Step steps[] = {
        { "same program", [&] { table.decodeDescriptions (program); }, false },
        { "same assignments", [&] { table.decodeAssignments (assignments); }, false },
        { "same chain", [&] { table.decodeInsertChainDescriptions (descriptionSegment ({ { 50, 1, "Drive" } })); }, false },
        { "text of one length", [&] { table.decodeDescriptions (descriptionSegment ({ { 40, 0, "Cutoff" }, { 41, 200, "Resonancf" } })); }, true },
        { "back", [&] { table.decodeDescriptions (program); }, true },
        { "a value", [&] { table.decodeDescriptions (descriptionSegment ({ { 40, 1, "Cutoff" }, { 41, 200, "Resonance" } })); }, true },
        { "an id", [&] { table.decodeDescriptions (descriptionSegment ({ { 42, 1, "Cutoff" }, { 41, 200, "Resonance" } })); }, true },
        { "one entry less", [&] { table.decodeDescriptions (descriptionSegment ({ { 42, 1, "Cutoff" }, { 41, 200, "Resonance" } }, 1)); }, true },
        { "a segment too short", [&] { table.decodeAux1ChainDescriptions (bytes ({ 1, 2, 0, 0 })); }, false },
        { "a source", [&] { table.decodeAssignments (assignmentSegment ({ { 1, 40, 3, 75 }, { 4, 41, 0, 71 } })); }, true },
        { "a subsystem", [&] { table.decodeAssignments (assignmentSegment ({ { 2, 40, 3, 75 }, { 4, 41, 0, 71 } })); }, true },
        { "fewer rows", [&] { table.decodeAssignments (assignmentSegment ({ { 2, 40, 3, 75 } })); }, true },
        { "no rows", [&] { table.decodeAssignments (bytes ({ 0, 3, 0 })); }, true },
        { "still none", [&] { table.decodeAssignments (bytes ({ 0, 3, 0 })); }, false },
        { "init", [&] { table.initTables(); }, true },
    };

    for (const auto& step : steps)
    {
        const auto before = table.getStamp();
        step.decode();
        EXPECT_EQ (table.getStamp() != before, step.changes) << step.what;
        EXPECT_NE (table.getStamp(), other.getStamp()) << step.what;
    }

    std::vector<VirtualParamTable::Assignment> rows;
    // copyAssignments returns the stamp of the contents it copied, so the copy can be compared
    // against later stamps.
    EXPECT_EQ (table.copyAssignments (rows), table.getStamp());
}

TEST (VirtualParamTable, EachRowIsNamedByTheFirstDescriptionOfItsId)
{
    VirtualParamTable table;

    // The program's last entry runs past the cut: only the eight in front are
    // decoded, and the longer segment decoded first leaves its tail behind
    // them (ids 12 and 13), which must not name anything.
    table.decodeDescriptions (descriptionSegment ({ { 10, 0, "" }, { 10, 0, "Second ten" }, { 11, 0, "Eleven" }, { 11, 0, "Eleven again" },
                                                    { 0x128, 0, "Id 296" }, { 0xffc8, 0, "Id 65480" }, { 200, 0, "Id 200" }, { 0, 0, "Id zero" },
                                                    { 12, 0, "Stale twelve" }, { 13, 0, "Stale thirteen" } }));
    const auto whole = descriptionSegment ({ { 10, 0, "" }, { 10, 0, "Second ten" }, { 11, 0, "Eleven" }, { 11, 0, "Eleven again" },
                                             { 0x128, 0, "Id 296" }, { 0xffc8, 0, "Id 65480" }, { 200, 0, "Id 200" }, { 0, 0, "Id zero" },
                                             { 12, 0, "Cut twelve" } });
    // Cutting two bytes from 'Cut twelve' makes its stated length overrun the block.
    table.decodeDescriptions (juce::MemoryBlock (whole.getData(), whole.getSize() - 2));
    ASSERT_EQ (table.getDescriptionCount (VirtualParamTable::programGroup), 8);

    // Ids 20, 21 and 22 show the lookup order across groups. For 20 the insert chain wins over Aux
    // 1, for 21 Aux 1 wins over Aux 2, and for 22 the first of two Aux 2 entries wins.
    table.decodeInsertChainDescriptions (descriptionSegment ({ { 10, 0, "Insert ten" }, { 12, 0, "Insert twelve" }, { 20, 0, "Insert twenty" } }));
    table.decodeAux1ChainDescriptions (descriptionSegment ({ { 20, 0, "Aux 1 twenty" }, { 21, 0, "Aux 1 twenty-one" }, { 127, 0, "Aux 1 top" } }));
    table.decodeAux2ChainDescriptions (descriptionSegment ({ { 21, 0, "Aux 2 twenty-one" }, { 22, 0, "Aux 2 twenty-two" }, { 22, 0, "Aux 2 again" } }));

    // Parameter ids as the assignment bytes give them (one signed byte).
    struct Row
    {
        int idByte;
        const char* name;
    };

    // The id goes out as one signed byte, so 0xff, 0x80 and 0xc8 read as -1, -128 and -56 and
    // match no description.
    const Row rows[] = {
        { 10, "" }, // the first entry of an id names it, an empty text too
        { 11, "Eleven" },
        { 0x28, "" }, // 296's low byte
        { 0xc8, "" }, // -56: neither 200 nor 65480
        { 0, "Id zero" },
        { 12, "Insert twelve" }, // the program's entry was cut off
        { 13, "" },
        { 20, "Insert twenty" }, // the program, then insert, Aux 1, Aux 2
        { 21, "Aux 1 twenty-one" },
        { 22, "Aux 2 twenty-two" },
        { 127, "Aux 1 top" },
        { 0xff, "" },
        { 0x80, "" },
        { 99, "" },
    };

    // Compares names from the per-row lookup with names in the copied rows. Source equals the row
    // index, so each copied row can be traced to the row built for it. Value 7 and subsystem 1 are
    // the same on every row.
    const auto expectNames = [&table] (const std::vector<juce::String>& expected, const char* when)
    {
        std::vector<VirtualParamTable::Assignment> copied;
        table.copyAssignments (copied);
        ASSERT_EQ (copied.size(), expected.size()) << when;

        for (size_t r = 0; r < expected.size(); ++r)
        {
            EXPECT_EQ (table.getParameterName ((int) r), expected[r]) << when << ", row " << r;
            EXPECT_EQ (copied[r].name, expected[r]) << when << ", row " << r;
            EXPECT_EQ (copied[r].source, (int) r) << when;
            EXPECT_EQ (copied[r].value, 7) << when;
            EXPECT_EQ (copied[r].subsystem, 1) << when;
        }
    };

    // Starts from an empty segment with a header count of 0; the count is patched once all rows
    // are appended.
    auto assignments = assignmentSegment ({});
    std::vector<juce::String> expected;

    for (const auto& row : rows)
    {
        const int source = (int) expected.size();
        // Each row is subsystem 1, the id byte, value 7, and the row index as its source.
        assignments.append (bytes ({ 1, row.idByte, 7, source }).getData(), 4);
        expected.push_back (row.name);
    }

    // Fourteen rows fit in the low count byte, so the high byte stays 0.
    static_cast<juce::uint8*> (assignments.getData())[3] = (juce::uint8) expected.size();
    table.decodeAssignments (assignments);
    expectNames (expected, "decoded");

    // A later decode of any group names the rows anew.
    table.decodeAux2ChainDescriptions (descriptionSegment ({ { 99, 0, "Aux 2 ninety-nine" } }));
    // Aux 2 now holds only id 99. Row 9 (id 22) loses its name and row 13 (id 99) gains one, while
    // row 8 keeps its Aux 1 name.
    expected[9] = "";
    expected[13] = "Aux 2 ninety-nine";
    expectNames (expected, "Aux 2 again");

    // A four-byte segment empties the program group. Id 10 falls through to the insert chain,
    // while ids 11 and 0 have nothing else to fall back on.
    table.decodeDescriptions (bytes ({ 1, 2, 0, 0 }));
    expected[0] = "Insert ten";
    expected[1] = "";
    expected[4] = "";
    expectNames (expected, "no program descriptions");

    // With a claimed count of 2, the 'Insert twenty' entry is ignored, so id 20 falls through to
    // Aux 1.
    table.decodeInsertChainDescriptions (descriptionSegment ({ { 10, 0, "Insert ten" }, { 12, 0, "Insert twelve" }, { 20, 0, "Insert twenty" } }, 2));
    expected[7] = "Aux 1 twenty";
    expectNames (expected, "the insert chain's last entry not counted");
}
