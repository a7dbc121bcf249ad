/*
 * Resolves where the data files live, reads small or whole files, turns file bytes into text, runs
 * the load and save dialogs, and does a loose tag search in a block. The data folder is cached per
 * value of HOME. The dialog calls share member state: setupDialog fills dialogTitle and wildcards,
 * browseForFile reads them and leaves its result in chosenFile, and runFileDialog then hands
 * chosenFile to the caller's action. Static function objects can replace the platform dialog and
 * the replace question.
 */
#include "librarian/FileMan.h"

#include "object_model/FactoryBanks.h"
#include "object_model/ObjectBank.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <sys/stat.h>
#endif

namespace
{
// Both getAppDataFolder and the cached data folder are built from this one name.
const juce::String dataFolderName ("Mivaro V7310");

struct DialogEntry
{
    int index;
    const char* title;
    const char* extension;
};

// Each save index is its load index plus 100. setupDialog scans the table in order and stops at
// the first match.
const DialogEntry dialogTable[] = {
    { 8, "Load Arrangement", ".v73xx_arr" },
    { 108, "Save Arrangement", ".v73xx_arr" },
    { 9, "Load Arrangements", ".v73xx_arrlib" },
    { 109, "Save Arrangements", ".v73xx_arrlib" },
    { 10, "Load Arrangement Bank", ".fxb" },
    { 110, "Save Arrangement Bank", ".fxb" },
    { 11, "Load VST Program", ".fxp" },
    { 111, "Save VST Program", ".fxp" },
};

FileMan::DialogRunner& dialogRunner()
{
    // Empty until setDialogRunner fills it. While it is empty, browseForFile shows the platform
    // dialog.
    static FileMan::DialogRunner runner;
    return runner;
}

FileMan::ReplaceQuestion& replaceQuestionRunner()
{
    static FileMan::ReplaceQuestion question;
    return question;
}

} // namespace

//==============================================================================
namespace
{
struct DataFolders
{
    juce::File directory, folder;
};

// Returns both folders together, so the directory and the data folder inside it always come from
// the same HOME.
DataFolders dataFoldersOfHome()
{
    // JUCE reads the user-dirs file of $HOME on every lookup, and every data
    // file's path starts here; the folders change only with HOME.
    struct Cache
    {
        std::mutex lock;
        std::string home;
        DataFolders folders;
    };

    // Never destroyed: engines held in statics still save their files at exit.
    static auto& cache = *new Cache();

    // A missing HOME counts as the empty string, which is still compared against the cached value.
    const auto* home = std::getenv ("HOME");
    const std::string_view currentHome (home != nullptr ? home : "");
    const std::lock_guard<std::mutex> guard (cache.lock);

    // The folders are worked out again on the first call, while directory is still the default
    // File, and again whenever HOME differs from the cached value.
    if (cache.folders.directory == juce::File() || currentHome != cache.home)
    {
        cache.folders.directory = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
        cache.folders.folder = cache.folders.directory.getChildFile (dataFolderName);
        cache.home = currentHome;
    }

    // Returned by value while the lock is held, so no caller sees the folders half updated.
    return cache.folders;
}
} // namespace

juce::File FileMan::getDataDirectory() const
{
    return dataFoldersOfHome().directory;
}

juce::String FileMan::getAppDataFolder()
{
    return dataFolderName + juce::File::getSeparatorString();
}

juce::File FileMan::getDataFolder() const
{
    return dataFoldersOfHome().folder;
}

juce::File FileMan::getDataFile (const juce::String& fileName) const
{
    const auto folder = getDataFolder();

#if ! JUCE_WINDOWS
    // A plain name is joined on as it stands: the framework takes every path
    // it builds apart again, a good part of reading a small file. Anything
    // it could read otherwise (dots, a home mark, separators) goes its way.
    const auto& folderPath = folder.getFullPathName();

    // Example: "Favorites.dat" inside "/home/u/.config/Mivaro V7310" becomes
    // "/home/u/.config/Mivaro V7310/Favorites.dat" directly. Names such as "../x" or "a/b" fall
    // through to getChildFile.
    if (fileName.isNotEmpty() && ! fileName.startsWithChar ('.') && ! fileName.startsWithChar ('~')
        && ! fileName.containsAnyOf ("/\\") && folderPath.startsWithChar ('/') && ! folderPath.endsWithChar ('/'))
        return juce::File::createFileWithoutCheckingPath (folderPath + "/" + fileName);
#endif

    return folder.getChildFile (fileName);
}

juce::File FileMan::getBankDataFile (int objectType) const
{
    const auto name = FactoryBanks::getDataFileName (objectType);
    // A type with no data file name gives an invalid File, not a file inside the data folder.
    return name.isEmpty() ? juce::File() : getDataFile (name);
}

juce::File FileMan::getProgramDataFile() const { return getBankDataFile (ObjectType::program); }
juce::File FileMan::getMultiDataFile() const { return getBankDataFile (ObjectType::setup); }
juce::File FileMan::getFxChainDataFile() const { return getBankDataFile (ObjectType::fxChain); }
juce::File FileMan::getMultiInfoDataFile() const { return getBankDataFile (ObjectType::multiInfo); }
juce::File FileMan::getKeyMapDataFile() const { return getBankDataFile (ObjectType::keyMap); }
juce::File FileMan::getPatIntDataFile() const { return getBankDataFile (ObjectType::intonationTable); }
juce::File FileMan::getPatShiftDataFile() const { return getBankDataFile (ObjectType::shiftPattern); }
juce::File FileMan::getPatVelDataFile() const { return getBankDataFile (ObjectType::velocityPattern); }
juce::File FileMan::getSongDataFile() const { return getBankDataFile (ObjectType::song); }
juce::File FileMan::getAlgDataFile() const { return getBankDataFile (ObjectType::algorithm); }

bool FileMan::isExistingFile (const juce::File& file)
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info;
    // An empty path is false without a stat call. stat follows links, so a link to a file counts,
    // and anything that is not a directory passes.
    return file.getFullPathName().isNotEmpty() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && ! S_ISDIR (info.st_mode);
#else
    return file.existsAsFile();
#endif
}

juce::MemoryBlock FileMan::readSmallFile (const juce::File& file)
{
    return FactoryBanks::readDataFile (file, maximumSmallFileSize);
}

juce::MemoryBlock FileMan::readSmallFile (const juce::File& file, FactoryBanks::FileRead& found)
{
    return FactoryBanks::readDataFile (file, maximumSmallFileSize, found);
}

bool FileMan::loadWholeFile (const juce::File& file, juce::MemoryBlock& content)
{
    const auto size = file.getSize();

    // getSize gives 0 both for an empty file and for a missing one. isExistingFile tells them
    // apart: an empty file returns true with empty content, a missing file returns false.
    if (size <= 0)
    {
        content.reset();
        return isExistingFile (file);
    }

    content = FactoryBanks::readDataFile (file, size);
    // A read that returns fewer bytes than the size reported earlier counts as failure.
    return (juce::int64) content.getSize() == size;
}

juce::String FileMan::textFromBytes (const void* data, size_t numBytes)
{
    if (data == nullptr)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    // The text stops at the first NUL byte, or runs to numBytes when there is none.
    const auto* nul = static_cast<const char*> (std::memchr (bytes, 0, numBytes));
    const auto size = nul != nullptr ? (size_t) (nul - bytes) : numBytes;

    // The upper limit keeps the doubled buffer in textFromLatin1Bytes within int. Text that is
    // empty, or starts with NUL, gives an empty String.
    if (size == 0 || size > (size_t) std::numeric_limits<int>::max() / 2)
        return {};

    // Valid UTF-8 is taken as it is. Anything else is read one character per byte.
    if (juce::CharPointer_UTF8::isValidString (bytes, (int) size))
        return juce::String::fromUTF8 (bytes, (int) size);

    return textFromLatin1Bytes (bytes, size);
}

juce::String FileMan::textFromLatin1Bytes (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max() / 2)
        return {};

    // Built as UTF-8 in one pass: appending to a String character by character
    // measures the whole string each time.
    const auto* bytes = static_cast<const juce::uint8*> (data);
    // Each byte becomes at most two UTF-8 bytes, so twice the input size is always enough.
    juce::HeapBlock<char> utf8 (numBytes * 2);
    auto* out = utf8.get();

    for (size_t i = 0; i < numBytes; ++i)
    {
        const auto b = bytes[i];

        // Example: byte 0xE9 becomes 0xC3 (0xc0 | 3) followed by 0xA9 (0x80 | 0x29).
        if (b < 0x80)
        {
            *out++ = (char) b;
        }
        else
        {
            *out++ = (char) (0xc0 | (b >> 6));
            *out++ = (char) (0x80 | (b & 0x3f));
        }
    }

    return juce::String::fromUTF8 (utf8.get(), (int) (out - utf8.get()));
}

//==============================================================================
void FileMan::setupDialog (int dialogIndex)
{
    // Cleared first. An index not in the table therefore leaves no wildcard and keeps the previous
    // title.
    wildcards.clear();

    for (const auto& entry : dialogTable)
    {
        if (entry.index == dialogIndex)
        {
            dialogTitle = entry.title;
            wildcards.add (juce::String ("*") + entry.extension);
            return;
        }
    }
}

bool FileMan::browseForFile (int mode, int dialogIndex, const juce::String& defaultName)
{
    // This runs before the mode check, so a rejected mode still changes the title and wildcards.
    setupDialog (dialogIndex);

    if (mode != openMode && mode != saveMode)
        return false;

    DialogRequest request;
    request.isSave = mode == saveMode;
    request.title = dialogTitle;

    if (request.isSave)
    {
        // The save dialog gets "*.fxb". The open branch below gives "*.fxb;", or just ";" when no
        // wildcard is set.
        request.patterns = wildcards.joinIntoString (";");

        // The default name may come from a loaded file: it must not lead out of the folder.
        const auto cleanName = cleanFileName (defaultName);
        // Starts in the application-data directory, not in the data folder inside it.
        request.initialLocation = cleanName.isEmpty() ? getDataDirectory() : getDataDirectory().getChildFile (cleanName);
    }
    else
    {
        for (const auto& w : wildcards)
            request.patterns << w << ";";

        if (wildcards.isEmpty())
            request.patterns = ";";

        request.initialLocation = getDataDirectory();
    }

    const auto& runner = dialogRunner();

    for (;;)
    {
        const auto result = runner != nullptr ? runner (request) : runPlatformDialog (request);

        if (! result.has_value())
            return false;

        auto chosen = *result;

        if (! request.isSave)
        {
            chosenFile = chosen;
            return true;
        }

        // The question is about the file that will be written: the name as
        // typed may lack the extension that is appended here.
        if (! wildcards.isEmpty())
            chosen = withExtension (chosen, wildcards[0].substring (1));

        // When the user declines to replace the file, the loop opens the dialog again.
        if (! chosen.exists() || confirmReplace (chosen))
        {
            chosenFile = chosen;
            return true;
        }

        // The next round starts on the completed name the user just declined.
        request.initialLocation = chosen;
    }
}

FileMan::DialogOutcome FileMan::runFileDialog (int mode, int dialogIndex, const juce::String& defaultName, juce::String& problem, const FileAction& action)
{
    if (! browseForFile (mode, dialogIndex, defaultName))
        return DialogOutcome::cancelled;

    juce::String reason;

    if (action (chosenFile, reason))
        return DialogOutcome::done;

    // Example: "Bank.fxb is damaged".
    problem = chosenFile.getFileName() + " " + reason;
    return DialogOutcome::failed;
}

juce::File FileMan::withExtension (const juce::File& file, const juce::String& extension)
{
    // "Bank v1.20" or "Pad.Warm" must still get the type's extension, or the
    // load dialog would not list the file.
    const auto name = file.getFileName();

    // The match ignores case, so "BANK.FXB" keeps its name.
    if (extension.isEmpty() || name.endsWithIgnoreCase (extension))
        return file;

    // Examples: "Bank v1.20" becomes "Bank v1.20.fxb", "Pad." becomes "Pad.fxb", and "..." becomes
    // "Untitled.fxb".
    const auto stem = name.trimCharactersAtEnd (". ");
    return file.getSiblingFile ((stem.isEmpty() ? juce::String ("Untitled") : stem) + extension);
}

juce::String FileMan::cleanFileName (const juce::String& name)
{
    // Names come from files and the instrument: no separators, no "..", no
    // control characters and none that a file system refuses.
    const auto clean = juce::File::createLegalFileName (name);

    juce::String printable;

    for (auto c : clean)
        printable << (c < 0x20 || c == 0x7f ? juce::juce_wchar (' ') : c);

    // Repeated until no ".." is left, so "a...b" ends as "a.b".
    while (printable.contains (".."))
        printable = printable.replace ("..", ".");

    return printable.trimCharactersAtStart (". ").trimCharactersAtEnd (". ");
}

std::optional<juce::File> FileMan::runPlatformDialog (const DialogRequest& request)
{
#if JUCE_MODAL_LOOPS_PERMITTED
    juce::FileChooser chooser (request.title, request.initialLocation, request.patterns, true);

    // No overwrite warning of the chooser's own: it would ask about the name
    // before its extension is completed.
    const bool chosen = request.isSave ? chooser.browseForFileToSave (false)
                                       : chooser.browseForFileToOpen();

    // When modal loops are not permitted this always gives nothing, so browseForFile returns
    // false.
    if (chosen)
        return chooser.getResult();
#else
    juce::ignoreUnused (request);
#endif

    return std::nullopt;
}

void FileMan::setDialogRunner (DialogRunner runner)
{
    dialogRunner() = std::move (runner);
}

void FileMan::setReplaceQuestion (ReplaceQuestion question)
{
    replaceQuestionRunner() = std::move (question);
}

juce::String FileMan::replaceQuestionText (const juce::File& existing)
{
    return existing.getFileName() + " already exists. Do you want to replace it?";
}

bool FileMan::confirmReplace (const juce::File& existing)
{
    // A set question decides. Otherwise a scripted dialog means yes. Otherwise the platform box
    // asks, or the answer is no when modal loops are not permitted.
    if (const auto& question = replaceQuestionRunner())
        return question (existing);

    if (dialogRunner() != nullptr)
        return true;

#if JUCE_MODAL_LOOPS_PERMITTED
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Replace File", replaceQuestionText (existing), "Replace", "Cancel", nullptr, nullptr);
#else
    return false;
#endif
}

//==============================================================================
int FileMan::findTag (const juce::String& tag, const juce::MemoryBlock& block, int start, int span)
{
    // The tag's length and its end characters are taken in UTF-8 bytes.
    const auto utf8 = tag.toStdString();
    const auto n = (juce::int64) utf8.size();

    if (n < 2 || span <= 0)
        return -1;

    const auto first = (char) utf8.front();
    const auto last = (char) utf8.back();
    const auto size = (juce::int64) block.getSize();
    const auto* bytes = static_cast<const char*> (block.getData());

    // A negative start is clamped to 0, but the end stays at start + span. Example: start -3 with
    // span 10 scans positions 0 through 6.
    for (auto j = (juce::int64) juce::jmax (0, start); j < (juce::int64) start + span; ++j)
    {
        // Every later position would also run past the block, so the scan stops here.
        if (j + n - 1 >= size)
            break;

        // Only the two end bytes are compared, so tag "<ab>" also matches "<xy>".
        if (bytes[j] == first && bytes[j + n - 1] == last)
            return (int) j;
    }

    return -1;
}
