#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
/** The component painted (with its children) into a new ARGB image over the
    panel colour, as it would appear on a screen. */
juce::Image renderComponent (juce::Component& component, juce::Colour background = juce::Colour (0xff191919));

/** build/test-output: renders are written there so they can be looked at. */
juce::File testOutputFolder();

/** Writes the image as <test-output>/<name>.png. */
void saveRender (const juce::Image& image, const juce::String& name);

/** The lines a text takes in that font, wrapped at that width. */
int textLinesAtWidth (const juce::Font& font, const juce::String& text, float width);

/** Whether a label shows its whole text: on the lines its height holds, at
    full width (not squeezed, not cut). */
bool labelShowsWholeText (const juce::Label& label);

/** Whether the two images have the same size and every pixel alike. */
bool sameImage (const juce::Image& a, const juce::Image& b);

/** A left-button mouse event at a point of the component, as the framework
    would deliver it. */
juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, int clicks = 1);

/** The same with other buttons or keys held (e.g. the right button). */
juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, int clicks, juce::ModifierKeys modifiers);

/** Mouse-down then mouse-up at the point. */
void clickAt (juce::Component& component, juce::Point<float> position);

/** One turn of the mouse wheel over the component: up for a positive delta. */
void wheelOver (juce::Component& component, float deltaY);
} // namespace testsupport
