#pragma once

#include "widgets/ListenerWalk.h"

/** The listeners of a librarian notifier: added once each, removed by their
    owners, called from the last added to the first. The lock guards adding
    and removing only; calls run on the message thread. */
template <typename Listener>
class LibrarianListeners
{
public:
    void add (Listener* listener)
    {
        const juce::ScopedLock sl (lock);
        listeners.addIfNotAlreadyThere (listener);
    }

    void remove (Listener* listener)
    {
        const juce::ScopedLock sl (lock);
        listeners.removeFirstMatchingValue (listener);
    }

    /** Stops when a listener deletes the notifier. */
    template <typename Notifier, typename Call>
    void callLastFirst (Notifier* notifier, Call&& call)
    {
        callListenersLastFirst (notifier, listeners, std::forward<Call> (call));
    }

private:
    juce::Array<Listener*> listeners;
    juce::CriticalSection lock;
};
