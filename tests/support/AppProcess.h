#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace testsupport
{
/** Polls until done() holds or the time is up; whether it held. */
inline bool waitUntil (const std::function<bool()>& done, int timeoutMs)
{
    for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs; juce::Time::getMillisecondCounter() < end;)
    {
        if (done())
            return true;

        juce::Thread::sleep (20);
    }

    return done();
}

/** The application itself as a child process, on this test's display and data
    folder, started as a shell starts it (default signal handling). Its
    standard error comes through a pipe (a file would fall under a file-size
    limit set on the process). Killed at the end of the scope if it still runs. */
struct AppProcess
{
    /** With the variables named set to the values given, the rest of this
        process's environment as it is. */
    explicit AppProcess (const juce::StringPairArray& changedVariables = {})
    {
        const juce::String app (V7310_APP_PATH);
        int errorPipe[2] = { -1, -1 };

        if (! juce::File (app).existsAsFile() || ::pipe2 (errorPipe, O_CLOEXEC) != 0)
            return;

        errorEnd = errorPipe[0];
        ::fcntl (errorEnd, F_SETFL, O_NONBLOCK);

        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        sigset_t defaults;
        sigemptyset (&defaults);
        sigaddset (&defaults, SIGXFSZ);
        sigaddset (&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault (&attributes, &defaults);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, errorPipe[1], 2);

        char* argv[] = { const_cast<char*> (app.toRawUTF8()), nullptr };
        std::vector<std::string> variables;

        for (auto** entry = environ; *entry != nullptr; ++entry)
        {
            const juce::String name (juce::String::fromUTF8 (*entry).upToFirstOccurrenceOf ("=", false, false));

            if (! changedVariables.getAllKeys().contains (name))
                variables.emplace_back (*entry);
        }

        for (const auto& name : changedVariables.getAllKeys())
            variables.push_back ((name + "=" + changedVariables[name]).toStdString());

        std::vector<char*> environment;

        for (auto& variable : variables)
            environment.push_back (variable.data());

        environment.push_back (nullptr);

        if (posix_spawn (&pid, app.toRawUTF8(), &actions, &attributes, argv, environment.data()) != 0)
            pid = 0;

        ::close (errorPipe[1]);
        posix_spawn_file_actions_destroy (&actions);
        posix_spawnattr_destroy (&attributes);
    }

    /** What it wrote to its standard error so far. */
    const juce::String& errorOutput()
    {
        char buffer[4096];

        for (ssize_t n; errorEnd >= 0 && (n = ::read (errorEnd, buffer, sizeof (buffer))) > 0;)
            errors += juce::String::fromUTF8 (buffer, (int) n);

        return errors;
    }

    ~AppProcess()
    {
        if (isRunning())
        {
            kill (pid, SIGKILL);
            waitpid (pid, &status, 0);
        }

        if (errorEnd >= 0)
            ::close (errorEnd);
    }

    bool started() const noexcept { return pid > 0; }

    /** True until it has ended (and then its status is kept). */
    bool isRunning()
    {
        if (pid <= 0 || ended)
            return false;

        errorOutput(); // a full pipe would hold it up

        ended = waitpid (pid, &status, WNOHANG) == pid;
        return ! ended;
    }

    bool waitForEnd (int timeoutMs) { return waitUntil ([this] { return ! isRunning(); }, timeoutMs); }

    void signal (int number) { kill (pid, number); }

    pid_t pid = 0;
    int status = 0;
    bool ended = false;
    int errorEnd = -1;
    juce::String errors;
};

/** The id of a process that has ended: what a save killed half-way leaves. */
inline pid_t endedProcessId()
{
    pid_t pid = 0;
    char* argv[] = { const_cast<char*> ("true"), nullptr };

    if (posix_spawnp (&pid, "true", nullptr, nullptr, argv, environ) != 0)
        return 0;

    int status = 0;
    waitpid (pid, &status, 0);
    return pid;
}

} // namespace testsupport
