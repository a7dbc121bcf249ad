#pragma once

#include "MIDI_Folder/MidiPortBackend.h"
#include "support/ByteBlocks.h"

#include <deque>
#include <functional>
#include <vector>

namespace testsupport
{
/** A MIDI backend without hardware. Device lists are set by the test; every
    message that reaches an output is recorded with its time, its piece
    boundaries and the thread it came from; input is injected from the fake's
    own thread, as a platform's MIDI thread would deliver it.

    Like ALSA, the fake holds one callback lock while it calls an input's
    callback and takes the same lock to open, start, stop or close any device,
    so a caller that waits for the MIDI thread while holding a lock the callback
    needs deadlocks here as it would on the real system. */
class FakeMidiBackend : public MidiPortBackend
{
public:
    struct SentMessage
    {
        juce::String device;         // identifier of the output
        juce::MemoryBlock bytes;     // as the port got them, pieces joined
        juce::Array<int> pieceSizes; // one entry when handed over as one message
        double timeMs = 0;           // backend clock when it reached the port
        bool fromBackgroundSender = false;
    };

    FakeMidiBackend();
    ~FakeMidiBackend() override;

    /** A device whose identifier is "fake:" + the name (with "#n" for the n-th
        repeat of a name), so identifiers stay when the order changes. */
    static juce::Array<juce::MidiDeviceInfo> devicesNamed (const juce::StringArray& names);

    void setDevices (bool isInput, const juce::Array<juce::MidiDeviceInfo>& devices);
    void setDevices (bool isInput, const juce::StringArray& names) { setDevices (isInput, devicesNamed (names)); }

    /** Opening that device gives null. */
    void setFailsToOpen (const juce::String& identifier, bool fails = true);

    /** Makes each message take this long to reach an output, like a real MIDI line. */
    void setMillisecondsPerByte (double ms);

    //==============================================================================
    /** "open in <id>", "start in <id>", "stop in <id>", "close in <id>",
        "open out <id>", "close out <id>", "open failed in/out <id>". */
    juce::StringArray getEvents() const;
    std::vector<SentMessage> getSent() const;
    std::vector<SentMessage> getSentTo (const juce::String& identifier) const;
    juce::MemoryBlock getBytesSentTo (const juce::String& identifier) const;
    void clearRecords();

    int getNumOpen (bool isInput) const;
    bool isOpen (bool isInput, const juce::String& identifier) const;

    //==============================================================================
    /** Queued for the fake's input thread, which hands it to the callback of
        every started input with that identifier. */
    void inject (const juce::String& inputIdentifier, const juce::MidiMessage& message);
    void injectPartialSysex (const juce::String& inputIdentifier, const juce::MemoryBlock& bytesSoFar);

    /** Waits until the input thread has delivered everything injected so far. */
    bool waitUntilInputDelivered (int timeoutMs = 2000);

    /** Called on the sending thread with every message that reaches an output. */
    using OutputObserver = std::function<void (const juce::String& identifier, const juce::MemoryBlock& bytes)>;
    int addOutputObserver (OutputObserver observer);
    void removeOutputObserver (int id);

    //==============================================================================
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier,
                                              juce::MidiInputCallback* callback) override;
    std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) override;
    double getMillisecondCounterHiRes() override;

private:
    class Input;
    class Output;
    class InputThread;

    struct Injection
    {
        juce::String identifier;
        juce::MidiMessage message;
        juce::MemoryBlock partial;
        bool isPartial = false;
    };

    void log (const juce::String& event);
    bool canOpen (bool isInput, const juce::String& identifier);
    void record (const juce::String& identifier, const juce::MemoryBlock& bytes, const juce::Array<int>& pieces);
    void deliverInjections();

    mutable juce::CriticalSection stateLock; // lists, records, events
    juce::Array<juce::MidiDeviceInfo> inputs, outputs;
    juce::StringArray failing;
    juce::StringArray events;
    std::vector<SentMessage> sent;
    juce::Array<Input*> openInputs;
    juce::StringArray openOutputs;
    double millisecondsPerByte = 0;

    juce::CriticalSection callbackLock; // held while a callback runs, as ALSA's is

    juce::CriticalSection observerLock;
    std::vector<std::pair<int, OutputObserver>> observers;
    int nextObserverId = 1;

    juce::CriticalSection injectionLock;
    std::deque<Injection> injections;
    int injectionsInFlight = 0;

    std::unique_ptr<InputThread> inputThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FakeMidiBackend)
};

/** Bytes from a list of byte values, for comparing with what was sent. */
juce::MemoryBlock bytesOf (std::initializer_list<int> values);

} // namespace testsupport
