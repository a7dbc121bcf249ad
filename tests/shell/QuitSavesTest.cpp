// Quitting writes what the session changed, shows a write that fails, and a
// SIGTERM from the session manager quits through the same close path.
#include <gtest/gtest.h>

#include "librarian/Lib_Manager_Win.h"
#include "shell/HubTestFixture.h"
#include "support/AppProcess.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/WidgetRender.h"
#include "transfer/TransferDialogFixture.h"

#include <csignal>
#include <future>
#include <sys/resource.h>
#include <unistd.h>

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

// The settings are written at every quit, changed or not. When only they
// cannot be written and hold nothing the user set (the window size is never
// read back), the box does not speak of a change to lose; once the MIDI clock
// option was switched on the MIDI page, it does.
TEST_F (ConnectedHubFixture, TheQuitBoxSpeaksOfAChangeOnlyWhenThereIsOne)
{
    auto& hub = makeHub();
    const auto settingsBefore = fileBytes (FileMan().getSettingsFile());
    auto fullDisk = std::make_unique<ScopedFileSizeLimit> (16); // not even the settings fit
    juce::Image shown;

    struct Step
    {
        const char* name;
        std::function<void()> change;
        bool changeLost;
    };

    const Step steps[] = {
        { "nothing changed", [&] { hub.setSize (1100, 800); }, false },
        { "the MIDI clock switched on",
          [&]
          {
              hub.handleBarRequest (77);
              ASSERT_NE (hub.getMidiSetupPage(), nullptr);
              hub.getMidiSetupPage()->notifySetupListeners (206, 1);
              ASSERT_EQ (engine().settings[43], "1");
          },
          true },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        step.change();
        const int quitsBefore = quits;
        hub.winToolCommand (WinMovCan::closeCommand);
        pumpMessages (30);

        auto* box = hub.getSaveGuard().getMessageBox();
        ASSERT_NE (box, nullptr);
        ASSERT_TRUE (box->isVisible());
        EXPECT_TRUE (box->getText().startsWith ("Could not save tavripv73xx.dat.")) << box->getText();
        EXPECT_EQ (box->getText().contains ("lose the change"), step.changeLost) << box->getText();
        EXPECT_EQ (box->getText().contains ("nothing was changed"), ! step.changeLost) << box->getText();

        if (! step.changeLost)
            shown = renderComponent (hub);

        TransferDialogFixture::click (*box->getCancelButton());
        pumpMessages (30);
        EXPECT_EQ (quits, quitsBefore + 1);
        EXPECT_EQ (fileBytes (FileMan().getSettingsFile()), settingsBefore);
    }

    fullDisk = nullptr;
    saveRender (shown, "quit_settings_not_written");
}

namespace
{
// What the start-up splash holds back: the click that ends it shows the
// notice box, and the box is then the one shown.
Message_Box* noticeAfterTheSplash (MainComp& hub)
{
    EXPECT_EQ (hub.getSaveGuard().getNoticeBox(), nullptr) << "not under the splash";
    hub.getAboutPanel()->mouseDown (mouseEventAt (*hub.getAboutPanel(), { 300.0f, 300.0f }));
    EXPECT_TRUE (pumpUntil ([&] { return ! hub.isAboutShowing(); }, 1000));
    pumpMessages (30);

    auto* notice = hub.getSaveGuard().getNoticeBox();
    EXPECT_TRUE (notice != nullptr && notice->isVisible());
    return notice;
}
} // namespace

// The notices of files found damaged at start-up, told under the splash.
class DamagedFileNotice : public ConnectedHubFixture
{
protected:
    // Once: a hub built again on the same engine tells nothing, and closing
    // it quits (which saves).
    void quitFromAHubBuiltAgain()
    {
        ownedHub = nullptr;
        auto& again = makeHub();
        EXPECT_EQ (again.getSaveGuard().getNoticeBox(), nullptr);

        again.winToolCommand (WinMovCan::closeCommand);
        pumpMessages (30);
        EXPECT_EQ (quits, 1);
    }
};

// A settings file that gives no settings: the defaults are in use and the
// user is told so once, in a box over the main window when the start-up
// splash has ended. The damaged file is kept beside before it is replaced.
TEST_F (DamagedFileNotice, ADamagedSettingsFileIsToldOnceAndKeptAside)
{
    processor = nullptr;
    const auto settingsFile = FileMan().getSettingsFile();
    const juce::MemoryBlock damaged ("^|two|^^|items|^", 16);
    writeDataFile (settingsFile, damaged);
    processor = std::make_unique<MivaroAudioProcessor> (fake);
    EXPECT_EQ (engine().settings[0], EngineFixture::versionText());

    auto& hub = makeHub (true);
    ASSERT_TRUE (hub.isAboutShowing());
    auto* notice = noticeAfterTheSplash (hub);
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getBounds(), hub.getLocalBounds());
    EXPECT_EQ (notice->getText(), "tavripv73xx.dat is damaged: the default settings are in use. "
                                  "The old file is kept as tavripv73xx.dat.damaged at the next save.");
    EXPECT_TRUE (notice->getOkButton()->isVisible());
    EXPECT_FALSE (notice->getCancelButton()->isVisible());
    saveRender (renderComponent (hub), "settings_damaged_notice");

    TransferDialogFixture::click (*notice->getOkButton());
    pumpMessages (30);
    EXPECT_FALSE (notice->isVisible());
    EXPECT_EQ (fileBytes (settingsFile), damaged) << "nothing written over it yet";

    quitFromAHubBuiltAgain();
    EXPECT_EQ (fileBytes (settingsFile.getSiblingFile ("tavripv73xx.dat.damaged")), damaged);
    EXPECT_EQ (MidiCntrState::splitSettingsText (settingsFile.loadFileAsString()).size(),
               MidiCntrState::numSettingsItems + MidiCntrState::numAppendedSettingsItems);
}

// Damaged bank data files are told in the same box as a damaged settings
// file, each on its own line, once; the quit keeps each beside before the
// factory bank is written over it.
TEST_F (DamagedFileNotice, DamagedBankFilesAreToldWithTheSettingsAndKeptAside)
{
    processor = nullptr;
    FileMan fileMan;
    const juce::MemoryBlock damaged ("^|two|^^|items|^", 16);
    const juce::MemoryBlock garbage ("no bank at all, only garbage", 28);
    writeDataFile (fileMan.getSettingsFile(), damaged);
    writeDataFile (fileMan.getProgramDataFile(), garbage);
    writeDataFile (fileMan.getFxChainDataFile(), garbage);
    processor = std::make_unique<MivaroAudioProcessor> (fake);

    auto& hub = makeHub (true);
    auto* notice = noticeAfterTheSplash (hub);
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getText(), "tavripv73xx.dat is damaged: the default settings are in use. "
                                  "The old file is kept as tavripv73xx.dat.damaged at the next save.\n\n"
                                  "V73XX_Program Data.dat is damaged: the factory Program bank is in use. "
                                  "The old file is kept as V73XX_Program Data.dat.damaged at the next save.\n\n"
                                  "V73XX_FX Chain Data.dat is damaged: the factory FX Chain bank is in use. "
                                  "The old file is kept as V73XX_FX Chain Data.dat.damaged at the next save.");
    saveRender (renderComponent (hub), "bank_damaged_notice");

    TransferDialogFixture::click (*notice->getOkButton());
    pumpMessages (30);
    EXPECT_FALSE (notice->isVisible());

    quitFromAHubBuiltAgain();

    for (const auto& file : { fileMan.getProgramDataFile(), fileMan.getFxChainDataFile() })
    {
        EXPECT_EQ (fileBytes (file.getSiblingFile (file.getFileName() + ".damaged")), garbage);
        EXPECT_GT (file.getSize(), (juce::int64) garbage.getSize()) << "the factory bank";
    }
}

// The session manager ends programs with SIGTERM: the application started as
// a child process (on this test's display and data folder) quits through its
// normal close and writes the settings, 87 items at shut-down where the
// first start wrote the 55 defaults.
TEST (ApplicationProcess, SigtermQuitsThroughTheNormalCloseAndWritesTheSettings)
{
    const auto settings = FileMan().getSettingsFile();
    ASSERT_FALSE (settings.exists());

    AppProcess app;
    ASSERT_TRUE (app.started()) << V7310_APP_PATH;

    // Written while the engine starts, after the handler is in place; the
    // window then comes up.
    const bool started = waitUntil ([&] { return settings.existsAsFile(); }, 20000);
    juce::Thread::sleep (1500);
    const auto atStart = MidiCntrState::splitSettingsText (settings.loadFileAsString());

    app.signal (SIGTERM);
    const bool ended = app.waitForEnd (20000);

    ASSERT_TRUE (started);
    ASSERT_TRUE (ended);
    EXPECT_EQ (atStart.size(), MidiCntrState::numSettingsItems);
    EXPECT_TRUE (WIFEXITED (app.status)) << "ended by the signal itself, not by its own close";
    EXPECT_EQ (WIFEXITED (app.status) ? WEXITSTATUS (app.status) : -1, 0) << app.errorOutput();
    EXPECT_EQ (MidiCntrState::splitSettingsText (settings.loadFileAsString()).size(),
               MidiCntrState::numSettingsItems + MidiCntrState::numAppendedSettingsItems);
}

namespace
{
juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        names.add (file.getFileName());

    names.sort (false);
    return names;
}
} // namespace

// The disk fills while the application runs (a file-size limit on the running
// process, which holds for root too): the settings at quit cannot be written. The
// failed write does not end the program (no SIGXFSZ death): it stays, asking
// about the file, the old settings are as they were and no temporary file is
// left beside them.
TEST (ApplicationProcess, AFailedWriteAtQuitDoesNotKillTheApplication)
{
    const auto settings = FileMan().getSettingsFile();
    AppProcess app;
    ASSERT_TRUE (app.started());
    ASSERT_TRUE (waitUntil ([&] { return settings.existsAsFile(); }, 20000));
    juce::Thread::sleep (1500);
    const auto atStart = settings.loadFileAsString();
    const auto filesAtStart = fileNamesIn (settings.getParentDirectory());

    // Not one byte more: a write begun there is what raises SIGXFSZ.
    rlimit full {};
    ASSERT_EQ (prlimit (app.pid, RLIMIT_FSIZE, nullptr, &full), 0);
    full.rlim_cur = 0;
    ASSERT_EQ (prlimit (app.pid, RLIMIT_FSIZE, &full, nullptr), 0);

    const auto failure = "Could not write " + settings.getFullPathName();
    app.signal (SIGTERM);
    waitUntil ([&] { return app.errorOutput().contains (failure) || ! app.isRunning(); }, 20000);
    juce::Thread::sleep (1000);

    EXPECT_TRUE (app.isRunning()) << "ended with status " << app.status
                                  << (WIFSIGNALED (app.status) ? juce::String (" by signal ") + juce::String (WTERMSIG (app.status)) : juce::String());
    EXPECT_TRUE (app.errorOutput().contains (failure)) << app.errorOutput();
    EXPECT_EQ (settings.loadFileAsString(), atStart);
    EXPECT_EQ (fileNamesIn (settings.getParentDirectory()), filesAtStart) << "no temporary file left";
}

// A save that a kill cut off leaves its complete temporary file beside the
// file it was to replace; the next start removes it (and those of earlier
// versions, named by the process id alone), and only what such saves leave:
// not the temporary file of a save still running in another process, nor
// files of other programs.
TEST (ApplicationProcess, TheNextStartRemovesWhatAKilledSaveLeft)
{
    const auto dataFolder = FileMan().getDataFolder();
    const auto appData = FileMan().getDataDirectory();
    const juce::String killed (".saving-" + juce::String (endedProcessId()));
    const juce::String cutOff (".saving-" + juce::String (getpid()) + "-0badc0de");

    const juce::Array<juce::File> leftovers {
        dataFolder.getChildFile ("tavripv73xx.dat" + killed),
        dataFolder.getChildFile ("V73XX_Program Data.dat" + cutOff),
        dataFolder.getChildFile ("V73XX_Multi Data.dat.saving-" + juce::String (getpid())),
        dataFolder.getChildFile ("Library.v73xx_arrlib" + killed),
        appData.getChildFile ("Untitled.v73xx_arr" + cutOff),
    };
    const juce::Array<juce::File> kept {
        appData.getChildFile ("notes.txt" + cutOff),
        dataFolder.getChildFile ("Favorites.dat.saving-12a"),
    };

    ASSERT_TRUE (dataFolder.createDirectory());

    for (const auto& file : leftovers)
        ASSERT_TRUE (file.replaceWithText ("^|a whole file|^^|b|^^|c|^"));

    for (const auto& file : kept)
        ASSERT_TRUE (file.replaceWithText ("x"));

    // A save of this process, held up until the program has started and ended.
    std::promise<juce::File> reached;
    std::promise<void> goOn;
    auto goOnSignal = goOn.get_future().share();
    FileMan::setSaveStepHook ([&reached, goOnSignal] (FileMan::SaveStep step, const juce::File& file)
                              {
                                  if (step == FileMan::SaveStep::sync)
                                  {
                                      reached.set_value (file);
                                      goOnSignal.wait();
                                  }
                                  return true; });
    const auto running = appData.getChildFile ("Running.v73xx_arrlib");
    auto save = std::async (std::launch::async, [&running] { return FileMan::replaceFileWith (running, juce::MemoryBlock ("running", 7)); });
    const auto runningTemp = reached.get_future().get();

    {
        AppProcess app;
        EXPECT_TRUE (app.started());
        EXPECT_TRUE (waitUntil ([] { return FileMan().getSettingsFile().existsAsFile(); }, 20000));
        app.signal (SIGTERM);
        EXPECT_TRUE (app.waitForEnd (20000));
    }

    EXPECT_TRUE (runningTemp.existsAsFile()) << runningTemp.getFileName();
    goOn.set_value();
    EXPECT_TRUE (save.get());
    FileMan::setSaveStepHook (nullptr);
    EXPECT_EQ (running.loadFileAsString(), "running");

    for (const auto& file : leftovers)
        EXPECT_FALSE (file.exists()) << file.getFileName();

    for (const auto& file : kept)
        EXPECT_TRUE (file.existsAsFile()) << file.getFileName();
}
