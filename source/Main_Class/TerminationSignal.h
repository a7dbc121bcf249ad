#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Turns the SIGTERM a session manager ends programs with into a call on the
    message thread, so the application quits through its normal close path
    (settings and banks saved) instead of being cut off. One instance at a
    time; on other platforms it does nothing. */
class TerminationSignal
{
public:
    explicit TerminationSignal (std::function<void()> onTerminate);
    ~TerminationSignal();

private:
    std::function<void()> callback;
    int readEnd = -1, writeEnd = -1;

    JUCE_DECLARE_NON_COPYABLE (TerminationSignal)
};
