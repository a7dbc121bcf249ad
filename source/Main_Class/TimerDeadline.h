#pragma once

#include <juce_events/juce_events.h>

#include <cmath>

/** The due time of a one-shot timer. The framework's timer can fire early when
    it is started after a quiet spell, so the callback asks this first and
    waits out the rest. */
class TimerDeadline
{
public:
    void start (juce::Timer& timer, int milliseconds)
    {
        due = juce::Time::getMillisecondCounterHiRes() + milliseconds;
        timer.startTimer (milliseconds);
    }

    /** In the timer's callback: true when it came early; the timer then runs
        again for the time that is left. */
    bool restartIfEarly (juce::Timer& timer) const
    {
        const auto left = due - juce::Time::getMillisecondCounterHiRes();

        if (left < 1.0)
            return false;

        timer.startTimer (juce::jmax (1, (int) std::ceil (left)));
        return true;
    }

private:
    double due = 0;
};
