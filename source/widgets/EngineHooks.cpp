/*
 * Each lookup follows the engine or processor to one member and returns its address, checking only
 * for null first.
 */
#include "widgets/EngineHooks.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "processor/MivaroAudioProcessor.h"

namespace EngineHooks
{
ObjectBank* setupBankOf (MidiCntrState* engine)
{
    // Also nullptr when the engine exists but holds no setup bank.
    return engine != nullptr && engine->model.setupBank != nullptr ? &engine->model.setupBank->getBank() : nullptr;
}

ObjectBank* arpPresetBankOf (MidiCntrState* engine)
{
    return engine != nullptr ? &engine->model.arpPresets.bank : nullptr;
}

ObjMultiInfoClass* multiInfoOf (MidiCntrState* engine)
{
    return engine != nullptr ? &engine->model.multiInfo : nullptr;
}

DovResor* dovResorOf (MivaroAudioProcessor* processor)
{
    return processor != nullptr ? &processor->getEngine().skinImages : nullptr;
}
} // namespace EngineHooks
