/*
 * Checks three grid variants: DovGrid_Prg over hand-built program banks, DovGrid_Mlt over the
 * engine's setup bank, and ArpPGrid over the engine's arp presets. programsWith writes one program
 * per category and sub-type pair, which lets the tests check listener dispatch on double click,
 * the event words a selection produces, and the category picture chosen for each pair. The picture
 * is checked twice: once through LCD_Comp::categoryIconIndex and once by reading a SkinMarker
 * colour from the rendered grid. The renders are also saved through testsupport::saveRender.
 */
#include "GridTestSupport.h"
#include "object_model/ObjMultiInfoClass.h"
#include "widgets/ArpPGrid.h"
#include "widgets/DovGrid_Mlt.h"
#include "widgets/DovGrid_Prg.h"
#include "MIDI_Engine/MidiCntrState.h"
#include "support/FakeMidiBackend.h"
#include "widgets/LCD_Comp.h"
#include "widgets/SkinMarker.h"

using namespace gridtest;

namespace
{
struct Pair
{
    int category, subType;
};

/** Programs 1.. with the given category and sub-type bytes. */
juce::MemoryBlock programsWith (const std::vector<Pair>& pairs)
{
    factorygen::BankImageWriter w (ObjectType::program);
    int n = 1;
    for (auto p : pairs)
    {
        factorygen::ObjectBytes b (200);
        // Each program is 200 bytes, with its name at offset 0, the category byte at 30 and the
        // sub-type byte at 31.
        b.name (0, "Prog " + juce::String (n)).byte (30, p.category).byte (31, p.subType);
        w.addObject (n++, b.block());
    }
    // After the loop n is one past the last program, so three pairs give programs 1 to 3 followed
    // by an empty record 4.
    w.addEmptyRecord (n);
    return w.getImage();
}

struct Listener : PrGridListener
{
    juce::StringArray* log;
    juce::String name;
    Listener (juce::String n, juce::StringArray& l) : log (&l), name (std::move (n)) {}
    // Each call appends "name:code:value" to the shared log, which keeps the call order of several
    // listeners visible in one array.
    void prGridEvent (DovGrid_Prg*, int code, int value) override { log->add (name + ":" + juce::String (code) + ":" + juce::String (value)); }
};

void layOutCards (ObjectGridBase& grid, juce::Array<int> widths)
{
    // Eight rows of 58 give a height of 464, and the 290 list width sits inside the 320 wide
    // bounds.
    grid.listWidth = 290;
    grid.setColumnWidths (widths);
    grid.setRowLayout (128, 58, 2);
    grid.setColourScheme (0);
    grid.setGridBounds (0, 0, 320, 58 * 8);
}

/** The category picture drawn for row 0 (at (50, 5) with the owners' widths),
    as the sheet cell index column * 5 + row; -1 when none was drawn. */
int pictureCellOfFirstRow (DovGrid_Prg& grid)
{
    auto image = testsupport::renderComponent (grid);
    // Samples one pixel inside the top-left corner of the picture, where the skin places a marker
    // colour that identifies the sheet cell.
    return SkinMarker::indexOf (image.getPixelAt (51, 6), SkinMarker::categoryIcons);
}
} // namespace

TEST (DovGrid_Prg, DoubleClickGoesToTheListenersNotToTheWords)
{
    ObjectBank bank;
    bank.loadBank (ObjectType::program, programsWith ({ { 1, 1 }, { 2, 0 }, { 3, 0 } }), 1, 10);
    DovGrid_Prg grid (&bank);
    layOutCards (grid, { 40, 232, 0, 0 });
    grid.setObjectType (11, 4);
    grid.listObjects (4, 0);
    ASSERT_EQ (grid.getListedIds(), juce::Array<int> ({ 1, 2, 3 }));

    juce::StringArray log;
    Listener a ("A", log), b ("B", log);
    grid.addPrGridListener (&a);
    grid.addPrGridListener (&b);
    // A is registered twice, yet the expected log has one entry per listener with B first, so a
    // duplicate registration adds no second call.
    grid.addPrGridListener (&a);

    // y = 68 falls in the second 58-pixel row, so the double click lands on program 2.
    doubleClick (grid, 100, 58 + 10);
    EXPECT_EQ (log, juce::StringArray ({ "B:15:2", "A:15:2" }));
    // The grid writes one kind-7 word for id 2 per press, and the double click itself reaches only
    // the listeners.
    EXPECT_EQ (drain (grid.events), (Words { { 7, 2 }, { 7, 2 } }));

    // Selecting with the second argument true gives two words: kind 14 first, then a word whose
    // context 11 and channel 4 come from setObjectType (11, 4) and whose value is the id 3.
    grid.selectId (3, true);
    const auto words = grid.events;
    ASSERT_EQ (words.size(), 2);
    EXPECT_EQ (EventWords::eventKind (words[0]), 14);
    EXPECT_EQ (EventWords::eventContext (words[1]), 11);
    EXPECT_EQ (EventWords::eventChannel (words[1]), 4);
    EXPECT_EQ (EventWords::eventValue (words[1]), 3);
}

TEST (DovGrid_Prg, CategoryPicturesFollowTheSharedMap)
{
    struct Case
    {
        Pair pair;
        int column, row; // -1: no picture
    };
    // A column of -1 means no picture is drawn, and categoryIconIndex / 128 must then equal the
    // category itself. For example, { 22, 0 } expects 22 and no marker, while { 5, 1 } expects
    // column 9, row 1, which is cell 9 * 5 + 1 = 46.
    const Case cases[] = {
        { { 14, 0 }, 14, 0 }, { { 5, 1 }, 9, 1 },  { { 7, 3 }, 8, 0 },  { { 11, 2 }, 14, 1 }, { { 1, 3 }, 1, 2 },
        { { 0, 9 }, 0, 0 },   { { 12, 2 }, 16, 0 }, { { 13, 4 }, 20, 0 }, { { 22, 0 }, -1, -1 }, { { 14, 6 }, -1, -1 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (LCD_Comp::categoryIconIndex (c.pair.category, c.pair.subType) / 128, c.column >= 0 ? c.column : c.pair.category);

        ObjectBank bank;
        bank.loadBank (ObjectType::program, programsWith ({ c.pair }), 1, 2);
        DovGrid_Prg grid (&bank);
        layOutCards (grid, { 40, 232, 0, 0 });
        grid.listObjects (4, 0);
        EXPECT_EQ (pictureCellOfFirstRow (grid), c.column >= 0 ? c.column * 5 + c.row : -1)
            << c.pair.category << "/" << c.pair.subType;
    }
}

TEST (DovGrid_Prg, PaintsCardsWithTheSelectedCardHighlighted)
{
    LoadedBank programs (ObjectType::program);
    DovGrid_Prg grid (&programs.bank);
    layOutCards (grid, { 40, 232, 0, 0 });
    grid.listObjects (4, 0);
    // Selecting the second listed id with false still scrolls it to the top, which is why the top
    // row becomes 1 below.
    grid.selectId (grid.getListedIds()[1], false); // brought to the top

    auto image = testsupport::renderComponent (grid);
    testsupport::saveRender (image, "dovgrid_prg_cards");

    // each card's corner marker names the card picture: 1 selected, 0 plain
    EXPECT_EQ (grid.getTopRow(), 1);
    EXPECT_EQ (SkinMarker::indexOf (image.getPixelAt (1, 1), SkinMarker::rowCard), 1);
    EXPECT_EQ (SkinMarker::indexOf (image.getPixelAt (1, 58 + 1), SkinMarker::rowCard), 0);

    // amber number ink at x 7..20 of the first row
    int amber = 0;
    // Counts amber pixels (red above 150, green above 100, blue below 80) in x 7..19 and y 4..19,
    // where the first row's number is drawn.
    for (int y = 4; y < 20; ++y)
        for (int x = 7; x < 20; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            amber += c.getRed() > 150 && c.getGreen() > 100 && c.getBlue() < 80 ? 1 : 0;
        }
    EXPECT_GT (amber, 3);
}

TEST (DovGrid_Mlt, ListsTheEngineSetupBankThroughTheHook)
{
    LoadedBank setups (ObjectType::setup);

    {
        // With no engine nothing is listed, and rendering the empty grid must still work.
        DovGrid_Mlt orphan (nullptr);
        layOutCards (orphan, { 40, 160, 0, 0 });
        orphan.listObjects (4, 0);
        EXPECT_EQ (orphan.getNumListedRows(), 0) << "no engine: nothing listed";
        testsupport::renderComponent (orphan);
    }

    // A fresh engine runs on the factory banks, the same ones generated here.
    MidiCntrState engine (std::make_shared<testsupport::FakeMidiBackend>());
    DovGrid_Mlt grid (&engine);
    layOutCards (grid, { 40, 160, 0, 0 });
    grid.setObjectType (114, 2);
    grid.listObjects (4, 0);
    juce::Array<int> expected;
    // Expected ids are those generated with more than 20 bytes whose number does not pass the
    // setup bank's last factory number.
    for (auto& entry : setups.generated.objects)
        if (setups.exists (entry.first) && entry.first <= FactoryBanks::getLastNumber (ObjectType::setup))
            expected.add (entry.first);
    EXPECT_EQ (grid.getListedIds(), expected);

    grid.selectId (expected.getLast(), true);
    // Selecting the last setup writes kind 14 then kind 7, both carrying that id as the value.
    EXPECT_EQ (drain (grid.events), (Words { { 14, expected.getLast() }, { 7, expected.getLast() } }));

    auto image = testsupport::renderComponent (grid);
    testsupport::saveRender (image, "dovgrid_mlt_cards");
}

TEST (ArpPGrid, ListsPresetsAndReportsOnlyKindAndNumber)
{
    LoadedBank presets (ObjectType::arpPreset);
    MidiCntrState engine (std::make_shared<testsupport::FakeMidiBackend>());

    ArpPGrid grid (&engine);
    // Laid out by hand because these rows are 34 high and a third, 120 wide column holds the style
    // text.
    grid.listWidth = 330;
    grid.setColumnWidths ({ 40, 160, 120, 0 });
    grid.setRowLayout (128, 34, 2);
    grid.setColourScheme (0);
    grid.setGridBounds (0, 0, 360, 544);
    grid.listObjects (4, 0);

    juce::Array<int> expected;
    for (auto& entry : presets.generated.objects)
        if (presets.exists (entry.first))
            expected.add (entry.first);
    ASSERT_EQ (grid.getListedIds(), expected);

    press (grid, 100, 34 + 5);
    doubleClick (grid, 100, 5);
    const auto words = grid.events;
    ASSERT_EQ (words.size(), 4);
    // The first word is exactly kind 7 shifted to bit 48 plus the id of row 1, with nothing else
    // set. The loop below confirms that context, channel and index stay zero for all four words.
    EXPECT_EQ (words[0], ((EventWord) 7 << 48) + (EventWord) expected[1]);
    EXPECT_EQ (EventWords::eventKind (words[3]), 13);
    for (auto w : words)
    {
        EXPECT_EQ (EventWords::eventContext (w), 0);
        EXPECT_EQ (EventWords::eventChannel (w), 0);
        EXPECT_EQ (EventWords::eventIndex (w), 0);
    }

    auto image = testsupport::renderComponent (grid);
    testsupport::saveRender (image, "arppgrid_presets");

    // the style text is orange at the right of the rows
    int orange = 0;
    // Scans the first four rows between x 200 and 321 for orange pixels: red above 150, green
    // between 60 and 140, blue below 60.
    for (int y = 0; y < 34 * 4; ++y)
        for (int x = 200; x < 322; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            orange += c.getRed() > 150 && c.getGreen() > 60 && c.getGreen() < 140 && c.getBlue() < 60 ? 1 : 0;
        }
    EXPECT_GT (orange, 10);
}
