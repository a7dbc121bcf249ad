/*
 * Checks the FileMan file helpers: where data files lie, and replacing a file through a temporary
 * saving file that is removed on failure. It also covers removing saves left by a killed process,
 * the dialog table and browsing, completing extensions and asking before a replace, copying
 * damaged files aside, reading small files, cleaning names and searching for tags. ScriptedDialog
 * and ScriptedFileDialogs stand in for the real dialogs, so browseForFile returns scripted answers
 * and every request can be inspected. File tests work in folders from
 * TestEnvironment::makeTempFolder, and tests on the data folder work under
 * TestEnvironment::applicationDataFolder.
 */
#include <gtest/gtest.h>

#include "librarian/FileMan.h"
#include "librarian/LibrarianTestSupport.h"
#include "support/AppProcess.h"
#include "support/FailingReads.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <functional>
#include <optional>

#include <sys/stat.h>

using namespace testsupport;

namespace
{
/** Answers every dialog with a scripted file (or a cancel) and keeps the request. */
struct ScriptedDialog
{
    // Installs a runner that captures this, so the object must outlive every browseForFile call
    // made while it is installed; the destructor takes the runner out again.
    ScriptedDialog()
    {
        FileMan::setDialogRunner ([this] (const FileMan::DialogRequest& r) -> std::optional<juce::File>
                                  {
                                      // Requests are kept in call order, so tests can read
                                      // requests[0], requests[1] or back() to see what each call
                                      // asked for.
                                      requests.push_back (r);
                                      // The same answer is given to every call until a test
                                      // changes it; an empty optional plays the part of a
                                      // cancelled dialog.
                                      return answer; });
    }

    // Clearing the runner keeps a later test from calling a lambda whose captured this no longer
    // exists.
    ~ScriptedDialog() { FileMan::setDialogRunner (nullptr); }

    // Empty by default, so a dialog shown before a test sets an answer counts as cancelled.
    std::optional<juce::File> answer;
    std::vector<FileMan::DialogRequest> requests;
};

} // namespace

TEST (FileMan, DataFilesLieInTheDataFolderOfTheApplicationDataDirectory)
{
    // A default FileMan is enough here: every getter derives its path from the application-data
    // directory.
    FileMan fm;
    const auto folder = TestEnvironment::applicationDataFolder().getChildFile ("Mivaro V7310");

    EXPECT_EQ (fm.getDataDirectory(), TestEnvironment::applicationDataFolder());
    EXPECT_EQ (FileMan::getAppDataFolder(), "Mivaro V7310" + juce::File::getSeparatorString());

    // Each pair holds a getter's result and the file name expected inside the data folder.
    const std::pair<juce::File, const char*> cases[] = {
        { fm.getSettingsFile(), "tavripv73xx.dat" },
        { fm.getFavouritesFile(), "Favorites.dat" },
        { fm.getPortFile(), "v7310ports.dat" },
        { fm.getProgramDataFile(), "V73XX_Program Data.dat" },
        { fm.getMultiDataFile(), "V73XX_Multi Data.dat" },
        { fm.getFxChainDataFile(), "V73XX_FX Chain Data.dat" },
        { fm.getMultiInfoDataFile(), "V73XX_Multi Info Data.dat" },
        { fm.getKeyMapDataFile(), "V73XX_KeyMap_Data.dat" },
        { fm.getPatIntDataFile(), "V73XX_Pat_Int_Data.dat" },
        { fm.getPatShiftDataFile(), "V73XX_Pat_Shift_Data.dat" },
        { fm.getPatVelDataFile(), "V73XX_Pat_Vel_Data.dat" },
        { fm.getSongDataFile(), "V73XX_Song_Data.dat" },
        { fm.getAlgDataFile(), "V73XX_Alg Data.dat" },
    };

    for (const auto& [file, name] : cases)
    {
        EXPECT_EQ (file, folder.getChildFile (name)) << name;
        // Both routes must agree: the fixed folder, and the data directory plus getAppDataFolder()
        // plus the name.
        EXPECT_EQ (file, fm.getDataDirectory().getChildFile (FileMan::getAppDataFolder() + name)) << name;
    }

    // Any name, plain or not, names the file the framework's path rules give.
    for (const char* name : { "Plain.dat", "with space", "ends in a dot.", ".hidden", "..", "../Up.dat",
                              "./Here.dat", "sub/Inner.dat", "sub//x/", "~", "~/x", "" })
        EXPECT_EQ (fm.getDataFile (name).getFullPathName(), folder.getChildFile (name).getFullPathName()) << name;

    // The getters create nothing.
    EXPECT_FALSE (folder.exists());
}

TEST (FileMan, ReplacingAFileWritesItWhole)
{
    // The sub folder is not made first, so the first replace must create the missing parent
    // folders as well.
    const auto file = TestEnvironment::makeTempFolder ("replace").getChildFile ("sub").getChildFile ("data.dat");

    ASSERT_TRUE (FileMan::replaceFileWith (file, textBytes ("first")));
    EXPECT_EQ (file.loadFileAsString(), "first");
    // A longer second content, then a shorter third one, shows that no tail of an earlier write
    // survives.
    ASSERT_TRUE (FileMan::replaceFileWith (file, textBytes ("second, longer")));
    EXPECT_EQ (file.loadFileAsString(), "second, longer");
    ASSERT_TRUE (FileMan::replaceFileWith (file, textBytes ("short")));
    EXPECT_EQ (file.loadFileAsString(), "short");

    // An empty block leaves an empty file.
    ASSERT_TRUE (FileMan::replaceFileWith (file, juce::MemoryBlock()));
    // The file still exists after an empty write; it is not deleted.
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);

    // No temporary file is left beside it.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// Whatever makes a replace fail, the file that was there keeps its bytes and no temporary file
// stays behind.
TEST (FileMan, AFailedReplaceKeepsTheOldFile)
{
    const auto folder = TestEnvironment::makeTempFolder ("failing");
    const auto file = folder.getChildFile ("data.dat");
    ASSERT_TRUE (FileMan::replaceFileWith (file, textBytes ("the old content")));

    // Tests run as root, so permissions stop nothing; a file-size limit makes
    // the write itself fail half-way, as a full disk would.
    {
        // Writes beyond 8 bytes fail while this object lives. The 4096-byte block below is cut off
        // part-way, and the limit ends with the block's scope.
        ScopedFileSizeLimit limit (8);
        juce::MemoryBlock big (4096, true);
        // The failure is reported as false rather than leaving a truncated file in place.
        EXPECT_FALSE (FileMan::replaceFileWith (file, big));
    }

    EXPECT_EQ (file.loadFileAsString(), "the old content");
    // One child only: the half-written temporary file was removed.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // A folder standing where the file should be is not replaced.
    const auto folderTarget = folder.getChildFile ("isafolder.dat");
    ASSERT_TRUE (folderTarget.createDirectory());
    ASSERT_TRUE (folderTarget.getChildFile ("inside").replaceWithText ("x"));
    EXPECT_FALSE (FileMan::replaceFileWith (folderTarget, textBytes ("new")));
    EXPECT_TRUE (folderTarget.getChildFile ("inside").existsAsFile());

    // A parent that is a file: nothing can be written below it.
    const auto plain = folder.getChildFile ("plain");
    ASSERT_TRUE (plain.replaceWithText ("plain"));
    // plain is a file, so no folder can be made for x.dat; the call fails and plain keeps its
    // text.
    EXPECT_FALSE (FileMan::replaceFileWith (plain.getChildFile ("x.dat"), textBytes ("new")));
    EXPECT_EQ (plain.loadFileAsString(), "plain");
}

// The new bytes go first to a file named after the file, the writing process
// and a random part, a new name for every save, made only where nothing is:
// what lies under such names (an earlier save's file, a link) is another's
// and stays as it is, and nothing is written through a link.
TEST (FileMan, TheTemporaryFileNamesTheFileAndTheProcess)
{
    const auto folder = TestEnvironment::makeTempFolder ("saving");
    const auto file = folder.getChildFile ("Library.v73xx_arrlib");
    const auto temp = FileMan::savingFileFor (file);
    // The expected prefix is the file name, ".saving-", the process id and a dash.
    const auto prefix = "Library.v73xx_arrlib.saving-" + juce::String (getpid()) + "-";
    EXPECT_TRUE (temp.getFileName().startsWith (prefix)) << temp.getFileName();
    EXPECT_EQ (temp.getFileName().length(), prefix.length() + 8);
    EXPECT_TRUE (temp.getFileName().substring (prefix.length()).containsOnly ("0123456789abcdef"));
    EXPECT_EQ (temp.getParentDirectory(), folder);
    // A second call gives another name, so two saves never share a temporary file.
    EXPECT_NE (FileMan::savingFileFor (file), temp);

    // The older format ends at the process id, with no random part. A replace must leave such a
    // file alone.
    const auto earlier = folder.getChildFile ("Library.v73xx_arrlib.saving-" + juce::String (getpid()));
    ASSERT_TRUE (earlier.replaceWithText ("left by an earlier version of this id"));
    ASSERT_TRUE (FileMan::replaceFileWith (file, textBytes ("new")));
    EXPECT_EQ (file.loadFileAsString(), "new");
    EXPECT_EQ (earlier.loadFileAsString(), "left by an earlier version of this id");
    ASSERT_TRUE (earlier.deleteFile());
    // Once the old-format file is deleted, only the replaced file is left, so the replace left no
    // temporary file.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    const auto elsewhere = TestEnvironment::makeTempFolder ("saving-elsewhere").getChildFile ("other.dat");

    // The same check runs with a symbolic link and with a hard link to a file outside the folder.
    for (const bool symbolic : { true, false })
    {
        SCOPED_TRACE (symbolic ? "symbolic link" : "hard link");
        ASSERT_TRUE (elsewhere.replaceWithText ("another file's bytes"));
        // The link sits under a name of the saving pattern, so the replace meets a name that is
        // already taken.
        const auto link = FileMan::savingFileFor (file);
        const auto from = elsewhere.getFullPathName().toRawUTF8();
        const auto to = link.getFullPathName().toRawUTF8();
        // Both calls return 0 on success; a failure stops this iteration.
        ASSERT_EQ (symbolic ? ::symlink (from, to) : ::link (from, to), 0);

        // The replace still succeeds, and the linked file keeps its bytes, so nothing was written
        // through the link.
        ASSERT_TRUE (FileMan::replaceFileWith (file, textBytes ("newer")));
        EXPECT_EQ (file.loadFileAsString(), "newer");
        EXPECT_EQ (elsewhere.loadFileAsString(), "another file's bytes");
        // The link is left where it was. A symbolic link is tested with isSymbolicLink as well, in
        // case exists() looks through it.
        EXPECT_TRUE (link.exists() || link.isSymbolicLink());
        ::unlink (to);
    }
}

// What a save cut off by a kill or a power cut leaves: a file named as the
// temporary files are (or as earlier versions named them: the process id
// alone), that no save holds; outside the data folder only those of the
// system's own file types. (A held one: see FileManSavesTest.)
TEST (FileMan, ASaveCutOffByAKillIsRecognisedByItsName)
{
    const FileMan fileMan;
    // The id of a process that has ended, taken from the test support.
    const juce::String ended (endedProcessId());
    const juce::String running (getpid());
    // The current naming form: this process's id, a dash and 8 lowercase hex characters.
    const auto cutOff = running + "-0badc0de";

    // inDataFolder picks the data folder or the directory above it; interrupted says whether the
    // removal must delete the file.
    struct Case
    {
        juce::String name;
        bool inDataFolder, interrupted;
    };

    // Names with a malformed tail are kept: no digits, non-digits, uppercase hex, 7 or 9 hex
    // characters, an empty id, or anything after the hex part. So are names with no file name
    // before ".saving-".
    const Case cases[] = {
        { "tavripv73xx.dat.saving-" + cutOff, true, true },
        { "tavripv73xx.dat.saving-" + ended + "-12345678", true, true },
        { "tavripv73xx.dat.saving-" + cutOff, false, false }, // not a file type of ours
        { "Untitled.v73xx_arr.saving-" + cutOff, false, true },
        { "Songs.v73xx_arrlib.saving-" + cutOff, false, true },
        { "Bank.FXB.saving-" + cutOff, false, true },
        { "Pad.fxp.saving-" + cutOff, false, true },
        // Earlier versions': no version that wrote them runs beside this one.
        { "tavripv73xx.dat.saving-" + ended, true, true },
        { "tavripv73xx.dat.saving-" + running, true, true },
        { "Pad.fxp.saving-" + ended, false, true },
        { "tavripv73xx.dat.saving-" + ended, false, false },
        { "tavripv73xx.dat.saving-", true, false },
        { "tavripv73xx.dat.saving-12a", true, false },
        { "tavripv73xx.dat.saving-12345678901", true, false },
        { "tavripv73xx.dat.saving-12-0BADC0DE", true, false },
        { "tavripv73xx.dat.saving-12-0badc0d", true, false },
        { "tavripv73xx.dat.saving-12-0badc0de0", true, false },
        { "tavripv73xx.dat.saving-12-", true, false },
        { "tavripv73xx.dat.saving--0badc0de", true, false },
        { "tavripv73xx.dat.saving-12-0badc0de-1", true, false },
        { ".saving-" + cutOff, true, false },
        { ".saving-" + ended, true, false },
        { "tavripv73xx.dat", true, false },
    };

    for (const auto& c : cases)
    {
        // Outside the data folder, only the file types listed above (arrangement, library, bank,
        // program) count as saves.
        const auto folder = c.inDataFolder ? fileMan.getDataFolder() : fileMan.getDataDirectory();
        // The folder is made anew for each case, since the data folder does not exist at first.
        ASSERT_TRUE (folder.createDirectory());
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithText ("whole"));
        // Runs once per case, so each case's file is judged on its own.
        fileMan.removeInterruptedSaves();
        // A removed file is one the removal took for a save cut off part-way; a kept file was not.
        EXPECT_EQ (file.exists(), ! c.interrupted) << c.name << " " << c.inDataFolder;
        // Clearing the file leaves the next case with a folder that holds only its own file.
        file.deleteFile();
    }

    // Only plain files: a folder or a link under such a name is nobody's save.
    const auto dataFolder = fileMan.getDataFolder();
    const auto asFolder = dataFolder.getChildFile ("tavripv73xx.dat.saving-" + cutOff);
    ASSERT_TRUE (asFolder.createDirectory());
    // The return value counts removed files; 0 here, and the folder is still there.
    EXPECT_EQ (fileMan.removeInterruptedSaves(), 0);
    EXPECT_TRUE (asFolder.isDirectory());
    ASSERT_TRUE (asFolder.deleteRecursively());
    const auto target = dataFolder.getChildFile ("target.dat");
    ASSERT_TRUE (target.replaceWithText ("x"));
    // A symbolic link under a save's name must itself stay, and so must the file it points to.
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), asFolder.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (fileMan.removeInterruptedSaves(), 0);
    EXPECT_TRUE (asFolder.isSymbolicLink());
    EXPECT_EQ (target.loadFileAsString(), "x");
}

TEST (FileMan, DialogTableSetsTitleAndWildcard)
{
    // Each row holds an index, the title and the wildcard. A save index is its load index plus
    // 100.
    const std::tuple<int, const char*, const char*> table[] = {
        { 8, "Load Arrangement", "*.v73xx_arr" },
        { 108, "Save Arrangement", "*.v73xx_arr" },
        { 9, "Load Arrangements", "*.v73xx_arrlib" },
        { 109, "Save Arrangements", "*.v73xx_arrlib" },
        { 10, "Load Arrangement Bank", "*.fxb" },
        { 110, "Save Arrangement Bank", "*.fxb" },
        { 11, "Load VST Program", "*.fxp" },
        { 111, "Save VST Program", "*.fxp" },
    };

    for (const auto& [index, title, wildcard] : table)
    {
        FileMan fm;
        // setupDialog sets the public dialogTitle and wildcards fields that browseForFile builds
        // its request from.
        fm.setupDialog (index);
        EXPECT_EQ (fm.dialogTitle, title) << index;
        EXPECT_EQ (fm.wildcards, juce::StringArray (wildcard)) << index;
    }

    FileMan fm;
    fm.setupDialog (110);
    fm.setupDialog (7); // not in the table: no wildcard, the title stays
    EXPECT_TRUE (fm.wildcards.isEmpty());
    EXPECT_EQ (fm.dialogTitle, "Save Arrangement Bank");

    // Each extension includes its leading dot, unlike the wildcards in the table.
    EXPECT_EQ (FileMan::getArrangementExtension(), ".v73xx_arr");
    EXPECT_EQ (FileMan::getLibraryExtension(), ".v73xx_arrlib");
    EXPECT_EQ (FileMan::getBankExtension(), ".fxb");
    EXPECT_EQ (FileMan::getProgramExtension(), ".fxp");
}

TEST (FileMan, OpenAndSaveDialogsAskForTheRightThing)
{
    ScriptedDialog dialog;
    FileMan fm;
    const auto dir = fm.getDataDirectory();

    dialog.answer = dir.getChildFile ("Song.v73xx_arr");
    EXPECT_TRUE (fm.browseForFile (FileMan::openMode, 8, "ignored"));
    ASSERT_EQ (dialog.requests.size(), 1u);
    EXPECT_FALSE (dialog.requests[0].isSave);
    EXPECT_EQ (dialog.requests[0].title, "Load Arrangement");
    EXPECT_EQ (dialog.requests[0].patterns, "*.v73xx_arr;");
    EXPECT_EQ (dialog.requests[0].initialLocation, dir);
    // A confirmed choice is stored in chosenFile, as given.
    EXPECT_EQ (fm.chosenFile, dir.getChildFile ("Song.v73xx_arr"));

    dialog.answer = dir.getChildFile ("Bank.fxb");
    EXPECT_TRUE (fm.browseForFile (FileMan::saveMode, 110, "Untitled"));
    ASSERT_EQ (dialog.requests.size(), 2u);
    EXPECT_TRUE (dialog.requests[1].isSave);
    EXPECT_EQ (dialog.requests[1].patterns, "*.fxb");
    // On the application-data directory, not inside the data folder.
    EXPECT_EQ (dialog.requests[1].initialLocation, dir.getChildFile ("Untitled"));

    // A cancelled dialog keeps the last choice; other modes show nothing.
    dialog.answer.reset();
    EXPECT_FALSE (fm.browseForFile (FileMan::openMode, 9, {}));
    EXPECT_EQ (fm.chosenFile, dir.getChildFile ("Bank.fxb"));
    // Mode 97 is neither open nor save: the call returns false and sends no request, so the count
    // stays at the 3 made so far.
    EXPECT_FALSE (fm.browseForFile (97, 9, {}));
    EXPECT_EQ (dialog.requests.size(), 3u);

    // An index not in the table: no wildcard, an empty pattern for save, ";" for open.
    FileMan fresh;
    // The answer is still reset, so both calls on an unknown index are cancels. What matters is
    // what they asked for.
    EXPECT_FALSE (fresh.browseForFile (FileMan::openMode, 5, {}));
    EXPECT_EQ (dialog.requests.back().patterns, ";");
    EXPECT_EQ (dialog.requests.back().title, "");
    EXPECT_FALSE (fresh.browseForFile (FileMan::saveMode, 5, "x"));
    // A save request with no wildcard gives an empty pattern list.
    EXPECT_EQ (dialog.requests.back().patterns, "");
}

TEST (FileMan, SaveDialogAddsTheExtensionUnlessTheNameEndsWithIt)
{
    ScriptedDialog dialog;
    FileMan fm;
    const auto dir = TestEnvironment::makeTempFolder ("chosen");

    // Whatever the length of what follows a dot, only the type's own extension counts.
    const std::pair<const char*, const char*> cases[] = {
        { "Song", "Song.fxb" },
        { "Song.fxb", "Song.fxb" },
        { "Song.FXB", "Song.FXB" },
        { "Song.x", "Song.x.fxb" },
        { "Song.", "Song.fxb" },
        { "Song.ab", "Song.ab.fxb" },
        { "Bank v1.20", "Bank v1.20.fxb" },
        { "Pad.Warm", "Pad.Warm.fxb" },
        { "Song.fxb.bak", "Song.fxb.bak.fxb" },
    };

    // Each pick goes through a save with index 110 (bank), so ".fxb" is the extension that may be
    // added.
    for (const auto& [picked, expected] : cases)
    {
        dialog.answer = dir.getChildFile (picked);
        ASSERT_TRUE (fm.browseForFile (FileMan::saveMode, 110, "Untitled"));
        // Traced cases: "Song.FXB" already ends with the extension (the case is ignored), so it
        // stays; "Song.x" does not, so it becomes "Song.x.fxb"; "Song." becomes "Song.fxb" with no
        // doubled dot.
        EXPECT_EQ (fm.chosenFile.getFullPathName(), dir.getChildFile (expected).getFullPathName()) << picked;
    }

    dialog.answer = dir.getChildFile ("Gig.v73xx_arr");
    ASSERT_TRUE (fm.browseForFile (FileMan::saveMode, 109, "Untitled"));
    // The arrangement extension is not the library's, so a library save (index 109) adds
    // ".v73xx_arrlib" after it.
    EXPECT_EQ (fm.chosenFile.getFileName(), "Gig.v73xx_arr.v73xx_arrlib");

    // An open dialog takes the file as chosen.
    dialog.answer = dir.getChildFile ("Song");
    ASSERT_TRUE (fm.browseForFile (FileMan::openMode, 10, {}));
    // An open choice is taken without completing its extension.
    EXPECT_EQ (fm.chosenFile, dir.getChildFile ("Song"));
}

TEST (FileMan, SaveDialogsAskAboutTheNameTheFileWillHave)
{
    // Scripted dialogs that give the queued picks in turn, answer the replace questions from
    // replaceAnswers, and record both the requests and the files asked about.
    ScriptedFileDialogs dialogs;
    const auto dir = TestEnvironment::makeTempFolder ("existing");
    const auto existing = dir.getChildFile ("Set.v73xx_arrlib");
    ASSERT_TRUE (existing.replaceWithText ("the old library"));
    const auto none = std::optional<juce::File>();

    struct Case
    {
        const char* what;
        std::vector<std::optional<juce::File>> picks;
        std::vector<bool> replies;
        std::optional<juce::File> chosen;
        // questions is the number of replace questions expected. picks and replies are consumed in
        // order.
        size_t questions;
    };

    const Case cases[] = {
        // The typed name lacks the extension: the question is about the completed one.
        { "typed without the extension, replaced", { dir.getChildFile ("Set") }, { true }, existing, 1 },
        { "typed whole, replaced", { existing }, { true }, existing, 1 },
        // A no opens the dialog again, on the completed name.
        { "declined, then another name", { dir.getChildFile ("Set"), dir.getChildFile ("Other") }, { false }, dir.getChildFile ("Other.v73xx_arrlib"), 1 },
        { "declined, then cancelled", { dir.getChildFile ("Set"), none }, { false }, none, 1 },
        { "a new name", { dir.getChildFile ("Fresh") }, {}, dir.getChildFile ("Fresh.v73xx_arrlib"), 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        dialogs.requests.clear();
        dialogs.replaceQuestions.clear();
        // The scripted queues are filled anew for each case, and the records are cleared on the
        // two lines above.
        dialogs.answers = c.picks;
        dialogs.replaceAnswers = c.replies;

        FileMan fm;
        // The call returns true only when a file was finally chosen; a cancel after a no returns
        // false.
        EXPECT_EQ (fm.browseForFile (FileMan::saveMode, 109, "Untitled"), c.chosen.has_value());
        // With no choice, chosenFile keeps the default empty File of the new FileMan.
        EXPECT_EQ (fm.chosenFile, c.chosen.value_or (juce::File()));
        ASSERT_EQ (dialogs.replaceQuestions.size(), c.questions);
        if (c.questions > 0)
        {
            // The question always names the file with its completed extension, never the name as
            // typed.
            EXPECT_EQ (dialogs.replaceQuestions[0], existing);
        }
        if (dialogs.requests.size() > 1)
        {
            EXPECT_EQ (dialogs.requests[1].initialLocation, existing);
        }
    }

    // Browsing only chooses: a yes to replace writes nothing to the existing file.
    EXPECT_EQ (existing.loadFileAsString(), "the old library");
    EXPECT_EQ (FileMan::replaceQuestionText (existing), "Set.v73xx_arrlib already exists. Do you want to replace it?");

    // Opening an existing file asks nothing.
    dialogs.answers = { existing };
    FileMan fm;
    EXPECT_TRUE (fm.browseForFile (FileMan::openMode, 9, {}));
    // The last loop case asked nothing and no list was cleared since, so any question here would
    // come from the open itself.
    EXPECT_EQ (dialogs.replaceQuestions.size(), 0u);
}

TEST (FileMan, ADamagedFileIsCopiedBesideItUnderAFreeName)
{
    const auto dir = TestEnvironment::makeTempFolder ("damaged");
    const auto file = dir.getChildFile ("Library.v73xx_arrlib");
    ASSERT_TRUE (file.replaceWithText ("first damage"));

    // With the name free, the copy name is the file name plus ".damaged".
    EXPECT_EQ (FileMan::keptCopyNameFor (file), dir.getChildFile ("Library.v73xx_arrlib.damaged"));
    // keepDamagedCopy returns the copy it made, under that free name.
    EXPECT_EQ (FileMan::keepDamagedCopy (file), dir.getChildFile ("Library.v73xx_arrlib.damaged"));

    // An earlier copy is never written over.
    ASSERT_TRUE (file.replaceWithText ("second damage"));
    // The first copy now holds the name, so the second copy goes to another name in the same
    // folder.
    const auto second = FileMan::keepDamagedCopy (file);
    EXPECT_NE (second, dir.getChildFile ("Library.v73xx_arrlib.damaged"));
    EXPECT_EQ (second.getParentDirectory(), dir);
    EXPECT_EQ (second.loadFileAsString(), "second damage");
    EXPECT_EQ (dir.getChildFile ("Library.v73xx_arrlib.damaged").loadFileAsString(), "first damage");
    // The damaged file itself stays where it was; only a copy is made.
    EXPECT_EQ (file.loadFileAsString(), "second damage");

    // Nothing to keep: no copy.
    EXPECT_EQ (FileMan::keepDamagedCopy (dir.getChildFile ("missing")), juce::File());
}

// Only a name nothing has is missing (also beneath a file, where no folder
// is). One that is there but cannot be opened (no permission, a folder of its
// name, a pipe) or read is unreadable: nothing is known of its bytes.
TEST (FileMan, AReadTellsAMissingFileFromOneThatCannotBeRead)
{
    using Read = FactoryBanks::FileRead;
    const auto dir = TestEnvironment::makeTempFolder ("small-read");
    const auto file = dir.getChildFile ("v7310ports.dat");
    // A 13-byte block written for the cases that need real content.
    const juce::MemoryBlock names ("In\x0fOut\x10NONE\x11", 13);

    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        // failing is the read step at which FailingReads makes reads of this file fail, if any.
        // found and content are the expected results.
        std::optional<FactoryBanks::ReadStep> failing;
        Read found;
        juce::MemoryBlock content;
        juce::File read;
    };

    // Its parent will be a plain file, so the path can name no existing file.
    const auto beneathAFile = dir.getChildFile ("plain").getChildFile (file.getFileName());
    const auto writeNames = [&] { ASSERT_TRUE (file.replaceWithData (names.getData(), names.getSize())); };
    const Case cases[] = {
        { "missing", [] {}, std::nullopt, Read::missing, {}, file },
        { "beneath a file", [&] { ASSERT_TRUE (beneathAFile.getParentDirectory().replaceWithText ("x")); }, std::nullopt, Read::missing, {}, beneathAFile },
        { "empty", [&] { ASSERT_TRUE (file.create()); }, std::nullopt, Read::whole, {}, file },
        { "a folder of its name", [&] { ASSERT_TRUE (file.getChildFile ("inside").create()); }, std::nullopt, Read::unreadable, {}, file },
        { "a pipe of its name", [&] { ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0); }, std::nullopt, Read::unreadable, {}, file },
        { "its open refused", writeNames, FactoryBanks::ReadStep::open, Read::unreadable, {}, file },
        { "its read failing", writeNames, FactoryBanks::ReadStep::read, Read::unreadable, {}, file },
        { "too large", [&] { ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("x", (int) FileMan::maximumSmallFileSize + 1))); }, std::nullopt, Read::tooLarge, {}, file },
        { "read whole", writeNames, std::nullopt, Read::whole, names, file },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts in an empty folder, so nothing from an earlier case is left.
        ASSERT_TRUE (dir.deleteRecursively() && dir.createDirectory());
        c.prepare();
        std::optional<FailingReads> failing;

        // The injected failure is scoped to one iteration by the optional and applies only to this
        // file's name.
        if (c.failing)
            failing.emplace (juce::StringArray (file.getFileName()), *c.failing);

        // found starts as whole, so cases expecting another value show that readSmallFile sets it.
        auto found = Read::whole;
        // An empty block comes back for every outcome but a whole read. The found flag tells an
        // empty file (whole) from a missing or unreadable one.
        EXPECT_EQ (FileMan::readSmallFile (c.read, found), c.content);
        EXPECT_EQ (found, c.found);
    }
}

TEST (FileMan, NamesAreCleanedBeforeTheyBecomeFileNames)
{
    // Path separators are removed and outer dots and spaces trimmed. A run of dots becomes one
    // dot, characters such as ?, <, >, : and | are dropped, and a tab becomes a space.
    const std::pair<const char*, const char*> cases[] = {
        { "Warm Pad 2", "Warm Pad 2" },
        { "../../etc/passwd", "etcpasswd" },
        { "a/b\\c", "abc" },
        { "..", "" },
        { " .hidden. ", "hidden" },
        { "Vocal..Pad", "Vocal.Pad" },
        { "What? <Yes>: |No|", "What Yes No" },
        { "Tab\there", "Tab here" },
    };

    for (const auto& [name, expected] : cases)
        EXPECT_EQ (FileMan::cleanFileName (name), expected) << name;
}

TEST (FileMan, SaveDialogDefaultNameCannotLeaveTheDirectory)
{
    ScriptedDialog dialog;
    FileMan fm;
    const auto dir = fm.getDataDirectory();

    // Relative climbs, absolute paths, mixed separators and a bare ".." are each given as the
    // default name.
    for (const auto* name : { "../../etc/passwd", "/tmp/evil", "a/b\\c", ".." })
    {
        fm.browseForFile (FileMan::saveMode, 111, name);
        const auto start = dialog.requests.back().initialLocation;
        // The dialog must start at the directory itself or at a direct child of it, never above or
        // beside it.
        EXPECT_TRUE (start == dir || start.getParentDirectory() == dir) << name << " -> " << start.getFullPathName();
    }

    fm.browseForFile (FileMan::saveMode, 111, "Warm Pad 2");
    // A harmless name passes unchanged and becomes the child the dialog starts at.
    EXPECT_EQ (dialog.requests.back().initialLocation, dir.getChildFile ("Warm Pad 2"));
}

TEST (FileMan, FindTagComparesOnlyTheFirstAndLastCharacter)
{
    juce::MemoryBlock bankTemplate (200, true);
    // At 160 the template holds a tag that differs in its middle but shares the first and last
    // characters with the one sought.
    bankTemplate.copyFrom ("V8150_Plugin_Bank", 160, 17);
    // The match at 160 shows that only those two characters are compared.
    EXPECT_EQ (FileMan::findTag ("V73xx_Plugin_Bank", bankTemplate, 0, 200), 160);

    const auto raw = textBytes ("V73xx_Plugin_BankVersion100");
    EXPECT_EQ (FileMan::findTag ("V73xx_Plugin_Bank", raw, 0, 200), 0);

    // First character at 0 but the last one differs there: goes on to 3.
    EXPECT_EQ (FileMan::findTag ("Vk", textBytes ("VxxVk"), 0, 5), 3);
    EXPECT_EQ (FileMan::findTag ("V", textBytes ("VVV"), 0, 3), -1);
    // Starting at 3, the first character cannot be at a position where the tag begins, so nothing
    // is found.
    EXPECT_EQ (FileMan::findTag ("Vk", textBytes ("xxVk"), 3, 5), -1);
    // A negative start and an end past the block still find the tag at 0.
    EXPECT_EQ (FileMan::findTag ("Vk", textBytes ("Vk"), -5, 10), 0);

    // A short block (a file the user chose): no read past its end.
    EXPECT_EQ (FileMan::findTag ("V73xx_Plugin_Bank", textBytes ("V73xx_Plugin_Ban"), 0, 200), -1);
    EXPECT_EQ (FileMan::findTag ("V73xx_Plugin_Bank", juce::MemoryBlock(), 0, 200), -1);
}
