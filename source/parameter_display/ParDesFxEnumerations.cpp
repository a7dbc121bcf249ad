/*
 * Turns a raw FX-parameter value into its display text for the curves whose values are names or
 * beat times. fxEnumerationText first checks the unit id: curves 90 and 91 answer only the beats
 * unit, and every other curve answers only the names unit. It then tries the names table, the
 * room-type table, and curves 48 and 54, in that order. isFxEnumerationCurve answers from the same
 * tables and ids. Each lookup is a linear scan of a small constant table whose curve ids are
 * distinct.
 */
#include "parameter_display/ParDesFxTables.h"

#include "parameter_display/ParDesText.h"

namespace pardes
{
namespace
{
// Unit id that every curve except 90 and 91 must be asked with; any other unit gives the empty
// text.
constexpr int namesUnit = 0;
constexpr int beatsUnit = 26;

// What namesText returns for a value outside a curve's listed texts.
enum class Otherwise
{
    empty,
    fixedText,
    number
};

/** A curve whose texts run in value order from `first`; up to eight of them. */
struct FxNames
{
    int curve;
    // Value shown by texts[0]; on curve 118, 1 reads SLOW and 0 falls to the otherwise rule.
    int first;
    // Slots left out of the initialiser are null, and namesText counts texts up to the first null.
    const char* texts[8];
    Otherwise otherwise;
    const char* otherText;
};

// Lists the parameter descriptions outrun (curve 94 goes up to 7) show the
// number beyond their names rather than nothing.
const FxNames fxNames[] = {
    { 6, 0, { "OFF" }, Otherwise::fixedText, "ON" },
    { 50, 0, { "OUT", "IN" }, Otherwise::empty, nullptr },
    { 64, 0, { "---", "Sine", "Saw+", "Saw-", "Pulse", "Triangle", "Expon" }, Otherwise::number, nullptr },
    { 65, 0, { "Dual 1 Tab", "Link 1 Tab", "Link 2 Tab" }, Otherwise::number, nullptr },
    { 66, 0, { "Ch->4T", "4T->Ch" }, Otherwise::empty, nullptr },
    { 67, 0, { "FL->4T", "4T->FL" }, Otherwise::empty, nullptr },
    { 68, 0, { "Dly->Rvb", "Rvb->Dly" }, Otherwise::empty, nullptr },
    { 69, 0, { "Dly->Ch", "Ch>Dly" }, Otherwise::empty, nullptr },
    { 70, 0, { "Ch->Rvb", "Rvb->Ch" }, Otherwise::empty, nullptr },
    { 76, 0, { "FL->Rvb", "Rvb->FL" }, Otherwise::empty, nullptr },
    { 77, 0, { "FL->DLY", "DLY->FL" }, Otherwise::empty, nullptr },
    { 80, 0, { "Flange", "Chor Tri", "Chor Trap", "Delay" }, Otherwise::number, nullptr },
    { 81, 0, { "Basic", "Lead 12", "2x12", "Open 12", "Open 10", "4x12", "Hot 2x12", "Hot 12" }, Otherwise::number, nullptr },
    { 84, 0, { "L*R", "OSC" }, Otherwise::empty, nullptr },
    { 86, 0, { "Rvb->Shp", "Shp->Rvb" }, Otherwise::empty, nullptr },
    { 87, 0, { "Lowpass", "HighPass", "BandPass", "Notch" }, Otherwise::number, nullptr },
    { 88, 0, { "FL->Shp", "Shp->FL" }, Otherwise::empty, nullptr },
    { 89, 0, { "FL->Pch", "Pch->FL" }, Otherwise::empty, nullptr },
    { 93, 0, { "PreDist", "PostDist", "Bypass" }, Otherwise::empty, nullptr },
    { 94, 0, { "L", "R", "(L+R)/2", "(L-R)/2" }, Otherwise::number, nullptr },
    { 97, 0, { "Rvb->Cmp", "Cmp->Rvb" }, Otherwise::empty, nullptr },
    { 101, 0, { "Triangle", "Trapzoid" }, Otherwise::empty, nullptr },
    { 103, 0, { "EVEN", "ODD", "ALL" }, Otherwise::empty, nullptr },
    { 104, 0, { "L", "R", "L&R" }, Otherwise::empty, nullptr },
    { 111, 0, { "OUTPUT", "INPUT" }, Otherwise::empty, nullptr },
    { 113, 0, { "(L+R)/2", "L", "R" }, Otherwise::empty, nullptr },
    { 114, 0, { "L & R", "L", "R" }, Otherwise::empty, nullptr },
    { 116, 0, { "OFF", "A", "B", "C" }, Otherwise::fixedText, "D" },
    { 118, 1, { "SLOW", "FAST" }, Otherwise::empty, nullptr },
    { 119, 0, { "CW", "CCW" }, Otherwise::empty, nullptr },
    { 123, 0, { "Normal", "No Accel", "Stopped" }, Otherwise::empty, nullptr },
    { 124, 0, { "RISE", "FALL" }, Otherwise::empty, nullptr },
    { 125, 0, { "NOTCH", "PEAK" }, Otherwise::empty, nullptr },
    { 126, 0, { "LOW", "MID", "HIGH" }, Otherwise::empty, nullptr },
};

// value = 9 mode + 3 (R - 1) + (S - 1), mode FWD, SYM, REV
const char* const shapeTexts[] = {
    "FWD R1S1", "FWD R1S2", "FWD R1S3", "FWD R2S1", "FWD R2S2", "FWD R2S3", "FWD R3S1", "FWD R3S2", "FWD R3S3",
    "SYM R1S1", "SYM R1S2", "SYM R1S3", "SYM R2S1", "SYM R2S2", "SYM R2S3", "SYM R3S1", "SYM R3S2", "SYM R3S3",
    "REV R1S1", "REV R1S2", "REV R1S3", "REV R2S1", "REV R2S2", "REV R2S3", "REV R3S1", "REV R3S2", "REV R3S3"
};

/** A run of room kinds, numbered from 1 within the run unless `numbered` is false. */
struct RoomRun
{
    const char* word;
    int count;
    bool numbered;
};

struct RoomTypes
{
    int curve;
    // Runs follow value order; the unused tail has a null word, which ends the scan in roomText.
    RoomRun runs[8];
};

// Curves 99 and 100 number their Large run as value - 13; 14 and 15 read
// Large 1 and Large 2 in that numbering.
const RoomTypes roomTypes[] = {
    { 62, { { "Booth ", 3, true }, { "Room ", 3, true }, { "Chamber ", 3, true }, { "Plate ", 2, true }, { "Hall ", 4, true } } },
    { 95, { { "Booth ", 5, true }, { "Room ", 4, true }, { "Plate ", 3, true }, { "Hall ", 4, true } } },
    { 98, { { "Booth ", 3, true }, { "Room ", 3, true }, { "Chamber ", 2, true }, { "Plate ", 1, true }, { "Hall ", 3, true }, { "Delay", 2, false }, { "Large ", 2, true } } },
    { 99, { { "Booth ", 3, true }, { "Gate ", 2, true }, { "Room ", 3, true }, { "Chamber ", 1, false }, { "Plate ", 2, true }, { "Hall ", 3, true }, { "Large ", 2, true } } },
    { 100, { { "Booth ", 3, true }, { "Gate ", 2, true }, { "Room ", 3, true }, { "Chamber ", 1, false }, { "Plate ", 2, true }, { "Hall ", 3, true }, { "Large ", 2, true } } },
};

const FxNames* findNames (int curve) noexcept
{
    for (const auto& names : fxNames)
        if (names.curve == curve)
            return &names;

    return nullptr;
}

const RoomTypes* findRoomTypes (int curve) noexcept
{
    for (const auto& rooms : roomTypes)
        if (rooms.curve == curve)
            return &rooms;

    return nullptr;
}

juce::String namesText (const FxNames& names, int value)
{
    int count = 0;
    while (count < 8 && names.texts[count] != nullptr)
        ++count;

    // Widened to 64 bits so that value - first cannot overflow. On curve 6, 0 reads OFF and any
    // other value, negatives included, reads ON; on curve 94, 4 lies past the four texts and shows
    // 4.
    const auto index = int64 (value) - names.first;

    if (index >= 0 && index < count)
        return names.texts[index];

    switch (names.otherwise)
    {
        case Otherwise::fixedText: return names.otherText;
        case Otherwise::number: return number (value);
        case Otherwise::empty: break;
    }

    return {};
}

// start holds the first value of the current run. On curve 62, Booth covers 0..2 and Room covers
// 3..5, so 4 reads Room 2.
juce::String roomText (const RoomTypes& rooms, int value)
{
    int64 start = 0;

    for (const auto& run : rooms.runs)
    {
        if (run.word == nullptr)
            break;

        // A numbered run counts from 1 within the run; Chamber on curve 99 covers only value 8 and
        // shows its word alone.
        if (value >= start && value < start + run.count)
            return run.numbered ? run.word + number (value - start + 1) : juce::String (run.word);

        // Values past every run, and negative values, reach the fallback: on curve 62, 15 reads
        // Large 1, while on curve 98, 16 or -1 reads Delay.
        start += run.count;
    }

    // Curve 62 keeps numbering its Large rooms; the others fall to a plain delay.
    return rooms.curve == 62 ? "Large " + number (int64 (value) - 14) : juce::String ("Delay");
}

/** Curve 48: voices up to 2 (V 1 at 0), then chorus settings (C 1 at 3). */
juce::String voiceChorusText (int value)
{
    // 2 reads V 3 and 3 reads C 1; a negative value stays in the voice branch, so -1 reads V 0.
    return value <= 2 ? "V " + number (int64 (value) + 1) : "C " + number (int64 (value) - 2);
}

/** Curve 90: delay in beats and twenty-fourths of a beat, ever coarser steps. */
juce::String beatsIn24thsOfMagnitude (int64 m)
{
    if (m == 0)
        return "0 bts";

    if (m < 24)
        return number (m) + "/24 bts";

    int64 beats = 0, parts = 0;

    // Steps grow coarser at 120, 168 and 228, and each boundary continues the last: 119 reads 4
    // 23/24, 120 reads 5, 167 reads 8 22/24 and 168 reads 9.
    if (m < 120)
    {
        beats = m / 24;
        parts = m % 24;
    }
    else if (m < 168)
    {
        // Twelve steps per beat: 130 gives 5 beats and 2 * 10 = 20, so it reads 5 20/24 bts.
        beats = 5 + (m - 120) / 12;
        parts = 2 * ((m - 120) % 12);
    }
    else if (m < 228)
    {
        // Six steps per beat: 200 gives 9 + 32 / 6 = 14 beats and 4 * 2 = 8 twenty-fourths.
        beats = 9 + (m - 168) / 6;
        parts = 4 * ((m - 168) % 6);
    }
    else
    {
        // Beyond 254 the half-beat steps simply go on.
        beats = 19 + (m - 228) / 2;
        // Two steps per beat: 229 reads 19 12/24 bts.
        parts = 12 * ((m - 228) % 2);
    }

    if (parts == 0)
        return number (beats) + " bts";

    return number (beats) + " " + number (parts) + "/24 bts";
}

/** Curve 91: the signed companion range, in twelfths; whole beats keep a trailing blank. */
juce::String beatsIn12thsOfMagnitude (int64 m)
{
    if (m == 0)
        return "0";

    if (m < 12)
        return number (m) + "/12";

    // 25 reads 2 1/12, while 24 reads 2 followed by a blank.
    const auto beats = m / 12;
    const auto twelfths = m % 12;

    if (twelfths == 0)
        return number (beats) + " ";

    return number (beats) + " " + number (twelfths) + "/12";
}

} // namespace

bool isFxEnumerationCurve (int curveId) noexcept
{
    // Covers exactly the curves that fxEnumerationText handles; 48, 54, 90 and 91 appear in
    // neither table.
    return findNames (curveId) != nullptr || findRoomTypes (curveId) != nullptr
        || curveId == 48 || curveId == 54 || curveId == 90 || curveId == 91;
}

juce::String fxEnumerationText (int curveId, int unitId, int value)
{
    if (curveId == 90 || curveId == 91)
    {
        if (unitId != beatsUnit)
            return {};

        const auto m = magnitude (value);
        // The magnitude is formatted first and the sign is added afterwards, so -130 on curve 90
        // reads -5 20/24 bts.
        return withSignOf (value, curveId == 90 ? beatsIn24thsOfMagnitude (m) : beatsIn12thsOfMagnitude (m));
    }

    if (unitId != namesUnit)
        return {};

    // Tables are tried first, so a curve listed in a table never reaches the 48 or 54 cases.
    if (const auto* names = findNames (curveId))
        return namesText (*names, value);

    if (const auto* rooms = findRoomTypes (curveId))
        return roomText (*rooms, value);

    if (curveId == 48)
        return voiceChorusText (value);

    if (curveId == 54)
    {
        // Twenty-seven texts starting at 0; any value outside them, negatives included, shows the
        // last text. By the formula above, 13 is SYM R2S2.
        const auto shapes = makeList (0, shapeTexts);
        const auto* text = shapes.find (value);
        return text != nullptr ? text : shapes.texts[shapes.count - 1];
    }

    return {};
}
} // namespace pardes
