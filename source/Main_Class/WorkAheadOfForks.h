#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <thread>
#include <vector>

/** Jobs that each run on a thread of their own, and that a fork made meanwhile
    by any other thread waits for before it returns to its caller.

    The framework forks settings tools while it opens the display, and its
    clean-up closes each tool's pipe twice. A descriptor another thread opened
    between those two closes would be closed under its reader, or its number
    handed on to the next file opened. As the fork goes back to the framework
    only once every job has returned, no job is running by the time the
    framework closes anything, whatever the timing; the child runs meanwhile,
    so its time still overlaps the jobs.

    A job's own forks do not wait (they would wait for themselves). One set of
    jobs at a time. */
class WorkAheadOfForks
{
public:
    explicit WorkAheadOfForks (std::vector<std::function<void()>> jobs);

    /** Waits for the jobs. */
    ~WorkAheadOfForks();

    /** Returns once every job has; later forks no longer wait. */
    void join();

private:
    std::vector<std::thread> threads;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WorkAheadOfForks)
};
