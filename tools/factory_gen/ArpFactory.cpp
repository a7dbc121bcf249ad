// Factory arpeggiator presets: a name, the arpeggiator settings, the style at
// byte 61 (0 classic, 1 step sequencer) with the step count at byte 71, and
// four lanes of sixteen steps.
#include "FactoryGenerator.h"

namespace factorygen
{
namespace
{
struct ArpPlan
{
    const char* name;
    int style;      // 0 classic, 1 step sequencer
    int steps;      // step sequencer length
    int direction;  // classic: 0 up, 1 down, 2 up/down, 3 random
    int octaves;
    int resolution; // 1/4 .. 1/32 as 0 .. 3
    int gate;       // percent
};

// clang-format off
const ArpPlan presets[] =
{
    { "Up One Octave",     0,  0, 0, 1, 2, 80 },
    { "Up Two Octaves",    0,  0, 0, 2, 2, 80 },
    { "Down Two Octaves",  0,  0, 1, 2, 2, 75 },
    { "Up Down Three",     0,  0, 2, 3, 2, 70 },
    { "Random Sixteenths", 0,  0, 3, 2, 2, 50 },
    { "Eighth Up",         0,  0, 0, 1, 1, 90 },
    { "Triplet Climb",     0,  0, 0, 2, 2, 60 },
    { "Thirty Second Run", 0,  0, 0, 4, 3, 40 },
    { "Slow Quarter",      0,  0, 2, 1, 0, 95 },
    { "Staccato Up",       0,  0, 0, 2, 2, 25 },
    { "Bass Sequence",     1, 16, 0, 1, 2, 60 },
    { "Trance Gate",       1, 16, 0, 1, 2, 45 },
    { "Pluck Pattern",     1,  8, 0, 1, 2, 50 },
    { "Funk Stabs",        1, 16, 0, 1, 2, 35 },
    { "Eight Step Lead",   1,  8, 0, 1, 1, 70 },
    { "Twelve Step Poly",  1, 12, 0, 1, 2, 65 },
    { "Acid Line",         1, 16, 0, 1, 2, 55 },
    { "Dotted Echo",       1,  6, 0, 1, 1, 80 },
    { "Four Step Pulse",   1,  4, 0, 1, 0, 90 },
    { "Broken Chords",     1, 16, 0, 2, 2, 60 },
};
// clang-format on

constexpr int laneStart = 72;
constexpr int laneLength = 16;
constexpr int numLanes = 4;

juce::MemoryBlock makePreset (const ArpPlan& a, int index)
{
    ObjectBytes b (laneStart + numLanes * laneLength);
    b.name (0, a.name)
        .byte (40, a.direction)
        .byte (41, a.octaves)
        .byte (42, a.resolution)
        .byte (43, a.gate)
        .be16 (44, 12000)           // tempo times 100
        .byte (61, a.style)
        .byte (71, a.steps);

    // Lanes: note offset, velocity, gate, tie. A fixed recipe per preset keeps
    // the data the same on every run.
    for (int s = 0; s < laneLength; ++s)
    {
        const bool on = a.style == 0 || s < a.steps;
        b.byte (laneStart + s, on ? ((s * (index + 3)) % 13) - 6 : 0)
            .byte (laneStart + laneLength + s, on ? 64 + ((s * 37 + index * 11) % 64) : 0)
            .byte (laneStart + 2 * laneLength + s, on ? a.gate : 0)
            .byte (laneStart + 3 * laneLength + s, on && (s + index) % 7 == 0 ? 1 : 0);
    }

    return b.block();
}
} // namespace

GeneratedBank makeArpBank()
{
    BankImageWriter w (ObjectType::arpPreset);
    addObjects (w, 1, presets, makePreset);
    return w.finishWithEmptyRecordsTo (lastRecordNumber);
}
} // namespace factorygen
