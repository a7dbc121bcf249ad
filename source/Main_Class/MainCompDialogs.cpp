#include "Main_Class/MainComp.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "MIDI_Folder/MIDI_PORTS_IO.h"
#include "processor/MivaroAudioProcessor.h"
#include "widgets/i_Control.h"

// The dialogs and panels that lie over the screens; closeOtherScreens leaves them alone.

void MainComp::openAboutPanel (bool open, int timeoutMs)
{
    aboutShowing = open;

    if (open)
    {
        if (aboutPanel != nullptr)
            return;

        aboutPanel = std::make_unique<AboutPanel> (&engine, timeoutMs);
        addChildComponent (*aboutPanel);
        aboutPanel->setBounds (0, 0, getWidth(), getHeight());
        aboutPanel->setAlwaysOnTop (true);
        aboutPanel->addChangeListener (this);

        // Modal: clicks elsewhere in the window do nothing while it is up.
        aboutPanel->enterModalState (true);
        return;
    }

    if (aboutPanel == nullptr)
        return;

    aboutPanel->hidePanel();
    aboutPanel->removeChangeListener (this);
    retireScreen (std::move (aboutPanel));
}

void MainComp::openMidiSetup (bool open)
{
    if (! open)
    {
        // The ports the user chose (or the connection check found) are kept.
        if (midiSetupPage.exists())
            engine.updatePortFile (1);

        // The page may be closing from inside its own command: it goes later.
        deleteScreen (midiSetupPage);
        return;
    }

    // A new page at every opening.
    deleteScreen (midiSetupPage);
    midiSetupPage.screen = std::make_unique<MIDI_Setup>();
    auto& page = *midiSetupPage.screen;
    addChildComponent (page);
    page.addListener (this);
    fillMidiSetupPorts (page);
    bringToFront (page);
    const auto area = getContentArea();
    page.setPanelBounds (area.getX(), area.getY(), area.getWidth(), area.getHeight());
    midiSetupPage.shown = true;

    engine.sendIdentityRequest();
}

void MainComp::fillMidiSetupPorts (MIDI_Setup& page)
{
    auto* ports = engine.getPorts();

    if (ports == nullptr)
        return;

    const auto outputs = ports->getOutputNames();
    const auto inputs = ports->getInputNames();
    page.setPortLists (inputs, outputs);
    page.selectedInput = ports->getInputIndex() + 1;
    page.selectedOutput = ports->getOutputIndex() + 1;
    page.selectedThird = ports->getThirdPortIndex() + 1;
    page.inputOpen = ports->isInputOpen();
    page.outputOpen = ports->isOutputOpen();
    page.repaint();
}

void MainComp::openTransferPanel (bool open, int direction)
{
    if (! open)
    {
        // Closed from its own EXIT broadcast: it goes once that call has returned.
        if (transferPanel.shown)
            deleteScreen (transferPanel);

        return;
    }

    if (! transferPanel.shown)
    {
        deleteScreen (transferPanel);
        transferPanel.screen = std::make_unique<RecTrn> (&engine);
        addChildComponent (*transferPanel.screen);
        transferPanel.screen->addChangeListener (this);
        transferPanel.shown = true;
    }

    auto& panel = *transferPanel.screen;
    bringToFront (panel);
    panel.showScreen (getWidth(), getContentArea().getHeight(), direction);
}

void MainComp::openWriteDialog (bool open, int objectType, int channel, int number, int mode)
{
    if (open)
    {
        if (! writeDialog.exists())
        {
            writeDialog.screen = std::make_unique<WriteSnd> (&engine, objectType, number, channel);
            addChildComponent (*writeDialog.screen);
            writeDialog.screen->addChangeListener (this);
        }

        writeDialog.shown = true;
        writeDialog.screen->showScreen (0, 0, getWidth(), getHeight(), mode);
        return;
    }

    if (! writeDialog.exists())
        return;

    const int writtenType = writeDialog.screen->getObjectType();
    deleteScreen (writeDialog);

    // The screens of the written object's type follow the write.
    if (writtenType == WriteSnd::programContext)
    {
        if (organEditor.exists())
            showProgramEditor (false, 0);

        if (programEditor.exists())
            showProgramEditor (false, 0);

        if (auto* list = programList.get())
            list->selectUserObject (number);
    }
    else if (writtenType == WriteSnd::setupContext)
    {
        if (setupEditor.exists())
            openSetupEditor (false, 0);

        mivaroProcessor.setEditMode (2);

        if (auto* selector = setupSelector.get())
            selector->selectUserObject (number);
    }
}

void MainComp::openValuePopup (bool open, TavCont* control)
{
    if (open && control == nullptr)
        return;

    if (! valuePopup.exists())
    {
        if (! open)
            return;

        valuePopup.screen = std::make_unique<i_Control> (&engine);
        addChildComponent (*valuePopup.screen);
    }

    valuePopup.shown = open;

    // Over the screens only: the bar's window icons and the footer stay in view.
    if (open)
    {
        const auto area = getContentArea();
        valuePopup.screen->showForControl (area.getX(), area.getY(), area.getWidth(), area.getHeight(), control);
    }
    else
        valuePopup.screen->hidePopup();
}
