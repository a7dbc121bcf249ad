/*
 * Tests ObjProgramBankClass against the factory program bank embedded in the program, plus
 * hand-built programs inserted into its empty records. Reads go through a loaded bank: layer
 * count, names, key zones, and the description and assignment segments, whose start depends on the
 * layer count and whose length comes from a header in front. The built images from
 * buildProgramImage give the expected offsets and bytes, so layout checks match the generator's
 * own numbers. Broken counts and missing records give -1, 0 or empty copies. A current image is
 * accepted only for an existing program and a whole message, and then it sets the change code and
 * broadcasts.
 */
#include "object_model/FactoryBanks.h"
#include "object_model/ObjProgramBankClass.h"

#include "ProgramFactory.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace factorygen;

namespace
{
/** The embedded factory program bank, with a few hand-made programs stored into
    its empty records. */
struct ProgramBankFixture : public ::testing::Test
{
    // Loads the factory bank first, then inserts each extra program into a record that must not
    // already hold a valid program.
    void load (const std::vector<std::pair<int, juce::MemoryBlock>>& extra = {})
    {
        loadFactoryBank();

        for (const auto& e : extra)
        {
            ASSERT_FALSE (programs.isValidProgram (e.first));
            programs.getBank().insertObject (e.first, e.second);
        }
    }

    /** The program bank the program embeds, as the generator wrote it. */
    void loadFactoryBank()
    {
        // The bank is loaded over records 1 to the last number FactoryBanks gives for programs.
        programs.getBank().loadBank (ObjectType::program, FactoryBanks::getFactoryImage (ObjectType::program), 1, FactoryBanks::getLastNumber (ObjectType::program));
    }

    ObjProgramBankClass programs;
};

// Two layers, description entries of 7, 9 and 10 characters, and a single assignment.
ProgramPlan threeEntryPlan()
{
    ProgramPlan plan;
    plan.name = "Three Entries";
    plan.layers.resize (2);
    plan.descriptions = { { 20, 1, "Seven c" }, { 21, 2, "Nine char" }, { 22, 3, "Ten chars!" } };
    plan.assignments = { { 1, 20, 5, 12 } };
    return plan;
}
} // namespace

TEST_F (ProgramBankFixture, LayoutProgramsReadBackAsBuilt)
{
    loadFactoryBank();

    for (const auto& p : layoutPrograms())
    {
        SCOPED_TRACE (p.number);
        const auto built = buildProgramImage (p.plan);
        const auto layers = (int) p.plan.layers.size();

        ASSERT_TRUE (programs.isValidProgram (p.number));
        // Byte equality with a fresh build shows the embedded resource matches what
        // buildProgramImage now writes.
        EXPECT_EQ (programs.getBank().extractObject (p.number), built.bytes); // the committed resource is current
        EXPECT_EQ (programs.getLayerCount (p.number), layers);
        EXPECT_EQ (programs.getProgramName (p.number), p.plan.name);
        EXPECT_EQ (programs.getCategory (p.number), p.plan.category);
        EXPECT_EQ (programs.isOrganProgram (p.number), p.plan.organ);
        EXPECT_EQ (programs.getProgramTypeName (p.number), p.plan.organ ? "DW5" : "ZARN");

        EXPECT_EQ (programs.getDescriptionSegmentStart (p.number), built.descriptionStart);
        // The start is 249 + 318 per layer + 1, and 10425 for 32 layers; with 2 layers that is 249
        // + 636 + 1 = 886.
        EXPECT_EQ (programs.getDescriptionSegmentStart (p.number), layers == 32 ? 10425 : 249 + 318 * layers + 1);
        EXPECT_EQ (programs.getDescriptionSegmentLength (p.number), built.descriptionLength);
        EXPECT_EQ (programs.getAssignmentSegmentStart (p.number), built.assignmentStart);
        EXPECT_EQ (programs.getAssignmentSegmentLength (p.number), built.assignmentLength);

        for (int i = 0; i < layers; ++i)
        {
            const auto& layer = p.plan.layers[(size_t) i];
            // A layer built with an empty name reads back as the placeholder name.
            EXPECT_EQ (programs.getLayerName (p.number, i), layer.name.isEmpty() ? "LayerNameHere0123456" : layer.name);
            EXPECT_EQ (programs.getLayerKeyZoneLow (p.number, i), layer.keyZoneLow);
            EXPECT_EQ (programs.getLayerKeyZoneHigh (p.number, i), layer.keyZoneHigh);
            EXPECT_EQ (programs.getLayerLevel (p.number, i), layer.level);
            EXPECT_EQ (programs.getLayerKeyMap1 (p.number, i), layer.keyMap1);
        }

        // The segments copy out exactly as they lie in the image, header in front.
        juce::MemoryBlock description, assignments;
        programs.copyDescriptionSegment (p.number, description, true);
        programs.copyAssignmentSegment (p.number, assignments, true);
        // A copy with its header is 4 bytes longer than the segment it measures.
        ASSERT_EQ ((int) description.getSize(), built.descriptionLength + 4);
        ASSERT_EQ ((int) assignments.getSize(), built.assignmentLength + 4);
        EXPECT_EQ (0, memcmp (description.begin() + 4, built.bytes.begin() + built.descriptionStart, (size_t) built.descriptionLength));
        EXPECT_EQ (0, memcmp (assignments.begin() + 4, built.bytes.begin() + built.assignmentStart, (size_t) built.assignmentLength));
    }
}

TEST_F (ProgramBankFixture, FourLayerGeometryAndSegmentCopies)
{
    load ({ { 110, buildProgramImage (threeEntryPlan()).bytes } });

    // 3002 has four layers: layer 3 at 1203, the separator at 1521, the segment at 1522.
    EXPECT_EQ (ObjProgramBankClass::getLayerOffset (3), 1203);
    // 249 + 318 * 4 = 1521 is the zero separator after four layers, and layer 3 begins at 249 +
    // 318 * 3 = 1203.
    EXPECT_EQ (programs.readByte (3002, 1521), 0);
    EXPECT_EQ (programs.getDescriptionSegmentStart (3002), 1522);

    // Entries of 7, 9 and 10 characters: 4 + 15 + 17 + 18 = 54 bytes.
    juce::MemoryBlock out;
    programs.copyDescriptionSegment (110, out, true);
    ASSERT_EQ (out.getSize(), 58u);
    // The header is the length 54 as a big-endian 32-bit value, 0x36.
    EXPECT_EQ (juce::String::toHexString (out.getData(), 4), "00 00 00 36");
    programs.copyDescriptionSegment (110, out, false);
    EXPECT_EQ (out.getSize(), 54u);

    // Empty segments measure 4 bytes.
    EXPECT_EQ (programs.getDescriptionSegmentLength (3007), 4);
    EXPECT_EQ (programs.getAssignmentSegmentLength (3007), 4);

    juce::MemoryBlock common;
    programs.copyCommonBlock (3002, common);
    ASSERT_EQ (common.getSize(), 133u);
    // The common block is 133 bytes starting at program byte 25, so index 35 is byte 60, the layer
    // count, here 4.
    EXPECT_EQ ((int) (juce::uint8) common[60 - 25], 4);
}

TEST_F (ProgramBankFixture, NamesKeepBlanksAndSkipZeroAndHighBytes)
{
    auto plan = threeEntryPlan();
    // Trailing blanks are part of the name and have to survive the read.
    plan.name = "Twelve Lette        ";
    auto withBlanks = buildProgramImage (plan).bytes;
    auto withOdd = withBlanks;
    withOdd[2] = 0;
    withOdd[3] = (char) 200;
    load ({ { 120, withBlanks }, { 121, withOdd } });

    EXPECT_EQ (programs.getProgramName (120), "Twelve Lette        ");
    // The zero at byte 2 and the 200 at byte 3 are skipped, so "Twelve" reads as "Twve".
    EXPECT_EQ (programs.getProgramName (121), "Twve Lette        ");

    juce::MemoryBlock raw;
    programs.copyProgramName (121, raw);
    ASSERT_EQ (raw.getSize(), 20u);
    // The raw copy keeps all 20 name bytes, including the 200 that the text read drops.
    EXPECT_EQ ((juce::uint8) raw[3], 200);
}

TEST_F (ProgramBankFixture, BrokenLayoutsHaveNoSegments)
{
    // A layer count outside 1-32, a description count that runs past the program,
    // and an assignment count that does: nothing is measured or copied beyond it.
    auto badLayers = buildProgramImage (threeEntryPlan()).bytes;
    // Byte 60 holds the layer count, and 40 lies outside 1 to 32.
    badLayers[60] = 40;

    auto built = buildProgramImage (threeEntryPlan());
    auto longDescription = built.bytes;
    // Raising the count's upper byte makes the description segment run past the end of the
    // program.
    longDescription[built.descriptionStart + 2] = 0x01;

    auto longAssignments = built.bytes;
    longAssignments[built.assignmentStart + 2] = 0x7f;

    load ({ { 130, badLayers }, { 131, longDescription }, { 132, longAssignments } });

    for (int n : { 130, 131 })
    {
        EXPECT_EQ (programs.getDescriptionSegmentStart (n), -1);
        EXPECT_EQ (programs.getDescriptionSegmentLength (n), 0);
        EXPECT_EQ (programs.getAssignmentSegmentStart (n), -1);
    }

    // In 132 only the assignment count is bad, so its description still measures 54 while its
    // assignment segment has no start.
    EXPECT_EQ (programs.getDescriptionSegmentLength (132), 54);
    EXPECT_EQ (programs.getAssignmentSegmentStart (132), -1);

    for (int n : { 130, 131, 132, 133, 9999 })
    {
        // The block starts with junk so the test can see that a failed copy empties it.
        juce::MemoryBlock out ("junk", 4);
        programs.copyAssignmentSegment (n, out, true);
        EXPECT_TRUE (out.isEmpty()) << n;
    }

    EXPECT_EQ (programs.getProgramName (133), "");
    // Record 133 holds no program, so its offset is -1 and its bytes read as 0.
    EXPECT_EQ (programs.getProgramOffset (133), -1);
    EXPECT_EQ (programs.readByte (133, 60), 0);
}

TEST_F (ProgramBankFixture, CurrentImageForStoredPrograms)
{
    load();

    struct Listener : public juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } listener;

    programs.addChangeListener (&listener);

    // The 4 bytes of the message, then a description segment with one entry.
    juce::MemoryBlock info;
    const juce::uint8 head[] = { 0, 0, 0, 21, 1, 2, 0, 1, 0, 0, 0, 128, 0, 0, 0, 9 };
    info.append (head, sizeof (head));
    info.append ("Info text", 9);

    // 5000 is not a program in the bank, so the image is refused and stays empty.
    programs.setCurrentImage (info, 5000, true); // no such program
    EXPECT_TRUE (programs.getCurrentImage().isEmpty());

    juce::MemoryBlock truncated (info.getData(), info.getSize() - 1);
    // One byte short of the segment its header declares, the image is refused and the change code
    // stays 0.
    programs.setCurrentImage (truncated, 3002, true);
    EXPECT_TRUE (programs.getCurrentImage().isEmpty());
    EXPECT_EQ (programs.getChangeCode(), 0);

    programs.setCurrentImage (info, 3002, true);
    EXPECT_EQ (programs.getCurrentImage(), info);
    // An accepted image sets change code 33 and records 3002 as the changed program.
    EXPECT_EQ (programs.getChangeCode(), 33);
    EXPECT_EQ (programs.getChangeProgramNumber(), 3002);
    // The broadcast is asynchronous, so the test pumps messages until the listener has been called
    // once.
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return listener.calls == 1; }));

    programs.removeChangeListener (&listener);
}
