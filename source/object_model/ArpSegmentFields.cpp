#include "object_model/ArpSegmentFields.h"

namespace ArpSegmentFields
{
using F = SetupField;

const SetupField fields[18] = {
    { 1, 12, F::unsigned16, false }, // Beats
    { 2, 15, F::unsignedByte, false }, // Duration
    { 3, 37, F::unsignedByte, false }, // Duration Mode
    { 4, 38, F::signed16, false }, // Duration Pattern (-1 is FF FF)
    { 5, 5, F::unsignedByte, false }, // Key Zone High
    { 6, 4, F::unsignedByte, false }, // Key Zone Low
    { 7, 7, F::unsignedByte, false }, // Latch
    { 8, 23, F::unsignedByte, false }, // Limit Option
    { 9, 41, F::signedByte, false }, // Mode: 128 and above are Off
    { 11, 8, F::unsignedByte, false }, // Play Order
    { 12, 21, F::signedByte, false }, // Amount
    { 13, 22, F::unsignedByte, false }, // Shift Limit
    { 14, 26, F::unsignedByte, false }, // Shift Mode
    { 15, 44, F::unsigned16, false }, // Shift Pattern
    { 16, 6, F::unsignedByte, false }, // State
    { 19, 18, F::unsignedByte, false }, // Velocity
    { 20, 19, F::unsignedByte, false }, // Fixed Velocity
    { 21, 10, F::unsigned16, false }, // Velocity Pattern
};

int tempoWholePart (int tempoWord) noexcept
{
    const int whole = tempoWord / 100;
    return whole < 20 ? 19 : whole;
}

int laneStart (int lane, int stepCount) noexcept
{
    // Each lane is preceded by its own count byte and a few bytes of its own.
    constexpr int base[] = { 52, 58, 64, 74 };
    return lane * stepCount + base[juce::jlimit (0, 3, lane)];
}
} // namespace ArpSegmentFields
