#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/** The connection check: while the instrument has not answered, tries the
    system's MIDI inputs and outputs one combination per interval, sending the
    identity request on each, and stops once the instrument has answered. When
    no combination answers it shows "NOT CONNECTED!" and waits for a click.

    Its owner adds it as a hidden child, listens to its change broadcast (sent
    once the check is over, or on a click) and then deletes it; the broadcast
    arrives asynchronously, so the panel is never deleted from inside its own
    callbacks. Message thread only.

    An answer is only believed once the combination in use answers a request
    of its own: a reply that arrives late, after the scan has moved on, is
    checked against the combination it may have come from, so the scan never
    ends on a port that does not reach the instrument. A scan that ends without
    the instrument (or is deleted before it ends) gives the engine back the
    saved port names and ports it had; a successful one writes the ports it
    found to the port-name file. */
class MIDI_scan : public juce::Component,
                  public juce::ChangeBroadcaster,
                  public juce::Timer
{
public:
    explicit MIDI_scan (MidiCntrState* engine);
    ~MIDI_scan() override;

    /** Starts a check that gives each step this many milliseconds. */
    void startScan (int intervalMs);

    /** One step: selects the next input (selectInput) or output after the
        given 1-based positions, then sends the identity request. */
    void tryNextPort (bool selectInput, int inputPosition, int outputPosition);

    /** Stops the check and tells the owner. */
    void finishScan();

    /** Brings the panel to the front above its siblings and shows it. */
    void showNotConnected();

    /** Ends the step under way (the timer calls it). */
    void timerCallback() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

    bool isNotConnected() const noexcept { return notConnected; }
    bool isScanning() const noexcept { return phase != Phase::idle; }

    /** Where the panel is placed (in its owner) when it is shown. */
    juce::Rectangle<int> getPanelArea() const noexcept { return panelArea; }

    /** How many intervals a combination is given to answer its own request
        before it counts as silent. */
    static constexpr int confirmSteps = 3;

private:
    /** The 0-based open indices of the port object (-1 none). */
    struct Combination
    {
        int input = -1;
        int output = -1;
        bool operator== (const Combination& other) const noexcept { return input == other.input && output == other.output; }
        bool operator!= (const Combination& other) const noexcept { return ! operator== (other); }
    };

    enum class Phase
    {
        idle,
        scanning,
        confirmingCurrent,
        confirmingPrevious
    };

    void sendRequestAndWait();
    void recordStep();
    void beginConfirmation();
    void continueConfirmation();
    void resumeScan();
    void selectCombination (const Combination& combination);
    Combination getOpenCombination() const;
    void endWithoutInstrument();
    void endWithInstrument();

    MidiCntrState* const engine;
    int scanInterval = 200;
    bool nextSelectsInput = false;
    bool notConnected = false;
    int inputPosition = 0;
    int outputPosition = 0;
    int inputCount = 0;
    int outputCount = 0;
    juce::Rectangle<int> panelArea;

    Phase phase = Phase::idle;
    Combination currentStep, previousStep;
    int confirmStepsLeft = 0;
    juce::StringArray namesBeforeScan;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_scan)
};
