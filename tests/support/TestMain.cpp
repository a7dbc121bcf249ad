// The test executable's entry: JUCE's GUI layer without (or with) a display, the
// program's default look, and a fresh home folder so no test sees a real user's data.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <cstdlib>

#include "support/TestEnvironment.h"
#include "widgets/DefaultLook.h"

namespace
{
// Outside a JUCEApplication, Xlib's default handler exits on harmless BadAtom
// errors from a bare Xvfb (no window manager).
int ignoreXErrors (Display*, XErrorEvent*) { return 0; }
} // namespace

int main (int argc, char** argv)
{
    XSetErrorHandler (ignoreXErrors);
    testsupport::TestEnvironment::setUpFreshHome();

    ::testing::InitGoogleTest (&argc, argv);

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
