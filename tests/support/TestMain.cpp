// The test executable's entry: JUCE's GUI layer without (or with) a display, the
// program's default look, and a fresh home folder so no test sees a real user's data.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <csignal>
#include <cstdlib>

#include "support/TestEnvironment.h"
#include "widgets/DefaultLook.h"

namespace
{
// Outside a JUCEApplication, Xlib's default handler exits on harmless BadAtom
// errors from a bare Xvfb (no window manager).
int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

// Many tests share a process; each starts from an empty home (and data) folder
// as it would in a process of its own.
struct EmptyHomeBeforeEachTest : ::testing::EmptyTestEventListener
{
    void OnTestStart (const ::testing::TestInfo&) override { testsupport::TestEnvironment::emptyFreshHome(); }
};
} // namespace

int main (int argc, char** argv)
{
    XSetErrorHandler (ignoreXErrors);

    // A thread that posts to the message queue while the process tears it down
    // writes into a closed socket pair; that must not kill a test that passed.
    std::signal (SIGPIPE, SIG_IGN);
    testsupport::TestEnvironment::setUpFreshHome();

    // As the application does, before any thread starts.
    DefaultLook::useFontFolder();

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new EmptyHomeBeforeEachTest);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        DefaultLook look;
        juce::LookAndFeel::setDefaultLookAndFeel (&look);

        result = RUN_ALL_TESTS();

        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    testsupport::TestEnvironment::removeFreshHome();
    return result;
}
