// The one safe save every file of the system goes through, what saves cut off
// leave behind, and the copies kept of damaged files.
#include "librarian/FileMan.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <fcntl.h>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

#if JUCE_LINUX
 #include <sys/sendfile.h>
#endif

namespace
{
const char* const savingMark = ".saving-";

struct SaveStepHookHolder
{
    std::atomic<bool> isSet { false };
    std::mutex lock;
    std::shared_ptr<const FileMan::SaveStepHook> hook;
};

SaveStepHookHolder& saveStepHookHolder()
{
    // Never destroyed: engines held in statics still save their files at exit.
    static auto& holder = *new SaveStepHookHolder();
    return holder;
}

bool saveStepGoesAhead (FileMan::SaveStep step, const juce::File& file)
{
    auto& holder = saveStepHookHolder();

    if (! holder.isSet.load (std::memory_order_acquire))
        return true;

    std::shared_ptr<const FileMan::SaveStepHook> hook;
    {
        const std::lock_guard<std::mutex> guard (holder.lock);
        hook = holder.hook;
    }

    return hook == nullptr || *hook == nullptr || (*hook) (step, file);
}

int savingProcessId()
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    return (int) ::getpid();
#else
    return 0;
#endif
}

juce::String randomNamePart()
{
    // Writers of one process id (containers sharing a folder, machines sharing
    // a home) still get names of their own; the exclusive create settles the
    // rare clash.
    juce::uint32 value = 0;

    try
    {
        std::random_device device;
        value = (juce::uint32) device();
    }
    catch (...)
    {
        static std::atomic<juce::uint32> counter { 0 };
        value = (juce::uint32) juce::Time::getHighResolutionTicks() ^ (++counter * 0x9e3779b9u);
    }

    char text[9];
    std::snprintf (text, sizeof (text), "%08x", (unsigned) value);
    return text;
}

/** What follows the mark: the process id, then "-" and the random part
    (earlier versions wrote the id alone). */
bool isSavingNameTail (const juce::String& tail)
{
    const auto dash = tail.indexOfChar ('-');
    const auto id = dash < 0 ? tail : tail.substring (0, dash);

    if (id.isEmpty() || id.length() > 9 || ! id.containsOnly ("0123456789"))
        return false;

    if (dash < 0)
        return true;

    const auto random = tail.substring (dash + 1);
    return random.length() == 8 && random.containsOnly ("0123456789abcdef");
}

bool isNamedAsSave (const juce::File& file, bool ofAnyType)
{
    const auto name = file.getFileName();
    const auto mark = name.lastIndexOf (savingMark);

    if (mark <= 0 || ! isSavingNameTail (name.substring (mark + (int) std::strlen (savingMark))))
        return false;

    if (ofAnyType)
        return true;

    const auto target = name.substring (0, mark);
    const auto isOwnType = [&target] (const juce::String& extension) { return target.endsWithIgnoreCase (extension); };

    return isOwnType (FileMan::getArrangementExtension()) || isOwnType (FileMan::getLibraryExtension())
           || isOwnType (FileMan::getBankExtension()) || isOwnType (FileMan::getProgramExtension());
}

/** -2 when nothing is there, -1 for what is not a plain file, else its size:
    one look at it. */
juce::int64 sizeOfPlainFile (const juce::File& file)
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info;

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return -2;

    return S_ISREG (info.st_mode) ? (juce::int64) info.st_size : -1;
#else
    if (! file.exists())
        return -2;

    return FileMan::isExistingFile (file) ? file.getSize() : -1;
#endif
}

struct KeptCopies
{
    juce::File same; ///< invalid when none holds the file's bytes
    juce::File next; ///< the first free name
};

/** The kept copies beside the file (the names damagedCopyOf goes through):
    the one that holds exactly the file's bytes, and the next free name. Only
    copies of the file's size are read, side by side with the file, a block
    at a time, each once. */
KeptCopies findKeptCopies (const juce::File& file, FileMan::CopyNaming naming)
{
    constexpr int blockSize = 64 * 1024;
    constexpr size_t mostCompared = 32;

    struct Candidate
    {
        juce::File copy;
        std::unique_ptr<juce::FileInputStream> in;
    };

    KeptCopies found;
    std::vector<Candidate> candidates;
    juce::int64 size = -2; // the file's, looked at once a copy is there

    for (int n = 1;; ++n)
    {
        const auto copy = naming (file, n);
        const auto copySize = sizeOfPlainFile (copy);

        if (copySize == -2)
        {
            found.next = copy;
            break;
        }

        if (size == -2)
            size = sizeOfPlainFile (file);

        if (copySize == size && size >= 0 && candidates.size() < mostCompared)
        {
            auto in = std::make_unique<juce::FileInputStream> (copy);

            if (in->openedOk())
                candidates.push_back ({ copy, std::move (in) });
        }
    }

    if (candidates.empty())
        return found;

    juce::FileInputStream original (file);

    if (! original.openedOk() || original.getTotalLength() != size)
        return found;

    juce::HeapBlock<char> ours (blockSize), theirs (blockSize);

    for (juce::int64 done = 0; done < size && ! candidates.empty();)
    {
        const auto n = (int) juce::jmin ((juce::int64) blockSize, size - done);

        if (original.read (ours, n) != n)
            return found;

        candidates.erase (std::remove_if (candidates.begin(), candidates.end(),
                                          [&] (Candidate& c)
                                          { return c.in->read (theirs, n) != n || std::memcmp (ours, theirs, (size_t) n) != 0; }),
                          candidates.end());
        done += n;
    }

    if (! candidates.empty())
        found.same = candidates.front().copy;

    return found;
}

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
/** The open file still goes by the name (a link not followed). */
bool pathNamesOpenFile (int fd, const char* path)
{
    struct stat opened, named;
    return ::fstat (fd, &opened) == 0 && ::lstat (path, &named) == 0
           && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

enum class SaveLock
{
    taken,
    busy,
    unavailable ///< the file system keeps no locks
};

SaveLock trySaveLock (int fd, bool exclusive)
{
    for (;;)
    {
 #ifdef F_OFD_SETLK
        // A lock of the open file, not of the process: a clean-up on another
        // thread of this process is refused too, and no other close drops it.
        struct flock range {};
        range.l_type = exclusive ? F_WRLCK : F_RDLCK;
        range.l_whence = SEEK_SET;
        const auto result = ::fcntl (fd, F_OFD_SETLK, &range);
 #else
        const auto result = ::flock (fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
 #endif

        if (result == 0)
            return SaveLock::taken;

        if (errno != EINTR)
            return errno == EAGAIN || errno == EACCES || errno == EWOULDBLOCK ? SaveLock::busy : SaveLock::unavailable;
    }
}

/** The file's bytes (and what finds them again) on the disk; a folder's
    entries need the whole fsync. */
bool syncToDisk (int fd, bool dataOnly = true)
{
 #if JUCE_MAC
    // fsync leaves the bytes in the drive's cache there.
    if (::fcntl (fd, F_FULLFSYNC) == 0)
        return true;
 #endif

    for (;;)
    {
 #if JUCE_LINUX
        const auto result = dataOnly ? ::fdatasync (fd) : ::fsync (fd);
 #else
        juce::ignoreUnused (dataOnly);
        const auto result = ::fsync (fd);
 #endif

        if (result == 0)
            return true;

        // A file system that syncs nothing of this kind has nothing to lose by it.
        if (errno != EINTR)
            return errno == EINVAL || errno == ENOTSUP;
    }
}

bool syncFolder (const juce::File& folder)
{
    if (! saveStepGoesAhead (FileMan::SaveStep::folderSync, folder))
        return false;

    const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd < 0)
        return false;

    const auto synced = syncToDisk (fd, false);
    ::close (fd);
    return synced;
}

 #if ! JUCE_LINUX
/** A closed file's bytes to the disk. */
bool syncWrittenFile (const juce::File& file)
{
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);

    if (fd < 0)
        return false;

    const auto synced = syncToDisk (fd);
    ::close (fd);
    return synced;
}
 #endif

/** The temporary file's name goes only while it still names the file this
    save made: never another's. */
void removeOwnTemporary (int fd, const juce::File& temp)
{
    const auto& path = temp.getFullPathName();

    if (pathNamesOpenFile (fd, path.toRawUTF8()))
        ::unlink (path.toRawUTF8());
}

/** Makes the file's missing folders, each new one's entry synced into its parent. */
bool makeFoldersFor (const juce::File& file)
{
    juce::Array<juce::File> missing;

    for (auto folder = file.getParentDirectory(); ! folder.isDirectory(); folder = folder.getParentDirectory())
    {
        missing.insert (0, folder);

        if (folder.getParentDirectory() == folder)
            break;
    }

    if (! file.getParentDirectory().createDirectory())
        return false;

    for (const auto& folder : missing)
        if (! syncFolder (folder.getParentDirectory()))
            return false;

    return true;
}

/** An open file of a save that no save holds any longer, with its lock taken
    (shared); -1 when it is held, gone or not a plain file. */
int openUnheldSave (const juce::File& file)
{
    const auto* path = file.getFullPathName().toRawUTF8();
    const auto fd = ::open (path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return -1;

    struct stat info;

    // The lock first, then the name: a save that has renamed its file away
    // since it was opened here (or a new one under the name) is left alone.
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode) || trySaveLock (fd, false) != SaveLock::taken
        || ! pathNamesOpenFile (fd, path))
    {
        ::close (fd);
        return -1;
    }

    return fd;
}
#else
bool syncFolder (const juce::File& folder)
{
    // The platform offers no sync of a folder's entries.
    return saveStepGoesAhead (FileMan::SaveStep::folderSync, folder);
}

bool syncWrittenFile (const juce::File& file)
{
    // The stream's flush asks the system to put the file on the disk.
    juce::FileOutputStream out (file, 16);

    if (! out.openedOk())
        return false;

    out.flush();
    return ! out.getStatus().failed();
}
#endif
} // namespace

//==============================================================================
void FileMan::setSaveStepHook (SaveStepHook hook)
{
    auto& holder = saveStepHookHolder();
    const std::lock_guard<std::mutex> guard (holder.lock);
    holder.hook = hook != nullptr ? std::make_shared<const SaveStepHook> (std::move (hook)) : nullptr;
    holder.isSet.store (holder.hook != nullptr, std::memory_order_release);
}

bool FileMan::replaceFileWith (const juce::File& file, const void* data, size_t numBytes)
{
    juce::File temp;

    const auto logFailure = [&file] (const juce::String& why)
    {
        juce::Logger::writeToLog ("Could not write " + file.getFullPathName() + " (" + why + "); the old file is kept");
        return false;
    };

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // Straight to the system: saves are frequent, and each look the framework
    // takes is a walk along the whole path.
    int fd = -1;

    const auto fail = [&] (const juce::String& why)
    {
        if (fd >= 0)
        {
            removeOwnTemporary (fd, temp);
            ::close (fd);
        }

        return logFailure (why);
    };

    // A name of its own, made only where nothing is (what is there belongs to
    // another save, or to a clean-up), locked and still under that name once
    // locked: until the lock, a clean-up may take it away. The folder is made
    // only when the file cannot be, and a folder of the file's name is
    // refused by the rename.
    bool madeFolders = false;

    for (int attempt = 0; fd < 0; ++attempt)
    {
        if (attempt == 100)
            return fail ("no temporary file could be made");

        temp = savingFileFor (file);
        const auto* tempPath = temp.getFullPathName().toRawUTF8();
        fd = ::open (tempPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);

        if (fd < 0)
        {
            if (errno == ENOENT && ! madeFolders)
            {
                madeFolders = true;

                if (! makeFoldersFor (file))
                    return fail ("no folder");
            }
            else if (errno != EEXIST && errno != EINTR)
            {
                return fail ("temporary file not created");
            }

            continue;
        }

        // Held by a clean-up, which removes it: another name.
        const auto locked = saveStepGoesAhead (SaveStep::lock, temp) && trySaveLock (fd, true) != SaveLock::busy;

        if (! locked || ! pathNamesOpenFile (fd, tempPath))
        {
            ::close (fd);
            fd = -1;
        }
    }

    // The count written is the size, so the size needs no look of its own.
    if (! saveStepGoesAhead (SaveStep::write, temp))
        return fail ("write failed");

    const auto* bytes = static_cast<const char*> (data);
    size_t written = 0;

    while (written < numBytes)
    {
        const auto n = ::write (fd, bytes + written, numBytes - written);

        if (n < 0 && errno == EINTR)
            continue;

        if (n < 0)
            return fail ("write failed");

        if (n == 0)
            return fail ("short write");

        written += (size_t) n;
    }

    // On the disk before it takes the file's place: after a power cut the
    // file is the old one or the whole new one, never an empty one.
    if (! saveStepGoesAhead (SaveStep::sync, temp) || ! syncToDisk (fd))
        return fail ("not synced to the disk");

    // The system's own rename, which replaces in one step; the framework's
    // checks both names for links and deletes what is gone already. The lock
    // is held until it is done; a temporary file taken away meanwhile makes it fail.
    if (! saveStepGoesAhead (SaveStep::rename, file)
        || std::rename (temp.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
        return fail ("could not replace");

    // Its bytes are on the disk already: the close only lets the lock go.
    ::close (fd);
    fd = -1;
#else
    bool made = false;

    const auto fail = [&] (const juce::String& why)
    {
        if (made)
            temp.deleteFile();

        return logFailure (why);
    };

    if (! file.getParentDirectory().createDirectory())
        return fail ("no folder");

    if (file.isDirectory())
        return fail ("a folder has that name");

    // A name nobody uses: the stream would append to a file there.
    temp = savingFileFor (file);

    for (int attempt = 0; temp.exists() && attempt < 100; ++attempt)
        temp = savingFileFor (file);

    if (temp.exists())
        return fail ("no temporary file could be made");

    {
        // One write of the whole block: the stream's usual 16 KB buffer is not needed.
        juce::FileOutputStream out (temp, 16);

        if (! out.openedOk())
            return fail ("temporary file not created");

        made = true;

        if (! saveStepGoesAhead (SaveStep::write, temp) || (numBytes > 0 && ! out.write (data, numBytes)))
            return fail ("write failed");

        // The stream's flush asks the system to put the file on the disk.
        if (! saveStepGoesAhead (SaveStep::sync, temp))
            return fail ("not synced to the disk");

        out.flush();

        if (out.getStatus().failed())
            return fail ("write failed");
    }

    if (temp.getSize() != (juce::int64) numBytes)
        return fail ("short write");

    if (! saveStepGoesAhead (SaveStep::rename, file)
        || std::rename (temp.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
        return fail ("could not replace");
#endif

    // The rename reaches the disk only with the folder.
    if (! syncFolder (file.getParentDirectory()))
    {
        juce::Logger::writeToLog ("Could not write " + file.getFullPathName() + " (its folder not synced to the disk); it holds the new bytes");
        return false;
    }

    return true;
}

bool FileMan::replaceFileWith (const juce::File& file, const juce::MemoryBlock& data)
{
    return replaceFileWith (file, data.getData(), data.getSize());
}

juce::File FileMan::savingFileFor (const juce::File& file)
{
    // The same file as getSiblingFile gives, without taking the path apart.
    return juce::File (file.getFullPathName() + savingMark + juce::String (savingProcessId()) + "-" + randomNamePart());
}

bool FileMan::isInterruptedSave (const juce::File& file, bool ofAnyType)
{
    if (! isNamedAsSave (file, ofAnyType))
        return false;

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    const auto fd = openUnheldSave (file);

    if (fd < 0)
        return false;

    ::close (fd);
    return true;
#else
    // An open file cannot be deleted there: a running save keeps its own.
    return file.existsAsFile();
#endif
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
            if (! isNamedAsSave (file, dataFolder))
                continue;

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
            // Removed while its lock is held here, so no save can take it up meanwhile.
            const auto fd = openUnheldSave (file);

            if (fd < 0)
                continue;

            if (::unlink (file.getFullPathName().toRawUTF8()) == 0)
                ++removed;

            ::close (fd);
#else
            if (file.existsAsFile() && file.deleteFile())
                ++removed;
#endif
        }
    }

    return removed;
}

//==============================================================================
juce::File FileMan::damagedCopyName (const juce::File& file, int n)
{
    return file.getSiblingFile (file.getFileName() + (n < 2 ? juce::String() : " (" + juce::String (n) + ")") + ".damaged");
}

juce::File FileMan::damagedCopyOf (const juce::File& file, CopyNaming naming)
{
    auto copy = naming (file, 1);

    for (int n = 2; copy.exists(); ++n)
        copy = naming (file, n);

    return copy;
}

juce::File FileMan::keptCopyNameFor (const juce::File& file, CopyNaming naming)
{
    const auto kept = findKeptCopies (file, naming);
    return kept.same != juce::File() ? kept.same : kept.next;
}

juce::File FileMan::keepDamagedCopy (const juce::File& file, CopyNaming naming)
{
    // A save that keeps failing would otherwise add a copy of the same bytes
    // at every start and quit.
    const auto kept = findKeptCopies (file, naming);

    if (kept.same != juce::File())
        return kept.same;

    const auto& copy = kept.next;
    bool whole = false;

#if JUCE_LINUX
    // One open of each file and the system's copy between them: the copy is
    // whole when it holds as many bytes as the opened file. A signal
    // arriving during the copy (hosts and timers do send them) only makes
    // it go on from where it stopped.
    const auto in = saveStepGoesAhead (SaveStep::copy, copy) ? ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC) : -1;

    if (in >= 0)
    {
        struct stat info;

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

                // On the disk, with its name, before the caller replaces the file.
                whole = offset == info.st_size && saveStepGoesAhead (SaveStep::sync, copy) && syncToDisk (out);
                whole = ::close (out) == 0 && whole;
                whole = whole && syncFolder (copy.getParentDirectory());

                if (! whole)
                    ::unlink (to.toRawUTF8());
            }
        }

        ::close (in);
    }
#else
    // Copied by the system, without the framework's stream buffers and link checks.
    // A signal arriving during the copy interrupts it (the system's copy is
    // not restarted, and hosts and timers do send signals): the part copied
    // goes and the copy starts again, rather than the save failing.
    if (isExistingFile (file) && saveStepGoesAhead (SaveStep::copy, copy))
    {
        const auto from = file.getFullPathName().toStdString();
        const auto to = copy.getFullPathName().toStdString();

        for (int attempt = 0; attempt < 100; ++attempt)
        {
            std::error_code error;

            if (std::filesystem::copy_file (from, to, error))
            {
                // On the disk, with its name, before the caller replaces the file.
                whole = copy.getSize() == file.getSize() && saveStepGoesAhead (SaveStep::sync, copy) && syncWrittenFile (copy)
                        && syncFolder (copy.getParentDirectory());

                if (! whole)
                    copy.deleteFile();

                break;
            }

            if (error != std::errc::interrupted)
                break;

            copy.deleteFile();
        }
    }
#endif

    if (whole)
        return copy;

    juce::Logger::writeToLog ("Could not keep the damaged " + file.getFullPathName() + " beside it");
    return {};
}
