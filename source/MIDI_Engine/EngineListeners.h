#pragma once

#include <juce_core/juce_core.h>

/** Told by the engine after every event it queues for the user interface;
    called on the thread that queued the event, so a listener only wakes its
    own message-thread handling. */
class stateListener
{
public:
    virtual ~stateListener() = default;
    virtual void stateChanged() = 0;
};

/** The engine's port-opening interface. */
class MIDI_OUTListener
{
public:
    virtual ~MIDI_OUTListener() = default;

    /** Opens the device at a 0-based position of the port object's list. */
    virtual void setPort (bool isInput, int index) = 0;
    virtual void receiveText (const juce::String& text) = 0;
};
