/*
 * Opens, lays out and closes three live screens held in slots (the controllers page, the virtual
 * parameter table and the FX edit panel), and routes their change broadcasts. Each slot's screen
 * is built at its first opening, added as a hidden child, and its shown flag records whether it
 * should be visible. The controllers page and the table are hidden and kept when closed;
 * closeVptScreen and closing the FX panel delete theirs. routeLiveScreenChange matches a
 * broadcaster against the shown mixer, FX panel or table and gives its emptied event list to that
 * screen's handler; any other source returns false.
 */
#include "Main_Class/MainComp.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "live_screens/ChMixerComp.h"
#include "live_screens/FxEditClass.h"
#include "live_screens/VinfoPclass.h"
#include "live_screens/kontrols.h"
#include "processor/MivaroAudioProcessor.h"
#include "widgets/i_Control.h"

// The live screens' openers and the event lists they report by: the mixer,
// the controllers page, the FX routing panel and the virtual parameter table.

void MainComp::openControls (bool open)
{
    if (! controlsPage.exists())
    {
        // Closing a page that was never built does nothing; only an open builds it.
        if (! open)
            return;

        controlsPage.screen = std::make_unique<kontrols> (&mivaroProcessor);
        addChildComponent (*controlsPage.get());
    }

    // The program editors hide on both an open and a close of this page.
    hideProgramEditors();
    controlsPage.shown = open;
    auto& page = *controlsPage.get();

    if (! open)
    {
        // Hidden, not deleted: the next open reuses the page.
        page.hide();
        return;
    }

    // The page always opens on channel 1, with every stored value.
    const auto area = getContentArea();
    page.setChannel (0);
    page.layout (area.getX(), area.getY(), area.getWidth(), area.getHeight());
    page.show();
    page.refreshAllParameters();
}

void MainComp::openVptScreen (bool open, int channel)
{
    if (! vptScreen.exists())
    {
        if (! open)
            return;

        vptScreen.screen = std::make_unique<VinfoPclass> (&engine);
        addChildComponent (*vptScreen.get());
        vptScreen.get()->addChangeListener (this);
    }

    vptScreen.shown = open;

    if (open)
    {
        const auto area = getContentArea();
        vptScreen.get()->show (channel, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    }
    else
    {
        vptScreen.get()->hide();
    }
}

void MainComp::closeVptScreen()
{
    if (! vptScreen.exists())
        return;

    // The value popup lets go of the table's number control before the table is deleted, and the
    // popup's shown flag is read back from the popup afterwards.
    if (auto* popup = valuePopup.get())
    {
        popup->releaseControl (&vptScreen.get()->getNumberControl());
        valuePopup.shown = popup->isShown();
    }

    deleteScreen (vptScreen);
}

void MainComp::openFxEdit (bool open, int slot, int channel, int chain)
{
    if (open)
    {
        // A panel that exists already is not shown again.
        if (fxEditPanel.exists())
            return;

        fxEditPanel.screen = std::make_unique<FxEditClass> (&engine);
        addChildComponent (*fxEditPanel.get());
        fxEditPanel.get()->addChangeListener (this);
        fxEditPanel.shown = true;

        const auto area = getContentArea();
        fxEditPanel.get()->show (channel, slot, area.getX(), area.getY(), area.getWidth(), area.getHeight(), chain);
        return;
    }

    // Closing a panel that is not shown does nothing.
    if (! fxEditPanel.isShown())
        return;

    fxEditPanel.get()->hide();

    // The earlier screen comes back only when deleteScreen returns true.
    if (deleteScreen (fxEditPanel))
        restoreScreen (engine.previousScreenId);
}

//==============================================================================
bool MainComp::routeLiveScreenChange (juce::ChangeBroadcaster* source)
{
    // Each list is copied and emptied before it is acted on: an event may
    // close the screen that holds it.
    const auto take = [] (EventList& list)
    {
        const auto events = list;
        list.clear();
        return events;
    };

    // Only shown screens are matched, so a broadcast from a hidden screen returns false.
    if (mixer.isShown() && source == mixer.get())
    {
        for (auto word : take (mixer.get()->events))
            handleMixerEvent (word);

        return true;
    }

    if (fxEditPanel.isShown() && source == fxEditPanel.get())
    {
        handleFxEditEvents (take (fxEditPanel.get()->events));
        return true;
    }

    if (vptScreen.isShown() && source == vptScreen.get())
    {
        auto& viewer = *vptScreen.get();
        handleVptEvents (take (viewer.events), &viewer.getNumberControl());
        return true;
    }

    return false;
}
