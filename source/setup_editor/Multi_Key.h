#pragma once

#include "setup_editor/Multi_Switch.h"

/** A key-trigger row: a switch row that a key of the keyboard fires, with the
    key and whether it acts "Only SW" or "Both" besides the switch fields.
    Each change is one controller sequence. */
class Multi_Key : public Multi_Switch
{
public:
    enum Control
    {
        modeControl = 0,
        typeControl = 1,
        doControl = 2,
        keyControl = 3,
        destinationControl = 4,
        velocityControl = 9,
        firstKeyControl = 10,
        firstVelControl = 18,
        numControls = 26
    };

    static constexpr int modelPage = 111, rowHeight = 110;

    Multi_Key (MidiCntrState* engineToUse, const juce::String& caption, int controllerIndex);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Multi_Key)
};
