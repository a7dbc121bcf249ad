#include "librarian/FileMan.h"

#include "object_model/FactoryBanks.h"
#include "object_model/ObjectBank.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <csignal>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

#if JUCE_LINUX
 #include <sys/sendfile.h>
#endif

namespace
{
const juce::String dataFolderName ("Mivaro V7310");

struct DialogEntry
{
    int index;
    const char* title;
    const char* extension;
};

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

const char* const savingMark = ".saving-";

int savingProcessId()
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    return (int) ::getpid();
#else
    return 0;
#endif
}

bool savingProcessRuns (int id)
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // EPERM: it runs, under another user.
    return id > 0 && (::kill ((pid_t) id, 0) == 0 || errno == EPERM);
#else
    juce::ignoreUnused (id);
    return true;
#endif
}

FileMan::DialogRunner& dialogRunner()
{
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

    const auto* home = std::getenv ("HOME");
    const std::string_view currentHome (home != nullptr ? home : "");
    const std::lock_guard<std::mutex> guard (cache.lock);

    if (cache.folders.directory == juce::File() || currentHome != cache.home)
    {
        cache.folders.directory = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
        cache.folders.folder = cache.folders.directory.getChildFile (dataFolderName);
        cache.home = currentHome;
    }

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

    if (fileName.isNotEmpty() && ! fileName.startsWithChar ('.') && ! fileName.startsWithChar ('~')
        && ! fileName.containsAnyOf ("/\\") && folderPath.startsWithChar ('/') && ! folderPath.endsWithChar ('/'))
        return juce::File::createFileWithoutCheckingPath (folderPath + "/" + fileName);
#endif

    return folder.getChildFile (fileName);
}

juce::File FileMan::getBankDataFile (int objectType) const
{
    const auto name = FactoryBanks::getDataFileName (objectType);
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

//==============================================================================
bool FileMan::replaceFileWith (const juce::File& file, const void* data, size_t numBytes)
{
    const auto temp = savingFileFor (file);

    const auto fail = [&file, &temp] (const juce::String& why)
    {
        temp.deleteFile();
        juce::Logger::writeToLog ("Could not write " + file.getFullPathName() + " (" + why + "); the old file is kept");
        return false;
    };

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    {
        // Straight to the system: made only where nothing is (a file or link
        // left by an earlier process of the same id goes first), and the count
        // written is the size, so neither needs a look of its own. Saves are
        // frequent, and each look is a walk along the whole path. The folder
        // is made only when the file cannot be, and a folder of the file's
        // name is refused by the rename.
        const auto tempPath = temp.getFullPathName();
        const auto create = [&tempPath] { return ::open (tempPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644); };
        auto fd = create();

        if (fd < 0 && errno == ENOENT)
        {
            if (! file.getParentDirectory().createDirectory())
                return fail ("no folder");

            fd = create();
        }

        if (fd < 0 && errno == EEXIST && temp.deleteFile())
            fd = create();

        if (fd < 0)
            return fail ("temporary file not created");

        const auto* bytes = static_cast<const char*> (data);
        size_t written = 0;
        bool failed = false;

        while (written < numBytes)
        {
            const auto n = ::write (fd, bytes + written, numBytes - written);

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
            {
                failed = n < 0;
                break;
            }

            written += (size_t) n;
        }

        failed = ::close (fd) != 0 || failed;

        if (failed)
            return fail ("write failed");

        if (written != numBytes)
            return fail ("short write");
    }
#else
    if (! file.getParentDirectory().createDirectory())
        return fail ("no folder");

    if (file.isDirectory())
        return fail ("a folder has that name");

    // One left by an earlier process of the same id; the stream would append to it.
    if (temp.exists() && ! temp.deleteFile())
        return fail ("temporary file not created");

    {
        // One write of the whole block: the stream's usual 16 KB buffer is not needed.
        juce::FileOutputStream out (temp, 16);

        if (! out.openedOk())
            return fail ("temporary file not created");

        if (numBytes > 0 && ! out.write (data, numBytes))
            return fail ("write failed");

        out.flush();

        if (out.getStatus().failed())
            return fail ("write failed");
    }

    if (temp.getSize() != (juce::int64) numBytes)
        return fail ("short write");
#endif

    // A rename: the file is the old one or the new one, never a part of either.
    // The system's own, which replaces in one step; the framework's checks
    // both names for links and deletes what is gone already.
    if (std::rename (temp.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
        return fail ("could not replace");

    return true;
}

bool FileMan::replaceFileWith (const juce::File& file, const juce::MemoryBlock& data)
{
    return replaceFileWith (file, data.getData(), data.getSize());
}

juce::File FileMan::savingFileFor (const juce::File& file)
{
    // The same file as getSiblingFile gives, without taking the path apart.
    return juce::File (file.getFullPathName() + savingMark + juce::String (savingProcessId()));
}

bool FileMan::isInterruptedSave (const juce::File& file, bool ofAnyType)
{
    const auto name = file.getFileName();
    const auto mark = name.lastIndexOf (savingMark);

    if (mark <= 0 || ! file.existsAsFile())
        return false;

    const auto id = name.substring (mark + (int) std::strlen (savingMark));

    if (id.isEmpty() || id.length() > 9 || ! id.containsOnly ("0123456789"))
        return false;

    const auto target = name.substring (0, mark);

    if (! ofAnyType)
    {
        const auto isOwnType = [&target] (const juce::String& extension) { return target.endsWithIgnoreCase (extension); };

        if (! (isOwnType (getArrangementExtension()) || isOwnType (getLibraryExtension())
               || isOwnType (getBankExtension()) || isOwnType (getProgramExtension())))
            return false;
    }

    return ! savingProcessRuns (id.getIntValue());
}

int FileMan::removeInterruptedSaves() const
{
    int removed = 0;

    for (const bool dataFolder : { true, false })
    {
        const auto folder = dataFolder ? getDataFolder() : getDataDirectory();

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + savingMark + "*",
                                                       juce::File::FollowSymlinks::no))
        {
            if (isInterruptedSave (file, dataFolder) && file.deleteFile())
                ++removed;
        }
    }

    return removed;
}

bool FileMan::isExistingFile (const juce::File& file)
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info;
    return file.getFullPathName().isNotEmpty() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && ! S_ISDIR (info.st_mode);
#else
    return file.existsAsFile();
#endif
}

juce::MemoryBlock FileMan::readSmallFile (const juce::File& file)
{
    return FactoryBanks::readDataFile (file, maximumSmallFileSize);
}

bool FileMan::loadWholeFile (const juce::File& file, juce::MemoryBlock& content)
{
    const auto size = file.getSize();

    if (size <= 0)
    {
        content.reset();
        return isExistingFile (file);
    }

    content = FactoryBanks::readDataFile (file, size);
    return (juce::int64) content.getSize() == size;
}

juce::File FileMan::damagedCopyOf (const juce::File& file)
{
    auto copy = file.getSiblingFile (file.getFileName() + ".damaged");

    for (int n = 2; copy.exists(); ++n)
        copy = file.getSiblingFile (file.getFileName() + " (" + juce::String (n) + ").damaged");

    return copy;
}

juce::File FileMan::keepDamagedCopy (const juce::File& file)
{
    return keepDamagedCopy (file, damagedCopyOf (file));
}

juce::File FileMan::keepDamagedCopy (const juce::File& file, const juce::File& copy)
{
#if JUCE_LINUX
    // One open of each file and the system's copy between them: the copy is
    // whole when it holds as many bytes as the opened file. A signal
    // arriving during the copy (hosts and timers do send them) only makes
    // it go on from where it stopped.
    const auto in = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

    if (in >= 0)
    {
        struct stat info;
        bool whole = false;

        if (::fstat (in, &info) == 0 && S_ISREG (info.st_mode))
        {
            const auto to = copy.getFullPathName();
            const auto out = ::open (to.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);

            if (out >= 0)
            {
                off_t offset = 0;

                while (offset < info.st_size)
                {
                    const auto n = ::sendfile (out, in, &offset, (size_t) (info.st_size - offset));

                    if (n < 0 && errno == EINTR)
                        continue;

                    if (n <= 0)
                        break;
                }

                whole = offset == info.st_size;
                whole = ::close (out) == 0 && whole;

                if (! whole)
                    ::unlink (to.toRawUTF8());
            }
        }

        ::close (in);

        if (whole)
            return copy;
    }
#else
    // Copied by the system, without the framework's stream buffers and link checks.
    // A signal arriving during the copy interrupts it (the system's copy is
    // not restarted, and hosts and timers do send signals): the part copied
    // goes and the copy starts again, rather than the save failing.
    if (isExistingFile (file))
    {
        const auto from = file.getFullPathName().toStdString();
        const auto to = copy.getFullPathName().toStdString();

        for (int attempt = 0; attempt < 100; ++attempt)
        {
            std::error_code error;

            if (std::filesystem::copy_file (from, to, error))
            {
                if (copy.getSize() == file.getSize())
                    return copy;

                break;
            }

            if (error != std::errc::interrupted)
                break;

            copy.deleteFile();
        }
    }

    copy.deleteFile();
#endif

    juce::Logger::writeToLog ("Could not keep the damaged " + file.getFullPathName() + " beside it");
    return {};
}

juce::String FileMan::textFromBytes (const void* data, size_t numBytes)
{
    if (data == nullptr)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    const auto* nul = static_cast<const char*> (std::memchr (bytes, 0, numBytes));
    const auto size = nul != nullptr ? (size_t) (nul - bytes) : numBytes;

    if (size == 0 || size > (size_t) std::numeric_limits<int>::max() / 2)
        return {};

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
    juce::HeapBlock<char> utf8 (numBytes * 2);
    auto* out = utf8.get();

    for (size_t i = 0; i < numBytes; ++i)
    {
        const auto b = bytes[i];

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
    setupDialog (dialogIndex);

    if (mode != openMode && mode != saveMode)
        return false;

    DialogRequest request;
    request.isSave = mode == saveMode;
    request.title = dialogTitle;

    if (request.isSave)
    {
        request.patterns = wildcards.joinIntoString (";");

        // The default name may come from a loaded file: it must not lead out of the folder.
        const auto cleanName = cleanFileName (defaultName);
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

        if (! chosen.exists() || confirmReplace (chosen))
        {
            chosenFile = chosen;
            return true;
        }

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

    problem = chosenFile.getFileName() + " " + reason;
    return DialogOutcome::failed;
}

juce::File FileMan::withExtension (const juce::File& file, const juce::String& extension)
{
    // "Bank v1.20" or "Pad.Warm" must still get the type's extension, or the
    // load dialog would not list the file.
    const auto name = file.getFileName();

    if (extension.isEmpty() || name.endsWithIgnoreCase (extension))
        return file;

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
    const auto utf8 = tag.toStdString();
    const auto n = (juce::int64) utf8.size();

    if (n < 2 || span <= 0)
        return -1;

    const auto first = (char) utf8.front();
    const auto last = (char) utf8.back();
    const auto size = (juce::int64) block.getSize();
    const auto* bytes = static_cast<const char*> (block.getData());

    for (auto j = (juce::int64) juce::jmax (0, start); j < (juce::int64) start + span; ++j)
    {
        if (j + n - 1 >= size)
            break;

        if (bytes[j] == first && bytes[j + n - 1] == last)
            return (int) j;
    }

    return -1;
}
