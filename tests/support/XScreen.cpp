/*
 * Queries the X server for how windows stand on screen, for tests that need real windows. Each
 * query opens its own display connection and closes it before returning. A component is mapped to
 * its native window and then to that window's child of the root, whose index in the root's child
 * list, which runs bottom to top, gives the stacking order.
 */
#include "support/XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testsupport
{
namespace
{
/** The child of the root that holds the window (a window manager's frame, or the window itself). */
::Window topLevelOf (Display* display, ::Window window)
{
    for (;;)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        // On failure 0 is returned, which the callers never find among the root's children.
        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return 0;

        if (children != nullptr)
            XFree (children);

        // A parent of 0 also ends the walk, so a window without a parent is its own top level.
        if (parent == root || parent == 0)
            return window;

        window = parent;
    }
}

::Window nativeWindowOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    return peer != nullptr ? (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}
} // namespace

bool isStackedAbove (juce::Component& upper, juce::Component& lower)
{
    const auto upperWindow = nativeWindowOf (upper), lowerWindow = nativeWindowOf (lower);

    // A component without a peer has no window, and then neither is above the other.
    if (upperWindow == 0 || lowerWindow == 0)
        return false;

    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    const auto upperTop = topLevelOf (display, upperWindow), lowerTop = topLevelOf (display, lowerWindow);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    int upperAt = -1, lowerAt = -1;

    // Bottom first.
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            if (children[i] == upperTop)
                upperAt = (int) i;

            if (children[i] == lowerTop)
                lowerAt = (int) i;
        }

        if (children != nullptr)
            XFree (children);
    }

    XCloseDisplay (display);
    // Both windows must be found among the root's children; a higher index lies higher.
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

bool isCoveredByWindowAbove (juce::Component& window, juce::Rectangle<int> area)
{
    const auto own = nativeWindowOf (window);

    if (own == 0)
        return false;

    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    const auto ownTop = topLevelOf (display, own);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    bool covered = false;

    // Bottom first: the windows after our own lie above it.
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
    {
        bool above = false;

        for (unsigned int i = 0; i < count && ! covered; ++i)
        {
            XWindowAttributes a;

            // The window's position is relative to its parent, the root, so the area is in screen
            // coordinates. Only mapped, viewable windows cover anything, and the border is added
            // on both sides.
            if (above && XGetWindowAttributes (display, children[i], &a) != 0 && a.map_state == IsViewable)
                covered = area.intersects (juce::Rectangle<int> (a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width));

            // The flag is set after the check, so the window itself never counts as covering its
            // own area.
            above = above || children[i] == ownTop;
        }

        if (children != nullptr)
            XFree (children);
    }

    XCloseDisplay (display);
    return covered;
}

juce::Image captureScreen (juce::Rectangle<int> area)
{
    Display* display = XOpenDisplay (nullptr);

    // No display or an empty area gives an invalid image.
    if (display == nullptr || area.isEmpty())
    {
        if (display != nullptr)
            XCloseDisplay (display);

        return {};
    }

    juce::Image picture;

    if (auto* shot = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(), (unsigned int) area.getWidth(),
                                (unsigned int) area.getHeight(), AllPlanes, ZPixmap))
    {
        picture = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto value = XGetPixel (shot, x, y);
                // Each channel is masked and shifted down; with masks 0xff0000, 0xff00 and 0xff
                // the pixel 0x336699 gives red 0x33, green 0x66 and blue 0x99.
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((value & shot->red_mask) >> 16),
                                                           (juce::uint8) ((value & shot->green_mask) >> 8),
                                                           (juce::uint8) (value & shot->blue_mask)));
            }
        }

        XDestroyImage (shot);
    }

    XCloseDisplay (display);
    return picture;
}
} // namespace testsupport
