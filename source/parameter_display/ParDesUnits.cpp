#include "parameter_display/ParDes.h"

#include "parameter_display/ParDesText.h"

#include <cmath>

using namespace pardes;

namespace
{
// Key rate in thousandths of a key per second; the first piece also runs below 0.
const Piece keyRatePieces[] = {
    { 0, 1000, 200 },
    { 21, 5300, 300 },
    { 23, 6000, 500 },
    { 32, 11000, 1000 },
    { 48, 28000, 2000 },
    { 60, 53000, 3000 },
    { 62, 60000, 5000 },
    { 71, 110000, 10000 },
    { 87, 280000, 20000 },
    { 99, 530000, 30000 },
    { 101, 600000, 50000 },
    { 110, 1100000, 100000 },
    { 126, 2800000, 200000 },
};

// Cents, whole. The two sides are not mirrors between 20 and 45. At -121..-119
// the instrument's own segment would jump above -118; those three mirror the
// positive side (121..119) so the scale keeps rising.
const Piece centsPieces[] = {
    { -123, -7200, 500 }, // and everything below
    { -121, -6500, 500 },
    { -118, -5300, 0 },
    { -117, -5000, 100 },
    { -76, -950, 50 },
    { -64, -380, 20 },
    { -54, -190, 10 },
    { -44, -95, 5 },
    { -34, -48, 2 },
    { -19, -19, 1 },
    { 20, 22, 2 },
    { 35, 55, 5 },
    { 46, 110, 10 },
    { 56, 220, 20 },
    { 66, 450, 50 },
    { 78, 1100, 100 },
    { 118, 5300, 0 },
    { 119, 5500, 500 },
    { 122, 6700, 0 },
    { 123, 7200, 0 },
};

// Milliseconds, whole. 101 and 102 stay at 140: the segment before would pass
// the 140 of 103 and run the scale backwards.
const Piece longTimePieces[] = {
    { 0, 0, 1 },
    { 60, 60, 2 },
    { 101, 140, 0 },
    { 103, 140, 5 },
    { 175, 500, 10 },
    { 225, 1000, 50 },
    { 245, 2000, 100 },
};

const char* const fixedRatioTexts[] = { "20.0:1", "30.0:1", "50.0:1", "100.0:1", "INF" };

const Piece ratioPieces[] = {
    { 0, 1000, 100 },
    { 40, 5000, 200 },
    { 65, 10000, 500 },
};
} // namespace

juce::String ParDes::gainDbText (int value)
{
    if (value == -128)
        return "OFF";

    const auto halfDecibels = (value >= -127 && value <= -96) ? (int64 (value) + 48) * 2 : int64 (value);
    return fixedDecimal (halfDecibels * 500, 1) + " dB";
}

juce::String ParDes::ratioText (int value)
{
    if (value >= 0 && value <= 84)
        return shortDecimal (evaluate (ratioPieces, value)) + ":1";

    return makeList (85, fixedRatioTexts).textOrEmpty (value);
}

juce::String ParDes::keysPerSecondText (int value)
{
    if (value >= 128)
        return {};

    return fixedDecimal (evaluate (keyRatePieces, value), 1) + " Key/s";
}

juce::String ParDes::centsText (int value)
{
    if (value > 123)
        return {};

    return numberWith (evaluate (centsPieces, value), " ct");
}

juce::String ParDes::shortTimeText (int value)
{
    if (value < 0 || value > 255)
        return {};

    return shortDecimal (evaluate (shortTimePieces, value)) + " mS";
}

juce::String ParDes::longTimeText (int value)
{
    if (value < 0 || value > 255)
        return {};

    return numberWith (evaluate (longTimePieces, value), " mS");
}

juce::String ParDes::fineTimeText (int value)
{
    if (value >= 0 && value <= 24)
        return fineTimeTexts[value];

    if (value < 25 || value > 151)
        return {};

    return fixedDecimal (evaluate (fineTimePieces, value), value < 35 ? 3 : 2);
}

juce::String ParDes::noteFrequencyText (int value)
{
    int64 hertz = 0;

    if (value >= -1 && value <= 127)
        hertz = static_cast<int64> (std::lround (440.0 * std::pow (2.0, (value - 57) / 12.0)));
    else if (value == -2)
        hertz = 14;
    else if (value >= -20 && value <= -3)
        hertz = 8;

    return numberWith (hertz, " Hz");
}
