#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

/** An open MIDI input as the platform gives it. Destroying it closes it. */
class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;

    /** From now on the platform's MIDI thread calls the callback. */
    virtual void start() = 0;

    /** Returns only after a callback under way has finished. */
    virtual void stop() = 0;
};

/** An open MIDI output as the platform gives it: it hands messages to the
    system at once. Destroying it closes it. Queuing and timing are done above
    it (MidiOutputPort), the same for every backend. */
class MidiOutputDevice
{
public:
    virtual ~MidiOutputDevice() = default;

    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;

    /** One long SysEx message, cut into the pieces it is sent in. The backend
        decides how the pieces reach the port: ALSA encodes every call as a
        message of its own, so there the pieces go out joined, as one message. */
    virtual void sendSysexPiecesNow (const juce::Array<juce::MemoryBlock>& pieces) = 0;
};

/** What the port object needs of the platform's MIDI: the device lists,
    opening by identifier, and a millisecond clock. */
class MidiPortBackend
{
public:
    virtual ~MidiPortBackend() = default;

    /** The devices present, in the platform's order. */
    virtual juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) = 0;

    /** Null when the device does not open. */
    virtual std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier,
                                                      juce::MidiInputCallback* callback) = 0;

    /** Null when the device does not open. */
    virtual std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) = 0;

    /** Milliseconds from an arbitrary start, never going backwards. */
    virtual double getMillisecondCounterHiRes() = 0;

    /** The backend a port object uses when it is given none: the one set with
        setDefault, else the platform's (JUCE) backend. */
    static std::shared_ptr<MidiPortBackend> getDefault();

    /** Makes every port object created afterwards use this backend (null
        restores the platform's). Set it before any port object exists. */
    static void setDefault (std::shared_ptr<MidiPortBackend> backend);
};
