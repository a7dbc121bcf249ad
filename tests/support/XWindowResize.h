#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
/** Resizes the window's native X window from outside the program, as a
    window manager does, and waits until the program has seen the new size
    arrive. False when there is no X display or peer. */
bool resizeFromWindowManager (juce::Component& window, int width, int height);
} // namespace testsupport
