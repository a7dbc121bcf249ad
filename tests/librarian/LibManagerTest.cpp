#include "Main_Class/RZ8EditorApplication.h"
#include "librarian/ArrangementLibrary.h"
#include "librarian/Lib_Manager_Win.h"
#include "librarian/LibrarianTestSupport.h"
#include "librarian/LibraryImages.h"
#include "shell/HubTestFixture.h"
#include "support/FailingReads.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/WidgetRender.h"
#include "support/XScreen.h"

#include <sys/stat.h>

using namespace testsupport;
using Kind = SimulatedInstrument::Kind;

namespace
{
struct LibraryManager : public ConnectedHubFixture, public juce::ChangeListener
{
    void TearDown() override
    {
        manager = nullptr;
        ConnectedHubFixture::TearDown();
    }

    Lib_Manager_Comp& open()
    {
        manager = std::make_unique<Lib_Manager_Comp> (*processor);
        manager->addChangeListener (this);
        manager->setBounds (0, 0, 1024, 768);
        return *manager;
    }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.push_back (manager->resultCode); }

    static juce::StringArray shown (const juce::OwnedArray<LibBut>& buttons)
    {
        juce::StringArray captions;
        for (auto* b : buttons)
            if (b->isVisible())
                captions.add (b->caption);
        captions.sort (false);
        return captions;
    }

    static LibBut& button (const juce::OwnedArray<LibBut>& buttons, const juce::String& caption)
    {
        for (auto* b : buttons)
            if (b->caption == caption)
                return *b;
        throw std::runtime_error ("no button " + caption.toStdString());
    }

    static void press (LibBut& b) { b.mouseDown (mouseEventAt (b, { 5.0f, 5.0f })); }

    static juce::File defaultLibrary() { return getLibraryFile (FileMan()); }

    /** The library files in the default library's folder, kept copies and
        leftovers of saves too, by name. */
    static juce::StringArray libraryFilesBeside()
    {
        juce::StringArray found;
        for (const auto& f : defaultLibrary().getParentDirectory().findChildFiles (juce::File::findFiles, false, "Library*"))
            found.add (f.getFileName());
        found.sort (false);
        return found;
    }

    /** The names a reader started afresh finds in a library file. */
    static juce::StringArray namesOnDisk (const juce::File& file)
    {
        DovFile reread (file);
        juce::String problem;
        EXPECT_EQ (loadLibraryFile (reread, file, problem), LibraryLoad::loaded) << problem;
        return namesOf (reread.getEntries());
    }

    /** What the notice says of a default library whose read failed. */
    static juce::String notReadNotice()
    {
        return "Library.v73xx_arrlib could not be read: no arrangement is listed, and the file is left as it is. "
               "It is read again before a change is saved, and the change is added to the arrangements it holds.";
    }

    /** What a change is told while the default library still cannot be read. */
    static juce::String stillNotReadNotice()
    {
        return "Library.v73xx_arrlib could not be saved: it still could not be read, so it is not written over until it can be. "
               "The change is kept here and saved again with the next change, at DONE or at quit.";
    }

    /** ADD CURRENT "Tonight" while the library still cannot be read: told, and OK. */
    static void addWhileNotRead (Lib_Manager_Comp& m)
    {
        auto& page = *m.getLibraryPage();
        press (button (m.getLibraryButtons(), "ADD CURRENT"));
        answerDialog (*page.getDialog(), dialogOk, "Tonight");
        ASSERT_TRUE (page.isAsking());
        EXPECT_EQ (page.getDialog()->getPrompt().getText(), stillNotReadNotice());
        answerDialog (*page.getDialog(), dialogOk);
    }

    /** A hub, and the manager its three-bar icon opens; nullptr when none opened. */
    Lib_Manager_Comp* openFromBar()
    {
        auto& hub = makeHub();
        hub.handleBarRequest (AppBar::iconReleased);
        auto* window = hub.getLibraryManager();
        return window != nullptr ? window->getManager() : nullptr;
    }

    std::unique_ptr<Lib_Manager_Comp> manager;
    std::vector<int> codes;
};

juce::StringArray sortedCaptions (juce::StringArray a)
{
    a.sort (false);
    return a;
}
} // namespace

TEST_F (LibraryManager, ButtonsFollowTheLibrarysState)
{
    auto& m = open();
    EXPECT_EQ (defaultLibrary(), FileMan().getDataFolder().getChildFile ("Library.v73xx_arrlib"));
    EXPECT_EQ (m.getPageName(), "LIBRARY");
    ASSERT_NE (m.getLibraryPage(), nullptr);
    EXPECT_EQ (m.getPresetBankPage(), nullptr);
    EXPECT_EQ (m.getLibraryPage()->getBounds(), juce::Rectangle<int> (0, 50, 1024, 676));
    EXPECT_EQ (m.getTabButtons()[0]->getBounds(), juce::Rectangle<int> (894, 698, 100, 34));
    EXPECT_TRUE (m.getTabButtons()[0]->isAlwaysOnTop());
    EXPECT_EQ (m.getNotePlayer().getBounds(), juce::Rectangle<int> (100, 4, 200, 20));
    EXPECT_EQ (m.getWindowStrip().getBounds(), juce::Rectangle<int> (1001, 6, 18, 22)) << "inside the window";
    EXPECT_EQ (shown (m.getTabButtons()), juce::StringArray ("DONE"));
    EXPECT_EQ (button (m.getLibraryButtons(), "CLEAR ALL").getBounds(), juce::Rectangle<int> (20, 22, 100, 34));
    EXPECT_EQ (button (m.getLibraryButtons(), "DELETE").getX(), 664);

    const auto always = sortedCaptions ({ "ADD CURRENT", "LOAD" });
    const auto entries = sortedCaptions ({ "ADD CURRENT", "LOAD", "SAVE", "CLEAR ALL" });
    const auto selection = sortedCaptions ({ "ADD CURRENT", "LOAD", "SAVE", "CLEAR ALL", "APPLY", "RENAME", "DELETE" });

    // The built-in library: entries, nothing selected.
    EXPECT_EQ (shown (m.getLibraryButtons()), entries);

    auto& list = m.getLibraryPage()->getList();
    list.mouseDown (mouseEventAt (list, { 100.0f, 20.0f }));
    ASSERT_TRUE (pumpUntil ([&] { return shown (m.getLibraryButtons()) == selection; }));

    // The tabs of the pages never show.
    EXPECT_EQ (shown (m.getTabButtons()), juce::StringArray ("DONE"));
    EXPECT_TRUE (shown (m.getPresetBankButtons()).isEmpty());

    press (button (m.getLibraryButtons(), "DELETE"));
    m.getLibraryPage()->textInputFinished (1204, 1201);
    EXPECT_EQ (shown (m.getLibraryButtons()), entries);

    press (button (m.getLibraryButtons(), "CLEAR ALL"));
    m.getLibraryPage()->textInputFinished (1205, 1200);
    EXPECT_EQ (shown (m.getLibraryButtons()), always);

    saveRender (renderComponent (m), "librarian_manager");
}

TEST_F (LibraryManager, EachPageGetsOnlyItsOwnButtons)
{
    instrument = std::make_unique<SimulatedInstrument> (*fake, outId, inId);
    auto& m = open();
    m.getLibraryPage()->getList().selectRow (1, false);
    m.libraryChanged (0);
    pumpMessages (30);
    instrument->waitUntilIdle();
    instrument->clearReceived();

    // APPLY of the library page applies the arrangement, not a preset slot.
    press (button (m.getLibraryButtons(), "APPLY"));
    EXPECT_EQ (heard (*instrument, Kind::programSelect, 16).size(), 16u);
    EXPECT_EQ (processor->getCurrentProgram(), 0);

    // The preset bank page replaces the library page and its buttons.
    m.showPresetBankPage (true);
    EXPECT_EQ (m.getLibraryPage(), nullptr);
    ASSERT_NE (m.getPresetBankPage(), nullptr);
    EXPECT_EQ (m.getPageName(), "PRESET BANK");
    EXPECT_TRUE (shown (m.getLibraryButtons()).isEmpty());
    EXPECT_EQ (shown (m.getPresetBankButtons()), sortedCaptions ({ "LOAD BANK", "SAVE BANK" }));

    m.getPresetBankPage()->getList().selectRow (4, false);
    m.presetBankChanged (0);
    EXPECT_EQ (shown (m.getPresetBankButtons()), sortedCaptions ({ "LOAD BANK", "SAVE BANK", "SET CURRENT", "APPLY", "RENAME", "LOAD PRESET", "SAVE PRESET" }));
    press (button (m.getPresetBankButtons(), "APPLY"));
    EXPECT_EQ (processor->getCurrentProgram(), 4);

    // Showing the page that is shown only lays out again.
    auto* page = m.getPresetBankPage();
    m.showPresetBankPage (true);
    EXPECT_EQ (m.getPresetBankPage(), page);

    m.pressLibraryTab();
    EXPECT_NE (m.getLibraryPage(), nullptr);
    EXPECT_EQ (m.getPresetBankPage(), nullptr);
    EXPECT_TRUE (shown (m.getPresetBankButtons()).isEmpty());
}

TEST_F (LibraryManager, DoneAndTheCloseIconAskToCloseAfterTheLibraryIsWritten)
{
    auto& m = open();
    m.getLibraryPage()->askAddCurrent(); // DONE stays clickable over the dialog
    press (*m.getTabButtons()[0]);
    ASSERT_TRUE (pumpUntil ([&] { return ! codes.empty(); }));
    EXPECT_EQ (codes, std::vector<int> { 1113 });
    juce::MemoryBlock written;
    ASSERT_TRUE (defaultLibrary().loadFileAsData (written));
    EXPECT_EQ (written, getBuiltInLibraryImage());

    codes.clear();
    auto& again = open();
    again.getLibraryPage()->getList().addEntry ("New", {});
    again.getWindowStrip().notifyListeners (WinMovCan::closeCommand);
    ASSERT_TRUE (pumpUntil ([&] { return ! codes.empty(); }));
    EXPECT_EQ (codes, std::vector<int> { 1113 });

    // Written at the close request, before the window goes.
    DovFile reread (defaultLibrary());
    juce::String problem;
    ASSERT_EQ (loadLibraryFile (reread, defaultLibrary(), problem), LibraryLoad::loaded);
    EXPECT_EQ (reread.getNumEntries(), 6);
}

// The library window lies over the main window; when DONE closes it, the
// main window shows again on the screen at once, without waiting for the
// user to move the mouse (real windows, the X server's own picture).
TEST_F (LibraryManager, TheMainWindowShowsAgainWhenTheLibraryWindowCloses)
{
    SKIP_WITHOUT_DISPLAY();
    auto& hub = makeHub();
    HubWindow mainWindow (hub);
    ASSERT_TRUE (pumpUntil ([&] { return mainWindow.isShowing(); }));

    // The application bar, which the library window's title and buttons cover,
    // once painted: the same picture twice in a row and not one colour (slow
    // builds take a while over the first paint). Other test programs share
    // the display, so a picture is taken only while none of their windows
    // lies over the bar (a journey's can stay there for half a minute).
    const auto bar = mainWindow.getScreenBounds().withHeight (64);
    const auto oneColour = [] (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) != image.getPixelAt (0, 0))
                    return false;
        return true;
    };
    const auto barPicture = [&] { return isCoveredByWindowAbove (mainWindow, bar) ? juce::Image() : captureScreen (bar); };
    juce::Image before;
    ASSERT_TRUE (pumpUntil ([&]
                            {
                                pumpMessages (50);
                                auto now = barPicture();
                                const bool settled = before.isValid() && now.isValid() && sameImage (now, before) && ! oneColour (now);
                                before = now;
                                return settled;
                            }, 120000));
    saveRender (before, "main_window_before_library_window");

    hub.handleBarRequest (AppBar::iconReleased);
    auto* libraryWindow = hub.getLibraryManager();
    ASSERT_NE (libraryWindow, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return libraryWindow->isShowing() && isStackedAbove (*libraryWindow, mainWindow); }));
    // Slow builds (sanitizers) take a while to paint it.
    ASSERT_TRUE (pumpUntil ([&] { return ! sameImage (captureScreen (bar), before); }, 5000)) << "the library window covers the bar";

    press (*libraryWindow->getManager()->getTabButtons()[0]);
    ASSERT_TRUE (pumpUntil ([&] { return hub.getLibraryManager() == nullptr; }));

    // No input arrives here, so a repaint that waits for input never comes:
    // the bar, uncovered for 3 s, still shows what lay over it.
    juce::uint32 uncoveredSince = 0;
    juce::Image after;
    ASSERT_TRUE (pumpUntil ([&]
                            {
                                after = barPicture();
                                if (! after.isValid())
                                {
                                    uncoveredSince = 0;
                                    return false;
                                }
                                const auto now = juce::Time::getMillisecondCounter();
                                uncoveredSince = uncoveredSince != 0 ? uncoveredSince : now;
                                return sameImage (after, before) || now - uncoveredSince > 3000;
                            }, 120000)) << "other programs' windows lay over the bar all the while";
    saveRender (after, "main_window_after_library_window");
    EXPECT_TRUE (sameImage (after, before)) << "the main window was not painted again";
}

// A library cut short in an entry longer than all before it: the window lists
// the whole arrangement in front of the cut, and DONE writes it back as it was.
TEST_F (LibraryManager, ACutLibraryListsItsWholeArrangementsAndDoneWritesThemBack)
{
    const std::vector<juce::MemoryBlock> written { libraryEntryOfLength ("Opener", 700, 1), libraryEntryOfLength ("Long Set", 1000, 2) };
    const juce::MemoryBlock cut (libraryOfEntries (written).getData(), 730);
    const auto folder = defaultLibrary().getParentDirectory();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (defaultLibrary().replaceWithData (cut.getData(), cut.getSize()));

    auto& m = open();
    auto& page = *m.getLibraryPage();
    EXPECT_EQ (namesOf (page.getList().getEntries()), (juce::StringArray { "Opener", "" }));
    ASSERT_TRUE (page.isAsking());
    EXPECT_EQ (page.getDialog()->getPrompt().getText(), "Library.v73xx_arrlib is damaged: 2 arrangements were read, the last one cut short. "
                                                        "The old file is kept as Library (damaged).v73xx_arrlib in "
                                                            + folder.getFullPathName() + ".");
    answerDialog (*page.getDialog(), dialogOk);
    saveRender (renderComponent (m), "librarian_manager_cut_library");

    press (*m.getTabButtons()[0]);
    ASSERT_TRUE (pumpUntil ([&] { return ! codes.empty(); }));
    EXPECT_EQ (codes, std::vector<int> { 1113 });

    // The whole one as written, the cut one as far as the file held it, then
    // zeros; the cut file kept beside.
    DovFile reread (defaultLibrary());
    juce::String problem;
    ASSERT_EQ (loadLibraryFile (reread, defaultLibrary(), problem), LibraryLoad::loaded) << problem;
    ASSERT_EQ (reread.getNumEntries(), 2);
    EXPECT_EQ (*reread.getEntry (0), written[0]);
    EXPECT_EQ (*reread.getEntry (1), juce::MemoryBlock (700, true));
    EXPECT_EQ (libraryFileBytes (folder.getChildFile ("Library (damaged).v73xx_arrlib")), cut);
}

// A library of the program's own arrangements and empty entries with bytes
// after its last entry: the window lists every one, and DONE writes them all
// back, the file as it was kept beside.
TEST_F (LibraryManager, ALibraryWithBytesAfterItListsEveryArrangementAndDoneWritesThemBack)
{
    std::vector<juce::MemoryBlock> written;
    for (int i = 0; i < 8; ++i)
        written.push_back (i == 3 || i == 6 ? juce::MemoryBlock() : libraryEntryOf ("Set " + juce::String (i + 1), i + 1));
    juce::MemoryBlock junk (400);
    juce::Random random (78);
    for (size_t i = 0; i < junk.getSize(); ++i)
        junk[i] = (char) random.nextInt (256);
    const auto damaged = joinLibraryBytes ({ libraryOfEntries (written), junk });
    const auto folder = defaultLibrary().getParentDirectory();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (defaultLibrary().replaceWithData (damaged.getData(), damaged.getSize()));

    auto& m = open();
    auto& page = *m.getLibraryPage();
    EXPECT_EQ (namesOf (page.getList().getEntries()), (juce::StringArray { "Set 1", "Set 2", "Set 3", "", "Set 5", "Set 6", "", "Set 8" }));
    ASSERT_TRUE (page.isAsking());
    EXPECT_EQ (page.getDialog()->getPrompt().getText(), "Library.v73xx_arrlib is damaged: 8 arrangements were read. "
                                                        "The old file is kept as Library (damaged).v73xx_arrlib in "
                                                            + folder.getFullPathName() + ".");
    answerDialog (*page.getDialog(), dialogOk);
    saveRender (renderComponent (m), "librarian_manager_bytes_after_library");

    press (*m.getTabButtons()[0]);
    ASSERT_TRUE (pumpUntil ([&] { return ! codes.empty(); }));
    EXPECT_EQ (codes, std::vector<int> { 1113 });

    EXPECT_EQ (libraryFileBytes (defaultLibrary()), libraryOfEntries (written));
    EXPECT_EQ (libraryFileBytes (folder.getChildFile ("Library (damaged).v73xx_arrlib")), damaged);
}

// The last arrangement whose length field is wrong: the file's end proves
// where it ends, and where the empty entries the count has after it do. The
// window lists every one, and DONE writes the library back as it was written.
TEST_F (LibraryManager, ALastArrangementWhoseLengthLiesIsListedAndDoneWritesItBack)
{
    const auto entriesOf = [] (const char* pattern)
    {
        std::vector<juce::MemoryBlock> entries;
        for (int i = 0; pattern[i] != 0; ++i)
            entries.push_back (pattern[i] == '_' ? juce::MemoryBlock() : libraryEntryOf ("Set " + juce::String (i + 1), i + 1));
        return entries;
    };

    struct Case
    {
        const char* what;
        std::vector<juce::MemoryBlock> written;
        size_t lying;
        juce::MemoryBlock field;
        const char* read;
    };

    const Case cases[] = {
        { "two, then three empty, the second said to be 0", entriesOf ("AA___"), 1, encodeRecordLength (0), "5 arrangements were read" },
        { "five, the last said to be 600", entriesOf ("AAAAA"), 4, encodeRecordLength (600), "5 arrangements were read" },
        { "one, its field a digit of 128", entriesOf ("A"), 0, bytes ({ 0xf5, 0x04, 0, 0, 0, 0, 0, 0, 0, 0 }), "1 arrangement was read" },
    };

    const auto folder = defaultLibrary().getParentDirectory();
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto damaged = libraryOfEntries (c.written);
        damaged.copyFrom (c.field.getData(), (int) recordOffset (c.written, c.lying), lengthFieldSize);
        ASSERT_TRUE (defaultLibrary().replaceWithData (damaged.getData(), damaged.getSize()));

        auto& m = open();
        auto& page = *m.getLibraryPage();
        juce::StringArray names;
        for (const auto& entry : c.written)
            names.add (entryName (entry));
        EXPECT_EQ (namesOf (page.getList().getEntries()), names);
        ASSERT_TRUE (page.isAsking());
        EXPECT_EQ (page.getDialog()->getPrompt().getText(), "Library.v73xx_arrlib is damaged: " + juce::String (c.read) + ". The old file is kept as Library (damaged).v73xx_arrlib in "
                                                                + folder.getFullPathName() + ".");
        answerDialog (*page.getDialog(), dialogOk);

        codes.clear();
        press (*m.getTabButtons()[0]);
        ASSERT_TRUE (pumpUntil ([&] { return ! codes.empty(); }));
        EXPECT_EQ (codes, std::vector<int> { 1113 });

        EXPECT_EQ (libraryFileBytes (defaultLibrary()), libraryOfEntries (c.written));
        EXPECT_EQ (libraryFileBytes (folder.getChildFile ("Library (damaged).v73xx_arrlib")), damaged);

        manager = nullptr;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*(damaged*"))
            file.deleteFile();
    }
}

TEST_F (LibraryManager, ALibraryThatCannotBeWrittenIsToldBeforeClosing)
{
    auto& m = open();
    m.getLibraryPage()->getList().addEntry ("Unsaved", {});
    {
        ScopedFileSizeLimit fullDisk (64);
        press (*m.getTabButtons()[0]);
    }
    pumpMessages (30);
    EXPECT_TRUE (codes.empty());
    ASSERT_TRUE (m.getLibraryPage()->isAsking());
    EXPECT_EQ (m.getLibraryPage()->getDialog()->getPrompt().getText(), "The library could not be saved: DONE again closes without it.");

    // The user may save it elsewhere first; DONE again closes.
    press (*m.getTabButtons()[0]);
    ASSERT_TRUE (pumpUntil ([&] { return ! codes.empty(); }));
    EXPECT_EQ (codes, std::vector<int> { 1113 });
}

// A change the disk refused is told at once, and the quit writes it.
TEST_F (LibraryManager, AChangeTheDiskRefusedIsWrittenAtQuit)
{
    SKIP_WITHOUT_DISPLAY();
    auto* opened = openFromBar();
    ASSERT_NE (opened, nullptr);
    auto& page = *opened->getLibraryPage();

    {
        ScopedFileSizeLimit fullDisk (64);
        press (button (opened->getLibraryButtons(), "ADD CURRENT"));
        answerDialog (*page.getDialog(), dialogOk, "Pending");
    }
    ASSERT_TRUE (page.isAsking());
    EXPECT_TRUE (page.getDialog()->getPrompt().getText().startsWith ("Library.v73xx_arrlib could not be saved."));
    EXPECT_FALSE (defaultLibrary().exists());
    answerDialog (*page.getDialog(), dialogOk);

    const int quitsBefore = quits;
    ownedHub->winToolCommand (WinMovCan::closeCommand);
    pumpMessages (30);
    EXPECT_EQ (quits, quitsBefore + 1);

    DovFile reread (defaultLibrary());
    juce::String problem;
    ASSERT_EQ (loadLibraryFile (reread, defaultLibrary(), problem), LibraryLoad::loaded);
    ASSERT_EQ (reread.getNumEntries(), 6);
    EXPECT_EQ (entryName (*reread.getEntry (5)), "Pending");
}

TEST_F (LibraryManager, EverySaveAsksAboutTheCompletedNameBeforeItReplacesAFile)
{
    ScriptedFileDialogs scripted;
    auto& hub = makeHub();
    auto& m = open();
    const auto folder = TestEnvironment::makeTempFolder ("saves");

    RZ7Class::setMenuRunner ([] (juce::PopupMenu&)
                             { return (int) MainComp::saveArrangementFileItem; });
    const auto slotSelected = [&m]
    {
        m.showPresetBankPage (true);
        m.getPresetBankPage()->getList().selectRow (2, false);
        m.presetBankChanged (0);
    };

    struct SavePath
    {
        const char* what;
        const char* extension;
        std::function<void()> save;
    };

    const SavePath paths[] = {
        { "library SAVE", ".v73xx_arrlib", [&]
          { press (button (m.getLibraryButtons(), "SAVE")); } },
        { "arrangement file", ".v73xx_arr", [&]
          { hub.showArrangementMenu(); } },
        { "SAVE BANK", ".fxb", [&]
          { slotSelected(); press (button (m.getPresetBankButtons(), "SAVE BANK")); } },
        { "SAVE PRESET", ".fxp", [&]
          { slotSelected(); press (button (m.getPresetBankButtons(), "SAVE PRESET")); } },
    };

    for (const auto& path : paths)
    {
        SCOPED_TRACE (path.what);
        const auto existing = folder.getChildFile (juce::String ("Set") + path.extension);
        ASSERT_TRUE (existing.replaceWithText ("the old file"));

        // "Set" typed: the question names the file the extension completes; a
        // no opens the dialog again on that name, and a cancel there saves nothing.
        scripted.requests.clear();
        scripted.replaceQuestions.clear();
        scripted.answers = { folder.getChildFile ("Set"), std::nullopt };
        scripted.replaceAnswers = { false };
        path.save();
        EXPECT_EQ (scripted.replaceQuestions, std::vector<juce::File> { existing });
        ASSERT_EQ (scripted.requests.size(), 2u);
        EXPECT_EQ (scripted.requests[1].initialLocation, existing);
        EXPECT_EQ (existing.loadFileAsString(), "the old file");

        // A yes replaces it.
        scripted.answers = { folder.getChildFile ("Set") };
        scripted.replaceAnswers = { true };
        path.save();
        EXPECT_EQ (scripted.replaceQuestions.size(), 2u);
        EXPECT_NE (existing.loadFileAsString(), "the old file");
    }

    RZ7Class::setMenuRunner (nullptr);
}

TEST_F (LibraryManager, TheHubOpensItBesideTheMainWindowAndClosesItOnDone)
{
    SKIP_WITHOUT_DISPLAY();
    auto& hub = makeHub();
    hub.setTopLeftPosition (40, 30);
    hub.handleBarRequest (AppBar::iconReleased);

    auto* window = hub.getLibraryManager();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (40, 0, 1024, 768));
    EXPECT_EQ (window->getTitleBarHeight(), 0);
    auto* m = window->getManager();
    EXPECT_EQ (m->getBounds(), juce::Rectangle<int> (0, 0, 1024, 768));

    // A second opening keeps the window and its selection.
    auto& list = m->getLibraryPage()->getList();
    list.mouseDown (mouseEventAt (list, { 100.0f, 80.0f }));
    ASSERT_TRUE (pumpUntil ([&] { return m->getLibraryPage()->getPreview().isVisible(); }));
    hub.handleBarRequest (AppBar::iconReleased);
    EXPECT_EQ (hub.getLibraryManager(), window);
    EXPECT_EQ (m->getLibraryPage()->getList().getSelectedEntry(), 2);

    // The title strip shows the dragging hand, below it the arrow.
    const juce::SharedResourcePointer<DragHandCursor> hand;
    m->mouseMove (mouseEventAt (*m, { 400.0f, 10.0f }));
    EXPECT_TRUE (m->getMouseCursor() == hand->cursor);
    m->mouseMove (mouseEventAt (*m, { 400.0f, 30.0f }));
    EXPECT_TRUE (m->getMouseCursor() == juce::MouseCursor::NormalCursor);

    // A press in the title strip and a drag move the window; lower presses do not.
    m->mouseDown (mouseEventAt (*m, { 400.0f, 10.0f }));
    m->mouseDrag (mouseEventAt (*m, { 430.0f, 60.0f }));
    EXPECT_EQ (window->getPosition(), juce::Point<int> (70, 50));
    m->mouseDown (mouseEventAt (*m, { 400.0f, 20.0f }));
    m->mouseDrag (mouseEventAt (*m, { 500.0f, 100.0f }));
    EXPECT_EQ (window->getPosition(), juce::Point<int> (70, 50));

    saveRender (renderComponent (*window), "librarian_manager_window");

    press (*m->getTabButtons()[0]);
    ASSERT_TRUE (pumpUntil ([&] { return hub.getLibraryManager() == nullptr; }));
    EXPECT_TRUE (defaultLibrary().existsAsFile());
}

// Renamed from the window the three-bar icon opens: the arrangement keeps its
// sixteen-channel pane, under the new name, and a name longer than its row
// ends in an ellipsis inside the row.
TEST_F (LibraryManager, ARenamedArrangementKeepsItsPaneAndALongNameEndsInAnEllipsis)
{
    SKIP_WITHOUT_DISPLAY();
    auto* opened = openFromBar();
    ASSERT_NE (opened, nullptr);
    auto& m = *opened;
    auto& page = *m.getLibraryPage();
    auto& list = page.getList();
    auto& preview = page.getPreview();

    list.mouseDown (mouseEventAt (list, { 100.0f, 20.0f }));
    list.mouseUp (mouseEventAt (list, { 100.0f, 20.0f }));
    ASSERT_TRUE (pumpUntil ([&] { return preview.isVisible(); }));
    const auto programsShown = preview.getProgramNumbers();

    const juce::String longName ("Grand and Strings for the Sunday evening concert hall");
    press (button (m.getLibraryButtons(), "RENAME"));
    ASSERT_TRUE (page.isAsking());
    auto& dialog = *page.getDialog();
    dialog.getEditor().setText (longName);
    press (dialog.getOkButton());
    ASSERT_TRUE (pumpUntil ([&] { return ! page.isAsking(); }));
    pumpMessages (30);

    EXPECT_EQ (entryName (*list.getEntry (0)), longName);
    EXPECT_TRUE (preview.isVisible());
    EXPECT_EQ (preview.getTitle(), longName);
    EXPECT_EQ (preview.getProgramNumbers(), programsShown);

    // The long name is cut with an ellipsis inside its row, selected or not;
    // a short one is drawn whole.
    for (bool selected : { true, false })
    {
        const auto shown = list.getShownName (0, selected);
        EXPECT_TRUE (shown.endsWith ("...") || shown.endsWithChar (0x2026)) << shown;
        EXPECT_TRUE (longName.startsWith (shown.trimCharactersAtEnd (juce::String::charToString (0x2026) + ".").trimEnd())) << shown;
        EXPECT_LE (list.getShownNameRight (0, selected), (float) list.getRowBoxRight());
    }
    EXPECT_EQ (list.getShownName (1), entryName (*list.getEntry (1)));

    // The pane's title, too long for it, ends before the pane's edge.
    const auto pane = renderComponent (preview);
    int lightAtTheEdge = 0;
    for (int y = 2; y < 32; ++y)
        for (int x = pane.getWidth() - 6; x < pane.getWidth(); ++x)
            if (pane.getPixelAt (x, y).getBrightness() > 0.6f)
                ++lightAtTheEdge;
    EXPECT_EQ (lightAtTheEdge, 0);

    saveRender (renderComponent (*ownedHub->getLibraryManager()), "librarian_long_name_renamed");
}

// LOAD of a damaged library with a long name: the notice names it whole, on
// more lines, above its OK, rather than squeezed or cut on one.
TEST_F (LibraryManager, ANoticeNamingALongFileIsReadWhole)
{
    ScriptedFileDialogs dialogs;
    const auto damaged = TestEnvironment::makeTempFolder ("long")
                             .getChildFile ("Spring tour rehearsal arrangements for the second set - backup copy.v73xx_arrlib");
    const auto image = getBuiltInLibraryImage();
    ASSERT_TRUE (damaged.replaceWithData (image.getData(), image.getSize() - 100));

    auto& m = open();
    dialogs.answers.push_back (damaged);
    press (button (m.getLibraryButtons(), "LOAD"));
    ASSERT_TRUE (m.getLibraryPage()->isAsking());

    auto& dialog = *m.getLibraryPage()->getDialog();
    const auto& prompt = dialog.getPrompt();
    EXPECT_TRUE (prompt.getText().startsWith (damaged.getFileName() + " is damaged"));
    EXPECT_GT (prompt.getFont().getStringWidthFloat (prompt.getText()), (float) prompt.getWidth()); // one line would not hold it
    EXPECT_TRUE (labelShowsWholeText (prompt));
    EXPECT_LE (prompt.getBottom(), dialog.getOkButton().getY());

    // A short notice keeps its one line.
    m.getLibraryPage()->showNotice ("Set.v73xx_arrlib could not be saved.");
    EXPECT_EQ (prompt.getHeight(), 30);
    EXPECT_TRUE (labelShowsWholeText (prompt));

    m.getLibraryPage()->showNotice (damaged.getFileName() + " is damaged: 4 of 5 arrangements were read, the last one cut short; entry 3 could not be read. The old file is kept as "
                                    + damaged.getFileNameWithoutExtension() + " (damaged).v73xx_arrlib in " + damaged.getParentDirectory().getFullPathName() + ".");
    EXPECT_TRUE (labelShowsWholeText (prompt));
    saveRender (renderComponent (m), "librarian_notice_long_file_name");
}

TEST (LibraryManagerWindow, ClosingTheMainWindowWithTheManagerOpenWritesTheLibraryAndExitsCleanly)
{
    SKIP_WITHOUT_DISPLAY();
    const auto library = getLibraryFile (FileMan());
    library.deleteFile();

    auto window = std::make_unique<RZ8EditorApplication::MainWindow> (RZ8EditorApplication::applicationName, std::make_shared<FakeMidiBackend>());
    pumpMessages (50);
    auto* hub = window->getMainComp();
    ASSERT_NE (hub, nullptr);
    hub->handleBarRequest (AppBar::iconReleased);
    auto* manager = hub->getLibraryManager();
    ASSERT_NE (manager, nullptr);
    manager->getManager()->getLibraryPage()->getList().addEntry ("Last Words", {});
    pumpMessages (50);

    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    window = nullptr;
    pumpMessages (50);

    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore - 2);
    DovFile list (library);
    juce::String problem;
    ASSERT_EQ (loadLibraryFile (list, library, problem), LibraryLoad::loaded);
    EXPECT_EQ (entryName (*list.getEntry (list.getNumEntries() - 1)), "Last Words");
}

// A library whose open or read fails is no damage: it is told as not read,
// listed empty, and neither DONE, the close icon nor quit writes over it or
// keeps a copy, also while its reads go on failing. A LOAD that fails
// meanwhile is told and changes nothing. Once it reads, a window lists all.
TEST_F (LibraryManager, ALibraryThatCouldNotBeReadIsLeftAsItIsWhenNothingChanged)
{
    SKIP_WITHOUT_DISPLAY();
    const juce::StringArray arrangements { "Opener", "Ballad", "Encore" };
    const auto image = libraryOf (arrangements);
    ASSERT_TRUE (defaultLibrary().getParentDirectory().createDirectory());
    const auto gig = TestEnvironment::makeTempFolder ("gig").getChildFile ("Gig.v73xx_arrlib");
    ASSERT_TRUE (gig.replaceWithData (image.getData(), image.getSize()));
    ScriptedFileDialogs dialogs;

    enum class Close
    {
        done,
        closeIcon,
        quit
    };

    struct Case
    {
        const char* what;
        FactoryBanks::ReadStep failing;
        bool failsThroughout;
        Close close;
    };

    const Case cases[] = {
        { "the open fails once, DONE", FactoryBanks::ReadStep::open, false, Close::done },
        { "a read fails once, DONE", FactoryBanks::ReadStep::read, false, Close::done },
        { "every read fails, the close icon", FactoryBanks::ReadStep::read, true, Close::closeIcon },
        { "a read fails once, quit", FactoryBanks::ReadStep::read, false, Close::quit },
        { "every open fails, quit", FactoryBanks::ReadStep::open, true, Close::quit },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (defaultLibrary().replaceWithData (image.getData(), image.getSize()));
        std::optional<FailingReads> failing;
        failing.emplace (juce::StringArray { defaultLibrary().getFileName(), gig.getFileName() }, c.failing);

        auto* m = openFromBar();
        ASSERT_NE (m, nullptr);
        auto& page = *m->getLibraryPage();
        EXPECT_EQ (page.getList().getNumEntries(), 0);
        ASSERT_TRUE (page.isAsking());
        EXPECT_EQ (page.getDialog()->getPrompt().getText(), notReadNotice());
        if (&c == &cases[0])
            saveRender (renderComponent (*m), "librarian_manager_library_not_read");
        answerDialog (*page.getDialog(), dialogOk);

        dialogs.answers.push_back (gig);
        press (button (m->getLibraryButtons(), "LOAD"));
        ASSERT_TRUE (page.isAsking());
        EXPECT_EQ (page.getDialog()->getPrompt().getText(), "Gig.v73xx_arrlib could not be read.");
        answerDialog (*page.getDialog(), dialogOk);
        EXPECT_EQ (page.getList().getNumEntries(), 0);
        EXPECT_EQ (page.getList().getLibraryFile(), defaultLibrary());

        if (! c.failsThroughout)
            failing.reset();

        const int quitsBefore = quits;

        switch (c.close)
        {
            case Close::done:
                press (*m->getTabButtons()[0]);
                break;
            case Close::closeIcon:
                m->getWindowStrip().notifyListeners (WinMovCan::closeCommand);
                break;
            case Close::quit:
                ownedHub->winToolCommand (WinMovCan::closeCommand);
                break;
        }

        if (c.close == Close::quit)
        {
            pumpMessages (30);
            EXPECT_FALSE (ownedHub->getSaveGuard().isAsking());
            EXPECT_EQ (quits, quitsBefore + 1);
        }
        else
        {
            EXPECT_TRUE (pumpUntil ([&] { return ownedHub->getLibraryManager() == nullptr; }));
        }

        // The window and its page go (the page writes as it goes), then the hook.
        ownedHub = nullptr;
        failing.reset();
        EXPECT_EQ (libraryFileBytes (defaultLibrary()), image);
        EXPECT_EQ (libraryFilesBeside(), juce::StringArray ("Library.v73xx_arrlib"));

        auto& again = open();
        EXPECT_FALSE (again.getLibraryPage()->isAsking());
        EXPECT_EQ (namesOf (again.getLibraryPage()->getList().getEntries()), arrangements);
        manager = nullptr;
        EXPECT_EQ (libraryFileBytes (defaultLibrary()), image);
    }
}

// A change after a failed read is made on what the file holds: it is read
// again first, its arrangements in front of the change, and nothing is
// written over it while it still cannot be read; one that reads damaged then
// is kept as such a file is and told, at DONE before the window goes.
TEST_F (LibraryManager, AChangeAfterAFailedReadIsMadeOnTheArrangementsTheFileHolds)
{
    const juce::StringArray arrangements { "Opener", "Ballad", "Encore" };
    const auto image = libraryOf (arrangements);
    // The last one's length field damaged: the file gives the other two.
    auto damaged = image;
    damaged[(size_t) lengthFieldOf (2) + 1] = 3;
    const auto folder = defaultLibrary().getParentDirectory();
    const auto damagedCopy = folder.getChildFile ("Library (damaged).v73xx_arrlib");

    enum class Fails
    {
        once, ///< at the window's read only
        untilAfterTheChange, ///< also when the change is saved, then no more
        always
    };

    struct Case
    {
        const char* what;
        FactoryBanks::ReadStep step;
        Fails fails;
        bool damagedOnDisk;
    };

    const Case cases[] = {
        { "a read fails once", FactoryBanks::ReadStep::read, Fails::once, false },
        { "the open fails once", FactoryBanks::ReadStep::open, Fails::once, false },
        { "the reads fail until after the change", FactoryBanks::ReadStep::read, Fails::untilAfterTheChange, false },
        { "the reads keep failing", FactoryBanks::ReadStep::read, Fails::always, false },
        { "a read fails once, the file damaged", FactoryBanks::ReadStep::read, Fails::once, true },
        { "the reads fail until after the change, the file damaged", FactoryBanks::ReadStep::read, Fails::untilAfterTheChange, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        codes.clear();
        for (const auto& name : libraryFilesBeside())
            folder.getChildFile (name).deleteFile();
        ASSERT_TRUE (folder.createDirectory());
        const auto& onDisk = c.damagedOnDisk ? damaged : image;
        ASSERT_TRUE (defaultLibrary().replaceWithData (onDisk.getData(), onDisk.getSize()));

        // What the file gives when it reads: every arrangement, or the two.
        juce::OwnedArray<juce::MemoryBlock> held;
        juce::String problem;
        ASSERT_NE (readLibraryImage (onDisk.getData(), onDisk.getSize(), held, problem), LibraryLoad::refused);

        std::optional<FailingReads> failing;
        failing.emplace (juce::StringArray (defaultLibrary().getFileName()), c.step);
        open();
        auto& page = *manager->getLibraryPage();
        if (c.fails == Fails::once)
            failing.reset();
        ASSERT_TRUE (page.isAsking());
        EXPECT_EQ (page.getDialog()->getPrompt().getText(), notReadNotice());
        answerDialog (*page.getDialog(), dialogOk);
        EXPECT_EQ (page.getList().getNumEntries(), 0);

        press (button (manager->getLibraryButtons(), "ADD CURRENT"));
        answerDialog (*page.getDialog(), dialogOk, "Tonight");
        ASSERT_EQ (page.getList().getNumEntries(), c.fails == Fails::once ? held.size() + 1 : 1);
        const auto tonight = *page.getList().getEntry (page.getList().getNumEntries() - 1);
        EXPECT_EQ (entryName (tonight), "Tonight");

        // The file's arrangements byte for byte, then the change.
        juce::OwnedArray<juce::MemoryBlock> all;
        for (const auto* entry : held)
            all.add (new juce::MemoryBlock (*entry));
        all.add (new juce::MemoryBlock (tonight));
        const auto expected = buildLibraryImage (all);
        auto expectedNames = namesOf (held);
        expectedNames.add ("Tonight");
        const auto damagedNotice = "Library.v73xx_arrlib " + problem + ". The old file is kept as " + damagedCopy.getFileName() + " in " + folder.getFullPathName() + ".";

        if (c.fails != Fails::once)
        {
            ASSERT_TRUE (page.isAsking());
            EXPECT_EQ (page.getDialog()->getPrompt().getText(), stillNotReadNotice());
            if (&c == &cases[2])
                saveRender (renderComponent (*manager), "librarian_manager_not_read_again");
            EXPECT_EQ (libraryFileBytes (defaultLibrary()), onDisk);
            answerDialog (*page.getDialog(), dialogOk);
            if (c.fails == Fails::untilAfterTheChange)
                failing.reset();

            press (*manager->getTabButtons()[0]);
            if (c.fails == Fails::always)
            {
                // Told, and DONE again closes with the file left as it is.
                ASSERT_TRUE (page.isAsking());
                EXPECT_EQ (page.getDialog()->getPrompt().getText(), "The library could not be saved: DONE again closes without it.");
                answerDialog (*page.getDialog(), dialogOk);
                press (*manager->getTabButtons()[0]);
                ASSERT_TRUE (pumpUntil ([&] { return ! codes.empty(); }));
                manager = nullptr;
                failing.reset();
                EXPECT_EQ (libraryFileBytes (defaultLibrary()), image);
                EXPECT_EQ (libraryFilesBeside(), juce::StringArray ("Library.v73xx_arrlib"));
                continue;
            }
        }

        // Written once it read: damaged, it is kept first, and told; at DONE
        // the notice is read before the window goes.
        if (c.damagedOnDisk)
        {
            ASSERT_TRUE (page.isAsking());
            EXPECT_EQ (page.getDialog()->getPrompt().getText(), damagedNotice);
            EXPECT_EQ (libraryFileBytes (damagedCopy), damaged);
            answerDialog (*page.getDialog(), dialogOk);
        }
        EXPECT_FALSE (page.isAsking());
        EXPECT_EQ (namesOf (page.getList().getEntries()), expectedNames);
        EXPECT_EQ (libraryFileBytes (defaultLibrary()), expected);
        auto expectedFiles = juce::StringArray ("Library.v73xx_arrlib");
        if (c.damagedOnDisk)
            expectedFiles.add (damagedCopy.getFileName());
        expectedFiles.sort (false);
        EXPECT_EQ (libraryFilesBeside(), expectedFiles);

        if (codes.empty())
            press (*manager->getTabButtons()[0]);
        ASSERT_TRUE (pumpUntil ([&] { return ! codes.empty(); }));
        manager = nullptr;
        EXPECT_EQ (libraryFileBytes (defaultLibrary()), expected);

        // Opened again: all of them, nothing told.
        open();
        EXPECT_FALSE (manager->getLibraryPage()->isAsking());
        EXPECT_EQ (namesOf (manager->getLibraryPage()->getList().getEntries()), expectedNames);
        manager = nullptr;
    }
}

// A change the failing reads kept from the file is written at quit, once the
// file reads: its arrangements first, as they were, then the change.
TEST_F (LibraryManager, AChangeAfterAFailedReadIsWrittenAtQuitOnceTheFileReads)
{
    SKIP_WITHOUT_DISPLAY();
    const juce::StringArray arrangements { "Opener", "Ballad", "Encore" };
    const auto image = libraryOf (arrangements);
    ASSERT_TRUE (defaultLibrary().getParentDirectory().createDirectory());
    ASSERT_TRUE (defaultLibrary().replaceWithData (image.getData(), image.getSize()));

    std::optional<FailingReads> failing;
    failing.emplace (juce::StringArray (defaultLibrary().getFileName()), FactoryBanks::ReadStep::read);
    auto* opened = openFromBar();
    ASSERT_NE (opened, nullptr);
    auto& page = *opened->getLibraryPage();
    ASSERT_TRUE (page.isAsking());
    answerDialog (*page.getDialog(), dialogOk);

    addWhileNotRead (*opened);
    EXPECT_EQ (libraryFileBytes (defaultLibrary()), image);
    failing.reset();

    const int quitsBefore = quits;
    ownedHub->winToolCommand (WinMovCan::closeCommand);
    pumpMessages (30);
    EXPECT_FALSE (ownedHub->getSaveGuard().isAsking());
    EXPECT_EQ (quits, quitsBefore + 1);

    juce::OwnedArray<juce::MemoryBlock> before, after;
    juce::String problem;
    ASSERT_EQ (readLibraryImage (image.getData(), image.getSize(), before, problem), LibraryLoad::loaded);
    const auto written = libraryFileBytes (defaultLibrary());
    ASSERT_EQ (readLibraryImage (written.getData(), written.getSize(), after, problem), LibraryLoad::loaded);
    ASSERT_EQ (after.size(), 4);
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ (*after[i], *before[i]) << i;
    EXPECT_EQ (entryName (*after[3]), "Tonight");
    EXPECT_EQ (libraryFilesBeside(), juce::StringArray ("Library.v73xx_arrlib"));
}

// A library read whole whose read fails when DONE looks whether it still
// holds the list: the list holds no change, so nothing is written over it,
// at DONE or as the page goes.
TEST_F (LibraryManager, ALibraryWhoseReadFailsAtDoneIsNotWrittenOver)
{
    const juce::StringArray arrangements { "Opener", "Ballad", "Encore" };
    const auto image = libraryOf (arrangements);
    ASSERT_TRUE (defaultLibrary().getParentDirectory().createDirectory());
    ASSERT_TRUE (defaultLibrary().replaceWithData (image.getData(), image.getSize()));

    int librarySaveSteps = 0;
    const juce::ScopeGuard noSaveHook { [] { FileMan::setSaveStepHook (nullptr); } };
    FileMan::setSaveStepHook ([&] (FileMan::SaveStep, const juce::File& file)
                              {
                                  librarySaveSteps += file.getFileName().startsWith ("Library") ? 1 : 0;
                                  return true; });

    // The window's read goes ahead; every later one fails.
    const FailingReads failing (juce::StringArray (defaultLibrary().getFileName()), FactoryBanks::ReadStep::read, 1);
    auto& m = open();
    EXPECT_FALSE (m.getLibraryPage()->isAsking());
    EXPECT_EQ (namesOf (m.getLibraryPage()->getList().getEntries()), arrangements);

    press (*m.getTabButtons()[0]);
    ASSERT_TRUE (pumpUntil ([&] { return ! codes.empty(); }));
    EXPECT_EQ (codes, std::vector<int> { 1113 });
    manager = nullptr;
    EXPECT_GT (failing.failed, 0);
    EXPECT_EQ (librarySaveSteps, 0);
    EXPECT_EQ (libraryFileBytes (defaultLibrary()), image);
}

// A named pipe in the library's place is a file that cannot be read: told so,
// and a change is not written over it, as it still cannot be read. Reading
// it again opens it without waiting for a writer that never comes.
TEST_F (LibraryManager, ANamedPipeInTheLibrarysPlaceIsNeitherWaitedOnNorWrittenOver)
{
    ASSERT_TRUE (defaultLibrary().getParentDirectory().createDirectory());
    ASSERT_EQ (::mkfifo (defaultLibrary().getFullPathName().toRawUTF8(), 0600), 0);

    auto& page = *open().getLibraryPage();
    ASSERT_TRUE (page.isAsking());
    EXPECT_EQ (page.getDialog()->getPrompt().getText(), notReadNotice());
    answerDialog (*page.getDialog(), dialogOk);

    addWhileNotRead (*manager);
    manager = nullptr;

    struct stat info;
    ASSERT_EQ (::stat (defaultLibrary().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
    EXPECT_EQ (libraryFilesBeside(), juce::StringArray ("Library.v73xx_arrlib"));
}
