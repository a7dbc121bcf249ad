#pragma once

#include "librarian/FileMan.h"
#include "librarian/LibraryRowList.h"
#include "librarian/PresetFileFormat.h"

class MivaroAudioProcessor;

/** The preset bank's slot list and its files. It lists the processor's 64
    program slots by number and name, and reads and writes the bank as bank
    files (".fxb") and single slots as program files (".fxp"); see
    PresetFileFormat.h. The bank lives on in the preset bank file: read when the
    list is built, written when it goes.

    Every read is checked whole before anything changes; a refused file leaves
    the bank as it was and says why. Of a damaged bank file the whole records
    it holds are read; a damaged preset bank file is kept beside as a
    ".damaged" copy before the list writes over it. */
class Plugin_File : public LibraryRowList
{
public:
    explicit Plugin_File (MivaroAudioProcessor& processor);
    ~Plugin_File() override;

    //==============================================================================
    /** The file's bank replaces the processor's 64 slots. A damaged file
        replaces the slots whose records it holds whole (problem says how
        many); a missing or foreign file, or one without a whole record,
        changes nothing (refused, problem set). */
    PresetFileFormat::BankRead readBank (const juce::File& file, juce::String& problem);

    /** The processor's bank as a bank file, through a temporary file beside it. */
    bool writeBank (const juce::File& file);

    /** The file's record replaces the slot's; the rest of the bank and the live
        state stay. */
    bool readProgram (const juce::File& file, int slot, juce::String& problem);

    /** The slot as a program file under its name. */
    bool writeProgram (const juce::File& file, int slot);

    FileMan::DialogOutcome loadBankDialog (juce::String& problem);
    FileMan::DialogOutcome saveBankDialog (juce::String& problem);
    FileMan::DialogOutcome loadProgramDialog (int slot, juce::String& problem);
    FileMan::DialogOutcome saveProgramDialog (int slot, juce::String& problem);

    /** The selected slot, -1 for none. */
    int getSelectedSlot() const noexcept { return getSelectedEntry(); }

    /** The slot's name as the bank holds it (24 characters). */
    juce::String getSlotName (int slot) const;

    /** Whether the preset bank file holds exactly the 64 slots as they are. */
    bool presetBankFileHoldsSlots() const;

    /** What was wrong with the preset bank file when the list was built (it
        names the file); empty when it was read cleanly or was missing. */
    const juce::String& getPresetBankFileProblem() const noexcept { return presetBankFileProblem; }

    /** Set by every change of the slots that no bank file holds yet. */
    bool modified = false;

private:
    juce::String getRowName (int row) const override { return getSlotName (row); }

    /** Reads a whole chosen file, or says why it could not. */
    static bool readWholeFile (const juce::File& file, juce::MemoryBlock& content, juce::String& problem);

    MivaroAudioProcessor& processor;
    juce::String presetBankFileProblem;
    bool keepPresetBankFile = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_File)
};
