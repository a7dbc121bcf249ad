// The controller pages (WHEEL to KEYS) and the RIBBON page: what their rows
// send for the zone shown, what they show per zone and per mode, how they
// scroll and what they hand to the screen.
#include "setup_editor/SetupEditFixture.h"

#include "setup_editor/Multi_Key.h"
#include "setup_editor/Multi_Slider.h"
#include "setup_editor/Multi_Switch.h"
#include "setup_editor/Setp_Ribbon.h"
#include "setup_editor/SetupControllerPages.h"
#include "widgets/LscrollClass.h"

using namespace testsupport;

namespace
{
// Expected layout of one controller tab: the page type to open, a name for traces and render
// files, each row's caption and controller index in order, the row height, the scroll bar's
// maximum and the bar's wheel step.
struct ControllerPageDef
{
    int type;
    const char* name;
    std::vector<std::pair<juce::String, int>> rows; // caption, controller index
    // Rows are stacked at index times this height, so row 4 of a 110-high page starts at y 440.
    int rowHeight;
    // Also decides the row width: 780 with a bar, 840 without, because the bar takes the right
    // edge from x 795.
    int scrollMaximum; // 0: no scroll bar
    // Distance one wheel notch moves the rows; the wheel checks expect 20 on the knob page and 60
    // on the pads page, matching the entries below.
    int wheelStep;
};

// Built once as a function-local static and returned by reference; the tests walk it in this
// order, so the editor visits the wheel tab first and the pads tab last.
const std::vector<ControllerPageDef>& controllerPageDefs()
{
    static const std::vector<ControllerPageDef> defs = {
        { SetupEdit::wheelPage, "wheel", { { "Pitch Up", 0 }, { "Pitch Down", 1 }, { "Mod Wheel", 2 } }, 76, 0, 0 },
        { SetupEdit::swPedalPage, "sw_pedal", { { "Pedal SW 1a", 5 }, { "Pedal SW 1b", 17 }, { "Pedal SW 2a", 6 }, { "Pedal SW 2b", 7 } }, 110, 0, 0 },
        { SetupEdit::ccPedalPage, "cc_pedal", { { "CC Pedal 1", 8 }, { "CC Pedal 2", 9 } }, 76, 0, 0 },
        { SetupEdit::pressurePage, "pressure", { { "Pressure", 3 } }, 76, 0, 0 },
        { SetupEdit::switchPage, "switch",
          { { "CC Sequencer", 1 }, { "Variation Sw.", 4 }, { "Arp Sw.", 3 }, { "Arp Latch", 2 }, { "Switch 1", 8 }, { "Switch 2", 9 },
            { "Switch 3", 10 }, { "Switch 4", 11 }, { "Switch 5", 12 }, { "Switch 6", 13 }, { "Switch 7", 14 }, { "Switch 8", 15 }, { "Switch 9", 16 } },
          110, 1000, 40 },
        { SetupEdit::sliderPage, "slider",
          { { "Slider 1", 4 }, { "Slider 2", 5 }, { "Slider 3", 6 }, { "Slider 4", 7 }, { "Slider 5", 14 }, { "Slider 6", 15 },
            { "Slider 7", 16 }, { "Slider 8", 17 }, { "Slider 9", 18 } },
          76, 420, 1 },
        { SetupEdit::knobPage, "knob",
          { { "Knob 1", 19 }, { "Knob 2", 20 }, { "Knob 3", 21 }, { "Knob 4", 22 }, { "Knob 5", 23 }, { "Knob 6", 24 }, { "Knob 7", 25 },
            { "Knob 8", 26 }, { "Knob 9", 27 } },
          76, 228, 20 },
        { SetupEdit::keysPage, "keys",
          { { "Key 1", 18 }, { "Key 2", 19 }, { "Key 3", 20 }, { "Key 4", 21 }, { "Key 5", 22 }, { "Key 6", 23 }, { "Key 7", 24 },
            { "Key 8", 25 }, { "Key 9", 26 }, { "Key 10", 27 }, { "Key 11", 28 }, { "Key 12", 29 } },
          110, 440, 1 },
        { SetupEdit::padsPage, "pads",
          { { "Pad 1", 30 }, { "Pad 2", 31 }, { "Pad 3", 32 }, { "Pad 4", 33 }, { "Pad 5", 34 }, { "Pad 6", 35 }, { "Pad 7", 36 },
            { "Pad 8", 37 }, { "Pad 9", 38 }, { "Pad 10", 39 }, { "Pad 11", 40 }, { "Pad 12", 41 }, { "Pad 13", 42 },
            { "Pad 14", 43 }, { "Pad 15", 44 }, { "Pad 16", 45 } },
          110, 1400, 60 },
    };
    return defs;
}

// Switch indexes whose destination the instrument takes with a4 1 the second time.
bool ctrlPageSecondDestinationIsOne (int index)
{
    // Linear search of eleven fixed indexes; any other index, such as 9 for Switch 2, gives 0.
    // Only the Destination case of the field test uses it, for the second message a switch row's
    // Destination change sends.
    for (int i : { 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 16 })
        if (i == index)
            return true;
    return false;
}

// Fixture for the controller pages: a six-zone built setup on the instrument side and a local
// buffer, plus helpers that build a page either through the editor or on its own and capture what
// a user change sends.
struct ControllerPages : public SetupEditFixture
{
    // Sizes both the instrument's setup and the local buffer and bounds the per-zone loops; every
    // zone a test shows stays below it.
    static constexpr int zones = 6;

    void SetUp() override
    {
        // The base setup runs first, because the instrument setup and the local buffer it prepares
        // are what the next lines fill.
        SetupEditFixture::SetUp();
        instrumentSetup.loadBuiltSetup ("CONTROLLERS", zones, 21);
        // Eight controller-table values for the instrument; the per-key velocity tests replace one
        // zone's table reply with their own.
        instrumentSetup.setControllerTable ({ 11, 12, 13, 14, 15, 16, 17, 18 }, 0);
        localHolds (zones, 5);
    }

    void TearDown() override
    {
        // The loose page was built around engine.get(), so it is released before the base fixture
        // tears down.
        loosePage = nullptr;
        SetupEditFixture::TearDown();
    }

    /** A page on its own, as the screen builds and loads it, but with no
        screen reacting to what the instrument answers. */
    ControllerPage& makeLoosePage (int type, int zone)
    {
        // Ownership moves from the factory's pointer into loosePage, which destroys any page a
        // previous call returned; a reference taken from an earlier call must not be used after
        // the next one.
        auto made = makeSetupControllerPage (type, engine.get());
        loosePage.reset (dynamic_cast<ControllerPage*> (made.release()));
        EXPECT_NE (loosePage, nullptr);
        // The same bounds the editor-built pages are checked to have, so row widths and scroll
        // geometry match between the two ways of building a page.
        loosePage->setScreenBounds (1.0f, 110, 160, 840, 500);
        // The only load this page gets: with no screen attached, nothing reloads it when the
        // instrument replies.
        loosePage->setZone (zone);
        return *loosePage;
    }

    ControllerPage& shownPage()
    {
        // Null when the editor shows a page that is not a ControllerPage, and the EXPECT records
        // that.
        auto* page = dynamic_cast<ControllerPage*> (editor->getPage());
        EXPECT_NE (page, nullptr);
        return *page;
    }

    /** The editor on the page of that tab, showing that zone. */
    ControllerPage& openOnPage (int type, int zone)
    {
        // The editor is opened once per test and then reused, so a test walking every tab switches
        // pages instead of reopening; settling after the open lets the first load finish before
        // any click.
        if (editor == nullptr)
        {
            openEditor();
            settle();
        }

        // Tab first, then the zone, then one settle, so the page of that tab is the one that loads
        // the zone and the caller sees its finished state.
        editor->getTabForPage (type)->notifyButtonListeners();
        editor->getZoneButton (zone)->notifyButtonListeners();
        settle();
        return shownPage();
    }

    // Channel-1 sequence for a five-part address; the value is offset by 8192 and split into a
    // high and a low seven-bit part. For example, -120 becomes 8072, sent as 63 and 8, and 100
    // becomes 8292, sent as 64 and 100, as the wire bytes in the field test show.
    static juce::MemoryBlock param (std::array<int, 5> a, int value)
    {
        return sequenceBytes (1, a, (value + 8192) / 128, (value + 8192) % 128);
    }

    static juce::MemoryBlock setupRequest (int subCode, int zone)
    {
        // Fixed request bytes in which only the sub-code and the zone vary; sub-code 2 follows a
        // new mode and sub-code 5 a PER KEY velocity, as the field test expects.
        return bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x0b, 0, 0, 0, subCode, zone, 0, 0xf7 });
    }

    /** A user change of the control, and what the page makes of it. */
    juce::MemoryBlock edit (TavCont& control, int value)
    {
        // Everything sent while the lambda runs is returned; the pump lets work the page posts to
        // the message loop send its bytes inside the capture instead of leaking into a later step.
        return capture ([&] {
            control.userSetValue (value);
            pumpMessages (20);
        });
    }

    /** Every visible control's index. */
    static std::vector<int> visibleControls (const ControllerRow& row)
    {
        // Indexes of the controls whose component is visible, in control order, so they compare
        // directly with the mode test's expected lists.
        std::vector<int> out;
        for (int i = 0; i < row.getNumControls(); ++i)
            if (row.getControl (i)->isVisible())
                out.push_back (i);
        return out;
    }

    // Checked apart from visibility because the row draws the captions itself; the mode test
    // expects the two lists to agree.
    static std::vector<int> drawnCaptions (const ControllerRow& row)
    {
        std::vector<int> out;
        for (int i = 0; i < row.getNumControls(); ++i)
            if (row.isCaptionDrawn (i))
                out.push_back (i);
        return out;
    }

    // Inclusive at both ends: range (0, 6) gives seven indexes, 0 to 6.
    static std::vector<int> range (int first, int last)
    {
        std::vector<int> out;
        for (int i = first; i <= last; ++i)
            out.push_back (i);
        return out;
    }

    // Concatenates in the order given, so joined ({ { 0, 1 }, range (7, 15) }) is 0, 1, 7, 8, ...,
    // 15.
    static std::vector<int> joined (std::initializer_list<std::vector<int>> parts)
    {
        std::vector<int> out;
        for (auto& p : parts)
            out.insert (out.end(), p.begin(), p.end());
        return out;
    }

    /** A controller table whose entries' velocities all differ: entry k,
        key i holds k + 2 i. */
    static juce::MemoryBlock distinctVelocityTable()
    {
        // Layout: 19 zero bytes, then 46 entries of 13 bytes, then 10 zero bytes. Each entry's
        // first byte is 13 and the aggregate initialiser zeroes the rest; bytes 5 to 12 then get k
        // + 2 i, so entry 29 holds 29, 31, ..., 43 and entry 45 holds 45 to 59, the values the
        // per-key tests read back.
        juce::MemoryBlock data (19, true);
        for (int k = 0; k < 46; ++k)
        {
            juce::uint8 entry[13] = { 13 };
            for (int i = 0; i < 8; ++i)
                entry[5 + i] = (juce::uint8) (k + 2 * i);
            data.append (entry, sizeof (entry));
        }
        data.append (juce::MemoryBlock (10, true).getData(), 10);
        return data;
    }

    // Held by the fixture so a loose page outlives the helper that built it; TearDown resets it.
    std::unique_ptr<ControllerPage> loosePage;
};
} // namespace

TEST_F (ControllerPages, EachTabBuildsItsRowsInOrder)
{
    // One editor serves every tab in turn, and each tab is opened on zone 0.
    for (auto& def : controllerPageDefs())
    {
        SCOPED_TRACE (def.name);
        auto& page = openOnPage (def.type, 0);

        ASSERT_EQ (page.getNumRows(), (int) def.rows.size());
        // A page with a bar gives it 60 pixels of width: the switch page's rows are 780 wide, the
        // wheel page's 840.
        const int width = def.scrollMaximum > 0 ? 780 : 840;

        for (int i = 0; i < page.getNumRows(); ++i)
        {
            auto& row = *page.getRow (i);
            EXPECT_EQ (row.getCaption(), def.rows[(size_t) i].first);
            EXPECT_EQ (row.getControllerIndex(), def.rows[(size_t) i].second);
            // Rows sit at y = i * rowHeight and span the row width, so the keys page's last row, i
            // 11, starts at y 1210.
            EXPECT_EQ (row.getBounds(), juce::Rectangle<int> (0, i * def.rowHeight, width, def.rowHeight));
        }

        EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (110, 160, 840, 500));
        auto* bar = page.getScrollBar();
        // A bar exists exactly for the pages with a nonzero maximum: switch, slider, knob, keys
        // and pads.
        EXPECT_EQ (bar != nullptr, def.scrollMaximum > 0);

        if (bar != nullptr)
        {
            EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (795, 10, 44, 460));
            EXPECT_EQ (bar->maximum, def.scrollMaximum);
            EXPECT_EQ (bar->wheelStep, def.wheelStep);
        }
    }
}

TEST_F (ControllerPages, EveryControlOfARowSendsItsFieldForTheZoneShown)
{
    // A zone other than 0, so the check shows that the zone byte comes from the zone shown.
    constexpr int zone = 3;

    for (auto& def : controllerPageDefs())
    {
        SCOPED_TRACE (def.name);
        auto& page = makeLoosePage (def.type, zone);
        auto& row = *page.getRow (page.getNumRows() - 1);
        const int index = row.getControllerIndex();
        const bool slider = dynamic_cast<Multi_Slider*> (&row) != nullptr;
        const bool keyTrigger = dynamic_cast<Multi_Key*> (&row) != nullptr;
        // Continuous (slider) rows address a2 2, switch and key-trigger rows a2 3; the knob wire
        // bytes below carry 2, the switch ones 3.
        const int a2 = slider ? 2 : 3;

        for (int c = 0; c < row.getNumControls(); ++c)
        {
            auto& control = *row.getControl (c);
            SCOPED_TRACE (control.getLabel());
            // A value unlike the current one, minimum + 1 when at the minimum and the minimum
            // otherwise, so the edit is a real change and gets sent.
            const int value = control.getValue() == control.getMinimum() ? control.getMinimum() + 1 : control.getMinimum();
            const int a4 = control.a4;

            juce::MemoryBlock expected;
            auto add = [&expected] (const juce::MemoryBlock& b) { expected.append (b.getData(), b.getSize()); };

            // These controls send one message per zone, 0 to 15 in order, whatever zone is shown.
            if (control.allChannels)
            {
                // Entry Position and Exit Value: the controller of every zone.
                for (int z = 0; z < 16; ++z)
                    add (param ({ 5, z, a2, index, a4 }, value));
            }
            else
            {
                add (param ({ 5, zone, a2, index, a4 }, value));
            }

            // After the value comes at most one extra message. A switch row's Destination is sent
            // a second time, with a4 1 or 0 as ctrlPageSecondDestinationIsOne gives for the row's
            // index; slider and key-trigger Destinations send once.
            if (control.formatId == 382)
                add (setupRequest (2, zone)); // a new mode: the zone again
            else if (control.formatId == 384 && value == -1)
                add (setupRequest (5, zone)); // PER KEY: the velocities
            else if (control.getLabel() == "Destination" && ! slider && ! keyTrigger)
                add (param ({ 5, zone, a2, index, ctrlPageSecondDestinationIsOne (index) ? 1 : 0 }, value));

            // Compared as byte vectors so a failure prints where the captured and the expected
            // bytes part.
            EXPECT_EQ (toVector (edit (control, value)), toVector (expected));
        }
    }
}

// Each row kind's controls, in order, with the field each loads and the
// field byte the instrument is sent (the key-trigger row holds one control
// per line of its table: 26); and the wire bytes of one change of each kind.
TEST_F (ControllerPages, EachRowKindAddressesTheFieldsTheInstrumentKnows)
{
    // One control as the row should build it: its label, its parameter number and the a4 byte it
    // sends.
    struct Field
    {
        const char* label;
        int parameter, a4;
    };

    // Appends the sixteen per-key controls that switch and key-trigger rows end with: Key 1 to 8
    // with parameters 10 to 17 and a4 21 to 28, then Vel 1 to 8 with parameters 20 to 27 and a4 31
    // to 38. Vel 3, for example, is parameter 22, sent with a4 33.
    const auto withKeys = [] (std::vector<Field> fields)
    {
        static const char* const keys[] = { "Key 1", "Key 2", "Key 3", "Key 4", "Key 5", "Key 6", "Key 7", "Key 8" };
        static const char* const vels[] = { "Vel 1", "Vel 2", "Vel 3", "Vel 4", "Vel 5", "Vel 6", "Vel 7", "Vel 8" };
        for (int k = 0; k < 8; ++k)
            fields.push_back ({ keys[k], 10 + k, 21 + k });
        for (int k = 0; k < 8; ++k)
            fields.push_back ({ vels[k], 20 + k, 31 + k });
        return fields;
    };

    struct Case
    {
        int pageType;
        std::vector<Field> fields;
    };

    // The knob row has 7 controls, the switch row 8 + 16 = 24 and the key-trigger row 10 + 16 =
    // 26.
    const Case cases[] = {
        { SetupEdit::knobPage,
          { { "Mode", 7, 14 }, { "Destination", 0, 0 }, { "Scale", 2, 1 }, { "Add", 3, 2 }, { "Curve", 6, 7 }, { "Entry Position", 4, 5 }, { "Exit Value", 5, 6 } } },
        { SetupEdit::switchPage,
          withKeys ({ { "Mode", 7, 17 }, { "Type", 6, 6 }, { "Destination", 0, 0 }, { "ON Value", 2, 2 }, { "OFF Value", 3, 3 },
                      { "Entry State", 4, 4 }, { "Exit State", 5, 5 }, { "Velocity", 18, 20 } }) },
        { SetupEdit::keysPage,
          withKeys ({ { "Mode", 7, 17 }, { "Type", 6, 6 }, { "Do", 9, 18 }, { "Key", 8, 19 }, { "Destination", 0, 0 }, { "ON Value", 2, 2 },
                      { "OFF Value", 3, 3 }, { "Entry State", 4, 4 }, { "Exit State", 5, 5 }, { "Velocity", 18, 20 } }) },
    };

    for (const auto& c : cases)
    {
        // Row 0 of each page in zone 0; each case rebuilds the loose page, so the previous case's
        // row is gone by then.
        auto& row = *makeLoosePage (c.pageType, 0).getRow (0);
        SCOPED_TRACE (row.getCaption());
        ASSERT_EQ (row.getNumControls(), (int) c.fields.size());

        for (int i = 0; i < row.getNumControls(); ++i)
        {
            const auto& control = *row.getControl (i);
            EXPECT_EQ (control.getLabel(), c.fields[(size_t) i].label) << i;
            EXPECT_EQ (control.parameterNumber, c.fields[(size_t) i].parameter) << i;
            EXPECT_EQ ((int) control.a4, c.fields[(size_t) i].a4) << i;
        }
    }

    // Scale of "Knob 1" in zone 3 to -120.
    auto& knob1 = *makeLoosePage (SetupEdit::knobPage, 3).getRow (0);
    // Knob 1 is index 19 and Scale has a4 1, so the address 5, 3, 2, 19, 1 goes out on controllers
    // 110 to 114 with status 0xb0, then 8192 - 120 = 8072 split as 63 and 8 on controllers 118 and
    // 119.
    EXPECT_EQ (toHex (edit (*knob1.getControl (Multi_Slider::scaleControl), -120)),
               toHex (bytesOf ({ 0xb0, 110, 5, 0xb0, 111, 3, 0xb0, 112, 2, 0xb0, 113, 19, 0xb0, 114, 1, 0xb0, 118, 63, 0xb0, 119, 8 })));

    // Vel 3 of "Switch 1" (index 8) in zone 2 to 100.
    auto& switch1 = *makeLoosePage (SetupEdit::switchPage, 2).getRow (4);
    // Row 4 of the switch page is Switch 1, index 8; Vel 3 has a4 33, and 100 + 8192 = 8292 splits
    // as 64 and 100.
    EXPECT_EQ (toHex (edit (*switch1.getControl (Multi_Switch::firstVelControl + 2), 100)),
               toHex (bytesOf ({ 0xb0, 110, 5, 0xb0, 111, 2, 0xb0, 112, 3, 0xb0, 113, 8, 0xb0, 114, 33, 0xb0, 118, 64, 0xb0, 119, 100 })));

    // A new Mode of "Key 1" in zone 2 (index 1), then the zone again.
    auto& keyMode = *makeLoosePage (SetupEdit::keysPage, 1).getRow (0)->getControl (0);
    // Picks whichever of 0 and 1 the control does not hold; 8192 and 8193 share the high part 64,
    // so the last byte is the mode itself.
    const int mode = keyMode.getValue() == 0 ? 1 : 0;
    // Mode is a4 17 on index 18 (Key 1); after the value, its format asks for the zone again with
    // sub-code 2.
    EXPECT_EQ (toHex (edit (keyMode, mode)),
               toHex (join ({ bytesOf ({ 0xb0, 110, 5, 0xb0, 111, 1, 0xb0, 112, 3, 0xb0, 113, 18, 0xb0, 114, 17, 0xb0, 118, 64, 0xb0, 119, mode }),
                              setupRequest (2, 1) })));
}

TEST_F (ControllerPages, SwitchingZonesReloadsEveryRowFromThatZone)
{
    for (auto& def : controllerPageDefs())
    {
        SCOPED_TRACE (def.name);
        // Every control's value for the previous zone, in page order; empty for the first zone, so
        // nothing is compared then.
        std::vector<int> previous;
        int differing = 0;

        // Two zones per tab, opened through the editor, so each load comes from what the
        // instrument replies.
        for (int zone : { 1, 4 })
        {
            auto& page = openOnPage (def.type, zone);
            // The local copy of the zone has to equal the instrument's before the shown values are
            // checked against it.
            EXPECT_EQ (toVector (localZone (zone)), toVector (instrumentSetup.getZone (zone)));
            const auto table = multi().getSwitchKeyTable();
            std::vector<int> shown;

            for (int r = 0; r < page.getNumRows(); ++r)
            {
                auto& row = *page.getRow (r);

                // vel counts only a row's per-key velocity controls, so the n-th of them reads
                // table byte index * 8 + n; for Key 12, index 29, that is 232 to 239.
                for (int c = 0, vel = 0; c < row.getNumControls(); ++c)
                {
                    auto& control = *row.getControl (c);
                    EXPECT_EQ (control.a1, zone);
                    int expected = 0;

                    // Table bytes are read as signed, so a byte of 255 would show as -1, and
                    // hidden velocities must hold 0; every other control shows its buffer field
                    // clamped into the control's range.
                    if (control.formatId == 301) // a key's velocity: from the table, while shown
                        expected = control.isVisible() ? (int) (juce::int8) table[(size_t) (row.getControllerIndex() * 8 + vel++)] : 0;
                    else
                        expected = juce::jlimit (control.getMinimum(), control.getMaximum(),
                                                 multi().getParameter (control.modelPage, zone, row.fieldIdOf (c)));

                    EXPECT_EQ (control.getValue(), expected) << row.getCaption() << " " << control.getLabel();
                    shown.push_back (control.getValue());
                }
            }

            // Both zones give lists of the same length because the page and its controls stay the
            // same; differing counts positions where zone 4 shows another value than zone 1.
            for (size_t i = 0; i < previous.size(); ++i)
                differing += previous[i] != shown[i] ? 1 : 0;

            previous = shown;
        }

        // Fails when the two zones show identical values, which would let a load from the wrong
        // zone pass.
        EXPECT_GT (differing, 0) << "the two zones should show different values";
    }
}

TEST_F (ControllerPages, RowsShowTheControlsOfTheirMode)
{
    // Field ids follow the row's controller index: index * 10 + parameter for continuous rows,
    // index * 100 + parameter for switch and key-trigger rows.
    constexpr int zone = 2;
    // The ASSERT confirms the buffer kept the value before any visibility is judged from it.
    auto setField = [&] (int page, int id, int value)
    {
        multi().setParameter (page, zone, id, value);
        ASSERT_EQ (multi().getParameter (page, zone, id), value) << id;
    };

    // A continuous row: Mode only, then all seven for "MIDI CC".
    {
        // A row built with no zone loaded shows Mode alone.
        Multi_Slider row (engine.get(), "Knob 2", 20);
        EXPECT_EQ (visibleControls (row), (std::vector<int> { 0 }));
        EXPECT_EQ (drawnCaptions (row), (std::vector<int> { 0 }));

        // Knob 2 is index 20, so 207 is its Mode (parameter 7) and 206 its Curve (parameter 6);
        // with Mode 0 all seven controls show.
        setField (37, 207, 0);
        setField (37, 206, 0); // a curve of 0 shows as the first curve
        row.setZone (zone);
        EXPECT_EQ (visibleControls (row), range (0, 6));
        EXPECT_EQ (drawnCaptions (row), range (0, 6));
        // The stored curve 0 comes up as 1.
        EXPECT_EQ (row.getControl (Multi_Slider::curveControl)->getValue(), 1);

        // Mode -1 leaves only Mode visible at the next load.
        setField (37, 207, -1);
        row.setZone (zone);
        EXPECT_EQ (visibleControls (row), (std::vector<int> { 0 }));
    }

    // Switch and key-trigger rows: (mode, velocity) -> visible controls.
    struct Case
    {
        int mode, velocity;
        std::vector<int> switchShows, keyShows;
    };

    // Switch controls run Mode, Type, Destination, ON, OFF, Entry, Exit (0 to 6), Velocity (7),
    // Key 1 to 8 (8 to 15) and Vel 1 to 8 (16 to 23); key-trigger rows put Do and Key at 2 and 3,
    // which moves the rest up by two. Mode -1 shows Mode and Type, mode 0 the controls up to Exit,
    // and mode 1 the Velocity and the keys, adding the Vel controls only when Velocity is -1.
    const std::vector<Case> cases = {
        { -1, 0, { 0, 1 }, { 0, 1 } },
        { 0, -1, range (0, 6), range (0, 8) },
        { 1, 0, joined ({ { 0, 1 }, range (7, 15) }), joined ({ { 0, 1, 2, 3 }, range (9, 17) }) },
        { 1, -1, joined ({ { 0, 1 }, range (7, 23) }), joined ({ { 0, 1, 2, 3 }, range (9, 25) }) },
    };

    for (bool keyTrigger : { false, true })
    {
        // Switch 2 is index 9 on model page 39; Key 3 is index 20 on model page 111.
        const int index = keyTrigger ? 20 : 9;
        const int page = keyTrigger ? 111 : 39;
        std::unique_ptr<ControllerRow> row;

        if (keyTrigger)
            row = std::make_unique<Multi_Key> (engine.get(), "Key 3", index);
        else
            row = std::make_unique<Multi_Switch> (engine.get(), "Switch 2", index);

        // Before any zone load both row kinds show Mode and Type.
        EXPECT_EQ (visibleControls (*row), (std::vector<int> { 0, 1 }));

        for (auto& c : cases)
        {
            SCOPED_TRACE (juce::String (keyTrigger ? "key " : "switch ") + juce::String (c.mode) + " " + juce::String (c.velocity));
            // Mode "OFF" empties the entry in the buffer: a fresh buffer each time, Mode last.
            localHolds (zones, 5);
            // Velocity is field index * 100 + 18 and Mode index * 100 + 7, so 918 and 907 for
            // Switch 2.
            setField (page, index * 100 + 18, c.velocity);
            setField (page, index * 100 + 7, c.mode);
            row->setZone (zone);

            const auto& expected = keyTrigger ? c.keyShows : c.switchShows;
            EXPECT_EQ (visibleControls (*row), expected);
            EXPECT_EQ (drawnCaptions (*row), expected);
        }

        // By hand to "MIDI CC" and back: the per-key velocities wait for the
        // next Velocity value or zone load.
        const int firstVel = keyTrigger ? (int) Multi_Key::firstVelControl : (int) Multi_Switch::firstVelControl;
        row->setMode (0, false);
        row->setMode (1, false);
        EXPECT_FALSE (row->getControl (firstVel)->isVisible());
        // Applying a Velocity of -1 is what shows the Vel controls under mode 1.
        row->applySwitchType (-1);
        EXPECT_TRUE (row->getControl (firstVel)->isVisible());
    }
}

TEST_F (ControllerPages, PerKeyVelocitiesComeFromTheControllerTable)
{
    // Zone 2's controller-table request, sub-code 5, is answered with the distinct table, so each
    // entry's velocities can be told apart.
    instrumentSetup.overrideReply (5, 2, InstrumentSetup::dataReply (5, 2, distinctVelocityTable()));

    auto& page = makeLoosePage (SetupEdit::keysPage, 2);
    auto& last = *page.getRow (11); // "Key 12": index 29, table bytes 232 to 239
    // Key 12's Mode (2907) to 1 and its Velocity (2918) to 0, so its per-key velocities start
    // hidden.
    multi().setParameter (111, 2, 2907, 1);
    multi().setParameter (111, 2, 2918, 0);
    page.setZone (2);

    // "PER KEY" by hand: the velocities show at 0, and the entries are asked for.
    auto& velocity = *last.getControl (Multi_Key::velocityControl);
    // The Velocity control (a4 20) is sent with -1 for index 29, then zone 2's table is asked for
    // with sub-code 5.
    EXPECT_EQ (toVector (edit (velocity, -1)), toVector (join ({ param ({ 5, 2, 3, 29, 20 }, -1), setupRequest (5, 2) })));
    EXPECT_TRUE (last.getControl (Multi_Key::firstVelControl)->isVisible());
    // Until the reply is taken in and the rows refreshed, the newly shown velocities hold 0.
    EXPECT_EQ (last.getControl (Multi_Key::firstVelControl)->getValue(), 0);

    // The buffer reports zone 2's new controller table as code 100 + zone, here 102; refreshing
    // before that would read the old table.
    ASSERT_TRUE (pumpUntil ([&] { return multi().takeUpdateCodes().contains (102); }));
    page.refreshControllerRows (2);

    // Entry 29 of the distinct table holds 29 + 2 i at key i.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (last.getControl (Multi_Key::firstVelControl + i)->getValue(), 29 + 2 * i) << i;

    // A zone load sets them back to 0 until the entries come again.
    page.setZone (2);
    EXPECT_EQ (last.getControl (Multi_Key::firstVelControl)->getValue(), 0);
}

TEST_F (ControllerPages, TheSixteenthPadShowsItsOwnPerKeyVelocities)
{
    // The last pad's entry is the table's last.
    instrumentSetup.overrideReply (5, 1, InstrumentSetup::dataReply (5, 1, distinctVelocityTable()));

    // Pad 16 is index 45 on model page 39: Mode 4507 to 1 and Velocity 4518 to -1, so its Vel
    // controls already show when the page loads.
    multi().setParameter (39, 1, 4507, 1);
    multi().setParameter (39, 1, 4518, -1);
    ASSERT_EQ (multi().getParameter (39, 1, 4518), -1);
    auto& page = makeLoosePage (SetupEdit::padsPage, 1);
    auto& pad16 = *page.getRow (15);
    ASSERT_TRUE (pad16.getControl (Multi_Switch::firstVelControl)->isVisible());

    // The table is asked for directly because no edit is made; 101 is the update code of zone 1's
    // table.
    engine->requestZoneControllerTable (1);
    ASSERT_TRUE (pumpUntil ([&] { return multi().takeUpdateCodes().contains (101); }));
    page.refreshControllerRows (1);

    // Entry 45, the 46th and last of the distinct table, holds 45 + 2 i.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (pad16.getControl (Multi_Switch::firstVelControl + i)->getValue(), 45 + 2 * i) << i;
}

TEST_F (ControllerPages, EntryAndExitAreKeptForEveryZoneAsSent)
{
    // Field 27 is index 2 * 10 + 7, the Mod Wheel's Mode, in each of the six zones.
    for (int z = 0; z < zones; ++z)
        multi().setParameter (37, z, 27, 0); // the Mod Wheel sends "MIDI CC" where it has an entry

    auto& page = makeLoosePage (SetupEdit::wheelPage, 1);
    auto& modWheel = *page.getRow (2);
    auto& entry = *modWheel.getControl (Multi_Slider::entryControl);
    auto& exit = *modWheel.getControl (Multi_Slider::exitControl);

    // Entry and Exit each go to all sixteen zones, as the field test shows, and the buffer keeps
    // the value for each.
    edit (entry, 64);
    edit (exit, -1);

    // Whichever zone is shown next shows what every zone was sent (where the
    // controller is in use: a zone without its entry has nothing to keep).
    int inUse = 0;
    for (int z = 0; z < zones; ++z)
    {
        page.setZone (z);
        // Zones where the Mod Wheel row reports offMode are skipped.
        if (modWheel.getMode() == ControllerRow::offMode)
            continue;
        ++inUse;
        EXPECT_EQ (entry.getValue(), 64) << z;
        EXPECT_EQ (exit.getValue(), -1) << z;
    }
    // At least four of the six zones must take part, so the check covers zones other than the one
    // edited.
    EXPECT_GE (inUse, 4);
}

TEST_F (ControllerPages, ScrollingFollowsTheBarAndSnapsToWholeRowsOnRelease)
{
    struct Case
    {
        int type;
        bool released;
        int position;
        int offset;
    };

    // A release snaps the offset to the nearest whole row, an exact half rounding down: knob 113
    // and 115 lie either side of 1.5 rows of 76 and give 76 and 152, and switch 165, exactly 1.5
    // rows of 110, gives 110. A drag leaves the offset unsnapped, so slider 37 gives 37. On the
    // keys page each case expects twice the position or its nearest row: 250 gives 500, which
    // snaps to 550.
    const Case cases[] = {
        { SetupEdit::knobPage, true, 113, 76 },      { SetupEdit::knobPage, true, 115, 152 },
        { SetupEdit::switchPage, true, 165, 110 },   { SetupEdit::switchPage, true, 166, 220 },
        { SetupEdit::sliderPage, true, 420, 456 },   { SetupEdit::keysPage, false, 220, 440 },
        { SetupEdit::keysPage, true, 225, 440 },     { SetupEdit::keysPage, true, 230, 440 },
        { SetupEdit::keysPage, true, 250, 550 },     { SetupEdit::sliderPage, false, 37, 37 },
        { SetupEdit::padsPage, true, 170, 220 },     { SetupEdit::padsPage, true, 160, 110 },
        { SetupEdit::padsPage, false, 1400, 1400 },  { SetupEdit::padsPage, true, 1400, 1430 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + " " + juce::String (c.position));
        auto& page = makeLoosePage (c.type, 0);
        auto& bar = *page.getScrollBar();
        bar.position = c.position;
        bar.lastAction = c.released ? LscrollClass::actionReleased : LscrollClass::actionChanged;
        // Called directly, so the page reacts at once without the message loop; lastAction tells a
        // drag from a release.
        page.changeListenerCallback (&bar);

        EXPECT_EQ (page.getScrollOffset(), c.offset);
        // Every row moves by the offset: row 0 sits at -offset and row 1 one row height below it.
        EXPECT_EQ (page.getRow (0)->getY(), -c.offset);
        EXPECT_EQ (page.getRow (1)->getY(), page.getRow (0)->getHeight() - c.offset);
        // Snapping moves only the rows; the bar keeps its position.
        EXPECT_EQ (bar.position, c.position); // the bar stays where it was left
    }

    // A wheel notch moves the rows by the page's step, without a snap.
    auto& knobs = makeLoosePage (SetupEdit::knobPage, 0);
    auto& bar = *knobs.getScrollBar();
    // One notch down (deltaY 1); the bar notifies the page through the message loop, hence the
    // pump, and the offset moves by the page's wheel step, 20 for knobs, with no snap.
    bar.mouseWheelMove (mouseEventAt (bar, { 10.0f, 10.0f }), juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });
    pumpMessages (20);
    EXPECT_EQ (knobs.getScrollOffset(), 20);

    // Building the pads page destroys the knob page, so only the new references are used from here
    // on.
    auto& pads = makeLoosePage (SetupEdit::padsPage, 0);
    auto& padBar = *pads.getScrollBar();
    padBar.mouseWheelMove (mouseEventAt (padBar, { 10.0f, 10.0f }), juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });
    pumpMessages (20);
    EXPECT_EQ (pads.getScrollOffset(), 60);

    // Dragged to the end, the last pad shows at 250 to 360; released, at 220 to 330.
    padBar.position = 1400;
    padBar.lastAction = LscrollClass::actionChanged;
    pads.changeListenerCallback (&padBar);
    // Pad 16 starts at 15 * 110 = 1650, so at offset 1400 it sits at 250; on release, 1400 / 110 =
    // 12.7 rows snaps to 13, an offset of 1430, and it sits at 220.
    EXPECT_EQ (pads.getRow (15)->getBounds().getY(), 250);
    padBar.lastAction = LscrollClass::actionReleased;
    pads.changeListenerCallback (&padBar);
    EXPECT_EQ (pads.getRow (15)->getBounds().getY(), 220);
}

TEST_F (ControllerPages, PopupRequestsReachTheHubWithTheirControl)
{
    auto& page = openOnPage (SetupEdit::switchPage, 2);
    // Row 2 of the switch page is Arp Sw. (index 3); control 11 is its fourth key, after eight
    // controls and Key 1 to 3.
    auto& key4 = *page.getRow (2)->getControl (11);
    ASSERT_EQ (key4.getLabel(), "Key 4");

    key4.userSetValue (key4.getValue() == 60 ? 61 : 60); // a value change first: not relayed
    key4.requestValuePopup();
    pumpMessages (20);

    // Exactly one event reaches the editor: the popup request, not the value change.
    ASSERT_EQ (editor->events.size(), 1);
    EXPECT_EQ (EventWords::eventKind (editor->events[0]), 19);
    // Key 4 has parameter 10 + 3, the 13 expected here.
    EXPECT_EQ (EventWords::eventIndex (editor->events[0]), 13); // Key 4's field
    // The editor keeps the control that asked, and the page keeps the row and the control index it
    // sits at.
    EXPECT_EQ (editor->getPopupControl(), &key4);
    EXPECT_EQ (page.getPopupRow(), 2);
    EXPECT_EQ (page.getPopupControlIndex(), 11);
    // The event passes through the page and the control without staying queued on either.
    EXPECT_TRUE (page.events.isEmpty());
    EXPECT_TRUE (key4.events.isEmpty());
}

//==============================================================================
namespace
{
// Adds access to the shown ribbon page and a way to give the instrument a setup with a chosen
// Number of Sections.
struct RibbonPage : public ControllerPages
{
    Setp_Ribbon& ribbon()
    {
        auto* page = dynamic_cast<Setp_Ribbon*> (editor->getPage());
        EXPECT_NE (page, nullptr);
        return *page;
    }

    /** The instrument's setup, with "Number of Sections" (common byte 38) as given. */
    void instrumentHasSections (int value)
    {
        // Builds the same six-zone setup, writes the value into common byte 38 and loads it with
        // the zone record lengths in layout order.
        std::vector<factorygen::ZoneLayout> layouts;
        auto image = builtSetup (zones, 21, &layouts);
        image[38] = (char) value;
        std::vector<int> lengths;
        for (auto& l : layouts)
            lengths.push_back (l.size);
        instrumentSetup.load (image, lengths);
    }
};
} // namespace

TEST_F (RibbonPage, SectionsDecideWhichSectorsShowAndAreKeptAsSent)
{
    instrumentHasSections (0);
    // The local buffer says 1 while the instrument says 0; the 0 the page shows below therefore
    // comes from the instrument's setup.
    multi().setParameter (3, 0, 15, 1);
    openEditor();
    settle();
    // The zone is picked before the ribbon tab is opened; zone 2 does not change where the
    // sections control sends.
    editor->getZoneButton (2)->notifyButtonListeners();
    editor->getTabForPage (SetupEdit::ribbonPage)->notifyButtonListeners();
    settle();

    // The instrument says one section.
    auto& page = ribbon();
    auto& sections = *page.getSectionsControl();
    EXPECT_EQ (sections.getValue(), 0);
    EXPECT_TRUE (page.getRow (0)->isVisible());
    EXPECT_FALSE (page.getRow (1)->isVisible());
    EXPECT_FALSE (page.getRow (2)->isVisible());

    // Sent with a0 4 and zone byte 0 although zone 2 is shown; the second section brings rows 1
    // and 2 in.
    EXPECT_EQ (toVector (edit (sections, 1)), toVector (param ({ 4, 0, 0, 0, 2 }, 1)));
    EXPECT_TRUE (page.getRow (1)->isVisible());
    EXPECT_TRUE (page.getRow (2)->isVisible());
    // The local buffer holds what was sent.
    EXPECT_EQ (multi().getParameter (3, 0, 15), 1);

    // A popup asked of Number of Sections goes nowhere.
    sections.requestValuePopup();
    pumpMessages (20);
    EXPECT_TRUE (editor->events.isEmpty());
}

TEST_F (RibbonPage, SectorControlsAddressTheCommonPartOrTheFirstZone)
{
    openEditor();
    settle();
    editor->getZoneButton (3)->notifyButtonListeners();
    editor->getTabForPage (SetupEdit::ribbonPage)->notifyButtonListeners();
    settle();
    // Row 2 is sector 3.
    auto& sector3 = *ribbon().getRow (2);

    struct Case
    {
        int control, parameter;
        std::array<int, 5> address;
    };

    // The first three sector controls go to the common part (a0 4, a2 1, a3 2), the others to zone
    // 0 (a0 5, a2 2, index 13) although zone 3 is shown. Parameters are index * 10 + field, so
    // Destination 130 is index 13, field 0, and Scale 132 field 2 with a4 1, as on the knob row.
    const Case cases[] = {
        { Multi_Ribbon::configurationControl, 34, { 4, 0, 1, 2, 0 } }, { Multi_Ribbon::springControl, 35, { 4, 0, 1, 2, 1 } },
        { Multi_Ribbon::centerControl, 36, { 4, 0, 1, 2, 2 } },        { Multi_Ribbon::destinationControl, 130, { 5, 0, 2, 13, 0 } },
        { Multi_Ribbon::scaleControl, 132, { 5, 0, 2, 13, 1 } },       { Multi_Ribbon::addControl, 133, { 5, 0, 2, 13, 2 } },
        { Multi_Ribbon::curveControl, 136, { 5, 0, 2, 13, 7 } },       { Multi_Ribbon::entryControl, 134, { 5, 0, 2, 13, 5 } },
        { Multi_Ribbon::exitControl, 135, { 5, 0, 2, 13, 6 } },
    };

    for (auto& c : cases)
    {
        auto& control = *sector3.getControl (c.control);
        SCOPED_TRACE (control.getLabel());
        EXPECT_EQ (control.parameterNumber, c.parameter);
        // As in the field test, a value unlike the current one, so the edit gets sent.
        const int value = control.getValue() == control.getMinimum() ? control.getMinimum() + 1 : control.getMinimum();
        EXPECT_EQ (toVector (edit (control, value)), toVector (param (c.address, value)));
    }

    // The popup of a row control goes to the hub with its row.
    auto& destination = *sector3.getControl (Multi_Ribbon::destinationControl);
    destination.requestValuePopup();
    pumpMessages (20);
    // A ribbon row's popup is recorded like a controller row's: the control in the editor, the row
    // and the control index in the page.
    EXPECT_EQ (editor->getPopupControl(), &destination);
    EXPECT_EQ (ribbon().getPopupRow(), 2);
    EXPECT_EQ (ribbon().getPopupControlIndex(), Multi_Ribbon::destinationControl);

    auto& scale = *ribbon().getRow (0)->getControl (Multi_Ribbon::scaleControl);
    // Scale shows as a percentage and an Add of -1 as NONE.
    scale.setValue (-300);
    EXPECT_EQ (scale.getValueText(), "-300%");
    auto& add = *ribbon().getRow (0)->getControl (Multi_Ribbon::addControl);
    add.setValue (-1);
    EXPECT_EQ (add.getValueText(), "NONE");
}

TEST_F (RibbonPage, FollowsTheInstrumentsFirstZoneWhicheverZoneIsShown)
{
    openEditor();
    settle();
    editor->getZoneButton (4)->notifyButtonListeners();
    settle();

    // Meanwhile the instrument's first zone got its own sector 3 assignment,
    // and sector 1 was set to no destination.
    subObjZone first;
    first.setImage (instrumentSetup.getZone (0));
    first.setContinuousControlField (130, 77);
    first.setContinuousControlField (132, -120);
    first.setContinuousControlField (110, -1);
    juce::MemoryBlock record;
    first.getImage (record);
    instrumentSetup.setZone (0, record);
    // The local buffer does not yet hold 77, so the values checked below can only come from a
    // fresh load.
    ASSERT_NE (multi().getParameter (37, 0, 130), 77);

    // Opening the page asks for the common part, which asks for the first zone.
    const auto heard = requestsOf ([&] { editor->getTabForPage (SetupEdit::ribbonPage)->notifyButtonListeners(); });
    // The common part (0, 0) is asked for first, and the first zone (2, 0) somewhere after it.
    EXPECT_EQ (heard.front(), Request (0, 0));
    EXPECT_NE (std::find (heard.begin(), heard.end(), Request (2, 0)), heard.end());

    auto& sector3 = *ribbon().getRow (2);
    // Zone 0's values, though zone 4 is the zone chosen.
    EXPECT_EQ (sector3.getControl (Multi_Ribbon::destinationControl)->getValue(), 77);
    EXPECT_EQ (sector3.getControl (Multi_Ribbon::scaleControl)->getValue(), -120);
    auto& sector1Destination = *ribbon().getRow (0)->getControl (Multi_Ribbon::destinationControl);
    EXPECT_EQ (sector1Destination.getValue(), -1);
    EXPECT_EQ (sector1Destination.getValueText(), "NONE");

    // Another zone than the first changes nothing and asks for nothing.
    EXPECT_TRUE (requestsOf ([&] { editor->getZoneButton (2)->notifyButtonListeners(); }).empty());
    // Choosing zone 0 asks again, common part first.
    EXPECT_EQ (requestsOf ([&] { editor->getZoneButton (0)->notifyButtonListeners(); }).front(), Request (0, 0));
}

//==============================================================================
TEST_F (ControllerPages, PagesRenderToPng)
{
    // Rows in every mode, so each kind of row shows its controls somewhere.
    for (int z = 0; z < zones; ++z)
    {
        // Each zone gets rows in every mode: continuous indexes 0 to 27 have their Mode at -1 for
        // every third index and 0 otherwise; switch indexes 1 to 45 cycle their Mode through 0, 1,
        // -1 by index % 3 - 1, and even indexes get a Velocity of -1, so some mode-1 rows also
        // show per-key velocities.
        subObjZone zone;
        zone.setImage (instrumentSetup.getZone (z));
        for (int index = 0; index < 28; ++index)
            zone.setContinuousControlField (index * 10 + 7, index % 3 == 0 ? -1 : 0);
        for (int index = 1; index < 46; ++index)
        {
            zone.setSwitchControlField (index * 100 + 7, index % 3 - 1);
            zone.setSwitchControlField (index * 100 + 18, index % 2 == 0 ? -1 : 100);
        }
        // The edited record replaces the instrument's zone, so the editor loads these modes.
        juce::MemoryBlock record;
        zone.getImage (record);
        instrumentSetup.setZone (z, record);
    }

    // Every controller tab plus the ribbon, each named for its render file.
    std::vector<std::pair<int, juce::String>> pages;
    for (auto& def : controllerPageDefs())
        pages.emplace_back (def.type, def.name);
    pages.emplace_back (SetupEdit::ribbonPage, "ribbon");

    for (auto& [type, name] : pages)
    {
        SCOPED_TRACE (name);
        // Opened once, with 4107, and reused for every page.
        if (editor == nullptr)
        {
            openEditor (4107);
            settle();
        }
        // Tab, then zone 1, then settle, the same order as openOnPage.
        editor->getTabForPage (type)->notifyButtonListeners();
        editor->getZoneButton (1)->notifyButtonListeners();
        settle();

        ASSERT_NE (editor->getPage(), nullptr);
        EXPECT_EQ (editor->getPageType(), type);
        // The whole editor is rendered, not just the page, so the image is the editor's 1024-pixel
        // width.
        const auto image = renderComponent (*editor);
        saveRender (image, "setup_controller_page_" + name);
        EXPECT_EQ (image.getWidth(), 1024);
        EXPECT_TRUE (editor->getPage()->isVisible());
    }
}
