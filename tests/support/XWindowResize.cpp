#include "support/XWindowResize.h"

#include "support/TestEnvironment.h"

#include <X11/Xlib.h>

namespace testsupport
{
bool resizeFromWindowManager (juce::Component& window, int width, int height)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return false;

    // A connection of its own, as another client's would be.
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    XResizeWindow (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), (unsigned int) width, (unsigned int) height);
    XSync (display, False);
    XCloseDisplay (display);

    // The program takes the size in when its event loop reads it.
    pumpUntil ([&] { return window.getWidth() == width || window.getHeight() == height; }, 1000);
    pumpMessages (50);
    return true;
}
} // namespace testsupport
