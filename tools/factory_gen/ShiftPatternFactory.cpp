// Factory shift patterns: a name, a step count and up to sixteen signed
// semitone shifts.
#include "FactoryGenerator.h"

namespace factorygen
{
namespace
{
// clang-format off
const StepPatternPlan patterns[] =
{
    { "Octave Up Down",  { 0, 12, 0, -12 } },
    { "Fifths",          { 0, 7, 12, 7 } },
    { "Major Triad",     { 0, 4, 7, 12 } },
    { "Minor Triad",     { 0, 3, 7, 12 } },
    { "Sus Four",        { 0, 5, 7, 12 } },
    { "Seventh Climb",   { 0, 4, 7, 10, 12, 10, 7, 4 } },
    { "Minor Seventh",   { 0, 3, 7, 10, 12, 10, 7, 3 } },
    { "Pentatonic Run",  { 0, 2, 4, 7, 9, 12, 9, 7, 4, 2 } },
    { "Blues Walk",      { 0, 3, 5, 6, 7, 10, 12, 10 } },
    { "Chromatic Up",    { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
    { "Whole Tone",      { 0, 2, 4, 6, 8, 10, 12 } },
    { "Two Octaves",     { -12, 0, 12, 24, 12, 0 } },
    { "Trill Half",      { 0, 1, 0, 1, 0, 1, 0, 1 } },
    { "Trill Whole",     { 0, 2, 0, 2, 0, 2, 0, 2 } },
    { "Down Arpeggio",   { 12, 7, 4, 0 } },
    { "Sixteen Steps",   { 0, 0, 12, 0, 7, 0, 12, 5, 0, 0, 12, 0, 7, 0, 10, 12 } },
};
// clang-format on
} // namespace

// Builds the shift pattern bank from the patterns table, in table order.
GeneratedBank makeShiftPatternBank()
{
    BankImageWriter w (ObjectType::shiftPattern);
    // addObjects is given starting number 1, the table and makeStepPattern, the same call shape
    // the setup bank uses for its ROM entries.
    addObjects (w, 1, patterns, makeStepPattern);
    // Finishing with empty records up to lastRecordNumber makes every bank built this way end at
    // the same record number, whatever the table size.
    return w.finishWithEmptyRecordsTo (lastRecordNumber);
}
} // namespace factorygen
