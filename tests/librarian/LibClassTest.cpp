#include "librarian/ArrangementLibrary.h"
#include "librarian/LibClass.h"
#include "librarian/LibrarianTestSupport.h"
#include "shell/HubTestFixture.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/WidgetRender.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;
using Kind = SimulatedInstrument::Kind;

namespace
{
/** A processor on the instrument's ports, a library panel on it and the file
    dialogs answered by script. */
struct LibraryPanel : public ConnectedHubFixture, public LIB_Listener
{
    void TearDown() override
    {
        panel = nullptr;
        ConnectedHubFixture::TearDown();
    }

    static juce::File defaultLibrary() { return FileMan().getDataFile ("Library.v73xx_arrlib"); }

    LibClass& open()
    {
        panel = std::make_unique<LibClass> (*processor, defaultLibrary());
        panel->addListener (this);
        panel->setSize (900, 578);
        return *panel;
    }

    void close() { panel = nullptr; }

    void libraryChanged (int) override { ++changes; }

    juce::StringArray names()
    {
        juce::StringArray n;
        for (const auto* entry : panel->getList().getEntries())
            n.add (entryName (*entry));
        return n;
    }

    TextInputCont& dialog()
    {
        EXPECT_TRUE (panel->isAsking());
        return *panel->getDialog();
    }

    void answer (int button, const juce::String& text = {}) { answerDialog (dialog(), button, text); }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock content;
        file.loadFileAsData (content);
        return content;
    }

    /** The names a reader started afresh finds in the file, as the program
        started again after a kill would. */
    static juce::StringArray namesOnDisk (const juce::File& file)
    {
        DovFile fresh (file);
        juce::String problem;
        EXPECT_EQ (loadLibraryFile (fresh, file, problem), LibraryLoad::loaded) << problem;
        juce::StringArray n;
        for (const auto* entry : fresh.getEntries())
            n.add (entryName (*entry));
        return n;
    }

    /** Writes a library holding arrangements of these names (with no state)
        to the file, as another session left it; whether it was written. */
    static bool writeLibraryOf (const juce::File& file, const juce::StringArray& entryNames)
    {
        DovFile list (file);
        for (const auto& name : entryNames)
            list.addEntry (name, {});
        return writeLibraryFile (list, file);
    }

    std::unique_ptr<LibClass> panel;
    ScriptedFileDialogs scripted;
    std::vector<FileMan::DialogRequest>& dialogs = scripted.requests;
    std::vector<std::optional<juce::File>>& answers = scripted.answers;
    int changes = 0;
};

const juce::StringArray builtInLibraryNames { "Grand and Strings", "Organ Trio", "Synth Stack", "Band Rehearsal", "Ambient Layers" };

/** Makes the folder refuse writes: by its permissions, and where they stop
    nothing (tests run as root) by a file-size limit, as a full disk would. */
struct ReadOnlyFolder
{
    explicit ReadOnlyFolder (const juce::File& f) : folder (f)
    {
        chmod (folder.getFullPathName().toRawUTF8(), 0555);
        if (geteuid() == 0)
            limit = std::make_unique<ScopedFileSizeLimit> (16);
    }

    ~ReadOnlyFolder() { chmod (folder.getFullPathName().toRawUTF8(), 0755); }

    juce::File folder;
    std::unique_ptr<ScopedFileSizeLimit> limit;
};
} // namespace

TEST_F (LibraryPanel, FirstOpeningShowsTheBuiltInLibraryAndClosingKeepsIt)
{
    open();
    EXPECT_EQ (names(), builtInLibraryNames);
    EXPECT_FALSE (defaultLibrary().exists());
    EXPECT_EQ (panel->getList().getBounds(), juce::Rectangle<int> (20, 10, 334, 544));
    EXPECT_GT (changes, 0);

    close();
    EXPECT_EQ (bytesOf (defaultLibrary()), getBuiltInLibraryImage());

    EXPECT_TRUE (dialogs.empty());
}

TEST_F (LibraryPanel, AnEmptiedLibraryStaysEmpty)
{
    struct Case
    {
        const char* what;
        juce::StringArray before;
        std::function<void()> empty;
    };

    const Case cases[] = {
        { "DELETE of the last arrangement", { "Only" }, [this]
          {
              panel->getList().selectRow (0, false);
              panel->askDelete();
              answer (dialogOk);
          } },
        { "CLEAR ALL, not saved first", builtInLibraryNames, [this]
          {
              panel->askClearAll();
              answer (dialogNo);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        {
            DovFile library (defaultLibrary());
            for (const auto& name : c.before)
                library.addEntry (name, {});
            ASSERT_TRUE (writeLibraryFile (library, defaultLibrary()));
        }

        open();
        ASSERT_EQ (names(), c.before);
        c.empty();
        EXPECT_EQ (panel->getList().getNumEntries(), 0);
        close();

        // Opened again, as after a restart: empty, and no damaged file.
        EXPECT_EQ (bytesOf (defaultLibrary()), encodeRecordLength (0));
        open();
        EXPECT_TRUE (names().isEmpty());
        EXPECT_FALSE (panel->isAsking());
        close();
        EXPECT_FALSE (defaultLibrary().getSiblingFile ("Library (damaged).v73xx_arrlib").exists());
    }
}

TEST_F (LibraryPanel, AddRenameAndDeleteGoThroughTheDialog)
{
    open();
    auto& list = panel->getList();
    list.selectRow (1, false);

    panel->askAddCurrent();
    EXPECT_EQ (dialog().getPrompt().getText(), "Arrangement name:");
    EXPECT_EQ (dialog().getEditor().getText(), "Untitled");
    EXPECT_TRUE (dialog().getEditor().isVisible());
    EXPECT_EQ (dialog().getBounds(), panel->getLocalBounds());
    answer (dialogCancel);
    EXPECT_FALSE (panel->isAsking());
    EXPECT_EQ (list.getNumEntries(), 5);

    panel->askAddCurrent();
    answer (dialogOk, "Tonight");
    panel->askAddCurrent();
    answer (dialogOk, "   ");
    auto expected = builtInLibraryNames;
    expected.addArray (juce::StringArray { "Tonight", "Untitled" });
    EXPECT_EQ (names(), expected);
    EXPECT_EQ (list.getSelectedEntry(), 1); // the highlighted row does not move
    juce::MemoryBlock current;
    processor->getCurrentProgramStateInformation (current);
    EXPECT_EQ (entryState (*list.getEntry (5)), current);

    panel->askRename();
    EXPECT_EQ (dialog().getPrompt().getText(), "Rename Organ Trio:");
    EXPECT_EQ (dialog().getEditor().getText(), "Organ Trio");
    answer (dialogOk, "Organ Quartet");
    EXPECT_EQ (names()[1], "Organ Quartet");
    EXPECT_FALSE (list.modified); // written at once

    panel->askRename();
    answer (dialogOk, " ");
    EXPECT_EQ (names()[1], "Organ Quartet");

    panel->askDelete();
    EXPECT_EQ (dialog().getPrompt().getText(), "Delete Organ Quartet ?");
    EXPECT_FALSE (dialog().getEditor().isVisible());
    answer (dialogCancel);
    EXPECT_EQ (list.getNumEntries(), 7);
    panel->askDelete();
    answer (dialogOk);
    EXPECT_EQ (list.getNumEntries(), 6);
    EXPECT_EQ (names()[1], "Synth Stack");

    // Nothing is selected now: RENAME, DELETE and APPLY ask and do nothing.
    EXPECT_EQ (list.getSelectedEntry(), -1);
    panel->askRename();
    panel->askDelete();
    panel->applySelected();
    EXPECT_FALSE (panel->isAsking());
    EXPECT_EQ (list.getNumEntries(), 6);
}

TEST_F (LibraryPanel, ClearAllAndLoadGoOnOnlyWhenTheSaveWasDoneOrDeclined)
{
    open();
    auto& list = panel->getList();
    const auto saved = TestEnvironment::makeTempFolder ("saved").getChildFile ("Backup");

    panel->askClearAll();
    EXPECT_EQ (dialog().getPrompt().getText(), "Save changes?");
    EXPECT_EQ (dialog().getOkButton().caption, "YES");
    EXPECT_TRUE (dialog().getNoButton().isVisible());
    answer (dialogCancel);
    EXPECT_EQ (list.getNumEntries(), 5);

    // YES, then the save dialog cancelled: the entries stay.
    panel->askClearAll();
    answer (dialogOk);
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (dialogs[0].title, "Save Arrangements");
    EXPECT_EQ (list.getNumEntries(), 5);

    // YES and saved: written with its extension, then cleared.
    answers.push_back (saved);
    panel->askClearAll();
    answer (dialogOk);
    EXPECT_EQ (list.getNumEntries(), 0);
    const auto savedFile = saved.withFileExtension (".v73xx_arrlib");
    EXPECT_EQ (bytesOf (savedFile), getBuiltInLibraryImage());

    // LOAD on a list that is not modified opens the dialog at once.
    list.modified = false;
    answers.push_back (savedFile);
    panel->askLoad();
    EXPECT_EQ (dialogs.back().title, "Load Arrangements");
    EXPECT_EQ (names(), builtInLibraryNames);
    EXPECT_FALSE (list.modified);

    // Modified: "Save changes?" first; YES with the save cancelled loads nothing.
    list.addEntry ("Extra", {});
    const auto dialogsBefore = dialogs.size();
    panel->askLoad();
    EXPECT_EQ (dialog().getPrompt().getText(), "Save changes?");
    answer (dialogOk);
    EXPECT_EQ (dialogs.size(), dialogsBefore + 1);
    EXPECT_TRUE (dialogs.back().isSave);
    EXPECT_EQ (list.getNumEntries(), 6);

    // NO loads without saving.
    answers.push_back (savedFile);
    panel->askLoad();
    answer (dialogNo);
    EXPECT_EQ (list.getNumEntries(), 5);
}

TEST_F (LibraryPanel, ALoadedLibraryNeverReplacesTheDefaultOne)
{
    open();
    close();
    const auto defaultBytes = bytesOf (defaultLibrary());

    const auto gig = TestEnvironment::makeTempFolder ("gig").getChildFile ("Gig.v73xx_arrlib");
    ASSERT_TRUE (writeLibraryOf (gig, { "Opener", "Closer" }));

    open();
    answers.push_back (gig);
    panel->askLoad();
    EXPECT_EQ (names(), (juce::StringArray { "Opener", "Closer" }));
    panel->getList().selectRow (0, false);
    panel->askAddCurrent();
    answer (dialogOk, "Encore");
    close();

    // The loaded library keeps the changes made to it; the default one is untouched.
    EXPECT_EQ (bytesOf (defaultLibrary()), defaultBytes);
    DovFile reread (gig);
    juce::String problem;
    ASSERT_EQ (loadLibraryFile (reread, gig, problem), LibraryLoad::loaded);
    EXPECT_EQ (reread.getNumEntries(), 3);

    open();
    EXPECT_EQ (names(), builtInLibraryNames);
}

TEST_F (LibraryPanel, ADamagedLibraryShowsWhatItHoldsAndIsKeptBeforeItIsWrittenOver)
{
    // One stray byte after the five arrangements of the default library.
    auto damaged = getBuiltInLibraryImage();
    damaged.append ("x", 1);
    ASSERT_TRUE (defaultLibrary().getParentDirectory().createDirectory());
    ASSERT_TRUE (defaultLibrary().replaceWithData (damaged.getData(), damaged.getSize()));

    open();
    EXPECT_EQ (names(), builtInLibraryNames);
    ASSERT_TRUE (panel->isAsking());
    const auto folder = defaultLibrary().getParentDirectory();
    EXPECT_EQ (dialog().getPrompt().getText(), "Library.v73xx_arrlib is damaged: 5 arrangements were read. "
                                               "The old file is kept as Library (damaged).v73xx_arrlib in "
                                                   + folder.getFullPathName() + ".");
    EXPECT_FALSE (dialog().getCancelButton().isVisible());
    const auto kept = folder.getChildFile ("Library (damaged).v73xx_arrlib");
    EXPECT_EQ (bytesOf (kept), damaged);
    saveRender (renderComponent (*panel), "librarian_damaged_library_notice");
    answer (dialogOk);
    EXPECT_FALSE (panel->isAsking());

    panel->askAddCurrent();
    answer (dialogOk, "Added");
    close();

    // The old file lies beside, byte for byte; the library holds the six.
    EXPECT_EQ (bytesOf (kept), damaged);
    open();
    EXPECT_FALSE (panel->isAsking());
    auto expected = builtInLibraryNames;
    expected.add ("Added");
    EXPECT_EQ (names(), expected);
    close();
    EXPECT_EQ (bytesOf (kept), damaged);

    // LOAD of a damaged file: what it holds, told; the list works on it from then on.
    const auto broken = TestEnvironment::makeTempFolder ("bad").getChildFile ("Broken Set.v73xx_arrlib");
    const auto image = getBuiltInLibraryImage();
    ASSERT_TRUE (broken.replaceWithData (image.getData(), image.getSize() - 100));
    open();
    answers.push_back (broken);
    panel->askLoad();
    EXPECT_EQ (dialog().getPrompt().getText(), "Broken Set.v73xx_arrlib is damaged: 5 arrangements were read, the last one cut short. "
                                               "The old file is kept as Broken Set (damaged).v73xx_arrlib in "
                                                   + broken.getParentDirectory().getFullPathName() + ".");
    answer (dialogOk);
    EXPECT_EQ (names(), builtInLibraryNames);
    EXPECT_EQ (panel->getList().getLibraryFile(), broken);
    close();
    EXPECT_EQ (broken.getSiblingFile ("Broken Set (damaged).v73xx_arrlib").getSize(), (juce::int64) image.getSize() - 100);
    EXPECT_EQ (broken.getSize(), (juce::int64) image.getSize());

    // A file that is no library at all: shown empty, told, and kept too.
    ASSERT_TRUE (defaultLibrary().replaceWithText ("hello"));
    open();
    ASSERT_TRUE (panel->isAsking());
    EXPECT_EQ (dialog().getPrompt().getText(), "Library.v73xx_arrlib is not an arrangement library. "
                                               "The old file is kept as Library (damaged 2).v73xx_arrlib in "
                                                   + folder.getFullPathName() + ".");
    EXPECT_EQ (panel->getList().getNumEntries(), 0);
    close();
    EXPECT_EQ (folder.getChildFile ("Library (damaged 2).v73xx_arrlib").loadFileAsString(), "hello");
}

TEST_F (LibraryPanel, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    const auto folder = TestEnvironment::makeTempFolder ("readonly");
    const auto target = folder.getChildFile ("Set.v73xx_arrlib");
    ASSERT_TRUE (target.replaceWithText ("the old library"));

    open();
    panel->getList().addEntry ("Unsaved", {});
    {
        ReadOnlyFolder readOnly (folder);
        answers.push_back (target);
        panel->saveLibraryAs();
    }
    EXPECT_EQ (dialog().getPrompt().getText(), "Set.v73xx_arrlib could not be saved.");
    EXPECT_EQ (target.loadFileAsString(), "the old library");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_TRUE (panel->getList().modified);

    // The default library, when the data folder refuses it, is kept as it was too.
    ASSERT_TRUE (defaultLibrary().getParentDirectory().createDirectory());
    {
        ReadOnlyFolder readOnly (defaultLibrary().getParentDirectory());
        EXPECT_FALSE (panel->saveLibrary());
    }
    EXPECT_FALSE (defaultLibrary().exists());
    EXPECT_TRUE (panel->saveLibrary());
    EXPECT_TRUE (defaultLibrary().existsAsFile());
}

TEST_F (LibraryPanel, ApplySendsTheSixteenProgramsToTheInstrument)
{
    instrument = std::make_unique<SimulatedInstrument> (*fake, outId, inId);
    pumpMessages (30);
    instrument->waitUntilIdle();
    instrument->clearReceived();

    open();
    panel->getList().selectRow (2, false); // Synth Stack
    panel->applySelected();

    const auto selects = heard (*instrument, Kind::programSelect, 16);
    ASSERT_EQ (selects.size(), 16u);
    const int expected[] = { 23, 24, 25, 26, 20, 22, 44, 45, 46, 42, 43, 40, 41, 37, 35, 33 };
    for (int c = 0; c < 16; ++c)
    {
        EXPECT_EQ (selects[(size_t) c].channel, c);
        EXPECT_EQ (selects[(size_t) c].value, expected[c]);
        EXPECT_EQ (engine().getChannelProgram (c), expected[c]);
    }

    // An arrangement the processor refuses sends nothing, and says why.
    auto cutShort = entryState (*panel->getList().getEntry (0));
    cutShort.setSize (cutShort.getSize() - 1);
    const std::tuple<const char*, juce::MemoryBlock, const char*> refused[] = {
        { "Cut short", cutShort, "Cut short could not be applied: its arrangement is cut short." },
        { "Foreign", juce::MemoryBlock ("V73xx_Plugin_BankVersion100", 27), "Foreign could not be applied: it holds something other than an arrangement." },
        { "Empty", {}, "Empty could not be applied: it holds no arrangement." },
    };

    for (const auto& [name, state, notice] : refused)
    {
        SCOPED_TRACE (name);
        instrument->clearReceived();
        panel->getList().addEntry (name, state);
        panel->getList().selectRow (panel->getList().getNumEntries() - 1, false);
        panel->applySelected();
        ASSERT_TRUE (panel->isAsking());
        EXPECT_EQ (dialog().getPrompt().getText(), notice);
        answer (dialogOk);
        pumpMessages (50);
        instrument->waitUntilIdle();
        EXPECT_TRUE (instrument->getReceived (Kind::programSelect).empty());
    }
}

TEST_F (LibraryPanel, SelectingARowPreviewsItsSixteenPrograms)
{
    open();
    auto& list = panel->getList();
    auto& preview = panel->getPreview();
    EXPECT_FALSE (preview.isVisible());

    list.mouseDown (mouseEventAt (list, { 100.0f, 20.0f }));
    pumpUntil ([&] { return preview.isVisible(); });

    EXPECT_EQ (preview.getBounds(), juce::Rectangle<int> (364, 10, 280, 520));
    EXPECT_EQ (preview.getTitle(), "Grand and Strings");
    EXPECT_EQ (preview.getProgramNumbers()[0], "0001");
    EXPECT_EQ (preview.getProgramNames()[0], engine().model.programBank->getProgramName (1));
    EXPECT_EQ (preview.getProgramNumbers()[1], "0017");
    EXPECT_EQ (preview.getCategory (0), engine().model.programBank->getCategory (1));
    EXPECT_TRUE (list.events.isEmpty());

    // Program 4096 of the last arrangement shows with its four digits.
    list.selectRow (4, true);
    pumpUntil ([&] { return preview.getTitle() == "Ambient Layers"; });
    EXPECT_EQ (preview.getProgramNumbers()[13], "4096");
    EXPECT_EQ (preview.getProgramNumbers()[0], "0020");

    saveRender (renderComponent (*panel), "librarian_library_panel");
}

// One length field damaged: an arrangement with another one's tag after it
// is read up to there, the last one up to the file's end; the notice says
// what was read and which was lost, and the old file is kept where LOAD
// lists it, reading the same way.
TEST_F (LibraryPanel, ADamagedLengthFieldLosesAtMostItsOwnArrangement)
{
    const auto image = getBuiltInLibraryImage(); // five arrangements of 629 bytes
    const auto folder = defaultLibrary().getParentDirectory();
    const auto kept = folder.getChildFile ("Library (damaged).v73xx_arrlib");
    ASSERT_TRUE (folder.createDirectory());

    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> changes;
        std::vector<int> lost;
        const char* read;
    };

    const Case cases[] = {
        { "entry 3's length", { { lengthFieldOf (2) + 1, 5 } }, {}, "5 arrangements were read" },
        { "the last entry's length", { { lengthFieldOf (4), 0x74 } }, {}, "5 arrangements were read" },
        { "a length past the end", { { lengthFieldOf (1) + 2, 0x40 } }, {}, "5 arrangements were read" },
        { "two lengths", { { lengthFieldOf (1) + 1, 0x7f }, { lengthFieldOf (3), 0 } }, {}, "5 arrangements were read" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto damaged = image;
        for (const auto& [at, value] : c.changes)
            damaged[at] = (char) value;
        ASSERT_TRUE (defaultLibrary().replaceWithData (damaged.getData(), damaged.getSize()));

        juce::StringArray expected;
        for (int i = 0; i < builtInLibraryNames.size(); ++i)
            if (std::find (c.lost.begin(), c.lost.end(), i + 1) == c.lost.end())
                expected.add (builtInLibraryNames[i]);

        open();
        EXPECT_EQ (names(), expected);
        ASSERT_TRUE (panel->isAsking());
        EXPECT_EQ (dialog().getPrompt().getText(), "Library.v73xx_arrlib is damaged: " + juce::String (c.read)
                                                       + ". The old file is kept as Library (damaged).v73xx_arrlib in " + folder.getFullPathName() + ".");
        EXPECT_EQ (bytesOf (kept), damaged);
        if (&c == cases)
            saveRender (renderComponent (*panel), "librarian_damaged_length_notice");
        answer (dialogOk);

        // LOAD lists the kept copy, and it gives the same arrangements.
        answers.push_back (kept);
        panel->askLoad();
        answer (dialogNo); // the arrangements read are not saved elsewhere first
        ASSERT_FALSE (dialogs.empty());
        EXPECT_TRUE (juce::WildcardFileFilter (dialogs.back().patterns, {}, {}).isFileSuitable (kept)) << dialogs.back().patterns;
        EXPECT_EQ (names(), expected);
        ASSERT_TRUE (panel->isAsking());
        EXPECT_TRUE (dialog().getPrompt().getText().startsWith ("Library (damaged).v73xx_arrlib is damaged: " + juce::String (c.read) + ". ")) << dialog().getPrompt().getText();
        answer (dialogOk);

        close();
        const auto removeCopies = [&]
        {
            for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*(damaged*"))
                file.deleteFile();
        };
        removeCopies();

        // Opened on the damaged library and closed: what was read is written
        // back, the library as it was written when nothing was lost.
        ASSERT_EQ (bytesOf (defaultLibrary()), damaged);
        open();
        answer (dialogOk);
        close();
        if (c.lost.empty())
        {
            EXPECT_EQ (bytesOf (defaultLibrary()), image);
        }
        EXPECT_EQ (bytesOf (kept), damaged);
        removeCopies();
    }

    // No copy can be made (the disk is full): told, and the old file stays
    // until a copy of it is kept.
    auto damaged = image;
    damaged[lengthFieldOf (2) + 1] = 5;
    ASSERT_TRUE (defaultLibrary().replaceWithData (damaged.getData(), damaged.getSize()));
    {
        ScopedFileSizeLimit fullDisk (16);
        open();
        ASSERT_TRUE (panel->isAsking());
        EXPECT_EQ (dialog().getPrompt().getText(), "Library.v73xx_arrlib is damaged: 5 arrangements were read. "
                                                   "No copy of the old file could be kept beside it, so it is not written over until one can be.");
        answer (dialogOk);
        panel->askAddCurrent();
        answer (dialogOk, "Added");
        EXPECT_TRUE (panel->isAsking()); // could not be saved
        answer (dialogOk);
    }
    EXPECT_EQ (bytesOf (defaultLibrary()), damaged);
    EXPECT_FALSE (kept.exists());
    close();
    EXPECT_EQ (bytesOf (kept), damaged);
    EXPECT_EQ (namesOnDisk (defaultLibrary()), (juce::StringArray { "Grand and Strings", "Organ Trio", "Synth Stack", "Band Rehearsal", "Ambient Layers", "Added" }));
}

// The library's own writer writes an empty arrangement as an empty entry. A
// damaged library holding one, its last arrangement cut short, shows every
// arrangement as written, and the next change writes back just those: none
// made up from pieces of others.
TEST_F (LibraryPanel, ADamagedLibraryWithAnEmptyArrangementIsReadAndWrittenBackAsItWas)
{
    juce::OwnedArray<juce::MemoryBlock> written;
    juce::String problem;
    const auto builtIn = getBuiltInLibraryImage();
    ASSERT_EQ (readLibraryImage (builtIn.getData(), builtIn.getSize(), written, problem), LibraryLoad::loaded);
    written.set (1, new juce::MemoryBlock());
    const auto whole = buildLibraryImage (written);
    const juce::MemoryBlock damaged (whole.getData(), whole.getSize() - 100);
    ASSERT_TRUE (defaultLibrary().getParentDirectory().createDirectory());
    ASSERT_TRUE (defaultLibrary().replaceWithData (damaged.getData(), damaged.getSize()));

    open();
    EXPECT_EQ (names(), (juce::StringArray { "Grand and Strings", "", "Synth Stack", "Band Rehearsal", "Ambient Layers" }));
    ASSERT_TRUE (panel->isAsking());
    EXPECT_TRUE (dialog().getPrompt().getText().startsWith ("Library.v73xx_arrlib is damaged: 5 arrangements were read, the last one cut short. "))
        << dialog().getPrompt().getText();
    answer (dialogOk);

    panel->askAddCurrent();
    answer (dialogOk, "Added");
    close();

    // The four whole ones as they were, the empty one, the one cut short
    // zero-filled, and the one added.
    DovFile onDisk (defaultLibrary());
    ASSERT_EQ (loadLibraryFile (onDisk, defaultLibrary(), problem), LibraryLoad::loaded) << problem;
    ASSERT_EQ (onDisk.getNumEntries(), 6);
    for (const int i : { 0, 1, 2, 3 })
        EXPECT_EQ (*onDisk.getEntry (i), *written[i]) << i;
    juce::MemoryBlock cutShort (629, true);
    cutShort.copyFrom (written[4]->getData(), 0, 529);
    EXPECT_EQ (*onDisk.getEntry (4), cutShort);
    EXPECT_EQ (entryName (*onDisk.getEntry (5)), "Added");
}

// A damaged library opened again before anything replaced it: the copy kept
// the first time is named again, and no second copy of the same bytes is made.
TEST_F (LibraryPanel, ADamagedLibraryOpenedAgainIsKeptOnce)
{
    const auto folder = defaultLibrary().getParentDirectory();
    ASSERT_TRUE (folder.createDirectory());
    auto damaged = getBuiltInLibraryImage();
    damaged[lengthFieldOf (2) + 1] = 5; // entry 3's length

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (defaultLibrary().replaceWithData (damaged.getData(), damaged.getSize()));
        open();
        ASSERT_TRUE (panel->isAsking());
        EXPECT_TRUE (dialog().getPrompt().getText().endsWith ("kept as Library (damaged).v73xx_arrlib in " + folder.getFullPathName() + "."))
            << dialog().getPrompt().getText();
        answer (dialogOk);
        close();
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*(damaged*").size(), 1);
    }
}

// Every change is in the file as soon as it shows: no DONE, no quit.
TEST_F (LibraryPanel, EveryChangeIsWrittenWhenItIsMade)
{
    open();
    auto& list = panel->getList();
    EXPECT_FALSE (defaultLibrary().exists()); // the built-in library is no change

    struct Step
    {
        const char* what;
        std::function<void()> act;
        juce::StringArray after;
    };

    const Step steps[] = {
        { "ADD CURRENT", [&]
          { panel->askAddCurrent(); answer (dialogOk, "Tonight"); },
          { "Grand and Strings", "Organ Trio", "Synth Stack", "Band Rehearsal", "Ambient Layers", "Tonight" } },
        { "RENAME", [&]
          { list.selectRow (1, false); panel->askRename(); answer (dialogOk, "Organ Quartet"); },
          { "Grand and Strings", "Organ Quartet", "Synth Stack", "Band Rehearsal", "Ambient Layers", "Tonight" } },
        { "DELETE", [&]
          { list.selectRow (0, false); panel->askDelete(); answer (dialogOk); },
          { "Organ Quartet", "Synth Stack", "Band Rehearsal", "Ambient Layers", "Tonight" } },
        { "CLEAR ALL, not saved first", [&]
          { panel->askClearAll(); answer (dialogNo); },
          {} },
        { "ADD CURRENT to the emptied library", [&]
          { panel->askAddCurrent(); answer (dialogOk, "Fresh Start"); },
          { "Fresh Start" } },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.act();
        EXPECT_FALSE (panel->isAsking());
        EXPECT_EQ (names(), step.after);
        EXPECT_EQ (namesOnDisk (defaultLibrary()), step.after);
        EXPECT_EQ (bytesOf (defaultLibrary()), buildLibraryImage (list));
        EXPECT_FALSE (list.modified);
        EXPECT_TRUE (defaultLibrary().getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "Library*").size() == 1);
    }

    // A loaded library takes its changes the same way; the default one keeps its own.
    const auto defaultBytes = bytesOf (defaultLibrary());
    const auto gig = TestEnvironment::makeTempFolder ("gig").getChildFile ("Gig.v73xx_arrlib");
    ASSERT_TRUE (writeLibraryOf (gig, { "Opener" }));
    answers.push_back (gig);
    panel->askLoad();
    panel->askAddCurrent();
    answer (dialogOk, "Encore");
    EXPECT_EQ (namesOnDisk (gig), (juce::StringArray { "Opener", "Encore" }));
    EXPECT_EQ (bytesOf (defaultLibrary()), defaultBytes);
    EXPECT_EQ (dialogs.size(), 1u); // LOAD's alone: nothing asked to save
}

// A change the disk refuses is told and stays: the next write (a change,
// DONE, closing, quit) carries it, and until then LOAD asks before it goes.
TEST_F (LibraryPanel, AChangeThatCannotBeWrittenIsToldAndWrittenLater)
{
    open();
    close();
    const auto before = bytesOf (defaultLibrary());
    open();

    {
        ScopedFileSizeLimit fullDisk (64);
        panel->askAddCurrent();
        answer (dialogOk, "Pending");
    }
    ASSERT_TRUE (panel->isAsking());
    EXPECT_EQ (dialog().getPrompt().getText(), "Library.v73xx_arrlib could not be saved. The change is kept here and saved again with the next change, at DONE or at quit.");
    EXPECT_EQ (bytesOf (defaultLibrary()), before);
    EXPECT_TRUE (panel->hasUnsavedChanges());
    answer (dialogOk);

    panel->askAddCurrent();
    answer (dialogOk, "Next");
    EXPECT_FALSE (panel->isAsking());
    auto expected = builtInLibraryNames;
    expected.addArray (juce::StringArray { "Pending", "Next" });
    EXPECT_EQ (namesOnDisk (defaultLibrary()), expected);
    EXPECT_FALSE (panel->hasUnsavedChanges());

    // What the manager's DONE and the quit call write it too.
    {
        ScopedFileSizeLimit fullDisk (64);
        panel->getList().selectRow (0, false);
        panel->askDelete();
        answer (dialogOk);
    }
    answer (dialogOk); // the notice
    EXPECT_EQ (namesOnDisk (defaultLibrary()), expected);
    EXPECT_TRUE (panel->saveLibrary());
    expected.remove (0);
    EXPECT_EQ (namesOnDisk (defaultLibrary()), expected);
}

// Emptied, with the write refused: the file still holds the old entries, so
// LOAD asks before anything replaces the emptied list.
TEST_F (LibraryPanel, LoadAfterAnEmptiedLibraryThatWasNotWrittenAsks)
{
    open();
    close();
    const auto gig = TestEnvironment::makeTempFolder ("gig").getChildFile ("Gig.v73xx_arrlib");
    ASSERT_TRUE (writeLibraryOf (gig, { "Opener" }));

    for (const bool written : { false, true })
    {
        SCOPED_TRACE (written ? "written" : "not written");
        open();
        {
            std::unique_ptr<ScopedFileSizeLimit> fullDisk;
            if (! written)
                fullDisk = std::make_unique<ScopedFileSizeLimit> (4);
            panel->askClearAll();
            answer (dialogNo);
        }
        EXPECT_EQ (names(), juce::StringArray());

        if (written)
        {
            // Written: nothing to lose, LOAD opens its dialog at once.
            EXPECT_FALSE (panel->isAsking());
            EXPECT_EQ (namesOnDisk (defaultLibrary()), juce::StringArray());
            answers.push_back (gig);
            panel->askLoad();
            EXPECT_FALSE (panel->isAsking());
            EXPECT_EQ (names(), juce::StringArray ("Opener"));
        }
        else
        {
            answer (dialogOk); // could not be saved
            EXPECT_EQ (namesOnDisk (defaultLibrary()), builtInLibraryNames);

            const auto dialogsBefore = dialogs.size();
            panel->askLoad();
            ASSERT_TRUE (panel->isAsking());
            EXPECT_EQ (dialog().getPrompt().getText(), "Save changes?");
            EXPECT_EQ (dialogs.size(), dialogsBefore);
            answer (dialogCancel);
            EXPECT_EQ (names(), juce::StringArray());

            // NO loads and lets the emptying go.
            answers.push_back (gig);
            panel->askLoad();
            answer (dialogNo);
            EXPECT_EQ (names(), juce::StringArray ("Opener"));
        }
        close();
    }
}
