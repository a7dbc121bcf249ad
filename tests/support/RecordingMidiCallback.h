#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <vector>

namespace testsupport
{
/** Stands in for the engine as an input's callback: records what arrives on
    the MIDI thread and can react there, as the engine does. */
class RecordingMidiCallback : public juce::MidiInputCallback
{
public:
    std::function<void (const juce::MidiMessage&)> onMessage; // runs on the MIDI thread

    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        {
            const juce::ScopedLock sl (lock);
            messages.push_back (message);
        }

        if (onMessage)
            onMessage (message);
    }

    void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int numBytes, double) override
    {
        const juce::ScopedLock sl (lock);
        partials.push_back (numBytes);
    }

    std::vector<juce::MidiMessage> getMessages() const
    {
        const juce::ScopedLock sl (lock);
        return messages;
    }

    size_t getNumMessages() const
    {
        const juce::ScopedLock sl (lock);
        return messages.size();
    }

    bool waitForMessages (size_t count, int timeoutMs = 2000) const
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (getNumMessages() < count)
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;

            juce::Thread::sleep (1);
        }

        return true;
    }

private:
    mutable juce::CriticalSection lock;
    std::vector<juce::MidiMessage> messages;
    std::vector<int> partials;
};

} // namespace testsupport
