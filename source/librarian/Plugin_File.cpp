/*
 * Backs the preset bank's slot list with the processor's program bank and with bank and program
 * files. A read first takes in the whole file through readWholeFile, which caps its size, then
 * hands the bytes to PresetFileFormat, and only after that changes the processor. A write builds
 * the bytes first and passes them to FileMan::replaceFileWith. The four dialog methods wrap these
 * reads and writes in FileMan's file dialog, each with its own index and a callback that fills in
 * the reason on failure. The preset bank file is read in the constructor and written in the
 * destructor, and modified tracks the changes in between.
 */
#include "librarian/Plugin_File.h"

#include "processor/MivaroAudioProcessor.h"

namespace
{
// Each save index is its load index plus 100.
constexpr int loadBankDialogIndex = 10;
constexpr int saveBankDialogIndex = 110;
constexpr int loadProgramDialogIndex = 11;
constexpr int saveProgramDialogIndex = 111;

/** No chosen file comes near this: a bank file is 19387 bytes. */
constexpr juce::int64 largestPresetFile = 1024 * 1024;

// Always returns false, so one expression in a dialog callback both sets the reason and reports
// the failure.
bool presetSaveFailed (juce::String& reason)
{
    reason = "could not be saved";
    return false;
}
} // namespace

Plugin_File::Plugin_File (MivaroAudioProcessor& owner)
    : processor (owner)
{
    setRowLayout (PlugBank::numSlots, 34, 2);

    juce::String problem;
    const auto bankFile = FileMan().getPresetBankFile();

    // A missing file is no problem, and the slots keep what the processor holds. A refused or
    // partly read file sets keepPresetBankFile.
    if (bankFile.existsAsFile() && readBank (bankFile, problem) != PresetFileFormat::BankRead::whole)
    {
        // Written over only once a copy of it is kept.
        presetBankFileProblem = bankFile.getFileName() + " " + problem;
        keepPresetBankFile = true;
    }
}

Plugin_File::~Plugin_File()
{
    const auto bankFile = FileMan().getPresetBankFile();

    // When no copy could be kept, the destructor returns without writing, and the damaged file
    // stays as it was.
    if (keepPresetBankFile && bankFile.existsAsFile() && FileMan::keepDamagedCopy (bankFile) == juce::File())
    {
        juce::Logger::writeToLog ("The damaged preset bank file is left as it was");
        return;
    }

    // Otherwise the current slots are written to the preset bank file, whether or not they were
    // modified.
    if (! writeBank (bankFile))
        juce::Logger::writeToLog ("The preset bank file could not be written");
}

bool Plugin_File::presetBankFileHoldsSlots() const
{
    const auto file = FileMan().getPresetBankFile();
    juce::MemoryBlock content, held, live;
    juce::String problem;

    // Any failure to read or parse the file counts as not holding the slots, so askLoadBank will
    // offer to save.
    if (! readWholeFile (file, content, problem)
        || PresetFileFormat::extractBank (content.getData(), content.getSize(), held, problem) != PresetFileFormat::BankRead::whole)
        return false;

    // The slots only: the chunk's tag differs between the file and the processor.
    processor.getStateInformation (live);
    const auto header = (size_t) PlugBank::bankChunkHeaderSize;
    // The first bankChunkHeaderSize bytes of each block are skipped, and the rest is compared byte
    // for byte only when the sizes match.
    return live.getSize() == held.getSize()
           && std::memcmp (static_cast<const char*> (live.getData()) + header, static_cast<const char*> (held.getData()) + header, live.getSize() - header) == 0;
}

//==============================================================================
juce::String Plugin_File::getSlotName (int slot) const
{
    return processor.getEngine().plugBank.getProgramName (slot);
}

bool Plugin_File::readWholeFile (const juce::File& file, juce::MemoryBlock& content, juce::String& problem)
{
    if (! file.existsAsFile())
    {
        problem = "does not exist";
        return false;
    }

    // The size is checked before loading, so an oversized file is never read. The size is tested
    // again to choose the problem text.
    if (file.getSize() > largestPresetFile || ! FileMan::loadWholeFile (file, content))
    {
        problem = file.getSize() > largestPresetFile ? "is too large" : "could not be read";
        return false;
    }

    return true;
}

PresetFileFormat::BankRead Plugin_File::readBank (const juce::File& file, juce::String& problem)
{
    juce::MemoryBlock content, state;

    if (! readWholeFile (file, content, problem))
        return PresetFileFormat::BankRead::refused;

    const auto result = PresetFileFormat::extractBank (content.getData(), content.getSize(), state, problem);

    // Only a refused file leaves the processor untouched. A whole or partial result is applied.
    if (result == PresetFileFormat::BankRead::refused)
        return result;

    // A damaged file's records go over the first slots, the others stay.
    processor.setStateInformation (state.getData(), (int) state.getSize());
    // modified stays set after a partial read, because no file holds these slots as they now are.
    modified = result != PresetFileFormat::BankRead::whole;
    repaint();
    return result;
}

bool Plugin_File::writeBank (const juce::File& file)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto bytes = PresetFileFormat::makeBankFile (state);

    // An empty result from makeBankFile counts as a failure, and the file is not touched.
    if (bytes.isEmpty() || ! FileMan::replaceFileWith (file, bytes))
        return false;

    // Only a completed write clears modified. A save to any chosen file clears it too.
    modified = false;
    return true;
}

bool Plugin_File::readProgram (const juce::File& file, int slot, juce::String& problem)
{
    juce::MemoryBlock content, record;

    if (! readWholeFile (file, content, problem) || ! PresetFileFormat::extractProgram (content.getData(), content.getSize(), record, problem))
        return false;

    // A slot the bank refuses is reported, and the bank and modified stay unchanged.
    if (! processor.getEngine().plugBank.setProgramData (slot, record))
    {
        problem = "has no slot to go to";
        return false;
    }

    modified = true;
    repaint();
    return true;
}

bool Plugin_File::writeProgram (const juce::File& file, int slot)
{
    juce::MemoryBlock record;

    if (! processor.getEngine().plugBank.getProgramData (slot, record))
        return false;

    const auto bytes = PresetFileFormat::makeProgramFile (record, getSlotName (slot));
    // An empty result or a failed replace returns false.
    return ! bytes.isEmpty() && FileMan::replaceFileWith (file, bytes);
}

//==============================================================================
FileMan::DialogOutcome Plugin_File::loadBankDialog (juce::String& problem)
{
    // A damaged file still gives what it holds; the failure then tells what.
    return FileMan().runFileDialog (FileMan::openMode, loadBankDialogIndex, {}, problem, [this] (const juce::File& file, juce::String& reason)
                                    { return readBank (file, reason) == PresetFileFormat::BankRead::whole; });
}

FileMan::DialogOutcome Plugin_File::saveBankDialog (juce::String& problem)
{
    // Offers "Untitled" as the file name. A failed write gives the reason "could not be saved".
    return FileMan().runFileDialog (FileMan::saveMode, saveBankDialogIndex, "Untitled", problem, [this] (const juce::File& file, juce::String& reason)
                                    { return writeBank (file) || presetSaveFailed (reason); });
}

FileMan::DialogOutcome Plugin_File::loadProgramDialog (int slot, juce::String& problem)
{
    // The slot is captured by value, so the record goes into the slot that was selected when the
    // dialog opened.
    return FileMan().runFileDialog (FileMan::openMode, loadProgramDialogIndex, {}, problem, [this, slot] (const juce::File& file, juce::String& reason)
                                    { return readProgram (file, slot, reason); });
}

FileMan::DialogOutcome Plugin_File::saveProgramDialog (int slot, juce::String& problem)
{
    // The name comes from a file: the dialog cleans it before it names one.
    return FileMan().runFileDialog (FileMan::saveMode, saveProgramDialogIndex, getSlotName (slot).trim(), problem, [this, slot] (const juce::File& file, juce::String& reason)
                                    { return writeProgram (file, slot) || presetSaveFailed (reason); });
}
