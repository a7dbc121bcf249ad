#pragma once

#include "Main_Class/TimerDeadline.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class RZ7Class;
class FIFO_Class;

/** Fetches objects from the instrument into the local banks, one object and
    one piece at a time: Open Object, Info, Dump pieces, Load, store, next id.

    It runs on the message thread. It listens to the reply mailbox of the
    model's FIFO_Class and keeps the transfer state there; while it runs, the
    engine must hand every object-protocol message to FIFO_Class::storeReply.
    Requests leave through the send function (a block without its F0, bytes
    0-3 placeholders, as the engine frames them).

    A dialog drives it: startRange() on START, cancel() on CANCEL; it learns
    progress and the end through onProgress and onFinished (and the change
    broadcast this object sends with both).

    Every request waits replyTimeoutMs for its answer at most: without one the
    sequence ends (hasTimedOut()), keeping every object stored so far. */
class BulkReceiveSequence : public juce::ChangeListener,
                            public juce::ChangeBroadcaster,
                            private juce::Timer
{
public:
    using SendFunction = std::function<void (const juce::MemoryBlock&)>;

    BulkReceiveSequence (RZ7Class& model, SendFunction send);
    ~BulkReceiveSequence() override;

    //==============================================================================
    /** Receives ids first..last of one type ("Get Bank"). */
    void startRange (int objectType, int firstId, int lastId);
    /** Receives one object ("Get One"), as the read-back after a write does.
        A refusal here never deletes the local object. */
    void startOne (int objectType, int id);
    /** Stops the sequence: no further request goes out and later replies are
        ignored; every object stored so far stays. */
    void cancel();

    /** Handles one reply as if it had come through the mailbox. */
    void handleObjectReply (const juce::MemoryBlock& message);

    //==============================================================================
    bool isActive() const noexcept { return active; }
    bool isFinished() const noexcept { return finished; }
    bool wasCancelled() const noexcept { return cancelled; }
    int getCurrentId() const noexcept;
    int getObjectType() const noexcept { return objectType; }
    /** The name of the object being fetched (20 characters), empty after a refusal. */
    juce::String getObjectName() const { return objectName; }
    /** "Receiving ID#: <id> <name>", or "Checking...  ID#: <id>" without a name. */
    juce::String getStatusText() const { return statusText; }
    int getNumStored() const noexcept { return numStored; }
    /** Objects received whole that the local bank could not hold (no slot for
        the id, no bank for the type) or whose piece fell short of its length. */
    int getNumNotKept() const noexcept { return numNotKept; }
    /** The last run ended because a request went unanswered. */
    bool hasTimedOut() const noexcept { return timedOut; }
    /** The id whose answer never came. */
    int getUnansweredId() const noexcept { return unansweredId; }
    int getNumRefused() const noexcept { return numRefused; }
    /** The reason byte of the last refusal, -1 when none came (or it had none). */
    int getLastNackReason() const noexcept { return lastNackReason; }
    /** The 20-byte name block of the last Info (stored in front of the object). */
    juce::MemoryBlock getNameBlock() const { return nameBlock; }
    juce::Array<int> getPendingMultiInfos() const { return pendingMultiInfos; }

    /** Called after each progress step and once at the end (message thread). */
    std::function<void()> onProgress;
    std::function<void()> onFinished;

    //==============================================================================
    static juce::String nackName (int code);
    static juce::String messageTypeName (int code);

    /** The Nack reason that says the object does not exist. */
    static constexpr int nackObjectNotFound = 4;
    /** Where a Nack carries its reason. */
    static constexpr int nackReasonIndex = 11;
    /** The highest id the 14-bit id fields can carry. */
    static constexpr int highestId = 16383;
    /** How long a request waits for its answer; the instrument answers in milliseconds. */
    static constexpr int replyTimeoutMs = 3000;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    enum class Awaiting
    {
        nothing,
        info,      // Open Object sent for (type, current id)
        piece,     // Dump sent for (type, current id, offset)
        multiInfo  // multi info request sent
    };

    void start (int type, int firstId, int lastId, int mode);
    void requestObject (int id);
    void requestChunk (int pieceOffset, int length);
    void requestNextMultiInfo();
    void dispatchObjectMessage (const juce::MemoryBlock& message);
    void handleInfo (const juce::MemoryBlock& message);
    void handleLoad (const juce::MemoryBlock& message);
    void handleNack (const juce::MemoryBlock& message);
    void handleEditBufferReply (const juce::MemoryBlock& message);
    void objectDone (bool store);
    void storeReceivedObject (int id, const juce::MemoryBlock& bytes);
    void deleteLocalObject (int id);
    void finish();
    void showProgress();
    void send (const juce::MemoryBlock& message);
    void timerCallback() override;

    RZ7Class& model;
    FIFO_Class& fifo;
    SendFunction sendFunction;

    int objectType = 0;
    juce::String objectName;
    juce::MemoryBlock nameBlock;
    juce::Array<int> pendingMultiInfos;
    juce::String statusText;

    Awaiting awaiting = Awaiting::nothing;
    int requestedOffset = 0;
    int requestedLength = 0;
    int requestedMultiInfo = 0;
    bool active = false;
    bool finished = false;
    bool cancelled = false;
    int numStored = 0;
    int numNotKept = 0;
    int numRefused = 0;
    int lastNackReason = -1;
    bool timedOut = false;
    int unansweredId = 0;
    TimerDeadline replyDeadline;
    // Whoever is told of the end may delete this object; the reply loop checks it.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BulkReceiveSequence)
};
