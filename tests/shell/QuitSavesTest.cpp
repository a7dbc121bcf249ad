// Quitting writes what the session changed, shows a write that fails, and a
// SIGTERM from the session manager quits through the same close path.
#include <gtest/gtest.h>

#include "librarian/Lib_Manager_Win.h"
#include "object_model/FactoryBanks.h"
#include "selectors/iPrgSelClass.h"
#include "shell/HubTestFixture.h"
#include "support/AppProcess.h"
#include "support/BankLoads.h"
#include "support/HeldSave.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/WidgetRender.h"
#include "support/XScreen.h"
#include "transfer/TransferDialogFixture.h"

#include <atomic>
#include <csignal>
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

// The library window lies exactly over the main window. When a write fails
// at quit, the question comes in front of it (no other window of the program
// stays above the main window), so the program does not seem to hang; real
// windows, the stacking as the X server has it.
TEST_F (ConnectedHubFixture, TheQuitQuestionComesInFrontOfTheLibraryWindow)
{
    SKIP_WITHOUT_DISPLAY();
    auto& hub = makeHub();
    HubWindow mainWindow (hub);
    ASSERT_TRUE (pumpUntil ([&] { return mainWindow.isShowing(); }));

    hub.handleBarRequest (AppBar::iconReleased);
    auto* libraryWindow = hub.getLibraryManager();
    ASSERT_NE (libraryWindow, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return libraryWindow->isShowing() && isStackedAbove (*libraryWindow, mainWindow); }));
    EXPECT_EQ (libraryWindow->getScreenBounds(), mainWindow.getScreenBounds()) << "it covers the main window";

    auto* library = libraryWindow->getManager()->getLibraryPage();
    juce::MemoryBlock bigState (16384);
    bigState.fillWith (7);
    library->getList().addEntry ("Too Big", bigState);

    auto otherWindowAbove = [&]
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* other = desktop.getComponent (i); other != &mainWindow && other->isShowing() && isStackedAbove (*other, mainWindow))
                return true;
        return false;
    };

    juce::Image screen;

    {
        ScopedFileSizeLimit fullDisk (8192); // the library does not fit
        hub.quit(); // as SIGTERM and the close icon do
        pumpMessages (30);
        auto* box = hub.getSaveGuard().getMessageBox();
        ASSERT_NE (box, nullptr);
        EXPECT_TRUE (pumpUntil ([&] { return box->isShowing() && ! otherWindowAbove(); }));
        EXPECT_TRUE (box->getText().contains ("quit and lose the change")) << box->getText();
        EXPECT_EQ (quits, 0);
        pumpMessages (200); // painted on the screen
        screen = captureScreen (mainWindow.getScreenBounds());
    }

    saveRender (screen, "quit_question_over_library_window");

    // The library window only went out of the way: its library is what the retry writes.
    EXPECT_EQ (hub.getLibraryManager(), libraryWindow);
    TransferDialogFixture::click (*hub.getSaveGuard().getMessageBox()->getOkButton());
    pumpMessages (30);
    EXPECT_EQ (quits, 1);
    EXPECT_TRUE (library->getList().getLibraryFile().existsAsFile());
}

namespace
{
/** Assigns the program to a slot as the musician does: the program
    selector's favourites, the slot held until the popup opens, the program
    picked there. */
void assignFavouriteOnScreen (MainComp& hub, int slotIndex, int program)
{
    if (hub.getProgramList() == nullptr || ! hub.getProgramList()->isVisible())
    {
        hub.getAppBar()->getButtonWithId (AppBar::programButton)->notifyButtonListeners();
        pumpMessages (40);
    }

    auto* list = hub.getProgramList();
    ASSERT_NE (list, nullptr);
    list->showFavorites();
    auto& slot = *list->getFavourites().getPanel()->getSlot (slotIndex);
    auto popupShowing = [&]
    {
        auto* popup = hub.getValuePopup();
        return popup != nullptr && popup->isShown();
    };
    ASSERT_FALSE (popupShowing());
    slot.beginHold();
    ASSERT_TRUE (pumpUntil (popupShowing, FavBut::holdMilliseconds + 1000));
    slot.cancelHold();
    hub.getValuePopup()->applyValue (program);
    hub.getValuePopup()->hidePopup();
    pumpMessages (30);
}

int favouriteIn (const juce::MemoryBlock& file, int slot)
{
    if (file.getSize() < (size_t) slot * 3 + 3)
        return 0;

    return (juce::uint8) file[(size_t) slot * 3 + 1] * 256 + (juce::uint8) file[(size_t) slot * 3 + 2];
}
} // namespace

// A favourite assigned while the disk is full is not lost: the panel says it
// was not saved and keeps showing it, and the quit writes it once there is
// room; while there is none, the quit names the file, and giving the change
// up leaves the old file for good.
TEST_F (ConnectedHubFixture, AFavouriteThatCouldNotBeSavedIsWrittenAtQuitOrNamed)
{
    auto& hub = makeHub();
    const auto favouritesFile = FileMan().getFavouritesFile();
    const auto programs = storedPrograms (4);

    struct Case
    {
        const char* what;
        bool roomAtQuit, giveUp;
    };
    const Case cases[] = { { "room again at quit", true, false }, { "still full at quit, then room", false, false }, { "still full, given up", false, true } };
    int slot = 5;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ++slot;
        const int program = programs[(size_t) slot % programs.size()];
        const auto before = fileBytes (favouritesFile);
        const int quitsBefore = quits;

        {
            ScopedFileSizeLimit fullDisk (64); // not the 96 bytes of the favourites
            assignFavouriteOnScreen (hub, slot, program);
        }

        auto& favourites = hub.getProgramList()->getFavourites();
        EXPECT_TRUE (favourites.getPanel()->didLastSaveFail());
        EXPECT_EQ (fileBytes (favouritesFile), before);

        // Shown again: the store is not read back from the old file.
        favourites.hidePanel();
        hub.getProgramList()->showFavorites();
        EXPECT_EQ (favourites.getPanel()->getSlot (slot)->objectNumber, program);
        if (slot == 6)
            saveRender (renderComponent (hub), "favourite_not_saved");

        if (c.roomAtQuit)
        {
            hub.winToolCommand (WinMovCan::closeCommand);
            pumpMessages (30);
            EXPECT_FALSE (hub.getSaveGuard().isAsking());
        }
        else
        {
            ScopedFileSizeLimit fullDisk (64);
            hub.winToolCommand (WinMovCan::closeCommand);
            pumpMessages (30);
            auto* box = hub.getSaveGuard().getMessageBox();
            ASSERT_NE (box, nullptr);
            ASSERT_TRUE (box->isVisible());
            EXPECT_TRUE (box->getText().contains ("Favorites.dat")) << box->getText();
            EXPECT_TRUE (box->getText().contains ("quit and lose the change")) << box->getText();
            EXPECT_EQ (quits, quitsBefore);

            if (c.giveUp)
            {
                TransferDialogFixture::click (*box->getCancelButton());
                pumpMessages (30);
            }
        }

        if (! c.roomAtQuit && ! c.giveUp)
        {
            TransferDialogFixture::click (*hub.getSaveGuard().getMessageBox()->getOkButton());
            pumpMessages (30);
        }

        EXPECT_EQ (quits, quitsBefore + 1);

        if (c.giveUp)
        {
            EXPECT_EQ (fileBytes (favouritesFile), before);
            engine().shutdownEngine();
            EXPECT_EQ (fileBytes (favouritesFile), before) << "a change given up is not written at the end either";
        }
        else
        {
            const auto written = fileBytes (favouritesFile);
            ASSERT_EQ (written.getSize(), 96u);
            EXPECT_EQ (favouriteIn (written, slot), program);
            EXPECT_FALSE (engine().hasUnsavedFavourites());
        }
    }
}

// Ports chosen on the MIDI page while the port-name file cannot be written
// are kept: the quit writes them once there is room, and names the file
// while there is none.
TEST_F (ConnectedHubFixture, PortNamesThatCouldNotBeSavedAreWrittenAtQuitOrNamed)
{
    auto& hub = makeHub();
    const auto portFile = FileMan().getPortFile();
    const auto startsWithNone = [&] { return fileBytes (portFile).toString().startsWith ("NONE"); };

    for (const bool roomAtQuit : { true, false })
    {
        SCOPED_TRACE (roomAtQuit ? "room again at quit" : "still full at quit");
        ASSERT_FALSE (startsWithNone());
        const auto before = fileBytes (portFile);
        const int quitsBefore = quits;

        {
            ScopedFileSizeLimit fullDisk (8); // not the names, not the settings
            hub.handleBarRequest (77);
            ASSERT_NE (hub.getMidiSetupPage(), nullptr);
            hub.getMidiSetupPage()->notifySetupListeners (300, 0); // input NONE
            hub.handleBarRequest (77);                              // closes the page: the names are saved
            pumpMessages (20);
            EXPECT_EQ (fileBytes (portFile), before);
            EXPECT_TRUE (engine().getPortNames()[0] == "NONE");

            if (! roomAtQuit)
            {
                hub.winToolCommand (WinMovCan::closeCommand);
                pumpMessages (30);
                auto* box = hub.getSaveGuard().getMessageBox();
                ASSERT_NE (box, nullptr);
                ASSERT_TRUE (box->isVisible());
                EXPECT_TRUE (box->getText().contains (portFile.getFileName())) << box->getText();
                EXPECT_EQ (quits, quitsBefore);
            }
        }

        if (roomAtQuit)
            hub.winToolCommand (WinMovCan::closeCommand);
        else
            TransferDialogFixture::click (*hub.getSaveGuard().getMessageBox()->getOkButton());

        pumpMessages (30);
        EXPECT_EQ (quits, quitsBefore + 1);
        EXPECT_TRUE (startsWithNone());

        // The instrument's input again, for the next round.
        engine().selectInputPort (1);
        ASSERT_TRUE (engine().getPorts()->isInputOpen());
        engine().updatePortFile (1);
    }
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

// The quit writes the settings; the shut-down after it writes them again
// only when they changed since (each write syncs the file and its folder).
TEST_F (ConnectedHubFixture, TheShutDownAfterTheQuitWritesTheSettingsOnlyWhenTheyChanged)
{
    auto& hub = makeHub();
    const auto settingsFile = FileMan().getSettingsFile();
    std::atomic<int> writes { 0 };
    FileMan::setSaveStepHook ([&writes, settingsFile] (FileMan::SaveStep step, const juce::File& file)
                              {
                                  if (step == FileMan::SaveStep::rename && file == settingsFile)
                                      ++writes;
                                  return true; });

    hub.winToolCommand (WinMovCan::closeCommand);
    pumpMessages (30);
    EXPECT_EQ (quits, 1);
    EXPECT_EQ (writes, 1);
    const auto written = fileBytes (settingsFile);

    processor->shutdownEngine();
    EXPECT_EQ (writes, 1) << "the same settings again";
    EXPECT_EQ (fileBytes (settingsFile), written);

    // A hub of a second window, quitting after a change on the same engine.
    ownedHub = nullptr;
    auto& again = makeHub();
    again.handleBarRequest (77);
    ASSERT_NE (again.getMidiSetupPage(), nullptr);
    again.getMidiSetupPage()->notifySetupListeners (206, 1);
    ASSERT_EQ (engine().settings[43], "1");
    EXPECT_TRUE (engine().saveSessionFiles().isEmpty());
    FileMan::setSaveStepHook (nullptr);
    EXPECT_EQ (writes, 2);
    EXPECT_NE (fileBytes (settingsFile), written);
}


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

// A program bank file cut short (the first half of the factory's, as a full
// disk or a crash while writing leaves it) gives the programs in front of the
// cut, and the user is told so with the other notices; the quit keeps the file
// beside before it writes the bank, closed, and the next start finds it whole.
TEST_F (DamagedFileNotice, ABankFileCutShortIsToldKeepsWhatItHoldsAndIsKeptAside)
{
    processor = nullptr;
    const auto programFile = FileMan().getProgramDataFile();
    const auto whole = FactoryBanks::getFactoryImage (ObjectType::program);
    ASSERT_EQ (whole.getSize(), 464247u);
    const juce::MemoryBlock cut (whole.getData(), 232000);
    writeDataFile (programFile, cut);

    ObjectBank inTheCut;
    inTheCut.loadBank (ObjectType::program, cut, 1, 8191);
    const auto held = inTheCut.listObjects (4, 0);
    ASSERT_GT (held.size(), 10);

    processor = std::make_unique<MivaroAudioProcessor> (fake);
    auto expectTheProgramsOfTheCut = [&]
    {
        const auto& bank = engine().model.programBank->getBank();
        EXPECT_EQ (bank.listObjects (4, 0), held);
        EXPECT_EQ (bank.extractObject (held.getLast()), inTheCut.extractObject (held.getLast()));
        EXPECT_FALSE (bank.isValid (4096)) << "behind the cut";
    };
    expectTheProgramsOfTheCut();

    auto& hub = makeHub (true);
    auto* notice = noticeAfterTheSplash (hub);
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getText(), "V73XX_Program Data.dat is cut short: the file ends before the end of its bank, so only the "
                                      + juce::String (held.size())
                                      + " Programs in front of the cut are in use. "
                                        "The old file is kept as V73XX_Program Data.dat.damaged at the next save.");
    saveRender (renderComponent (hub), "bank_cut_short_notice");
    TransferDialogFixture::click (*notice->getOkButton());
    pumpMessages (30);
    EXPECT_EQ (fileBytes (programFile), cut) << "nothing written over it yet";

    quitFromAHubBuiltAgain();
    EXPECT_EQ (fileBytes (programFile.getSiblingFile ("V73XX_Program Data.dat.damaged")), cut);
    const auto written = fileBytes (programFile);
    ASSERT_EQ (written.getSize(), cut.getSize() + 10);
    EXPECT_EQ (juce::MemoryBlock (written.getData(), cut.getSize()), cut);

    // Started again on what was written: whole, nothing to tell, the same programs.
    ownedHub = nullptr;
    processor = nullptr;
    processor = std::make_unique<MivaroAudioProcessor> (fake);
    EXPECT_TRUE (engine().takeBankNotices().isEmpty());
    expectTheProgramsOfTheCut();
}

// A bank file whose load ran out of memory is told with the other notices.
// Its bank changes, yet the quit asks nothing about it and neither keeps a
// copy nor writes over the file, nor does the shut-down after it.
TEST_F (DamagedFileNotice, ABankFileThatCouldNotBeReadIsToldAndLeftAsItIs)
{
    processor = nullptr;
    const auto programFile = FileMan().getProgramDataFile();
    const auto image = largeProgramBank();
    writeDataFile (programFile, image);

    {
        const FailingTagListGrowths outOfMemory (0);
        processor = std::make_unique<MivaroAudioProcessor> (fake);
    }

    auto& hub = makeHub (true);
    auto* notice = noticeAfterTheSplash (hub);
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getText(), "V73XX_Program Data.dat could not be read: the factory Program bank is in use. "
                                  "Changes to the Program bank in this run are not saved over the file.");
    saveRender (renderComponent (hub), "bank_not_read_notice");
    TransferDialogFixture::click (*notice->getOkButton());
    pumpMessages (30);

    engine().model.programBank->getBank().removeObject (2);
    quitFromAHubBuiltAgain();
    ownedHub = nullptr;
    processor = nullptr;

    EXPECT_TRUE (sameBlock (fileBytes (programFile), image)) << "written over";
    EXPECT_TRUE (dataFolder().findChildFiles (juce::File::findFiles, false, "*.damaged").isEmpty());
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
    const auto running = appData.getChildFile ("Running.v73xx_arrlib");
    {
        HeldSave save (running, textBytes ("running"));

        {
            AppProcess app;
            EXPECT_TRUE (app.started());
            EXPECT_TRUE (waitUntil ([] { return FileMan().getSettingsFile().existsAsFile(); }, 20000)) << app.errorOutput();
            app.signal (SIGTERM);
            EXPECT_TRUE (app.waitForEnd (20000));
            EXPECT_TRUE (WIFEXITED (app.status) && WEXITSTATUS (app.status) == 0) << app.status << "\n" << app.errorOutput();
        }

        EXPECT_TRUE (save.temporaryFile.existsAsFile()) << save.temporaryFile.getFileName();
        EXPECT_TRUE (save.finish());
    }

    EXPECT_EQ (running.loadFileAsString(), "running");

    for (const auto& file : leftovers)
        EXPECT_FALSE (file.exists()) << file.getFileName();

    for (const auto& file : kept)
        EXPECT_TRUE (file.existsAsFile()) << file.getFileName();
}
