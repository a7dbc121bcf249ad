/*
 * Builds a continuous-controller row from a fixed seven-control table in which every control but
 * Mode is shown only in MIDI CC mode.
 */
#include "setup_editor/Multi_Slider.h"

#include "widgets/TavCont.h"

namespace
{
constexpr int sliderCcOnly = ControllerRow::inMidiCcMode;

// clang-format off
constexpr RowControlDef sliderRowTable[Multi_Slider::numControls] = {
    { "Mode",           7,   -1,   0, 382, 14,  96, 32,  60, ControllerRow::always },
    { "Destination",    0,   -1, 181, 337,  0, 176, 32, 180, sliderCcOnly },
    { "Scale",          2, -300, 300, 782,  1, 376, 32,  50, sliderCcOnly },
    { "Add",            3,   -1, 127, 783,  2, 446, 32,  50, sliderCcOnly },
    { "Curve",          6,    1,   9, 377,  7, 516, 32,  80, sliderCcOnly },
    { "Entry Position", 4,   -1, 127, 783,  5, 626, 32,  50, sliderCcOnly },
    { "Exit Value",     5,   -1, 127, 783,  6, 706, 32,  50, sliderCcOnly },
};
// clang-format on
} // namespace

Multi_Slider::Multi_Slider (MidiCntrState* engineToUse, const juce::String& rowCaption, int index)
    : ControllerRow (engineToUse, rowCaption, index)
{
    // With stride 10, controller 3's Exit Value (field 5) is field 35 in the buffer; captions sit
    // 17 pixels above their controls.
    buildControls (sliderRowTable, numControls, { 5, modelPage, 2, index }, 10, 17);

    // These two send to every zone, and the page keeps them in the buffer as sent.
    controls[entryControl]->allChannels = true;
    controls[exitControl]->allChannels = true;

    setMode (offMode, false);
}
