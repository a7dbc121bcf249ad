/*
 * Lays out program images from a ProgramSpec and assembles the numbered programs that exercise the
 * layouts. buildProgramImage first computes where each segment starts: a fixed head of 249 bytes,
 * 318 bytes per layer, and one separator byte when there are fewer than 32 layers. It then sizes
 * an ObjectBytes buffer to the full length and writes the common block, each layer, the
 * description segment, the assignment segment and a tail. The make helpers derive layers,
 * descriptions and assignments purely from index arithmetic, so the same spec always yields the
 * same bytes. layoutProgram and organProgram combine them into specs, and layoutPrograms pairs
 * those specs with fixed numbers.
 */
#include "ProgramImageBuilder.h"

#include "BankImageWriter.h"

namespace factorygen
{
namespace
{
constexpr int firstLayerByte = 249;
constexpr int layerSize = 318;
constexpr int maxLayers = 32;

// The length is a 4-byte header plus 8 bytes and the text for each entry, and it must match what
// the write loop emits or assignmentStart would land inside the descriptions. For example, texts
// of 5 and 3 characters give 4 + 13 + 11 = 28.
int descriptionLength (const ProgramSpec& spec)
{
    int length = 4;

    for (const auto& d : spec.descriptions)
        length += 8 + d.text.length();

    return length;
}

// Fields sit at fixed offsets from the layer's first byte; usesKeyMap2 sets 0x20 in byte 7, and an
// empty name is replaced by a fixed placeholder.
void writeLayer (ObjectBytes& out, int start, const LayerSpec& layer)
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

BuiltProgram buildProgramImage (const ProgramSpec& spec)
{
    const auto layerCount = (int) spec.layers.size();
    jassert (layerCount >= 1 && layerCount <= maxLayers);

    BuiltProgram built;
    // For 4 layers this is 249 + 1272 + 1 = 1522; for 32 layers there is no separator, giving 249
    // + 10176 = 10425.
    built.descriptionStart = firstLayerByte + layerSize * layerCount + (layerCount < maxLayers ? 1 : 0);
    built.descriptionLength = descriptionLength (spec);
    built.assignmentStart = built.descriptionStart + built.descriptionLength;
    // The segment is a 4-byte header plus 4 bytes per assignment.
    built.assignmentLength = 4 + 4 * (int) spec.assignments.size();

    ObjectBytes out (built.assignmentStart + built.assignmentLength + spec.tailBytes);
    out.name (0, spec.name)
        .byte (30, spec.category)
        .byte (31, spec.subCategory)
        .be16 (32, spec.song)
        .byte (60, layerCount)
        .byte (61, spec.modeFlags)
        .byte (62, spec.pitchBendUp)
        .byte (63, spec.portamentoRate)
        .byte (78, spec.pitchBendDown)
        .byte (80, spec.outGain)
        .byte (83, spec.outPan)
        .byte (108, spec.fxFlags)
        .be16 (109, spec.insertChain)
        .byte (111, spec.aux1Send)
        .byte (112, spec.aux2Send)
        .be16 (121, spec.aux1Chain)
        .be16 (133, spec.aux2Chain)
        .byte (157, spec.organ ? 'x' : 0);

    for (int i = 0; i < layerCount; ++i)
        writeLayer (out, firstLayerByte + layerSize * i, spec.layers[(size_t) i]);

    // The separator byte behind the last layer of a program under 32 layers is 0.
    auto p = built.descriptionStart;
    // The description header is 0x01 0x02 followed by a big-endian entry count; in each entry the
    // first two bytes are not written by this loop.
    out.byte (p, 0x01).byte (p + 1, 0x02).be16 (p + 2, (int) spec.descriptions.size());
    p += 4;

    for (const auto& d : spec.descriptions)
    {
        out.be16 (p + 2, d.id).be16 (p + 4, d.value).be16 (p + 6, d.text.length()).text (p + 8, d.text);
        p += 8 + d.text.length();
    }

    // The assignment header is 0x00 0x03 followed by a big-endian count.
    out.byte (p, 0x00).byte (p + 1, 0x03).be16 (p + 2, (int) spec.assignments.size());
    p += 4;

    for (const auto& a : spec.assignments)
    {
        out.byte (p, a.subsystem).byte (p + 1, a.parameterId).byte (p + 2, a.value).byte (p + 3, a.source);
        p += 4;
    }

    // Masking with 0x7f keeps every tail byte in 0..127; i = 0 gives 11 and i = 1 gives 48.
    for (int i = 0; i < spec.tailBytes; ++i)
        out.byte (p + i, (i * 37 + 11) & 0x7f);

    built.bytes = out.block();
    return built;
}

namespace
{
std::vector<LayerSpec> makeLayers (int count, const juce::String& prefix)
{
    std::vector<LayerSpec> layers;

    for (int i = 0; i < count; ++i)
    {
        LayerSpec layer;
        // Every third layer keeps the placeholder name, as layers without a name do.
        layer.name = i % 3 == 2 ? juce::String() : (prefix + " " + juce::String (i + 1)).paddedRight (' ', 20);
        // Low keys wrap at 128 and high keys are clamped to 127, so layer 31 gets 124..127.
        layer.keyZoneLow = (i * 4) % 128;
        layer.keyZoneHigh = juce::jmin (127, layer.keyZoneLow + 24 + i);
        // Levels run 0 down to -24 and repeat every 25 layers; odd layers use the second key map.
        layer.level = -(i % 25);
        layer.keyMap1 = 10 + i;
        layer.keyMap2 = 200 + i;
        layer.usesKeyMap2 = i % 2 == 1;
        layers.push_back (layer);
    }

    return layers;
}

std::vector<DescriptionSpec> makeDescriptions (int count, const juce::String& programText)
{
    static const char* const names[] = { "Filter Cutoff", "Resonance", "Attack Time", "Release Time", "Vibrato Depth",
                                         "Chorus Mix", "Reverb Amount", "Drive", "Brightness", "Layer Balance" };
    std::vector<DescriptionSpec> descriptions;

    // Ids start at 20, every fourth entry gets 0xffff (no value), and names repeat after ten with
    // " 2" appended. A non-empty programText adds one more entry with id 128, so the count grows
    // by one.
    for (int i = 0; i < count; ++i)
        descriptions.push_back ({ 20 + i, i % 4 == 3 ? 0xffff : i * 9, juce::String (names[i % 10]) + (i >= 10 ? " 2" : "") });

    if (programText.isNotEmpty())
        descriptions.push_back ({ 128, 0, programText });

    return descriptions;
}

std::vector<AssignmentSpec> makeAssignments (int count)
{
    static const int sources[] = { 12, 13, 22, 23, 71, 73, 72, 79, 1, 11, 80, 81, 64, 0xff };
    static const int subsystems[] = { 1, 1, 4, 2, 3, 1, 5, 0 };
    std::vector<AssignmentSpec> assignments;

    // Subsystems cycle every 8 entries, parameters run 20..31, and sources cycle every 14. Every
    // fifth value is 0xff; otherwise the value is 64 + i, so i = 43 gives 107 and i = 44 gives
    // 0xff.
    for (int i = 0; i < count; ++i)
        assignments.push_back ({ subsystems[i % 8], 20 + (i % 12), i % 5 == 4 ? 0xff : 64 + i, sources[i % 14] });

    return assignments;
}

ProgramSpec layoutProgram (const juce::String& name, int category, int layerCount, int descriptionCount,
                           int assignmentCount, const juce::String& programText = {})
{
    ProgramSpec spec;
    spec.name = name.paddedRight (' ', 20);
    spec.category = category;
    // Layer names use the first word of the program name, so "Four Layer Pad" gives "Four 1",
    // "Four 2", and so on.
    spec.layers = makeLayers (layerCount, name.upToFirstOccurrenceOf (" ", false, false));
    spec.descriptions = makeDescriptions (descriptionCount, programText);
    spec.assignments = makeAssignments (assignmentCount);
    spec.insertChain = 1 + layerCount;
    spec.aux1Chain = 4096;
    spec.aux2Chain = 0;
    spec.aux1Send = 0x80 | 40;
    spec.aux2Send = 20;
    spec.modeFlags = 0x11;
    return spec;
}

ProgramSpec organProgram (const juce::String& name, int layerCount, bool withSegments)
{
    // Organ programs start from category 4 with no segments. withSegments then adds nine drawbar
    // descriptions, nine assignments and a text entry: 10 descriptions and 9 assignments, where
    // only the third drawbar's value is 127.
    auto spec = layoutProgram (name, 4, layerCount, 0, 0);
    spec.organ = true;
    spec.subCategory = 1;
    spec.modeFlags = 0x04;

    if (withSegments)
    {
        // Nine drawbars on the nine sliders, as the organ editor expects them.
        static const char* const footages[] = { "16'", "5 1/3'", "8'", "4'", "2 2/3'", "2'", "1 3/5'", "1 1/3'", "1'" };
        static const int sliders[] = { 12, 13, 22, 23, 24, 25, 26, 27, 28 };

        for (int i = 0; i < 9; ++i)
        {
            spec.descriptions.push_back ({ 40 + i, 0xffff, juce::String ("Drawbar ") + footages[i] });
            spec.assignments.push_back ({ 1, 40 + i, i == 2 ? 127 : 0, sliders[i] });
        }

        spec.descriptions.push_back ({ 128, 0, "Full drawbar organ@with percussion" });
    }

    return spec;
}
} // namespace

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
