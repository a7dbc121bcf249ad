/*
 * Tests the viewer of a channel program's controller assignments and its grid. The tests cover how
 * x positions map to columns and how scroll positions map to the first row shown. They also check
 * which cells open the number control and the controller bytes sent when the popup applies a
 * value. The fixture loads the test table into channel 2, shows the viewer for that channel and
 * builds a popup. Each press calls the viewer's change callback for the grid and then for the
 * number control, in the order the tests rely on.
 */
#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "live_screens/VinfoPclass.h"
#include "live_screens/VptTestProgram.h"
#include "support/ProcessorSendingFixture.h"
#include "support/WidgetRender.h"
#include "widgets/i_Control.h"

using namespace testsupport;

namespace
{
struct ViewerFixture : public ProcessorSendingFixture
{
    void SetUp() override
    {
        ProcessorSendingFixture::SetUp();
        // The table is decoded before the viewer is built and shown for channel 2, so the viewer
        // and table() read the same program.
        loadTable (2);
        viewer = std::make_unique<VinfoPclass> (&engine());
        viewer->show (2, 0, 64, 1024, 704);
        popup = std::make_unique<i_Control> (&engine());
    }

    void TearDown() override
    {
        // The popup goes first because showForControl hands it a pointer to the viewer's number
        // control, which dies with the viewer.
        popup.reset();
        viewer.reset();
        ProcessorSendingFixture::TearDown();
    }

    void loadTable (int channel)
    {
        auto& program = *engine().model.programEdits[channel];
        // A failed ASSERT here only returns from loadTable, so SetUp carries on and builds the
        // viewer anyway.
        ASSERT_TRUE (program.setProgramImage (virtualTableProgram()));
        program.decodeVirtualParameters();
    }

    /** A press on a cell of the grid, and the viewer told of the pick. */
    void press (int x, int row, bool right = false)
    {
        auto& grid = viewer->getGrid();
        const auto mods = juce::ModifierKeys (right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
        // Rows are 36 pixels tall here and the press lands 10 pixels into the row; for example,
        // row 3 gives y = 118.
        grid.mouseDown (mouseEventAt (grid, { (float) x, (float) (row * 36 + 10) }, 1, mods));
        viewer->changeListenerCallback (&grid);
        viewer->changeListenerCallback (&viewer->getNumberControl());
    }

    // Always channel 2, the channel SetUp loads and shows.
    VirtualParamTable& table() { return engine().model.programEdits[2]->getVirtualParamTable(); }

    std::unique_ptr<VinfoPclass> viewer;
    std::unique_ptr<i_Control> popup;
};
} // namespace

TEST (vptGrid, ColumnsAndStripPositionsMapAsTheTableIsLaidOut)
{
    struct ColumnCase
    {
        int x, column;
    };
    // Column 0 reaches up to x = 45 and column 1 starts at 46. x = 705 and 770 give 0, the same
    // result as column 0, while 700 and 706 fall in columns 4 and 5.
    for (auto c : { ColumnCase { 0, 0 }, ColumnCase { 44, 0 }, ColumnCase { 45, 0 }, ColumnCase { 46, 1 }, ColumnCase { 700, 4 },
                    ColumnCase { 705, 0 }, ColumnCase { 706, 5 }, ColumnCase { 770, 0 } })
        EXPECT_EQ (vptGrid::columnAt (c.x), c.column) << c.x;

    vptGrid grid (nullptr);
    grid.setBounds (84, 56, 774, 540);

    struct StripCase
    {
        int position, row;
    };
    // The first row does not go past 24: positions 540 and 600 both give 24.
    for (auto c : { StripCase { 0, 0 }, StripCase { 63, 0 }, StripCase { 64, 1 }, StripCase { 539, 23 }, StripCase { 540, 24 },
                    StripCase { 600, 24 }, StripCase { 300, 12 } })
    {
        grid.scrollFromStrip (c.position);
        EXPECT_EQ (grid.getFirstRow(), c.row) << c.position;
    }
}

TEST_F (ViewerFixture, ShowsTheChannelProgramsAssignments)
{
    auto& grid = viewer->getGrid();
    EXPECT_EQ (grid.cellText (0, 0), juce::String (table().getParameterId (0)));
    EXPECT_EQ (grid.cellText (0, 1), "Parameter 0");
    EXPECT_EQ (grid.cellText (0, 2), "Synth");
    EXPECT_EQ (grid.cellText (0, 3), "KNOB 1");
    EXPECT_EQ (grid.cellText (0, 4), "# 71");
    EXPECT_EQ (grid.cellText (0, 5), "---");
    // Row 0 has no entry value (0 % 3 == 0) and shows dashes; row 1 shows its entry value 1.
    EXPECT_EQ (grid.cellText (1, 5), "1");
    // Row 38's source is 71 + 38 % 20 = 89. Row 39 is past the 39 assignments and stays empty.
    EXPECT_EQ (grid.cellText (38, 4), "# " + juce::String (71 + 38 % 20));
    EXPECT_EQ (grid.cellText (39, 0), "");

    // The wheel stops at the last page; one notch back leaves it.
    for (int i = 0; i < 40; ++i)
        wheelOver (grid, -1.0f);
    // Forty notches back still stop at 24, the same limit scrollFromStrip shows.
    EXPECT_EQ (grid.getFirstRow(), 24);
    wheelOver (grid, 1.0f);
    EXPECT_EQ (grid.getFirstRow(), 23);

    saveRender (renderComponent (*viewer), "vpt_viewer_1024x768");
}

TEST_F (ViewerFixture, AControllerEditStartsAtTheCellsValueAndReachesTheInstrument)
{
    // x = 700 is column 4, the controller number; row 3's source is 71 + 3 = 74.
    press (700, 3);
    auto& control = viewer->getNumberControl();
    EXPECT_EQ (control.getLabel(), "MIDI CC");
    EXPECT_EQ (control.getValue(), 74); // what the cell shows, not the range's 1
    ASSERT_EQ (viewer->events.size(), 1);
    EXPECT_EQ (MidiCntrState::eventKind (viewer->events[0]), TavCont::popupKind);

    popup->showForControl (0, 0, 1024, 768, &control);
    const auto sent = capture ([&] { popup->applyValue (20); });
    // Controllers 110 to 114 carry 1, 0, 9, the row and one more value. 118 and 119 carry value +
    // 8192 in two 7-bit halves: 20 + 8192 = 8212 = 64 × 128 + 20.
    EXPECT_EQ (toHex (sent), toHex (bytesOf ({ 0xb2, 110, 1, 0xb2, 111, 0, 0xb2, 112, 9, 0xb2, 113, 3, 0xb2, 114, 2, 0xb2, 118, 64, 0xb2, 119, 20 })));

    viewer->changeListenerCallback (&control);
    EXPECT_EQ (viewer->getGrid().cellText (3, 4), "# 20");
    EXPECT_EQ (engine().model.programEdits[2]->getAssignmentSource (3), 20);
}

// A source byte above 127 reads back as no MIDI controller: the viewer shows
// it but starts the edit from the range, and the channel's controller rows
// take the next row naming that controller instead of indexing with it.
TEST_F (ViewerFixture, AControllerNumberOutsideTheMidiRangeIsNeitherTakenOverNorApplied)
{
    auto& program = *engine().model.programEdits[2];
    // 200 is stored as the source; the grid shows it but it is not a MIDI controller number.
    program.setAssignmentSource (3, 200);
    program.decodeVirtualParameters();
    engine().updateControllerAssignments (2);

    EXPECT_EQ (viewer->getGrid().cellText (3, 4), "# " + juce::String (table().getControllerSource (3)));
    EXPECT_FALSE (juce::isPositiveAndBelow (table().getControllerSource (3), 128));
    // Row 23 also names controller 74, which row 3 named before.
    EXPECT_EQ (engine().getParamMap().getName (ChannelParamMap::controllerRow (2, 74)), table().getParameterName (23));

    press (700, 3);
    // The edit starts from 1, not from 200.
    EXPECT_EQ (viewer->getNumberControl().getValue(), 1);
    ASSERT_EQ (viewer->events.size(), 1);
}

TEST_F (ViewerFixture, NoneAsEntryValueSendsMinusOneAndShowsDashes)
{
    // x = 730 is column 5, the entry value; row 4's value is 4 because 4 % 3 != 0.
    press (730, 4, true); // the right button picks as the left does
    auto& control = viewer->getNumberControl();
    EXPECT_EQ (control.getLabel(), "Entry Value");
    EXPECT_EQ (control.getValue(), 4);

    popup->showForControl (0, 0, 1024, 768, &control);
    const auto sent = capture ([&] { popup->applyValue (-1); });
    // -1 + 8192 = 8191 = 63 × 128 + 127.
    EXPECT_EQ (toHex (sent), toHex (bytesOf ({ 0xb2, 110, 1, 0xb2, 111, 0, 0xb2, 112, 9, 0xb2, 113, 4, 0xb2, 114, 1, 0xb2, 118, 63, 0xb2, 119, 127 })));

    viewer->changeListenerCallback (&control);
    EXPECT_EQ (viewer->getGrid().cellText (4, 5), "---");
}

TEST_F (ViewerFixture, OnlyControllerAndValueCellsOfUsedRowsAskForThePopup)
{
    // Column 0 and the parameter name column select only; so does any column
    // of a program without assignments.
    press (20, 1);
    // The second press is the one left selected, so the selection ends on column 1.
    press (100, 1);
    EXPECT_TRUE (viewer->events.isEmpty());
    EXPECT_EQ (viewer->getGrid().getSelectedRow(), 1);
    EXPECT_EQ (viewer->getGrid().getSelectedColumn(), 1);

    // Without assignments, column 4 stays blank and a press there raises no event.
    engine().model.programEdits[2]->setProgramImage (virtualTableProgram (false));
    engine().model.programEdits[2]->decodeVirtualParameters();
    press (700, 0);
    EXPECT_TRUE (viewer->events.isEmpty());
    EXPECT_EQ (viewer->getGrid().cellText (0, 4), "");

    // EXIT asks to close, with the channel's program.
    viewer->getButton (2).notifyButtonListeners();
    ASSERT_EQ (viewer->events.size(), 1);
    // Buttons 0 and 1 are hidden in the viewer as set up here.
    EXPECT_EQ (viewer->events[0], EventWords::build (13, 11, 0, 2, engine().getChannelProgram (2)));
    EXPECT_FALSE (viewer->getButton (0).isVisible());
    EXPECT_FALSE (viewer->getButton (1).isVisible());
}
