/*
 * Formats parameter values by format id for five families: zone, zone control, multi, play mode
 * and arpeggiator. Each family method switches on the id, or first tests id arrays with listsId,
 * and hands the value to one of three things: a list lookup, a fixed-format helper in this file,
 * or a ParDes text method from the enumeration file. Ids a family does not know fall back to the
 * plain number. listOr and perKeyList chain a list with a fallback formatter, so a value the list
 * holds never reaches the fallback, and several formats nest such chains. Nothing is stored
 * between calls.
 */
#include "parameter_display/ParDes.h"

#include "parameter_display/ParDesText.h"


using namespace pardes;

namespace
{
using Formatter = juce::String (*) (int);

/** The listed text of the value, or what the fallback formatter makes of it. */
juce::String listOr (const TextList& list, int value, Formatter fallback)
{
    // A listed value never reaches the fallback, even when the fallback would also format it:
    // format 318 shows 0 as NO, not as the controller name Bank.
    if (const auto* text = list.find (value))
        return text;

    return fallback (value);
}

/** Switch-state lists: below the list "PER KEY", above it the number. */
juce::String perKeyList (const TextList& list, int value)
{
    // Worked example with switchMode read from -1: -2 gives PER KEY, -1 NONE, 1 Toggled and 2 the
    // number 2.
    if (value < list.first)
        return "PER KEY";

    if (const auto* text = list.find (value))
        return text;

    return number (value);
}

juce::String zeroOr (int value, const char* zeroText, const char* otherText)
{
    // Only 0 picks zeroText; negative values take otherText too.
    return value == 0 ? zeroText : otherText;
}

juce::String decibels (int value) { return numberWith (value, " dB"); }
juce::String plainNumber (int value) { return number (value); }

/** Send levels: 0 is off, 96 is unity. */
juce::String sendLevelText (int value)
{
    // 0 means off. Any other value is shown relative to 96, so 96 passes 0 and 90 passes -6, each
    // with the dB suffix.
    return value == 0 ? juce::String ("OFF") : numberWith (int64 (value) - 96, " dB");
}

juce::String spacedNoteNameText (int value)
{
    // The octave is value / 12 - 1, so 60 gives note letter 0 with octave 4 and 12 gives octave 0.
    // Integer division and % round toward zero, so callers keep negative values away, as format
    // 132 does.
    return ParDes::noteLetterText (value % 12) + number (value / 12 - 1);
}

// 100 - 199 -------------------------------------------------------------------
const char* const fixedMidi[] = { "Fixed", "+MIDI" };
const char* const drumRemap[] = { "OFF", "Tavr 1", "Tavr 2" };
const char* const sendUnit[] = { "dB", "%" };
const char* const padControl[] = { "Arp", "CC Sequencer", "Note/Chords" };

// 200 - 299 -------------------------------------------------------------------
const int emptyZoneCtrlFormats[] = { 202, 203, 205, 208, 216, 217, 218, 219, 221, 222, 223, 224, 225, 226, 227,
                                     228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 242, 244,
                                     246, 247, 248, 250, 251, 253, 257, 258, 263 };
// Ids in these two arrays are matched with listsId before the switch in zoneCtrlParamValueText, so
// a listed id never reaches its case labels.
const int controllerZoneCtrlFormats[] = { 209, 210, 211, 212, 213, 214, 243, 249, 252 };

// 300 - 399 -------------------------------------------------------------------
const char* const masterMulti[] = { "MASTER", "MULTI" };
const char* const eqCompressorOrder[] = { "EQ=>Compressor", "Compressor=>EQ" };
const char* const masterFx[] = { "Master FX Enabled", "Master FX Bypassed" };
const char* const outInRight[] = { "OUT", "IN", "RIGHT" };
const char* const sumLeftRight[] = { "L+R", "LEFT", "RIGHT" };
const char* const averageLeftRight[] = { "(L + R) / 2", "LEFT", "RIGHT" };
const char* const noMaybeYes[] = { "N", "(Y)", "Y" };
const char* const noYes[] = { "NO", "YES" };
const char* const zoneMutes[] = { "Zone Mutes ", "DW5 Control", "Once" };
const char* const loopMode[] = { "None", "Forever", "Once" };
const char* const absoluteRelative[] = { "Absolute", "Relative" };
const char* const sections[] = { "One Section", "Three Sections" };
const char* const clockSource[] = { "Internal", "External" };
const char* const zoneScope[] = { "This Zone", "All Zones", "PRE" };
const char* const triggerMode[] = { "Start/Stop", "One Shot", "PRE" };
const char* const targetKind[] = { "Parameter", "Controller", "PRE" };
const char* const curveNoneMomentary[] = { "NONE", "Momentary" };
const char* const switchMode[] = { "NONE", "Momentary", "Toggled" };
const char* const switchState[] = { "NONE", "OFF", "ON" };
const char* const padTrigger[] = { "OFF", "MIDI CC", "Notes/Chord" };
const char* const bothOnlySwitch[] = { "Both", "Only SW" };
const char* const autoOnly[] = { "AUTO" };
const char* const autoABUpper[] = { "AUTO", "A", "B" };

/** Controller curves (format 377): 1 to 9 are the velocity curve names. */
juce::String controllerCurveText (int value)
{
    // The velocity curve names take 1 to 9 before the list is tried.
    if (value >= 1 && value <= 9)
        return ParDes::velocityCurveText (value);

    // Otherwise the list reads from -1: -1 is NONE and 0 Momentary, -2 and below give PER KEY, and
    // 10 and above give the number.
    return perKeyList (makeList (-1, curveNoneMomentary), value);
}

juce::String controllerModeText (int value)
{
    // Chained fallback: 0 is Absolute and 1 Relative, then 2 becomes the velocity curve Compress
    // and -1 becomes NONE.
    return listOr (makeList (0, absoluteRelative), value, controllerCurveText);
}

// 400 - 599 -------------------------------------------------------------------
const char* const playMode[] = { "NONE", "PROGRAM", "MULTI" };
const char* const arpMode[] = { "Off", "Classic", "Step Sequencer" };
const char* const shiftMode[] = { "Alg", "Pattern" };
const char* const arpSyncType[] = { "NONE", "Down Beat", "Any Beat" };
} // namespace

juce::String ParDes::zoneParamValueText (int formatId, int value)
{
    switch (formatId)
    {
        case 103: return keysPerSecondText (value);
        case 104: return centsText (value);
        case 105: return controllerNameText (value);
        // 0 is Fixed and 1 +MIDI; other values go to keysPerSecondText.
        case 106: return listOr (makeList (0, fixedMidi), value, keysPerSecondText);
        case 107:
            if (value == 0)
                return "< 0 >";
            // The side is chosen by the sign and the magnitude carries the number: -5 shows L:
            // with 5 and 5 shows R: with 5.
            return numberBetween (value > 0 ? "R: " : "L: ", magnitude (value), "");
        case 108: return decibels (value);
        // 0 to 2 are the remap names; 3 and above, or negatives, are read as decibels.
        case 109: return listOr (makeList (0, drumRemap), value, decibels);
        case 117:
        case 123:
        case 124:
        case 125:
        case 127: return emptyValueText (value);
        case 118:
        case 119: return sendLevelText (value);
        case 120: return zeroOr (value, "Pre", "Post");
        case 121: return zeroOr (value, "A", "B");
        case 122: return onOffText (value);
        // 0 is dB and 1 is %; other values are read as a send level, so 96 gives 0 dB.
        case 126: return listOr (makeList (0, sendUnit), value, sendLevelText);
        case 130:
            if (value < 0)
                return "Current";
            // Negative values read Current, 0 reads Auto and n reads Channel n.
            return value == 0 ? juce::String ("Auto") : "Channel " + number (value);
        case 131:
            if (value < 0)
                return "Switch";
            // After the three names the number is shown one lower, so 3 gives 2. The int64 keeps
            // the subtraction from overflowing at the smallest int.
            return listOr (makeList (0, padControl), value, [] (int v) { return number (int64 (v) - 1); });
        // Negative values are caught first because spacedNoteNameText needs a non-negative value.
        case 132: return value < 0 ? juce::String ("None") : spacedNoteNameText (value);
        case 134: return zeroOr (value, "Off", "On");
        case 135:
            if (value < 0)
                return "Per Note";
            return value == 0 ? juce::String ("Auto") : number (value);
        default: return number (value);
    }
}

juce::String ParDes::zoneCtrlParamValueText (int formatId, int value)
{
    // For example, format 202 shows emptyValueText and format 209 a controller name.
    if (listsId (emptyZoneCtrlFormats, formatId))
        return emptyValueText (value);

    if (listsId (controllerZoneCtrlFormats, formatId))
        return controllerNameText (value);

    switch (formatId)
    {
        case 204:
        case 254:
        case 259: return centsText (value);
        case 206:
        case 260: return onOffText (value);
        case 207:
        case 255: return numberWith (value, " ST");
        case 245: return decibels (value);
        case 256: return numberWith (value, " ct");
        case 261: return zeroOr (value, "Pre", "Post");
        default: return number (value);
    }
}

juce::String ParDes::multiParamValueText (int formatId, int value)
{
    switch (formatId)
    {
        // 0 and 1 are the named settings and any other value is a time, so format 303 with 5 gives
        // shortTimeText (5).
        case 303: return listOr (makeList (0, masterMulti), value, shortTimeText);
        case 304: return listOr (makeList (0, eqCompressorOrder), value, shortTimeText);
        case 305: return listOr (makeList (0, masterFx), value, shortTimeText);
        case 306: return shortTimeText (value);
        case 307: return longTimeText (value);
        case 308: return fineTimeText (value);
        case 309: return noteFrequencyText (value);
        case 310: return ratioText (value);
        case 311: return gainDbText (value);
        case 312: return makeList (0, outInRight).textOrEmpty (value);
        case 313: return makeList (0, sumLeftRight).textOrEmpty (value);
        case 314: return makeList (0, averageLeftRight).textOrEmpty (value);
        case 315: return makeList (0, noMaybeYes).textOrEmpty (value);
        case 317: return autoABText (value);
        // 0 NO and 1 YES shadow controllers 0 and 1; 2 and up are controller names such as Breath.
        case 318: return listOr (makeList (0, noYes), value, controllerNameText);
        case 319: return controllerNameText (value);
        case 320: return makeList (0, zoneMutes).textOrEmpty (value);
        case 321: return makeList (0, loopMode).textOrEmpty (value);
        // Channels are stored from 0, so 0 gives Channel 1.
        case 324: return "Channel " + number (int64 (value) + 1);
        case 327: return zoneStatusText (value);
        case 328: return midiRoutingText (value);
        case 329: return bankModeText (value);
        case 330: return value == -1 ? juce::String ("NONE") : number (value);
        case 331: return numberWith (value, " ST");
        case 332: return noteMapText (value);
        case 333: return numberWith (value, "%");
        case 336: return velocityCurveText (value);
        case 337: return controllerNameText (value);
        case 338:
        case 341:
        case 342:
        case 343:
        case 367:
        case 369: return emptyValueText (value);
        case 339: return controllerModeText (value);
        // Two levels of fallback: 1 is Three Sections, not Relative, while 2 passes through
        // controllerModeText to the velocity curve names and gives Compress.
        case 340: return listOr (makeList (0, sections), value, controllerModeText);
        case 344: return value == 0 ? juce::String ("OFF") : "Arp " + number (value);
        case 352: return value < 0 ? juce::String ("PROG") : numberWith (value, " ST");
        case 353: return value < 0 ? juce::String ("PROG") : numberWith (value, " ct");
        case 354: return value < 0 ? juce::String ("NONE") : number (value);
        case 355: return syncZoneText (value);
        case 356: return "1/" + number (value);
        case 357: return syncTypeText (value);
        case 358: return trackText (value);
        case 359: return numberWith (value, " bpm");
        case 363: return value < 0 ? juce::String ("NONE") : noteNameText (value);
        case 364: return value == -1 ? juce::String ("PRG") : number (value);
        case 365: return onOffText (value);
        case 366: return numberWith (value, "%");
        case 368: return makeList (0, clockSource).textOrEmpty (value);
        case 370: return value == 0 ? juce::String ("AUTO") : number (value);
        case 371: return makeList (0, zoneScope).textOrEmpty (value);
        case 372: return makeList (0, triggerMode).textOrEmpty (value);
        case 373: return makeList (0, targetKind).textOrEmpty (value);
        case 375: return prgPostPreText (value);
        case 376: return inputChannelText (value);
        case 377: return controllerCurveText (value);
        // These switch lists read from -1, so -1 is NONE and anything from -2 down is PER KEY.
        case 378: return perKeyList (makeList (-1, switchMode), value);
        case 379: return perKeyList (makeList (-1, switchState), value);
        case 380: return tempoSourceText (value);
        case 381: return modulationSourceText (value);
        case 382: return perKeyList (makeList (-1, padTrigger), value);
        // These two read from 0, so -1 is already PER KEY; 383 with 1 is Only SW, and 384 with 1
        // is the number 1.
        case 383: return perKeyList (makeList (0, bothOnlySwitch), value);
        case 384: return perKeyList (makeList (0, autoOnly), value);
        case 385: return zeroOr (value, "Traditional", "Fixed");
        case 386: return padsControlText (value);
        // Stored one above the shown level: 1 gives 0 dB and 0 gives -1 dB.
        case 387: return numberWith (int64 (value) - 1, " dB");
        case 388: return inputChannelShortText (value);
        // 0 to 2 are AUTO, A and B; any other value shows as the plain number.
        case 389: return listOr (makeList (0, autoABUpper), value, plainNumber);
        default: return number (value);
    }
}

juce::String ParDes::playModeParamValueText (int formatId, int value)
{
    // Only format 400 has a list; every other play mode id is a plain number.
    if (formatId == 400)
        return listOr (makeList (0, playMode), value, plainNumber);

    return number (value);
}

juce::String ParDes::arpParamValueText (int formatId, int value)
{
    switch (formatId)
    {
        case 500: return onOffText (value);
        case 501: return latchModeText (value);
        case 502: return playOrderText (value);
        case 504: return "1/" + number (value);
        // Read from -1: -1 is Off, 0 Classic and 1 Step Sequencer.
        case 505: return makeList (-1, arpMode).textOrEmpty (value);
        case 506: return limitOptionText (value);
        case 507: return zeroOr (value, "Fixed", "Pattern");
        case 508: return makeList (0, shiftMode).textOrEmpty (value);
        case 509: return numberWith (value, "%");
        case 511: return arpVelocityText (value);
        case 512: return numberWith (value, " ST");
        case 513: return durationPatternText (value);
        // Values below 20 all read System.
        case 515: return value < 20 ? juce::String ("System") : numberWith (value, " bpm");
        // Pads to two digits after the point: 5 gives .05 and 12 gives .12, while 100 gives .100.
        case 516: return (value >= 10 ? "." : ".0") + number (value);
        case 518: return value < 0 ? juce::String ("NONE") : noteNameText (value);
        // The list shadows the zone texts for 0 to 2: 0 is NONE rather than First Riff/Sng/Arp,
        // and 1 is Down Beat rather than Riff Zone 1. From 3 up, arpSyncZoneText takes over.
        case 519: return listOr (makeList (0, arpSyncType), value, arpSyncZoneText);
        // Without the list in front, 0 reads First Riff/Sng/Arp and 1 reads Riff Zone 1.
        case 520: return arpSyncZoneText (value);
        default: return number (value);
    }
}
