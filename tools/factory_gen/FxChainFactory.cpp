// Factory FX chains: a name, the effects as algorithm ids with their parameter
// values, and an empty description list.
#include "FactoryGenerator.h"

namespace factorygen
{
namespace
{
// One effect of a chain. Its algorithm id and each of its values are written as big-endian 16-bit
// words.
struct Effect
{
    int algorithm;
    std::initializer_list<int> values;
};

struct ChainPlan
{
    const char* name;
    std::initializer_list<Effect> effects;
};

// Algorithm ids name their kind through the algorithm code table:
// 1 reverb, 3 gated reverb, 150 delay, 200 chorus, 225 flanger, 250 phaser,
// 270 tremolo, 275 panner, 290 organ, 297 rotary, 300 distortion, 310 guitar,
// 330 compressor, 350 EQ, 360 filter, 370 enhancer, 381 pitch, 400 chorus delay.
// clang-format off
const ChainPlan romChains[] =
{
    { "Concert Hall",      { { 1,   { 45, 30, 70, 12 } } } },
    { "Bright Room",       { { 2,   { 18, 10, 50, 40 } } } },
    { "Stereo Chorus",     { { 200, { 30, 55, 60 } } } },
    { "Wide Chorus Delay", { { 400, { 30, 55, 375, 35 } } } },
    { "Plate Reverb",      { { 4,   { 25, 20, 65, 20 } } } },
    { "Eighth Delay",      { { 150, { 250, 30, 40 } } } },
    { "Gated Room",        { { 3,   { 12, 40, 80 } } } },
    { "Cathedral",         { { 1,   { 90, 60, 80, 5 } } } },
    { "Ping Pong Delay",   { { 151, { 375, 45, 50 } } } },
    { "Slapback",          { { 152, { 90, 10, 40 } } } },
    { "Phaser Sweep",      { { 250, { 20, 60, 45 } } } },
    { "Combo Vibrato",     { { 270, { 55, 40 } }, { 2, { 15, 10, 45, 30 } } } },
    { "Tine Tremolo",      { { 270, { 48, 65 } } } },
    { "Suitcase Pan",      { { 275, { 52, 80 } } } },
    { "Reed Drive",        { { 300, { 35, 60, 50 } }, { 350, { 2, 4, -1 } } } },
    { "Auto Wah",          { { 360, { 70, 40, 55 } } } },
    { "Rotary Cabinet",    { { 290, { 1, 80 } }, { 297, { 40, 65, 70 } } } },
    { "Lead Flanger",      { { 225, { 25, 50, 70 } }, { 150, { 320, 25, 30 } } } },
    { "Bright EQ",         { { 350, { 0, 3, 5 } }, { 370, { 40 } } } },
    { "Slow Phaser Verb",  { { 251, { 8, 70, 50 } }, { 1, { 50, 35, 70, 10 } } } },
    { "Bass Compressor",   { { 330, { 40, 4, 10, 80 } } } },
    { "Guitar Amp",        { { 310, { 45, 60, 55 } }, { 330, { 30, 3, 15, 70 } } } },
    { "Octave Pitch",      { { 381, { 12, 50 } } } },
    { "Full Chain",        { { 330, { 30, 3, 10, 70 } }, { 350, { 1, 2, 3 } }, { 200, { 30, 55, 60 } }, { 1, { 45, 30, 70, 12 } } } },
};

// Placed from firstUserNumber on, so these become records 4096 to 4098, after the 24 ROM chains at
// 1 to 24.
const ChainPlan userChains[] =
{
    { "My Hall",           { { 1,   { 60, 40, 75, 10 } } } },
    { "My Delay",          { { 150, { 333, 35, 45 } } } },
    { "My Chorus",         { { 200, { 25, 50, 55 } } } },
};
// clang-format on

juce::MemoryBlock makeChain (const ChainPlan& c, int)
{
    // Sizes follow from the effect count k. The algorithm slots end at base = 26 + 4k, a 350-byte
    // block follows, then each effect's entry of 8 bytes plus 2 per value, then the 4-byte
    // description list. "Concert Hall" has k = 1 and four values, so base is 30, entries 16,
    // description 396 and the object 400 bytes.
    const int k = (int) c.effects.size();
    const int base = 26 + 4 * k;
    int entries = 0;

    for (auto& e : c.effects)
        entries += 8 + 2 * (int) e.values.size();

    const int description = base + 350 + entries;
    ObjectBytes b (description + 4);

    b.name (0, c.name).be16 (20, 0x000a);

    int i = 0;
    // Algorithm ids sit every four bytes from 22, one slot per effect.
    for (auto& e : c.effects)
        b.be16 (22 + 4 * i++, e.algorithm);

    // The count at base + 349 is the last byte of the 350-byte block, so entries start at base +
    // 350.
    b.byte (base, 0x14).byte (base + 349, k);

    int p = base + 350;
    for (auto& e : c.effects)
    {
        // An entry holds the algorithm id, the value count at +6 and the values from +8. p
        // advances by 8 + 2n, the same sum used for entries, so the description list lands exactly
        // at description.
        b.be16 (p, e.algorithm).be16 (p + 6, (int) e.values.size());

        int v = p + 8;
        for (auto value : e.values)
        {
            b.be16 (v, value);
            v += 2;
        }

        p = v;
    }

    // Description list: header word, no entries.
    b.be16 (description, 0x0001).be16 (description + 2, 0);
    return b.block();
}
} // namespace

GeneratedBank makeFxChainBank()
{
    BankImageWriter w (ObjectType::fxChain);
    // addObjects first adds empty records before firstNumber, skipping numbers already added; for
    // the user chains that means 25 to 4095. The finish then pads 4099 to 8192.
    addObjects (w, 1, romChains, makeChain);
    addObjects (w, firstUserNumber, userChains, makeChain);
    return w.finishWithEmptyRecordsTo (lastRecordNumber);
}
} // namespace factorygen
