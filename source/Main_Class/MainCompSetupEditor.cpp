// The hub's side of the setup edit screen: built at its first opening, then
// shown and hidden; its reports come back here.
#include "Main_Class/MainComp.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "processor/MivaroAudioProcessor.h"

void MainComp::openSetupEditor (bool open, int setup)
{
    if (open)
    {
        if (! setupEditor.exists())
        {
            setupEditor.screen = std::make_unique<SetupEdit> (&engine);
            addChildComponent (*setupEditor.get());
            setupEditor.get()->addChangeListener (this);
        }

        setupEditor.shown = true;
        bringToFront (*setupEditor.get());
        const auto area = getContentArea();
        setupEditor.get()->showScreen (setup, area.getX(), area.getY(), area.getWidth(), area.getHeight());
        return;
    }

    // Only an editor that is shown is closed: the setup selector's EXIT comes
    // here too and must not bring the selector back or resend the mode.
    if (! setupEditor.isShown())
        return;

    setupEditor.shown = false;
    setupEditor.get()->hideScreen();

    // Back to the setup selector it was opened from; an editor opened without
    // one (it is built at the first MULTI) gives the mixer back instead.
    if (setupSelector.exists())
        restoreScreen (123);
    else
        openScreen (mixerScreen, true);

    mivaroProcessor.setEditMode (2);
}

bool MainComp::routeSetupEditorChange (juce::ChangeBroadcaster* source)
{
    if (! setupEditor.exists() || source != setupEditor.get())
        return false;

    // The list is emptied before the words act: EXIT hides the editor.
    auto& editor = *setupEditor.get();
    const auto events = editor.events;
    editor.events.clear();
    handleSetupEditEvents (events, editor.getPopupControl());
    return true;
}
