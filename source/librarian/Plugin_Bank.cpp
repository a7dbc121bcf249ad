/*
 * Drives the preset bank page. It owns the slot list, a preview of the selected slot and a panel
 * dialog, and it turns the manager's button calls into dialog requests or file dialogs. Answers
 * come back through textInputFinished, keyed by request id. Presses in the list come back as
 * change broadcasts. After an action the PBM_Listener set is told with presetBankChanged (0), and
 * most slot actions also redraw the preview. The slot actions return at once while no slot is
 * selected.
 */
#include "librarian/Plugin_Bank.h"

#include "processor/MivaroAudioProcessor.h"

namespace
{
constexpr juce::uint32 presetBankPanelColour = 0xff373535;
} // namespace

Plugin_Bank::Plugin_Bank (MivaroAudioProcessor& owner)
    : processor (owner),
      list (owner)
{
    addAndMakeVisible (list);
    list.addChangeListener (this);
    addChildComponent (preview);

    list.setColumnWidths ({ 50, 180, 0, 0 });
    list.setRowLayout (PlugBank::numSlots, 34, 2);
    list.setColours (0);
    list.backgroundColour = presetBankPanelColour;

    setSize (500, 600);

    // The list found the preset bank file damaged while reading it. The notice names the copy that
    // the list keeps before it writes over the file.
    if (const auto& problem = list.getPresetBankFileProblem(); problem.isNotEmpty())
        dialog.showNotice (problem + ". When the bank is saved, the old file is kept as " + FileMan::keptCopyNameFor (FileMan().getPresetBankFile()).getFileName() + ".");

    notifyBankListeners();
}

Plugin_Bank::~Plugin_Bank()
{
    list.removeChangeListener (this);
}

//==============================================================================
void Plugin_Bank::addListener (PBM_Listener* listener)
{
    listeners.add (listener);
}

void Plugin_Bank::removeListener (PBM_Listener* listener)
{
    listeners.remove (listener);
}

void Plugin_Bank::notifyBankListeners()
{
    listeners.callLastFirst (this, [] (PBM_Listener& l)
                             { l.presetBankChanged (0); });
}

//==============================================================================
void Plugin_Bank::askSlotName()
{
    if (selectedSlot() < 0)
        return;

    const auto name = list.getSlotName (selectedSlot());
    // A slot that is empty or marked with "---" offers "Untitled" instead of its own name.
    const bool unnamed = name.isEmpty() || name.startsWith ("---");
    // The answer comes back as setCurrentRequest, and OK then stores the live arrangement in this
    // slot.
    askForName ("Arrangement name: ", unnamed ? juce::String ("Untitled") : name, "CANCEL", "OK", setCurrentRequest);
}

void Plugin_Bank::applySlot()
{
    if (selectedSlot() >= 0)
        processor.setCurrentProgram (selectedSlot());
}

void Plugin_Bank::askRename()
{
    if (selectedSlot() < 0)
        return;

    const auto name = list.getSlotName (selectedSlot()).trim();
    askForName ("Rename " + name + ":", name, "CANCEL", "OK", renameRequest);
}

void Plugin_Bank::askLoadBank()
{
    // Whatever changed the slots, a load must not lose what no file holds.
    if (list.getRowCount() > 0 && ! list.presetBankFileHoldsSlots())
    {
        // The answer comes back as loadBankRequest. YES saves and then loads, NO loads without
        // saving, and CANCEL does nothing.
        askQuestion ("Save changes?", "CANCEL", "YES", "NO", loadBankRequest);
        notifyBankListeners();
    }
    else
    {
        loadBank (false);
    }
}

void Plugin_Bank::saveBank()
{
    saveBankWithDialog();
    notifyBankListeners();
}

void Plugin_Bank::loadPreset()
{
    if (selectedSlot() < 0)
        return;

    juce::String problem;
    // A cancelled dialog says nothing. Only a failed one shows its problem as a notice, and the
    // preview is redrawn in every case.
    tellIfFailed (list.loadProgramDialog (selectedSlot(), problem), problem);
    updatePreview();
}

void Plugin_Bank::savePreset()
{
    if (selectedSlot() < 0)
        return;

    juce::String problem;
    tellIfFailed (list.saveProgramDialog (selectedSlot(), problem), problem);
}

//==============================================================================
void Plugin_Bank::textInputFinished (int requestId, int buttonId)
{
    // For the name requests only OK acts. The load question also acts on NO, which loads without
    // saving first.
    const bool ok = buttonId == TextInputCont::okId;
    const auto text = dialog.getText();

    // Dismissed first: what follows may tell a failure in the same dialog.
    dialog.dismiss();

    if (requestId == setCurrentRequest && ok)
        setCurrent (text);
    else if (requestId == renameRequest && ok)
        renameSlot();
    else if (requestId == loadBankRequest && (ok || buttonId == TextInputCont::noId))
        loadBank (ok);
}

void Plugin_Bank::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &list)
        return;

    // The list's event words are cleared without being read; the panel only refreshes listeners
    // and the preview on any change.
    list.events.clearQuick();
    notifyBankListeners();
    updatePreview();
}

//==============================================================================
void Plugin_Bank::setCurrent (const juce::String& name)
{
    if (selectedSlot() < 0)
        return;

    auto& bank = processor.getEngine().plugBank;
    juce::MemoryBlock record;
    // The live parameters are packed into one record for the selected slot, under the typed name
    // or "Untitled" when the name is empty.
    bank.packProgram (record, processor.getEngine().getParamMap(), name.isEmpty() ? juce::String ("Untitled") : name, selectedSlot());
    bank.setProgramData (selectedSlot(), record);
    // Marks the slots as differing from any bank file, so LOAD BANK will offer to save them.
    list.modified = true;
    list.repaint();
    notifyBankListeners();
    updatePreview();
}

void Plugin_Bank::renameSlot()
{
    if (selectedSlot() < 0)
        return;

    const auto text = dialog.getText();

    // A blank or whitespace-only name leaves the slot as it was. Listeners and the preview are
    // still refreshed.
    if (text.trim().isNotEmpty())
    {
        processor.getEngine().plugBank.setProgramName (selectedSlot(), text);
        list.modified = true;
        list.repaint();
    }

    notifyBankListeners();
    updatePreview();
}

void Plugin_Bank::loadBank (bool saveFirst)
{
    // Only a save that was carried out lets the slots go.
    if (! saveFirst || saveBankWithDialog())
    {
        juce::String problem;
        // On a damaged file the records it held are already in the slots, and the failed outcome
        // shows what was wrong.
        tellIfFailed (list.loadBankDialog (problem), problem);
        list.repaint();
    }

    notifyBankListeners();
}

bool Plugin_Bank::saveBankWithDialog()
{
    juce::String problem;
    const auto outcome = list.saveBankDialog (problem);
    tellIfFailed (outcome, problem);
    // Cancelled and failed both count as not done, so loadBank keeps the slots in either case.
    return outcome == FileMan::DialogOutcome::done;
}

void Plugin_Bank::tellIfFailed (FileMan::DialogOutcome outcome, const juce::String& problem)
{
    // The problem text has no full stop of its own, so the notice adds one.
    if (outcome == FileMan::DialogOutcome::failed)
        dialog.showNotice (problem + ".");
}

void Plugin_Bank::updatePreview()
{
    if (selectedSlot() < 0)
        return;

    // The preview is placed beside the list each time, so it follows the list's bounds as they
    // change.
    preview.setBounds (list.getRight() + 10, list.getY(), 340, 520);

    // Unpacked into a list of the panel's own: the live values are not touched.
    juce::MemoryBlock record;
    juce::Array<int> values;
    auto& bank = processor.getEngine().plugBank;
    bank.getProgramData (selectedSlot(), record);
    bank.unpackProgram (record, values);

    // The unpacked values are drawn against the model's program bank.
    preview.showPrograms (values, *processor.getEngine().model.programBank);
    preview.setTitle (list.getSlotName (selectedSlot()), false);
}

//==============================================================================
void Plugin_Bank::askForName (const juce::String& prompt, const juce::String& text, const juce::String& cancelCaption, const juce::String& okCaption, int requestId)
{
    dialog.askName (prompt, text, cancelCaption, okCaption, requestId);
}

void Plugin_Bank::askQuestion (const juce::String& prompt, const juce::String& cancelCaption, const juce::String& okCaption, const juce::String& noCaption, int requestId)
{
    dialog.askQuestion (prompt, cancelCaption, okCaption, noCaption, requestId);
}

//==============================================================================
void Plugin_Bank::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (presetBankPanelColour));
    g.setColour (juce::Colour (0xff0a0a0a));
    // Draws a 2-pixel dark line across the panel, 4 pixels below its top.
    g.fillRect (0, 4, getWidth(), 2);
}

void Plugin_Bank::resized()
{
    // The height is cut to whole 34-pixel rows after a 10-pixel margin at the top and bottom. For
    // example, a 600-pixel panel gives (580 / 34) * 34 = 17 * 34 = 578.
    list.setListBounds (20, 10, 334, ((getHeight() - 20) / 34) * 34);
    // Keeps an open dialog covering the whole panel.
    dialog.ownerResized();
    notifyBankListeners();
}
