#include <gtest/gtest.h>

#include "Main_Class/WorkAheadOfForks.h"
#include "support/TestEnvironment.h"

#include <atomic>

using namespace testsupport;

// The framework's child process (a fork, then its pipe read and closed) started
// while jobs open and read a file over and over: the start comes back only once
// every job has returned, so the framework closes nothing while a job may open
// a file, and every read of theirs got the file whole. The child itself runs
// meanwhile.
TEST (WorkAheadOfForks, AChildProcessStartedBesideTheJobsComesBackOnlyOnceEachJobHasReturned)
{
    const auto file = TestEnvironment::makeTempFolder ("jobs").getChildFile ("read by the jobs");
    ASSERT_TRUE (file.replaceWithText ("the whole text"));

    std::atomic<int> returned { 0 };
    const auto job = [&returned, file]
    {
        bool whole = true;

        for (const auto end = juce::Time::getMillisecondCounter() + 200; juce::Time::getMillisecondCounter() < end;)
            whole = file.loadFileAsString() == "the whole text" && whole;

        if (whole)
            ++returned;
    };

    WorkAheadOfForks work ({ job, job });
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { "/bin/sh", "-c", "echo started" }));
    const int returnedWhenStarted = returned;

    EXPECT_EQ (returnedWhenStarted, 2);
    EXPECT_EQ (tool.readAllProcessOutput().trim(), "started");
    EXPECT_TRUE (tool.waitForProcessToFinish (10000));
}
