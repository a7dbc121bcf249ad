// The receive/transmit panel and its bulk receive dialog, driven by clicks
// against the simulated instrument.
#include <gtest/gtest.h>

#include "support/ChangeCounter.h"
#include "transfer/RecTrn.h"
#include "transfer/TransferDialogFixture.h"

using namespace testsupport;

namespace
{
// Drives the receive/transmit panel by clicks against the simulated instrument and checks the bulk
// receive dialog it opens: its range, status text and bar fill, what lands in the local bank, and
// how it closes. Each test opens the panel with a direction, presses a type button, then types a
// range and presses START through start(). The dialog is reached only through the panel's
// getProgressDialog, which the tests expect to turn null once it has closed, so waitUntilClosed
// polls for that. The panel is released before the base fixture's TearDown because it listens to
// the engine's objects.
struct RecTrnTest : public TransferDialogFixture
{
    void openPanel (int direction)
    {
        panel = std::make_unique<RecTrn> (engine.get());
        panel->showScreen (1024, 704, direction);
    }

    // Null while no dialog is open, so tests assert on it before they use it.
    ProgBar* dialog() const { return panel->getProgressDialog(); }

    /** Types a range into the open dialog and presses START. */
    void start (int from, int to)
    {
        // Needs an open dialog; with none, dialog() is null here.
        dialog()->getFromEditor().setText (juce::String (from));
        dialog()->getToEditor().setText (juce::String (to));
        click (dialog()->getStartButton());
    }

    // Allows 3 seconds and returns false if the dialog is still there, so callers wrap it in
    // ASSERT_TRUE.
    bool waitUntilClosed() { return pumpUntil ([this] { return dialog() == nullptr; }, 3000); }

    // The panel listens to the engine's objects: it goes first, also when a
    // test stopped with its dialog still running.
    void TearDown() override
    {
        panel = nullptr;
        TransferDialogFixture::TearDown();
    }

    std::unique_ptr<RecTrn> panel;
};
} // namespace

TEST_F (RecTrnTest, ReceivesARangeShowsItsProgressAndCancels)
{
    // Instrument id N holds an altered copy of local program N - 4095 (4096 takes 1, 4100 takes
    // 5): same name, other bytes, so a landed object differs from the old local one.
    for (int id = 4096; id <= 4100; ++id)
        peer.addObject (ObjectType::program, id, alteredCopy (bankOf (ObjectType::program).copyObject (id - 4095), id));
    peer.dropAnswerTo (ObjectType::program, 4099); // the run waits there

    openPanel (ProgBar::receiveDirection);
    EXPECT_FALSE (panel->getButton (1)->isVisible()) << "All Objects is never offered";

    click (*panel->getButton (2)); // Programs
    ASSERT_NE (dialog(), nullptr);
    EXPECT_TRUE (dialog()->isCurrentlyModal());
    EXPECT_TRUE (engine->transferRunning);
    EXPECT_FALSE (panel->getButton (0)->isVisible()) << "EXIT is hidden while the dialog is open";
    EXPECT_EQ (dialog()->getTitleText(), "Receive Programs");
    EXPECT_EQ (dialog()->getFromEditor().getText(), "4096");
    EXPECT_EQ (dialog()->getToEditor().getText(), "8191");

    start (4096, 4100);
    EXPECT_FALSE (dialog()->getStartButton().isVisible());
    const auto origin = dialog()->getOrigin();
    EXPECT_EQ (dialog()->getCancelButton().getPosition(), origin + juce::Point<int> (290, 40)) << "CANCEL takes START's place";
    // The four Open Object requests are 4096 to 4099; the run then waits at 4099 because its
    // answer is dropped.
    ASSERT_TRUE (pumpUntil ([this] { return opened().size() == 4; }, 5000));
    pumpMessages (50);

    // The first 20 bytes of 4098 are its name, each clamped to the printable range 32..126 as the
    // status line shows it.
    juce::String name; // as the Info reply shows the instrument's name
    const auto object = peer.getObject (ObjectType::program, 4098);
    for (int i = 0; i < 20; ++i)
        name << juce::String::charToString ((juce::juce_wchar) juce::jlimit (32, 126, (int) (juce::uint8) object[(size_t) i]));
    EXPECT_EQ (dialog()->getStatusText(), "Receiving ID#: 4098 " + name);
    EXPECT_EQ (dialog()->getFillBounds(), juce::Rectangle<int> (origin.x, origin.y, 192, 24)) << "384 x (4098 - 4096) / 4";

    auto image = renderComponent (*panel);
    saveRender (image, "bulk_receive_dialog");
    EXPECT_EQ (image.getPixelAt (origin.x + 50, origin.y + 10).getBrightness() > image.getPixelAt (origin.x + 300, origin.y + 10).getBrightness(), true)
        << "the fill is lighter than the rest of the bar";

    // Only 4096 to 4098 were answered, so only those are expected to match the instrument's
    // copies.
    for (int id : { 4096, 4097, 4098 })
        EXPECT_EQ (bankOf (ObjectType::program).copyObject (id), peer.getObject (ObjectType::program, id)) << id;

    click (dialog()->getCancelButton());
    ASSERT_TRUE (waitUntilClosed());
    EXPECT_FALSE (engine->transferRunning);
    EXPECT_TRUE (panel->getButton (0)->isVisible());

    pumpMessages (100);
    EXPECT_EQ (opened(), (std::vector<int> { 4096, 4097, 4098, 4099 })) << "nothing is asked after CANCEL";
}

TEST_F (RecTrnTest, RunToItsEndClosesItselfAndANewRunGetsANewDialog)
{
    for (int id : { 4096, 4097 })
        peer.addObject (ObjectType::program, id, alteredCopy (bankOf (ObjectType::program).copyObject (id - 4095), id));

    openPanel (ProgBar::receiveDirection);
    click (*panel->getButton (2));
    start (4096, 4097);
    // Both ids answer, so the run ends and the dialog closes without CANCEL.
    ASSERT_TRUE (waitUntilClosed());
    EXPECT_FALSE (engine->transferRunning);
    EXPECT_TRUE (panel->getButton (0)->isVisible());
    EXPECT_EQ (bankOf (ObjectType::program).copyObject (4097), peer.getObject (ObjectType::program, 4097));

    click (*panel->getButton (3)); // Multi
    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (dialog()->getTitleText(), "Receive Multi");
    EXPECT_TRUE (dialog()->getStartButton().isVisible()) << "a fresh dialog";
    EXPECT_TRUE (dialog()->getFromEditor().isEnabled());
    click (dialog()->getCancelButton());
    ASSERT_TRUE (waitUntilClosed());

    // Counts the panel's change messages from here on.
    ChangeCounter changes (*panel);
    click (*panel->getButton (0));
    // EXIT sets exitCode 1111, and pumping delivers exactly one change to the counter.
    EXPECT_EQ (panel->exitCode, 1111);
    EXPECT_TRUE (pumpUntil ([&] { return changes.count == 1; }));
}

// A run that could not keep what it received, or got no answer, does not
// vanish: the dialog stays with its report until CANCEL, and every local
// object it did not replace stays as it was.
TEST_F (RecTrnTest, RunWithSomethingToReportStaysOpenUntilCancel)
{
    // what names the trace; silent makes the instrument answer nothing; report is the status
    // awaited; landed lists the ids that must match the instrument afterwards.
    struct Case
    {
        const char* what;
        bool silent;
        const char* report;
        std::vector<int> landed;
    };

    const Case cases[] = { { "no slot", false, "2 objects received but not kept in the local bank", { 4096, 4097 } },
                           { "silent", true, "Stopped at ID# 4096: no answer from the instrument", {} } };

    for (int id = 4096; id <= 4099; ++id)
        peer.addObject (ObjectType::program, id, alteredCopy (bankOf (ObjectType::program).copyObject (id - 4095), id));

    // A local bank that ends at 4097 (as an older data file may): 4098 and
    // 4099 have no place in it.
    bankOf (ObjectType::program).loadBank (ObjectType::program, bankOf (ObjectType::program).getBankImage(), 1, 4097);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Taken per case, so the silent case can show that no local byte changed.
        const auto before = bankOf (ObjectType::program).getBankImage();
        instrument->setReplyFault (c.silent ? SimulatedInstrument::ReplyFault::silent : SimulatedInstrument::ReplyFault::none);

        openPanel (ProgBar::receiveDirection);
        click (*panel->getButton (2)); // Programs
        start (4096, 4099);
        // The wait runs past the reply timeout so the silent case has time to give up and report.
        ASSERT_TRUE (pumpUntil ([&] { return dialog()->getStatusText() == c.report; }, BulkReceiveSequence::replyTimeoutMs + 3000))
            << dialog()->getStatusText();
        // Extra pumping shows the report does not close the dialog by itself.
        pumpMessages (400);
        ASSERT_NE (dialog(), nullptr) << "the report stays";

        if (c.silent)
        {
            saveRender (renderComponent (*panel), "bulk_receive_no_answer");
            EXPECT_EQ (bankOf (ObjectType::program).getBankImage(), before) << "nothing local is lost";
        }

        for (int id : c.landed)
            EXPECT_EQ (bankOf (ObjectType::program).copyObject (id), peer.getObject (ObjectType::program, id)) << id;

        click (dialog()->getCancelButton());
        ASSERT_TRUE (waitUntilClosed());
        EXPECT_FALSE (engine->transferRunning);
        // Each case ends with no panel, so the next openPanel builds a fresh panel and dialog.
        panel.reset();
    }
}

TEST_F (RecTrnTest, TransmitDirectionStartsNothing)
{
    openPanel (ProgBar::transmitDirection);
    click (*panel->getButton (4)); // FX Chains
    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (dialog()->getTitleText(), "Transmit FX Chains");

    // In transmit direction START sends no Open Object request and stays visible.
    click (dialog()->getStartButton());
    pumpMessages (100);
    EXPECT_TRUE (opened().empty());
    EXPECT_TRUE (dialog()->getStartButton().isVisible());

    click (dialog()->getCancelButton());
    EXPECT_NE (dialog(), nullptr) << "closed only 200 ms later";
    ASSERT_TRUE (waitUntilClosed());
}
