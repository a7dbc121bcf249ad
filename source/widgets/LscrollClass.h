#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An integer position between limits, in three looks: an image bar with end caps
    and a thumb (style 0), a flat range bar (1) and a plain drag strip (2), which
    in mode 2 serves as a two- or three-way segment selector. Owners read the
    position (and the last action: 7 after a change by press, drag or wheel, 6
    after a release) in their change callback. The maximum must be 1 or more. */
class LscrollClass : public juce::Component,
                     public juce::ChangeListener,
                     public juce::ChangeBroadcaster
{
public:
    enum
    {
        imageStyle = 0,
        flatStyle = 1,
        stripStyle = 2,
        vertical = 0,
        horizontal = 1,
        segmentMode = 2,
        actionChanged = 7,
        actionReleased = 6
    };

    LscrollClass();
    ~LscrollClass() override;

    void setBoundsAndStyle (int x, int y, int w, int h, int style, int orientation);
    void setPosition (int v);
    void setPositionClamped (int v);
    void scrollBy (int delta);
    void moveRange (int high);
    void setRangeValues (int low, int high);
    void notifyChange();
    int thumbOffset() const;

    void paintImageStyle (juce::Graphics& g);
    void paintFlatStyle (juce::Graphics& g);
    void paintStripStyle (juce::Graphics& g);
    juce::Image buildHorizontalTrack() const;
    juce::Image buildVerticalTrack() const;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    int pageStep = 10;
    int wheelStep = 1;
    int minimum = 0;
    int maximum = 100;
    int orientation = vertical;
    bool dragArmed = false;
    int position = 0;

    /** The strip look in segment mode names its segments with these, the
        one at the position lit; without names it is a plain strip. */
    juce::StringArray segmentNames;
    int rangeLow = 0, rangeHigh = 127;
    int lastAction = 0;
    juce::uint32 backgroundColour = 0xff000000, frameColour = 0x88555555, barColour = 0x55cccccc;
    int style = imageStyle;
    int mode = 0;
    juce::Image firstCap, secondCap, thumb;
    int capLength = 0, thumbLength = 0;
    float bx = 0, by = 0, bw = 0, bh = 0;
    int pressX = 0, pressY = 0;

private:
    /** Length along the bar. */
    int barLength() const;

    /** Positions covered by a drag of so many pixels over the bar's length. */
    int stepsFor (int pixels, float length) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LscrollClass)
};
