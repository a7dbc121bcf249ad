#include "fuzz/FuzzTarget.h"

#include "fuzz/FuzzTargets.h"
#include "librarian/FileMan.h"
#include "object_model/FactoryBanks.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fuzz
{
namespace
{
std::function<void (const juce::String&)>& failureHandler()
{
    static std::function<void (const juce::String&)> handler;
    return handler;
}
} // namespace

const std::vector<Target>& allTargets()
{
    // A file format the program comes to read gets its target here: one
    // function, one corpus folder of the same name.
    static const std::vector<Target> targets {
        { "midi_input", fuzzMidiInput },
        { "host_midi", fuzzHostMidi },
        { "host_parameters", fuzzHostParameters },
        { "processor_state", fuzzProcessorState },
        { "object_replies", fuzzObjectReplies },
        { "bank_file", fuzzBankFile },
        { "settings_file", fuzzSettingsFile },
        { "favourites_file", fuzzFavouritesFile },
        { "port_names", fuzzPortNames },
        { "library_file", fuzzLibraryFile },
        { "preset_bank_file", fuzzPresetBankFile },
    };

    return targets;
}

const Target* findTarget (const juce::String& name)
{
    for (const auto& target : allTargets())
        if (name == target.name)
            return &target;

    return nullptr;
}

void releaseTargets()
{
    releaseBankFileHolders();
    releaseSharedPreview();
    releaseSharedProcessor();
}

void fail (const juce::String& what)
{
    if (auto& handler = failureHandler())
    {
        handler (what);
        return;
    }

    std::fprintf (stderr, "fuzz check failed: %s\n", what.toRawUTF8());
    std::abort();
}

void setFailureHandler (std::function<void (const juce::String&)> handler)
{
    failureHandler() = std::move (handler);
}

int bankTypeOf (int byte)
{
    static const auto types = FactoryBanks::getBankTypes();
    return types[byte % types.size()];
}

namespace
{
/** Removes everything inside the open folder. The entries are read into a
    buffer on the stack: the library's directory reading allocates a large
    block per folder, a good part of a small input's time under the address
    checker. All of them are read before any is removed, since removing
    entries while reading them may skip some; only a folder holding more than
    the buffer does is read again. */
void removeFolderContents (int folder)
{
    alignas (8) char entries[8192];

    for (;;)
    {
        long size = 0;
        bool whole = false;

        for (;;)
        {
            const auto got = ::syscall (SYS_getdents64, folder, entries + size, sizeof (entries) - (size_t) size);

            // Full (the next entry does not fit), or unreadable: once more after these.
            if (got < 0)
                break;

            if (got == 0)
            {
                whole = true;
                break;
            }

            size += got;
        }

        bool removed = false;

        for (long at = 0; at < size;)
        {
            struct Entry
            {
                juce::uint64 inode;
                juce::int64 offset;
                unsigned short length;
                unsigned char type;
                char name[1];
            };

            const auto* entry = reinterpret_cast<const Entry*> (entries + at);
            at += entry->length;
            const auto* name = entry->name;

            if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
                continue;

            if (::unlinkat (folder, name, 0) == 0)
            {
                removed = true;
            }
            else if (errno == EISDIR)
            {
                const auto inner = ::openat (folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

                if (inner >= 0)
                {
                    removeFolderContents (inner);
                    ::close (inner);
                }

                if (::unlinkat (folder, name, AT_REMOVEDIR) == 0)
                    removed = true;
            }
        }

        // Read in part, and nothing of it could go: nothing more will.
        if (whole || ! removed)
            break;

        ::lseek (folder, 0, SEEK_SET);
    }
}

void emptyFolder (bool keepFolder)
{
    const auto path = FileMan().getDataFolder().getFullPathName().toStdString();
    const auto folder = ::open (path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

    if (folder < 0)
        return;

    removeFolderContents (folder);
    ::close (folder);

    if (! keepFolder)
        ::rmdir (path.c_str());
}
} // namespace

void clearDataFolder()
{
    emptyFolder (false);
}

void emptyDataFolder()
{
    emptyFolder (true);
}

void writeInputFile (const juce::File& file, const void* data, size_t size)
{
    // Straight to the system: the framework's replacement goes through a
    // temporary file, link checks and a stream buffer, a good part of a small
    // input's time, and the input's own file needs none of it.
    const auto path = file.getFullPathName().toStdString();
    auto fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    if (fd < 0)
    {
        // Mostly the data folder alone is missing (clearDataFolder removes
        // it): one mkdir, the library's walk over the path only if that fails.
        const auto slash = path.rfind ('/');
        const auto folder = path.substr (0, slash == std::string::npos ? 0 : slash);

        if (folder.empty() || ::mkdir (folder.c_str(), 0755) != 0)
        {
            std::error_code ignored;
            std::filesystem::create_directories (std::filesystem::path (path).parent_path(), ignored);
        }

        fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }

    check (fd >= 0, "an input file could not be made");

    for (size_t written = 0; fd >= 0 && written < size;)
    {
        const auto n = ::write (fd, static_cast<const char*> (data) + written, size - written);
        check (n > 0, "an input file could not be written");

        if (n <= 0)
            break;

        written += (size_t) n;
    }

    if (fd >= 0)
        ::close (fd);
}
} // namespace fuzz
