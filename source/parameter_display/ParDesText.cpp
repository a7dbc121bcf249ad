#include "parameter_display/ParDesText.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace pardes
{
juce::String number (int64 value)
{
    // The texts of the values a data byte can hold are made once and shared:
    // a host reads every controller row's text, and nearly all are 0..127.
    constexpr int64 lowest = -128, highest = 255;
    static const auto shared = []
    {
        std::vector<juce::String> texts;

        for (auto v = lowest; v <= highest; ++v)
            texts.push_back (juce::String (v));

        return texts;
    }();

    if (value >= lowest && value <= highest)
        return shared[(size_t) (value - lowest)];

    return juce::String (value);
}

juce::String numberWith (int64 value, const char* suffix)
{
    return numberBetween ("", value, suffix);
}

juce::String numberBetween (const char* prefix, int64 value, const char* suffix)
{
    // One block for the whole text: a host reads every row's text after each
    // program change, and a text made in steps allocates at every step.
    juce::String text;
    text.preallocateBytes (std::strlen (prefix) + 24 + std::strlen (suffix));
    text += prefix;
    text += value;
    text += suffix;
    return text;
}

juce::String fixedDecimal (int64 thousandths, int decimals)
{
    decimals = juce::jlimit (1, 3, decimals);

    int64 divisor = 1;
    for (int i = decimals; i < 3; ++i)
        divisor *= 10;

    const bool negative = thousandths < 0;
    const auto scaled = (magnitude (thousandths) + divisor / 2) / divisor;

    int64 unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;

    const auto fraction = juce::String (scaled % unit).paddedLeft ('0', decimals);
    const auto text = juce::String (scaled / unit) + "." + fraction;

    return (negative && scaled != 0) ? "-" + text : text;
}

juce::String shortDecimal (int64 thousandths)
{
    // printf's %g is exactly this form; the double nearest to the decimal
    // rounds back to it at six significant digits.
    char buffer[64] = {};
    std::snprintf (buffer, sizeof (buffer), "%g", static_cast<double> (thousandths) / 1000.0);
    return juce::String (buffer);
}

const Piece shortTimePieces[3] = {
    { 0, 0, 100 },
    { 100, 10000, 1000 },
    { 190, 100000, 2000 },
};

const char* const fineTimeTexts[25] = {
    "0.010", "0.010", "0.011", "0.013", "0.014", "0.015", "0.015", "0.016", "0.018", "0.019",
    "0.020", "0.021", "0.024", "0.025", "0.028", "0.030", "0.031", "0.034", "0.035", "0.038",
    "0.040", "0.041", "0.044", "0.045", "0.048"
};

const Piece fineTimePieces[4] = {
    { 25, 50, 5 },
    { 35, 100, 10 },
    { 45, 200, 20 },
    { 60, 500, 50 },
};
} // namespace pardes
