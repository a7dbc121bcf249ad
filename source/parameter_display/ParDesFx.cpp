/*
 * Formats effect parameter values from a curve id, a unit id and the raw value. fxParamValueText
 * sends enumeration curves to fxEnumerationText and shows curves with no numeric rule as the plain
 * number. It then tries rawValueRule on the signed value and finally magnitudeRule on its
 * magnitude, putting the sign back in front of that result. magnitudeRule checks its special
 * cases, then the flat-factor scaledRules, then the piecewiseRules, and the first curve-and-unit
 * match wins. A numeric-rule curve with a unit no rule covers therefore shows empty text. All
 * tables are constant and the functions keep no state.
 */
#include "parameter_display/ParDes.h"

#include "parameter_display/ParDesFxTables.h"
#include "parameter_display/ParDesText.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

using namespace pardes;

namespace
{
// Curves with numeric rules; any other curve that is not a name or beat curve
// shows the plain number whatever its unit.
const int numericRuleCurves[] = { 0, 1, 2, 3, 4, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 21, 22, 23, 24, 25, 26, 27,
                                  28, 34, 35, 36, 41, 42, 43, 44, 45, 46, 47, 49, 51, 52, 53, 55, 58, 59, 60, 61,
                                  72, 73, 75, 78, 79, 85, 92, 96, 122 };

/** Product rules: the magnitude times a factor (in thousandths), then the suffix. */
struct ScaledRule
{
    int curve;
    int unit;
    // In thousandths: 1000 keeps the magnitude, 500 halves it, 10000 multiplies it by ten and 20
    // takes a fiftieth of it.
    int64 factor;
    const char* suffix;
};

// Searched in order after the special cases in magnitudeRule. For example, curve 9 with unit 25
// and magnitude 3 gives 10000 × 3 = 30000 thousandths, shown as 30 Samps.
const ScaledRule scaledRules[] = {
    { 0, 0, 1000, "" },       { 0, 1, 1000, " dB" },      { 0, 3, 1000, " ST" },     { 0, 4, 1000, " ct" },
    { 0, 7, 1000, "%" },      { 0, 8, 1000, "% Wet" },    { 0, 19, 1000, " x" },     { 0, 25, 1000, " samps" },
    { 1, 0, 1000, "" },       { 1, 1, 1000, " dB" },      { 1, 7, 1000, "%" },       { 1, 8, 1000, "% Wet" },
    { 1, 12, 1000, " mm" },   { 1, 19, 1000, " X" },      { 1, 25, 1000, " samps" },
    { 8, 7, 500, "%" },
    { 9, 25, 10000, " Samps" },
    { 10, 25, 10000, " Samp" },
    { 11, 2, 1000, " Hz" },   { 11, 11, 1000, "m" },      { 11, 19, 50, " X" },
    { 12, 11, 50, " M" },     { 12, 19, 50, " X" },
    { 13, 11, 200, " M" },    { 13, 25, 200, "samps" },
    { 14, 3, 200, " ST" },    { 14, 5, 200, " mS" },      { 14, 11, 200, " m" },
    { 15, 0, 100, "" },       { 15, 3, 100, " ct" },      { 15, 4, 100, " ct" },
    { 16, 0, 100, "" },       { 16, 5, 100, " mS" },
    { 21, 5, 400, " mS" },    { 21, 25, 400, " Samps" },
    { 22, 1, 500, "dB" },
    { 23, 9, 1500, " deg" },
    { 24, 9, 3000, " deg" },
    { 25, 2, 20, " Hz" },     { 25, 19, 20, " X" },
    { 26, 4, 40, " Ct" },
    { 27, 1, 2000, " dB" },   { 27, 3, 1000, " ST" },     { 27, 4, 2000, " ct" },    { 27, 7, 2000, "%" },
    { 27, 8, 2000, "%" },     { 27, 12, 2000, " mm" },    { 27, 16, 2000, " bpm" },  { 27, 25, 2000, " Samps" },
    { 28, 25, 2000, " Samp" },
    { 34, 5, 4000, " mS" },   { 34, 35, 4000, " Samps" },
    { 35, 5, 4000, " mS" },   { 35, 25, 4000, " Samp" },
    { 36, 16, 4000, " mS" },
    { 41, 19, 10, " X" },
    { 42, 19, 10, " X" },
    { 45, 4, 1000, " ct" },
    { 55, 19, 20, "x" },
    { 72, 5, 20000, " mS" },
    { 73, 5, 20000, " mS" },
    { 75, 19, 40, " x" },
    { 85, 9, 1500, " deg" },
    { 122, 9, 1000, " deg" },
};

// Piecewise scales, x in thousandths.
const Piece q45Pieces[] = {
    // 8 to 54 lie between 0.07 and 1: the 0.01 steps go on to 0.29, then 0.02
    // and 0.04 steps reach 0.96 just below the 1 of 55.
    { 0, 0, 10 }, { 30, 300, 20 }, { 45, 600, 40 }, { 55, 1000, 50 }, { 75, 2000, 100 },
};
// The pieces chain: 50 steps of 200 from 0 reach 10000, where the second piece starts.
const Piece timeOrRatePieces[] = { { 0, 0, 200 }, { 50, 10000, 2000 } };
const Piece longTimeOrRatePieces[] = { { 0, 0, 200 }, { 50, 10000, 2000 }, { 95, 100000, 4000 } };
// The same chaining holds at each seam, e.g. 300 + 25 × 20 = 800 at 55 and 800 + 24 × 50 = 2000 at
// 79.
const Piece rateScalePieces[] = {
    { 0, 0, 10 }, { 30, 300, 20 }, { 55, 800, 50 }, { 79, 2000, 100 }, { 99, 4000, 200 }, { 119, 8000, 250 },
};
const Piece delay58Pieces[] = { { 0, 0, 1000 }, { 99, 100000, 2000 }, { 124, 150000, 5000 }, { 194, 500000, 10000 } };
const Piece delay59Pieces[] = { { 0, 0, 2000 }, { 30, 60000, 5000 }, { 48, 150000, 10000 }, { 83, 500000, 30000 } };
const Piece secondsPieces[] = { { 0, 0, 10 }, { 50, 500, 50 }, { 140, 5000, 100 }, { 210, 12000, 500 } };
// Below 90 the multiplier follows the seconds scale it copies from 90 to 139.
const Piece multiplierPieces[] = { { 0, 0, 10 }, { 50, 500, 50 }, { 140, 5000, 100 } };
const Piece ratio61Pieces[] = { { 0, 0, 100 }, { 20, 2000, 200 }, { 30, 4000, 500 }, { 39, 9000, 0 }, { 40, 10000, 5000 } };
const Piece release78Pieces[] = {
    { 0, 0, 100 }, { 60, 6000, 200 }, { 80, 10000, 1000 }, { 120, 50000, 2000 }, { 145, 100000, 5000 }, { 185, 300000, 10000 },
};
const Piece slope78Pieces[] = { { 0, 0, 100 }, { 60, 6000, 200 }, { 80, 10000, 1000 }, { 120, 50000, 2000 }, { 145, 100000, 5000 } };
const Piece attack79Pieces[] = {
    { 0, 0, 200 }, { 30, 6000, 500 }, { 38, 10000, 2000 }, { 58, 50000, 5000 }, { 68, 100000, 10000 }, { 88, 300000, 20000 },
};
const Piece time92Pieces[] = { { 0, 0, 10 }, { 26, 600, 100 }, { 70, 5000, 200 }, { 105, 12000, 1000 } };
const Piece time96Pieces[] = {
    { 0, 0, 20 }, { 50, 1000, 100 }, { 90, 5000, 500 }, { 100, 10000, 1000 }, { 110, 20000, 2000 }, { 120, 40000, 5000 },
};

constexpr int64 noLimit = -1;

struct PiecewiseRule
{
    int curve;
    int unit;
    const char* suffix;
    const Piece* pieces;
    std::size_t count;
    int64 lastMagnitude; // above it the text is empty; noLimit for none
    // When set, the result is number (x / 1000), which drops the thousandths, instead of
    // shortDecimal (x).
    bool whole;
};

// The array size is deduced, so count always matches the table passed in.
template <std::size_t N>
constexpr PiecewiseRule piecewise (int curve, int unit, const char* suffix, const Piece (&pieces)[N], int64 last = noLimit, bool whole = false)
{
    return { curve, unit, suffix, pieces, N, last, whole };
}

// Only curve 46 with unit 5 (up to 200) and curve 96 (up to 224) have a limit, and only curves 58
// and 59 show whole milliseconds.
const PiecewiseRule piecewiseRules[] = {
    piecewise (4, 0, " ct", q45Pieces),
    piecewise (45, 5, " mS", shortTimePieces),
    piecewise (45, 7, "%", shortTimePieces),
    piecewise (45, 10, " Sec", shortTimePieces),
    piecewise (45, 15, " dB/s", shortTimePieces),
    piecewise (46, 4, " ct", timeOrRatePieces),
    piecewise (46, 10, " Sec", timeOrRatePieces),
    piecewise (46, 5, " mS", longTimeOrRatePieces, 200),
    piecewise (46, 7, "%", longTimeOrRatePieces),
    piecewise (47, 2, " Hz", rateScalePieces),
    piecewise (47, 19, " x", rateScalePieces),
    piecewise (58, 5, " mS", delay58Pieces, noLimit, true),
    piecewise (59, 5, " mS", delay59Pieces, noLimit, true),
    piecewise (60, 10, " Sec", secondsPieces),
    piecewise (60, 19, " x", multiplierPieces),
    piecewise (61, 0, "", ratio61Pieces),
    piecewise (78, 5, " mS", release78Pieces),
    piecewise (78, 15, " dB/s", slope78Pieces),
    piecewise (79, 0, "", attack79Pieces),
    piecewise (79, 5, " mS", attack79Pieces),
    piecewise (79, 15, " dB/s", attack79Pieces),
    piecewise (92, 10, " mS", time92Pieces),
    piecewise (92, 19, " x", time92Pieces),
    piecewise (96, 0, " mS", time96Pieces, 224),
};

// Curve 51: rate in whole hertz for magnitudes 0 to 66; larger ones stay at 294.
const int rateHertz[] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
    21, 22, 23, 24,
    26, 28,
    29,
    31, 33, 35, 37, 39, 41,
    44, 46, 49, 52, 55, 58, 62, 65, 69, 73, 78, 82, 87, 92, 98, 104, 110, 117, 123, 131, 139, 147, 156, 165,
    175, 185, 196, 208, 220, 233, 247, 262, 277,
    294
};
// Pins the table to 67 entries, so index 66, used by the clamp in magnitudeRule, is the last
// entry, 294.
static_assert (std::size (rateHertz) == 67, "curve 51 covers magnitudes 0 to 66");

juce::String scaledText (int64 factor, int64 m)
{
    const auto product = factor * m;
    // Factors that are whole multiples of 1000 give an integer: factor 2000 and magnitude 3 make
    // 6000, shown as 6. Other factors keep thousandths: factor 500 and magnitude 3 make 1500,
    // passed to shortDecimal.
    return factor % 1000 == 0 ? number (product / 1000) : shortDecimal (product);
}

/** Rules that keep the sign of the raw value themselves. */
std::optional<juce::String> rawValueRule (int curve, int unit, int value)
{
    // Works on the signed raw value, so these checks run before any magnitude is taken.
    if (curve == 2 && unit == 2)
    {
        // Damping and shelving frequencies: the value + 12 is an equal-tempered
        // note (A = 440 Hz at 69) over the described range -12 to 127.
        const auto note = int64 (value) + 12;
        // Raw values outside -12 to 127 give empty text.
        if (note < 0 || note > 139)
            return juce::String();
        // Worked example: value 57 gives note 69 and 440 Hz; value -12 gives note 0 and 440 ×
        // 2^(-69/12) ≈ 8.18, rounded to 8 Hz.
        return numberWith (std::lround (440.0 * std::pow (2.0, (double (note) - 69.0) / 12.0)), " Hz");
    }

    // Only negative values stop here; 0 and up fall through to the q45 piecewise scale in
    // magnitudeRule.
    if (curve == 4 && unit == 0 && value < 0)
        return juce::String ("anti-q45");

    if (curve == 43 && unit == 0)
        return ParDes::noteNameText (value);

    // The raw value times 200 gives thousandths for the second term, so 5 gives 1: followed by
    // shortDecimal (1000).
    if (curve == 44 && unit == 0)
        return "1:" + shortDecimal (int64 (value) * 200);

    if ((curve == 49 && unit == 0) || (curve == 79 && unit == 25))
        return ParDes::gainDbText (value);

    // Every value shows just x.
    if (curve == 52 && unit == 19)
        return juce::String ("x");

    // Negative values read INF here. Non-negative ones reach magnitudeRule, where 45 and up also
    // read INF and smaller values use ratio61Pieces.
    if (curve == 61 && unit == 0 && value < 0)
        return juce::String ("INF");

    return std::nullopt;
}

/** Rules on the magnitude; the caller puts the sign in front. */
std::optional<juce::String> magnitudeRule (int curve, int unit, int64 m)
{
    // fineTimeTexts covers magnitudes 0 to 24; from 25 the fineTimePieces scale takes over.
    if (curve == 3 && unit == 0)
        return m < 25 ? juce::String (fineTimeTexts[m]) : shortDecimal (evaluate (fineTimePieces, m));

    // Magnitude 0 gives 1000 thousandths and 5 gives 2000, each followed by :1.
    if (curve == 14 && unit == 14)
        return shortDecimal (1000 + 200 * m) + ":1";

    if (curve == 19 && unit == 0)
        return number (m);

    // Magnitudes above 89 give empty text.
    if (curve == 36 && unit == 14)
        return m <= 89 ? ParDes::ratioText (static_cast<int> (m)) : juce::String();

    // Checked before the piecewise rate scale, so 127 shows a fixed 10.00 Hz.
    if (curve == 47 && unit == 2 && m == 127)
        return juce::String ("10.00 Hz");

    // Clamped to the last index: 20 gives 21 Hz and 100 gives 294 Hz.
    if (curve == 51 && (unit == 2 || unit == 19))
        return numberWith (rateHertz[std::min<int64> (m, std::size (rateHertz) - 1)], " Hz");

    if (curve == 53 && unit == 0)
        return m == 0 ? juce::String ("OFF") : numberWith (m, " bpm");

    if (curve == 61 && unit == 0 && m >= 45)
        return juce::String ("INF");

    // The first rule with this curve and unit wins. Curve 27 with unit 3 uses factor 1000, while
    // its other units use 2000.
    for (const auto& rule : scaledRules)
        if (rule.curve == curve && rule.unit == unit)
            return scaledText (rule.factor, m) + rule.suffix;

    for (const auto& rule : piecewiseRules)
    {
        if (rule.curve != curve || rule.unit != unit)
            continue;

        // Above lastMagnitude the text is empty; for example, curve 96 with magnitude 225 gives
        // empty text.
        if (rule.lastMagnitude != noLimit && m > rule.lastMagnitude)
            return juce::String();

        const auto x = evaluate (rule.pieces, rule.count, m);
        // Rules with whole set drop the thousandths by integer division; the others pass them to
        // shortDecimal.
        return (rule.whole ? number (x / 1000) : shortDecimal (x)) + rule.suffix;
    }

    return std::nullopt;
}
} // namespace

juce::String ParDes::fxParamValueText (int curveId, int unitId, int value)
{
    // Enumeration curves are handled before the numeric list is checked.
    if (isFxEnumerationCurve (curveId))
        return fxEnumerationText (curveId, unitId, value);

    // Curves with no numeric rule show the number as it is, sign included.
    if (! listsId (numericRuleCurves, curveId))
        return number (value);

    if (auto text = rawValueRule (curveId, unitId, value))
        return *text;

    // The magnitude rules format without a sign; withSignOf puts the sign of value back.
    if (auto text = magnitudeRule (curveId, unitId, magnitude (value)))
        return withSignOf (value, *text);

    // Reached when the curve has numeric rules but none matches this unit, e.g. curve 0 with unit
    // 2.
    return {};
}
