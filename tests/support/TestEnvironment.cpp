/*
 * Gives the test process its own home folder. setUpFreshHome makes a unique folder and points HOME
 * at it; emptyFreshHome clears it between tests, and removeFreshHome deletes it at the end. The
 * message-loop helpers let tests wait for asynchronous JUCE work on the calling thread.
 */
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace testsupport
{
namespace
{
std::string& freshHomePath()
{
    // Stays empty when mkdtemp fails, and then emptying and removing do nothing.
    static std::string path;
    return path;
}
} // namespace

void TestEnvironment::setUpFreshHome (const char* parentFolder)
{
    // JUCE resolves the application-data folder from $HOME, so pointing HOME at a
    // new folder isolates every run from the real user and from other runs.
    std::string pattern = std::string (parentFolder) + "/v7310-test-home-XXXXXX";

    // mkdtemp replaces the six X's in place; when it fails HOME is left as it was.
    if (auto* dir = ::mkdtemp (pattern.data()))
    {
        freshHomePath() = dir;
        ::setenv ("HOME", dir, 1);
        ::unsetenv ("XDG_CONFIG_HOME");
    }
}

void TestEnvironment::emptyFreshHome()
{
    if (freshHomePath().empty())
        return;

    // Hidden entries too: the application-data folder is ~/.config.
    for (const auto& entry : home().findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                     juce::File::FollowSymlinks::no))
        entry.deleteRecursively();
}

void TestEnvironment::removeFreshHome()
{
    if (! freshHomePath().empty())
        juce::File (freshHomePath()).deleteRecursively();
}

juce::File TestEnvironment::home() { return juce::File (freshHomePath()); }

juce::File TestEnvironment::applicationDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File TestEnvironment::makeTempFolder (const juce::String& prefix)
{
    // getNonexistentChildFile picks a name no folder has yet, so tests with the same prefix each
    // get their own folder; createDirectory also makes "tmp".
    auto folder = home().getChildFile ("tmp").getNonexistentChildFile (prefix, {}, false);
    folder.createDirectory();
    return folder;
}

bool TestEnvironment::hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        // The condition is tested once more at the deadline, so a result that arrives during the
        // last slice still counts.
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        // The loop runs in 5 ms slices, so the condition is checked often and the wait overshoots
        // the timeout by at most about one slice.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

} // namespace testsupport
