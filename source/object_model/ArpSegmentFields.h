#pragma once

#include "object_model/SetupField.h"

/** The fields of an arpeggiator segment (positions counted from the first byte
    after its 4-byte header), as the instrument sends it for a program and
    keeps it inside each zone record. Field ids are the arpeggiator panel's
    row numbers. Beats, the two patterns and Duration Pattern are 16-bit words
    whose high byte comes first. */
namespace ArpSegmentFields
{
constexpr int headerSize = 4;
constexpr int tempoOffset = 16; // hundredths of a beat per minute, 16 bits
constexpr int tempoId = 17, fractionId = 18;
constexpr int stepCountOffset = 51;

extern const SetupField fields[18];

/** The whole beats per minute of a tempo word: 19 ("System") below 20. */
int tempoWholePart (int tempoWord) noexcept;

/** Where lane 0 (note), 1 (velocity), 2 (duration) or 3 (beat) begins, for
    the step count the segment gives at its count byte. */
int laneStart (int lane, int stepCount) noexcept;

/** Lanes 0 and 1 hold signed bytes, lanes 2 and 3 unsigned ones. */
constexpr bool laneIsSigned (int lane) noexcept { return lane < 2; }
} // namespace ArpSegmentFields
