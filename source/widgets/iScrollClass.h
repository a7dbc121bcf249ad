#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The SLIDER view of the value-entry popup: a tall bar whose thumb picks a row
    of the value list, row 0 at the bottom. Broadcasts a change when dragged. */
class iScrollClass : public juce::Component,
                     public juce::ChangeBroadcaster
{
public:
    iScrollClass() = default;

    void setBoundsAndImages (int x, int y, int width, int height);
    void setValue (int newValue, bool notify);
    int getValue() const noexcept { return value; }

    /** The last row's index; 0 or less when the list has one row or none. */
    int maximum = 100;

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override {}

    /** Where the thumb's top lies in the track. */
    int thumbTop() const noexcept;

private:
    int trackHeight() const noexcept { return getHeight() - 2 * capHeight; }

    int value = 0;
    juce::Image topCap, bottomCap, thumb;
    int capHeight = 16;
    int thumbHeight = 42;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (iScrollClass)
};
