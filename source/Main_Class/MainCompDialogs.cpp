#include "Main_Class/MainComp.h"

#include "MIDI_Engine/MidiCntrState.h"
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
    juce::ignoreUnused (open);
}

void MainComp::openTransferPanel (bool open, int direction)
{
    juce::ignoreUnused (open, direction);
}

void MainComp::openWriteDialog (bool open, int objectType, int channel, int number, int mode)
{
    juce::ignoreUnused (open, objectType, channel, number, mode);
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

    if (open)
        valuePopup.screen->showForControl (0, 0, getWidth(), getHeight(), control);
    else
        valuePopup.screen->hidePopup();
}

void MainComp::openLibraryManager (bool open)
{
    if (! open)
    {
        libraryManager = nullptr;
        return;
    }

    // Lib_Manager_Win (the processor) opens here, at the main window's x, y 0
    // and size, once the librarian is part of the program; a window that exists
    // comes to the front instead.
    if (libraryManager != nullptr)
        libraryManager->toFront (true);
}
