#pragma once

#include "object_model/FactoryBanks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** The system's file utility; created as a short-lived local wherever a file
    location or a file dialog is needed. It touches no file itself.

    Every data file lives in the folder "Mivaro V7310" inside the user's
    application-data directory; the getters below name them. They create
    nothing and do not check that the file exists. */
class FileMan : public juce::Component
{
public:
    FileMan() = default;
    ~FileMan() override = default;

    //==============================================================================
    /** The user's application-data directory; the data folder lies inside it.
        Creates nothing. */
    juce::File getDataDirectory() const;

    /** "Mivaro V7310" followed by the platform's path separator. */
    static juce::String getAppDataFolder();

    /** The data folder itself, and a file of that name inside it. */
    juce::File getDataFolder() const;
    juce::File getDataFile (const juce::String& fileName) const;

    static juce::String getSettingsFileName() { return "tavripv73xx.dat"; }

    juce::File getSettingsFile() const { return getDataFile (getSettingsFileName()); }
    juce::File getFavouritesFile() const { return getDataFile ("Favorites.dat"); }
    juce::File getPortFile() const { return getDataFile ("v7310ports.dat"); }

    /** The preset bank panel's bank, kept between runs. */
    juce::File getPresetBankFile() const { return getDataFile ("v7310PresetBank.dat"); }

    /** The user data file of an object bank type (138 programs, 155 setups, ...);
        an invalid File for a type without one. */
    juce::File getBankDataFile (int objectType) const;

    juce::File getProgramDataFile() const;
    juce::File getMultiDataFile() const;
    juce::File getFxChainDataFile() const;
    juce::File getMultiInfoDataFile() const;
    juce::File getKeyMapDataFile() const;
    juce::File getPatIntDataFile() const;
    juce::File getPatShiftDataFile() const;
    juce::File getPatVelDataFile() const;
    juce::File getSongDataFile() const;
    juce::File getAlgDataFile() const;

    //==============================================================================
    /** Replaces a file with the bytes safely: they go to a temporary file beside
        it (savingFileFor) and are synced to the disk, the temporary file then
        takes the file's place and the folder is synced, so neither a failed
        write nor a power cut leaves less than the old file or the new one.
        Creates missing folders (and syncs their entries). Returns false (and
        logs) when the file could not be replaced: the old file is kept and the
        temporary file removed. Should only the folder's sync after the rename
        fail, the file holds the new bytes and false is returned all the same. */
    static bool replaceFileWith (const juce::File& file, const void* data, size_t numBytes);
    static bool replaceFileWith (const juce::File& file, const juce::MemoryBlock& data);

    /** A new name for a temporary file of replaceFileWith: beside the file, its
        name followed by ".saving-", the writing process's id, "-" and eight
        random lower-case hexadecimal digits. Every call gives another name; a
        save makes its file only where nothing is, and holds a lock on it until
        it has taken the file's place. */
    static juce::File savingFileFor (const juce::File& file);

    /** Deletes the temporary files that saves cut off by a kill or a power cut
        left in the data folder, and those of arrangement, library, bank and
        program files in the application-data directory: files named as
        savingFileFor names them, or as earlier versions did (".saving-" and
        the process id alone), whose lock can be taken. Each goes while its
        lock is held here, so a save still running keeps its file; returns how
        many went. */
    int removeInterruptedSaves() const;

    /** The steps of replaceFileWith and keepDamagedCopy that reach the disk. */
    enum class SaveStep
    {
        lock,       ///< a new temporary file, just made, is to be locked
        write,      ///< the temporary file's bytes are written
        copy,       ///< a damaged file's bytes are copied into a temporary file (given: the copy)
        sync,       ///< a written file (a temporary file or a kept copy found already there) goes to the disk
        rename,     ///< the temporary file takes the file's name (given: the file or the copy)
        folderSync  ///< a folder's entries go to the disk
    };

    /** Called before each step with the file it acts on; false makes the step
        fail as a failing disk would (a lock: as one another holds). Called on
        the saving thread. Null, as in normal use, costs nothing: tests watch
        and fail saves with it. */
    using SaveStepHook = std::function<bool (SaveStep step, const juce::File& file)>;
    static void setSaveStepHook (SaveStepHook hook);

    /** The text of a file's bytes: UTF-8 when they are valid UTF-8, otherwise
        one character per byte (codes 0 to 255, as older files held them). It
        ends at the first NUL byte. Linear in the size. */
    static juce::String textFromBytes (const void* data, size_t numBytes);

    /** One character per byte (codes 0 to 255), every byte taken. */
    static juce::String textFromLatin1Bytes (const void* data, size_t numBytes);

    /** The settings, port-name and favourites files hold a few hundred bytes;
        one larger than this is damaged and is not read at all. */
    static constexpr juce::int64 maximumSmallFileSize = 64 * 1024;

    /** The whole content of such a file; empty when it is missing, unreadable
        or larger than maximumSmallFileSize. */
    static juce::MemoryBlock readSmallFile (const juce::File& file);

    /** The same, saying what it found (see FactoryBanks::readDataFile). */
    static juce::MemoryBlock readSmallFile (const juce::File& file, FactoryBanks::FileRead& found);

    /** File::existsAsFile with one look at the file instead of two: the
        files read and saved on every change ask it again and again. */
    static bool isExistingFile (const juce::File& file);

    /** What File::loadFileAsData gives (false for a missing file or one not
        read whole), read into a block sized once: the framework's loader
        grows a stream's block as it reads. */
    static bool loadWholeFile (const juce::File& file, juce::MemoryBlock& content);

    /** The name of a damaged file's n-th kept copy (n from 1), beside it. */
    using CopyNaming = juce::File (*) (const juce::File& file, int n);

    /** The usual naming: the file's name followed by ".damaged", from the
        second on "<name> (n).damaged". */
    static juce::File damagedCopyName (const juce::File& file, int n);

    /** Where keepDamagedCopy keeps the file as it is now: a kept copy beside it
        that already holds exactly its bytes, or else the first of the
        naming's names that is free. What the notices about a damaged file name. */
    static juce::File keptCopyNameFor (const juce::File& file, CopyNaming naming = damagedCopyName);

    /** Keeps the file's bytes beside it before it is replaced, under
        keptCopyNameFor: a kept copy that already holds exactly them is used
        again, else they are copied as a save writes a file (a temporary file,
        synced, that then takes a name nothing has, never replacing what has
        it). Either way the copy and its folder are synced to the disk before
        this returns. The copy, or an invalid File (and a log line) when it
        could not be kept. */
    static juce::File keepDamagedCopy (const juce::File& file, CopyNaming naming = damagedCopyName);

    //==============================================================================
    // File types of the system.
    static juce::String getArrangementExtension() { return ".v73xx_arr"; }
    static juce::String getLibraryExtension() { return ".v73xx_arrlib"; }
    static juce::String getBankExtension() { return ".fxb"; }
    static juce::String getProgramExtension() { return ".fxp"; }

    /** How a load or save through a dialog ended. */
    enum class DialogOutcome
    {
        cancelled,
        done,
        failed ///< the file was chosen but could not be read or written
    };

    /** Runs the dialog and then the action on the chosen file. On failure the
        action names the reason ("is damaged") and problem becomes the chosen
        file's name followed by it. */
    using FileAction = std::function<bool (const juce::File& chosen, juce::String& reason)>;
    DialogOutcome runFileDialog (int mode, int dialogIndex, const juce::String& defaultName, juce::String& problem, const FileAction& action);

    /** Dialog modes of browseForFile. */
    static constexpr int openMode = 98;
    static constexpr int saveMode = 99;

    /** Sets the title and the wildcard of a dialog of the table (8..11 load,
        108..111 save). Another index leaves no wildcard and the title as it was. */
    void setupDialog (int dialogIndex);

    /** Runs the modal dialog of the table; true when the user chose a file,
        which is then in chosenFile. False for a cancelled dialog or a mode
        other than openMode and saveMode. Save dialogs start on the default name
        (cleaned, see cleanFileName) in the application-data directory; the
        chosen file gets the dialog's extension unless it already ends with it,
        and only then is the user asked whether an existing file of that
        completed name is to be replaced (a no opens the dialog again). */
    bool browseForFile (int mode, int dialogIndex, const juce::String& defaultName);

    /** The file with the extension appended unless its name already ends with
        it (in any case); trailing dots and blanks go first. */
    static juce::File withExtension (const juce::File& file, const juce::String& extension);

    /** A name made safe as one file name: separators and the characters file
        systems refuse removed, control characters blanked, ".." folded to ".",
        dots and blanks trimmed at both ends. May come out empty. */
    static juce::String cleanFileName (const juce::String& name);

    /** The position of the first j in start .. start + span - 1 whose byte
        equals the tag's first character and whose byte j + length - 1 equals its
        last one; -1 when none does. Only those two characters are compared. A
        tag of fewer than two characters never matches, and a position whose
        tag would run past the block is skipped. */
    static int findTag (const juce::String& tag, const juce::MemoryBlock& block, int start, int span);

    //==============================================================================
    juce::File chosenFile;
    juce::String dialogTitle;
    juce::StringArray wildcards;

    //==============================================================================
    /** What a dialog is asked to show. */
    struct DialogRequest
    {
        bool isSave = false;
        juce::String title;
        juce::File initialLocation;
        juce::String patterns;
    };

    /** Shows a dialog and returns the chosen file, or nothing when cancelled. */
    using DialogRunner = std::function<std::optional<juce::File> (const DialogRequest&)>;

    /** Replaces the platform dialog (tests answer with it); null restores it. */
    static void setDialogRunner (DialogRunner runner);

    /** Asks whether to replace the existing file; true for yes. */
    using ReplaceQuestion = std::function<bool (const juce::File& existing)>;

    /** Replaces the platform's question box (tests answer with it); null
        restores it. While a dialog runner stands in for the dialog and no
        question runner is set, the scripted choice stands: no box pops up. */
    static void setReplaceQuestion (ReplaceQuestion question);

    /** The question's text for a file. */
    static juce::String replaceQuestionText (const juce::File& existing);

private:
    static std::optional<juce::File> runPlatformDialog (const DialogRequest& request);
    static bool confirmReplace (const juce::File& existing);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileMan)
};
