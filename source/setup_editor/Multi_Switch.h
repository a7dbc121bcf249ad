#pragma once

#include "setup_editor/ControllerRow.h"

#include <vector>

/** A switch row (panel switch, pedal switch, pad): in "MIDI CC" mode a
    destination with ON and OFF values and entry and exit states, in
    "Notes/Chord" mode up to eight keys with one velocity for all or one per
    key. The per-key velocities come from the key-velocity table that the
    zone's controller entries fill, not from the zone image. */
class Multi_Switch : public ControllerRow
{
public:
    enum Control
    {
        modeControl = 0,
        typeControl = 1,
        destinationControl = 2,
        velocityControl = 7,
        firstKeyControl = 8,
        firstVelControl = 16,
        numControls = 24
    };

    static constexpr int modelPage = 39, rowHeight = 110;

    Multi_Switch (MidiCntrState* engineToUse, const juce::String& caption, int controllerIndex);

protected:
    Multi_Switch (MidiCntrState* engineToUse, const juce::String& caption, int controllerIndex,
                  const std::vector<RowControlDef>& table, int page);

    /** The eight keys and their velocities: key k at x0 + pitch k, width w. */
    static void addKeyColumns (std::vector<RowControlDef>& table, int x0, int pitch, int width);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Multi_Switch)
};
