// The hub's part for the program editors: opening, closing and laying them
// out, the FX-chain selector over them, and their event words.
#include "Main_Class/MainComp.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "live_screens/KeyBrd.h"
#include "processor/MivaroAudioProcessor.h"

juce::Rectangle<int> MainComp::getProgramEditorArea() const
{
    return { 0, MidiCntrState::getAppBarHeight(), getWidth(), getHeight() - 84 };
}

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
            if (organEditor.exists())
                organEditor.shown = true; // ProgramDW5Edit::showScreen (channel, area)
            return;
        }

        if (! programEditor.exists())
        {
            programEditor.screen = std::make_unique<ProgramEdit> (&mivaroProcessor);
            addChildComponent (*programEditor.get());
            programEditor.get()->addChangeListener (this);
        }

        programList.shown = false; // iPrgSelClass::hide once the program list is built
        programEditor.shown = true;
        programEditor.get()->showScreen (channel, getProgramEditorArea());

        if (isKeyboardShown() && keyboard != nullptr)
            bringToFront (*keyboard);

        return;
    }

    if (organEditor.isShown())
    {
        organEditor.shown = false; // after ProgramDW5Edit::hideScreen
        openCurrentProgramSelection (true);
    }

    if (programEditor.isShown())
    {
        programEditor.shown = false;
        programEditor.get()->hideScreen();
        openCurrentProgramSelection (true);
    }
}

void MainComp::showProgramEditor (bool open, int channel)
{
    if (open)
        closeOtherScreens();

    openProgramEditor (open, channel);
}

void MainComp::hideProgramEditors()
{
    if (organEditor.isShown())
        organEditor.shown = false; // after ProgramDW5Edit::hideScreen

    if (programEditor.isShown())
    {
        programEditor.shown = false;
        programEditor.get()->hideScreen();
    }
}

void MainComp::layoutProgramEditors()
{
    if (programEditor.isShown())
        programEditor.get()->showScreen (programEditor.get()->getChannel(), getProgramEditorArea());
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
    auto* editor = programEditor.get();

    if (editor == nullptr || source != editor)
        return false;

    // The list is emptied first: a word's handling may make the editor post again.
    const auto events = editor->events;
    editor->events.clear();
    handleProgramEditEvents (events, editor->popupControl);
    return true;
}
