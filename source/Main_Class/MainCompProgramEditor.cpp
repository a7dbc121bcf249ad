// The hub's part for the program editors: opening, closing and laying them
// out, the FX-chain selector over them, and their event words.
#include "Main_Class/MainComp.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "live_screens/KeyBrd.h"
#include "processor/MivaroAudioProcessor.h"

void MainComp::openProgramEditor (bool open, int channel)
{
    if (open)
    {
        // The channel's program decides: an organ program opens ProgramDW5Edit,
        // any other ProgramEdit, each built at its first opening and kept.
        const auto* edit = engine.model.programEdits[channel];

        if (edit == nullptr)
            return;

        if (edit->isDW5Program())
        {
            if (! organEditor.exists())
            {
                organEditor.screen = std::make_unique<ProgramDW5Edit> (&mivaroProcessor);
                addChildComponent (*organEditor.get());
                organEditor.get()->addChangeListener (this);
            }

            // One program editor at a time: the other one hides.
            hideProgramEditor (programEditor);
            programList.shown = false;
            organEditor.shown = true;
            organEditor.get()->showScreen (channel, getProgramEditorArea());
            keepKeyboardInFront();
            return;
        }

        hideProgramEditor (organEditor);

        if (! programEditor.exists())
        {
            programEditor.screen = std::make_unique<ProgramEdit> (&mivaroProcessor);
            addChildComponent (*programEditor.get());
            programEditor.get()->addChangeListener (this);
        }

        programList.shown = false; // iPrgSelClass::hide once the program list is built
        programEditor.shown = true;
        programEditor.get()->showScreen (channel, getProgramEditorArea());
        keepKeyboardInFront();
        return;
    }

    if (hideProgramEditor (organEditor))
        openCurrentProgramSelection (true);

    if (hideProgramEditor (programEditor))
        openCurrentProgramSelection (true);
}

template <typename Editor>
bool MainComp::hideProgramEditor (ScreenSlot<Editor>& slot)
{
    if (! slot.isShown())
        return false;

    slot.shown = false;
    slot.get()->hideScreen();
    return true;
}

void MainComp::keepKeyboardInFront()
{
    if (isKeyboardShown() && keyboard != nullptr)
        bringToFront (*keyboard);
}

void MainComp::showProgramEditor (bool open, int channel)
{
    if (open)
        closeOtherScreens();

    openProgramEditor (open, channel);
}

void MainComp::hideProgramEditors()
{
    hideProgramEditor (organEditor);
    hideProgramEditor (programEditor);
}

void MainComp::layoutProgramEditors()
{
    if (programEditor.isShown())
        programEditor.get()->showScreen (programEditor.get()->getChannel(), getProgramEditorArea());

    if (organEditor.isShown())
        organEditor.get()->showScreen (organEditor.get()->getChannel(), getProgramEditorArea());
}

void MainComp::openEditorFxChainSelector (bool open, int slot, int channel, int chain, bool fromEditor)
{
    if (open)
    {
        if (! fromEditor)
            return;

        openFxChainSelector (true, slot, channel, chain, true);

        // Only a selector that opened covers the editor: the editor is hidden
        // with its flag left set, which marks the editor to return to.
        if (fxChainSelector.isShown() && programEditor.isShown())
            programEditor.get()->hideScreen();

        return;
    }

    deleteScreen (fxChainSelector);

    if (programEditor.isShown())
        programEditor.get()->showScreen (programEditor.get()->getChannel(), getProgramEditorArea());
}

bool MainComp::handleProgramEditorChange (juce::ChangeBroadcaster* source)
{
    // Each list is emptied first: a word's handling may make the editor post again.
    if (auto* editor = programEditor.get(); editor != nullptr && source == editor)
    {
        const auto events = editor->events;
        editor->events.clear();
        handleProgramEditEvents (events, editor->popupControl);
        return true;
    }

    if (auto* import = layerImport.get(); import != nullptr && source == import)
    {
        const auto events = import->events;
        import->events.clear();

        for (auto word : events)
            if (MidiCntrState::eventKind (word) == Prg_Copy::exitKind)
                openProgramCopy (false, 0, 0, 0);

        return true;
    }

    if (auto* organ = organEditor.get(); organ != nullptr && source == organ)
    {
        const auto events = organ->events;
        organ->events.clear();
        handleProgramDW5EditEvents (events, organ->popupControl);
        return true;
    }

    return false;
}

void MainComp::openProgramCopy (bool open, int channel, int c, int d)
{
    if (! open)
    {
        // The editor it was opened from comes back, and shows the program again.
        if (deleteScreen (layerImport) && programEditor.isShown())
            programEditor.get()->showScreen (programEditor.get()->getChannel(), getProgramEditorArea());

        return;
    }

    if (! layerImport.exists())
    {
        // c: the layer a copy replaces; d: the import mode, kept by the screen.
        layerImport.screen = std::make_unique<Prg_Copy> (&engine, channel, c, d);
        layerImport.get()->getGrid()->setObjectType (programType, 0);
        layerImport.get()->setBankMode (4, 0);
        addChildComponent (*layerImport.get());
        layerImport.get()->addChangeListener (this);
    }

    layerImport.shown = true;

    // The editor hides under it with its flag left set: the one to return to.
    if (programEditor.isShown())
        programEditor.get()->hideScreen();

    // In the content area like the editor it stands for: the bar and the
    // footer stay in view.
    const auto area = getContentArea();
    layerImport.get()->showScreen (area.getX(), area.getY(), area.getWidth(), area.getHeight());
}
