/*
 * Checks the ParDes lookups that turn an enumerated parameter value into its display text, feeding
 * each one to expectTexts as value and expected-text pairs. The pairs sample both ends of each
 * list and the values just outside it. Most lookups give an empty text for out-of-range input.
 * Some instead treat any nonzero value as on, fall back to a numbered text, or give one fixed text
 * for everything unnamed.
 */
#include "parameter_display/ParDes.h"
#include "parameter_display/TextCases.h"

using namespace pardestest;

TEST (ParDesEnumerations, ShortLists)
{
    // Any nonzero value, negative or large, reads ON.
    expectTexts ("onOffText", ParDes::onOffText, { { 0, "OFF" }, { 1, "ON" }, { -1, "ON" }, { 99, "ON" } });
    expectTexts ("prgPostPreText", ParDes::prgPostPreText, { { 0, "PRG" }, { 1, "POST" }, { 2, "PRE" }, { 3, "" }, { -1, "" } });
    expectTexts ("autoABText", ParDes::autoABText, { { 0, "Auto" }, { 1, "A" }, { 2, "B" }, { 3, "" }, { -1, "" } });
    // Values 0 and 8 have no text; 1 through 7 name combinations of the three routings.
    expectTexts ("midiRoutingText",
                 ParDes::midiRoutingText,
                 { { 0, "" }, { 1, "LOCAL" }, { 2, "MIDI" }, { 3, "MIDI+LOCAL" }, { 4, "USB_MIDI" },
                   { 5, "USB_MIDI+LOCAL" }, { 6, "USB_MIDI MIDI" }, { 7, "USB_MIDI+MIDI+LOCAL" }, { 8, "" } });
    // Only 1, 2, 5 and 6 have a text; 0, 3, 4 and 7 give the empty text.
    expectTexts ("zoneStatusText",
                 ParDes::zoneStatusText,
                 { { 0, "" }, { 1, "Muted" }, { 2, "Active" }, { 3, "" }, { 4, "" }, { 5, "Solo + Muted" },
                   { 6, "Solo" }, { 7, "" } });
    expectTexts ("bankModeText",
                 ParDes::bankModeText,
                 { { 0, "---" }, { 1, "Ctl 0" }, { 2, "Ctl 32" }, { 3, "Ctl 0/32" }, { 4, "V8140" }, { 5, "" }, { -1, "" } });
    expectTexts ("velocityCurveText",
                 ParDes::velocityCurveText,
                 { { 0, "" }, { 1, "Linear" }, { 2, "Compress" }, { 3, "Expand" }, { 4, "Crossfade" }, { 5, "Bump" },
                   { 6, "Rvrs Linear" }, { 7, "Rvrs Expand" }, { 8, "Rvrs Compress" }, { 9, "Rvrs Crossfade" }, { 10, "" } });
    // 2 and 3 are halves, 4 to 6 thirds, and 7 to 10 quarters.
    expectTexts ("noteMapText",
                 ParDes::noteMapText,
                 { { 0, "OFF" }, { 1, "Linear" }, { 2, "1 of 2" }, { 3, "2 of 2" }, { 4, "1 of 3" }, { 6, "3 of 3" },
                   { 7, "1 of 4" }, { 10, "4 of 4" }, { 11, "Inverse" }, { 12, "Constant" }, { 13, "" }, { -1, "" } });
    expectTexts ("syncTypeText",
                 ParDes::syncTypeText,
                 { { 0, "-----" }, { 1, "Down Beat" }, { 2, "Any Beat" }, { 3, "DownBeat Wait" }, { 4, "Any Beat Wait" },
                   { 5, "Start" }, { 6, "Loop" }, { 7, "Stop" }, { 8, "Start Wait" }, { 9, "Loop Wait" },
                   { 10, "Stop Wait" }, { 11, "" }, { -1, "" } });
    // Tracks are shown one higher, so 0 reads '1' and -2 reads '-1'. Only -1 has its own text,
    // ALL.
    expectTexts ("trackText", ParDes::trackText, { { -1, "ALL" }, { 0, "1" }, { 15, "16" }, { -2, "-1" } });
    // Only -2, -1 and 0 have their own texts; every other value, -3 and 400 included, reads BPM.
    expectTexts ("tempoSourceText",
                 ParDes::tempoSourceText,
                 { { -2, "SEQUENCE" }, { -1, "MULTI" }, { 0, "EXTERNAL" }, { 1, "BPM" }, { -3, "BPM" }, { 400, "BPM" } });
}

TEST (ParDesEnumerations, ZonesAndChannels)
{
    // 1 to 16 are arp zones and 17 to 32 are CC sequencer zones 1 to 16, so 31 reads zone 15.
    expectTexts ("padsControlText",
                 ParDes::padsControlText,
                 { { 0, "Switches" }, { 1, "Arp Zone 1" }, { 15, "Arp Zone 15" }, { 16, "Arp Zone 16" },
                   { 17, "CC Seq Zone 1" }, { 31, "CC Seq Zone 15" }, { 32, "CC Seq Zone 16" }, { 33, "" }, { -1, "" } });
    // Zero and negatives read None. 17 to 32 subtract 16, so 32 reads '16 MIDI'. 35 is past the
    // list and gives the empty text.
    expectTexts ("inputChannelText",
                 ParDes::inputChannelText,
                 { { 0, "None" }, { -4, "None" }, { 1, "1 Local + MIDI" }, { 16, "16 Local + MIDI" }, { 17, "1 MIDI" },
                   { 32, "16 MIDI" }, { 33, "Any Local + MIDI" }, { 34, "Any MIDI" }, { 35, "" } });
    // The short form numbers values the same way but gives the empty text for -1, where the long
    // form gives None.
    expectTexts ("inputChannelShortText",
                 ParDes::inputChannelShortText,
                 { { 0, "None" }, { 1, "1 L+M" }, { 15, "15 L+M" }, { 16, "16 L+M" }, { 17, "1 M" }, { 31, "15 M" },
                   { 32, "16 M" }, { 33, "Any L+M" }, { 34, "Any M" }, { 35, "" }, { -1, "" } });
    // 17 is the main sequence, between the riffs at 1 to 16 and the arps at 18 to 33, where the
    // arp number is value - 17.
    expectTexts ("syncZoneText",
                 ParDes::syncZoneText,
                 { { 0, "First Available" }, { 1, "Riff 1" }, { 16, "Riff 16" }, { 17, "Main Seq." }, { 18, "Arp 1" },
                   { 33, "Arp 16" }, { 34, "First Riff Avl" }, { 35, "First Arp Avl" }, { 36, "" }, { -1, "" } });
}

TEST (ParDesEnumerations, ControllerNames)
{
    // -1 reads NONE. Unnamed numbers, negative ones included, fall back to 'MIDI' plus the number.
    // The sampled 148, 163 and 167 read Unused, and from 182 on the text is empty.
    expectTexts ("controllerNameText",
                 ParDes::controllerNameText,
                 { { -1, "NONE" }, { 0, "Bank" }, { 1, "Mod Wheel" }, { 3, "MIDI 3" }, { -2, "MIDI -2" },
                   { -500, "MIDI -500" }, { 32, "Bank MSB" }, { 65, "MIDI 65" }, { 66, "Sostenut" }, { 127, "Mono OFF" },
                   { 128, "Pitch" }, { 138, "Prog Goto" }, { 139, "Multi Incr" }, { 140, "Multi Decr" },
                   { 141, "Multi GoTo" }, { 148, "Unused" }, { 163, "Unused" }, { 167, "Unused" }, { 168, "Tap Tempo" },
                   { 170, "-Arp Shift" }, { 178, "Shift Key Num+Vel" }, { 181, "ChIntKey" }, { 182, "" }, { 1000, "" } });

    // Every value from -1 to 181 has a text.
    for (int v = -1; v <= 181; ++v)
        EXPECT_TRUE (ParDes::controllerNameText (v).isNotEmpty()) << v;
}

TEST (ParDesEnumerations, ModulationSources)
{
    // -1 and 0 both read OFF, and unnamed low numbers fall back to 'MIDI' plus the number. The
    // samples 133, 200 and 251 are empty, 252 to 255 have names again, and 256 is past the end.
    expectTexts ("modulationSourceText",
                 ParDes::modulationSourceText,
                 { { -1, "OFF" }, { 0, "OFF" }, { 1, "Mod Wheel" }, { 3, "MIDI 3" }, { -2, "MIDI -2" }, { 50, "~BCkl4" },
                   { 59, "~ Bckl" }, { 100, "Attvel" }, { 118, "FUN 3" }, { 127, "ON" }, { 128, "-ON" }, { 132, "GHiKey" },
                   { 133, "" }, { 200, "" }, { 251, "" }, { 252, "Roll Off" }, { 253, "MPrs+MW" },
                   { 254, "Slider 9 + Sw 9" }, { 255, "Soft Pd+ MW" }, { 256, "" } });
}

TEST (ParDesEnumerations, ArpeggiatorLists)
{
    expectTexts ("latchModeText",
                 ParDes::latchModeText,
                 { { 0, "Keys" }, { 1, "Overplay" }, { 2, "Arpeg" }, { 3, "Add" }, { 4, "Auto" }, { 5, "Pedals" },
                   { 6, "AutoHold" }, { 7, "1NoteAuto" }, { 8, "1NoteAutoLow" }, { 9, "1NoteAutoHi" }, { 10, "" }, { -1, "" } });
    expectTexts ("playOrderText",
                 ParDes::playOrderText,
                 { { 0, "Played" }, { 1, "Upwards" }, { 2, "Downwards" }, { 3, "UpDown" }, { 4, "UpDown Repeat" },
                   { 5, "Random" }, { 6, "Shuffle" }, { 7, "Walking" }, { 8, "Simultaneous" }, { 9, "" }, { -1, "" } });
    expectTexts ("limitOptionText",
                 ParDes::limitOptionText,
                 { { 0, "Stop" }, { 1, "Reset" }, { 2, "Unipolar" }, { 3, "Bipolar" }, { 4, "Float Reset" },
                   { 5, "Float Unipolar" }, { 6, "Float Bipolar" }, { 7, "" }, { -1, "" } });
    // 7 to 10 are Human1 to 4, 11 to 14 Chimp1 to 4 and 15 to 23 MissNotes1 to 9, so 23 is the
    // last value with a text.
    expectTexts ("arpVelocityText",
                 ParDes::arpVelocityText,
                 { { 0, "First" }, { 1, "Played" }, { 2, "Last" }, { 3, "Aftertouch" }, { 4, "MIDI 109" }, { 5, "Fixed" },
                   { 6, "Pattern" }, { 7, "Human1" }, { 10, "Human4" }, { 11, "Chimp1" }, { 14, "Chimp4" },
                   { 15, "MissNotes1" }, { 23, "MissNotes9" }, { 24, "" }, { -1, "" } });
    // -1 and 0 both read NONE. Values outside 1..7 other than those two show as the bare number,
    // -2 and 100 included.
    expectTexts ("durationPatternText",
                 ParDes::durationPatternText,
                 { { -2, "-2" }, { -1, "NONE" }, { 0, "NONE" }, { 1, "Long-Short" }, { 2, "Long-2Short" },
                   { 3, "Long-3Short" }, { 4, "6 Short" }, { 5, "8 Short" }, { 6, "12 Short" }, { 7, "16 Short" },
                   { 8, "8" }, { 100, "100" } });
    // Riff and arp zones 1 to 4 show plain and zones 5 to 16 in parentheses. 17 is the main song
    // and arp zones start at 18, so 21 reads Arp Zone 4 and 22 reads (Arp Zone 5).
    expectTexts ("arpSyncZoneText",
                 ParDes::arpSyncZoneText,
                 { { 0, "First Riff/Sng/Arp" }, { 1, "Riff Zone 1" }, { 4, "Riff Zone 4" }, { 5, "(Riff Zone 5)" },
                   { 16, "(Riff Zone 16)" }, { 17, "Main Song" }, { 18, "Arp Zone 1" }, { 21, "Arp Zone 4" },
                   { 22, "(Arp Zone 5)" }, { 33, "(Arp Zone 16)" }, { 34, "First Riff" }, { 35, "First Arp" },
                   { 36, "" }, { -1, "" } });
}
