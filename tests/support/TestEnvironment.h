#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace testsupport
{
/** Process-wide test set-up: every run gets its own empty home folder, so the
    user application-data folder (and the data folder below it) starts empty.
    Several tests share a process, so the home folder is emptied again before
    each test. */
struct TestEnvironment
{
    /** The home folder is made inside the parent folder (a folder in memory
        spares the fuzzers a disk sync on every file they write). */
    static void setUpFreshHome (const char* parentFolder = "/tmp");
    static void emptyFreshHome();
    static void removeFreshHome();
    static juce::File home();

    /** The per-user application-data folder as the program sees it. */
    static juce::File applicationDataFolder();

    /** A new empty folder under the fresh home, for one test. */
    static juce::File makeTempFolder (const juce::String& prefix = "t");

    static bool hasDisplay();
};

/** Runs the message loop for the given time, so posted messages, async
    updates, change broadcasts and timers get delivered. */
void pumpMessages (int milliseconds = 20);

/** Runs the message loop until the condition holds or the time is up.
    Returns whether the condition held. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 2000);

/** Skips the current test when no display is there (real windows need one). */
#define SKIP_WITHOUT_DISPLAY()                                              \
    if (! ::testsupport::TestEnvironment::hasDisplay())                     \
    GTEST_SKIP() << "no display (run under xvfb-run)"

} // namespace testsupport
