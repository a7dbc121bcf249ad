#include "MIDI_Engine/MidiCntrState.h"

void MidiCntrState::setChannelFxChain (int chain, int kind, int channel)
{
    // The chains' parameter blocks reach the edit object with the channel
    // program handling; until then the chain rows alone carry the chains.
    juce::ignoreUnused (chain, kind, channel);
}
