#include "transfer/BulkReceiveSequence.h"

#include "object_model/RZ7Class.h"
#include "object_model/SeptetPacking.h"
#include "transfer/FIFO_Class.h"

#include <algorithm>

namespace
{
int typeOf (const juce::MemoryBlock& m) { return FIFO_Class::byteAt (m, 7) + FIFO_Class::byteAt (m, 8) * 128; }
int objectIdOf (const juce::MemoryBlock& m) { return FIFO_Class::byteAt (m, 9) + FIFO_Class::byteAt (m, 10) * 128; }
} // namespace

BulkReceiveSequence::BulkReceiveSequence (RZ7Class& m, SendFunction send)
    : model (m), fifo (*m.fifo), sendFunction (std::move (send))
{
    fifo.addChangeListener (this);
}

BulkReceiveSequence::~BulkReceiveSequence()
{
    *alive = false;
    stopTimer();
    fifo.removeChangeListener (this);
}

int BulkReceiveSequence::getCurrentId() const noexcept { return fifo.currentId; }

//==============================================================================
void BulkReceiveSequence::startRange (int type, int firstId, int lastId)
{
    start (type, firstId, lastId, FIFO_Class::modeGetBank);
}

void BulkReceiveSequence::startOne (int type, int id)
{
    start (type, id, id, FIFO_Class::modeGetOne);
}

void BulkReceiveSequence::start (int type, int firstId, int lastId, int mode)
{
    objectType = type;
    pendingMultiInfos.clearQuick();
    objectName.clear();
    nameBlock.reset();
    numStored = numNotKept = numRefused = 0;
    lastNackReason = -1;
    active = true;
    finished = cancelled = timedOut = false;
    // What arrived before the first request answers none of them.
    fifo.clearPendingReplies();

    fifo.running = true;
    fifo.firstId = fifo.currentId = firstId;
    fifo.objectType = type;
    fifo.offset = 0;
    fifo.total = 0;
    // Ids travel in 14 bits; a range past them would wrap onto other objects.
    fifo.lastId = juce::jmin (lastId, highestId);
    fifo.transferMode = mode;

    requestObject (firstId);
}

void BulkReceiveSequence::cancel()
{
    if (! active)
        return;

    stopTimer();
    active = false;
    cancelled = true;
    awaiting = Awaiting::nothing;
    fifo.currentId = 0;
    // Running off: a reply still on its way cannot send another request.
    fifo.endTransfer();
}

//==============================================================================
void BulkReceiveSequence::send (const juce::MemoryBlock& message)
{
    if (sendFunction)
        sendFunction (message);

    replyDeadline.start (*this, replyTimeoutMs);
}

void BulkReceiveSequence::timerCallback()
{
    // A timer started after a quiet spell can fire early: a request gets its full time.
    if (replyDeadline.restartIfEarly (*this))
        return;

    stopTimer();

    if (! active)
        return;

    timedOut = true;
    unansweredId = awaiting == Awaiting::multiInfo ? requestedMultiInfo : fifo.currentId;
    finish();
}

void BulkReceiveSequence::requestObject (int id)
{
    fifo.replySeen = false;

    if (! fifo.running || ! active)
        return;

    if (id > fifo.lastId)
    {
        if (! pendingMultiInfos.isEmpty())
            requestNextMultiInfo();
        else
            finish();

        return;
    }

    awaiting = Awaiting::info;
    fifo.armWatchdog();
    send (FIFO_Class::buildOpenObjectMessage (objectType, id));
}

void BulkReceiveSequence::requestChunk (int pieceOffset, int length)
{
    fifo.offset = pieceOffset;
    awaiting = Awaiting::piece;
    requestedOffset = pieceOffset;
    requestedLength = length;
    showProgress();
    send (FIFO_Class::buildDumpMessage (objectType, fifo.currentId, pieceOffset, length));
}

void BulkReceiveSequence::requestNextMultiInfo()
{
    if (pendingMultiInfos.isEmpty())
    {
        finish();
        return;
    }

    requestedMultiInfo = pendingMultiInfos.removeAndReturn (0);
    awaiting = Awaiting::multiInfo;
    send (FIFO_Class::buildMultiInfoRequest (requestedMultiInfo));
}

void BulkReceiveSequence::finish()
{
    stopTimer();
    awaiting = Awaiting::nothing;
    active = false;
    finished = true;
    fifo.endTransfer();
    fifo.currentId = 0;
    sendChangeMessage();

    // Last: the owner may delete this object from here.
    if (onFinished)
        onFinished();
}

//==============================================================================
void BulkReceiveSequence::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &fifo || ! active)
        return;

    // Every message in arrival order: the awaited reply is never lost behind
    // another one that came before the message thread got here.
    const auto stillAlive = alive;

    for (const auto& message : fifo.takePendingReplies())
    {
        if (! *stillAlive || ! active)
            return;

        if (! message.isEmpty())
            handleObjectReply (message);
    }
}

void BulkReceiveSequence::handleObjectReply (const juce::MemoryBlock& message)
{
    if (! active || message.getSize() < 5)
        return;

    const int kind = FIFO_Class::byteAt (message, 4);

    if (kind == FIFO_Class::objectMessageKind || kind == FIFO_Class::secondObjectMessageKind)
        dispatchObjectMessage (message);
    else
        handleEditBufferReply (message);
}

void BulkReceiveSequence::dispatchObjectMessage (const juce::MemoryBlock& message)
{
    if ((int) message.getSize() < FIFO_Class::objectHeaderSize)
        return;

    // Only an answer to the one outstanding request counts; a late or stray
    // message would otherwise be stored under its own id or shift the sequence.
    const bool forCurrent = typeOf (message) == objectType && objectIdOf (message) == fifo.currentId;

    switch (FIFO_Class::byteAt (message, 5))
    {
        case FIFO_Class::info:
            if (awaiting == Awaiting::info && forCurrent)
            {
                fifo.disarmWatchdog();
                handleInfo (message);
            }
            break;

        case FIFO_Class::load:
            if (awaiting == Awaiting::piece && forCurrent && FIFO_Class::read21 (message, 11) == requestedOffset)
            {
                fifo.disarmWatchdog();
                handleLoad (message);
            }
            break;

        case FIFO_Class::nack:
            if ((awaiting == Awaiting::info || awaiting == Awaiting::piece) && forCurrent)
            {
                fifo.disarmWatchdog();
                handleNack (message);
            }
            break;

        case FIFO_Class::dack:
            fifo.disarmWatchdog();
            fifo.handleDack (message);
            break;

        default:
            break;
    }
}

void BulkReceiveSequence::handleInfo (const juce::MemoryBlock& message)
{
    const int objectSize = FIFO_Class::read21 (message, 11);

    if (objectSize < 0)
        return;

    fifo.size = objectSize;

    objectName.clear();
    nameBlock.setSize ((size_t) FIFO_Class::infoNameSize, true);
    const int end = juce::jmin (FIFO_Class::infoNameStart + FIFO_Class::infoNameSize, (int) message.getSize());

    for (int i = FIFO_Class::infoNameStart; i < end; ++i)
    {
        const int b = FIFO_Class::byteAt (message, i);
        objectName << juce::String::charToString ((juce::juce_wchar) (b < 20 || b > 127 ? ' ' : b));
    }

    objectName = objectName.paddedRight (' ', FIFO_Class::infoNameSize);

    for (int j = 0; j < FIFO_Class::infoNameSize; ++j)
        nameBlock[(size_t) j] = (char) objectName[j];

    fifo.collectBuffer.reset();

    if (fifo.transferMode != FIFO_Class::modeGetBank && fifo.transferMode != FIFO_Class::modeGetOne)
        return;

    fifo.total = objectSize;

    // An empty object has no piece to ask for; waiting for one would stall the range.
    if (objectSize == 0)
    {
        objectDone (false);
        return;
    }

    requestChunk (0, juce::jmin (objectSize, FIFO_Class::maximumPieceSize));
}

void BulkReceiveSequence::handleLoad (const juce::MemoryBlock& message)
{
    const int pieceLength = FIFO_Class::read21 (message, 14);

    if (pieceLength < 0)
        return;

    fifo.offset = requestedOffset;
    fifo.size = pieceLength;

    const int size = (int) message.getSize();
    const auto unpacked = size > FIFO_Class::loadDataStart + 3
                              ? unpackSeptets (FIFO_Class::copyByteRange (message, FIFO_Class::loadDataStart, size - 3))
                              : juce::MemoryBlock();

    // A piece that holds two or more bytes less than it declares is broken:
    // the object is not kept (one byte short is the packing's rounding).
    if (pieceLength - (int) unpacked.getSize() >= 2)
    {
        ++numNotKept;
        objectDone (false);
        return;
    }

    const int collected = (int) fifo.collectBuffer.getSize();
    // Never more than was asked for, nor past the object's size: a longer piece
    // would push the count past the total and the object would never complete.
    const int take = std::min ({ pieceLength, requestedLength, (int) unpacked.getSize(), fifo.total - collected });

    if (take <= 0)
    {
        // Nothing usable: asking again would loop on the same piece.
        objectDone (false);
        return;
    }

    fifo.collectBuffer.append (unpacked.getData(), (size_t) take);
    const int n = collected + take;

    if (n < fifo.total)
    {
        requestChunk (n, juce::jmin (FIFO_Class::maximumPieceSize, fifo.total - n));
        fifo.armWatchdog();
        return;
    }

    objectDone (true);
}

void BulkReceiveSequence::objectDone (bool store)
{
    if (store && fifo.total > 0)
        storeReceivedObject (fifo.currentId, fifo.collectBuffer);

    fifo.collectBuffer.reset();

    if (fifo.transferMode == FIFO_Class::modeGetOne)
    {
        // A setup read back brings its multi info along, as a range does.
        fifo.total = 0;
        requestNextMultiInfo();
        return;
    }

    fifo.total = 0;
    ++fifo.currentId;
    requestObject (fifo.currentId);
}

void BulkReceiveSequence::storeReceivedObject (int id, const juce::MemoryBlock& bytes)
{
    const juce::MemoryBlock header = objectType == 149 ? juce::MemoryBlock() : nameBlock;
    auto* bank = model.getBankOfType (objectType);

    // Only what the bank really took counts as stored: an id without a slot
    // there, or a type without a bank, is reported as not kept.
    if (bank == nullptr || ! bank->storeObject (id, bytes, header))
    {
        ++numNotKept;
        return;
    }

    ++numStored;

    if (objectType == 155)
        pendingMultiInfos.add (id);
}

void BulkReceiveSequence::deleteLocalObject (int id)
{
    if (auto* bank = model.getBankOfType (objectType))
        bank->removeObject (id);
}

void BulkReceiveSequence::handleNack (const juce::MemoryBlock& message)
{
    if (! fifo.running)
        return;

    objectName.clear();
    ++numRefused;
    lastNackReason = FIFO_Class::byteAt (message, nackReasonIndex);

    // Only an object the instrument does not have is gone; a busy, full or
    // otherwise refusing instrument says nothing about the local copy. A
    // refused read-back means the write did not land, so the local object
    // the user had there stays.
    if (lastNackReason == nackObjectNotFound && fifo.transferMode != FIFO_Class::modeGetOne)
        deleteLocalObject (fifo.currentId);

    showProgress();
    fifo.collectBuffer.reset();
    fifo.total = 0;
    ++fifo.currentId;
    fifo.armWatchdog();
    requestObject (fifo.currentId);
}

void BulkReceiveSequence::handleEditBufferReply (const juce::MemoryBlock& message)
{
    const int kind = FIFO_Class::byteAt (message, 4);
    const int subCode = FIFO_Class::byteAt (message, 8);
    const int id = FIFO_Class::requestIdOf (message);

    if (FIFO_Class::byteAt (message, 10) != 1)
    {
        fifo.handleStatusReply (message);

        // The instrument refused the multi info: go on with the next one.
        if (awaiting == Awaiting::multiInfo && kind == 11 && id == requestedMultiInfo)
            requestNextMultiInfo();

        return;
    }

    if (message.getSize() == 12)
        return;

    if (fifo.statusReplyState < 2000)
        fifo.statusReplyState = 0;

    if (FIFO_Class::byteAt (message, 7) == 32)
    {
        if (kind == 11 && subCode == 51)
        {
            if (awaiting == Awaiting::multiInfo && id == requestedMultiInfo)
            {
                model.multiInfo.storeInfoMessage (message);
                statusText = "Receiving ID#: " + juce::String (id);

                if (onProgress)
                    onProgress();

                requestNextMultiInfo();
            }
        }
        else if (kind == 5)
        {
            fifo.handleKind5Reply (message, id, subCode);
        }

        return;
    }

    switch (kind)
    {
        case 2: fifo.handleProgramReply (message, subCode); break;
        case 4: fifo.handleMasterReply (message, subCode); break;
        case 5: fifo.handleKind5Reply (message, id, subCode); break;
        case 11: fifo.handleMultiReply (message, subCode); break;
        default: break;
    }
}

void BulkReceiveSequence::showProgress()
{
    statusText = objectName.isNotEmpty() ? "Receiving ID#: " + juce::String (fifo.currentId) + " " + objectName
                                         : "Checking...  ID#: " + juce::String (fifo.currentId);
    sendChangeMessage();

    if (onProgress)
        onProgress();
}

//==============================================================================
juce::String BulkReceiveSequence::nackName (int code)
{
    switch (code)
    {
        case 2: return "Nack_bad_checksum";
        case 3: return "Nack_bad_type_or_id";
        case 4: return "Nack_object_not_found";
        case 6: return "Nack_object_not_prepared";
        case 7: return "Nack_size_or_offset_bad";
        case 8: return "Nack_no_mem_to_process";
        case 9: return "Nack_object_being_edited";
        case 10: return "Nack_mismatched_type_id";
        default: return {};
    }
}

juce::String BulkReceiveSequence::messageTypeName (int code)
{
    switch (code)
    {
        case 0: return "Dump";
        case 1: return "Load";
        case 2: return "Dack";
        case 3: return "Nack";
        case 4: return "Dir";
        case 5: return "Info";
        case 6: return "New";
        case 7: return "Delete";
        case 32: return "Open Object";
        case 33: return "Save";
        case 34: return "Save As";
        case 35: return "Dispose";
        case 783: return "Get Deleted";
        case 784: return "Get Bank Names";
        case 785: return "Get Chunk";
        case 786: return "Get Bank";
        case 787: return "Get One";
        case 789: return "Get Name";
        default: return {};
    }
}
