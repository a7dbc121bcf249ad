#pragma once

#include <juce_core/juce_core.h>

/** The image of a stored object the instrument last sent, with the change
    code and object number of the last one sent with notification. Set on the
    MIDI input thread, read on the message thread. */
class ReceivedImage
{
public:
    ReceivedImage() = default;

    /** Keeps the bytes; with notify, records code and number as well. */
    void set (const juce::MemoryBlock& bytes, int code, int number, bool notify);

    juce::MemoryBlock getImage() const;
    int getCode() const;
    int getNumber() const;

private:
    juce::MemoryBlock image;
    int changeCode = 0;
    int objectNumber = 0;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReceivedImage)
};
