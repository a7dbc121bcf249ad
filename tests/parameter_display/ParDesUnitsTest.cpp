/*
 * Checks the static unit formatters of ParDes (gain, ratio, key rate, cents, times and note
 * frequency) in two ways. expectTexts pins exact text at range ends and at each point where the
 * step size changes. expectRising parses the leading number of each text and requires it never to
 * fall across the range. Values outside a formatter's range are pinned too, usually to empty text.
 */
#include "parameter_display/ParDes.h"
#include "parameter_display/TextCases.h"

using namespace pardestest;

TEST (ParDesUnits, Gain)
{
    // Half-dB steps from -96 up, so -95 gives -47.5 dB. Below -96 the step becomes 1 dB, so -127
    // gives -48 - 31 = -79.0 dB. -128 alone gives "OFF".
    expectTexts ("gainDbText",
                 ParDes::gainDbText,
                 { { -128, "OFF" }, { -127, "-79.0 dB" }, { -97, "-49.0 dB" }, { -96, "-48.0 dB" },
                   { -95, "-47.5 dB" }, { -1, "-0.5 dB" }, { 0, "0.0 dB" }, { 1, "0.5 dB" }, { 127, "63.5 dB" },
                   { -129, "-64.5 dB" }, { 255, "127.5 dB" } });
    // The range starts at -127 because "OFF" parses as 0, which would break the rising check if
    // -128 were included.
    expectRising ("gain", ParDes::gainDbText, -127, 255);
}

TEST (ParDesUnits, Ratio)
{
    // Steps of 0.1 from 0 to 39 (10 gives 2:1), then 0.2 up to 64 (41 gives 5.2:1), then 0.5 up to
    // 84. From 85 the text always keeps ".0". 89 gives "INF", and 90 or any negative value gives
    // empty text.
    expectTexts ("ratioText",
                 ParDes::ratioText,
                 { { 0, "1:1" }, { 1, "1.1:1" }, { 10, "2:1" }, { 39, "4.9:1" }, { 40, "5:1" }, { 41, "5.2:1" },
                   { 64, "9.8:1" }, { 65, "10:1" }, { 66, "10.5:1" }, { 84, "19.5:1" }, { 85, "20.0:1" },
                   { 86, "30.0:1" }, { 87, "50.0:1" }, { 88, "100.0:1" }, { 89, "INF" }, { 90, "" }, { -1, "" } });
    expectRising ("ratio", ParDes::ratioText, 0, 88);
}

TEST (ParDesUnits, KeyRate)
{
    // A stepped table. 0 gives 1.0 Key/s, 31 gives 10.0 Key/s, 70 gives 100.0 Key/s, 109 gives
    // 1000.0 Key/s and 127 tops out at 3000.0 Key/s. -1 still gives 0.8 Key/s, and 128 gives empty
    // text.
    expectTexts ("keysPerSecondText",
                 ParDes::keysPerSecondText,
                 { { -1, "0.8 Key/s" }, { 0, "1.0 Key/s" }, { 2, "1.4 Key/s" }, { 20, "5.0 Key/s" },
                   { 21, "5.3 Key/s" }, { 22, "5.6 Key/s" }, { 23, "6.0 Key/s" }, { 31, "10.0 Key/s" },
                   { 32, "11.0 Key/s" }, { 47, "26.0 Key/s" }, { 48, "28.0 Key/s" }, { 59, "50.0 Key/s" },
                   { 60, "53.0 Key/s" }, { 61, "56.0 Key/s" }, { 62, "60.0 Key/s" }, { 70, "100.0 Key/s" },
                   { 71, "110.0 Key/s" }, { 86, "260.0 Key/s" }, { 87, "280.0 Key/s" }, { 98, "500.0 Key/s" },
                   { 99, "530.0 Key/s" }, { 100, "560.0 Key/s" }, { 101, "600.0 Key/s" }, { 109, "1000.0 Key/s" },
                   { 110, "1100.0 Key/s" }, { 125, "2600.0 Key/s" }, { 126, "2800.0 Key/s" },
                   { 127, "3000.0 Key/s" }, { 128, "" } });
    // Rising from -20 shows that negative inputs keep producing numbers that rise with the value.
    expectRising ("key rate", ParDes::keysPerSecondText, -20, 127);
}

TEST (ParDesUnits, CentsOnBothSides)
{
    // 0..19 map to themselves, then the step widens (20 gives 22 ct, 34 gives 50 ct). The negative
    // side is not a mirror image (-34 gives -48 ct) and reaches -125. The positive side stops at
    // 123, and 124 gives empty text.
    expectTexts ("centsText",
                 ParDes::centsText,
                 { { 0, "0 ct" }, { 19, "19 ct" }, { 20, "22 ct" }, { 34, "50 ct" }, { 35, "55 ct" },
                   { 45, "105 ct" }, { 46, "110 ct" }, { 55, "200 ct" }, { 56, "220 ct" }, { 65, "400 ct" },
                   { 66, "450 ct" }, { 77, "1000 ct" }, { 78, "1100 ct" }, { 117, "5000 ct" }, { 118, "5300 ct" },
                   { 119, "5500 ct" }, { 120, "6000 ct" }, { 121, "6500 ct" }, { 122, "6700 ct" }, { 123, "7200 ct" },
                   { 124, "" }, { -19, "-19 ct" }, { -20, "-20 ct" }, { -34, "-48 ct" }, { -35, "-50 ct" },
                   { -44, "-95 ct" }, { -45, "-100 ct" }, { -54, "-190 ct" }, { -55, "-200 ct" }, { -64, "-380 ct" },
                   { -65, "-400 ct" }, { -76, "-950 ct" }, { -77, "-1000 ct" }, { -117, "-5000 ct" },
                   { -118, "-5300 ct" }, { -119, "-5500 ct" }, { -120, "-6000 ct" }, { -121, "-6500 ct" },
                   { -122, "-6700 ct" }, { -123, "-7200 ct" }, { -124, "-7700 ct" }, { -125, "-8200 ct" } });
    expectRising ("cents", ParDes::centsText, -200, 123);
}

TEST (ParDesUnits, Times)
{
    // Tenths up to 99 (99 gives 9.9 mS). Whole ms from 100, so 189 gives 10 + 89 = 99 mS. Then 2
    // ms steps from 190, so 255 gives 100 + 65 * 2 = 230 mS. 256 and -1 give empty text.
    expectTexts ("shortTimeText",
                 ParDes::shortTimeText,
                 { { 0, "0 mS" }, { 1, "0.1 mS" }, { 10, "1 mS" }, { 99, "9.9 mS" }, { 100, "10 mS" }, { 189, "99 mS" },
                   { 190, "100 mS" }, { 255, "230 mS" }, { 256, "" }, { -1, "" } });
    expectRising ("short time", ParDes::shortTimeText, 0, 255);

    expectTexts ("longTimeText",
                 ParDes::longTimeText,
                 { { 0, "0 mS" }, { 59, "59 mS" }, { 60, "60 mS" }, { 100, "140 mS" }, { 101, "140 mS" },
                   { 102, "140 mS" }, { 103, "140 mS" }, { 174, "495 mS" }, { 175, "500 mS" }, { 224, "990 mS" },
                   { 225, "1000 mS" }, { 244, "1950 mS" }, { 245, "2000 mS" }, { 255, "3000 mS" }, { 256, "" },
                   { -1, "" } });
    expectRising ("long time", ParDes::longTimeText, 0, 255);

    expectTexts ("fineTimeText",
                 ParDes::fineTimeText,
                 { { 0, "0.010" }, { 1, "0.010" }, { 2, "0.011" }, { 12, "0.024" }, { 24, "0.048" }, { 25, "0.050" },
                   { 26, "0.055" }, { 34, "0.095" }, { 35, "0.10" }, { 44, "0.19" }, { 45, "0.20" }, { 59, "0.48" },
                   { 60, "0.50" }, { 61, "0.55" }, { 151, "5.05" }, { 152, "" }, { -1, "" } });
    expectRising ("fine time", ParDes::fineTimeText, 0, 151);
}

TEST (ParDesUnits, NoteFrequency)
{
    // 57 gives 440 Hz and 45 gives 220 Hz, one octave lower. Values from -20 to -3 all give 8 Hz,
    // while -21 and 128 give 0 Hz.
    expectTexts ("noteFrequencyText",
                 ParDes::noteFrequencyText,
                 { { -21, "0 Hz" }, { -20, "8 Hz" }, { -3, "8 Hz" }, { -2, "14 Hz" }, { -1, "15 Hz" }, { 0, "16 Hz" },
                   { 45, "220 Hz" }, { 48, "262 Hz" }, { 57, "440 Hz" }, { 127, "25088 Hz" }, { 128, "0 Hz" } });
    expectRising ("note frequency", ParDes::noteFrequencyText, -20, 127);
}
