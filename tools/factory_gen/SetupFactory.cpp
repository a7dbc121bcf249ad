// Factory setups: the common segment (name, common block, zone count, zone
// arrays) followed by whole zone records of 1, 4 or 16 zones.
#include "FactoryGenerator.h"
#include "SetupImageBuilder.h"

namespace factorygen
{
namespace
{
    struct SetupPlan
    {
        const char* name;
        int category;
        int aux1Chain, aux2Chain;
        int zones;
        bool split; // zones side by side on the keyboard, else layered
        int firstProgram; // program of zone 0; later zones step through the ROM programs
    };

    // clang-format off
const SetupPlan romSetups[] =
{
    { "Piano Strings Layer", 1, 1, 5,   4, false,  1 },
    { "Bass Piano Split",    2, 1, 6,   4, true,  41 },
    { "Organ Lead Split",    2, 2, 6,   4, true,  12 },
    { "Pad Bells Layer",     1, 8, 5,   4, false, 21 },
    { "Brass Section Stack", 3, 1, 5,  16, false, 26 },
    { "Drums Bass Keys",     4, 2, 6,   4, true,  44 },
    { "Orchestral Tutti",    3, 8, 5,  16, false, 17 },
    { "Synth Arp Layer",     5, 4, 9,   1, false, 31 },
    { "Jazz Trio",           4, 2, 6,   4, true,   2 },
    { "Ambient Texture",     5, 8, 4,   1, false, 22 },
    { "Worship Pad Piano",   1, 8, 5,   4, false,  1 },
    { "Funk Clav Bass",      4, 2, 10,  4, true,   9 },
    { "Choir Strings",       3, 8, 5,   4, false, 17 },
    { "FM Stack",            5, 3, 6,   1, false, 36 },
    { "Guitar Keys Split",   2, 2, 6,   4, true,  38 },
    { "Live Rig Default",    0, 1, 6,  16, false,  1 },
};

const SetupPlan userSetups[] =
{
    { "My Live Split",       2, 1, 6,   4, true,   5 },
    { "My Layer",            1, 8, 5,   1, false, 17 },
};
    // clang-format on

    constexpr int commonSegmentSize = 462;
    constexpr int romProgramCount = 46;
    constexpr int tailSize = 256; // kept behind the last zone, as the instrument's setups carry more

    ZonePlan zoneShape (int zone)
    {
        ZonePlan z;
        z.noiseFill = false;

        // Like the instrument's zones: 28 continuous controllers and 46 switches,
        // the last ones unassigned.
        for (size_t i = 0; i < z.controllerEmpty.size(); ++i)
            z.controllerEmpty[i] = i >= 20;

        for (size_t i = 0; i < z.switchEmpty.size(); ++i)
            z.switchEmpty[i] = i >= 32;

        z.types = { 0, 1, 2, 3, 4, 0, 1, 2 };
        z.arpModeOne = zone % 4 == 3;
        z.arpLengths = z.arpModeOne ? std::array<int, 4> { 16, 0, 8, 16 } : std::array<int, 4> { 16, 0, 8, 4 };
        z.controllers = { 7, 10, 64, 11 };
        return z;
    }

    ZoneFields zoneFields (const SetupPlan& s, int zone)
    {
        ZoneFields f;
        f.channel = zone;
        f.program = 1 + (s.firstProgram - 1 + 5 * zone) % romProgramCount;
        f.status = (s.zones == 16 && zone >= 4) ? 1 : 2; // the spare zones of a 16-zone rig start muted
        f.pan = (zone % 5 - 2) * 16;

        if (s.split)
        {
            const int width = 128 / s.zones;
            f.keyLow = zone * width;
            f.keyHigh = zone == s.zones - 1 ? 127 : f.keyLow + width - 1;
            f.transpose = zone == 0 ? -12 : 0;
        }

        return f;
    }

    juce::MemoryBlock makeSetup (const SetupPlan& s, int)
    {
        ObjectBytes b (commonSegmentSize);
        b.name (0, s.name)
            .text (20, "V73")
            .byte (23, 3)
            .byte (24, 14)
            .byte (38, 1) // ribbon: one section
            .byte (53, s.category)
            .byte (67, s.zones)
            .be16 (294, s.aux1Chain)
            .be16 (296, s.aux2Chain);

        for (int z = 0; z < s.zones; ++z)
        {
            b.byte (70 + z, z == 0 ? 1 : 0) // zone 0 owns the insert FX
                .be16 (102 + 2 * z, 20) // AUX 1 send
                .be16 (134 + 2 * z, 10) // AUX 2 send
                .byte (429 + 2 * z, z); // FX channel
        }

        juce::MemoryBlock setup = b.block();

        for (int z = 0; z < s.zones; ++z)
        {
            ZoneLayout layout;
            auto zone = SetupImageBuilder::buildZone (zoneShape (z), &layout);
            SetupImageBuilder::setZoneFields (zone, layout, zoneFields (s, z));
            setup.append (zone.getData(), zone.getSize());
        }

        setup.append (juce::MemoryBlock ((size_t) tailSize, true).getData(), (size_t) tailSize);
        return setup;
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
