#include "Main_Class/MainComp.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "live_screens/ChMixerComp.h"
#include "live_screens/FxEditClass.h"
#include "live_screens/VinfoPclass.h"
#include "live_screens/kontrols.h"
#include "live_screens/KeyBrd.h"
#include "processor/MivaroAudioProcessor.h"
#include "widgets/i_Control.h"

// Screen management: one screen at a time, opened by kind or object type.
//
// Screens whose classes are not part of the program yet keep an empty slot:
// each opener below returns before it would touch one, and the comments name
// the screen's own calls that go at that place once the screen is there.

namespace
{
// Object types openScreen opens selectors by.
constexpr int algorithmType = 787;
constexpr int keymapType = 133;
constexpr int intonationType = 103;
constexpr int shiftPatternType = 163;
constexpr int velocityPatternType = 164;
constexpr int songType = 112;

// A screen that exists counts as shown again; false when there is none. The
// screens built at each opening (FX-chain selector, FX routing panel, the two
// import screens) are built by their opener first when none exists.
template <typename Slot>
bool markOpened (Slot& slot)
{
    if (! slot.exists())
        return false;

    slot.shown = true;
    return true;
}

} // namespace


//==============================================================================
void MainComp::openScreen (int kind, bool open, int objectType, int c, int d)
{
    if (onOpenScreen)
        onOpenScreen (kind, open, objectType, c, d);

    // The panels over the screens leave the others alone.
    switch (kind)
    {
        case aboutScreen:
            openAboutPanel (open, d);
            return;
        case midiSetupScreen:
            openMidiSetup (open);
            return;
        case keyboardScreen:
            toggleKeyboard (open);
            return;
        case fxEditScreen:
            // The routing panel lies over the FX-chain selector that opened it.
            openFxEdit (open, objectType, c, d);
            return;
        default:
            break;
    }

    // Closing a screen returns to the one before it; opening one brings back
    // nothing beneath it.
    closeOtherScreens (! open);

    switch (kind)
    {
        case mixerScreen:
            showMixer (open);
            return;
        case controlsScreen:
            openControls (open);
            return;
        case setupEditorScreen:
            openSetupEditor (open, d);
            return;
        case noScreen:
        case programEditorScreen:
            return;
        default:
            break;
    }

    if (isFxChainSlot (objectType))
    {
        openFxChainSelector (open, objectType, c, d, false);
        return;
    }

    switch (objectType)
    {
        case algorithmType:
            openAlgorithmSelector (open, 0, c, d);
            break;
        case keymapType:
            openKeymapSelector (open, c, d);
            break;
        case shiftPatternType:
            openShiftPatternSelector (open, c, d);
            break;
        case velocityPatternType:
            openVelocityPatternSelector (open, c, d);
            break;
        case intonationType:
            openIntonationSelector (open, c, d);
            break;
        case programType:
            openProgramSelection (open, c, d);
            break;
        case songType:
            openSongSelector (open, c, d);
            break;
        case setupType:
            openSetupSelector (open, c, d);
            break;
        default:
            break;
    }
}

void MainComp::closeOtherScreens (bool returnToPrevious)
{
    const juce::ScopedValueSetter<bool> closing (closingOtherScreens, ! returnToPrevious);

    // Each step acts only on a screen that exists and that this hub opened;
    // the calls nest (closing a program editor opens the program selection
    // through openScreen), so no step assumes it is the only run.
    if (controlsPage.isShown())
        openControls (false);

    if (mixer.isShown())
        showMixer (false);

    // The setup editor is only hidden here: bringing its selector back and
    // switching the instrument to multi mode belongs to its own EXIT, and
    // would otherwise follow a PROGRAM press with a second mode message.
    if (setupEditor.isShown())
    {
        setupEditor.shown = false;
        setupEditor.get()->hideScreen();
    }

    if (programEditor.isShown())
        showProgramEditor (false, 0);

    if (organEditor.isShown())
        showProgramEditor (false, 0);

    closeVptScreen();

    if (fxEditPanel.isShown())
        openFxEdit (false, 0, 0, 0);

    // The selectors may have hidden themselves; their own shown flags are asked too once they exist.
    if (algorithmSelector.isShown())
        openAlgorithmSelector (false, 0, 0, 0);
    if (fxChainSelector.isShown())
        openFxChainSelector (false, 0, 0, 0, false);
    if (keymapSelector.isShown())
        openKeymapSelector (false, 0, 0);
    if (intonationSelector.isShown())
        openIntonationSelector (false, 0, 0);
    if (shiftPatternSelector.isShown())
        openShiftPatternSelector (false, 0, 0);
    if (velocityPatternSelector.isShown())
        openVelocityPatternSelector (false, 0, 0);

    if (programList.isShown())
        openProgramSelection (false, 0, 0);
    programList.shown = false;

    if (setupSelector.isShown())
        openSetupSelector (false, 0, 0);

    if (songSelector.isShown())
        openSongSelector (false, 0, 0);

    toggleKeyboard (false);
}

void MainComp::closeAllScreens (bool all)
{
    // At destruction nothing is hidden or told first; the screens just go.
    mixer = {};
    controlsPage = {};
    setupSelector = {};
    songSelector = {};
    algorithmSelector = {};
    fxChainSelector = {};
    keymapSelector = {};
    intonationSelector = {};
    shiftPatternSelector = {};
    velocityPatternSelector = {};

    if (keyboard != nullptr)
    {
        keyboard->removeChangeListener (this);
        keyboard->getRangeStrip()->removeChangeListener (this);
        keyboard->getModWheel()->removeChangeListener (this);
        keyboard->getPitchWheel()->removeChangeListener (this);
    }

    keyboard = nullptr;

    midiSetupPage = {};
    aboutPanel = nullptr;
    transferPanel = {};
    writeDialog = {};
    vptScreen = {};
    libraryManager = nullptr;
    programList = {};
    setupEditor = {};
    programEditor = {};
    organEditor = {};
    valuePopup = {};
    programParameters = {};
    zoneImport = {};
    layerImport = {};
    retiredScreens.clear();

    if (all)
    {
        fxEditPanel = {};

        if (appBar != nullptr)
            appBar->removeChangeListener (this);
        if (appFoot != nullptr)
            appFoot->removeChangeListener (this);

        appBar = nullptr;
        appFoot = nullptr;
    }
}

void MainComp::restoreScreen (int screenId)
{
    if (closingOtherScreens)
        return;

    // Only a screen that exists records its id, so an empty slot restores nothing.
    switch (screenId)
    {
        case 115:
            if (markOpened (programEditor))
                programEditor.get()->showScreen (programEditor.get()->getChannel(), getProgramEditorArea());
            break;
        case 1151:
            if (markOpened (organEditor))
                organEditor.get()->showScreen (organEditor.get()->getChannel(), getProgramEditorArea());
            break;
        case 114:
            if (markOpened (setupEditor))
                setupEditor.get()->restoreScreen (0);
            break;
        case 113:
            if (markOpened (mixer))
                mixer.get()->restoreBounds();
            break;
        case 111:
            if (markOpened (controlsPage))
                controlsPage.get()->restoreBounds();
            break;
        case 116: restoreListSelector (algorithmSelector); break;
        case 118: restoreListSelector (keymapSelector); break;
        case 119: restoreListSelector (intonationSelector); break;
        case 120: restoreListSelector (shiftPatternSelector); break;
        case 121: restoreListSelector (velocityPatternSelector); break;
        case 122: restoreProgramList(); break;
        case 123: restoreSetupSelector(); break;
        case 124: restoreListSelector (songSelector); break;
        case FxcSelClass::screenId: restoreFxChainSelector(); break;
        default: break;                                        // 1171 and the rest: nothing
    }
}

//==============================================================================
// The openers of the screens

void MainComp::showMixer (bool open)
{
    if (! mixer.exists())
        return;

    mixer.shown = open;
    auto& page = *mixer.get();

    if (open)
    {
        hideProgramEditors();
        const auto area = getContentArea();
        page.layout (area.getX(), area.getY(), area.getWidth(), area.getHeight());
        page.show();
    }
    else
    {
        page.hide();
    }

    page.refreshProgramSlots();
}

void MainComp::openProgramSelection (bool open, int channel, int program)
{
    // In program mode the mixer stands as a strip above the list.
    if (open && engine.model.editMode == 1 && mixer.exists())
    {
        mixer.shown = true;
        mixer.get()->layout (0, MidiCntrState::getAppBarHeight(), getWidth(), 88);
        mixer.get()->show();
    }

    openProgramList (open, channel, program, getSelectorArea());

    if (programParameters.isShown())
        openProgramParameters (open, channel, program);

    if (isKeyboardShown() && keyboard != nullptr)
        bringToFront (*keyboard);
}

//==============================================================================
void MainComp::openSetupSelection (bool go)
{
    if (! go)
        return;

    openScreen (setupSelectionScreen, true, setupType, 0, juce::jmax (1, engine.getSelectedSetup()));
}

void MainComp::openCurrentProgramSelection (bool go)
{
    if (! go)
        return;

    const int channel = engine.getChannelIndex();
    openScreen (programSelectionScreen, true, programType, channel, engine.getChannelProgram (channel));
}

void MainComp::openMixerScreen (bool go)
{
    if (go)
        openScreen (mixerScreen, true);
}

void MainComp::openControlsScreen (bool go)
{
    if (go)
        openScreen (controlsScreen, true);
}
