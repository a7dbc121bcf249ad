#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The rounded, translucent track that the list grids draw their scroll thumb
    over: one look for every list. */
inline void paintGridScrollTrack (juce::Graphics& g, int x, int width, int height)
{
    const auto track = juce::Rectangle<int> (x, 0, width, height).toFloat();
    g.setColour (juce::Colour (0x50323030));
    g.fillRoundedRectangle (track, 3.0f);
    g.setColour (juce::Colour (0x5a4b4f57));
    g.drawRoundedRectangle (track, 3.0f, 2.1f);
}
