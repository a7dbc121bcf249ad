#include "Main_Class/MainComp.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "live_screens/ChMixerComp.h"
#include "live_screens/kontrols.h"
#include "processor/MivaroAudioProcessor.h"

// Draining the engine's two queues on the message thread, and the one-shot
// that follows a change of the edit mode.

namespace
{
constexpr int statusNoteOn = 0x90;
constexpr int statusController = 0xb0;
constexpr int statusPitchWheel = 0xe0;
constexpr int statusOnline = 3;
constexpr int statusOffline = 4;
constexpr int statusRefresh = 11;

constexpr int parameterChanged = 1;
} // namespace

//==============================================================================
void MainComp::stateChanged()
{
    // May run on any thread that posts; the drain itself runs on the message thread.
    triggerAsyncUpdate();
}

void MainComp::handleAsyncUpdate()
{
    // Each take empties its queue under the queue's lock, so an entry posted
    // meanwhile is either taken now or waits for the drain its post triggers.
    const auto statusEvents = engine.takeStatusEvents();
    const auto parameterEvents = engine.takeParameterEvents();

    for (auto word : statusEvents)
        handleStatusEvent ((juce::uint32) word);

    for (auto word : parameterEvents)
        dispatchParameterEvent ((juce::uint64) word);
}

void MainComp::handleStatusEvent (juce::uint32 word)
{
    const int kind = (int) ((word >> 24) & 0xff);
    const int channel = (int) ((word >> 16) & 0x0f);

    switch (kind)
    {
        case statusNoteOn:
            if (mixer.isShown())
                mixer.get()->getStrip (channel).getMeter().setLevel ((int) (word & 0x7f));
            break;

        case statusPitchWheel:
        case statusController:
            handleWheelEvent ((int) word);

            if (controlsPage.isShown())
            {
                if (kind == statusPitchWheel)
                    controlsPage.get()->setPitchBend (channel, (int) (((word & 0xffff) >> 7) & 0xff));
                else if (((word >> 8) & 0x7f) == 1)
                    controlsPage.get()->setModWheel (channel, (int) (word & 0x7f));
            }
            break;

        case statusRefresh:
            refreshFromState();
            break;

        case statusOnline:
        {
            const auto text = engine.getDeviceName() + ": ON-LINE";

            if (appFoot != nullptr)
                appFoot->setStatusText (text);

            // The connection check has moved the ports under the page.
            if (engine.portScanRunning && midiSetupPage.isShown())
                fillMidiSetupPorts (*midiSetupPage.get());

            if (midiSetupPage.isShown())
                midiSetupPage.get()->getStatusLabel().setText (text);

            break;
        }

        case statusOffline:
            if (appFoot != nullptr)
                appFoot->setStatusText ("OFF-LINE");

            if (midiSetupPage.isShown())
                midiSetupPage.get()->getStatusLabel().setText ("OFF-LINE");

            break;

        default:
            break;
    }
}

int MainComp::parameterEventValue (juce::uint64 word) noexcept
{
    const int value = (int) (word & 0xffff);
    return value > 32769 ? value - 65536 : value;
}

void MainComp::dispatchParameterEvent (juce::uint64 word)
{
    if (MidiCntrState::eventKind (word) != parameterChanged)
        return;

    handleParameterEvent (MidiCntrState::eventIndex (word), parameterEventValue (word));
}

void MainComp::handleParameterEvent (int row, int value)
{
    const auto& map = engine.getParamMap();

    if (! map.isValidRow (row))
        return;

    const int group = map.getGroup (row);

    if (group == ChannelParamMap::stripGroup)
    {
        if (mixer.isShown())
            mixer.get()->updateStripValue (row, value);

        if (programList.isShown())
            programList.get()->updateFromParameter (row, value);

        if (programParameters.isShown())
            programParameters.get()->updateFromParameter (row, value);

        return;
    }

    if (group == ChannelParamMap::controllerGroup)
    {
        // The drawbars follow their controllers whether the organ editor is
        // shown or not. Then, each when shown: the program parameters page and
        // the controllers page.
        if (auto* organ = organEditor.get())
            organ->getDrawbars()->updateDrawbar (row, value);

        if (programParameters.isShown())
            programParameters.get()->updateFromParameter (row, value);

        if (controlsPage.isShown())
            controlsPage.get()->updateParameter (row, value);

        return;
    }

    if (row == ChannelParamMap::playingModeRow)
    {
        // Several changes within the delay give one callback, after the last.
        pendingParameter = ChannelParamMap::playingModeRow;
        modeSwitchDeadline.start (*this, modeSwitchDelayMs);
    }
}

void MainComp::refreshFromState()
{
    const int mode = engine.getParamMap().getValue (ChannelParamMap::playingModeRow);

    if (mode == 1 || mode == 2)
        lightModeButtons (mode == 1);

    if (controlsPage.isShown())
        controlsPage.get()->refreshAllParameters();

    // The mixer follows whether shown or not: it is shown with these values.
    if (auto* page = mixer.get())
        page->refreshProgramSlots();
}

void MainComp::timerCallback()
{
    // The one-shot waits its full time after the last change.
    if (modeSwitchDeadline.restartIfEarly (*this))
        return;

    stopTimer();

    if (pendingParameter != ChannelParamMap::playingModeRow)
        return;

    pendingParameter = 0;

    // A PROGRAM or MULTI press has set the play mode already; a mode that
    // arrived from elsewhere (a loaded arrangement, a host) returns the window
    // to the mixer.
    if (engine.getParamMap().getValue (ChannelParamMap::playingModeRow) != playMode)
        openScreen (mixerScreen, true);
}
