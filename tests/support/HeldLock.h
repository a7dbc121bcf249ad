#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport
{
/** Holds a lock on a file while it lives: shared, as the clean-up of
    interrupted saves takes one while it removes a file, or exclusive, as a
    save that runs holds one on its temporary file. */
struct HeldLock
{
    explicit HeldLock (const juce::File& file, bool exclusive = false)
        : fd (::open (file.getFullPathName().toRawUTF8(), (exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC))
    {
        struct flock range {};
        range.l_type = exclusive ? F_WRLCK : F_RDLCK;
        range.l_whence = SEEK_SET;
        held = fd >= 0 && ::fcntl (fd, F_OFD_SETLK, &range) == 0;
    }

    ~HeldLock()
    {
        if (fd >= 0)
            ::close (fd);
    }

    HeldLock (const HeldLock&) = delete;
    HeldLock& operator= (const HeldLock&) = delete;

    int fd;
    bool held = false;
};

} // namespace testsupport
