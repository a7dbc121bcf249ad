#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One entry of the hub's screen table: the screen once it has been built and
    the hub's own record that it opened it. The record only counts while the
    screen exists, so a slot whose screen was never built is never called. */
template <typename Screen>
struct ScreenSlot
{
    std::unique_ptr<Screen> screen;
    bool shown = false;

    Screen* get() const noexcept { return screen.get(); }
    bool exists() const noexcept { return screen != nullptr; }
    bool isShown() const noexcept { return shown && screen != nullptr; }
};

/** The type of a slot whose screen class the program does not have yet; such a
    slot stays empty and its opener returns before touching it. */
using UnbuiltScreen = juce::Component;
