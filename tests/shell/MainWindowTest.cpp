#include <gtest/gtest.h>

#include "Main_Class/AboutPanel.h"
#include "Main_Class/AppBar.h"
#include "Main_Class/MainComp.h"
#include "Main_Class/RZ8EditorApplication.h"
#include "librarian/FileMan.h"
#include "live_screens/KeyBrd.h"
#include "object_model/FactoryBanks.h"
#include "processor/MivaroAudioProcessor.h"
#include "shell/HubTestFixture.h"
#include "support/BankLoads.h"
#include "support/EngineFixture.h"
#include "support/FailingReads.h"
#include "support/FakeMidiBackend.h"
#include "support/MessageBoxChecks.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "support/XWindowResize.h"
#include "transfer/TransferDialogFixture.h"
#include "widgets/Message_Box.h"

using namespace testsupport;


TEST (MainWindow, OpensBorderlessAtOriginWithItsNameAndSize)
{
    SKIP_WITHOUT_DISPLAY();

    RZ8EditorApplication::MainWindow window (RZ8EditorApplication::applicationName, std::make_shared<FakeMidiBackend>());
    pumpMessages (100);

    EXPECT_EQ (window.getName(), "V7310-61 Controller");
    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_NE (window.getPeer(), nullptr);
    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (0, 0, 1024, 768));
    EXPECT_EQ (window.getTitleBarHeight(), 0);
    EXPECT_TRUE (window.isResizable());
    EXPECT_FALSE (window.isUsingNativeTitleBar());
    EXPECT_EQ (window.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasTitleBar, 0);

    // A resizable border but no corner resizer among the window's children.
    bool hasCornerResizer = false;
    for (auto* child : window.getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            hasCornerResizer = true;
    EXPECT_FALSE (hasCornerResizer);
}

TEST (MainWindow, ApplicationIdentity)
{
    EXPECT_STREQ (RZ8EditorApplication::applicationName, "V7310-61 Controller");
    EXPECT_STREQ (RZ8EditorApplication::applicationVersion, "1.0.2");
}

TEST (MainWindow, HoldsTheHubAndShutsDownInOrder)
{
    SKIP_WITHOUT_DISPLAY();

    const auto settingsFile = FileMan().getSettingsFile();
    settingsFile.deleteFile();

    auto window = std::make_unique<RZ8EditorApplication::MainWindow> (RZ8EditorApplication::applicationName,
                                                                      std::make_shared<FakeMidiBackend>());
    pumpMessages (200);

    auto* hub = window->getMainComp();
    ASSERT_NE (hub, nullptr);
    ASSERT_NE (window->getProcessor(), nullptr);
    EXPECT_EQ (&hub->getProcessor(), window->getProcessor());
    // The hub fills the window inside its resizable border.
    const auto inner = window->getLocalBounds().reduced (window->getBorderThickness().getLeft());
    EXPECT_EQ (hub->getBounds(), inner);
    const int w = hub->getWidth(), h = hub->getHeight();
    EXPECT_EQ (hub->getAppBar()->getBounds(), juce::Rectangle<int> (0, 0, w, 64));
    EXPECT_EQ (hub->getAppFoot()->getBounds(), juce::Rectangle<int> (0, h - 24, w, 20));

    // The identity request's off-line event shows at start.
    ASSERT_TRUE (pumpUntil ([&] { return hub->getAppFoot()->getStatusText() == "OFF-LINE"; }, 2000));
    saveRender (renderComponent (*window), "main_window_1024x768");

    // Dragging the bar by 10 pixels moves the window by 10 pixels.
    auto* bar = hub->getAppBar();
    bar->mouseDown (mouseEventAt (*bar, { 700.0f, 30.0f }));
    bar->mouseDrag (mouseEventAt (*bar, { 710.0f, 35.0f }));
    pumpMessages (50);
    EXPECT_EQ (window->getPosition(), juce::Point<int> (10, 5));

    struct DeletionWatch : public juce::ComponentListener
    {
        void componentBeingDeleted (juce::Component&) override
        {
            hubDeleted = true;
            processorAlive = window->getProcessor() != nullptr;
            filesWrittenBefore = settings.existsAsFile();
            settings.deleteFile(); // must not come back: the files are written once
        }
        RZ8EditorApplication::MainWindow* window = nullptr;
        juce::File settings;
        bool hubDeleted = false, processorAlive = false, filesWrittenBefore = false;
    } watch;
    watch.window = window.get();
    watch.settings = settingsFile;
    hub->addComponentListener (&watch);

    settingsFile.deleteFile(); // written at start-up; the quit must write it again
    window = nullptr;

    EXPECT_TRUE (watch.hubDeleted);
    EXPECT_TRUE (watch.processorAlive);     // the processor goes after the hub
    EXPECT_TRUE (watch.filesWrittenBefore);  // the hub's end wrote the files
    EXPECT_FALSE (settingsFile.existsAsFile()); // and the processor's end did not again
}

// The application builds the engine before it knows the display will have it,
// with its writes held: the window that takes it starts them (the missing
// settings file made), tells what the engine found damaged once the splash
// has gone, and its close saves as ever (the damaged bank kept beside).
TEST (MainWindow, StartsTheWritesOfTheEngineItTakes)
{
    SKIP_WITHOUT_DISPLAY();

    FileMan fileMan;
    fileMan.getDataFolder().deleteRecursively();
    const auto programFile = fileMan.getProgramDataFile();
    const juce::MemoryBlock damaged ("thirty bytes of no bank at all", 30);
    ASSERT_TRUE (programFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (programFile.replaceWithData (damaged.getData(), damaged.getSize()));

    auto processor = std::make_unique<MivaroAudioProcessor> (std::make_shared<FakeMidiBackend>(), MidiCntrState::Writes::held);
    EXPECT_FALSE (fileMan.getSettingsFile().exists());

    // What a first start makes comes once the window has shown its first frame.
    auto window = std::make_unique<RZ8EditorApplication::MainWindow> (RZ8EditorApplication::applicationName, std::move (processor));
    EXPECT_FALSE (fileMan.getSettingsFile().exists());
    ASSERT_TRUE (pumpUntil ([&] { return window->getProcessor()->getEngine().isWriting(); }, 2000));
    EXPECT_TRUE (fileMan.getSettingsFile().existsAsFile());
    EXPECT_TRUE (fileMan.getPortFile().existsAsFile());

    auto* hub = window->getMainComp();
    ASSERT_NE (hub, nullptr);
    auto* notice = noticeAfterTheSplash (*hub);
    ASSERT_NE (notice, nullptr);
    EXPECT_TRUE (notice->getText().startsWith ("V73XX_Program Data.dat is damaged")) << notice->getText();

    window = nullptr;
    juce::MemoryBlock kept;
    EXPECT_TRUE (programFile.getSiblingFile ("V73XX_Program Data.dat.damaged").loadFileAsData (kept));
    EXPECT_EQ (kept, damaged);
    EXPECT_GT (programFile.getSize(), (juce::int64) damaged.getSize()) << "the factory bank";
}

// Every bank file damaged at once, or every data file unread (the longest
// start-up text): the notices, in one box, are read whole at the smallest
// window and at a large one, the box following the window's size while it
// shows and staying over the screens laid out again; OK closes it.
TEST (MainWindow, ManyStartUpNoticesAreReadWholeAtEveryWindowSize)
{
    SKIP_WITHOUT_DISPLAY();

    for (const bool unread : { false, true })
    {
        const juce::String kind (unread ? "unread" : "damaged");
        FileMan fileMan;
        fileMan.getDataFolder().deleteRecursively();
        const juce::MemoryBlock bytes ("thirty bytes of no bank at all", 30);
        juce::Array<juce::File> files { fileMan.getSettingsFile(), fileMan.getPortFile() };

        for (auto type : FactoryBanks::getBankTypes())
            files.add (fileMan.getBankDataFile (type));

        juce::StringArray names;
        for (int i = unread ? 0 : 2; i < files.size(); ++i)
        {
            EngineFixture::writeDataFile (files[i], bytes);
            names.add (files[i].getFileName());
        }

        std::unique_ptr<MivaroAudioProcessor> processor;
        {
            const FailingReads refused (unread ? names : juce::StringArray());
            processor = std::make_unique<MivaroAudioProcessor> (std::make_shared<FakeMidiBackend>(), MidiCntrState::Writes::held);
        }

        RZ8EditorApplication::MainWindow window (RZ8EditorApplication::applicationName, std::move (processor));
        pumpMessages (100);
        auto* hub = window.getMainComp();
        ASSERT_NE (hub, nullptr);
        auto* notice = noticeAfterTheSplash (*hub);
        ASSERT_NE (notice, nullptr);

        for (const auto& name : names)
            EXPECT_TRUE (notice->getText().contains (name + (unread ? " could not be read" : " is damaged"))) << name;

        const auto border = window.getBorderThickness();

        for (auto size : { MainComp::minimumSize(), juce::Point<int> (1280, 1024) })
        {
            const auto name = "startup_notices_" + kind + "_" + juce::String (size.x) + "x" + juce::String (size.y);
            window.setSize (size.x + border.getLeftAndRight(), size.y + border.getTopAndBottom());
            pumpMessages (50);
            ASSERT_EQ (hub->getLocalBounds(), juce::Rectangle<int> (size.x, size.y)) << name;
            EXPECT_EQ (notice->getBounds(), hub->getLocalBounds()) << name;
            auto* ok = notice->getOkButton();
            auto* hit = hub->getComponentAt (hub->getLocalPoint (ok, ok->getLocalBounds().getCentre()));
            EXPECT_TRUE (hit == ok || ok->isParentOf (hit)) << name << ": the OK button is covered";
            expectReadWhole (*notice, *hub, name);
        }

        TransferDialogFixture::click (*notice->getOkButton());
        EXPECT_TRUE (pumpUntil ([&] { return ! notice->isVisible(); })) << kind;
    }
}

// Files the engine could not open at start-up (as for a user without read
// permission) are told as such once the splash has gone, and nothing is
// written over them from the window's first frame to the quit, whatever
// changed: the settings and port-name files a first start makes are not made
// over them, and the quit leaves them and the bank file as they were.
TEST (MainWindow, FilesItsEngineCouldNotOpenAreToldAndLeftAsTheyWere)
{
    SKIP_WITHOUT_DISPLAY();

    FileMan fileMan;
    fileMan.getDataFolder().deleteRecursively();
    const juce::File files[] = { fileMan.getSettingsFile(), fileMan.getPortFile(), fileMan.getProgramDataFile() };
    const juce::MemoryBlock contents[] = { textBytes (MidiCntrState::joinSettingsText (EngineFixture::defaultSettingsWith (3, "90"))),
                                           EngineFixture::portFileBytes ("V7310 In", "V7310 Out"),
                                           largeProgramBank() };
    juce::StringArray names;

    for (size_t i = 0; i < std::size (files); ++i)
    {
        EngineFixture::writeDataFile (files[i], contents[i]);
        names.add (files[i].getFileName());
    }

    const auto expectAsTheyWere = [&] (const char* when)
    {
        for (size_t i = 0; i < std::size (files); ++i)
            EXPECT_TRUE (sameBytes (EngineFixture::fileBytes (files[i]), contents[i])) << files[i].getFileName() << " written over " << when;

        EXPECT_TRUE (fileMan.getDataFolder().findChildFiles (juce::File::findFiles, false, "*.damaged").isEmpty()) << when;
    };

    std::unique_ptr<MivaroAudioProcessor> processor;
    {
        const FailingReads refused (names);
        processor = std::make_unique<MivaroAudioProcessor> (std::make_shared<FakeMidiBackend>(), MidiCntrState::Writes::held);
        EXPECT_GE (refused.failed.load(), 3);
    }

    auto window = std::make_unique<RZ8EditorApplication::MainWindow> (RZ8EditorApplication::applicationName, std::move (processor));
    auto& engine = window->getProcessor()->getEngine();
    ASSERT_TRUE (pumpUntil ([&] { return engine.isWriting(); }, 2000));
    expectAsTheyWere ("at the first frame");

    auto* hub = window->getMainComp();
    ASSERT_NE (hub, nullptr);
    int quits = 0;
    hub->onQuit = [&] { ++quits; };
    auto* notice = noticeAfterTheSplash (*hub);
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getText(), "tavripv73xx.dat could not be read: the default settings are in use. "
                                  "Changes to the settings in this run are not saved over the file.\n\n"
                                  "v7310ports.dat could not be read: the saved MIDI ports are not opened. "
                                  "Ports chosen in this run are not saved over the file.\n\n"
                                  "V73XX_Program Data.dat could not be read: the factory Program bank is in use. "
                                  "Changes to the Program bank in this run are not saved over the file.");
    saveRender (renderComponent (*hub), "files_not_opened_notice");
    TransferDialogFixture::click (*notice->getOkButton());
    pumpMessages (30);

    engine.settings.set (3, "70");
    engine.model.programBank->getBank().removeObject (2);
    hub->quit();
    pumpMessages (30);
    EXPECT_EQ (quits, 1) << "nothing failed to ask about";
    EXPECT_FALSE (hub->getSaveGuard().isAsking());

    window = nullptr;
    expectAsTheyWere ("at the quit");
}

// A window closed before it ever painted (started minimised, closed at once)
// took its engine all the same: the engine's shut-down writes as ever.
TEST (MainWindow, AWindowGoneBeforeItsFirstFrameStillWrites)
{
    SKIP_WITHOUT_DISPLAY();

    FileMan fileMan;
    fileMan.getDataFolder().deleteRecursively();
    auto processor = std::make_unique<MivaroAudioProcessor> (std::make_shared<FakeMidiBackend>(), MidiCntrState::Writes::held);
    auto window = std::make_unique<RZ8EditorApplication::MainWindow> (RZ8EditorApplication::applicationName, std::move (processor));
    EXPECT_FALSE (fileMan.getSettingsFile().exists());

    window = nullptr;
    EXPECT_TRUE (fileMan.getSettingsFile().existsAsFile());
    EXPECT_TRUE (fileMan.getPortFile().existsAsFile());
}

// Made as small as it goes (600 x 400 asked), the window keeps every bar button
// in view and clear of the window strip, and the keyboard drawer opened in it
// leaves the bar uncovered and clickable.
TEST (MainWindow, AtItsSmallestTheBarStaysWholeAndClearOfTheDrawer)
{
    SKIP_WITHOUT_DISPLAY();

    RZ8EditorApplication::MainWindow window (RZ8EditorApplication::applicationName, std::make_shared<FakeMidiBackend>());
    pumpMessages (50);
    window.setBoundsConstrained ({ 0, 0, 600, 400 });
    pumpMessages (50);

    auto* hub = window.getMainComp();
    ASSERT_NE (hub, nullptr);
    hub->openAboutPanel (false, 0); // no instrument here: the splash would stay
    pumpMessages (50);
    EXPECT_EQ (hub->getWidth(), MainComp::minimumWidth);
    EXPECT_EQ (hub->getHeight(), MainComp::minimumHeight);

    auto* bar = hub->getAppBar();
    const auto strip = bar->getWindowStrip()->getBounds();
    const int ids[] = { AppBar::programButton, AppBar::multiButton, AppBar::midiButton, AppBar::keysButton, AppBar::mixerButton, AppBar::controlsButton, AppBar::aboutButton };

    hub->toggleKeyboard (true);
    pumpMessages (50);
    auto* drawer = hub->getKeyboardPanel();
    ASSERT_TRUE (drawer->isVisible());
    EXPECT_GE (drawer->getY(), bar->getBottom());

    for (int id : ids)
    {
        auto* button = bar->getButtonWithId (id);
        ASSERT_NE (button, nullptr) << id;
        const auto area = button->getBoundsInParent();
        EXPECT_TRUE (bar->getLocalBounds().contains (area)) << id;
        EXPECT_FALSE (area.intersects (strip)) << id;

        // What a click at the button's centre reaches is the button, not the drawer.
        const auto centre = hub->getLocalPoint (button, button->getLocalBounds().getCentre());
        auto* hit = hub->getComponentAt (centre);
        EXPECT_TRUE (hit == button || button->isParentOf (hit)) << id;
    }

    saveRender (renderComponent (window), "main_window_smallest_with_keyboard");
}

// The window manager, not the window's border, asks for a size below the
// least the screens can be laid out in: the window grows back to it.
TEST (MainWindow, AWindowManagerCannotMakeItSmallerThanItsScreensNeed)
{
    SKIP_WITHOUT_DISPLAY();

    RZ8EditorApplication::MainWindow window (RZ8EditorApplication::applicationName, std::make_shared<FakeMidiBackend>());
    pumpMessages (50);
    auto* hub = window.getMainComp();
    ASSERT_NE (hub, nullptr);
    hub->openAboutPanel (false, 0);

    ASSERT_TRUE (resizeFromWindowManager (window, 600, 400));
    ASSERT_TRUE (pumpUntil ([&] { return hub->getWidth() >= MainComp::minimumWidth && hub->getHeight() >= MainComp::minimumHeight; }));
    EXPECT_EQ (hub->getWidth(), MainComp::minimumWidth);
    EXPECT_EQ (hub->getHeight(), MainComp::minimumHeight);

    // Larger sizes are the window manager's to give.
    ASSERT_TRUE (resizeFromWindowManager (window, 1100, 900));
    EXPECT_EQ (window.getWidth(), 1100);
    EXPECT_EQ (window.getHeight(), 900);
}
