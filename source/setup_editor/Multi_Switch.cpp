/*
 * Builds switch rows, and the key-trigger rows that derive from them. A fixed table of eight
 * controls is extended with eight key columns and eight velocity columns. The result goes to the
 * protected constructor, which builds the controls on the given model page with stride 100 and
 * starts the row in offMode.
 */
#include "setup_editor/Multi_Switch.h"

#include "widgets/TavCont.h"

namespace
{
constexpr int switchCcOnly = ControllerRow::inMidiCcMode;

std::vector<RowControlDef> switchRowTable()
{
    // clang-format off
    std::vector<RowControlDef> t = {
        { "Mode",        7,  -1,   1, 382, 17, 126, 26,  80, ControllerRow::always },
        { "Type",        6,   0,   1, 378,  6, 126, 74,  80, ControllerRow::always },
        { "Destination", 0,  -1, 181, 337,  0, 246, 26, 180, switchCcOnly },
        { "ON Value",    2,  -1, 127, 783,  2, 486, 26,  50, switchCcOnly },
        { "OFF Value",   3,  -1, 127, 783,  3, 486, 74,  50, switchCcOnly },
        { "Entry State", 4,  -1,   1, 379,  4, 606, 26,  50, switchCcOnly },
        { "Exit State",  5,  -1,   1, 379,  5, 606, 74,  50, switchCcOnly },
        { "Velocity",   18,  -1, 127, 384, 20, 226, 26,  64, ControllerRow::inNotesMode },
    };
    // clang-format on
    return t;
}
} // namespace

void Multi_Switch::addKeyColumns (std::vector<RowControlDef>& table, int x0, int pitch, int width)
{
    static const char* const keyLabels[] = { "Key 1", "Key 2", "Key 3", "Key 4", "Key 5", "Key 6", "Key 7", "Key 8" };
    static const char* const velLabels[] = { "Vel 1", "Vel 2", "Vel 3", "Vel 4", "Vel 5", "Vel 6", "Vel 7", "Vel 8" };

    // Keys take fields 10..17 with range -1..127 and show only in Notes/Chord mode.
    for (int k = 0; k < 8; ++k)
        table.push_back ({ keyLabels[k], 10 + k, -1, 127, 363, 21 + k, x0 + pitch * k, 26, width, inNotesMode });

    // Velocities take fields 20..27 and carry only the perKeyVelocity bit, which refreshValues
    // matches exactly; after the eight switch controls they make 24 in all, so Vel 1 is
    // firstVelControl, 16.
    for (int k = 0; k < 8; ++k)
        table.push_back ({ velLabels[k], 20 + k, 0, 127, 301, 31 + k, x0 + pitch * k, 74, width, perKeyVelocity });
}

Multi_Switch::Multi_Switch (MidiCntrState* engineToUse, const juce::String& rowCaption, int index)
    : Multi_Switch (engineToUse, rowCaption, index,
                    []
                    {
                        auto t = switchRowTable();
                        addKeyColumns (t, 308, 52, 44);
                        return t;
                    }(),
                    modelPage)
{
    // The instrument takes the destination of some switches in two messages.
    controls[destinationControl]->pairedSend = true;
}

Multi_Switch::Multi_Switch (MidiCntrState* engineToUse, const juce::String& rowCaption, int index,
                            const std::vector<RowControlDef>& table, int page)
    : ControllerRow (engineToUse, rowCaption, index)
{
    // Controller 1's Vel 1 is field 1 x 100 + 20 = 120.
    buildControls (table.data(), (int) table.size(), { 5, page, 3, index }, 100, 16);
    setMode (offMode, false);
}
