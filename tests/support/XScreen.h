#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
/** The windows as the X server stacks them, seen from a connection of its own
    as another client would: whether the upper window's native window stands
    above the lower one's among the screen's top-level windows. False when
    either has no peer or there is no display. */
bool isStackedAbove (juce::Component& upper, juce::Component& lower);

/** Whether a window the server shows above the component's own window (of
    any program on the display) lies over the area, in screen coordinates.
    False when the component has no peer or there is no display. */
bool isCoveredByWindowAbove (juce::Component& window, juce::Rectangle<int> area);

/** What the screen shows in that area (the server's own picture, so a window
    covered by another shows as covered); an invalid image without a display. */
juce::Image captureScreen (juce::Rectangle<int> area);
} // namespace testsupport
