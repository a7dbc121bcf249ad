/*
 * Sets one of a channel's three FX chains (insert, aux 1 or aux 2) and passes the other two on as
 * the parameter map holds them, so applyChannelFxChains always gets all three.
 */
#include "MIDI_Engine/MidiCntrState.h"

void MidiCntrState::setChannelFxChain (int chain, int kind, int channel)
{
    const auto insertChain = paramMap.getValue (ChannelParamMap::stripRow (channel, ChannelParamMap::insertChainSlot));
    const auto aux1Chain = paramMap.getValue (ChannelParamMap::stripRow (channel, ChannelParamMap::aux1ChainSlot));
    const auto aux2Chain = paramMap.getValue (ChannelParamMap::stripRow (channel, ChannelParamMap::aux2ChainSlot));

    switch (kind)
    {
        case ChannelParamMap::kindInsertChain: applyChannelFxChains (channel, chain, aux1Chain, aux2Chain); break;
        // For example, kind aux 1 with chain 5 applies (insertChain, 5, aux2Chain).
        case ChannelParamMap::kindAux1Chain: applyChannelFxChains (channel, insertChain, chain, aux2Chain); break;
        case ChannelParamMap::kindAux2Chain: applyChannelFxChains (channel, insertChain, aux1Chain, chain); break;
        // Any other kind applies nothing.
        default: break;
    }
}
