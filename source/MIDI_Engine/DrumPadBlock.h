#pragma once

#include <juce_core/juce_core.h>

/** The drum pad block ("drumpad.settings"): sixteen sets of 2000 bytes, each
    starting with its 32-byte name; pad p of set s is the 100-byte record at
    s x 2000 + p x 100. Every read and write is checked against the block:
    outside it a read gives 0 or "" and a write changes nothing. */
namespace DrumPadBlock
{
constexpr int numSets = 16, setSize = 2000, padRecordSize = 100, blockSize = numSets * setSize;
constexpr int numPads = 12, nameLength = 32;
constexpr int minimumLoadedSize = 100;

enum Field
{
    padName = 32,
    note = 72,
    velocity = 73,
    high = 74,
    low = 75,
    mode = 76,
    left = 82,
    top = 84,
    height = 86,
    width = 88
};

constexpr int padRecord (int set, int pad) noexcept { return set * setSize + pad * padRecordSize; }

int readByte (const juce::MemoryBlock& block, int position);
void writeByte (juce::MemoryBlock& block, int position, int value);
int readWord (const juce::MemoryBlock& block, int position);
void writeWord (juce::MemoryBlock& block, int position, int value);

/** The characters of the 32 bytes above 0 and below 128. */
juce::String readName (const juce::MemoryBlock& block, int position);
/** The first 32 characters, one byte each, zero bytes after. */
void writeName (juce::MemoryBlock& block, int position, const juce::String& name);

/** A loaded block fit for use: under 100 bytes the default block (twelve pads
    of set 0 laid out in two rows), otherwise completed with zeros (or cut) to
    the sixteen sets, so every field lies inside it. */
juce::MemoryBlock prepare (const juce::MemoryBlock& loaded);
} // namespace DrumPadBlock
