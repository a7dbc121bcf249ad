#pragma once

#include "MIDI_Folder/MidiPortBackend.h"

#include <cstdlib>

namespace benchsupport
{
/** A MIDI cable's rate: 31,250 baud, ten bits a byte. */
constexpr double wireBytesPerSecond = 31250.0 / 10.0;

/** A private home (and so data folder) for the whole run, so a benchmark never
    reads or writes the user's files. Call before JUCE is initialised. */
inline void usePrivateHome()
{
    static const bool done = []
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("v7310-bench-home");
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        return true;
    }();
    juce::ignoreUnused (done);
}

/** No devices: the engine starts without ports. */
struct NoDevices : public MidiPortBackend
{
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool) override { return {}; }
    std::unique_ptr<MidiInputPort> openInput (const juce::String&, juce::MidiInputCallback*) override { return {}; }
    std::unique_ptr<MidiOutputDevice> openOutput (const juce::String&) override { return {}; }
    double getMillisecondCounterHiRes() override { return juce::Time::getMillisecondCounterHiRes(); }
};
} // namespace benchsupport
