#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The skin holder of the parameter controls' pictures: the knob filmstrip and
    its shadow, the fader caps, the white strip caption, and three pictures the
    controllers page's channel strips copy. One lives in the engine; never shown. */
class DovResor : public juce::Component
{
public:
    DovResor();

    /** Knob picture n (0 to 65) with its shadow; the knob is shown at half its
        stored size, 54 x 54 at scale 1. The flag is not used. */
    void drawKnob (juce::Graphics& g, int x, int y, int pictureIndex, bool flag, float scale);

    /** Cap shadow (one pixel further right while pressed) and cap design 0, 1 or
        2, 33 x 16 at scale 1. Any other design draws the shadow only. */
    void drawFaderCap (juce::Graphics& g, int x, int y, bool pressed, float scale, int capDesign);

    /** A white bold caption 18 pixels high, shortened with an ellipsis. */
    void drawStripText (juce::Graphics& g, int x, int y, int w, int unused, const juce::String& text);

    static constexpr int knobPictureSize = 108;
    static constexpr int knobPictureCount = 66;

    juce::Image knobShadow; // 48 x 48, its top-left 47 x 47 is drawn
    juce::Image knobStrip; // 66 pictures of 108 x 108 side by side
    juce::Image faderCaps; // three 86 x 44 caps at x 0, 100 and 200
    juce::Image smallKnobStrip; // pictures 25 pixels apart
    juce::Image sliderChip; // 8 x 4
    juce::Image channelStripBackground; // 240 x 79

private:
    /** A part of a picture scaled to w x h once, as drawing it there would scale it. */
    static juce::Image shownAtSize (const juce::Image& picture, juce::Rectangle<int> source, int w, int h);

    // The knob pictures and fader caps at the size the controls show them,
    // made at their first drawing.
    std::array<juce::Image, knobPictureCount> shownKnobs;
    std::array<juce::Image, 3> shownCaps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DovResor)
};
