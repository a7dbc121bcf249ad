// The one safe save every file of the system goes through, what saves cut off
// leave behind, and the copies kept of damaged files.
#include "librarian/FileMan.h"
#include "object_model/FileStepHook.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* const savingMark = ".saving-";

FileStepHook<FileMan::SaveStep>& saveStepHook()
{
    // Never destroyed: engines held in statics still save their files at exit.
    static auto& hook = *new FileStepHook<FileMan::SaveStep>();
    return hook;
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
    struct stat info;

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return -2;

    return S_ISREG (info.st_mode) ? (juce::int64) info.st_size : -1;
}

struct KeptCopies
{
    juce::File same; ///< invalid when none holds the file's bytes
    juce::File next; ///< the first free name
};

/** The kept copies beside the file, under the naming's names from the first:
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

/** What goes by the name (opened with the flags given) to the disk: a
    file's bytes, or a folder's entries. */
bool syncByName (FileMan::SaveStep step, const juce::File& file, int openFlags, bool dataOnly)
{
    if (! saveStepHook().goesAhead (step, file))
        return false;

    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | openFlags);

    if (fd < 0)
        return false;

    const auto synced = syncToDisk (fd, dataOnly);
    ::close (fd);
    return synced;
}

bool syncFolder (const juce::File& folder)
{
    return syncByName (FileMan::SaveStep::folderSync, folder, O_DIRECTORY, false);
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
/** A save's own temporary file beside the file it is for. It is made only
    where nothing is (what is there belongs to another save, or to a
    clean-up), then locked, and kept only if it still goes by its name once
    locked: until the lock, a clean-up may take it away. The folders are made
    only when the file cannot be. The lock is held until the object goes, and
    with it the file, unless it has taken a file's name. */
class SaveTemporary
{
public:
    explicit SaveTemporary (const juce::File& target)
    {
        bool madeFolders = false;

        for (int attempt = 0; fd < 0; ++attempt)
        {
            if (attempt == 100)
            {
                problem = "no temporary file could be made";
                return;
            }

            temp = FileMan::savingFileFor (target);
            const auto* path = temp.getFullPathName().toRawUTF8();
            fd = ::open (path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);

            if (fd < 0)
            {
                if (errno == ENOENT && ! madeFolders)
                {
                    madeFolders = true;

                    if (! makeFoldersFor (target))
                    {
                        problem = "no folder";
                        return;
                    }
                }
                else if (errno != EEXIST && errno != EINTR)
                {
                    problem = "temporary file not created";
                    return;
                }

                continue;
            }

            // Held by a clean-up, which removes it: another name.
            const auto locked = saveStepHook().goesAhead (FileMan::SaveStep::lock, temp) && trySaveLock (fd, true) != SaveLock::busy;

            if (! locked || ! pathNamesOpenFile (fd, path))
            {
                ::close (fd);
                fd = -1;
            }
        }
    }

    ~SaveTemporary()
    {
        if (fd < 0)
            return;

        if (! placed)
            removeName();

        ::close (fd);
    }

    bool isOpen() const noexcept { return fd >= 0; }
    const juce::File& getFile() const noexcept { return temp; }

    bool write (const void* data, size_t numBytes)
    {
        const auto* bytes = static_cast<const char*> (data);

        for (size_t written = 0; written < numBytes;)
        {
            const auto n = ::write (fd, bytes + written, numBytes - written);

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
                return fail (n < 0 ? "write failed" : "short write");

            written += (size_t) n;
        }

        return true;
    }

    /** The bytes of an open file, from its start; whole when they are as
        many as its size was. */
    bool copyFrom (int in, juce::int64 size)
    {
        constexpr size_t blockSize = 64 * 1024;
        juce::HeapBlock<char> block (blockSize);
        juce::int64 copied = 0;

        for (;;)
        {
            const auto n = ::pread (in, block, blockSize, (off_t) copied);

            // A signal (hosts and timers do send them) only makes it go on.
            if (n < 0 && errno == EINTR)
                continue;

            if (n < 0)
                return fail ("read failed");

            if (n == 0)
                break;

            if (! write (block, (size_t) n))
                return false;

            copied += n;
        }

        return copied == size || fail ("changed while copied");
    }

    /** On the disk before it takes a file's place: after a power cut that
        file is the old one or the whole new one, never an empty one. */
    bool sync()
    {
        return (saveStepHook().goesAhead (FileMan::SaveStep::sync, temp) && syncToDisk (fd)) || fail ("not synced to the disk");
    }

    /** Takes the file's place in one step: the system's own rename, which
        replaces; the framework's checks both names for links and deletes
        what is gone already. One taken away meanwhile makes it fail. */
    bool replace (const juce::File& file)
    {
        placed = saveStepHook().goesAhead (FileMan::SaveStep::rename, file)
                 && std::rename (temp.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
        return placed || fail ("could not replace");
    }

    enum class Naming
    {
        named,
        nameTaken, ///< something has the name: nothing changed
        failed
    };

    /** Takes a name nothing has, never replacing what has it: a second link,
        then its own name goes. Where the file system keeps no links, a
        rename to the name found free. */
    Naming nameAs (const juce::File& file)
    {
        if (! saveStepHook().goesAhead (FileMan::SaveStep::rename, file))
            return notNamed();

        const auto* from = temp.getFullPathName().toRawUTF8();
        const auto* to = file.getFullPathName().toRawUTF8();

        if (::link (from, to) == 0)
        {
            placed = true;
            ::unlink (from);
            return Naming::named;
        }

        if (errno == EEXIST)
            return Naming::nameTaken;

        struct stat info;

        if (::lstat (to, &info) == 0)
            return Naming::nameTaken;

        if (errno != ENOENT || std::rename (from, to) != 0)
            return notNamed();

        placed = true;
        return Naming::named;
    }

    /** Why the last step failed. */
    juce::String problem;

private:
    bool fail (const char* why)
    {
        problem = why;
        return false;
    }

    Naming notNamed()
    {
        fail ("could not be named");
        return Naming::failed;
    }

    /** The name goes only while it still names this file: never another's. */
    void removeName()
    {
        const auto& path = temp.getFullPathName();

        if (pathNamesOpenFile (fd, path.toRawUTF8()))
            ::unlink (path.toRawUTF8());
    }

    juce::File temp;
    int fd = -1;
    bool placed = false;
};

/** A kept copy that is there already goes to the disk as a new one does: it
    may be one a crash cut off before its sync. */
bool syncKeptCopy (const juce::File& copy)
{
    return syncByName (FileMan::SaveStep::sync, copy, O_NOFOLLOW, true) && syncFolder (copy.getParentDirectory());
}
} // namespace

//==============================================================================
void FileMan::setSaveStepHook (SaveStepHook hook)
{
    saveStepHook().set (std::move (hook));
}

bool FileMan::replaceFileWith (const juce::File& file, const void* data, size_t numBytes)
{
    const auto fail = [&file] (const juce::String& why)
    {
        juce::Logger::writeToLog ("Could not write " + file.getFullPathName() + " (" + why + "); the old file is kept");
        return false;
    };

    // Straight to the system: saves are frequent, and each look the framework
    // takes is a walk along the whole path.
    {
        SaveTemporary temp (file);

        if (! temp.isOpen())
            return fail (temp.problem);

        if (! saveStepHook().goesAhead (SaveStep::write, temp.getFile()))
            return fail ("write failed");

        if (! temp.write (data, numBytes) || ! temp.sync() || ! temp.replace (file))
            return fail (temp.problem);
    }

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
    return juce::File (file.getFullPathName() + savingMark + juce::String ((int) ::getpid()) + "-" + randomNamePart());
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

            // Removed while its lock is held here, so no save can take it up meanwhile.
            const auto fd = openUnheldSave (file);

            if (fd < 0)
                continue;

            if (::unlink (file.getFullPathName().toRawUTF8()) == 0)
                ++removed;

            ::close (fd);
        }
    }

    return removed;
}

//==============================================================================
juce::File FileMan::damagedCopyName (const juce::File& file, int n)
{
    return file.getSiblingFile (file.getFileName() + (n < 2 ? juce::String() : " (" + juce::String (n) + ")") + ".damaged");
}

juce::File FileMan::keptCopyNameFor (const juce::File& file, CopyNaming naming)
{
    const auto kept = findKeptCopies (file, naming);
    return kept.same != juce::File() ? kept.same : kept.next;
}

juce::File FileMan::keepDamagedCopy (const juce::File& file, CopyNaming naming)
{
    const auto failed = [&file]
    {
        juce::Logger::writeToLog ("Could not keep a copy of " + file.getFullPathName() + " beside it");
        return juce::File();
    };

    // A save that keeps failing would otherwise add a copy of the same bytes
    // at every start and quit.
    auto kept = findKeptCopies (file, naming);

    if (kept.same != juce::File())
        return syncKeptCopy (kept.same) ? kept.same : failed();

    // Made as a save makes a file, so that a copy cut off is never left under
    // a kept copy's name; the copy only takes a name nothing has. Not
    // blocking: a pipe of the name would wait for a writer for ever, and is
    // no plain file to copy.
    const auto in = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);

    if (in < 0)
        return failed();

    struct stat info;
    auto copy = kept.next;
    bool named = false;

    if (::fstat (in, &info) == 0 && S_ISREG (info.st_mode))
    {
        SaveTemporary temp (copy);

        if (temp.isOpen() && saveStepHook().goesAhead (SaveStep::copy, copy) && temp.copyFrom (in, (juce::int64) info.st_size) && temp.sync())
        {
            for (int attempt = 0; attempt < 100 && ! named; ++attempt)
            {
                const auto outcome = temp.nameAs (copy);

                if (outcome == SaveTemporary::Naming::failed)
                    break;

                named = outcome == SaveTemporary::Naming::named;

                // Another copy took the name meanwhile: the next one free.
                if (! named)
                    copy = findKeptCopies (file, naming).next;
            }
        }
    }

    ::close (in);

    if (! named)
        return failed();

    // A copy whose name may not reach the disk is no copy: the caller keeps the file.
    if (! syncFolder (copy.getParentDirectory()))
    {
        ::unlink (copy.getFullPathName().toRawUTF8());
        return failed();
    }

    return copy;
}
