/*
 * Writes arpeggiator edits into a segment image and reads lane steps back, using its own table of
 * parameter places and lane starts. build lays out a step-sequencer segment whose four lanes each
 * hold n steps after a count byte. write and readStep both take the step count from body + 51,
 * which is the count byte build writes for lane 0.
 */
#include "support/InstrumentArpSegment.h"

namespace testsupport
{
namespace
{
// Where the instrument keeps each arpeggiator parameter, by its code (a4):
// the position after the header and the width in bytes.
struct InstrumentArpField
{
    int a4, position, width;
};

constexpr InstrumentArpField instrumentArpFields[] = {
    { 0, 4, 1 },   { 1, 5, 1 },   { 2, 6, 1 },   { 3, 7, 1 },   { 4, 8, 1 },   { 7, 10, 2 },  { 8, 12, 2 },
    { 9, 15, 1 },  { 11, 18, 1 }, { 12, 19, 1 }, { 14, 21, 1 }, { 15, 22, 1 }, { 16, 23, 1 }, { 18, 26, 1 },
    { 26, 37, 1 }, { 27, 38, 2 }, { 28, 41, 1 }, { 29, 44, 2 },
};

// Start of a lane's values after body for n steps. With n = 8 the lanes start at 52, 66, 80 and
// 98, so each lane's count byte sits at start - 1.
int instrumentLaneStart (int lane, int n)
{
    switch (lane)
    {
        case 0: return 52;
        case 1: return n + 58;
        case 2: return 2 * n + 64;
        default: return 3 * n + 74;
    }
}

// Stores only the low byte of value and refuses positions outside the block, so the block never
// grows.
bool putArpByte (juce::MemoryBlock& block, int position, int value)
{
    if (! juce::isPositiveAndBelow (position, (int) block.getSize()))
        return false;

    block[(size_t) position] = (char) (value & 0xff);
    return true;
}
} // namespace

bool InstrumentArpSegment::write (juce::MemoryBlock& block, int body, int a3, int a4, int value)
{
    // Lane steps (a4 34 to 37) are taken only below the step count the segment itself holds.
    if (a4 >= 34 && a4 <= 37)
    {
        if (! juce::isPositiveAndBelow (body + 51, (int) block.getSize()))
            return false;

        const int n = (int) (juce::uint8) block[(size_t) (body + 51)];

        if (! juce::isPositiveAndBelow (a3, n))
            return false;

        return putArpByte (block, body + instrumentLaneStart (a4 - 34, n) + a3, value);
    }

    if (a3 != 0)
        return false;

    for (const auto& f : instrumentArpFields)
    {
        if (f.a4 != a4)
            continue;

        // A word goes high byte first: a4 7 with value 300 puts 1 at body + 10 and 44 at body +
        // 11.
        if (f.width == 2)
            return putArpByte (block, body + f.position, value >> 8) && putArpByte (block, body + f.position + 1, value);

        return putArpByte (block, body + f.position, value);
    }

    return false;
}

int InstrumentArpSegment::readStep (const juce::MemoryBlock& block, int body, int lane, int step)
{
    auto at = [&block] (int p) { return juce::isPositiveAndBelow (p, (int) block.getSize()) ? (int) (juce::uint8) block[(size_t) p] : 0; };
    const int n = at (body + 51);
    const int raw = at (body + instrumentLaneStart (lane, n) + step);
    // Note and velocity lanes read as signed, so a raw 0xFE there gives -2. The other lanes stay 0
    // to 255.
    return lane < 2 ? (int) (juce::int8) raw : raw;
}

juce::MemoryBlock InstrumentArpSegment::build (int n, const std::function<int (int, int)>& fn, int tempoWord)
{
    const int body = 4;
    // Sized to hold the last lane: with n = 8 it is 112 bytes, and lane 3 fills 102 to 109.
    juce::MemoryBlock block ((size_t) (body + 4 * n + 74 + 2), true);
    block[body + 4] = 36;  // key zone low
    block[body + 5] = 96;  // key zone high
    block[body + 6] = 1;   // on
    // The default tempo word 12000 becomes 46, then 224.
    block[body + 16] = (char) (tempoWord >> 8);
    block[body + 17] = (char) tempoWord;
    block[body + 41] = 1;  // step sequencer

    // Each lane's count byte comes just before its values.
    for (int lane = 0; lane < 4; ++lane)
    {
        const int start = body + instrumentLaneStart (lane, n);
        block[(size_t) (start - 1)] = (char) n;

        for (int i = 0; i < n; ++i)
            block[(size_t) (start + i)] = (char) (fn (lane, i) & 0xff);
    }

    return block;
}
} // namespace testsupport
