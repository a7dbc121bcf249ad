#pragma once

#include "setup_editor/ControllerRow.h"

/** A continuous-controller row (wheel, pressure, slider, knob, CC pedal):
    Mode, Destination, Scale, Add, Curve, Entry Position and Exit Value of the
    controller's entry in the zone. Entry Position and Exit Value go to the
    same controller of every zone. */
class Multi_Slider : public ControllerRow
{
public:
    enum Control
    {
        modeControl = 0,
        destinationControl,
        scaleControl,
        addControl,
        curveControl,
        entryControl,
        exitControl,
        numControls
    };

    static constexpr int modelPage = 37, rowHeight = 76;

    Multi_Slider (MidiCntrState* engineToUse, const juce::String& caption, int controllerIndex);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Multi_Slider)
};
