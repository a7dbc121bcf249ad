/*
 * Checks the test harness: the application-data folder it hands out sits inside the fresh home and
 * starts without the named child, and pumping the message loop delivers change broadcasts and
 * timer callbacks, which only arrive asynchronously.
 */
#include <gtest/gtest.h>

#include "support/TestEnvironment.h"

using namespace testsupport;

TEST (Harness, ApplicationDataFolderLiesInsideTheFreshHome)
{
    auto appData = TestEnvironment::applicationDataFolder();
    EXPECT_TRUE (appData.isAChildOf (TestEnvironment::home())) << appData.getFullPathName();
    EXPECT_FALSE (appData.getChildFile ("Mivaro V7310").exists());
}

TEST (Harness, PumpDeliversChangeBroadcastsAndTimers)
{
    struct Counter : juce::ChangeListener
    {
        int calls = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    } counter;

    juce::ChangeBroadcaster broadcaster;
    broadcaster.addChangeListener (&counter);
    broadcaster.sendChangeMessage();
    EXPECT_EQ (counter.calls, 0); // asynchronous: nothing until the loop runs
    EXPECT_TRUE (pumpUntil ([&] { return counter.calls == 1; }));
    broadcaster.removeChangeListener (&counter);

    bool fired = false;
    // The pump is given 1000 here, well above the timer's 30 ms delay.
    juce::Timer::callAfterDelay (30, [&] { fired = true; });
    EXPECT_TRUE (pumpUntil ([&] { return fired; }, 1000));
}
