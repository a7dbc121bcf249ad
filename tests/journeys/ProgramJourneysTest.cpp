#include "journeys/JourneyFixture.h"
#include "live_screens/KeyBrd.h"
#include "object_model/ProgramLayout.h"
#include "program_editor/ButtonLayerClass.h"
#include "program_editor/LayerSumCont.h"
#include "program_editor/ProgComm_CommonCont.h"
#include "program_editor/ProgramEdit.h"
#include "transfer/WriteSnd.h"
#include "widgets/RenameCnt.h"
#include "widgets/TavCont.h"
#include "widgets/LCD_Comp.h"

using namespace testsupport;

namespace
{
struct ProgramJourney : public JourneyFixture
{
    /** The mixer strip's name of a channel's program, both lines. */
    juce::String stripName (int channel)
    {
        const auto& slot = hub().getMixer()->getHeader().getProgramSlot (channel);
        return (slot.getNameLine1() + " " + slot.getNameLine2()).trim();
    }

    juce::String programName (int program) { return engine().model.programBank->getProgramName (program).trim(); }
};
} // namespace

// 3. A program for channel 3 picked in the program selector: the mixer and the
// display show it and the instrument plays it.
TEST_F (ProgramJourney, APickedProgramOnChannelThreeIsShownAndPlayed)
{
    auto& app = startConnected ("journey3");
    ASSERT_TRUE (app.waitFor ([&] { return hub().isMixerShown(); }));
    app.screenshot ("online");

    // Channel 3's strip opens the program selector on that channel.
    ASSERT_TRUE (app.click (hub().getMixer()->getHeader().getProgramSlot (2)));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isProgramListShown() && hub().getProgramList()->getFollowedChannel() == 2; }));
    auto& list = *hub().getProgramList();
    app.screenshot ("program_selector_channel3");

    auto& grid = list.getGrid();
    const int picked = grid.getListedIds()[grid.getTopRow() + 3];
    ASSERT_NE (picked, instrument->getChannelProgram (2));
    ASSERT_TRUE (clickCard (app, grid, grid.getTopRow() + 3));

    ASSERT_TRUE (app.waitFor ([&] { return instrument->getChannelProgram (2) == picked; }));
    EXPECT_EQ (engine().getChannelProgram (2), picked);
    EXPECT_EQ (list.getDisplay().number, picked);
    EXPECT_EQ (list.getDisplay().name.trim(), programName (picked));
    ASSERT_TRUE (app.waitFor ([&] { return stripName (2) == programName (picked); })) << stripName (2);
    app.screenshot ("program_picked");

    // The selection went to channel 3 alone, and that channel's buffer holds the program.
    const auto selects = instrument->midi().getReceived (SimulatedInstrument::Kind::programSelect);
    ASSERT_EQ (selects.size(), 1u);
    EXPECT_EQ (selects[0].channel, 2);
    EXPECT_EQ (selects[0].value, picked);
    EXPECT_EQ (instrument->programs().getProgram (2), instrument->getObject (138, picked));

    // A key of the on-screen keyboard plays it: a note on channel 3.
    ASSERT_TRUE (app.click (*hub().getAppBar()->getButtonWithId (AppBar::keysButton)));
    auto* keyboard = hub().getKeyboardPanel();
    ASSERT_TRUE (app.waitFor ([&] { return hub().isKeyboardShown() && keyboard->getKeys()[0]->isShowing(); }));
    auto& key = *keyboard->getKeys()[24];
    ASSERT_TRUE (app.click (key, { key.getWidth() / 2, key.getHeight() * 7 / 8 }));
    ASSERT_TRUE (instrument->midi().waitForReceived (SimulatedInstrument::Kind::noteOn));
    ASSERT_TRUE (instrument->midi().waitForReceived (SimulatedInstrument::Kind::noteOff));
    EXPECT_EQ (instrument->midi().getReceived (SimulatedInstrument::Kind::noteOn)[0].channel, 2);
    app.screenshot ("keyboard_played");
}

// 4. Edits in the program editor reach the instrument at once; WRITE stores the
// edited program under a new name in a user slot, and both banks agree.
TEST_F (ProgramJourney, EditsReachTheInstrumentAndWriteStoresThemUnderANewName)
{
    auto& app = startConnected ("journey4");
    ASSERT_TRUE (app.waitFor ([&] { return engine().getChannelProgram (0) == instrument->getChannelProgram (0); }));

    // Channel 1's strip, then EDIT: the editor of its program, as the instrument holds it.
    ASSERT_TRUE (openChannelOneProgramEditor (app));
    auto& editor = *hub().getProgramEditor();
    ASSERT_TRUE (app.waitFor ([&] { return instrument->programs().getRequestCount (0) > 0; }));
    auto& keyLow = *editor.getLayerSummary()->getRow (0)->getControl (ButtonLayerClass::lowControl);
    ASSERT_TRUE (app.waitFor ([&] { return keyLow.isShowing(); }));
    app.screenshot ("program_editor");

    // Out Gain, a knob of the Common strip, dragged up.
    auto& gain = *editor.getCommonPanel()->getControl (ProgComm_CommonCont::outGainRow);
    const int gainBefore = gain.getValue();
    ASSERT_TRUE (app.drag (gain, gain.getLocalBounds().getCentre(), gain.getLocalBounds().getCentre() - juce::Point<int> (0, 40)));
    ASSERT_NE (gain.getValue(), gainBefore);
    constexpr int outGainByte = 80;
    ASSERT_TRUE (app.waitFor ([&] { return (juce::int8) instrument->programs().getByte (0, outGainByte) == gain.getValue(); }))
        << (int) (juce::int8) instrument->programs().getByte (0, outGainByte) << " " << gain.getValue();

    // The low end of layer 1's key zone, a knob of its row, dragged to the right.
    const int keyLowBefore = keyLow.getValue();
    ASSERT_TRUE (app.drag (keyLow, keyLow.getLocalBounds().getCentre(), keyLow.getLocalBounds().getCentre() + juce::Point<int> (0, -24)));
    ASSERT_NE (keyLow.getValue(), keyLowBefore);
    const int keyLowByte = ProgramLayout::getLayerOffset (0) + 2;
    ASSERT_TRUE (app.waitFor ([&] { return instrument->programs().getByte (0, keyLowByte) == keyLow.getValue(); }));
    app.screenshot ("edited");

    // WRITE: the first free user slot, a new name typed in, written.
    ASSERT_TRUE (app.click (*JourneyDriver::findButton (editor, ProgramEdit::writeId)));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isWriteDialogShown() && hub().getWriteDialog()->isShowing(); }));
    auto& dialog = *hub().getWriteDialog();
    const int destination = dialog.getDestination();
    EXPECT_GE (destination, 4096);
    EXPECT_FALSE (engine().model.getBankOfType (138)->isValid (destination));
    app.screenshot ("write_dialog");

    ASSERT_TRUE (app.click (*dialog.getButton (2))); // RENAME
    ASSERT_TRUE (app.waitFor ([&] { return dialog.isRenamePanelOpen(); }));
    auto& rename = *dialog.getRenamePanel();
    ASSERT_TRUE (app.typeInto (*rename.editor, "Journey Lead"));
    app.screenshot ("write_dialog_named");
    ASSERT_TRUE (app.click (*rename.okButton));
    ASSERT_TRUE (app.waitFor ([&] { return ! dialog.isRenamePanelOpen(); }));

    ASSERT_TRUE (app.click (*dialog.getButton (0))); // WRITE
    ASSERT_TRUE (app.waitFor ([&] { return ! hub().isWriteDialogShown(); }, 8000)) << dialog.getStatusText();
    app.screenshot ("written");

    // The instrument stored its edit buffer, edits and all, under the name; the
    // local bank read it back and holds the same bytes.
    EXPECT_EQ (instrument->banks().getNumNameWrites(), 1);
    const auto stored = instrument->getObject (138, destination);
    ASSERT_GT (stored.getSize(), (size_t) keyLowByte);
    EXPECT_EQ (juce::String ((const char*) stored.getData(), 20), "Journey Lead        ");
    EXPECT_EQ ((int) (juce::int8) stored[outGainByte], gain.getValue());
    EXPECT_EQ ((int) (juce::uint8) stored[(size_t) keyLowByte], keyLow.getValue());
    EXPECT_EQ (engine().model.getBankOfType (138)->copyObject (destination), stored);
}
