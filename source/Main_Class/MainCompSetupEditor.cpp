// The hub's side of the setup edit screen (built at its first opening, then
// shown and hidden) and of its zone import screen (built at each opening);
// their reports come back here.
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

void MainComp::openSetupCopy (bool open, int zone, int c)
{
    juce::ignoreUnused (c);

    if (open)
    {
        if (! zoneImport.exists())
        {
            zoneImport.screen = std::make_unique<Stp_Copy> (&engine, zone & 15, 0);
            addChildComponent (*zoneImport.get());
            zoneImport.get()->addChangeListener (this);
        }

        // The editor waits hidden under the import screen, and only comes
        // back when the import closes (not on a window change meanwhile).
        if (setupEditor.isShown())
        {
            setupEditor.shown = false;
            setupEditor.get()->hideScreen();
        }

        zoneImport.shown = true;
        auto& screen = *zoneImport.get();
        screen.getGrid().setObjectType (Stp_Copy::objectContext, 0);
        screen.setBankMode (4, 0);
        layoutZoneImport();
        return;
    }

    if (! zoneImport.exists())
        return;

    zoneImport.get()->removeChangeListener (this);
    deleteScreen (zoneImport);

    // Back to the zone, page and setup number the editor had.
    if (setupEditor.exists())
    {
        setupEditor.shown = true;
        bringToFront (*setupEditor.get());
        setupEditor.get()->restoreScreen (0, getContentArea());
    }
}

void MainComp::layoutZoneImport()
{
    // In the content area like the editor it stands for: the bar and the
    // footer stay in view.
    const auto area = getContentArea();
    zoneImport.get()->showScreen (area.getX(), area.getY(), area.getWidth(), area.getHeight());
}

bool MainComp::routeSetupEditorChange (juce::ChangeBroadcaster* source)
{
    // Any report of the import screen closes it (it only reports EXIT).
    if (zoneImport.exists() && source == zoneImport.get())
    {
        openSetupCopy (false, 0, 0);
        return true;
    }

    if (! setupEditor.exists() || source != setupEditor.get())
        return false;

    // The list is emptied before the words act: EXIT hides the editor.
    auto& editor = *setupEditor.get();
    const auto events = editor.events;
    editor.events.clear();
    handleSetupEditEvents (events, editor.getPopupControl());
    return true;
}
