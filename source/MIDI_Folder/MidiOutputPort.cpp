/*
 * Keeps a time-sorted queue of MIDI messages, guarded by one lock, between the threads that fill
 * it and the thread that empties it. sendBlockOfMessages turns sample positions into millisecond
 * due times and inserts them, and popDueMessage hands out the front message once the clock has
 * reached it. The background thread sends what it pops and otherwise sleeps until the next due
 * time or a notify. sendDueMessagesNow empties the queue the same way on the caller's thread while
 * that thread is stopped.
 */
#include "MIDI_Folder/MidiOutputPort.h"

#include <algorithm>
#include <cmath>

namespace
{
// Set only inside run, so a sender thread sees true and every other thread sees false.
thread_local bool onBackgroundSender = false;
}

MidiOutputPort::MidiOutputPort (std::unique_ptr<MidiOutputDevice> d, Clock c)
    : juce::Thread ("midi out"), device (std::move (d)), clock (std::move (c))
{
    jassert (device != nullptr && clock != nullptr);
}

MidiOutputPort::~MidiOutputPort()
{
    // The thread must be gone before the device it sends to.
    stopBackgroundThread();
}

void MidiOutputPort::startBackgroundThread()
{
    startThread (juce::Thread::Priority::high);
}

void MidiOutputPort::stopBackgroundThread()
{
    // Waits up to five seconds for run to notice threadShouldExit.
    stopThread (5000);
}

void MidiOutputPort::sendBlockOfMessages (const juce::MidiBuffer& buffer,
                                          double millisecondCounterToStartAt,
                                          double samplesPerSecond)
{
    // A rate of zero or less gives no usable times, so the whole buffer is dropped.
    if (samplesPerSecond <= 0.0)
        return;

    // Milliseconds per sample: at 48000 Hz an event at sample 480 is due 480 * 1000 / 48000 = 10
    // ms after the start.
    const auto scale = 1000.0 / samplesPerSecond;

    {
        const juce::ScopedLock sl (queueLock);

        for (const auto metadata : buffer)
        {
            const auto due = millisecondCounterToStartAt + scale * metadata.samplePosition;
            // upper_bound places a new message after every message with the same due time, keeping
            // their arrival order.
            const auto pos = std::upper_bound (queue.begin(), queue.end(), due, [] (double t, const Pending& p)
                                               { return t < p.dueTime; });
            queue.insert (pos, Pending { metadata.getMessage(), due });
        }
    }

    // Wakes a sleeping sender, so a message due sooner than its current wait is not held back.
    notify();
}

bool MidiOutputPort::popDueMessage (juce::MidiMessage& message, int& millisecondsToWait)
{
    const juce::ScopedLock sl (queueLock);

    // Also the wait returned for an empty queue, so an idle sender still wakes every half second.
    millisecondsToWait = 500;

    if (queue.empty())
        return false;

    const auto wait = queue.front().dueTime - clock();

    if (wait > 0.0)
    {
        // Rounded up so the sender does not wake before the message is due: a wait of 2.3 ms
        // becomes 3.
        millisecondsToWait = juce::jlimit (1, 500, (int) std::ceil (wait));
        return false;
    }

    // Copy, not move: JUCE 7.0.5's move assignment leaks the target's old heap data.
    message = queue.front().message;
    queue.pop_front();
    return true;
}

void MidiOutputPort::sendDueMessagesNow()
{
    // Popping from two threads at once could let sends leave out of queue order.
    jassert (! isThreadRunning());

    juce::MidiMessage message;
    int unused = 0;

    while (popDueMessage (message, unused))
        device->sendMessageNow (message);
}

void MidiOutputPort::sendSysexPiecesNow (const juce::Array<juce::MemoryBlock>& pieces)
{
    device->sendSysexPiecesNow (pieces);
}

int MidiOutputPort::getNumPendingMessages() const
{
    const juce::ScopedLock sl (queueLock);
    return (int) queue.size();
}

bool MidiOutputPort::isCallingFromBackgroundSender()
{
    return onBackgroundSender;
}

void MidiOutputPort::run()
{
    onBackgroundSender = true;

    while (! threadShouldExit())
    {
        juce::MidiMessage message;
        int millisecondsToWait = 0;

        if (popDueMessage (message, millisecondsToWait))
            device->sendMessageNow (message);
        else
            wait (millisecondsToWait);
    }

    onBackgroundSender = false;
}
