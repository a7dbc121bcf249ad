// Quitting writes what the session changed, shows a write that fails, and a
// SIGTERM from the session manager quits through the same close path.
#include <gtest/gtest.h>

#include "librarian/Lib_Manager_Win.h"
#include "shell/HubTestFixture.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/WidgetRender.h"
#include "transfer/TransferDialogFixture.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace testsupport;

// The disk refuses the program bank (as a read-only or full data folder
// would; the tests run as root, where folder permissions stop nothing): the
// quit stops and says so. OK tries again; CANCEL quits and loses the change.
TEST_F (ConnectedHubFixture, AFailedWriteAtQuitIsShownUntilWrittenOrGivenUp)
{
    auto& hub = makeHub();
    auto& bank = engine().model.programBank->getBank();
    const auto programFile = FileMan().getProgramDataFile();

    for (const bool giveUp : { false, true })
    {
        SCOPED_TRACE (giveUp ? "given up" : "written on retry");
        const int quitsBefore = quits;
        const auto fileBefore = fileBytes (programFile);
        bank.removeObject (giveUp ? 3 : 2); // a change of this session
        const auto changed = bank.getBankImage();
        juce::Image shown;

        {
            ScopedFileSizeLimit fullDisk (4096); // the settings fit, the program bank does not
            hub.winToolCommand (WinMovCan::closeCommand);
            pumpMessages (30);

            auto* box = hub.getSaveGuard().getMessageBox();
            ASSERT_NE (box, nullptr);
            EXPECT_TRUE (box->isVisible());
            EXPECT_TRUE (box->getText().contains ("V73XX_Program Data.dat")) << box->getText();
            EXPECT_FALSE (box->getText().contains ("tavripv73xx.dat")) << box->getText();
            EXPECT_EQ (quits, quitsBefore) << "no quit while the change is unsaved";
            EXPECT_EQ (toHex (fileBytes (programFile)), toHex (fileBefore)) << "the old file stays";

            if (! giveUp)
            {
                shown = renderComponent (hub); // saved once the disk has room again
                hub.winToolCommand (WinMovCan::closeCommand); // asked already: ignored
                TransferDialogFixture::click (*box->getOkButton());      // still full: asked again
                pumpMessages (30);
                EXPECT_TRUE (box->isVisible());
                EXPECT_EQ (quits, quitsBefore);
            }
            else
            {
                TransferDialogFixture::click (*box->getCancelButton());
                pumpMessages (30);
                EXPECT_FALSE (box->isVisible());
                EXPECT_EQ (quits, quitsBefore + 1);
            }
        }

        if (! giveUp)
        {
            saveRender (shown, "quit_save_failed");
            TransferDialogFixture::click (*hub.getSaveGuard().getMessageBox()->getOkButton());
            pumpMessages (30);
            EXPECT_FALSE (hub.getSaveGuard().isAsking());
            EXPECT_EQ (quits, quitsBefore + 1);
            EXPECT_EQ (fileBytes (programFile), changed);
        }
        else
        {
            EXPECT_EQ (toHex (fileBytes (programFile)), toHex (fileBefore));
            engine().shutdownEngine();
            EXPECT_EQ (toHex (fileBytes (programFile)), toHex (fileBefore)) << "a change given up is not written at the end either";
        }
    }
}

// The open library manager's library is written at quit too, and a failure is
// shown like any other file's.
TEST_F (ConnectedHubFixture, AnOpenLibraryThatCannotBeWrittenAtQuitIsShown)
{
    SKIP_WITHOUT_DISPLAY();
    auto& hub = makeHub();
    hub.handleBarRequest (AppBar::iconReleased);
    ASSERT_NE (hub.getLibraryManager(), nullptr);
    auto* library = hub.getLibraryManager()->getManager()->getLibraryPage();
    juce::MemoryBlock bigState (16384);
    bigState.fillWith (7);
    library->getList().addEntry ("Too Big", bigState);
    const int quitsBefore = quits;

    {
        ScopedFileSizeLimit fullDisk (8192); // the settings fit, the library does not
        hub.winToolCommand (WinMovCan::closeCommand);
        pumpMessages (30);
        auto* box = hub.getSaveGuard().getMessageBox();
        ASSERT_NE (box, nullptr);
        EXPECT_TRUE (box->isVisible());
        EXPECT_TRUE (box->getText().contains (library->getList().getLibraryFile().getFileName())) << box->getText();
        EXPECT_EQ (quits, quitsBefore);
    }

    TransferDialogFixture::click (*hub.getSaveGuard().getMessageBox()->getOkButton());
    pumpMessages (30);
    EXPECT_FALSE (hub.getSaveGuard().isAsking());
    EXPECT_EQ (quits, quitsBefore + 1);
    EXPECT_TRUE (library->getList().getLibraryFile().existsAsFile());
}

// The session manager ends programs with SIGTERM: the application started as
// a child process (on this test's display and data folder) quits through its
// normal close and writes the settings, 87 items at shut-down where the
// first start wrote the 55 defaults.
TEST (ApplicationProcess, SigtermQuitsThroughTheNormalCloseAndWritesTheSettings)
{
    const auto settings = FileMan().getSettingsFile();
    ASSERT_FALSE (settings.exists());

    const juce::String app (V7310_APP_PATH);
    ASSERT_TRUE (juce::File (app).existsAsFile()) << app;

    pid_t pid = 0;
    char* argv[] = { const_cast<char*> (app.toRawUTF8()), nullptr };
    ASSERT_EQ (posix_spawn (&pid, app.toRawUTF8(), nullptr, nullptr, argv, environ), 0);

    auto waitFor = [] (std::function<bool()> done, int timeoutMs)
    {
        for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs; juce::Time::getMillisecondCounter() < end;)
        {
            if (done())
                return true;
            juce::Thread::sleep (20);
        }
        return done();
    };

    // Written while the engine starts, after the handler is in place; the
    // window then comes up.
    const bool started = waitFor ([&] { return settings.existsAsFile(); }, 20000);
    juce::Thread::sleep (1500);
    const auto atStart = MidiCntrState::splitSettingsText (settings.loadFileAsString());

    int status = 0;
    kill (pid, SIGTERM);
    const bool ended = waitFor ([&] { return waitpid (pid, &status, WNOHANG) == pid; }, 20000);

    if (! ended)
    {
        kill (pid, SIGKILL);
        waitpid (pid, &status, 0);
    }

    ASSERT_TRUE (started);
    ASSERT_TRUE (ended);
    EXPECT_EQ (atStart.size(), MidiCntrState::numSettingsItems);
    EXPECT_TRUE (WIFEXITED (status)) << "ended by the signal itself, not by its own close";
    EXPECT_EQ (WIFEXITED (status) ? WEXITSTATUS (status) : -1, 0);
    EXPECT_EQ (MidiCntrState::splitSettingsText (settings.loadFileAsString()).size(),
               MidiCntrState::numSettingsItems + MidiCntrState::numAppendedSettingsItems);
}
