// Preset bank files: bank files (".fxb") and program files (".fxp") chosen by
// the user, and the preset bank file the slot list reads when it is built.
#include "fuzz/FuzzTarget.h"
#include "fuzz/FuzzTargets.h"

#include "librarian/FileMan.h"
#include "librarian/LibPreview.h"
#include "librarian/Plugin_File.h"
#include "librarian/PresetFileFormat.h"
#include "object_model/ObjectImage.h"
#include "processor/MivaroAudioProcessor.h"

namespace fuzz
{
namespace
{
std::unique_ptr<LibPreview>& previewHolder()
{
    static std::unique_ptr<LibPreview> preview;
    return preview;
}

juce::MemoryBlock presetBankStateOf (MivaroAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// The bank the processor started with; every input starts from it again.
const juce::MemoryBlock& presetBankStartState()
{
    static const auto state = presetBankStateOf (sharedProcessor());
    return state;
}

void previewPresetSlot (MivaroAudioProcessor& processor, int slot)
{
    auto& engine = processor.getEngine();
    juce::MemoryBlock record;
    juce::Array<int> values;

    engine.plugBank.getProgramData (slot, record);
    engine.plugBank.unpackProgram (record, values);

    sharedPreview().showPrograms (values, *engine.model.programBank);
    processor.getProgramName (slot);
}
} // namespace

LibPreview& sharedPreview()
{
    auto& preview = previewHolder();

    if (preview == nullptr)
        preview = std::make_unique<LibPreview>();

    return *preview;
}

void releaseSharedPreview()
{
    previewHolder().reset();
}

//==============================================================================
// A mode byte, a slot byte, then the file. Mode 0 reads it as a bank file,
// 1 as a program file into the slot, 2 as the preset bank file when the slot
// list is built. A refused file changes no slot; an accepted one (a damaged
// bank file gives the slots it holds whole) is written back by the program
// and must read back to the same slots. A preset bank file not read whole is
// kept beside before the list writes over it.
void fuzzPresetBankFile (const juce::uint8* data, size_t size)
{
    auto& processor = sharedProcessor();
    const auto& start = presetBankStartState();
    processor.setStateInformation (start.getData(), (int) start.getSize());

    InputReader in (data, size);
    const auto mode = in.byte() % 3;
    const auto slot = in.byte() % PlugBank::numSlots;
    const auto content = in.rest();

    clearDataFolder();
    FileMan files;
    bool presetFileWhole = false;
    const auto chosen = files.getDataFile (mode == 1 ? "fuzz.fxp" : "fuzz.fxb");
    const auto written = files.getDataFile (mode == 1 ? "again.fxp" : "again.fxb");
    writeInputFile (mode == 2 ? files.getPresetBankFile() : chosen, content.getData(), content.getSize());

    {
        Plugin_File list (processor);
        juce::String problem;
        juce::MemoryBlock extracted;
        const auto presetFileRead = mode == 2 ? PresetFileFormat::extractBank (content.getData(), content.getSize(), extracted, problem)
                                              : PresetFileFormat::BankRead::refused;
        bool accepted = presetFileRead != PresetFileFormat::BankRead::refused;
        presetFileWhole = presetFileRead == PresetFileFormat::BankRead::whole;

        if (mode == 0)
            accepted = list.readBank (chosen, problem) != PresetFileFormat::BankRead::refused;
        else if (mode == 1)
            accepted = list.readProgram (chosen, slot, problem);

        const auto state = presetBankStateOf (processor);

        if (! accepted)
        {
            check (sameBlock (state, start), "a refused preset file changed the bank");
            check (problem.isNotEmpty() || content.isEmpty(), "a refused preset file gave no reason");
        }

        if (accepted && mode == 0)
        {
            check (list.writeBank (written), "an accepted bank could not be written");
            check (list.readBank (written, problem) == PresetFileFormat::BankRead::whole, "a bank file the program wrote is not read whole");
            check (sameBlock (presetBankStateOf (processor), state), "a bank changes when it is written and read back");
        }
        else if (accepted && mode == 1)
        {
            check (list.writeProgram (written, slot), "an accepted program could not be written");
            check (list.readProgram (written, slot, problem), "a program file the program wrote is refused");
            check (sameBlock (presetBankStateOf (processor), state), "a program changes when it is written and read back");
        }

        for (int i : { slot, (slot + 1) % PlugBank::numSlots })
            previewPresetSlot (processor, i);
    }

    // The list wrote the preset bank file when it went: it must read back.
    juce::MemoryBlock saved, state;
    juce::String problem;
    check (FileMan::loadWholeFile (files.getPresetBankFile(), saved), "the preset bank file was not written");
    check (PresetFileFormat::extractBank (saved.getData(), saved.getSize(), state, problem) == PresetFileFormat::BankRead::whole, "the preset bank file the program wrote is not read whole");

    juce::MemoryBlock kept;
    const bool keptBeside = FileMan::loadWholeFile (files.getDataFile ("v7310PresetBank.dat.damaged"), kept);
    check (mode == 2 && ! presetFileWhole ? keptBeside && sameBlock (kept, content) : ! keptBeside, "a preset bank file not read whole was not kept beside as it was");

    settleEngine (processor.getEngine());
}
} // namespace fuzz
