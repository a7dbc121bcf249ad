#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The selectors' jog knob: 120 x 120, 36 positions drawn from a filmstrip. Each
    accepted change sets the direction (+1 up, -1 otherwise) and broadcasts; the
    owner steps its list once per callback by the latest direction. */
class BigKnob : public juce::Component,
                public juce::ChangeBroadcaster
{
public:
    BigKnob();
    ~BigKnob() override;

    void setKnobBounds (int x, int y, int w, int h);
    void moveBy (int dx, int dy);
    void placeAtOffset (int dx, int dy);
    void setBackgroundFromImage (const juce::Image& image);

    /** Ignored below 0, above 35 or when equal to the position. */
    void setPosition (int p);

    /** The position (0 to 35) of a point, by its angle around the centre,
        measured clockwise from straight down. */
    static int angleFromPoint (int x, int y, int centre);

    /** The filmstrip picture shown for a position. */
    static int pictureForPosition (int position);

    void paintKnob (juce::Graphics& g);

    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    int getPosition() const noexcept { return position; }
    int getShownStep() const noexcept { return shownStep; }

    static constexpr int highestPosition = 35;
    static constexpr int picturePitch = 201;
    static constexpr int pictureSize = 200;

    int direction = 0;
    int baseX = 0, baseY = 0;

private:
    void applyStoredBounds (int dx, int dy);

    juce::Image backgroundImage;
    bool hasBackground = false;
    int shownStep = 0;
    int position = 0;
    int previousPosition = 0;
    int storedX = 0, storedY = 0, storedW = 120, storedH = 120;
    juce::Image filmstrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BigKnob)
};
