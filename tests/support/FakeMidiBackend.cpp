/*
 * A MIDI backend without hardware, for tests: the test sets the device lists, and each opened
 * input or output enters shared lists kept under stateLock. Outputs pass every message to
 * record(), which can slow it to a line speed, stamps it and hands it to the observers. Injected
 * input waits in a queue under injectionLock until InputThread delivers it, under callbackLock, to
 * each started input with a matching identifier. Opening, closing and delivery all take
 * callbackLock before stateLock, and this single order keeps the two locks from deadlocking each
 * other.
 */
#include "support/FakeMidiBackend.h"

#include "MIDI_Folder/MidiOutputPort.h"
#include "support/ByteBlocks.h"

namespace testsupport
{
//==============================================================================
class FakeMidiBackend::Input : public MidiInputPort
{
public:
    Input (FakeMidiBackend& o, juce::String id, juce::MidiInputCallback* cb)
        : owner (o), identifier (std::move (id)), callback (cb)
    {
    }

    // callbackLock comes first, so destruction waits for any callback that deliverInjections is
    // running on this input; only after that is the raw pointer removed from openInputs.
    ~Input() override
    {
        const juce::ScopedLock cl (owner.callbackLock);
        started = false;

        {
            const juce::ScopedLock sl (owner.stateLock);
            owner.openInputs.removeFirstMatchingValue (this);
        }

        owner.log ("close in " + identifier);
    }

    void start() override
    {
        const juce::ScopedLock cl (owner.callbackLock);
        started = true;
        owner.log ("start in " + identifier);
    }

    void stop() override
    {
        const juce::ScopedLock cl (owner.callbackLock);

        // Logging only when started means a stop on an input never started, or a second stop,
        // leaves no event.
        if (started)
            owner.log ("stop in " + identifier);

        started = false;
    }

    FakeMidiBackend& owner;
    const juce::String identifier;
    juce::MidiInputCallback* const callback;
    // deliverInjections reads this under the same lock, so an input stopped here gets no callback
    // after stop() returns.
    bool started = false; // under the callback lock
};

//==============================================================================
class FakeMidiBackend::Output : public MidiOutputDevice
{
public:
    Output (FakeMidiBackend& o, juce::String id) : owner (o), identifier (std::move (id)) {}

    ~Output() override
    {
        const juce::ScopedLock cl (owner.callbackLock);

        {
            const juce::ScopedLock sl (owner.stateLock);
            owner.openOutputs.removeString (identifier);
        }

        owner.log ("close out " + identifier);
    }

    void sendMessageNow (const juce::MidiMessage& message) override
    {
        // A single message is recorded as one piece of its full size, e.g. a 3-byte note-on gives
        // pieceSizes { 3 }.
        juce::Array<int> pieces { message.getRawDataSize() };
        owner.record (identifier, juce::MemoryBlock (message.getRawData(), (size_t) message.getRawDataSize()), pieces);
    }

    void sendSysexPiecesNow (const juce::Array<juce::MemoryBlock>& pieces) override
    {
        // The port gets the message whole, as on ALSA; the pieces stay on record.
        juce::MemoryBlock whole;
        juce::Array<int> sizes;

        for (const auto& piece : pieces)
        {
            whole.append (piece.getData(), piece.getSize());
            // The sizes keep the boundaries the joined block hides: pieces of 6 and 4 bytes are
            // recorded as 10 bytes with pieceSizes { 6, 4 }.
            sizes.add ((int) piece.getSize());
        }

        owner.record (identifier, whole, sizes);
    }

    FakeMidiBackend& owner;
    const juce::String identifier;
};

//==============================================================================
class FakeMidiBackend::InputThread : public juce::Thread
{
public:
    explicit InputThread (FakeMidiBackend& o) : juce::Thread ("fake midi in"), owner (o) {}

    void run() override
    {
        while (! threadShouldExit())
        {
            // The thread wakes on inject's notify or after 50 ms at most, and empties the whole
            // queue each time.
            owner.deliverInjections();
            wait (50);
        }
    }

    FakeMidiBackend& owner;
};

//==============================================================================
FakeMidiBackend::FakeMidiBackend()
    : inputThread (std::make_unique<InputThread> (*this))
{
    // The thread runs for the fake's whole life; the destructor gives it 5 seconds to stop.
    inputThread->startThread();
}

FakeMidiBackend::~FakeMidiBackend()
{
    inputThread->stopThread (5000);
}

juce::Array<juce::MidiDeviceInfo> FakeMidiBackend::devicesNamed (const juce::StringArray& names)
{
    juce::Array<juce::MidiDeviceInfo> devices;
    juce::StringArray seen;

    for (const auto& name : names)
    {
        // repeat counts the earlier entries with the same name, so { "A", "A", "B" } gives
        // "fake:A", "fake:A#2" and "fake:B".
        int repeat = 0;

        for (const auto& s : seen)
            if (s == name)
                ++repeat;

        seen.add (name);
        devices.add ({ name, "fake:" + name + (repeat > 0 ? "#" + juce::String (repeat + 1) : juce::String()) });
    }

    return devices;
}

void FakeMidiBackend::setDevices (bool isInput, const juce::Array<juce::MidiDeviceInfo>& devices)
{
    const juce::ScopedLock sl (stateLock);
    (isInput ? inputs : outputs) = devices;
}

void FakeMidiBackend::setFailsToOpen (const juce::String& identifier, bool fails)
{
    const juce::ScopedLock sl (stateLock);

    // Repeated calls with true add the identifier once, so a single call with false clears it.
    if (fails)
        failing.addIfNotAlreadyThere (identifier);
    else
        failing.removeString (identifier);
}

void FakeMidiBackend::setMillisecondsPerByte (double ms)
{
    const juce::ScopedLock sl (stateLock);
    millisecondsPerByte = ms;
}

juce::StringArray FakeMidiBackend::getEvents() const
{
    const juce::ScopedLock sl (stateLock);
    return events;
}

std::vector<FakeMidiBackend::SentMessage> FakeMidiBackend::getSent() const
{
    const juce::ScopedLock sl (stateLock);
    return sent;
}

std::vector<FakeMidiBackend::SentMessage> FakeMidiBackend::getSentTo (const juce::String& identifier) const
{
    std::vector<SentMessage> result;

    // getSent copies the records under the lock, so the filtering runs on the copy without holding
    // it.
    for (auto& m : getSent())
        if (m.device == identifier)
            result.push_back (m);

    return result;
}

juce::MemoryBlock FakeMidiBackend::getBytesSentTo (const juce::String& identifier) const
{
    juce::MemoryBlock bytes;

    for (auto& m : getSentTo (identifier))
        bytes.append (m.bytes.getData(), m.bytes.getSize());

    return bytes;
}

void FakeMidiBackend::clearRecords()
{
    const juce::ScopedLock sl (stateLock);
    sent.clear();
    events.clear();
}

int FakeMidiBackend::getNumOpen (bool isInput) const
{
    const juce::ScopedLock sl (stateLock);
    return isInput ? openInputs.size() : openOutputs.size();
}

bool FakeMidiBackend::isOpen (bool isInput, const juce::String& identifier) const
{
    const juce::ScopedLock sl (stateLock);

    if (! isInput)
        return openOutputs.contains (identifier);

    for (auto* in : openInputs)
        if (in->identifier == identifier)
            return true;

    return false;
}

void FakeMidiBackend::log (const juce::String& event)
{
    const juce::ScopedLock sl (stateLock);
    events.add (event);
}

void FakeMidiBackend::record (const juce::String& identifier, const juce::MemoryBlock& bytes, const juce::Array<int>& pieces)
{
    // The delay is read under the lock but the sleep happens outside it, so a slow output does not
    // block other threads from reading records or opening devices.
    double perByte = 0;
    {
        const juce::ScopedLock sl (stateLock);
        perByte = millisecondsPerByte;
    }

    if (perByte > 0)
        juce::Thread::sleep ((int) std::ceil (perByte * (double) bytes.getSize()));

    {
        const juce::ScopedLock sl (stateLock);
        // The time is taken after the sleep, so timeMs marks when the message finished reaching
        // the port.
        sent.push_back ({ identifier, bytes, pieces, getMillisecondCounterHiRes(), MidiOutputPort::isCallingFromBackgroundSender() });
    }

    // Observers run on the sending thread with observerLock held and stateLock released, so an
    // observer may call getSent and the other readers.
    const juce::ScopedLock ol (observerLock);

    for (auto& o : observers)
        o.second (identifier, bytes);
}

//==============================================================================
void FakeMidiBackend::inject (const juce::String& inputIdentifier, const juce::MidiMessage& message)
{
    {
        const juce::ScopedLock il (injectionLock);
        injections.push_back ({ inputIdentifier, message, {}, false });
    }

    inputThread->notify();
}

void FakeMidiBackend::injectPartialSysex (const juce::String& inputIdentifier, const juce::MemoryBlock& bytesSoFar)
{
    {
        const juce::ScopedLock il (injectionLock);
        injections.push_back ({ inputIdentifier, {}, bytesSoFar, true });
    }

    inputThread->notify();
}

void FakeMidiBackend::deliverInjections()
{
    for (;;)
    {
        Injection next;

        {
            const juce::ScopedLock il (injectionLock);

            if (injections.empty())
                return;

            // The item leaves the queue and is counted in flight under the same lock, so
            // waitUntilInputDelivered never sees an empty queue while a message is still on its
            // way to a callback.
            next = std::move (injections.front());
            injections.pop_front();
            ++injectionsInFlight;
        }

        {
            // Holding callbackLock for the whole delivery keeps inputs from being opened, started,
            // stopped or destroyed meanwhile. The list is copied so that the callbacks run without
            // stateLock.
            const juce::ScopedLock cl (callbackLock);
            juce::Array<Input*> targets;

            {
                const juce::ScopedLock sl (stateLock);
                targets = openInputs;
            }

            for (auto* in : targets)
            {
                if (! in->started || in->identifier != next.identifier || in->callback == nullptr)
                    continue;

                // The partial sysex gets its time in seconds, the backend's milliseconds times
                // 0.001.
                if (next.isPartial)
                    in->callback->handlePartialSysexMessage (nullptr,
                                                             static_cast<const juce::uint8*> (next.partial.getData()),
                                                             (int) next.partial.getSize(),
                                                             juce::Time::getMillisecondCounterHiRes() * 0.001);
                else
                    in->callback->handleIncomingMidiMessage (nullptr, next.message);
            }
        }

        const juce::ScopedLock il (injectionLock);
        --injectionsInFlight;
    }
}

bool FakeMidiBackend::waitUntilInputDelivered (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    for (;;)
    {
        {
            const juce::ScopedLock il (injectionLock);

            // Success needs an empty queue and nothing in flight. Polling every millisecond, it
            // returns false once the timeout has passed without that.
            if (injections.empty() && injectionsInFlight == 0)
                return true;
        }

        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::sleep (1);
    }
}

int FakeMidiBackend::addOutputObserver (OutputObserver observer)
{
    const juce::ScopedLock ol (observerLock);
    observers.emplace_back (nextObserverId, std::move (observer));
    // Ids start at 1 and are never reused, so removing one observer cannot remove one added later.
    return nextObserverId++;
}

void FakeMidiBackend::removeOutputObserver (int id)
{
    // Taking the lock also waits for a call under way.
    const juce::ScopedLock ol (observerLock);
    observers.erase (std::remove_if (observers.begin(), observers.end(), [id] (auto& o)
                                     { return o.first == id; }),
                     observers.end());
}

//==============================================================================
juce::Array<juce::MidiDeviceInfo> FakeMidiBackend::getAvailableDevices (bool isInput)
{
    const juce::ScopedLock sl (stateLock);
    return isInput ? inputs : outputs;
}

bool FakeMidiBackend::canOpen (bool isInput, const juce::String& identifier)
{
    // openInput and openOutput already hold stateLock here; taking it again works because
    // juce::CriticalSection is re-entrant.
    const juce::ScopedLock sl (stateLock);

    // A device opens only if it is in the current list and not marked as failing. Any other case
    // logs "open failed" and gives null.
    for (auto& d : (isInput ? inputs : outputs))
        if (d.identifier == identifier && ! failing.contains (identifier))
            return true;

    events.add (juce::String ("open failed ") + (isInput ? "in " : "out ") + identifier);
    return false;
}

std::unique_ptr<MidiInputPort> FakeMidiBackend::openInput (const juce::String& identifier,
                                                           juce::MidiInputCallback* callback)
{
    // The lock order here, callbackLock then stateLock, matches deliverInjections and the
    // destructors.
    const juce::ScopedLock cl (callbackLock);
    const juce::ScopedLock sl (stateLock);

    if (! canOpen (true, identifier))
        return nullptr;

    // The caller owns the input through the returned pointer; openInputs holds only a raw pointer,
    // which the Input destructor removes.
    auto in = std::make_unique<Input> (*this, identifier, callback);
    openInputs.add (in.get());
    events.add ("open in " + identifier);
    return in;
}

std::unique_ptr<MidiOutputDevice> FakeMidiBackend::openOutput (const juce::String& identifier)
{
    const juce::ScopedLock cl (callbackLock);
    const juce::ScopedLock sl (stateLock);

    if (! canOpen (false, identifier))
        return nullptr;

    openOutputs.add (identifier);
    events.add ("open out " + identifier);
    return std::make_unique<Output> (*this, identifier);
}

double FakeMidiBackend::getMillisecondCounterHiRes()
{
    return juce::Time::getMillisecondCounterHiRes();
}

//==============================================================================
juce::MemoryBlock bytesOf (std::initializer_list<int> values)
{
    return bytes (values);
}

} // namespace testsupport
