#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Calls every listener of a component, the last added first. A listener may
    remove listeners or delete the component: the walk stops once the component
    is gone and never reads past a shrunken list. */
template <typename ComponentType, typename ListenerType, typename Call>
void callListenersLastFirst (ComponentType* component, juce::Array<ListenerType*>& listeners, Call&& call)
{
    juce::Component::SafePointer<ComponentType> alive (component);
    for (int i = listeners.size(); --i >= 0;)
    {
        call (*listeners.getUnchecked (i));
        if (alive == nullptr)
            return;
        i = juce::jmin (i, listeners.size());
    }
}
