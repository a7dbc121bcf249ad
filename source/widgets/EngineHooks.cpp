#include "widgets/EngineHooks.h"

namespace EngineHooks
{
std::function<ObjectBank* (MidiCntrState*)> setupBank;
std::function<ObjectBank* (MidiCntrState*)> arpPresetBank;
std::function<ObjMultiInfoClass* (MidiCntrState*)> multiInfo;
std::function<DovResor* (MivaroAudioProcessor*)> dovResor;

ObjectBank* setupBankOf (MidiCntrState* engine) { return setupBank ? setupBank (engine) : nullptr; }
ObjectBank* arpPresetBankOf (MidiCntrState* engine) { return arpPresetBank ? arpPresetBank (engine) : nullptr; }
ObjMultiInfoClass* multiInfoOf (MidiCntrState* engine) { return multiInfo ? multiInfo (engine) : nullptr; }
DovResor* dovResorOf (MivaroAudioProcessor* processor) { return dovResor ? dovResor (processor) : nullptr; }
} // namespace EngineHooks
