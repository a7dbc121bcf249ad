/*
 * Drives the connection check as a timer-paced state machine. startScan saves the engine's port
 * names and opens the first input. Each tick then either moves one port further through
 * tryNextPort or, once the engine's found flag is up, hands over to confirmation. Confirmation
 * asks the open combination, then the one before it, each for confirmSteps intervals, and either
 * ends with the instrument or goes back to the scan. Every exit ends with a change broadcast to
 * the owner through finishScan, which for the not-connected panel waits for a click.
 */
#include "MIDI_Folder/MIDI_scan.h"

#include "MIDI_Engine/MidiCntrState.h"

MIDI_scan::MIDI_scan (MidiCntrState* e) : engine (e)
{
    jassert (engine != nullptr);
}

MIDI_scan::~MIDI_scan()
{
    stopTimer();

    // Deleted in the middle of a check: the ports it tried are not the user's.
    if (phase != Phase::idle)
        engine->restorePorts (namesBeforeScan);
}

//==============================================================================
void MIDI_scan::startScan (int intervalMs)
{
    // Centred across a 1028-wide area, x = (1028 - 600) / 2 = 214, and placed 15 pixels below the
    // app bar.
    panelArea = { (1028 - 600) / 2, MidiCntrState::getAppBarHeight() + 15, 600, 100 };

    auto* ports = engine->getPorts();
    // Counted once per scan, so ports that come or go during it do not change how far it walks;
    // with no port object both counts are zero.
    inputCount = ports != nullptr ? ports->getInputNames().size() : 0;
    outputCount = ports != nullptr ? ports->getOutputNames().size() : 0;

    // Saved so that every exit other than a confirmed instrument can give these back to the
    // engine.
    namesBeforeScan = engine->getPortNames();
    engine->deviceFound = false;
    scanInterval = intervalMs;
    inputPosition = 0;
    outputPosition = 0;
    nextSelectsInput = false;
    notConnected = false;
    phase = Phase::scanning;
    // Read before any selection, so the first step's previous combination is the one that was open
    // when the scan began.
    currentStep = getOpenCombination();

    // This call selects input position 1 and leaves the output as it is; the ticks that follow
    // walk the outputs for that input.
    tryNextPort (true, 0, 0);
}

void MIDI_scan::tryNextPort (bool selectInput, int i, int o)
{
    if (selectInput)
    {
        // Stored one ahead, so the next tick, which passes the stored positions back in, moves on
        // by one.
        inputPosition = i + 1;

        // Input positions 1 to inputCount + 1 are selected in turn; the call that would select
        // inputCount + 2 ends the walk instead.
        if (i >= inputCount + 1)
        {
            // Every input has been tried.
            if (engine->deviceFound)
                beginConfirmation();
            else
                endWithoutInstrument();

            return;
        }

        engine->selectInputPort (i + 1);
        // Each new input starts its output walk again from position 1.
        outputPosition = 0;
        nextSelectsInput = false;
    }
    else
    {
        outputPosition = o + 1;

        // Outputs are walked up to position outputCount + 1; one step past that leaves the ports
        // unchanged, asks again on them and makes the next step an input step.
        if (o < outputCount + 1)
            engine->selectOutputPort (o + 1);
        else
            nextSelectsInput = true;
    }

    // Read back from the port object rather than from the positions, so a port that failed to open
    // is recorded as the index actually open, or -1.
    previousStep = currentStep;
    currentStep = getOpenCombination();
    sendRequestAndWait();
}

void MIDI_scan::sendRequestAndWait()
{
    startTimer (scanInterval);
    engine->sendIdentityRequest();
}

void MIDI_scan::timerCallback()
{
    // Every step restarts the timer itself, so the repeating timer is stopped on each tick.
    stopTimer();

    switch (phase)
    {
        case Phase::scanning:
            if (engine->deviceFound)
                beginConfirmation();
            else
                tryNextPort (nextSelectsInput, inputPosition, outputPosition);
            break;

        case Phase::confirmingCurrent:
        case Phase::confirmingPrevious:
            continueConfirmation();
            break;

        // Ticks after the check has ended do nothing.
        case Phase::idle:
            break;
    }
}

//==============================================================================
// The found flag only says that some request was answered, perhaps one sent
// on an earlier combination. The combination in use is asked again; when it
// stays silent, the one before it (the only other whose request can still have
// been answered) is asked; when that too stays silent the scan goes on.

void MIDI_scan::beginConfirmation()
{
    phase = Phase::confirmingCurrent;
    confirmStepsLeft = confirmSteps;
    sendRequestAndWait();
}

void MIDI_scan::continueConfirmation()
{
    // An answer at any tick of either confirmation phase ends the scan with whatever ports are
    // open at that moment.
    if (engine->deviceFound)
    {
        endWithInstrument();
        return;
    }

    // With confirmSteps = 3 the decrement gives 2 and 1, which restart the timer, then 0, which
    // moves on, so each combination gets three intervals.
    if (--confirmStepsLeft > 0)
    {
        startTimer (scanInterval);
        return;
    }

    // When the previous step opened the same combination there is nothing else to ask, so the scan
    // resumes at once.
    if (phase == Phase::confirmingCurrent && previousStep != currentStep)
    {
        phase = Phase::confirmingPrevious;
        confirmStepsLeft = confirmSteps;
        selectCombination (previousStep);
        sendRequestAndWait();
        return;
    }

    resumeScan();
}

void MIDI_scan::resumeScan()
{
    // Puts back the combination the scan had reached before stepping back, then takes the next
    // step from the stored positions.
    selectCombination (currentStep);
    phase = Phase::scanning;
    tryNextPort (nextSelectsInput, inputPosition, outputPosition);
}

MIDI_scan::Combination MIDI_scan::getOpenCombination() const
{
    Combination open;

    // Without a port object both sides stay -1.
    if (auto* ports = engine->getPorts())
    {
        open.input = ports->isInputOpen() ? ports->getInputIndex() : -1;
        open.output = ports->isOutputOpen() ? ports->getOutputIndex() : -1;
    }

    return open;
}

void MIDI_scan::selectCombination (const Combination& wanted)
{
    const auto open = getOpenCombination();

    // The select calls take the index plus one, so -1 (nothing open) becomes 0; a side that
    // already matches is not selected again.
    if (wanted.input != open.input)
        engine->selectInputPort (wanted.input + 1);

    if (wanted.output != open.output)
        engine->selectOutputPort (wanted.output + 1);
}

//==============================================================================
void MIDI_scan::endWithInstrument()
{
    phase = Phase::idle;
    // Idle is set first, so finishScan below keeps the ports found instead of restoring the saved
    // ones.
    engine->updatePortFile (1);
    finishScan();
}

void MIDI_scan::endWithoutInstrument()
{
    phase = Phase::idle;
    // The panel stays up; finishScan, and with it the owner's report, follows only on a click and
    // finds the phase already idle.
    engine->restorePorts (namesBeforeScan);
    showNotConnected();
}

void MIDI_scan::finishScan()
{
    stopTimer();

    // Only a check still under way, such as one ended by a click, needs the saved ports back; both
    // normal endings set idle before reaching here.
    if (phase != Phase::idle)
    {
        phase = Phase::idle;
        engine->restorePorts (namesBeforeScan);
    }

    sendChangeMessage();
}

void MIDI_scan::showNotConnected()
{
    notConnected = true;
    setBounds (panelArea);
    setAlwaysOnTop (false);
    // Switching off first turns the call to true into a change, so it takes effect even when the
    // flag was already set.
    setAlwaysOnTop (true);
    setVisible (true);
}

void MIDI_scan::mouseDown (const juce::MouseEvent&)
{
    finishScan();
}

void MIDI_scan::paint (juce::Graphics& g)
{
    // Nothing is drawn during the scan; the panel is made visible only by showNotConnected.
    if (! notConnected)
        return;

    // Inset by one pixel so most of the 3-pixel outline, which is centred on the box edge, stays
    // inside the bounds.
    const auto box = juce::Rectangle<float> (1.0f, 1.0f, (float) panelArea.getWidth() - 2.0f, (float) panelArea.getHeight() - 2.0f);

    g.setColour (juce::Colour (0xee15222a));
    g.fillRoundedRectangle (box, 10.0f);
    g.setColour (juce::Colour (0xddffffff));
    g.drawRoundedRectangle (box, 10.0f, 3.0f);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ("Arial", 17.0f, juce::Font::bold));
    g.drawSingleLineText ("NOT CONNECTED!", 10, 30);
    g.setFont (juce::Font ("Arial", 15.0f, juce::Font::plain));
    g.drawSingleLineText ("- Check USB/MIDI cables.", 30, 55);
}
