#pragma once

#include <csignal>
#include <sys/resource.h>

namespace testsupport
{
/** Limits the size of the files this process may write while it lives, so a
    write fails half-way as on a full disk. Tests run as root, where folder
    permissions stop nothing; this limit holds for root too. */
struct ScopedFileSizeLimit
{
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &old);
        previousHandler = signal (SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        limit.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limit);
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &old);
        signal (SIGXFSZ, previousHandler);
    }

    rlimit old {};
    sighandler_t previousHandler {};
};

} // namespace testsupport
