#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace testsupport
{
/** How the instrument keeps an edit of its arpeggiator: a step of a lane
    (a4 34 note, 35 velocity, 36 duration, 37 beat, a3 the step) or a
    parameter (a3 0, a4 the parameter's code) written into a segment whose
    fields are counted from `body` (the first byte after the segment's 4-byte
    header). Laid out independently of the editor's own reader. */
struct InstrumentArpSegment
{
    /** Writes the value; false when the address names nothing it keeps or the
        place lies outside the block (the block never grows). */
    static bool write (juce::MemoryBlock& block, int body, int a3, int a4, int value);

    /** The value the segment holds for a step of a lane (0 to 3); 0 outside it. */
    static int readStep (const juce::MemoryBlock& block, int body, int lane, int step);

    /** A segment (4-byte header first) in step-sequencer mode with n steps,
        the lanes filled from the values given (step i of lane k: fn (k, i)). */
    static juce::MemoryBlock build (int n, const std::function<int (int lane, int step)>& fn, int tempoWord = 12000);
};
} // namespace testsupport
