#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pitch and modulation wheel: a vertical wheel drawn from a 35-picture
    filmstrip, +1 per pixel dragged upwards, optionally springing back to 64 on
    release. Broadcasts each change made with notification. */
class WheelCnt : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    WheelCnt (float minimum, float maximum, float initialValue, bool springBack);
    ~WheelCnt() override;

    void setWheelBounds (int x, int y, int w, int h);
    void setValue (float v, bool notify);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    float getValue() const noexcept { return value; }
    int getPicture() const noexcept { return picture; }

    static constexpr int pictureWidth = 65;
    static constexpr int pictureHeight = 260;
    static constexpr int picturePitch = 68;

private:
    float scale = 1.0f;
    float value = 0.0f;
    float picturesPerUnit;
    int picture = 0;
    float minimum, maximum;
    bool springBack;
    float storedX = 0, storedY = 0, storedW = 0, storedH = 0;
    int drawnWidth = 0, drawnHeight = 0;
    int pressY = 0, valueAtPress = 0;
    juce::Image filmstrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WheelCnt)
};
