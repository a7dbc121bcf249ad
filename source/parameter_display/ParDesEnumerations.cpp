/*
 * Turns raw parameter values into display text for the enumerated ParDes parameters. Most methods
 * build a TextList with makeList, whose first argument is the value that selects the array's first
 * entry, and then look the value up in it. The others join named entries with numbered runs from
 * numberedRun, search sparse value-name pairs in namedOrMidi, or map channel ranges through an
 * InputTexts set. Every table is a constant file-scope array, so the methods keep no state and may
 * be called in any order. The family formatters in ParDesFamilies reuse many of them by format id.
 */
#include "parameter_display/ParDes.h"

#include "parameter_display/ParDesText.h"

using namespace pardes;

namespace
{
const char* const prgPostPre[] = { "PRG", "POST", "PRE" };
const char* const autoAB[] = { "Auto", "A", "B" };
// Read from 1 by midiRoutingText, so 1 is LOCAL, 3 is MIDI+LOCAL and 7 is USB_MIDI+MIDI+LOCAL; 0
// lies below the list.
const char* const midiRouting[] = { "LOCAL", "MIDI", "MIDI+LOCAL", "USB_MIDI", "USB_MIDI+LOCAL", "USB_MIDI MIDI", "USB_MIDI+MIDI+LOCAL" };
// Read from 1, so 1 is Muted, 2 Active, 5 Solo + Muted and 6 Solo; 3 and 4 are listed but hold
// empty entries.
const char* const zoneStatus[] = { "Muted", "Active", "", "", "Solo + Muted", "Solo" };
const char* const bankMode[] = { "---", "Ctl 0", "Ctl 32", "Ctl 0/32", "V8140" };
// Read from 1, so the nine names cover 1 to 9, the same range that controllerCurveText in
// ParDesFamilies forwards here.
const char* const velocityCurve[] = { "Linear", "Compress", "Expand", "Crossfade", "Bump", "Rvrs Linear", "Rvrs Expand", "Rvrs Compress", "Rvrs Crossfade" };
const char* const noteMap[] = { "OFF", "Linear", "1 of 2", "2 of 2", "1 of 3", "2 of 3", "3 of 3", "1 of 4", "2 of 4", "3 of 4", "4 of 4", "Inverse", "Constant" };
const char* const syncType[] = { "-----", "Down Beat", "Any Beat", "DownBeat Wait", "Any Beat Wait", "Start", "Loop", "Stop", "Start Wait", "Loop Wait", "Stop Wait" };
// Read from -2: -2 is SEQUENCE, -1 MULTI and 0 EXTERNAL.
const char* const tempoSource[] = { "SEQUENCE", "MULTI", "EXTERNAL" };

const char* const latchMode[] = { "Keys", "Overplay", "Arpeg", "Add", "Auto", "Pedals", "AutoHold", "1NoteAuto", "1NoteAutoLow", "1NoteAutoHi" };
const char* const playOrder[] = { "Played", "Upwards", "Downwards", "UpDown", "UpDown Repeat", "Random", "Shuffle", "Walking", "Simultaneous" };
const char* const limitOption[] = { "Stop", "Reset", "Unipolar", "Bipolar", "Float Reset", "Float Unipolar", "Float Bipolar" };
const char* const arpVelocityNames[] = { "First", "Played", "Last", "Aftertouch", "MIDI 109", "Fixed", "Pattern" };
// Read from -1, so both -1 and 0 show NONE and 7 is the last entry, 16 Short.
const char* const durationPattern[] = { "NONE", "NONE", "Long-Short", "Long-2Short", "Long-3Short", "6 Short", "8 Short", "12 Short", "16 Short" };

// Sparse value-name pairs searched by findNamed. namedOrMidi turns a missing value below 128, such
// as 3, into MIDI 3, while a missing value from 182 up gives empty text. Several values share the
// name Unused.
const NamedValue controllerNames[] = {
    { -1, "NONE" }, { 0, "Bank" }, { 1, "Mod Wheel" }, { 2, "Breath" }, { 4, "Foot" }, { 5, "Port Time" },
    { 6, "Data" }, { 7, "Volume" }, { 8, "Balance" }, { 10, "Pan" }, { 11, "Expression" },
    { 16, "Control A" }, { 17, "Control B" }, { 18, "Control C" }, { 19, "Control D" }, { 32, "Bank MSB" },
    { 64, "Sustain" }, { 66, "Sostenut" }, { 67, "Soft Ped" }, { 68, "Legato Sw" }, { 69, "Freeze" },
    { 84, "Portamento" }, { 91, "GM Reverb" }, { 93, "GM Chorus" }, { 96, "Data Incr" }, { 97, "Data Decr" },
    { 98, "NRegParL" }, { 99, "NRegParM" }, { 100, "RegParL" }, { 101, "RegParM" },
    { 120, "Sound OFF" }, { 121, "Rst Cntrs" }, { 122, "Local" }, { 123, "Notes OFF" }, { 124, "Poly" },
    { 125, "Omni" }, { 126, "Mono ON" }, { 127, "Mono OFF" },
    { 128, "Pitch" }, { 129, "Pitch Rev" }, { 130, "Pitch Up" }, { 131, "Pitch Down" }, { 132, "Pressure" },
    { 133, "Tempo" }, { 134, "Key Num" }, { 135, "Key Vel" }, { 136, "Prog Incr" }, { 137, "Prog Decr" },
    { 138, "Prog Goto" }, { 139, "Multi Incr" }, { 140, "Multi Decr" }, { 141, "Multi GoTo" },
    { 142, "Start" }, { 143, "Stop" }, { 144, "Continue" }, { 145, "Transp Up" }, { 146, "Transp Down" },
    { 147, "Arp ON" }, { 148, "Unused" }, { 149, "Mute Zn" }, { 150, "Arp Order" }, { 151, "Arp Beats" },
    { 152, "Arp Shift" }, { 153, "Arp Limit" }, { 154, "Arp Lmt Op" }, { 155, "Arp Vel" }, { 156, "Arp Dur" },
    { 157, "Latch" }, { 158, "Latch 2" }, { 159, "Arp Gliss" }, { 160, "Sus Latch" }, { 161, "Panic" },
    { 162, "Solo Zone" }, { 163, "Unused" }, { 164, "Unused" }, { 165, "Unused" }, { 166, "Unused" },
    { 167, "Unused" }, { 168, "Tap Tempo" }, { 169, "DW5 Mutes" }, { 170, "-Arp Shift" },
    { 171, "Shift Patt" }, { 172, "Shift Bank" }, { 173, "Vel Patt" }, { 174, "Vel Bank" },
    { 175, "Vel Fixed" }, { 176, "Shift Key Num" }, { 177, "Shift Key" }, { 178, "Shift Key Num+Vel" },
    { 179, "Favorites" }, { 180, "ChInt" }, { 181, "ChIntKey" },
};

// Both -1 and 0 read OFF. Values 133 to 251 have no entry and are not below 128, so they show as
// empty text.
const NamedValue modulationSources[] = {
    { -1, "OFF" }, { 0, "OFF" }, { 1, "Mod Wheel" }, { 2, "Breath" }, { 4, "Foot" }, { 5, "Port Time" },
    { 6, "Data" }, { 7, "Volume" }, { 8, "Balance" }, { 10, "Pan" }, { 11, "Expression" },
    { 16, "Control A" }, { 17, "Control B" }, { 18, "Control C" }, { 19, "Control D" },
    { 32, "Chan St" }, { 33, "MPress" }, { 34, "BMPRESS" }, { 35, "PWheel" }, { 36, "Bi-Mw1" }, { 37, "AbsPw1" },
    { 43, "Vol Ctl" }, { 44, "Bal Ctl" }, { 45, "Pan Ctl" }, { 46, "Chan Cnt" }, { 47, "A Clk4" },
    { 48, "~AClk4" }, { 49, "BClk4" }, { 50, "~BCkl4" }, { 51, "A CLk2" }, { 52, "~A Ckl2" }, { 53, "BCkl2" },
    { 54, "~BCkl2" }, { 55, "Tempo" }, { 56, "AClock" }, { 57, "~A Clk" }, { 58, "BClock" }, { 59, "~ Bckl" },
    { 60, "GPhase1" }, { 61, "GPhase2" }, { 62, "GRand1" }, { 63, "GRand2" }, { 64, "Sustain" },
    { 65, "Port Sw" }, { 66, "Sos Ped" }, { 67, "Soft Ped" }, { 68, "Legato Sw" }, { 69, "Frez Pd" },
    { 80, "Control E" }, { 81, "Control F" }, { 82, "Control G" }, { 83, "Control H" }, { 91, "FX Depth" },
    { 96, "Note St" }, { 97, "Key St" }, { 98, "Key Num" }, { 99, "BKeyNum" }, { 100, "Attvel" },
    { 101, "InvAVel" }, { 102, "PPress" }, { 103, "BPPress" }, { 104, "RelVel" }, { 105, "B-AVel" },
    { 106, "VTrig1" }, { 107, "VTrig2" }, { 108, "RandV1" }, { 109, "RandV2" }, { 110, "ASR1" },
    { 111, "ASR2" }, { 112, "FUN1" }, { 113, "FUN2" }, { 114, "LFO1" }, { 115, "LFO1PH" }, { 116, "LFO2" },
    { 117, "Data+MP" }, { 118, "FUN 3" }, { 119, "FUN 4" }, { 120, "AMPENV" }, { 121, "ENV2" },
    { 122, "ENV3" }, { 123, "Loop St" }, { 124, "PB Rate" }, { 125, "Atk State" }, { 126, "Rel Stat" },
    { 127, "ON" }, { 128, "-ON" }, { 129, "GKeyNum" }, { 130, "GAttVel" }, { 131, "GLowKey" },
    { 132, "GHiKey" }, { 252, "Roll Off" }, { 253, "MPrs+MW" }, { 254, "Slider 9 + Sw 9" },
    { 255, "Soft Pd+ MW" },
};

/** Named entries first; unnamed values below 128 are plain MIDI controller numbers. */
template <std::size_t N>
juce::String namedOrMidi (const NamedValue (&list)[N], int value)
{
    // A listed name wins even below 128, so controllerNames maps 7 to Volume rather than MIDI 7.
    if (const auto* text = findNamed (list, value))
        return text;

    // Any unlisted value below 128, negatives included, gets the MIDI prefix: 3 gives MIDI 3 and
    // -5 gives MIDI -5, while an unlisted 200 gives empty text.
    return value < 128 ? "MIDI " + number (value) : juce::String();
}

/** "<word><n>" with n = value - first + 1 for the `count` values from `first`; the
    empty text elsewhere, so runs that do not overlap can simply be joined. */
juce::String numberedRun (const char* word, int value, int first, int count)
{
    if (value < first || value >= first + count)
        return {};

    // Worked example: word CC Seq Zone, value 20 and first 17 give 20 - 17 + 1 = 4, so the fourth
    // value of the run is numbered 4.
    return word + number (int64 (value) - first + 1);
}
/** Input channels from 1: channels 1 to 16 local and MIDI, 17 to 32 MIDI only,
    then any channel either way. */
struct InputTexts
{
    const char* localAndMidi;
    const char* midiOnly;
    const char* anyLocalAndMidi;
    const char* anyMidi;
};

// The channel texts start with a space because inputChannelTexts appends them straight after the
// channel number, as in 5 Local + MIDI; the Any texts stand alone.
const InputTexts longInputTexts { " Local + MIDI", " MIDI", "Any Local + MIDI", "Any MIDI" };
const InputTexts shortInputTexts { " L+M", " M", "Any L+M", "Any M" };

juce::String inputChannelTexts (int value, const InputTexts& texts)
{
    // 1 to 16 keep their number, so 5 shows 5 Local + MIDI, or 5 L+M in the short set.
    if (value >= 1 && value <= 16)
        return number (value) + texts.localAndMidi;
    // 17 to 32 are renumbered from 1, so 20 shows 4 MIDI.
    if (value >= 17 && value <= 32)
        return number (value - 16) + texts.midiOnly;
    if (value == 33)
        return texts.anyLocalAndMidi;
    if (value == 34)
        return texts.anyMidi;
    // Values outside 1 to 34 give empty text.
    return {};
}
} // namespace

juce::String ParDes::onOffText (int value)
{
    // Shared, not made per call: half of a channel strip's rows are switches.
    static const juce::String off ("OFF"), on ("ON");
    // Any nonzero value, negative ones included, reads ON.
    return value == 0 ? off : on;
}

// These one-line lookups read their arrays from the first value given to makeList. prgPostPre
// starts at 0, so 2 is PRE, while midiRouting, zoneStatus and velocityCurve start at 1.
juce::String ParDes::prgPostPreText (int value) { return makeList (0, prgPostPre).textOrEmpty (value); }
juce::String ParDes::autoABText (int value) { return makeList (0, autoAB).textOrEmpty (value); }
juce::String ParDes::midiRoutingText (int value) { return makeList (1, midiRouting).textOrEmpty (value); }
juce::String ParDes::zoneStatusText (int value) { return makeList (1, zoneStatus).textOrEmpty (value); }
juce::String ParDes::bankModeText (int value) { return makeList (0, bankMode).textOrEmpty (value); }
juce::String ParDes::velocityCurveText (int value) { return makeList (1, velocityCurve).textOrEmpty (value); }
juce::String ParDes::noteMapText (int value) { return makeList (0, noteMap).textOrEmpty (value); }
juce::String ParDes::syncTypeText (int value) { return makeList (0, syncType).textOrEmpty (value); }

juce::String ParDes::trackText (int value)
{
    // -1 means every track; any other value is shown counting from 1, so 0 reads 1. The sum is
    // taken in int64 so that the largest int still counts up without overflowing.
    return value == -1 ? juce::String ("ALL") : number (int64 (value) + 1);
}

juce::String ParDes::tempoSourceText (int value)
{
    if (const auto* text = makeList (-2, tempoSource).find (value))
        return text;

    // Every value outside -2 to 0 reads BPM alone; the value itself is not shown.
    return "BPM";
}

juce::String ParDes::padsControlText (int value)
{
    if (value == 0)
        return "Switches";

    // The two runs do not overlap, so at most one is non-empty. 5 gives Arp Zone 5, 20 gives CC
    // Seq Zone 4, and 40 or a negative value gives empty text.
    return numberedRun ("Arp Zone ", value, 1, 16) + numberedRun ("CC Seq Zone ", value, 17, 16);
}

juce::String ParDes::inputChannelText (int value)
{
    // 0 and all negative values read None; the long texts spell out Local and MIDI.
    return value <= 0 ? juce::String ("None") : inputChannelTexts (value, longInputTexts);
}

juce::String ParDes::inputChannelShortText (int value)
{
    // Unlike inputChannelText, negative values give empty text here, and only 0 reads None.
    if (value < 0)
        return {};

    return value == 0 ? juce::String ("None") : inputChannelTexts (value, shortInputTexts);
}

juce::String ParDes::syncZoneText (int value)
{
    // 17 sits between the two numbered runs and 34 and 35 come after them, so they are named
    // before the runs are tried.
    switch (value)
    {
        case 0: return "First Available";
        case 17: return "Main Seq.";
        case 34: return "First Riff Avl";
        case 35: return "First Arp Avl";
        default: break;
    }

    // Riffs are 1 to 16 and arps 18 to 33, each numbered from 1: 3 gives Riff 3 and 20 gives Arp
    // 3. 36 and above give empty text.
    return numberedRun ("Riff ", value, 1, 16) + numberedRun ("Arp ", value, 18, 16);
}

juce::String ParDes::controllerNameText (int value)
{
    return namedOrMidi (controllerNames, value);
}

juce::String ParDes::modulationSourceText (int value)
{
    return namedOrMidi (modulationSources, value);
}

juce::String ParDes::latchModeText (int value) { return makeList (0, latchMode).textOrEmpty (value); }
juce::String ParDes::playOrderText (int value) { return makeList (0, playOrder).textOrEmpty (value); }
juce::String ParDes::limitOptionText (int value) { return makeList (0, limitOption).textOrEmpty (value); }

juce::String ParDes::arpVelocityText (int value)
{
    // 0 to 6 are the named sources, First to Pattern.
    if (const auto* text = makeList (0, arpVelocityNames).find (value))
        return text;

    // The runs follow the names without gaps and with no space before the number. 7 to 10 give
    // Human1 to Human4, 12 gives Chimp2 and 15 to 23 give MissNotes1 to MissNotes9. Values from 24
    // up, or negative ones, give empty text.
    return numberedRun ("Human", value, 7, 4) + numberedRun ("Chimp", value, 11, 4)
         + numberedRun ("MissNotes", value, 15, 9);
}

juce::String ParDes::durationPatternText (int value)
{
    if (const auto* text = makeList (-1, durationPattern).find (value))
        return text;

    // Values below -1 or above 7 show as the plain number.
    return number (value);
}

juce::String ParDes::arpSyncZoneText (int value)
{
    switch (value)
    {
        case 0: return "First Riff/Sng/Arp";
        case 17: return "Main Song";
        case 34: return "First Riff";
        case 35: return "First Arp";
        default: break;
    }

    // Uses the same ranges as syncZoneText, but with different wording and with higher zone
    // numbers in brackets.
    const bool riff = value >= 1 && value <= 16;
    const bool arp = value >= 18 && value <= 33;

    if (! riff && ! arp)
        return {};

    // Arp zones count from 1, so 18 is zone 1 and 22 is zone 5.
    const auto zone = riff ? value : value - 17;
    const auto text = juce::String (riff ? "Riff Zone " : "Arp Zone ") + number (zone);
    // Zones 1 to 4 show bare and higher ones in brackets: 3 gives Riff Zone 3 and 22 gives (Arp
    // Zone 5).
    return zone <= 4 ? text : "(" + text + ")";
}
