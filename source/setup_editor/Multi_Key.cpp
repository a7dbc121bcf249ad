/*
 * Builds the key-trigger row from its own table of ten controls plus the switch row's sixteen key
 * and velocity columns, 26 in all, on model page 111.
 */
#include "setup_editor/Multi_Key.h"

namespace
{
std::vector<RowControlDef> keyTriggerRowTable()
{
    constexpr int cc = ControllerRow::inMidiCcMode, notes = ControllerRow::inNotesMode;

    // clang-format off
    std::vector<RowControlDef> t = {
        { "Mode",        7,  -1,   1, 382, 17,  76, 26,  80, ControllerRow::always },
        { "Type",        6,   0,   1, 378,  6,  76, 74,  80, ControllerRow::always },
        { "Do",          9,   0,   1, 383, 18, 166, 26,  70, cc | notes },
        { "Key",         8,  -1, 127, 363, 19, 166, 74,  70, cc | notes },
        { "Destination", 0,  -1, 181, 337,  0, 266, 26, 180, cc },
        { "ON Value",    2,  -1, 127, 783,  2, 491, 26,  50, cc },
        { "OFF Value",   3,  -1, 127, 783,  3, 491, 74,  50, cc },
        { "Entry State", 4,  -1,   1, 379,  4, 591, 26,  50, cc },
        { "Exit State",  5,  -1,   1, 379,  5, 591, 74,  50, cc },
        { "Velocity",   18,  -1, 127, 384, 20, 251, 26,  70, notes },
    };
    // clang-format on
    return t;
}
} // namespace

// Goes through the protected switch constructor, which supplies stride 100, the address and the
// offMode start; the public switch constructor's paired destination send is not set here.
Multi_Key::Multi_Key (MidiCntrState* engineToUse, const juce::String& rowCaption, int index)
    : Multi_Switch (engineToUse, rowCaption, index,
                    []
                    {
                        auto t = keyTriggerRowTable();
                        // Key k sits at 338 + 50k, so Key 8 starts at 688.
                        addKeyColumns (t, 338, 50, 40);
                        return t;
                    }(),
                    modelPage)
{
}
