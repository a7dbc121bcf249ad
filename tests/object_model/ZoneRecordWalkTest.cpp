/*
 * Runs ZoneRecordWalk over zone records built by SetupImageBuilder and compares the offsets the
 * walk finds with the ZoneLayout the builder reports. It also covers the one change a walk makes
 * to an image: moving a leading controller 1 behind the next two list entries. The remaining tests
 * cover records the walk rejects: truncated images, starts outside the image, and counts too large
 * or negative to trust.
 */
#include "object_model/ZoneRecordWalk.h"

#include "SetupImageBuilder.h"

#include <gtest/gtest.h>

using factorygen::SetupImageBuilder;
using factorygen::ZoneLayout;
using factorygen::ZonePlan;

namespace
{
// Sets the arpeggiator form, lengths, per-slot types and seed, and marks a few controller and
// switch entries empty, among them controller 27 and switch 45.
ZonePlan planWith (bool arpModeOne, std::array<int, 4> lengths, std::array<int, 8> types, juce::uint32 seed)
{
    ZonePlan s;
    s.seed = seed;
    s.arpModeOne = arpModeOne;
    s.arpLengths = lengths;
    s.types = types;
    s.controllerEmpty[2] = s.controllerEmpty[27] = true;
    s.switchEmpty[0] = s.switchEmpty[45] = s.switchEmpty[20] = true;
    return s;
}

// Writes v big-endian, most significant byte first, starting at pos.
void writeBe32 (juce::MemoryBlock& b, int pos, juce::uint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[(size_t) (pos + i)] = (char) (v >> (24 - 8 * i));
}
} // namespace

TEST (ZoneRecordWalk, TypedEntryLengthsByType)
{
    // Types 0 to 6 each have their own entry length; any other type, negative or very large, takes
    // 6 bytes.
    const int expected[] = { 10, 12, 21, 39, 9, 6, 6 };
    for (int type = 0; type < 7; ++type)
        EXPECT_EQ (ZoneRecordWalk::typedEntryLength (type), expected[type]);

    EXPECT_EQ (ZoneRecordWalk::typedEntryLength (-1), 6);
    EXPECT_EQ (ZoneRecordWalk::typedEntryLength (0x01000000), 6);
}

TEST (ZoneRecordWalk, FindsEveryPartOfRecordsOfBothArpeggiatorForms)
{
    // The plans cover both arpeggiator forms, zero and large arpeggiator lengths such as 300 and
    // 255, and types outside 0..6 such as 99 and 7.
    const ZonePlan plans[] = {
        planWith (false, { 10, 0, 7, 12 }, { 0, 1, 2, 3, 4, 5, 6, 99 }, 1),
        planWith (false, { 0, 0, 0, 0 }, { 4, 4, 4, 4, 4, 4, 4, 4 }, 2),
        planWith (false, { 300, 1, 2, 3 }, { 3, 3, 3, 3, 3, 3, 3, 3 }, 3),
        planWith (true, { 3, 9, 1, 8 }, { 7, 7, 7, 7, 7, 7, 7, 7 }, 4),
        planWith (true, { 200, 0, 255, 30 }, { 2, 0, 1, 2, 0, 1, 2, 0 }, 5),
    };

    for (auto& plan : plans)
    {
        ZoneLayout l;
        ObjectImage image (SetupImageBuilder::buildZone (plan, &l));
        const auto w = ZoneRecordWalk::walk (image, 0);

        // The counts stay 28 and 46 whatever entries planWith marks empty. Each record fits, and
        // none of these plans is rotated.
        EXPECT_TRUE (w.fits);
        EXPECT_EQ (w.controllerCount, 28);
        EXPECT_EQ (w.switchBlock, l.switchBlock);
        EXPECT_EQ (w.switchCount, 46);
        EXPECT_EQ (w.typedEntries, l.typed);
        EXPECT_EQ (w.arpStart, l.arpStart);
        EXPECT_EQ (w.riffStart, l.riff);
        EXPECT_EQ (w.controllerList, l.list);
        EXPECT_EQ (w.end, l.size);
        EXPECT_FALSE (w.rotated);
    }
}

TEST (ZoneRecordWalk, WalksARecordInsideALargerImage)
{
    ZoneLayout l;
    auto zone = SetupImageBuilder::buildZone (planWith (true, { 3, 9, 1, 8 }, { 0, 1, 2, 3, 4, 5, 6, 7 }, 9), &l);
    // The record has 777 zero bytes before it and 100 after. Every offset the walk reports is
    // absolute, and getLength subtracts the start back out.
    juce::MemoryBlock block (777, true);
    block.append (zone.getData(), zone.getSize());
    block.append (juce::MemoryBlock (100, true).getData(), 100);

    ObjectImage image (block);
    const auto w = ZoneRecordWalk::walk (image, 777);
    EXPECT_TRUE (w.fits);
    EXPECT_EQ (w.start, 777);
    EXPECT_EQ (w.riffStart, 777 + l.riff);
    EXPECT_EQ (w.end, 777 + l.size);
    EXPECT_EQ (w.getLength(), l.size);
}

TEST (ZoneRecordWalk, ControllerListStartingWithController1IsRotatedOnce)
{
    ZonePlan plan;
    plan.controllers = { 1, 7, 10, 64 };
    ZoneLayout l;
    ObjectImage image (SetupImageBuilder::buildZone (plan, &l));
    const auto before = image.getBlock();

    // Controllers 1, 7, 10, 64 become 7, 10, 1, 64. Each list entry is four bytes, with the
    // controller number at offset 2 within the entry.
    auto w = ZoneRecordWalk::walk (image, 0);
    EXPECT_TRUE (w.rotated);
    EXPECT_EQ (w.end, l.size);

    // The first entry now stands behind the next two; nothing else moved.
    EXPECT_EQ (image.readBe16 (l.list + 2), 7);
    EXPECT_EQ (image.readBe16 (l.list + 6), 10);
    EXPECT_EQ (image.readBe16 (l.list + 10), 1);
    EXPECT_EQ (image.readBe16 (l.list + 14), 64);
    // The 12 bytes are exactly the old second and third entries followed by the old first, so
    // entries move whole.
    EXPECT_EQ (image.copyRange (l.list + 2, 12),
               [&]
               { juce::MemoryBlock b; b.append (before.begin() + l.list + 6, 8); b.append (before.begin() + l.list + 2, 4); return b; }());

    const auto once = image.getBlock();
    // A second walk finds 7 first, reports no rotation and leaves the image as it was.
    w = ZoneRecordWalk::walk (image, 0);
    EXPECT_FALSE (w.rotated);
    EXPECT_EQ (image.getBlock(), once);
}

TEST (ZoneRecordWalk, ShortListsAndOtherControllersAreNotTouched)
{
    // Two entries are too few to rotate, and a 1 in second place is not looked at.
    for (auto controllers : { std::vector<int> { 1, 7 }, std::vector<int> { 7, 1, 10 }, std::vector<int> { 0x0201, 7, 10 } })
    {
        ZonePlan plan;
        plan.controllers = controllers;
        ObjectImage image (SetupImageBuilder::buildZone (plan));
        const auto before = image.getBlock();
        const auto w = ZoneRecordWalk::walk (image, 0);

        // 0x0201 has low byte 1: the rule looks at the low byte only.
        EXPECT_EQ (w.rotated, controllers[0] == 0x0201);
        if (! w.rotated)
        {
            EXPECT_EQ (image.getBlock(), before);
        }
    }
}

TEST (ZoneRecordWalk, HugeAndNegativeCountsEndTheWalkWithoutTrustingThem)
{
    ZoneLayout l;
    const auto zone = SetupImageBuilder::buildZone (ZonePlan(), &l);

    struct Case
    {
        int position;
        juce::uint32 count;
    };
    // Counts are written over four bytes at 40 and at switchBlock + 5. The walk must give up
    // within 100 ms rather than stepping through them.
    const Case cases[] = {
        { 40, 0x7fffffffu },
        { 40, 0xffffffffu },
        { 40, 0x80000000u },
        { 40, 1000000u },
        { l.switchBlock + 5, 0x7fffffffu },
        { l.switchBlock + 5, 0x80000000u },
    };

    for (auto& c : cases)
    {
        auto bad = zone;
        writeBe32 (bad, c.position, c.count);
        ObjectImage image (bad);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto w = ZoneRecordWalk::walk (image, 0);
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 100.0);

        EXPECT_FALSE (w.fits) << "count " << c.count << " at " << c.position;
        EXPECT_EQ (image.getBlock(), bad); // a record that does not fit is never normalised
    }
}

TEST (ZoneRecordWalk, TruncatedRecordsDoNotFit)
{
    ZonePlan plan;
    plan.controllers = { 1, 7, 10 };
    ZoneLayout l;
    const auto zone = SetupImageBuilder::buildZone (plan, &l);

    // Cuts fall inside every part, from an empty image to one byte short of the end. Each leaves
    // the record not fitting and unrotated, even though its list begins with controller 1.
    for (int cut : { 0, 10, 43, l.switchBlock + 3, l.typed, l.arpStart + 20, l.riff, l.list + 1, l.size - 1 })
    {
        ObjectImage image (juce::MemoryBlock (zone.getData(), (size_t) cut));
        const auto w = ZoneRecordWalk::walk (image, 0);
        EXPECT_FALSE (w.fits) << "cut at " << cut;
        EXPECT_FALSE (w.rotated);
    }

    ObjectImage image (zone);
    // A start before the image, or exactly at its end, cannot hold a record.
    EXPECT_FALSE (ZoneRecordWalk::walk (image, -1).fits);
    EXPECT_FALSE (ZoneRecordWalk::walk (image, l.size).fits);
}
