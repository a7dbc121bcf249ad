#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A channel strip's level meter: jumps up to a level and falls back by 8 every
    60 ms; the timer runs only until the level is back at 0. */
class Vu_Meter : public juce::Component,
                 private juce::Timer
{
public:
    Vu_Meter();
    ~Vu_Meter() override;

    void setMeterBounds (int x, int y, int w, int h);

    /** Below the current level: ignored. Otherwise shown at once, and the fall
        (re)starts. */
    void setLevel (int level);

    void paint (juce::Graphics& g) override;

    int getLevel() const noexcept { return level; }
    bool isFalling() const noexcept { return isTimerRunning(); }

    /** One 60 ms step of the fall (the timer's tick). */
    void fallOneStep();

    static constexpr int fallInterval = 60;

private:
    void timerCallback() override;

    int level = 0;
    float scale = 1.0f;
    int storedX = 0, storedY = 0, storedWidth = 5;
    juce::Image meterImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vu_Meter)
};
