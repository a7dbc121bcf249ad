#include "Main_Class/MainComp.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "MIDI_Folder/MIDI_PORTS_IO.h"
#include "live_screens/ChMixerComp.h"
#include "live_screens/KeyBrd.h"
#include "processor/MivaroAudioProcessor.h"
#include "widgets/TavCont.h"

// What the hub does with each screen's report: change broadcasts with a code
// or an event list, and the selectors' direct calls.

namespace
{
// Event word kinds the screens report.
enum EventKind
{
    picked = 7,
    mixerSlot = 12,
    exitKind = 13,
    chosenWithoutSending = 14,
    editKind = 15,
    infoKind = 16,
    popupKind = 19,
    writeKind = 20,
    writeBankKind = 21,
    importFirstKind = 22,
    importSecondKind = 23,
    otherFavouriteKind = 24,
    parametersKind = 25,
    writtenKind = 26
};

constexpr int programContext = 11;
constexpr int setupContext = 114;

// The program's Insert, AUX 1 and AUX 2 chain fields: a control bound to one
// opens the FX-chain selector for slot 0, 3 or 6 instead of a value popup.
int chainSlotForParameter (int parameterNumber) noexcept
{
    switch (parameterNumber)
    {
        case 84: return 0;
        case 96: return 3;
        case 108: return 6;
        default: return -1;
    }
}
} // namespace

//==============================================================================
void MainComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The first sender that matches acts; the others are not asked. The
    // keyboard panel and its wheels come first while the keyboard is shown.
    if (keyboard != nullptr && isKeyboardShown())
    {
        if (source == keyboard.get())
        {
            handleKeyboardDrag (keyboard->commandCode);
            return;
        }

        if (source == keyboard->getModWheel())
        {
            sendKeyboardModWheel();
            return;
        }

        if (source == keyboard->getPitchWheel())
        {
            sendKeyboardPitchWheel();
            return;
        }
    }

    if (appBar != nullptr && source == appBar.get())
    {
        handleBarRequest (appBar->code);
        return;
    }

    if (appFoot != nullptr && source == appFoot.get())
    {
        handleFooterDrag (appFoot->code);
        return;
    }

    if (routeLiveScreenChange (source))
        return;

    if (aboutShowing && aboutPanel != nullptr && source == aboutPanel.get())
    {
        const bool wasSplash = aboutPanel->splash;
        openScreen (aboutScreen, false);

        // The end of the start-up splash switches to program mode; the mode
        // goes to the instrument twice, as the instrument has always had it.
        if (wasSplash)
        {
            setPlayMode (1, true);
            setPlayMode (1, true);
            tellEngineNotices();
        }

        return;
    }

    if (transferPanel.isShown() && source == transferPanel.get())
    {
        if (transferPanel.get()->exitCode == RecTrn::exitId)
            openTransferPanel (false, 0);

        return;
    }

    if (writeDialog.isShown() && source == writeDialog.get())
    {
        // The dialog's list is emptied while the dialog is surely still there.
        const auto events = writeDialog.get()->events;
        writeDialog.get()->events.clear();
        handleWriteEvents (events);
        return;
    }

    if (handleSelectorChange (source))
        return;

    if (handleProgramEditorChange (source))
        return;

    if (routeSetupEditorChange (source))
        return;

    if (libraryManager != nullptr && source == libraryManager->getManager())
    {
        handleLibraryManagerCode (libraryManager->getManager()->resultCode);
        return;
    }

    // The mixer, controls page, FX panels, import screens and virtual
    // parameter table report here once they are part of the program (their
    // slots are empty until then).
}

//==============================================================================
void MainComp::setPlayMode (int mode, bool send)
{
    playMode = mode;

    if (mode == 1)
    {
        if (send)
            mivaroProcessor.setEditMode (1);

        lightModeButtons (true);
        openCurrentProgramSelection (true);
    }
    else if (mode == 2)
    {
        if (send)
            mivaroProcessor.setEditMode (2);

        lightModeButtons (false);
        openSetupSelection (true);
    }

    if (isKeyboardShown() && keyboard != nullptr)
    {
        keyboard->setVisible (false);
        keyboard->setVisible (true);
    }
}

void MainComp::lightModeButtons (bool program)
{
    if (appBar == nullptr)
        return;

    appBar->getButtonWithId (AppBar::programButton)->setToggle (program);
    appBar->getButtonWithId (AppBar::multiButton)->setToggle (! program);
}

void MainComp::toggleAboutPanel()
{
    openScreen (aboutScreen, ! aboutShowing);
}

void MainComp::handleBarRequest (int code)
{
    if (transferPanel.isShown())
        return;

    // With the MIDI setup page up, any request (a drag included) only closes it.
    if (midiSetupPage.isShown())
    {
        openMidiSetup (false);
        return;
    }

    switch (code)
    {
        case 75:
            showAppMenu();
            break;
        case AppBar::midiButton:
            openScreen (midiSetupScreen, true);
            break;
        case AppBar::barDragged:
            winToolCommand (WinMovCan::moveCommand);
            break;
        case 127:
            showArrangementMenu();
            break;
        case AppBar::iconReleased:
            openLibraryManager (true);
            break;
        case AppBar::programButton:
            setPlayMode (1, true);
            break;
        case AppBar::multiButton:
            setPlayMode (2, true);
            break;
        case AppBar::mixerButton:
            openScreen (mixerScreen, true);
            break;
        case AppBar::controlsButton:
            openScreen (controlsScreen, true);
            break;
        case AppBar::aboutButton:
            toggleAboutPanel();
            break;
        case AppBar::keysButton:
            openScreen (keyboardScreen, ! isKeyboardShown());
            break;
        default:
            break;
    }
}

//==============================================================================
void MainComp::handleMixerEvent (EventWord word)
{
    const int channel = MidiCntrState::eventChannel (word);
    engine.setChannelIndex (channel);

    // The band highlights the current channel.
    if (auto* page = mixer.get())
        page->getHeader().repaint();

    if (MidiCntrState::eventKind (word) != mixerSlot)
        return;

    const int context = MidiCntrState::eventContext (word);

    if (context == programContext)
        openChannelProgramSelection (channel);
    else if (isFxChainSlot (context))
        openScreen (anyScreen, true, context, channel, juce::jmax (1, engine.getParamMap().getValue (ChannelParamMap::stripRow (channel, context))));
    else
        openScreen (anyScreen, true, context, channel, 1);
}

void MainComp::openChannelProgramSelection (int channel)
{
    engine.setChannelIndex (channel);
    engine.sendChannelSelect (channel);
    openScreen (anyScreen, true, programType, channel, engine.getChannelProgram (channel));
}

void MainComp::selectChannelProgram (int channel, int program, bool send)
{
    engine.setChannelProgramAndSend (ChannelParamMap::stripRow (channel, ChannelParamMap::programSlot), program, send);

    if (programParameters.isShown())
        programParameters.get()->scheduleProgramDisplay (channel, program);

    if (programList.isShown())
        programList.get()->showProgramInfo (channel, program);

    // PrgSelClass::scheduleProgramDisplay (channel, program) when the preview is shown.
}

void MainComp::selectSetup (int setup, bool send)
{
    engine.sendSelectedSetupValue (setup, send);
    engine.loadSetupIntoMulti (setup);

    if (setupSelector.isShown())
        setupSelector.get()->showSetupInfo (setup);
}

void MainComp::prgSelEvent (juce::uint64 word)
{
    const int channel = MidiCntrState::eventChannel (word);
    const int context = MidiCntrState::eventContext (word);
    const int value = MidiCntrState::eventValue (word);

    switch (MidiCntrState::eventKind (word))
    {
        case picked:
            if (context == programContext)
                selectChannelProgram (channel, value, true);
            // then ChMixerComp::applyParameterEvent (word, no send) when the mixer is shown
            break;

        case exitKind:
            openScreen (programSelectionScreen, false, programType, channel, value);
            break;

        case chosenWithoutSending:
            // The channel's own program is only shown (the list marks it when
            // it opens): reloading it would drop the channel's unsaved edits.
            if (context == programContext && value == engine.getChannelProgram (channel))
            {
                if (programList.isShown())
                    programList.get()->showProgramInfo (channel, value);
            }
            else if (context == programContext)
            {
                selectChannelProgram (channel, value, false);
            }
            else if (mixer.isShown())
            {
                mixer.get()->updateStripValue (ChannelParamMap::stripRow (channel, MidiCntrState::eventIndex (word)), value);
            }
            break;

        case editKind:
            closeOtherScreens();
            openProgramEditor (true, channel);
            break;

        case infoKind:
            openVptScreen (true, channel);
            break;

        case otherFavouriteKind:
            setPlayMode (2, true);

            // The same slot is pressed on the setup selector's panel, which selects the setup.
            if (auto* selector = setupSelector.get())
            {
                selector->showFavorites();
                selector->getFavourites().getPanel()->schedulePress (MidiCntrState::eventIndex (word));
            }
            break;

        case parametersKind:
            // The channel the list follows, as for EDIT and INFO.
            openProgramParameters (true, channel, engine.getChannelProgram (channel));
            break;

        case popupKind:
            if (auto* panel = programList.exists() ? programList.get()->getFavourites().getPanel() : nullptr)
                openValuePopup (true, &panel->getAssignControl());
            break;

        default:
            break;
    }
}

void MainComp::stpSelEvent (juce::uint64 word)
{
    const int value = MidiCntrState::eventValue (word);

    switch (MidiCntrState::eventKind (word))
    {
        case picked:
            selectSetup (value, true);
            break;

        case exitKind:
            openScreen (setupEditorScreen, false, MidiCntrState::eventContext (word), MidiCntrState::eventChannel (word), value);
            break;

        case chosenWithoutSending:
            selectSetup (value, false);
            break;

        case editKind:
            // The editor opens on the setup the selector shows.
            if (MidiCntrState::eventContext (word) == setupContext)
                openScreen (setupEditorScreen, ! setupEditor.isShown(), 0, 0, engine.getSelectedSetup());
            break;

        case otherFavouriteKind:
        {
            // The program goes into the current channel's row unsent; the
            // program selection that setPlayMode opens shows it. One the bank
            // lacks is never selected there, so it would stay in the row
            // without the instrument having it.
            const int channel = engine.getChannelIndex();

            if (engine.model.programBank->isValidProgram (value))
                engine.getParamMap().setValue (ChannelParamMap::stripRow (channel, ChannelParamMap::programSlot), value);

            setPlayMode (1, true);

            // The same slot is pressed on the program list's panel, which selects the program.
            if (auto* list = programList.get())
            {
                list->showFavorites();
                list->getFavourites().getPanel()->schedulePress (MidiCntrState::eventIndex (word));
            }
            break;
        }

        case popupKind:
            if (auto* panel = setupSelector.exists() ? setupSelector.get()->getFavourites().getPanel() : nullptr)
                openValuePopup (true, &panel->getAssignControl());
            break;

        default:
            break;
    }
}

//==============================================================================
void MainComp::refreshFxChainViews (int slot, int channel, int chain)
{
    if (fxChainSelector.isShown())
        fxChainSelector.get()->showChainInfo (channel, slot, chain);

    // The FX strip of each program screen on that channel reloads, the organ
    // screen's too. A screen on another channel keeps its own program.
    auto reload = [channel] (auto* screen)
    {
        if (screen != nullptr && screen->getChannel() == channel)
            screen->getFxPanel()->loadProgram (channel);
    };

    reload (programEditor.get());
    reload (organEditor.get());
}

void MainComp::handleFxcSelEvent (EventWord word, bool openedFromEditor)
{
    const int slot = MidiCntrState::eventContext (word);
    const int channel = MidiCntrState::eventChannel (word);
    const int chain = MidiCntrState::eventValue (word);

    switch (MidiCntrState::eventKind (word))
    {
        case picked:
        case chosenWithoutSending:
            if (isFxChainSlot (slot))
            {
                // A pick goes out through the mixer strip; a row chosen by
                // program is only shown there.
                if (auto* page = mixer.get())
                {
                    if (MidiCntrState::eventKind (word) == picked)
                        page->applyParameterEvent (word, true);
                    else
                        page->updateStripValue (ChannelParamMap::stripRow (channel, slot), chain);
                }

                if (auto* edit = engine.model.programEdits[channel])
                {
                    if (slot == 0)
                        edit->setInsertChain (chain);
                    else if (slot == 3)
                        edit->setAux1Chain (chain);
                    else
                        edit->setAux2Chain (chain);
                }
            }

            refreshFxChainViews (slot, channel, chain);
            break;

        case exitKind:
            if (openedFromEditor)
                openEditorFxChainSelector (false, slot, channel, chain, true);
            else
                openFxChainSelector (false, slot, channel, chain, false);
            break;

        case editKind:
            // The selector stays open under the panel, which brings it back.
            if (fxChainSelector.exists())
            {
                fxChainSelectorReturnId = engine.previousScreenId;
                fxChainSelector.get()->hide();
            }

            openFxEdit (true, slot, channel, chain);
            break;

        default:
            break;
    }
}

void MainComp::handleFxcSelEvents (const EventList& events, bool openedFromEditor)
{
    // The caller hands a copy: EXIT deletes the selector that owns the list,
    // and nothing after it is read.
    for (auto word : events)
    {
        handleFxcSelEvent (word, openedFromEditor);

        if (MidiCntrState::eventKind (word) == exitKind)
            return;
    }
}

void MainComp::handleFxEditEvent (EventWord word)
{
    if (MidiCntrState::eventKind (word) == exitKind)
        openScreen (fxEditScreen, false, MidiCntrState::eventContext (word), MidiCntrState::eventChannel (word),
                    MidiCntrState::eventValue (word));
}

void MainComp::handleFxEditEvents (const EventList& events)
{
    for (auto word : events)
    {
        handleFxEditEvent (word);

        if (MidiCntrState::eventKind (word) == exitKind)
            return;
    }
}

void MainComp::handleSetupEditEvents (const EventList& events, TavCont* lastPicked)
{
    for (auto word : events)
    {
        const int kind = MidiCntrState::eventKind (word);

        if (kind == exitKind)
            openSetupEditor (false, 0);
        else if (kind == popupKind)
            openValuePopup (true, lastPicked);
        else if (kind == writeKind || kind == writeBankKind)
            openWriteDialog (true, MidiCntrState::eventContext (word), 0, MidiCntrState::eventValue (word), kind);
        else if (kind == importFirstKind)
            openSetupCopy (true, MidiCntrState::eventChannel (word), 0);
    }
}

namespace
{
// The program editors' table; the two differ only in how kind 19 opens the
// FX-chain selector for a chain field.
template <typename OpenChainSelector, typename Hub>
void routeProgramEditorEvents (Hub& hub, const EventList& events, TavCont* lastPicked, OpenChainSelector&& openChainSelector)
{
    for (auto word : events)
    {
        const int kind = MidiCntrState::eventKind (word);
        const int channel = MidiCntrState::eventChannel (word);

        switch (kind)
        {
            case exitKind:
                hub.openProgramEditor (false, 0);
                break;

            case infoKind:
                hub.openVptScreen (true, channel);
                break;

            case popupKind:
            {
                const int slot = lastPicked != nullptr ? chainSlotForParameter (lastPicked->parameterNumber) : -1;

                if (slot >= 0)
                {
                    // The selector takes the screen: the rest of the list is dropped.
                    openChainSelector (slot, lastPicked->channel, lastPicked->getValue());
                    return;
                }

                hub.openValuePopup (true, lastPicked);
                break;
            }

            case writeKind:
            case writeBankKind:
                hub.openWriteDialog (true, MidiCntrState::eventContext (word), channel, MidiCntrState::eventValue (word), kind);
                break;

            case importFirstKind:
            case importSecondKind:
                hub.openProgramCopy (true, channel, MidiCntrState::eventIndex (word), kind == importFirstKind ? 0 : 1);
                break;

            default:
                break;
        }
    }
}
} // namespace

void MainComp::handleProgramEditEvents (const EventList& events, TavCont* lastPicked)
{
    routeProgramEditorEvents (*this, events, lastPicked, [this] (int slot, int channel, int chain)
                              { openEditorFxChainSelector (true, slot, channel, chain, true); });
}

void MainComp::handleProgramDW5EditEvents (const EventList& events, TavCont* lastPicked)
{
    routeProgramEditorEvents (*this, events, lastPicked, [this] (int slot, int channel, int chain)
                              { openFxChainSelector (true, slot, channel, chain, true); });
}

void MainComp::handleWriteEvents (const EventList& events)
{
    for (auto word : events)
    {
        const int kind = MidiCntrState::eventKind (word);

        if (kind == exitKind)
        {
            // Cancelled: the dialog goes, nothing is refreshed.
            deleteScreen (writeDialog);
            return;
        }

        if (kind == writtenKind)
        {
            openWriteDialog (false, MidiCntrState::eventContext (word), 0, MidiCntrState::eventValue (word), 0);
            return;
        }
    }
}

void MainComp::handleVptEvents (const EventList& events, TavCont* lastPicked)
{
    for (auto word : events)
    {
        const int kind = MidiCntrState::eventKind (word);

        if (kind == exitKind)
        {
            openVptScreen (false, 0);
        }
        else if (kind == popupKind)
        {
            openValuePopup (true, lastPicked);
        }
        else if (kind == writeKind || kind == writeBankKind)
        {
            openVptScreen (false, 0);
            openWriteDialog (true, MidiCntrState::eventContext (word), MidiCntrState::eventChannel (word),
                             MidiCntrState::eventValue (word), kind);
        }
    }
}

//==============================================================================
void MainComp::midiSetupCommand (int command, int value)
{
    if (midiSetupPage.isShown())
        handleMidiSetupCommand (command, value);
}

void MainComp::handleMidiSetupCommand (int command, int value)
{
    constexpr int clockSettingsItem = 43;

    auto* page = midiSetupPage.get();
    auto* ports = engine.getPorts();

    if (page == nullptr)
        return;

    switch (command)
    {
        case MIDI_Setup::pollCommand:
            engine.sendIdentityRequest();
            return;

        case MIDI_Setup::okCommand:
            openScreen (midiSetupScreen, false);
            engine.sendIdentityRequest();
            return;

        case MIDI_Setup::receiveCommand:
        case MIDI_Setup::transmitCommand:
            openScreen (midiSetupScreen, false);
            engine.readWriteSettings (1);
            openTransferPanel (true, command);
            return;

        case MIDI_Setup::inputArea:
            engine.selectInputPort (value);
            page->selectedInput = value;
            page->inputOpen = ports != nullptr && ports->isInputOpen();
            page->repaint (MIDI_Setup::getFrameArea());
            break;

        case MIDI_Setup::outputArea:
            engine.selectOutputPort (value);
            page->selectedOutput = value;
            page->outputOpen = ports != nullptr && ports->isOutputOpen();
            page->repaint (MIDI_Setup::getFrameArea());
            break;

        case MIDI_Setup::thirdArea:
        case 303:
            break;

        case 206:
            engine.sendMidiClock = value == 1;
            if (engine.settings.size() > clockSettingsItem)
                engine.settings.set (clockSettingsItem, value == 1 ? "1" : "0");
            break;

        default:
            return;
    }

    // Every port choice asks the instrument again and keeps the settings.
    engine.sendIdentityRequest();
    engine.readWriteSettings (1);
}

