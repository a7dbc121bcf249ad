#pragma once

#include "MIDI_Folder/MidiPortBackend.h"

#include <deque>
#include <functional>

/** An open output with its background sender: messages handed over with a due
    time wait in a time-ordered queue (first in, first out among equal times)
    and leave from the sender's own thread when they are due.

    Unlike juce::MidiOutput's sender, stopping keeps the queue and a late
    message is sent late rather than dropped, so nothing handed over is lost
    without a trace. */
class MidiOutputPort : private juce::Thread
{
public:
    using Clock = std::function<double()>;

    MidiOutputPort (std::unique_ptr<MidiOutputDevice> device, Clock clock);
    ~MidiOutputPort() override;

    void startBackgroundThread();

    /** Waits for the thread to end; what is queued stays queued. */
    void stopBackgroundThread();

    bool isBackgroundThreadRunning() const { return isThreadRunning(); }

    /** Queues every event of the buffer, due at start + position * 1000 / rate. */
    void sendBlockOfMessages (const juce::MidiBuffer& buffer,
                              double millisecondCounterToStartAt,
                              double samplesPerSecond);

    /** Sends, on the calling thread and in order, every queued message that is
        due by now. Call it only while the background thread is stopped. */
    void sendDueMessagesNow();

    /** Past the queue, on the calling thread. */
    void sendSysexPiecesNow (const juce::Array<juce::MemoryBlock>& pieces);

    int getNumPendingMessages() const;

    /** True on the thread of any output's background sender. */
    static bool isCallingFromBackgroundSender();

private:
    struct Pending
    {
        juce::MidiMessage message;
        double dueTime;
    };

    void run() override;
    bool popDueMessage (juce::MidiMessage& message, int& millisecondsToWait);

    std::unique_ptr<MidiOutputDevice> device;
    Clock clock;

    juce::CriticalSection queueLock;
    std::deque<Pending> queue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiOutputPort)
};
