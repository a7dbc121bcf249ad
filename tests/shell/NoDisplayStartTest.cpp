#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "librarian/FileMan.h"
#include "support/AppProcess.h"
#include "support/EngineFixture.h"
#include "support/FolderContent.h"

#include <sys/inotify.h>

using namespace testsupport;

namespace
{
/** Every file opened, made, changed or removed in the folders given, as the
    kernel tells it, from the watch's start. */
class FolderWatch
{
public:
    explicit FolderWatch (const juce::Array<juce::File>& folders)
    {
        for (const auto& folder : folders)
            if (handle >= 0)
                watched &= inotify_add_watch (handle, folder.getFullPathName().toRawUTF8(), IN_ALL_EVENTS) >= 0;
    }

    ~FolderWatch()
    {
        if (handle >= 0)
            ::close (handle);
    }

    bool isWatching() const noexcept { return handle >= 0 && watched; }

    /** The names of what was touched since the last call, each with what
        happened to it. */
    juce::StringArray touched()
    {
        juce::StringArray names;
        alignas (inotify_event) char buffer[8192];

        for (ssize_t n; (n = ::read (handle, buffer, sizeof (buffer))) > 0;)
        {
            for (ssize_t at = 0; at + (ssize_t) sizeof (inotify_event) <= n;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);
                names.add ((event->len > 0 ? juce::String::fromUTF8 (event->name) : juce::String ("(the folder)")) + " 0x" + juce::String::toHexString ((int) event->mask));
                at += (ssize_t) sizeof (inotify_event) + event->len;
            }
        }

        return names;
    }

private:
    int handle = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    bool watched = true;
};

/** ":n" for a display number no server listens on here. */
juce::String absentDisplay()
{
    for (int number = 917;; ++number)
        if (! juce::File ("/tmp/.X11-unix/X" + juce::String (number)).exists())
            return ":" + juce::String (number);
}
} // namespace

// Started without a display, or on one that is not there, the program says so
// and ends with a failure before it opens anything in its folders: not the
// settings, the banks nor the folder's listing, and nothing is written.
TEST (ApplicationProcess, AStartWithoutADisplayOpensNoDataFile)
{
    FileMan fileMan;
    const auto appData = fileMan.getDataDirectory();
    const auto dataFolder = fileMan.getDataFolder();

    EngineFixture::writeSettingsFile (MidiCntrState::joinSettingsText (EngineFixture::defaultSettingsWith (42, "3")));
    EngineFixture::writeDataFile (fileMan.getProgramDataFile(), juce::MemoryBlock (64, true));
    const auto before = folderContent (appData);

    const struct
    {
        const char* name;
        juce::String display;
    } starts[] = { { "no display", {} }, { "a display that is not there", absentDisplay() } };

    for (const auto& start : starts)
    {
        SCOPED_TRACE (start.name);
        FolderWatch watch ({ appData, dataFolder });
        ASSERT_TRUE (watch.isWatching());

        juce::StringPairArray environment;
        environment.set ("DISPLAY", start.display);
        AppProcess app (environment);
        ASSERT_TRUE (app.started()) << V7310_APP_PATH;
        ASSERT_TRUE (app.waitForEnd (20000)) << "still running";

        EXPECT_TRUE (WIFEXITED (app.status) && WEXITSTATUS (app.status) == 1) << "status " << app.status;
        EXPECT_TRUE (app.errorOutput().contains ("no display found")) << app.errorOutput();
        const auto touched = watch.touched();
        EXPECT_TRUE (touched.isEmpty()) << touched.joinIntoString (", ");
    }

    EXPECT_TRUE (sameContent (folderContent (appData), before));
}
