/*
 * Puts the arpeggiator panel over its opener's page and manages the preset chooser that the
 * panel's preset row opens. A report from the preset row opens a fresh chooser. The chooser's grid
 * then sends event words, which are handled in order: a pick word applies its preset, and a close
 * word ends the batch and closes the chooser. A closed chooser is hidden, unhooked and parked in
 * retiredChoosers, which is emptied later from the message loop, so it is not deleted while its
 * own notification is running. openProgramArpEditor points the engine at a channel and builds the
 * editor only when its holder has none.
 */
#include "arp_editor/Edit_Arp.h"

#include "arp_editor/APC_Container.h"
#include "arp_editor/Arp_Cont.h"
#include "MIDI_Engine/MidiCntrState.h"
#include "widgets/ArpPGrid.h"
#include "widgets/TavCont.h"

namespace
{
constexpr int chooserPickKind = 7;
constexpr int chooserCloseKind = 13;
} // namespace

Edit_Arp::Edit_Arp (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
    panel = std::make_unique<Arp_Cont> (engine);
    addAndMakeVisible (*panel);
    panel->getPresetRow().addChangeListener (this);
    panel->requestArpData();
}

Edit_Arp::~Edit_Arp()
{
    // The panel is still alive here because members are destroyed after this body, so the listener
    // comes off before the row goes.
    panel->getPresetRow().removeChangeListener (this);
}

std::unique_ptr<ArpPageHost> Edit_Arp::makePageHost (MidiCntrState& engine)
{
    return std::make_unique<Edit_Arp> (&engine);
}

void Edit_Arp::setScreenBounds (float, int x, int y, int w, int h)
{
    setBounds (x, y, w, h);
    panel->setBounds (0, 0, w, h);
}

//==============================================================================
void Edit_Arp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &panel->getPresetRow())
    {
        // The row's own words (its popup request) are not needed: any report opens the chooser.
        panel->getPresetRow().events.clear();
        openPresetChooser();
        return;
    }

    // After a close, late reports from the grid or the chooser find no chooser and are ignored.
    if (chooser == nullptr)
        return;

    if (source == &chooser->getGrid())
    {
        // The loop works on a copy and the list is cleared first; a close word ends the loop, and
        // any words after it in the same batch are dropped.
        const auto words = chooser->getGrid().events;
        chooser->getGrid().events.clear();

        for (auto word : words)
        {
            handleChooserEvent (word);

            if (EventWords::eventKind (word) == chooserCloseKind)
            {
                closePresetChooser();
                return;
            }
        }

        return;
    }

    if (source == chooser.get())
        closePresetChooser();
}

void Edit_Arp::openPresetChooser()
{
    // Any chooser still open is retired first, so at most one is shown and listened to.
    closePresetChooser();

    chooser = std::make_unique<APC_Container> (engine);
    addChildComponent (*chooser);
    chooser->setBounds (getLocalBounds());
    chooser->getGrid().addChangeListener (this);
    chooser->setVisible (true);
    chooser->addChangeListener (this);
}

void Edit_Arp::closePresetChooser()
{
    if (chooser == nullptr)
        return;

    // It may be inside its own (or its list's) notification: taken off now,
    // deleted once that has returned.
    chooser->removeChangeListener (this);
    chooser->getGrid().removeChangeListener (this);
    chooser->setVisible (false);
    removeChildComponent (chooser.get());
    retiredChoosers.add (chooser.release());

    // The SafePointer makes the deferred clear do nothing if the editor is deleted first; its
    // OwnedArray then deletes the retired choosers with it.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<Edit_Arp> (this)]
                                     {
                                         if (safe != nullptr)
                                             safe->retiredChoosers.clear();
                                     });
}

void Edit_Arp::handleChooserEvent (EventWord word)
{
    // Words of any other kind, the close word included, do nothing here; the caller's loop handles
    // the close.
    if (EventWords::eventKind (word) == chooserPickKind)
        applyPreset (EventWords::eventValue (word));
}

void Edit_Arp::applyPreset (int number)
{
    // The new number goes to both rows, and then the instrument's data is asked for again so the
    // panel can show the preset just picked.
    panel->getRow (Arp_Cont::arpPreset)->setValueAndNotify (number, false, true);
    panel->getPresetRow().setValueAndNotify (number, false, false);
    panel->requestArpData();
}

//==============================================================================
DovBut& Edit_Arp::getExitButton() { return panel->getExitButton(); }
juce::ChangeBroadcaster& Edit_Arp::getPanelBroadcaster() { return *panel; }
EventList& Edit_Arp::getPanelEvents() { return panel->events; }
TavCont* Edit_Arp::getPanelPopupControl() { return panel->getPopupControl(); }
void Edit_Arp::loadArpSegment (const juce::MemoryBlock& segment) { panel->loadArpSegment (segment); }

//==============================================================================
void openProgramArpEditor (std::unique_ptr<Edit_Arp>& editor, juce::Component& screen, MidiCntrState& engine,
                           int channel, dovbutListener& exitListener, juce::ChangeListener& panelListener)
{
    engine.arpTargetKind = 1;
    engine.arpTargetIndex = (juce::uint8) channel;

    // The editor is built and wired only when the holder has none; later calls reuse it, so the
    // exit and panel listeners are not added twice.
    if (editor == nullptr)
    {
        editor = std::make_unique<Edit_Arp> (&engine);
        screen.addChildComponent (*editor);
        editor->getPanel().getExitButton().addListener (&exitListener);
        editor->getPanel().addChangeListener (&panelListener);
    }

    // The editor is re-fitted on every open, so a screen resized since the last open is still
    // covered whole; setScreenBounds ignores the scale argument.
    editor->setScreenBounds (1.0f, 0, 0, screen.getWidth(), screen.getHeight());
    editor->setVisible (true);
}
