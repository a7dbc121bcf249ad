/*
 * Turns raw parameter values into display text. getParameterValueText routes a format id by range
 * to the family operations, the fixed unit cases in its switch, or getObjectValueText. That
 * function looks the id up in objectFormats to find the bank and whether the number comes first,
 * and asks the lookup installed by setObjectNameLookup for the name. The note helpers index fixed
 * letter tables by pitch class, and makePopupLookAndFeel builds a fresh menu look for each caller.
 */
#include "parameter_display/ParDes.h"

#include "parameter_display/ParDesText.h"

using namespace pardes;

namespace
{
// Indexed by pitch class 0-11; the spaced copy gives each letter a trailing space for
// noteLetterText.
const char* const noteLetters[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
const char* const spacedNoteLetters[] = { "C ", "C# ", "D ", "D# ", "E ", "F ", "F# ", "G ", "G# ", "A ", "A# ", "B " };

/** Which bank an object-name format reads, and whether it shows the number too. */
struct ObjectFormat
{
    int formatId;
    int objectType;
    bool withNumber;
};

// Each listed format id maps to exactly one bank type; the ids of one bank differ only in whether
// the number is shown.
const ObjectFormat objectFormats[] = {
    { 2100, 138, true },  { 2101, 138, false }, { 2102, 138, true }, { 2103, 138, true }, { 2104, 138, true },
    { 2200, 156, true },  { 2201, 156, false },
    { 2300, 112, true },  { 2301, 112, false },
    { 2400, 163, true },  { 2401, 163, false },
    { 2500, 164, true },  { 2501, 164, false },
    { 2600, 103, true },  { 2601, 103, false },
    { 2700, 133, true },  { 2701, 133, false },
    { 2800, 155, true },  { 2801, 155, false },
    { 2900, 168, true },  { 2901, 168, false },
};
} // namespace

ParDes::ParDes() = default;
ParDes::~ParDes() = default;

void ParDes::setObjectNameLookup (ObjectNameLookup lookup)
{
    objectNameLookup = std::move (lookup);
}

juce::String ParDes::getParameterValueText (int formatId, int value) const
{
    // The tests run in rising order, so each only needs an upper bound: 150 reaches the zone
    // family, 650 and exactly 2000 fall through to the switch.
    if (formatId < 100)
        return number (value);

    if (formatId < 200)
        return zoneParamValueText (formatId, value);

    if (formatId < 300)
        return zoneCtrlParamValueText (formatId, value);

    if (formatId < 400)
        return multiParamValueText (formatId, value);

    if (formatId < 500)
        return playModeParamValueText (formatId, value);

    if (formatId < 600)
        return arpParamValueText (formatId, value);

    if (formatId > 2000)
        return getObjectValueText (formatId, value);

    switch (formatId)
    {
        case 744: return numberBetween ("Bank ", int64 (value) + 1, "");
        case 777: return noteNameText (value);
        case 778: return onOffText (value);
        case 779: return value < 0 ? juce::String ("OFF") : number (value);
        case 780: return numberWith (value, " ST");
        case 781: return numberWith (value, " ct");
        case 782: return numberWith (value, "%");
        case 783: return value < 0 ? juce::String ("NONE") : number (value);
        case 784: return numberWith (value, " dB");
        default: return {};
    }
}

juce::String ParDes::getObjectValueText (int formatId, int value) const
{
    // The fixed texts are made once and shared: a host reads these rows'
    // texts after every program change.
    static const juce::String currentProgram ("Current Program"), none ("NONE"), editedArp ("Edited Arp");

    // Zero or negative values never reach the lookup: 2103 and 2104 show the current-program text,
    // every other id shows NONE.
    if (value <= 0)
        return (formatId == 2103 || formatId == 2104) ? currentProgram : none;

    if (formatId == 2900 && value == 1)
        return editedArp;

    for (const auto& format : objectFormats)
    {
        if (format.formatId != formatId)
            continue;

        // With no lookup installed the name is empty, so a numbered format shows e.g. "5 " with
        // nothing after it.
        const auto name = objectNameLookup != nullptr ? objectNameLookup (format.objectType, value)
                                                      : juce::String();

        if (! format.withNumber)
            return name;

        juce::String text;
        // Reserves room for the digits, the space and the name's bytes so the three appends below
        // need no reallocation.
        text.preallocateBytes (24 + name.getNumBytesAsUTF8());
        text += int64 (value);
        text += ' ';
        text += name;
        return text;
    }

    // An id above 2000 that the table does not list, such as 3000, gets the number with a space
    // suffix instead of a name.
    return numberWith (value, " ");
}

juce::String ParDes::emptyValueText (int)
{
    return {};
}

juce::String ParDes::noteNameText (int note)
{
    // Truncation toward zero on purpose: negative notes keep only the octave part.
    const int pitchClass = note % 12;
    // For note 61: pitch class 1 picks "C#", and 61 / 12 - 1 gives octave 4, so the text is "C#4".
    const auto octave = int64 (note / 12) - 1;
    const auto letter = makeList (0, noteLetters).textOrEmpty (pitchClass);
    return letter + number (octave);
}

juce::String ParDes::noteLetterText (int pitchClass)
{
    return makeList (0, spacedNoteLetters).textOrEmpty (pitchClass);
}

std::unique_ptr<juce::LookAndFeel_V2> ParDes::makePopupLookAndFeel()
{
    auto look = std::make_unique<juce::LookAndFeel_V2>();
    look->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff000000));
    look->setColour (juce::PopupMenu::textColourId, juce::Colour (0xffffffff));
    look->setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffffffff));
    look->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff808080));
    look->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff));
    return look;
}
