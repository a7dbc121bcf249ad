/*
 * Gives bounds-checked byte, big-endian word and fixed-length name access to the drum pad block,
 * and turns a loaded block into a full-size one. Every accessor goes through readByte or
 * writeByte, so a position outside the block reads 0 and writes nothing.
 */
#include "MIDI_Engine/DrumPadBlock.h"

#include "object_model/ObjectImage.h"

namespace DrumPadBlock
{
int readByte (const juce::MemoryBlock& block, int position)
{
    return juce::isPositiveAndBelow (position, (int) block.getSize()) ? (int) (juce::uint8) block[(size_t) position] : 0;
}

void writeByte (juce::MemoryBlock& block, int position, int value)
{
    if (juce::isPositiveAndBelow (position, (int) block.getSize()))
        block[(size_t) position] = (char) (value & 0xff);
}

int readWord (const juce::MemoryBlock& block, int position)
{
    // High byte first: bytes 0x01 and 0x2C read as 300.
    return (readByte (block, position) << 8) | readByte (block, position + 1);
}

void writeWord (juce::MemoryBlock& block, int position, int value)
{
    // Both bytes must fit, so a word is never written in half.
    if (position >= 0 && position + 2 <= (int) block.getSize())
    {
        writeByte (block, position, value >> 8);
        writeByte (block, position + 1, value);
    }
}

juce::String readName (const juce::MemoryBlock& block, int position)
{
    return asciiText (nameLength, [&block, position] (int i) { return readByte (block, position + i); });
}

void writeName (juce::MemoryBlock& block, int position, const juce::String& name)
{
    if (position < 0 || position + nameLength > (int) block.getSize())
        return;

    for (int i = 0; i < nameLength; ++i)
        writeByte (block, position + i, i < name.length() ? (int) name[i] : 0);
}

juce::MemoryBlock prepare (const juce::MemoryBlock& loaded)
{
    juce::MemoryBlock block ((size_t) blockSize, true);

    // The copy fills at most blockSize bytes; the rest stays zero from the initialised block.
    if (loaded.getSize() >= (size_t) minimumLoadedSize)
    {
        block.copyFrom (loaded.getData(), 0, juce::jmin (loaded.getSize(), (size_t) blockSize));
        return block;
    }

    for (int p = 0; p < numPads; ++p)
    {
        const auto r = padRecord (0, p);
        // Six pads per row, 120 apart: pad 7 gives 260 + 120 × 1 = 380, with top 200.
        writeWord (block, r + left, 260 + 120 * (p % 6));
        writeWord (block, r + top, p < 6 ? 50 : 200);
        writeWord (block, r + width, 100);
        writeWord (block, r + height, 100);
        writeName (block, r + padName, "Pad " + juce::String (p + 1));
        writeByte (block, r + note, 24);
        writeByte (block, r + velocity, 100);
        writeByte (block, r + low, 10);
        writeByte (block, r + high, 127);
        writeByte (block, r + mode, 0);
    }

    return block;
}
} // namespace DrumPadBlock
