// A channel's FX chains and controller assignments, setups, and the selection
// of the current MIDI channel.
#include "MIDI_Engine/MidiCntrState.h"

//==============================================================================
void MidiCntrState::applyChannelFxChains (int channel, int insertChain, int aux1Chain, int aux2Chain)
{
    if (! juce::isPositiveAndBelow (channel, model.programEdits.size()))
        return;

    const juce::ScopedLock sl (modelLock);
    auto& edit = *model.programEdits[channel];

    edit.decodeVirtualParameters();
    edit.setInsertChainParameters (extractFxChain (insertChain, channel));
    edit.setAux1ChainParameters (extractFxChain (aux1Chain, channel));
    edit.setAux2ChainParameters (extractFxChain (aux2Chain, channel));

    updateControllerAssignments (channel);
}

juce::MemoryBlock MidiCntrState::extractFxChain (int chain, int)
{
    return model.fxChains->copyDescriptionSegment (chain);
}

juce::uint64 MidiCntrState::valueWritesAfter (int channel, juce::uint64 before, int written) const noexcept
{
    // Only when no other thread wrote a row of the channel in between do its
    // rows hold just what was written.
    const auto after = paramMap.getControllerValueWrites (channel);
    return after == before + (juce::uint64) written ? after : ChannelAssignments::unknownWrites;
}

void MidiCntrState::updateControllerAssignments (int channel)
{
    if (! juce::isPositiveAndBelow (channel, juce::jmin (model.programEdits.size(), ChannelParamMap::numChannels)))
        return;

    const juce::ScopedLock sl (modelLock);
    const juce::ScopedLock holderLock (vpHolder.getLock());

    auto& table = model.programEdits[channel]->getVirtualParamTable();
    auto& last = channelAssignments[(size_t) channel];

    // The holder writes into columns indexed by controller; they are copied
    // into the channel's controller rows afterwards. Each channel keeps its
    // own between calls, as what its last rebuild wrote.
    auto& values = last.values;
    auto& names = last.names;
    auto& named = last.named;

    // A program change mostly leaves the table as it was (a program the bank
    // lacks decodes nothing) and nothing else wrote the channel's lists: they
    // would be built again as they are. Only the map rows are written again,
    // as a controller or a host may have set their values since (the names
    // only when some name of the channel changed since).
    if (last.tableStamp == table.getStamp() && last.holderRevision == vpHolder.getRevisionHeld (channel))
    {
        if (const auto writes = paramMap.getControllerValueWrites (channel); writes != last.valueWrites)
        {
            paramMap.setControllerValues (channel, named.data(), last.numNamed, values);
            last.valueWrites = valueWritesAfter (channel, writes, last.numNamed);
        }

        if (paramMap.getControllerNamesRevision (channel) != last.namesRevision)
            last.namesRevision = paramMap.setControllerNames (channel, named.data(), last.numNamed, names);

        return;
    }

    // The rows are taken in one step rather than field by field.
    auto& rows = assignmentRows;
    last.tableStamp = table.copyAssignments (rows);

    std::array<bool, 128> used {};
    used[0] = used[32] = true; // bank select is never assigned

    vpHolder.clearChannel (channel);

    if (values.size() != ChannelParamMap::controllersPerChannel)
    {
        values.resize (ChannelParamMap::controllersPerChannel);
        names.strings.resize (ChannelParamMap::controllersPerChannel);
    }

    // Names go into the map in one step after the loop.
    int numNamed = 0;
    const auto writes = paramMap.getControllerValueWrites (channel);

    for (const auto& row : rows)
    {
        const auto controller = row.source;

        if (controller < 0 || controller > 127 || used[(size_t) controller])
            continue;

        VP_HolderClass::List list;

        switch (row.subsystem)
        {
            case 1: list = VP_HolderClass::synthList; break;
            case 4: list = VP_HolderClass::insertList; break;
            case 2: list = VP_HolderClass::aux1List; break;
            case 3: list = VP_HolderClass::aux2List; break;
            default: continue;
        }

        // A slot the holder does not write reads as empty, as a fresh column would.
        values.set (controller, 0);
        names.set (controller, {});
        vpHolder.addAssignmentHeld (list, channel, controller, row.value, row.name, values, names, 0);
        used[(size_t) controller] = true;
        named[(size_t) numNamed++] = controller;

        paramMap.setValue (ChannelParamMap::controllerRow (channel, controller), values[controller]);
    }

    last.numNamed = numNamed;
    last.valueWrites = valueWritesAfter (channel, writes, numNamed);
    last.holderRevision = vpHolder.getRevisionHeld (channel);
    last.namesRevision = paramMap.setControllerNames (channel, named.data(), numNamed, names);
}

void MidiCntrState::loadSetupIntoMulti (int setupNumber)
{
    if (setupNumber < 1)
        return;

    const juce::ScopedLock sl (modelLock);
    model.setupBank->loadSetupIntoMulti (setupNumber, *model.multiEdit);
}

//==============================================================================
void MidiCntrState::selectChannel (int channel)
{
    if (! juce::isPositiveAndBelow (channel, ChannelParamMap::numChannels))
        return;

    setChannelIndex (channel);

    // Unlike the mode-bound channel select, picking a channel tells the
    // instrument in any edit mode.
    const juce::uint8 payload[] = { 0x40, (juce::uint8) channel };

    if (auto* ports = getPorts())
        ports->wrapSysex (juce::MemoryBlock (payload, sizeof (payload)));
}

int MidiCntrState::getCharacterCode (const juce::String& text)
{
    return getNameCharacterCode (text);
}
