// The factory programs: our own arrangements, built here as program-file
// images so the bank takes them the way it takes a program file.

#include "processor/PlugBank.h"

namespace
{
constexpr int numChannels = 16;
constexpr int numGlobalBytes = PlugBank::firstReservedOffset - PlugBank::firstGlobalOffset; // 11

struct FactoryArrangement
{
    const char* name;
    int programs[numChannels];
};

const FactoryArrangement factoryArrangements[PlugBank::numFactoryImages] = {
    { "Starters", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 } },
    { "Meat", { 30, 739, 1951, 175, 397, 610, 515, 1077, 128, 706, 4, 277, 101, 777, 988, 115 } },
    { "Potatoes", { 148, 48, 1235, 1175, 130, 19, 108, 116, 145, 110, 253, 1513, 771, 1555, 33, 189 } },
    { "Synths", { 3, 528, 756, 777, 835, 926, 1082, 1319, 1322, 1435, 1430, 1501, 1616, 1651, 1658, 606 } },
    { "Slow Pads", { 1, 10, 287, 1247, 1268, 1275, 1749, 412, 580, 623, 651, 1243, 1276, 1748, 1280, 606 } },
};

// Record bytes 56..66: setup 1, program mode, AUX overrides off.
const juce::uint8 factoryGlobalBytes[numGlobalBytes] = { 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0 };

const FactoryArrangement blankArrangement = { "------------------------", { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 } };
const juce::uint8 blankGlobalBytes[numGlobalBytes] = { 0, 0, 0, 0, 0, 0, 0, 127, 0, 0, 64 };

struct ReservedByte
{
    int offset;
    juce::uint8 value;
};

// The reserved area of every factory record is zero but for these.
const ReservedByte factoryReservedBytes[] = {
    { 69, 64 }, { 78, 111 }, { 79, 34 }, { 80, 101 }, { 82, 31 }, { 84, 20 }, { 191, 127 }, { 194, 64 }, { 207, 2 }, { 210, 45 }, { 212, 49 }
};

juce::MemoryBlock makeRecord (const FactoryArrangement& arrangement, const juce::uint8 (&globalBytes)[numGlobalBytes])
{
    juce::MemoryBlock record ((size_t) PlugBank::recordSize, true);
    auto* bytes = static_cast<juce::uint8*> (record.getData());

    PlugBank::encodeName (arrangement.name, bytes);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        bytes[PlugBank::firstProgramOffset + 2 * channel] = (juce::uint8) (arrangement.programs[channel] >> 8);
        bytes[PlugBank::firstProgramOffset + 2 * channel + 1] = (juce::uint8) (arrangement.programs[channel] & 0xff);
    }

    std::memcpy (bytes + PlugBank::firstGlobalOffset, globalBytes, (size_t) numGlobalBytes);

    for (const auto& reserved : factoryReservedBytes)
        bytes[reserved.offset] = reserved.value;

    return record;
}

void appendBigEndian32 (juce::MemoryBlock& block, juce::uint32 value)
{
    const juce::uint8 bytes[] = { (juce::uint8) (value >> 24), (juce::uint8) (value >> 16), (juce::uint8) (value >> 8), (juce::uint8) value };
    block.append (bytes, sizeof (bytes));
}

// A program file as the librarian writes one: a 60-byte preset-file header
// ("CcnK", size, "FPCh", version, id, id version, parameter count, name,
// chunk size), then the single-program chunk.
juce::MemoryBlock makeProgramFile (const FactoryArrangement& arrangement)
{
    constexpr int parameterCount = 2314;

    juce::MemoryBlock file;
    file.append ("CcnK", 4);
    appendBigEndian32 (file, (juce::uint32) PlugBank::programFileSize - 8);
    file.append ("FPCh", 4);
    appendBigEndian32 (file, 1);
    file.append ("V815", 4);
    appendBigEndian32 (file, 0x00010000);
    appendBigEndian32 (file, (juce::uint32) parameterCount);

    juce::uint8 nameField[28] = {};
    PlugBank::encodeName (arrangement.name, nameField);
    file.append (nameField, sizeof (nameField));

    appendBigEndian32 (file, (juce::uint32) PlugBank::programChunkSize);
    jassert (file.getSize() == (size_t) PlugBank::programFileHeaderSize);

    file.append (PlugBank::programChunkTag, (size_t) PlugBank::programChunkTagSize);
    file.append (PlugBank::chunkVersion, (size_t) PlugBank::chunkVersionSize);

    const auto record = makeRecord (arrangement, factoryGlobalBytes);
    file.append (record.getData(), record.getSize());

    jassert (file.getSize() == (size_t) PlugBank::programFileSize);
    return file;
}
} // namespace

//==============================================================================
juce::MemoryBlock PlugBank::getFactoryProgramFile (int index)
{
    if (index < 0 || index >= numFactoryImages)
        return {};

    return makeProgramFile (factoryArrangements[index]);
}

juce::MemoryBlock PlugBank::getBlankProgram()
{
    return makeRecord (blankArrangement, blankGlobalBytes);
}

juce::MemoryBlock PlugBank::getFactoryProgram (int slot)
{
    if (slot < 0 || slot >= numFactoryImages)
        return getBlankProgram();

    // Only the record of the image is used: bytes 89..388.
    const auto file = getFactoryProgramFile (slot);
    return { static_cast<const char*> (file.getData()) + programFileHeaderSize + programChunkHeaderSize, (size_t) recordSize };
}

const juce::MemoryBlock& PlugBank::factoryBank()
{
    // Made of constants only, so built once: a bank that fails to load is
    // filled often, and its 64 records are a program file each to build.
    static const juce::MemoryBlock bank = []
    {
        juce::MemoryBlock b ((size_t) bankSize);

        for (int slot = 0; slot < numSlots; ++slot)
            b.copyFrom (getFactoryProgram (slot).getData(), slot * recordSize, (size_t) recordSize);

        return b;
    }();

    return bank;
}

void PlugBank::fillFactoryPrograms()
{
    bankData = factoryBank();
}
