#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class MidiCntrState;
class MivaroAudioProcessor;
class ObjectBank;
class ObjMultiInfoClass;
class DovResor;

/** Where widgets built on the engine or the processor find what they draw from.
    The engine fills these once it is built; until then each answers nullptr and
    the widgets list and draw nothing from it. */
namespace EngineHooks
{
/** The setup bank of the engine's object model. */
extern std::function<ObjectBank* (MidiCntrState*)> setupBank;
/** The arpeggiator-preset bank of the engine's object model. */
extern std::function<ObjectBank* (MidiCntrState*)> arpPresetBank;
/** The multi info (setup descriptions) of the engine's object model. */
extern std::function<ObjMultiInfoClass* (MidiCntrState*)> multiInfo;
/** The knob and fader-cap skin holder of the processor's engine. */
extern std::function<DovResor* (MivaroAudioProcessor*)> dovResor;

ObjectBank* setupBankOf (MidiCntrState* engine);
ObjectBank* arpPresetBankOf (MidiCntrState* engine);
ObjMultiInfoClass* multiInfoOf (MidiCntrState* engine);
DovResor* dovResorOf (MivaroAudioProcessor* processor);
} // namespace EngineHooks
