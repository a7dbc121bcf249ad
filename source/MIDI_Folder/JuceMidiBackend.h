/*
 * Declares a stateless backend over JUCE's MIDI classes: every call is answered by the platform
 * directly, and opened devices come back wrapped in the engine's port interfaces, or as nullptr
 * when they cannot be opened.
 */
#pragma once

#include "MIDI_Folder/MidiPortBackend.h"

/** The platform's MIDI devices through juce::MidiInput and juce::MidiOutput. */
class JuceMidiBackend : public MidiPortBackend
{
public:
    JuceMidiBackend() = default;
    ~JuceMidiBackend() override = default;

    juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier,
                                              juce::MidiInputCallback* callback) override;
    std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) override;
    double getMillisecondCounterHiRes() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceMidiBackend)
};
