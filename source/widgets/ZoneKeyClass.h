#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A key range on a small keyboard picture: the keys from lowKey to highKey stay
    bright, the others are darkened. Dragging moves the range sideways keeping its
    width; every change (or, with clickOnly, every press) sends a change message. */
class ZoneKeyClass : public juce::Component,
                     public juce::ChangeBroadcaster
{
public:
    ZoneKeyClass (int style, int kind);
    ~ZoneKeyClass() override;

    void setScaledBounds (float scale, int x, int y, int width, int height);
    void setKeyRange (int low, int high);
    void setSingleKey (int key);

    /** Left edge of note n (0 to 128) in the picture of the style, unscaled. */
    static int keyPosition (int style, int note);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override {}

    int getStyle() const noexcept { return style; }
    int getKind() const noexcept { return kind; }

    bool clickOnly = false;
    int lowKey = 0, highKey = 0;

private:
    int style;
    int kind;
    bool dragging = false;
    int pressX = 0;
    float scale = 1.0f;
    int maxKey = 127;
    int highAtPress = 0;
    juce::Image keyImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoneKeyClass)
};
