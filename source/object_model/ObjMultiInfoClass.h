#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "object_model/ObjectBank.h"

/** The multi info texts (setup descriptions), one object per setup number.
    A text is plain bytes; the at sign marks a line break. */
class ObjMultiInfoClass : public juce::Component, public juce::ChangeBroadcaster
{
public:
    static constexpr int objectType = ObjectType::multiInfo;

    ObjMultiInfoClass() = default;

    /** The display text of object n: bytes 0x01 to 0x7F, the at sign as a line
        break (or one blank in single-line mode). */
    juce::String getInfoText (int n, bool singleLine) const;

    /** Stores a received multi info message (message-index form: F0 dropped,
        F7 kept) as the object its id names. A message cut short (no final F7, or
        a payload too short to hold its header) is dropped, so a truncated
        transfer never blanks a stored text. Runs on the MIDI input thread or
        the message thread; the bank's lock covers both. */
    void storeInfoMessage (const juce::MemoryBlock& message);

    /** The text bytes of an unpacked multi info payload; empty when payload
        bytes 8 and 9 are both 0. */
    static juce::MemoryBlock extractInfoText (const juce::MemoryBlock& payload);

    ObjectBank bank;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjMultiInfoClass)
};
