// RECEIVE DATA on the hub with no output port open: the bulk receive dialog
// says so the moment START is pressed, asks nothing and waits for nothing.
#include "support/WidgetRender.h"
#include "transfer/HubWithPeerFixture.h"

#include "MIDI_Folder/MIDI_PORTS_IO.h"
#include "MIDI_Folder/MIDI_Setup.h"
#include "transfer/ProgBar.h"
#include "transfer/RecTrn.h"

using namespace testsupport;

using ReceiveOffline = HubWithPeerFixture;

TEST_F (ReceiveOffline, StartSaysAtOnceThatNoOutputPortIsOpenAndAsksNothing)
{
    auto& hub = makeHubAndInstrument();
    peer.attach (*instrument);

    // The MIDI page: the output set to NONE, then RECEIVE DATA.
    hub.getAppBar()->getButtonWithId (AppBar::midiButton)->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub.isMidiSetupShown(); }));
    auto& page = *hub.getMidiSetupPage();
    page.menuRunner = [] (const juce::PopupMenu&, juce::LookAndFeel*) { return 1; }; // "NONE"
    clickAt (page, { 400.0f, 330.0f });
    ASSERT_FALSE (engine().isOutputOpen());
    fake->clearRecords();
    click (page.getReceiveButton());
    ASSERT_TRUE (pumpUntil ([&] { return hub.isTransferPanelShown(); }));

    auto& panel = *hub.getTransferPanel();
    click (*panel.getButton (2)); // Programs
    ASSERT_TRUE (pumpUntil ([&] { return panel.getProgressDialog() != nullptr; }));
    auto& dialog = *panel.getProgressDialog();
    dialog.getFromEditor().setText ("4096");
    dialog.getToEditor().setText ("4100");

    const auto pressed = juce::Time::getMillisecondCounterHiRes();
    click (dialog.getStartButton());
    ASSERT_TRUE (pumpUntil ([&] { return dialog.getStatusText().isNotEmpty(); }, 2000));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - pressed, 1000.0) << "told at once, not after a wait";
    EXPECT_EQ (dialog.getStatusText(), "NOT CONNECTED: no MIDI output port is open.");
    EXPECT_EQ (dialog.getStatusText(), MidiCntrState::notConnectedNotice()) << "as MIX says it";
    EXPECT_TRUE (labelShowsWholeText (dialog.getStatusLabel()));
    saveRender (renderComponent (hub), "receive_offline_not_connected");

    // Nothing started: START and the range stay for another try, no request
    // was built, no reply is waited for.
    EXPECT_TRUE (dialog.getStartButton().isVisible());
    EXPECT_TRUE (dialog.getFromEditor().isEnabled());
    EXPECT_EQ (dialog.getToEditor().getText(), "4100");
    EXPECT_FALSE (dialog.getSequence().isActive());
    EXPECT_FALSE (engine().model.fifo->running);
    EXPECT_EQ (engine().model.fifo->currentId, 0);

    // Past the time an answer would be waited for, the dialog is as it was.
    pumpMessages (BulkReceiveSequence::replyTimeoutMs + 300);
    ASSERT_EQ (panel.getProgressDialog(), &dialog);
    EXPECT_EQ (dialog.getStatusText(), MidiCntrState::notConnectedNotice());
    EXPECT_FALSE (dialog.getSequence().hasTimedOut());
    instrument->waitUntilIdle();
    EXPECT_TRUE (peer.getOpened().empty());
    EXPECT_TRUE (fake->getSentTo (outId).empty());

    // With the output open again, the same dialog's START receives.
    engine().openOutputPort (engine().findOutputDevice ("V7310 Out"));
    ASSERT_TRUE (engine().isOutputOpen());
    click (dialog.getStartButton());
    EXPECT_FALSE (dialog.getStartButton().isVisible());
    ASSERT_TRUE (pumpUntil ([&] { return ! peer.getOpened().empty(); }, 3000));
    EXPECT_EQ (peer.getOpened().front(), 4096);
    ASSERT_TRUE (pumpUntil ([&] { return panel.getProgressDialog() == nullptr; }, 8000)) << dialog.getStatusText();
}

// CANCEL takes the dialog away after the notice, as after any run.
TEST_F (ReceiveOffline, CancelAfterTheNoticeClosesTheDialog)
{
    auto& hub = makeHub();
    engine().closeOutputPort();
    hub.openTransferPanel (true, ProgBar::receiveDirection);
    auto& panel = *hub.getTransferPanel();
    click (*panel.getButton (3)); // Multi
    ASSERT_TRUE (pumpUntil ([&] { return panel.getProgressDialog() != nullptr; }));
    auto& dialog = *panel.getProgressDialog();
    click (dialog.getStartButton());
    ASSERT_TRUE (pumpUntil ([&] { return dialog.getStatusText() == MidiCntrState::notConnectedNotice(); }, 1000));

    click (dialog.getCancelButton());
    ASSERT_TRUE (pumpUntil ([&] { return panel.getProgressDialog() == nullptr; }, 2000));
    EXPECT_FALSE (engine().transferRunning);
    EXPECT_TRUE (panel.getButton (0)->isVisible()) << "EXIT is back";
}
