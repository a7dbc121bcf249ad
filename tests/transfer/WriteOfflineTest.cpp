// WRITE on the hub with no output port open: the dialog says so the moment
// WRITE is pressed, sends nothing, reads nothing back and waits for nothing;
// with the output open again the same dialog writes.
#include "support/WidgetRender.h"
#include "transfer/HubWithPeerFixture.h"

#include "program_editor/ProgramEdit.h"
#include "transfer/WriteSnd.h"

using namespace testsupport;

namespace
{
struct WriteOffline : public HubWithPeerFixture
{
    /** Channel 1's program in its editor, as the selector's EDIT opens it. */
    ProgramEdit* openProgramEditor (MainComp& hub)
    {
        hub.openScreen (MainComp::anyScreen, true, 11, 0, engine().getChannelProgram (0));
        hub.prgSelEvent (EventWords::build (15, 11, 0, 0, 0));
        pumpUntil ([&] { return hub.getProgramEditor() != nullptr && hub.getProgramEditor()->isVisible(); });
        return hub.getProgramEditor();
    }
};
} // namespace

TEST_F (WriteOffline, WriteSaysAtOnceThatNoOutputPortIsOpenAndSendsNothing)
{
    auto& hub = makeHubAndInstrument();
    peer.attach (*instrument);
    // The instrument's edit buffer is what the editor shows here, so that a
    // write, once it can be made, reads back as written.
    peer.setEditBuffer (2, 0, engine().model.programEdits[0]->getProgramImage());

    auto* editor = openProgramEditor (hub);
    ASSERT_NE (editor, nullptr);
    click (*editor->getButton (3)); // WRITE
    ASSERT_TRUE (pumpUntil ([&] { return hub.isWriteDialogShown(); }));
    auto& dialog = *hub.getWriteDialog();
    pumpMessages (30);
    const int destination = dialog.getDestination();
    ASSERT_GE (destination, WriteSnd::firstUserNumber);
    const auto& bank = *engine().model.getBankOfType (138);
    const auto before = bank.copyObject (destination);

    // The MIDI page's NONE for the output, then WRITE.
    engine().selectOutputPort (0);
    ASSERT_FALSE (engine().isOutputOpen());
    instrument->waitUntilIdle();
    fake->clearRecords();
    peer.clearLog();

    const auto pressed = juce::Time::getMillisecondCounterHiRes();
    click (*dialog.getButton (0));
    ASSERT_TRUE (pumpUntil ([&] { return dialog.getStatusText().isNotEmpty(); }, 2000));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - pressed, (double) WriteSnd::readBackDelayMs) << "told at once, not after a wait";
    EXPECT_EQ (dialog.getStatusText(), "WRITE FAILED: " + MidiCntrState::notConnectedNotice());
    EXPECT_TRUE (dialog.getStatusText().endsWith (MidiCntrState::notConnectedNotice())) << "as RECEIVE and MIX say it";
    EXPECT_LE (textLinesAtWidth (WriteSnd::statusFont(), dialog.getStatusText(), (float) dialog.getStatusArea().getWidth()),
               WriteSnd::statusMaxLines);
    saveRender (renderComponent (hub), "write_offline_not_connected");

    // Nothing started: no read-back form, no transfer, nothing waited for.
    EXPECT_EQ (dialog.getProgressForm(), nullptr);
    EXPECT_FALSE (engine().transferRunning);
    EXPECT_FALSE (dialog.isTimerRunning());

    // Past the time a write and its read-back would take, all is as it was.
    pumpMessages (WriteSnd::readBackDelayMs + BulkReceiveSequence::replyTimeoutMs + 300);
    ASSERT_TRUE (hub.isWriteDialogShown());
    ASSERT_EQ (hub.getWriteDialog(), &dialog);
    EXPECT_EQ (dialog.getStatusText(), "WRITE FAILED: " + MidiCntrState::notConnectedNotice());
    EXPECT_TRUE (dialog.events.isEmpty());
    EXPECT_EQ (dialog.getProgressForm(), nullptr);
    EXPECT_EQ (bank.copyObject (destination), before);
    instrument->waitUntilIdle();
    EXPECT_TRUE (fake->getSentTo (outId).empty());
    EXPECT_EQ (peer.getNumNameWrites(), 0);
    EXPECT_TRUE (peer.getOpened().empty());

    // With the output open again, the same dialog's WRITE writes, reads the
    // program back and the hub closes the dialog.
    engine().openOutputPort (engine().findOutputDevice ("V7310 Out"));
    ASSERT_TRUE (engine().isOutputOpen());
    click (*dialog.getButton (0));
    EXPECT_TRUE (dialog.getStatusText().isEmpty());
    ASSERT_TRUE (pumpUntil ([&] { return ! hub.isWriteDialogShown(); }, 8000)) << hub.getWriteDialog()->getStatusText();
    EXPECT_EQ (peer.getNumNameWrites(), 1);
    EXPECT_EQ (peer.getOpened(), (std::vector<int> { destination }));
    EXPECT_TRUE (bank.isValid (destination));
}
