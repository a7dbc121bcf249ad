// Factory setups: the common segment (name, common block, zone arrays) with no
// zone records yet.
#include "FactoryGenerator.h"

namespace factorygen
{
namespace
{
struct SetupSpec
{
    const char* name;
    int category;
    int aux1Chain, aux2Chain;
};

// clang-format off
const SetupSpec romSetups[] =
{
    { "Piano Strings Layer", 1, 1, 5 },
    { "Bass Piano Split",    2, 1, 6 },
    { "Organ Lead Split",    2, 2, 6 },
    { "Pad Bells Layer",     1, 8, 5 },
    { "Brass Section Stack", 3, 1, 5 },
    { "Drums Bass Keys",     4, 2, 6 },
    { "Orchestral Tutti",    3, 8, 5 },
    { "Synth Arp Layer",     5, 4, 9 },
    { "Jazz Trio",           4, 2, 6 },
    { "Ambient Texture",     5, 8, 4 },
    { "Worship Pad Piano",   1, 8, 5 },
    { "Funk Clav Bass",      4, 2, 10 },
    { "Choir Strings",       3, 8, 5 },
    { "FM Stack",            5, 3, 6 },
    { "Guitar Keys Split",   2, 2, 6 },
    { "Live Rig Default",    0, 1, 6 },
};

const SetupSpec userSetups[] =
{
    { "My Live Split",       2, 1, 6 },
    { "My Layer",            1, 8, 5 },
};
// clang-format on

constexpr int commonSegmentSize = 462;

juce::MemoryBlock makeSetup (const SetupSpec& s, int)
{
    ObjectBytes b (commonSegmentSize);
    b.name (0, s.name)
        .text (20, "V73")
        .byte (23, 3)
        .byte (24, 14)
        .byte (38, 1)            // ribbon: one section
        .byte (53, s.category)
        .byte (67, 0)            // zone count
        .be16 (294, s.aux1Chain)
        .be16 (296, s.aux2Chain);
    return b.block();
}
} // namespace

GeneratedBank makeSetupBank()
{
    BankImageWriter w (ObjectType::setup);
    addObjects (w, 1, romSetups, makeSetup);
    addObjects (w, firstUserNumber, userSetups, makeSetup);
    return w.finishWithEmptyRecordsTo (lastRecordNumber);
}
} // namespace factorygen
