#pragma once

#include "MIDI_Folder/MidiOutputPort.h"
#include "MIDI_Folder/MidiPortBackend.h"

/** One MIDI device of a device list; while open it owns the open device.
    Lists share entries, so an entry taken over into a rebuilt list keeps its
    open device. */
class MidiDeviceListEntry : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MidiDeviceListEntry>;

    explicit MidiDeviceListEntry (juce::MidiDeviceInfo info) : deviceInfo (std::move (info)) {}

    juce::MidiDeviceInfo deviceInfo;
    std::unique_ptr<MidiInputPort> inDevice;   // input lists only
    std::unique_ptr<MidiOutputPort> outDevice; // output lists only

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiDeviceListEntry)
};

/** The engine's MIDI port object: lists, opens and closes the devices, and is
    the one place every outgoing message leaves through.

    All sends, openings, closings and list refreshes are serialised by one lock.
    Devices are opened, started, stopped and destroyed outside that lock: the
    platform's MIDI thread holds its own lock while it calls the engine, and
    the engine may send from there, so waiting for that thread while holding
    ours would deadlock. */
class MIDI_PORTS_Control
{
public:
    using DeviceList = juce::ReferenceCountedArray<MidiDeviceListEntry>;

    /** With no backend given, MidiPortBackend::getDefault(). */
    MIDI_PORTS_Control();
    explicit MIDI_PORTS_Control (std::shared_ptr<MidiPortBackend> backend);

    /** Closes the input, then the output. */
    ~MIDI_PORTS_Control();

    //==============================================================================
    /** Rebuilds a device list from the platform when it has changed, keeping the
        entries (and their open devices) of devices still present. The open
        index follows its device; when that device has gone, the direction is
        closed. */
    void updateDeviceList (bool isInput);

    /** Closes the device at that position of the list; the index is kept. */
    void closeDevice (bool isInput, int index);

    /** Opens the device at a 0-based position of the list (the engine's
        setPort): index -1 and closed first; on success open, index = position.
        An input is opened with the callback and started. */
    void openDevice (bool isInput, int position, juce::MidiInputCallback* callback);

    /** Refills the name list of that direction from the platform. */
    juce::StringArray getInputNames();
    juce::StringArray getOutputNames();

    int getInputIndex() const;
    int getOutputIndex() const;
    int getThirdPortIndex() const noexcept { return thirdPortIndex; }
    bool isInputOpen() const;
    bool isOutputOpen() const;
    int getNumDevices (bool isInput) const;
    int getDeviceId() const noexcept { return sysexDeviceId; }

    //==============================================================================
    // Every send does nothing while no output is open.

    /** Every event due now; sample positions count as milliseconds. */
    void sendBufferNow (const juce::MidiBuffer& buffer);

    /** Every event due at now + delay + position * 1000 / samplesPerSecond. */
    void sendBufferAt (const juce::MidiBuffer& buffer, int delayMilliseconds, double samplesPerSecond);

    /** Channels 1 to 16; any other sends nothing. */
    void sendController (int channel, int controller, int value);
    void sendNoteOn (int channel, int note, int velocity);
    void sendNoteOff (int channel, int note);
    void sendPitchWheel (int channel, int position);

    /** One complete message F0 ... F7. Up to 256 bytes it is queued behind what
        was handed over before; a longer one is sent at once in 256-byte pieces,
        after the queued messages that are already due. */
    void sendSysex (const juce::MemoryBlock& message);

    /** F0 07 46 07 <device id>: the head of every message to the instrument. */
    static juce::MemoryBlock makeSysexHeader (int deviceId);

    /** Sends F0 07 46 07 <device id> payload F7. */
    void wrapSysex (const juce::MemoryBlock& payload);

    /** Sends the payload 20 <channel index> <hi> <lo>. */
    void sendProgramSelect (int channelIndex, int hi, int lo);

    static constexpr int sysexPieceSize = 256;

private:
    DeviceList& getList (bool isInput) { return isInput ? inputDevices : outputDevices; }
    static bool hasDeviceListChanged (const juce::Array<juce::MidiDeviceInfo>& available, const DeviceList& list);
    static MidiDeviceListEntry::Ptr findDevice (const juce::MidiDeviceInfo& info, const DeviceList& list);
    MidiOutputPort* getOpenOutput() const; // under the lock
    juce::StringArray refreshNames (bool isInput);
    void sendSingleMessage (const juce::MidiMessage& message);

    std::shared_ptr<MidiPortBackend> backend;

    int outputIndex = -1;
    int inputIndex = -1;
    int thirdPortIndex = -1; // nothing opens a third port
    DeviceList inputDevices;
    DeviceList outputDevices;
    juce::StringArray inputNames;
    juce::StringArray outputNames;
    bool inputOpen = false;
    bool outputOpen = false;
    juce::CriticalSection lock;
    int sysexDeviceId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_PORTS_Control)
};
