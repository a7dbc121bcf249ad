/*
 * Runs a set of jobs on threads of their own and holds any fork made meanwhile by another thread
 * until all of them have returned. A shared counter, guarded by a mutex and signalled by a
 * condition variable, tracks the jobs still running. The fork handler waits on it in the parent.
 */
#include "Main_Class/WorkAheadOfForks.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <system_error>

namespace
{
struct JobsRunning
{
    std::mutex lock;
    std::condition_variable allReturned;
    int count = 0;
};

JobsRunning& jobsRunning()
{
    static JobsRunning running;
    return running;
}

// Set on each job thread, so a fork made inside a job skips the wait and does not wait for itself.
thread_local bool onJobThread = false;

/** Runs in the forking thread once the child is started, before the fork
    returns. */
void waitForJobsAfterFork()
{
    if (onJobThread)
        return;

    auto& running = jobsRunning();
    std::unique_lock<std::mutex> hold (running.lock);
    // The predicate covers spurious wake-ups, and it returns at once when no jobs are running.
    running.allReturned.wait (hold, [&running] { return running.count == 0; });
}

void jobReturned()
{
    auto& running = jobsRunning();
    const std::lock_guard<std::mutex> hold (running.lock);

    // Only the last job to return wakes the waiters.
    if (--running.count == 0)
        running.allReturned.notify_all();
}
} // namespace

WorkAheadOfForks::WorkAheadOfForks (std::vector<std::function<void()>> jobs)
{
    // Registered once per process, since atfork handlers cannot be removed. Only the parent-side
    // handler is given.
    static const bool holding = pthread_atfork (nullptr, waitForJobsAfterFork, nullptr) == 0;

    // Forks could not be held: the jobs run here, one after the other.
    if (! holding)
    {
        for (auto& job : jobs)
            job();

        return;
    }

    {
        auto& running = jobsRunning();
        const std::lock_guard<std::mutex> hold (running.lock);
        jassert (running.count == 0);
        // Set before any thread starts, so a fork made between thread starts still waits for every
        // job.
        running.count = (int) jobs.size();
    }

    for (auto& job : jobs)
    {
        try
        {
            threads.emplace_back ([job]
                                  {
                                      onJobThread = true;
                                      job();
                                      jobReturned();
                                  });
        }
        catch (const std::system_error&)
        {
            // No thread to be had: the job runs here.
            job();
            // The count is still brought down, or every later fork would wait forever.
            jobReturned();
        }
    }
}

WorkAheadOfForks::~WorkAheadOfForks()
{
    join();
}

void WorkAheadOfForks::join()
{
    for (auto& thread : threads)
        if (thread.joinable())
            thread.join();
}
