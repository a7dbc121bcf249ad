// Factory intonation tables: a name and twelve signed cent offsets, C first.
// The table has records 1 to 132.
#include "FactoryGenerator.h"

namespace factorygen
{
namespace
{
// Twelve signed cent offsets, C first, each written as a big-endian word.
struct TablePlan
{
    const char* name;
    int cents[12];
};

// clang-format off
const TablePlan tables[] =
{
    { "Equal",             {   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0 } },
    { "Pure Major C",      {   0, -29,   4,  16, -14,  -2, -17,   2, -27, -16,  18, -12 } },
    { "Pure Minor C",      {   0,  12,   4,  16, -14,  -2, -17,   2,  14, -16,  18, -12 } },
    { "Pythagorean C",     {   0, -10,   4,  -6,   8,  -2, -12,   2,  -8,   6,  -4,  10 } },
    { "Meantone Quarter",  {   0, -24,  -7,  10, -14,   3, -21,  -3, -27, -10,   7, -17 } },
    { "Well Tempered III", {   0, -10,  -8,  -6, -10,  -2, -12,  -4,  -8, -12,  -4,  -8 } },
    { "Well Tempered K",   {   0,  -8,  -7,  -4, -14,  -2, -10,  -3,  -6, -10,  -4, -12 } },
    { "Sixth Comma",       {   0,  -6,  -4,  -2,  -8,   2,  -8,  -2,  -4,  -6,   0, -10 } },
    { "Stretched Octave",  {   0,   0,   1,   1,   1,   2,   2,   2,   3,   3,   3,   4 } },
    { "Quarter Tone Up",   {  50,  50,  50,  50,  50,  50,  50,  50,  50,  50,  50,  50 } },
    { "Neutral Third",     {   0,   0,   0,   0, -50,   0,   0,   0,   0,   0, -50,   0 } },
    { "Gamelan Approx",    {   0,  40, -20,  30, -40,   0,  20, -30,  10, -10,  40, -20 } },
};
// clang-format on

constexpr int lastRecord = 132;

// Builds 44 bytes: the name in bytes 0 to 19, then offset i at 20 + 2i, so C is at 20 and B at 42.
// The record number is ignored.
juce::MemoryBlock makeTable (const TablePlan& t, int)
{
    ObjectBytes b (20 + 2 * 12);
    b.name (0, t.name);

    for (int i = 0; i < 12; ++i)
        b.be16 (20 + 2 * i, t.cents[i]);

    return b.block();
}
} // namespace

GeneratedBank makeIntonationBank()
{
    BankImageWriter w (ObjectType::intonationTable);
    addObjects (w, 1, tables, makeTable);
    // The twelve tables take records 1 to 12, and empty records fill 13 to 132. That range is
    // shorter than the 8192 records of the full-range tables.
    return w.finishWithEmptyRecordsTo (lastRecord);
}
} // namespace factorygen
