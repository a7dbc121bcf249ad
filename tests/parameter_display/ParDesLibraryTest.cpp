/*
 * Checks ParDes's value-text router and its helpers. getParameterValueText turns a format id and
 * an int value into display text, and the expected pairs go through expectFormats. Ids that name
 * objects call the ObjectNameLookup given to setObjectNameLookup. Here that lookup is FakeBanks,
 * whose list of asked pairs shows which texts query it. Note-name helpers are checked on sample
 * values and on all 128 MIDI notes, and the popup look-and-feel factory is checked for its colours
 * and by drawing into images.
 */
#include "parameter_display/ParDes.h"
#include "parameter_display/TextCases.h"

#include <map>
#include <set>

using namespace pardestest;

namespace
{
/** Stands in for the object banks: a few named objects per type. */
struct FakeBanks
{
    // Keyed by (object type, object number). Any pair not listed here resolves to an empty String,
    // which is what the "13 " and "" expectations below rely on.
    std::map<std::pair<int, int>, juce::String> names {
        { { 138, 12 }, "Grand Piano" }, { { 156, 3 }, "Hall Chain" },    { { 112, 4 }, "Song Four" },
        { { 163, 5 }, "Shift Five" },   { { 164, 6 }, "Vel Six" },       { { 103, 7 }, "Just Tuning" },
        { { 133, 8 }, "Drum Map" },     { { 155, 9 }, "Split Setup" },   { { 168, 1 }, "Arp One" },
        { { 168, 2 }, "Arp Two" },
    };
    // Every call through the lookup appends its pair here, so a test can clear it and then prove
    // that certain texts never query the banks. It is mutable so the lookup can record calls even
    // when the banks are only read.
    mutable std::vector<std::pair<int, int>> asked;

    // The returned callable captures this, so the FakeBanks must outlive every ParDes that holds
    // the lookup.
    ParDes::ObjectNameLookup lookup()
    {
        return [this] (int type, int number)
        {
            asked.emplace_back (type, number);
            // A single map probe. A missing pair falls through to an empty String rather than a
            // default name.
            auto it = names.find ({ type, number });
            return it != names.end() ? it->second : juce::String();
        };
    }
};
} // namespace

TEST (ParDesLibrary, RoutesEveryFormatIdRange)
{
    // A default-constructed ParDes has no lookup, so none of the ids below may depend on object
    // names.
    ParDes parDes;
    // Each triple is (format id, value, expected text). For example, 744 shows "Bank n+1" (31
    // gives "Bank 32"), and 778 shows "OFF" only for 0. Ids 745, 600, 743, 776, 785 and 2000 give
    // empty text, while 2001 gives the number plus a blank, or "NONE" for 0.
    expectFormats (parDes,
                   { { 0, 5, "5" },         { 99, -5, "-5" },       { -7, 12, "12" },         { 744, 0, "Bank 1" },
                     { 744, 31, "Bank 32" }, { 777, 60, "C4" },      { 778, 0, "OFF" },        { 778, -1, "ON" },
                     { 778, 1, "ON" },       { 779, -1, "OFF" },     { 779, 0, "0" },          { 779, 7, "7" },
                     { 780, -2, "-2 ST" },   { 781, 50, "50 ct" },   { 782, 100, "100%" },     { 783, -1, "NONE" },
                     { 783, 0, "0" },        { 784, -6, "-6 dB" },   { 745, 3, "" },           { 600, 3, "" },
                     { 743, 3, "" },         { 776, 3, "" },         { 785, 3, "" },           { 2000, 3, "" },
                     { 2001, 5, "5 " },      { 2001, 0, "NONE" },    { 107, -1, "L: 1" },      { 204, 20, "22 ct" },
                     { 339, 5, "Bump" },     { 400, 2, "MULTI" },    { 519, 3, "Riff Zone 3" } });
}

TEST (ParDesLibrary, ObjectNamesComeFromTheHandedLookup)
{
    FakeBanks banks;
    ParDes parDes;
    parDes.setObjectNameLookup (banks.lookup());

    // Each family here is a pair of ids. The even id x00 gives "number name" and x01 gives the
    // name alone, e.g. 2200 with 3 gives "3 Hall Chain". For 2100 and 2101, a value of 0 or below
    // gives "NONE". For 2103 and 2104, 0 or -1 gives "Current Program". A number with no bank
    // entry (13) leaves a blank after the number. 2900 with 1 shows "Edited Arp" in place of the
    // bank name.
    expectFormats (parDes,
                   { { 2100, 0, "NONE" },           { 2100, -3, "NONE" },       { 2101, 0, "NONE" },
                     { 2103, 0, "Current Program" }, { 2104, -1, "Current Program" },
                     { 2100, 12, "12 Grand Piano" }, { 2101, 12, "Grand Piano" }, { 2102, 12, "12 Grand Piano" },
                     { 2103, 12, "12 Grand Piano" }, { 2104, 12, "12 Grand Piano" },
                     { 2200, 3, "3 Hall Chain" },    { 2201, 3, "Hall Chain" },
                     { 2300, 4, "4 Song Four" },     { 2301, 4, "Song Four" },
                     { 2400, 5, "5 Shift Five" },    { 2401, 5, "Shift Five" },
                     { 2500, 6, "6 Vel Six" },       { 2501, 6, "Vel Six" },
                     { 2600, 7, "7 Just Tuning" },   { 2601, 7, "Just Tuning" },
                     { 2700, 8, "8 Drum Map" },      { 2701, 8, "Drum Map" },
                     { 2800, 9, "9 Split Setup" },   { 2801, 9, "Split Setup" },
                     { 2900, 1, "Edited Arp" },      { 2901, 1, "Arp One" },      { 2900, 2, "2 Arp Two" },
                     { 2100, 13, "13 " },            { 2101, 13, "" },            { 2999, 4, "4 " },
                     { 2202, 3, "3 " } });

    // Texts that need no object do not ask the banks.
    banks.asked.clear();
    // Neither the plain number format 2001 nor the fixed "Edited Arp" case for 2900 should add to
    // asked.
    parDes.getParameterValueText (2001, 4);
    parDes.getParameterValueText (2900, 1);
    EXPECT_TRUE (banks.asked.empty()) << "no bank holds these texts";
}

TEST (ParDesLibrary, WithoutALookupObjectsShowNoName)
{
    ParDes parDes;
    // With no lookup, a numbered object keeps its number and trailing blank but gets no name.
    // Fixed texts still appear.
    EXPECT_EQ (parDes.getParameterValueText (2100, 12), "12 ");
    EXPECT_EQ (parDes.getParameterValueText (2101, 12), "");
    EXPECT_EQ (parDes.getParameterValueText (2900, 1), "Edited Arp");
    EXPECT_EQ (parDes.getParameterValueText (2103, 0), "Current Program");

    FakeBanks banks;
    parDes.setObjectNameLookup (banks.lookup());
    EXPECT_EQ (parDes.getParameterValueText (2100, 12), "12 Grand Piano");
    // Passing nullptr removes the lookup again, so the ParDes returns to the unnamed form.
    parDes.setObjectNameLookup (nullptr);
    EXPECT_EQ (parDes.getParameterValueText (2100, 12), "12 ");
}

TEST (ParDesLibrary, NoteNames)
{
    // Octave is note / 12 - 1, so 60 gives C4 and 69 gives A4. Values past 127 keep counting (128
    // gives "G#9"). For negative values, only multiples of 12 get a letter (-12 gives "C-2"). Any
    // other negative value shows just the octave number, e.g. -13 gives "-2".
    expectTexts ("noteNameText",
                 ParDes::noteNameText,
                 { { 0, "C-1" }, { 1, "C#-1" }, { 11, "B-1" }, { 12, "C0" }, { 59, "B3" }, { 60, "C4" }, { 61, "C#4" },
                   { 69, "A4" }, { 70, "A#4" }, { 120, "C9" }, { 127, "G9" }, { 128, "G#9" },
                   { -1, "-1" }, { -11, "-1" }, { -12, "C-2" }, { -13, "-2" }, { -24, "C-3" } });
}

TEST (ParDesLibrary, NoteNamesOverTheWholeMidiRange)
{
    const juce::StringArray letters { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    std::set<juce::String> seen;

    // For 61, note % 12 is 1, so the name must start with "C#". The text after that letter must
    // parse to 61 / 12 - 1 = 4.
    for (int note = 0; note < 128; ++note)
    {
        const auto name = ParDes::noteNameText (note);
        seen.insert (name);

        // Letter (sharps only), then the octave with no blank between.
        const auto octave = name.fromFirstOccurrenceOf (letters[note % 12], false, false);
        EXPECT_TRUE (name.startsWith (letters[note % 12])) << name;
        EXPECT_EQ (octave.getIntValue(), note / 12 - 1) << name;
        EXPECT_FALSE (name.containsChar (' ')) << name;
    }

    // 128 distinct strings prove that no two MIDI notes share a name.
    EXPECT_EQ (seen.size(), 128u);
}

TEST (ParDesLibrary, NoteLettersAndTheSpacedNoteFormat)
{
    // Only 0..11 give a letter, and each keeps a trailing blank. Values such as 12 or -1 give
    // empty text.
    expectTexts ("noteLetterText",
                 ParDes::noteLetterText,
                 { { 0, "C " }, { 1, "C# " }, { 4, "E " }, { 10, "A# " }, { 11, "B " }, { 12, "" }, { -1, "" } });

    ParDes parDes;
    // Format 132 puts a blank between letter and octave, so 60 gives "C 4". Any negative value
    // gives "None".
    expectFormats (parDes,
                   { { 132, 60, "C 4" }, { 132, 0, "C -1" }, { 132, 127, "G 9" }, { 132, 61, "C# 4" },
                     { 132, -1, "None" }, { 132, -200, "None" } });
}

TEST (ParDesLibrary, UnlistedIdsOfEveryFamilyShowTheNumber)
{
    const std::initializer_list<int> numberIds {
        100, 101, 102, 110, 111, 112, 113, 114, 115, 116, 128, 129, 133, 136, 150, 199,
        200, 201, 215, 220, 241, 262, 264, 280, 299,
        300, 301, 302, 316, 322, 323, 325, 326, 334, 335, 345, 350, 351, 360, 361, 362, 374, 390, 399,
        401, 450, 499,
        503, 510, 514, 517, 521, 560, 599
    };

    ParDes parDes;
    // Each id is paired with values of both signs, including 12345 far outside any MIDI range. The
    // text must equal juce::String (value) exactly.
    for (int id : numberIds)
        for (int value : { -5, 0, 7, 12345 })
            EXPECT_EQ (parDes.getParameterValueText (id, value), juce::String (value)) << "format " << id;
}

TEST (ParDesLibrary, EmptyFormatsShowNothingForEveryValue)
{
    const std::initializer_list<int> emptyIds {
        117, 123, 124, 125, 127,
        202, 203, 205, 208, 216, 217, 218, 219, 221, 225, 230, 235, 240, 242, 244, 246, 247, 248, 250, 251, 253, 257, 258, 263,
        338, 341, 342, 343, 367, 369
    };

    ParDes parDes;
    // Even large or negative values must yield empty text for these ids.
    for (int id : emptyIds)
        for (int value : { -1000, -1, 0, 1, 64, 1000 })
            EXPECT_EQ (parDes.getParameterValueText (id, value), "") << "format " << id << ", value " << value;

    EXPECT_EQ (ParDes::emptyValueText (42), "");
}

TEST (ParDesLibrary, PopupLookIsWhiteOnBlackWithAGreyHighlight)
{
    // The factory returns an owning pointer, so the test holds it for the rest of its body.
    auto look = ParDes::makePopupLookAndFeel();
    ASSERT_NE (look, nullptr);

    EXPECT_EQ (look->findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff000000));
    EXPECT_EQ (look->findColour (juce::PopupMenu::textColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (look->findColour (juce::PopupMenu::headerTextColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (look->findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xff808080));
    EXPECT_EQ (look->findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xffffffff));

    // A new object each time: every menu owns its own.
    auto other = ParDes::makePopupLookAndFeel();
    // Two calls must give different objects, so freeing one menu's look cannot affect another's.
    EXPECT_NE (look.get(), other.get());
}

TEST (ParDesLibrary, PopupLookDrawsAMenuWhiteOnBlack)
{
    auto look = ParDes::makePopupLookAndFeel();

    // The final true clears the image to transparent, so any opaque pixel read later comes from
    // the drawing.
    juce::Image image (juce::Image::ARGB, 120, 24, true);
    {
        juce::Graphics g (image);
        // The Graphics lives in its own scope so that drawing is finished before pixels are read.
        look->drawPopupMenuBackground (g, 120, 24);
    }
    EXPECT_EQ (image.getPixelAt (60, 13), juce::Colour (0xff000000));

    juce::Image highlighted (juce::Image::ARGB, 120, 24, true);
    {
        juce::Graphics g (highlighted);
        // The flags are separator false, active true, highlighted true, ticked false and submenu
        // false, so the whole item area should get the highlight fill.
        look->drawPopupMenuItem (g, { 0, 0, 120, 24 }, false, true, true, false, false, "Item", {}, nullptr, nullptr);
    }
    // The pixel at (2, 2) lies in the highlighted background, clear of the "Item" text.
    EXPECT_EQ (highlighted.getPixelAt (2, 2), juce::Colour (0xff808080));
}
