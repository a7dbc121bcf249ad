/*
 * Checks the effect-parameter texts ParDes gives through expectFx, whose rows hold a curve number,
 * a second field, a value and the expected text. expectNames checks lists that run complete from
 * value 0, together with the two values just outside them. The other tests sample mixed lists,
 * numeric fallbacks, room types and beat lengths in 24ths and 12ths. They also include rows whose
 * second field makes the text empty.
 */
#include "parameter_display/ParDes.h"
#include "parameter_display/TextCases.h"

using namespace pardestest;

namespace
{
struct NameRow
{
    int curve;
    std::initializer_list<const char*> texts;
};

/** The texts from value 0 on, and the empty text just outside them. */
void expectNames (std::initializer_list<NameRow> rows)
{
    // Each text is expected at the next value from 0. The first value past the list and -1 must
    // both give the empty text, so a two-name list is checked at 0, 1, 2 and -1.
    for (const auto& row : rows)
    {
        int value = 0;
        for (const auto* text : row.texts)
            expectFx ({ { row.curve, 0, value++, text } });

        expectFx ({ { row.curve, 0, value, "" }, { row.curve, 0, -1, "" } });
    }
}
} // namespace

TEST (ParDesFxEnumerations, TwoAndThreeNameLists)
{
    expectNames ({
        { 50, { "OUT", "IN" } },           { 66, { "Ch->4T", "4T->Ch" } },     { 67, { "FL->4T", "4T->FL" } },
        { 68, { "Dly->Rvb", "Rvb->Dly" } }, { 69, { "Dly->Ch", "Ch>Dly" } },    { 70, { "Ch->Rvb", "Rvb->Ch" } },
        { 76, { "FL->Rvb", "Rvb->FL" } },  { 77, { "FL->DLY", "DLY->FL" } },   { 84, { "L*R", "OSC" } },
        { 86, { "Rvb->Shp", "Shp->Rvb" } }, { 88, { "FL->Shp", "Shp->FL" } },   { 89, { "FL->Pch", "Pch->FL" } },
        { 97, { "Rvb->Cmp", "Cmp->Rvb" } }, { 101, { "Triangle", "Trapzoid" } }, { 111, { "OUTPUT", "INPUT" } },
        { 119, { "CW", "CCW" } },          { 124, { "RISE", "FALL" } },        { 125, { "NOTCH", "PEAK" } },
        { 93, { "PreDist", "PostDist", "Bypass" } }, { 103, { "EVEN", "ODD", "ALL" } },
        { 104, { "L", "R", "L&R" } },      { 113, { "(L+R)/2", "L", "R" } },   { 114, { "L & R", "L", "R" } },
        { 123, { "Normal", "No Accel", "Stopped" } }, { 126, { "LOW", "MID", "HIGH" } },
    });
}

TEST (ParDesFxEnumerations, OtherLists)
{
    // Curve 6 reads any nonzero value as ON, and curve 116 reads -1 as D, the same as 4. Curve 48
    // shows V with value + 1 up to 2, then C with value - 2. Curve 54 has nine steps per
    // direction, with R = step / 3 + 1 and S = step % 3 + 1, so 5 gives R2S3; values past 26, or
    // negative, stay REV R3S3. Curves 64, 65, 80, 81, 87 and 94 show values beyond their names as
    // the bare number, and second field 2 empties curve 64.
    expectFx ({
        { 6, 0, 0, "OFF" }, { 6, 0, 1, "ON" }, { 6, 0, -1, "ON" },
        { 118, 0, 0, "" }, { 118, 0, 1, "SLOW" }, { 118, 0, 2, "FAST" }, { 118, 0, 3, "" },
        { 116, 0, 0, "OFF" }, { 116, 0, 3, "C" }, { 116, 0, 4, "D" }, { 116, 0, -1, "D" },
        { 48, 0, -1, "V 0" }, { 48, 0, 0, "V 1" }, { 48, 0, 2, "V 3" }, { 48, 0, 3, "C 1" }, { 48, 0, 5, "C 3" },
        { 54, 0, 0, "FWD R1S1" }, { 54, 0, 5, "FWD R2S3" }, { 54, 0, 9, "SYM R1S1" }, { 54, 0, 13, "SYM R2S2" },
        { 54, 0, 18, "REV R1S1" }, { 54, 0, 26, "REV R3S3" }, { 54, 0, 27, "REV R3S3" }, { 54, 0, -1, "REV R3S3" },
        { 64, 0, 0, "---" }, { 64, 0, 3, "Saw-" }, { 64, 0, 6, "Expon" }, { 64, 0, 7, "7" }, { 64, 2, 1, "" },
        { 65, 0, 0, "Dual 1 Tab" }, { 65, 0, 2, "Link 2 Tab" }, { 65, 0, 3, "3" },
        { 80, 0, 1, "Chor Tri" }, { 80, 0, 3, "Delay" }, { 80, 0, 4, "4" },
        { 81, 0, 0, "Basic" }, { 81, 0, 2, "2x12" }, { 81, 0, 6, "Hot 2x12" }, { 81, 0, 7, "Hot 12" }, { 81, 0, 8, "8" },
        { 87, 0, 0, "Lowpass" }, { 87, 0, 3, "Notch" }, { 87, 0, -1, "-1" },
        { 94, 0, 2, "(L+R)/2" }, { 94, 0, 3, "(L-R)/2" }, { 94, 0, 7, "7" },
    });
}

TEST (ParDesFxEnumerations, RoomTypes)
{
    // Curve 62 counts Large rooms from 15, so -1 reads 'Large -15', that is -1 - 15 + 1. Curves
    // 95, 98, 99 and 100 give Delay for several values, including -1 on 95 and 100. Second field
    // 26 empties curve 62.
    expectFx ({
        { 62, 0, 0, "Booth 1" }, { 62, 0, 2, "Booth 3" }, { 62, 0, 3, "Room 1" }, { 62, 0, 6, "Chamber 1" },
        { 62, 0, 8, "Chamber 3" }, { 62, 0, 9, "Plate 1" }, { 62, 0, 10, "Plate 2" }, { 62, 0, 11, "Hall 1" },
        { 62, 0, 14, "Hall 4" }, { 62, 0, 15, "Large 1" }, { 62, 0, 18, "Large 4" }, { 62, 0, -1, "Large -15" },
        { 95, 0, 4, "Booth 5" }, { 95, 0, 5, "Room 1" }, { 95, 0, 8, "Room 4" }, { 95, 0, 9, "Plate 1" },
        { 95, 0, 12, "Hall 1" }, { 95, 0, 15, "Hall 4" }, { 95, 0, 16, "Delay" }, { 95, 0, -1, "Delay" },
        { 98, 0, 6, "Chamber 1" }, { 98, 0, 7, "Chamber 2" }, { 98, 0, 8, "Plate 1" }, { 98, 0, 11, "Hall 3" },
        { 98, 0, 12, "Delay" }, { 98, 0, 13, "Delay" }, { 98, 0, 14, "Large 1" }, { 98, 0, 15, "Large 2" },
        { 98, 0, 16, "Delay" },
        { 99, 0, 3, "Gate 1" }, { 99, 0, 4, "Gate 2" }, { 99, 0, 5, "Room 1" }, { 99, 0, 8, "Chamber " },
        { 99, 0, 9, "Plate 1" }, { 99, 0, 13, "Hall 3" }, { 99, 0, 14, "Large 1" }, { 99, 0, 15, "Large 2" },
        { 99, 0, 16, "Delay" }, { 100, 0, 8, "Chamber " }, { 100, 0, 16, "Delay" }, { 100, 0, -1, "Delay" },
        { 62, 26, 1, "" },
    });
}

TEST (ParDesFxEnumerations, BeatsInTwentyFourths)
{
    // Up to 119 each value is 1/24 beat. From 120 each step adds 2/24, from 168 it adds 4/24, and
    // from 228 it adds 12/24. So 167 is 5 + 47 * 2/24 = 8 22/24, and 253 is 19 + 25 * 12/24 = 31
    // 12/24. Curve 90 with second field 0 gives no text.
    expectFx ({
        { 90, 26, 0, "0 bts" }, { 90, 26, 1, "1/24 bts" }, { 90, 26, 22, "22/24 bts" }, { 90, 26, 23, "23/24 bts" },
        { 90, 26, 24, "1 bts" }, { 90, 26, 25, "1 1/24 bts" }, { 90, 26, 47, "1 23/24 bts" },
        { 90, 26, 119, "4 23/24 bts" }, { 90, 26, 120, "5 bts" }, { 90, 26, 121, "5 2/24 bts" },
        { 90, 26, 131, "5 22/24 bts" }, { 90, 26, 167, "8 22/24 bts" }, { 90, 26, 168, "9 bts" },
        { 90, 26, 169, "9 4/24 bts" }, { 90, 26, 173, "9 20/24 bts" }, { 90, 26, 217, "17 4/24 bts" },
        { 90, 26, 221, "17 20/24 bts" }, { 90, 26, 222, "18 bts" }, { 90, 26, 227, "18 20/24 bts" },
        { 90, 26, 228, "19 bts" }, { 90, 26, 229, "19 12/24 bts" }, { 90, 26, 253, "31 12/24 bts" },
        { 90, 26, 254, "32 bts" },
        // Beyond the described range: half beats go on, negatives carry a sign.
        { 90, 26, 255, "32 12/24 bts" }, { 90, 26, -24, "-1 bts" },
        { 90, 0, 24, "" },
    });
}

TEST (ParDesFxEnumerations, BeatsInTwelfths)
{
    // Plain twelfths throughout. Whole beats carry a trailing space, a bare fraction has no whole
    // part, and negatives keep the sign in front, so -13 reads '-1 1/12'. Second field 0 empties
    // curve 91.
    expectFx ({
        { 91, 26, 0, "0" }, { 91, 26, 1, "1/12" }, { 91, 26, 11, "11/12" }, { 91, 26, 12, "1 " },
        { 91, 26, 13, "1 1/12" }, { 91, 26, 24, "2 " }, { 91, 26, 49, "4 1/12" }, { 91, 26, 59, "4 11/12" },
        { 91, 26, 108, "9 " }, { 91, 26, 109, "9 1/12" }, { 91, 26, 117, "9 9/12" }, { 91, 26, 120, "10 " },
        { 91, 26, 143, "11 11/12" }, { 91, 26, -11, "-11/12" }, { 91, 26, -12, "-1 " }, { 91, 26, -13, "-1 1/12" },
        { 91, 26, -117, "-9 9/12" }, { 91, 0, 12, "" },
    });
}
