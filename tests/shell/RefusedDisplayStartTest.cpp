#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "librarian/FileMan.h"
#include "support/AppProcess.h"
#include "support/EngineFixture.h"
#include "support/FolderContent.h"
#include "support/TestEnvironment.h"

#include <poll.h>

using namespace testsupport;

namespace
{
/** The virtual X server on the search path; none when it is not installed. */
juce::File findXvfb()
{
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
    {
        const auto file = juce::File::isAbsolutePath (folder) ? juce::File (folder).getChildFile ("Xvfb") : juce::File();

        if (file != juce::File() && ::access (file.getFullPathName().toRawUTF8(), X_OK) == 0)
            return file;
    }

    return {};
}

/** An X server of the test's own that admits only clients holding its cookie.
    Its socket accepts connections; the server then refuses the program, which
    is given no cookie, as a server refuses a start under sudo or with a stale
    cookie. */
class RefusingDisplay
{
public:
    RefusingDisplay (const juce::File& xvfb, const juce::File& folder)
    {
        // One entry of the authority file: any address, any display, a random
        // MIT-MAGIC-COOKIE-1.
        juce::MemoryOutputStream entry;
        const auto field = [&entry] (const void* data, size_t size)
        {
            entry.writeShortBigEndian ((short) size);
            entry.write (data, size);
        };
        const char protocol[] = "MIT-MAGIC-COOKIE-1";
        juce::uint8 cookie[16];
        juce::Random().fillBitsRandomly (cookie, sizeof (cookie));
        entry.writeShortBigEndian ((short) 0xffff);
        field ("", 0);
        field ("", 0);
        field (protocol, sizeof (protocol) - 1);
        field (cookie, sizeof (cookie));

        const auto authority = folder.getChildFile ("server-authority");
        int ready[2] = { -1, -1 };

        if (! authority.replaceWithData (entry.getData(), entry.getDataSize()) || ::pipe2 (ready, O_CLOEXEC) != 0)
            return;

        // The server writes its display number here once it accepts connections.
        const int readyInServer = ready[1] == 9 ? 10 : 9;
        const auto readyArgument = juce::String (readyInServer);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, ready[1], readyInServer);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

        const juce::StringArray arguments { xvfb.getFullPathName(), "-displayfd", readyArgument, "-auth", authority.getFullPathName(),
                                            "-nolisten", "tcp", "-screen", "0", "640x480x24" };
        std::vector<char*> argv;

        for (const auto& argument : arguments)
            argv.push_back (const_cast<char*> (argument.toRawUTF8()));

        argv.push_back (nullptr);

        if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = 0;

        posix_spawn_file_actions_destroy (&actions);
        ::close (ready[1]);

        juce::String number;
        pollfd wait { ready[0], POLLIN, 0 };

        while (pid > 0 && ! number.endsWithChar ('\n') && ::poll (&wait, 1, 10000) > 0)
        {
            char buffer[16];
            const auto n = ::read (ready[0], buffer, sizeof (buffer));

            if (n <= 0)
                break;

            number += juce::String (buffer, (size_t) n);
        }

        ::close (ready[0]);

        if (number.trim().containsOnly ("0123456789") && number.trim().isNotEmpty())
            name = ":" + number.trim();
    }

    ~RefusingDisplay()
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
    }

    /** ":n" once the server accepts connections; empty when it did not start. */
    juce::String name;

private:
    pid_t pid = 0;
};

juce::MemoryBlock randomBytes (int size)
{
    juce::MemoryBlock bytes ((size_t) size);
    juce::Random().fillBitsRandomly (bytes.getData(), bytes.getSize());
    return bytes;
}
} // namespace

// A local X server that refuses the connection (no authorisation, as a start
// under sudo or with a stale cookie meets): the program says it found no
// display and ends with a failure, and the user's folders are as they were,
// byte for byte: no file made, removed or replaced, not even a missing
// settings or port-name file made, a damaged bank replaced or what a killed
// save left removed.
TEST (ApplicationProcess, AStartTheDisplayRefusesLeavesTheDataFolderAsItWas)
{
    const auto xvfb = findXvfb();

    if (xvfb == juce::File())
        GTEST_SKIP() << "Xvfb is not installed: no X server of the test's own to refuse the program";

    const auto folder = TestEnvironment::makeTempFolder ("refused-display");
    RefusingDisplay display (xvfb, folder);
    ASSERT_TRUE (display.name.isNotEmpty()) << "the test's X server did not start";

    FileMan fileMan;
    const auto appData = fileMan.getDataDirectory();
    const auto dataFolder = fileMan.getDataFolder();
    const auto killedSave = ".saving-" + juce::String (endedProcessId());

    const auto write = EngineFixture::writeDataFile;

    struct Case
    {
        const char* name;
        std::function<void()> prepare;
    };

    const Case cases[] = {
        { "nothing there yet", [] {} },
        { "a damaged bank, no settings or port-name file, what killed saves left",
          [&]
          {
              write (fileMan.getProgramDataFile(), randomBytes (30));
              write (dataFolder.getChildFile (FileMan::getSettingsFileName() + killedSave), textBytes ("^|a whole file|^^|b|^^|c|^"));
              write (appData.getChildFile ("Untitled.v73xx_arr" + killedSave), textBytes ("^|a whole file|^^|b|^^|c|^"));
          } },
        { "settings, a damaged bank and no port-name file",
          [&]
          {
              juce::StringArray settings { MidiCntrState::getVersionText(), "-1", "-1", "-1", "100" };
              write (fileMan.getSettingsFile(), textBytes (MidiCntrState::joinSettingsText (settings)));
              write (fileMan.getProgramDataFile(), randomBytes (30));
          } },
    };

    // The program is given no cookie for the server.
    juce::StringPairArray refused;
    refused.set ("DISPLAY", display.name);
    refused.set ("XAUTHORITY", folder.getChildFile ("no cookie").getFullPathName());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        appData.deleteRecursively();
        c.prepare();
        const bool existed = appData.exists();
        const auto before = folderContent (appData);

        AppProcess app (refused);
        ASSERT_TRUE (app.started()) << V7310_APP_PATH;
        ASSERT_TRUE (app.waitForEnd (20000)) << "still running";

        EXPECT_TRUE (WIFEXITED (app.status) && WEXITSTATUS (app.status) != 0) << "status " << app.status;
        EXPECT_TRUE (app.errorOutput().contains ("no display found")) << app.errorOutput();
        EXPECT_EQ (appData.exists(), existed);

        EXPECT_EQ (folderContent (appData), before);
    }
}
