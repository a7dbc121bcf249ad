// What a plug-in host may ask of the processor beyond its audio callbacks: row
// changes it makes and the notifications it is owed. The application itself
// never calls these.
#include "processor/MivaroAudioProcessor.h"

#include "MIDI_Engine/ChannelParamMap.h"

void MivaroAudioProcessor::applyHostParameterChange (int row, int value)
{
    using Map = ChannelParamMap;
    auto& map = engine.getParamMap();

    if (! map.isValidRow (row))
        return;

    // A host may send any int; nothing outside the row's range can be sent.
    value = map.clampToRange (row, value);
    const int kind = map.getKind (row);

    // A bank and a number within it go out together, as the whole number.
    const auto sendWhole = [this, &map] (int targetRow, int bankRow, int numberRow)
    {
        if (! map.isValidRow (targetRow) || ! map.isValidRow (bankRow) || ! map.isValidRow (numberRow))
            return;

        const int whole = 128 * map.clampToRange (bankRow, map.getValue (bankRow))
                          + map.clampToRange (numberRow, map.getValue (numberRow));
        engine.sendParameterDelayed (targetRow, whole);
        engine.postParameterEvent (1, targetRow, whole);
    };

    if (kind == Map::kindProgramNumber)
    {
        engine.storeParameterValue (row, value);
        sendWhole (row - 4, row - 1, row);
        return;
    }

    if (value == map.getValue (row))
        return;

    switch (kind)
    {
        case Map::kindProgram:
        case Map::kindSelectedSetup:
        case Map::kindProgramBank:
            engine.storeParameterValue (row, value);
            break;

        case Map::kindMultiBank:
            engine.storeParameterValue (row, value);
            sendWhole (Map::selectedSetupRow, row, row + 1);
            break;

        case Map::kindMultiNumber:
            engine.storeParameterValue (row, value);
            sendWhole (Map::selectedSetupRow, row - 1, row);
            break;

        case Map::kindInsertChain:
        case Map::kindAux1Chain:
        case Map::kindAux2Chain:
            break;

        default:
            engine.storeParameterValue (row, value);
            engine.sendParameterDelayed (row, value);
            engine.postParameterEvent (1, row, value);
            break;
    }
}

void MivaroAudioProcessor::flushHostNotifications (juce::ChangeBroadcaster* source)
{
    if (source == nullptr || source != engine.hostNotificationPanel)
        return;

    const auto rows = engine.pendingHostRows;
    const auto values = engine.pendingHostValues;

    for (int i = 0; i < juce::jmin (rows.size(), values.size()); ++i)
        notifyHostOfParameter (rows[i], values[i]);

    engine.pendingHostRows.clear();
    engine.pendingHostValues.clear();
}
