#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace testsupport
{
/** Counts the change messages a broadcaster delivers, and runs an optional
    action on each (e.g. to read the sender's fields at delivery time). */
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (juce::ChangeBroadcaster& source) : broadcaster (source) { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        ++count;
        if (onChange)
            onChange();
    }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
    std::function<void()> onChange;
};
} // namespace testsupport
