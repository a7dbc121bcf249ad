/*
 * Adapts the platform's MIDI devices to the engine's port interfaces. Each of the two wrappers in
 * the anonymous namespace owns one opened JUCE device and forwards calls to it. The backend lists
 * devices, opens one by identifier and wraps it, or answers nullptr when opening fails. Long SysEx
 * arrives as a list of pieces: on Linux and BSD they are joined into one message, and elsewhere
 * they are sent one by one. The backend's high-resolution millisecond counter is the time base the
 * caller stamps outgoing messages with.
 */
#include "MIDI_Folder/JuceMidiBackend.h"

namespace
{
class JuceInputPort : public MidiInputPort
{
public:
    explicit JuceInputPort (std::unique_ptr<juce::MidiInput> in) : device (std::move (in)) {}

    void start() override { device->start(); }
    void stop() override { device->stop(); }

private:
    std::unique_ptr<juce::MidiInput> device;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceInputPort)
};

class JuceOutputDevice : public MidiOutputDevice
{
public:
    explicit JuceOutputDevice (std::unique_ptr<juce::MidiOutput> out) : device (std::move (out)) {}

    void sendMessageNow (const juce::MidiMessage& message) override { device->sendMessageNow (message); }

    void sendSysexPiecesNow (const juce::Array<juce::MemoryBlock>& pieces) override
    {
       #if JUCE_LINUX || JUCE_BSD
        // ALSA resets its encoder after every call, so a continuation piece
        // would not leave as part of the SysEx: hand the message over whole.
        juce::MemoryBlock whole;

        // Pieces are joined in their given order, so an empty list or empty pieces add nothing.
        for (const auto& piece : pieces)
            whole.append (piece.getData(), piece.getSize());

        // Nothing at all is sent when every piece was empty.
        if (whole.getSize() > 0)
            device->sendMessageNow (juce::MidiMessage (whole.getData(), (int) whole.getSize()));
       #else
        // Each non-empty piece goes out as a message of its own, in order, and an empty piece is
        // skipped rather than sent.
        for (const auto& piece : pieces)
            if (piece.getSize() > 0)
                device->sendMessageNow (juce::MidiMessage (piece.getData(), (int) piece.getSize()));
       #endif
    }

private:
    std::unique_ptr<juce::MidiOutput> device;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceOutputDevice)
};
} // namespace

juce::Array<juce::MidiDeviceInfo> JuceMidiBackend::getAvailableDevices (bool isInput)
{
    return isInput ? juce::MidiInput::getAvailableDevices()
                   : juce::MidiOutput::getAvailableDevices();
}

std::unique_ptr<MidiInputPort> JuceMidiBackend::openInput (const juce::String& identifier,
                                                           juce::MidiInputCallback* callback)
{
    // The device is wrapped but not started; the caller starts it after opening.
    if (auto device = juce::MidiInput::openDevice (identifier, callback))
        return std::make_unique<JuceInputPort> (std::move (device));

    return nullptr;
}

std::unique_ptr<MidiOutputDevice> JuceMidiBackend::openOutput (const juce::String& identifier)
{
    if (auto device = juce::MidiOutput::openDevice (identifier))
        return std::make_unique<JuceOutputDevice> (std::move (device));

    return nullptr;
}

// This is the clock the caller stamps outgoing messages against, so send times and queued due
// times share one time base.
double JuceMidiBackend::getMillisecondCounterHiRes()
{
    return juce::Time::getMillisecondCounterHiRes();
}
