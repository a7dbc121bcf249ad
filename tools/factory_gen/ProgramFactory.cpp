// Factory programs: the instrument-like programs of the ROM and user ranges, and
// the programs that exercise the layouts (1, 4, 31 and 32 layers, with and
// without virtual-parameter segments, organ programs), all laid out as the
// program image holds them.
#include "ProgramFactory.h"

#include "FactoryGenerator.h"

namespace factorygen
{
namespace
{
    // Layers start at byte 249 and take 318 bytes each; a program holds 1 to 32 of them.
    constexpr int firstLayerByte = 249;
    constexpr int layerSize = 318;
    constexpr int maxLayers = 32;

    // Gives the size of the description block: a 4-byte header plus, per entry, 8 bytes and its
    // text. A single entry "Full concert grand@hall reverb" of 30 characters gives 4 + 38 = 42.
    int descriptionLength (const ProgramPlan& plan)
    {
        int length = 4;

        for (const auto& d : plan.descriptions)
            length += 8 + d.text.length();

        return length;
    }

    // Offsets are relative to the layer's start. The name field at +290 takes 20 bytes and ends at
    // +310, inside the 318-byte layer. A layer without a name gets the fixed placeholder text.
    void writeLayer (ObjectBytes& out, int start, const LayerPlan& layer)
    {
        out.byte (start + 2, layer.keyZoneLow)
            .byte (start + 3, layer.keyZoneHigh)
            .byte (start + 7, layer.usesKeyMap2 ? 0x20 : 0)
            .be16 (start + 138, layer.keyMap2)
            .be16 (start + 142, layer.keyMap1)
            .byte (start + 208, layer.level)
            .name (start + 290, layer.name.isEmpty() ? juce::String ("LayerNameHere0123456") : layer.name);
    }
} // namespace

// Builds the image in one fixed order: header fields, layers, one separator byte when there are
// under 32 layers, the description block, the assignment block, then tailBytes of filler. The
// returned starts and lengths locate the two blocks. For "Concert Grand", with one layer,
// descriptions start at 249 + 318 + 1 = 568 and run 42 bytes. The 4-byte assignment block starts
// at 610, and the image is 614 bytes.
BuiltProgram buildProgramImage (const ProgramPlan& plan)
{
    const auto layerCount = (int) plan.layers.size();
    // Checked only in debug builds.
    jassert (layerCount >= 1 && layerCount <= maxLayers);

    BuiltProgram built;
    // With 32 layers there is no separator, so descriptions start right at 249 + 318 × 32 = 10425.
    built.descriptionStart = firstLayerByte + layerSize * layerCount + (layerCount < maxLayers ? 1 : 0);
    built.descriptionLength = descriptionLength (plan);
    built.assignmentStart = built.descriptionStart + built.descriptionLength;
    built.assignmentLength = 4 + 4 * (int) plan.assignments.size();

    ObjectBytes out (built.assignmentStart + built.assignmentLength + plan.tailBytes);
    // Header fields sit at fixed offsets. The organ flag at 157 is the character 'x' or 0.
    out.name (0, plan.name)
        .byte (30, plan.category)
        .byte (31, plan.subCategory)
        .be16 (32, plan.song)
        .byte (60, layerCount)
        .byte (61, plan.modeFlags)
        .byte (62, plan.pitchBendUp)
        .byte (63, plan.portamentoRate)
        .byte (78, plan.pitchBendDown)
        .byte (80, plan.outGain)
        .byte (83, plan.outPan)
        .byte (108, plan.fxFlags)
        .be16 (109, plan.insertChain)
        .byte (111, plan.aux1Send)
        .byte (112, plan.aux2Send)
        .be16 (121, plan.aux1Chain)
        .be16 (133, plan.aux2Chain)
        .byte (157, plan.organ ? 'x' : 0);

    for (int i = 0; i < layerCount; ++i)
        writeLayer (out, firstLayerByte + layerSize * i, plan.layers[(size_t) i]);

    // The separator byte behind the last layer of a program under 32 layers is 0.
    auto p = built.descriptionStart;
    // The block header is bytes 0x01 and 0x02, then the entry count. Each entry puts its id at +2,
    // value at +4, text length at +6 and text at +8. p advances by the same 8 + length that
    // descriptionLength counted, so the assignment block starts at assignmentStart.
    out.byte (p, 0x01).byte (p + 1, 0x02).be16 (p + 2, (int) plan.descriptions.size());
    p += 4;

    for (const auto& d : plan.descriptions)
    {
        out.be16 (p + 2, d.id).be16 (p + 4, d.value).be16 (p + 6, d.text.length()).text (p + 8, d.text);
        p += 8 + d.text.length();
    }

    // The assignment block header is bytes 0x00 and 0x03, then the count. Four bytes follow per
    // assignment: subsystem, parameter id, value and source.
    out.byte (p, 0x00).byte (p + 1, 0x03).be16 (p + 2, (int) plan.assignments.size());
    p += 4;

    for (const auto& a : plan.assignments)
    {
        out.byte (p, a.subsystem).byte (p + 1, a.parameterId).byte (p + 2, a.value).byte (p + 3, a.source);
        p += 4;
    }

    // Filler is i × 37 + 11 masked to seven bits: 11, 48, 85, 122, then 159 & 0x7f = 31.
    for (int i = 0; i < plan.tailBytes; ++i)
        out.byte (p + i, (i * 37 + 11) & 0x7f);

    built.bytes = out.block();
    return built;
}

namespace
{
    // Layer i starts its key zone at 4i and ends it 24 + i notes higher, capped at 127. Its level
    // is -(i mod 25), key map 1 is 10 + i and key map 2 is 200 + i, used only by odd layers. Layer
    // 31 gets the zone 124 to 127, level -6 and key maps 41 and 231.
    std::vector<LayerPlan> makeLayers (int count, const juce::String& prefix)
    {
        std::vector<LayerPlan> layers;

        for (int i = 0; i < count; ++i)
        {
            LayerPlan layer;
            // Every third layer keeps the placeholder name, as layers without a name do.
            layer.name = i % 3 == 2 ? juce::String() : (prefix + " " + juce::String (i + 1)).paddedRight (' ', 20);
            layer.keyZoneLow = (i * 4) % 128;
            layer.keyZoneHigh = juce::jmin (127, layer.keyZoneLow + 24 + i);
            layer.level = -(i % 25);
            layer.keyMap1 = 10 + i;
            layer.keyMap2 = 200 + i;
            layer.usesKeyMap2 = i % 2 == 1;
            layers.push_back (layer);
        }

        return layers;
    }

    // Entry i gets id 20 + i and value i × 9, except that every fourth entry (i mod 4 = 3) gets
    // 0xffff. Names repeat every ten and get " 2" from the eleventh on, so entry 3 is {23, 0xffff,
    // "Release Time"}. A non-empty programText adds a last entry with id 128 and value 0.
    std::vector<DescriptionPlan> makeDescriptions (int count, const juce::String& programText)
    {
        static const char* const names[] = { "Filter Cutoff", "Resonance", "Attack Time", "Release Time", "Vibrato Depth", "Chorus Mix", "Reverb Amount", "Drive", "Brightness", "Layer Balance" };
        std::vector<DescriptionPlan> descriptions;

        for (int i = 0; i < count; ++i)
            descriptions.push_back ({ 20 + i, i % 4 == 3 ? 0xffff : i * 9, juce::String (names[i % 10]) + (i >= 10 ? " 2" : "") });

        if (programText.isNotEmpty())
            descriptions.push_back ({ 128, 0, programText });

        return descriptions;
    }

    // The subsystem cycles through eight values, the parameter id through 20 to 31 and the source
    // through fourteen. The value is 64 + i, except 0xff for every fifth entry. Entry 4 is {3, 24,
    // 0xff, 71}. With the 45 assignments of "Busy Controls", the largest value other than 0xff is
    // 64 + 43 = 107.
    std::vector<AssignmentPlan> makeAssignments (int count)
    {
        static const int sources[] = { 12, 13, 22, 23, 71, 73, 72, 79, 1, 11, 80, 81, 64, 0xff };
        static const int subsystems[] = { 1, 1, 4, 2, 3, 1, 5, 0 };
        std::vector<AssignmentPlan> assignments;

        for (int i = 0; i < count; ++i)
            assignments.push_back ({ subsystems[i % 8], 20 + (i % 12), i % 5 == 4 ? 0xff : 64 + i, sources[i % 14] });

        return assignments;
    }

    // The name is padded with spaces to 20 characters, and its first word prefixes the layer
    // names, so "Solo Layer Lead" gives layers named "Solo 1" and so on. The insert chain is 1 +
    // layerCount, so a 32-layer program uses chain 33. Aux 1 uses chain 4096, the first user
    // chain, with a send of 0x80 | 40 = 168. tailBytes keeps the plan's default.
    ProgramPlan layoutProgram (const juce::String& name, int category, int layerCount, int descriptionCount, int assignmentCount, const juce::String& programText = {})
    {
        ProgramPlan plan;
        plan.name = name.paddedRight (' ', 20);
        plan.category = category;
        plan.layers = makeLayers (layerCount, name.upToFirstOccurrenceOf (" ", false, false));
        plan.descriptions = makeDescriptions (descriptionCount, programText);
        plan.assignments = makeAssignments (assignmentCount);
        plan.insertChain = 1 + layerCount;
        plan.aux1Chain = 4096;
        plan.aux2Chain = 0;
        plan.aux1Send = 0x80 | 40;
        plan.aux2Send = 20;
        plan.modeFlags = 0x11;
        return plan;
    }

    // Starts from layoutProgram with no generated descriptions or assignments, then sets category
    // 4, subcategory 1 and mode flags 0x04. With segments it adds nine descriptions with ids 40 to
    // 48 and value 0xffff, nine subsystem-1 assignments to the same ids (only the 8' drawbar
    // starts at 127), and a program text with id 128.
    ProgramPlan organProgram (const juce::String& name, int layerCount, bool withSegments)
    {
        auto plan = layoutProgram (name, 4, layerCount, 0, 0);
        plan.organ = true;
        plan.subCategory = 1;
        plan.modeFlags = 0x04;

        if (withSegments)
        {
            // Nine drawbars on the nine sliders, as the organ editor expects them.
            static const char* const footages[] = { "16'", "5 1/3'", "8'", "4'", "2 2/3'", "2'", "1 3/5'", "1 1/3'", "1'" };
            static const int sliders[] = { 12, 13, 22, 23, 24, 25, 26, 27, 28 };

            for (int i = 0; i < 9; ++i)
            {
                plan.descriptions.push_back ({ 40 + i, 0xffff, juce::String ("Drawbar ") + footages[i] });
                plan.assignments.push_back ({ 1, 40 + i, i == 2 ? 127 : 0, sliders[i] });
            }

            plan.descriptions.push_back ({ 128, 0, "Full drawbar organ@with percussion" });
        }

        return plan;
    }
} // namespace

// Fills records 3001 to 3011, in the ascending order makeProgramBank needs. 3003 and 3004 put 31
// and 32 layers on both sides of the separator-byte rule. 3007 and 3008 have no descriptions or
// assignments, so both of their blocks hold only headers.
std::vector<NumberedProgram> layoutPrograms()
{
    return {
        { 3001, layoutProgram ("Solo Layer Lead", 7, 1, 3, 4, "One layer") },
        { 3002, layoutProgram ("Four Layer Pad", 6, 4, 5, 8, "Warm pad@four layers") },
        { 3003, layoutProgram ("Wide Stack 31", 10, 31, 4, 6) },
        { 3004, layoutProgram ("Full Stack 32", 10, 32, 6, 7, "All layers") },
        { 3005, layoutProgram ("Plain Keys", 1, 4, 0, 5) },
        { 3006, layoutProgram ("Unassigned Pad", 6, 4, 4, 0) },
        { 3007, layoutProgram ("Bare Stack 32", 13, 32, 0, 0) },
        { 3008, layoutProgram ("Bare Single", 13, 1, 0, 0) },
        { 3009, organProgram ("Drawbar Full", 1, true) },
        { 3010, organProgram ("Drawbar Plain", 2, false) },
        { 3011, layoutProgram ("Busy Controls", 7, 4, 19, 45) },
    };
}
} // namespace factorygen

namespace factorygen
{
namespace
{
    /** A one-layer factory program as the table below lists it. */
    struct RomProgram
    {
        const char* name;
        int category, subCategory;
        bool organ;
        // Chain numbers. An aux chain of 0 gives that aux a send of 0 in planOf.
        int insertChain, aux1Chain, aux2Chain;
        int keyMap;
        // The key zone of the program's single layer.
        int lowKey, highKey;
        const char* description;
    };

    // clang-format off
const RomProgram romPrograms[] =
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

// These become records 4096 to 4098.
const RomProgram userPrograms[] =
{
    { "My Grand",           1, 1, false,  0,  1,  5,  1,  0, 127, "Edited grand" },
    { "My Pad",             6, 0, false,  0,  4,  8, 13,  0, 127, "Edited pad" },
    { "Split Bass Piano",  10, 0, false,  0,  1,  5,  1,  0, 127, "Bass left, piano right" },
};
    // clang-format on

    ProgramPlan planOf (const RomProgram& p, int index)
    {
        // index is the record number, so the per-program values vary with it: outGain runs 0 to -3
        // and outPan -8 to 8 in steps of 4. Record 1 gets gain -1, pan -4 and sends 41 and 21.
        // Record 4096 gets gain 0, pan -4 and sends 56 and 36.
        ProgramPlan plan;
        plan.name = p.name;
        plan.category = p.category;
        plan.subCategory = p.subCategory;
        plan.song = 0;
        plan.organ = p.organ;
        plan.portamentoRate = 20;
        plan.outGain = -(index % 4);
        plan.outPan = (index % 5) * 4 - 8;
        plan.insertChain = p.insertChain;
        plan.aux1Chain = p.aux1Chain;
        plan.aux2Chain = p.aux2Chain;
        plan.aux1Send = p.aux1Chain != 0 ? 40 + index % 30 : 0;
        plan.aux2Send = p.aux2Chain != 0 ? 20 + index % 20 : 0;
        plan.tailBytes = 0;

        // One layer, with the table's key map as key map 1 over the table's key zone.
        LayerPlan layer;
        layer.keyZoneLow = p.lowKey;
        layer.keyZoneHigh = p.highKey;
        layer.keyMap1 = p.keyMap;
        plan.layers.push_back (layer);

        // The program's description text is the entry with id 128; no assignments.
        plan.descriptions.push_back ({ 128, 0, p.description });
        return plan;
    }
} // namespace

// Records are written in the order added. The 46 ROM programs take 1 to 46, the layout programs
// take 3001 to 3011 with empty records before each, and the user programs start at 4096; empty
// records then run to 8192.
GeneratedBank makeProgramBank()
{
    BankImageWriter w (ObjectType::program);
    // addObjects passes the record number, which planOf takes as its index.
    const auto makeProgram = [] (const RomProgram& p, int number)
    { return buildProgramImage (planOf (p, number)).bytes; };
    addObjects (w, 1, romPrograms, makeProgram);

    for (const auto& p : layoutPrograms())
    {
        // Fills only numbers not yet added: 47 to 3000 before 3001, and nothing between
        // consecutive layout numbers.
        w.addEmptyRecords (1, p.number - 1);
        w.addObject (p.number, buildProgramImage (p.plan).bytes);
    }

    // The empty records 3012 to 4095 are added here, before 4096.
    addObjects (w, firstUserNumber, userPrograms, makeProgram);
    return w.finishWithEmptyRecordsTo (lastRecordNumber);
}
} // namespace factorygen
