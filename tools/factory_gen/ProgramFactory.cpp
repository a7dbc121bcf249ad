// Factory programs: one layer each, with common block, layer, description and
// assignment segments laid out as the program image holds them.
#include "FactoryGenerator.h"

namespace factorygen
{
namespace
{
struct ProgramSpec
{
    const char* name;
    int category, subCategory;
    bool organ;
    int insertChain, aux1Chain, aux2Chain;
    int keyMap;
    int lowKey, highKey;
    const char* description;
};

// clang-format off
const ProgramSpec romPrograms[] =
{
    { "Concert Grand",      1, 1, false,  0,  1,  5,  1,  0, 127, "Full concert grand@hall reverb" },
    { "Studio Grand",       1, 2, false,  0,  2,  5,  2,  0, 127, "Close miked grand@for pop and rock" },
    { "Bright Upright",     1, 0, false, 19,  2,  6,  3,  0, 127, "Upright with a bright@top end" },
    { "Triple Strike",      1, 3, false,  0,  1,  7,  1,  0, 127, "Three grands stacked" },
    { "Tine Classic",       2, 1, false, 13,  3,  5,  4,  0, 127, "Tine piano with tremolo" },
    { "Tine Suitcase",      2, 2, false, 14,  3,  6,  4,  0, 127, "Stereo suitcase panner" },
    { "Reed Buzz",          2, 3, false, 15,  2,  5,  5,  0, 127, "Reed piano, drive on the@mod wheel" },
    { "Glass EP",           2, 0, false, 11,  4,  6,  4,  0, 127, "Digital tine with chorus" },
    { "Funky Clav",         3, 1, false, 16,  2,  5,  6,  0, 127, "Clav through an auto wah" },
    { "Baroque Harpsi",     3, 2, false,  0,  1,  5,  7,  0, 127, "Two manual harpsichord" },
    { "Celesta Glow",       3, 3, false,  0,  4,  6,  8,  0, 127, "Celesta with long tail" },
    { "Drawbar Full",       4, 1, true,  17,  2,  5,  9,  0, 127, "All drawbars out@rotary fast on the wheel" },
    { "Gospel Perc",        4, 1, true,  17,  2,  5,  9,  0, 127, "Third harmonic percussion" },
    { "Combo Sixties",      4, 2, false, 12,  2,  6, 10,  0, 127, "Transistor combo organ" },
    { "Combo Reed",         4, 3, false, 12,  2,  6, 10,  0, 127, "Reedy combo with vibrato" },
    { "Cathedral Pipes",    4, 4, false,  0,  1,  7, 11,  0, 127, "Pipe organ, full stops" },
    { "Warm Strings",       5, 0, false,  0,  1,  8, 12,  0, 127, "Lush string section" },
    { "Pizzicato Hall",     5, 0, false,  0,  1,  5, 12,  0, 127, "Plucked strings" },
    { "Solo Cello",         5, 0, false,  0,  2,  5, 12, 24,  72, "Expressive solo cello" },
    { "Analog Dream Pad",   6, 0, false, 11,  4,  8, 13,  0, 127, "Slow analog pad@filter on the wheel" },
    { "Glass Choir Pad",    6, 0, false,  0,  1,  8, 14,  0, 127, "Airy vocal pad" },
    { "Slow Motion",        6, 0, false, 20,  4,  7, 13,  0, 127, "Evolving pad" },
    { "Saw Lead Wide",      7, 0, false, 18,  2,  6, 15,  0, 127, "Detuned saw lead" },
    { "Square Bass Mono",   7, 0, false, 21,  0,  0, 16,  0,  60, "Mono square bass" },
    { "Poly Brass Sweep",   7, 0, false,  0,  3,  5, 15,  0, 127, "Poly synth brass" },
    { "Arp Pluck",          7, 0, false,  0,  2,  6, 16,  0, 127, "Short pluck for arps" },
    { "Section Brass",      8, 0, false, 21,  1,  5, 17,  0, 127, "Trumpets and trombones" },
    { "Soft Flute",         8, 0, false,  0,  1,  5, 18, 48, 108, "Breathy flute" },
    { "Tenor Breath",       8, 0, false, 21,  2,  5, 18, 36,  84, "Tenor sax with growl" },
    { "Orchestra Tutti",    9, 0, false,  0,  1,  8, 12,  0, 127, "Full orchestra hit" },
    { "Choir Aahs",         9, 0, false,  0,  1,  8, 14,  0, 127, "Mixed choir" },
    { "Piano Pad Layer",   10, 0, false,  0,  1,  8,  1,  0, 127, "Grand with pad behind" },
    { "Bell Strings",      10, 0, false,  0,  4,  8, 19,  0, 127, "Bells over strings" },
    { "Nylon Guitar",      11, 1, false,  0,  1,  5, 20, 40,  96, "Nylon string guitar" },
    { "Clean Electric",    11, 2, false, 22,  2,  6, 21, 40,  96, "Clean single coil" },
    { "Finger Bass",       11, 2, false, 21,  0,  0, 22, 28,  60, "Electric finger bass" },
    { "Fretless Bass",     11, 2, false, 21,  4,  0, 22, 28,  60, "Fretless with chorus" },
    { "Studio Kit",        12, 1, false,  0,  1,  0, 23, 35,  81, "General drum kit" },
    { "Vintage Machine",   12, 1, false, 16,  2,  0, 24, 35,  81, "Drum machine kit" },
    { "Marimba Wood",      12, 2, false,  0,  1,  5, 19, 36,  96, "Soft mallet marimba" },
    { "Vibes Soft",        12, 2, false, 14,  1,  5, 19, 48,  96, "Vibraphone, motor on" },
    { "Sound FX Rain",     13, 0, false,  0,  1,  7, 14,  0, 127, "Rain and thunder" },
    { "Kalimba Drops",     13, 0, false,  0,  2,  6, 19, 48, 108, "Thumb piano" },
    { "FM Tines",          14, 0, false, 11,  3,  5,  4,  0, 127, "Classic FM piano" },
    { "FM Bell Lead",      14, 0, false,  0,  4,  6, 19,  0, 127, "Glassy FM bell" },
    { "FM Bass Punch",     14, 0, false, 21,  0,  0, 16,  0,  60, "Punchy FM bass" },
};

const ProgramSpec userPrograms[] =
{
    { "My Grand",           1, 1, false,  0,  1,  5,  1,  0, 127, "Edited grand" },
    { "My Pad",             6, 0, false,  0,  4,  8, 13,  0, 127, "Edited pad" },
    { "Split Bass Piano",  10, 0, false,  0,  1,  5,  1,  0, 127, "Bass left, piano right" },
};
// clang-format on

// Program image layout; the common block holds parameter j at byte 25 + j.
constexpr int firstLayer = 249;
constexpr int layerSize = 318;
constexpr int layerNameOffset = 290;

int descriptionLength (const ProgramSpec& p)
{
    return 4 + 8 + (int) std::strlen (p.description);
}

juce::MemoryBlock makeProgram (const ProgramSpec& p, int index)
{
    const int layers = 1;
    const int description = firstLayer + layerSize * layers + 1; // separator in front
    const int assignment = description + descriptionLength (p);
    const int size = assignment + 4;

    ObjectBytes b (size);
    b.name (0, p.name);

    // Common block (image byte = 25 + parameter index).
    b.byte (30, p.category)
        .byte (31, p.subCategory)
        .byte (60, layers)
        .byte (61, 0)                       // mode flags: poly
        .byte (62, 2)                       // pitch bend up
        .byte (63, 20)                      // portamento rate
        .byte (78, 2)                       // pitch bend down
        .byte (80, -(index % 4))            // out gain
        .byte (83, (index % 5) * 4 - 8)     // out pan
        .be16 (109, p.insertChain)
        .byte (111, p.aux1Chain != 0 ? 40 + index % 30 : 0)
        .byte (112, p.aux2Chain != 0 ? 20 + index % 20 : 0)
        .be16 (121, p.aux1Chain)
        .be16 (133, p.aux2Chain)
        .byte (157, p.organ ? 'x' : 0);

    // The one layer.
    const int layer = firstLayer;
    b.byte (layer + 2, p.lowKey)
        .byte (layer + 3, p.highKey)
        .be16 (layer + 142, p.keyMap)
        .byte (layer + 208, 0)
        .text (layer + layerNameOffset, "LayerNameHere0123456");

    // Description segment: the program's description text as entry id 128.
    const auto text = juce::String (p.description);
    b.be16 (description, 0x0102)
        .be16 (description + 2, 1)
        .be16 (description + 6, 128)
        .be16 (description + 10, text.length())
        .text (description + 12, text);

    // Assignment segment without entries.
    b.be16 (assignment, 0x0003).be16 (assignment + 2, 0);

    return b.block();
}
} // namespace

GeneratedBank makeProgramBank()
{
    BankImageWriter w (ObjectType::program);
    addObjects (w, 1, romPrograms, makeProgram);
    addObjects (w, firstUserNumber, userPrograms, makeProgram);
    return w.finishWithEmptyRecordsTo (lastRecordNumber);
}
} // namespace factorygen
