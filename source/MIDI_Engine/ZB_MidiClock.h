#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The MIDI clock generator the processor holds. It keeps its clock, continue,
    stop and song-position messages ready and follows the engine's MIDI-clock
    flag, but nothing asks it for clock messages: the system sends no clock. */
class ZB_MidiClock
{
public:
    ZB_MidiClock() = default;

    void setClockEnabled (bool shouldSend) noexcept { clockEnabled = shouldSend; }
    bool isClockEnabled() const noexcept { return clockEnabled; }

    const juce::MidiMessage& getTimingClock() const noexcept { return timingClock; }
    const juce::MidiMessage& getContinue() const noexcept { return continueMessage; }
    const juce::MidiMessage& getStop() const noexcept { return stopMessage; }
    const juce::MidiMessage& getSongPosition() const noexcept { return songPosition; }

    double getLastPlayPosition() const noexcept { return lastPlayPosition; }
    double getPositionTolerance() const noexcept { return positionTolerance; }

private:
    juce::MidiMessage timingClock { juce::MidiMessage::midiClock() };
    juce::MidiMessage continueMessage { juce::MidiMessage::midiContinue() };
    juce::MidiMessage stopMessage { juce::MidiMessage::midiStop() };
    juce::MidiMessage songPosition { juce::MidiMessage::songPositionPointer (0) };
    double lastPlayPosition = -999.0;
    double positionTolerance = 0.001;
    bool clockEnabled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZB_MidiClock)
};
