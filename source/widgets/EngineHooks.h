#pragma once

#include <juce_core/juce_core.h>


class MidiCntrState;
class MivaroAudioProcessor;
class ObjectBank;
class ObjMultiInfoClass;
class DovResor;

/** Where widgets built on the engine or the processor find what they draw from;
    each answers nullptr for a missing engine or processor. */
namespace EngineHooks
{
ObjectBank* setupBankOf (MidiCntrState* engine);
ObjectBank* arpPresetBankOf (MidiCntrState* engine);
ObjMultiInfoClass* multiInfoOf (MidiCntrState* engine);
DovResor* dovResorOf (MivaroAudioProcessor* processor);
} // namespace EngineHooks
