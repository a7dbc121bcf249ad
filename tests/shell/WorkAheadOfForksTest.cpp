#include <gtest/gtest.h>

#include "Main_Class/WorkAheadOfForks.h"

#include <atomic>

// The framework's child process (a fork, then its pipe read and closed) started
// while the jobs run: the start comes back only once every job has returned,
// so the framework closes nothing while a job may open a file. The child itself
// runs meanwhile.
TEST (WorkAheadOfForks, AChildProcessStartedBesideTheJobsComesBackOnlyOnceEachJobHasReturned)
{
    std::atomic<int> returned { 0 };
    const auto slowJob = [&returned]
    {
        juce::Thread::sleep (200);
        ++returned;
    };

    WorkAheadOfForks work ({ slowJob, slowJob });
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { "/bin/sh", "-c", "echo started" }));
    const int returnedWhenStarted = returned;

    EXPECT_EQ (returnedWhenStarted, 2);
    EXPECT_EQ (tool.readAllProcessOutput().trim(), "started");
    EXPECT_TRUE (tool.waitForProcessToFinish (10000));
}
