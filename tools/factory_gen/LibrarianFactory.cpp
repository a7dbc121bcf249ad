// The librarian's factory data: the built-in arrangement library that stands
// in until the user has a library of their own (our own arrangements of the
// factory programs, so the preview names every channel's program), and the
// templates of the preset bank's bank and program files.
#include "FactoryGenerator.h"

#include "librarian/ArrangementLibrary.h"
#include "librarian/PresetFileFormat.h"
#include "MIDI_Engine/ChannelParamMap.h"
#include "processor/PlugBank.h"

namespace factorygen
{
namespace
{
constexpr int numChannels = 16;

struct Arrangement
{
    const char* name;
    int programs[numChannels];
};

// clang-format off
const Arrangement builtInArrangements[] = {
    { "Grand and Strings", { 1, 17, 18, 19, 31, 21, 2, 3, 4, 32, 30, 20, 22, 36, 39, 38 } },
    { "Organ Trio",        { 12, 13, 14, 15, 16, 36, 38, 39, 34, 35, 10, 9, 8, 5, 6, 7 } },
    { "Synth Stack",       { 23, 24, 25, 26, 20, 22, 44, 45, 46, 42, 43, 40, 41, 37, 35, 33 } },
    { "Band Rehearsal",    { 5, 9, 12, 34, 35, 36, 38, 27, 28, 29, 1, 17, 23, 24, 39, 40 } },
    { "Ambient Layers",    { 20, 21, 22, 32, 33, 42, 43, 45, 18, 11, 41, 30, 31, 4096, 4097, 4098 } },
};
// clang-format on

// The processor's single-program state chunk of an arrangement, packed as the
// processor packs its live values: setup 1, program mode, AUX overrides off,
// the reserved bytes zero.
juce::MemoryBlock stateChunkOf (const Arrangement& arrangement)
{
    ChannelParamMap values;
    values.build();

    for (int channel = 0; channel < numChannels; ++channel)
        values.setValue (ChannelParamMap::stripRow (channel, ChannelParamMap::programSlot), arrangement.programs[channel]);

    values.setValue (ChannelParamMap::firstGlobalRow, 1);     // selected setup
    values.setValue (ChannelParamMap::firstGlobalRow + 1, 1); // program mode

    PlugBank bank;
    juce::MemoryBlock record;
    bank.packProgram (record, values, arrangement.name, 0);
    record.removeSection ((size_t) PlugBank::firstReservedOffset, record.getSize());
    record.setSize ((size_t) PlugBank::recordSize, true);

    juce::MemoryBlock chunk;
    chunk.append (PlugBank::programChunkTag, (size_t) PlugBank::programChunkTagSize);
    chunk.append (PlugBank::chunkVersion, (size_t) PlugBank::chunkVersionSize);
    chunk.append (record.getData(), record.getSize());
    return chunk;
}
// Our plug-in's id and version in the preset files' headers.
const char* const pluginId = "V731";
constexpr juce::uint32 pluginVersion = 1;

void appendBigEndian (juce::MemoryBlock& block, juce::uint32 value)
{
    const auto bigEndian = juce::ByteOrder::swapIfLittleEndian (value);
    block.append (&bigEndian, sizeof (bigEndian));
}

// The fields every preset file starts with: magic, byte size, format magic,
// format version, plug-in id and version, and the count at 24.
juce::MemoryBlock presetHeader (int fileSize, const char* formatMagic, int count)
{
    juce::MemoryBlock header;
    header.append ("CcnK", 4);
    appendBigEndian (header, (juce::uint32) fileSize - 8);
    header.append (formatMagic, 4);
    appendBigEndian (header, 1);
    header.append (pluginId, 4);
    appendBigEndian (header, pluginVersion);
    appendBigEndian (header, (juce::uint32) count);
    return header;
}
} // namespace

juce::MemoryBlock makeBankTemplate()
{
    auto file = presetHeader (PresetFileFormat::bankFileSize, "FBCh", PlugBank::numSlots);
    file.append (juce::MemoryBlock (128, true).getData(), 128);
    appendBigEndian (file, (juce::uint32) PlugBank::bankChunkSize);
    file.append (PlugBank::bankChunkTag, (size_t) PlugBank::bankChunkTagSize);
    file.append (PlugBank::chunkVersion, (size_t) PlugBank::chunkVersionSize);
    file.setSize ((size_t) PresetFileFormat::bankFileSize, true); // the records, all replaced by every write
    return file;
}

juce::MemoryBlock makeProgramTemplate()
{
    auto file = presetHeader (PresetFileFormat::programFileSize, "FPCh", ChannelParamMap::numRows);
    file.append (juce::MemoryBlock ((size_t) PresetFileFormat::programNameSize, true).getData(), (size_t) PresetFileFormat::programNameSize);
    appendBigEndian (file, (juce::uint32) PlugBank::programChunkSize);
    file.append (PlugBank::programChunkTag, (size_t) PlugBank::programChunkTagSize);
    file.append (PlugBank::chunkVersion, (size_t) PlugBank::chunkVersionSize);
    file.setSize ((size_t) PresetFileFormat::programFileSize, true); // the record, replaced by every write
    return file;
}

std::vector<std::pair<juce::String, juce::MemoryBlock>> makeLibrarianFiles()
{
    return { { builtInLibraryFileName, makeBuiltInLibrary() },
             { PresetFileFormat::bankTemplateFileName, makeBankTemplate() },
             { PresetFileFormat::programTemplateFileName, makeProgramTemplate() } };
}

juce::MemoryBlock makeBuiltInLibrary()
{
    juce::OwnedArray<juce::MemoryBlock> entries;

    for (const auto& arrangement : builtInArrangements)
        makeLibraryEntry (*entries.add (new juce::MemoryBlock()), stateChunkOf (arrangement), arrangement.name, 0, 0, 0);

    return buildLibraryImage (entries);
}
} // namespace factorygen
