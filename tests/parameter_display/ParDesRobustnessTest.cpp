/*
 * Pushes every format id, and every FX curve and unit, through ParDes with extreme and small
 * values to show that each call returns. It also checks exact text at the int limits. probeValues
 * supplies the value set shared by these loops. The pinned texts show results that go beyond
 * 32-bit range, e.g. 744 with INT_MAX gives "Bank 2147483648", one more than INT_MAX, with no
 * wrap.
 */
#include "parameter_display/ParDes.h"
#include "parameter_display/TextCases.h"

#include <climits>
#include <vector>

using namespace pardestest;

namespace
{
/** Every small value and the values where 32-bit arithmetic would overflow. */
std::vector<int> probeValues()
{
    // These sit at both int limits and either side of ±16000, with halves of the limits in
    // between.
    std::vector<int> values { INT_MIN, INT_MIN + 1, INT_MIN / 2, -16001, -16000, -1000, 1000, 16000, 16001,
                              INT_MAX / 2, INT_MAX - 1, INT_MAX };
    // Each value from -300 to 300 is also included, 601 in all, covering every MIDI-sized input of
    // either sign.
    for (int v = -300; v <= 300; ++v)
        values.push_back (v);
    return values;
}
} // namespace

TEST (ParDesRobustness, EveryFormatIdTakesAnyValue)
{
    ParDes parDes;
    const auto values = probeValues();
    std::size_t characters = 0;

    // Summing text lengths makes every call's result count toward the final check.
    for (int id = -5; id <= 3000; ++id)
    {
        // The jump takes effect within this pass, so 1990 runs at once and ids 800..1989 are never
        // visited.
        if (id == 800)
            id = 1990; // 785 to 2000 share one branch

        for (int value : values)
            characters += static_cast<std::size_t> (parDes.getParameterValueText (id, value).length());
    }

    // This only shows that some format produced text. The exact texts are pinned in the tests that
    // follow.
    EXPECT_GT (characters, 0u);
}

// Each case fixes the exact text at INT_MIN or INT_MAX. For example, 107 with INT_MIN gives "L:
// 2147483648", the magnitude of INT_MIN, which fits no 32-bit int.
TEST (ParDesRobustness, ExtremeValuesGiveWholeNumbers)
{
    ParDes parDes;
    const struct
    {
        int formatId;
        int value;
        const char* text;
    } cases[] = {
        { 107, INT_MIN, "L: 2147483648" },     { 107, INT_MAX, "R: 2147483647" },
        { 118, INT_MIN, "-2147483744 dB" },    { 131, INT_MAX, "2147483646" },
        { 324, INT_MAX, "Channel 2147483648" }, { 744, INT_MAX, "Bank 2147483648" },
        { 387, INT_MIN, "-2147483649 dB" },    { 358, INT_MAX, "2147483648" },
        { 132, INT_MAX, "G 178956969" },      { 777, INT_MIN, "-178956971" },
        { 2100, INT_MAX, "2147483647 " },      { 2100, INT_MIN, "NONE" },
        { 311, INT_MIN, "-1073741824.0 dB" },  { 104, INT_MIN, "-1073741769700 ct" },
        { 103, INT_MIN, "-429496728.6 Key/s" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parDes.getParameterValueText (c.formatId, c.value).toStdString(), std::string (c.text))
            << "format " << c.formatId;
}

TEST (ParDesRobustness, EveryFxCurveAndUnitTakesAnyValue)
{
    const auto values = probeValues();
    std::size_t characters = 0;

    // Curves -2..130 and a spread of unit codes, some outside any pinned case, are crossed with
    // every probe value.
    for (int curve = -2; curve <= 130; ++curve)
        for (int unit : { -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 19, 25, 26, 35, 40 })
            for (int value : values)
                characters += static_cast<std::size_t> (ParDes::fxParamValueText (curve, unit, value).length());

    EXPECT_GT (characters, 0u);

    // Exact FX texts at the limits. Curve 2 with unit 2 at INT_MAX gives empty text, while curve
    // 19 with unit 0 passes INT_MIN through unchanged.
    EXPECT_EQ (ParDes::fxParamValueText (51, 2, INT_MIN), "-294 Hz");
    EXPECT_EQ (ParDes::fxParamValueText (58, 5, INT_MAX), "21474835030 mS");
    EXPECT_EQ (ParDes::fxParamValueText (91, 26, INT_MIN), "-178956970 8/12");
    EXPECT_EQ (ParDes::fxParamValueText (19, 0, INT_MIN), "-2147483648");
    EXPECT_EQ (ParDes::fxParamValueText (2, 2, INT_MAX), "");
}
