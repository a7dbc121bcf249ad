/*
 * Builds the byte messages of the object protocol and the fixed edit-buffer requests, keeps the
 * reply mailbox, and checks the lengths of edit-buffer replies. The builders are static:
 * buildRequest lays out the 12-byte requests, RequestBytes lays out the 11-byte object header, and
 * buildObjectWrite chains New, the Load pieces and Save into one block with an end offset per
 * message. storeReply can run on any thread; it fills the mailbox and the pending list under
 * mailboxLock, then broadcasts a change. The reply handlers share lengthErrorLatch, so
 * back-to-back wrong lengths are counted selectively.
 */
#include "transfer/FIFO_Class.h"

#include "object_model/ObjectImage.h"
#include "object_model/SeptetPacking.h"

namespace
{
void appendByte (juce::MemoryBlock& block, int value)
{
    // The cast keeps only the low eight bits, so callers pass septets or F7.
    const auto b = (juce::uint8) value;
    block.append (&b, 1);
}

/** A 21-bit value as three septets, low first, each handed to add. */
template <typename AddByte>
void addSeptets21 (int value, AddByte&& add)
{
    // Values from 0 to 2097151 keep every byte a septet; 20000 gives 32, 28, 1, and read21 turns
    // those back into 32 + 28*128 + 16384 = 20000.
    add (value % 128);
    add ((value / 128) % 128);
    add (value / 16384);
}

void append21 (juce::MemoryBlock& block, int value)
{
    addSeptets21 (value, [&block] (int b) { appendByte (block, b); });
}

// Any nonzero id, negative ones included, gives 32; only id 0 passes the caller's value through.
int storedOr (int id, int value) { return id != 0 ? 32 : value; }

// The short requests of a transfer, built in place: a block grown byte by
// byte reallocates on every byte, and a bank receive sends two per object.
struct RequestBytes
{
    RequestBytes (int code, int type, int id)
    {
        // Type and id go low septet first, so type 149 becomes 21, 1.
        for (int value : { 0, 0, 0, 0, FIFO_Class::objectMessageKind, code, 0, type % 128, type / 128, id % 128, id / 128 })
            add (value);
    }

    // There is no bounds check: the largest message built here, a Dump, takes 11 + 3 + 3 + 1 = 18
    // of the 24 bytes.
    void add (int value) noexcept { bytes[size++] = (juce::uint8) value; }

    void add21 (int value) noexcept
    {
        addSeptets21 (value, [this] (int b) { add (b); });
    }

    // Copies only the `size` bytes written, not the whole array.
    juce::MemoryBlock toBlock() const { return { bytes, size }; }

    juce::uint8 bytes[24] {};
    size_t size = 0;
};

constexpr int spoolEndOfExclusive = 0xf7;
} // namespace

FIFO_Class::FIFO_Class() = default;
FIFO_Class::~FIFO_Class() = default;

//==============================================================================
juce::MemoryBlock FIFO_Class::buildRequest (int id, int kind, int targetByte, int subCode, int index)
{
    // Unlike the object header, the id goes high byte first here: id 200 gives 1 at byte 5 and 72
    // at byte 6.
    const juce::uint8 bytes[] = { 0, 0, 0, 0,
                                  (juce::uint8) kind,
                                  (juce::uint8) (id / 128),
                                  (juce::uint8) (id % 128),
                                  (juce::uint8) targetByte,
                                  (juce::uint8) subCode,
                                  (juce::uint8) index,
                                  0,
                                  0xf7 };
    return { bytes, sizeof (bytes) };
}

juce::MemoryBlock FIFO_Class::buildProgramRequest (int id, int channel) { return buildRequest (id, 2, storedOr (id, channel), 0, 0); }

juce::MemoryBlock FIFO_Class::buildChannelProgramRequest (int id, int channel)
{
    // A negative id is clamped to 0, so the channel becomes the target byte and both id bytes stay
    // non-negative.
    const int n = juce::jmax (0, id);
    return buildRequest (n, 2, storedOr (n, channel), 4, 0);
}

juce::MemoryBlock FIFO_Class::buildProgramArpRequest (int id, int channel) { return buildRequest (id, 2, storedOr (id, channel), 6, 0); }
juce::MemoryBlock FIFO_Class::buildProgramPadsRequest (int id, int channel) { return buildRequest (id, 2, storedOr (id, channel), 11, 0); }
juce::MemoryBlock FIFO_Class::buildMasterRequest() { return buildRequest (0, 4, 0, 0, 0); }
void FIFO_Class::buildMasterProgramsRequest (juce::MemoryBlock& out) { out = buildRequest (0, 4, 0, 3, 0); }
juce::MemoryBlock FIFO_Class::buildMultiRequest (int id) { return buildRequest (id, 11, storedOr (id, 0), 0, 0); }
juce::MemoryBlock FIFO_Class::buildMultiCommonRequest (int id) { return buildRequest (id, 11, storedOr (id, 0), 1, 0); }
juce::MemoryBlock FIFO_Class::buildZoneRequest (int id, int zone) { return buildRequest (id, 11, storedOr (id, 0), 2, zone); }
juce::MemoryBlock FIFO_Class::buildZoneControllersRequest (int id, int zone) { return buildRequest (id, 11, storedOr (id, 0), 5, zone); }
// This tests id > 0 rather than storedOr's id != 0, so a negative id gets target 0.
juce::MemoryBlock FIFO_Class::buildMultiInfoRequest (int id) { return buildRequest (id, 11, id > 0 ? 32 : 0, 51, 0); }

//==============================================================================
juce::MemoryBlock FIFO_Class::buildObjectHeader (int code, int type, int id)
{
    // Callers append their fields and the F7 after this header.
    const RequestBytes message (code, type, id);
    return message.toBlock();
}

juce::MemoryBlock FIFO_Class::buildOpenObjectMessage (int type, int id)
{
    RequestBytes message (openObject, type, id);
    message.add (spoolEndOfExclusive);
    return message.toBlock();
}

juce::MemoryBlock FIFO_Class::buildDumpMessage (int type, int id, int pieceOffset, int length)
{
    RequestBytes message (dump, type, id);
    message.add21 (pieceOffset);
    message.add21 (length);
    message.add (spoolEndOfExclusive);
    return message.toBlock();
}

juce::MemoryBlock FIFO_Class::buildNameField (const juce::String& name)
{
    // The field is zero-filled, so a name shorter than 16 characters is padded with 0, and bytes
    // 16 and 17 are always 0.
    juce::MemoryBlock field ((size_t) nameFieldSize, true);
    const int n = juce::jmin (16, name.length());

    for (int i = 0; i < n; ++i)
        field[(size_t) i] = (char) (juce::uint8) deviceNameCharacterCode (name[i]);

    return field;
}

juce::MemoryBlock FIFO_Class::buildNewMessage (int type, int id, int objectSize, const juce::String& name)
{
    auto block = buildObjectHeader (newObject, type, id);
    append21 (block, objectSize);
    // Type 149 always gets the name "Alg", whatever name is passed.
    const auto field = buildNameField (type == 149 ? juce::String ("Alg") : name);
    block.append (field.getData(), field.getSize());
    appendByte (block, spoolEndOfExclusive);
    return block;
}

int FIFO_Class::packedChecksum (const juce::MemoryBlock& packed)
{
    int sum = 0;
    for (size_t i = 0; i < packed.getSize(); ++i)
        sum = (sum + (juce::uint8) packed[i]) % 16384;
    return sum;
}

juce::MemoryBlock FIFO_Class::buildLoadMessage (const juce::MemoryBlock& piece, int pieceOffset, int type, int id)
{
    auto block = buildObjectHeader (load, type, id);
    // Offset and length describe the unpacked piece, while the checksum below covers the packed
    // bytes that actually go out.
    append21 (block, pieceOffset);
    append21 (block, (int) piece.getSize());
    const auto packed = packSeptets (piece, false);
    block.append (packed.getData(), packed.getSize());
    const int checksum = packedChecksum (packed);
    appendByte (block, checksum % 128);
    appendByte (block, checksum / 128);
    appendByte (block, spoolEndOfExclusive);
    return block;
}

juce::MemoryBlock FIFO_Class::buildSaveMessage (int type, int id)
{
    auto block = buildObjectHeader (save, type, id);
    appendByte (block, spoolEndOfExclusive);
    return block;
}

juce::MemoryBlock FIFO_Class::buildSaveAsMessage (int type, int id, const juce::String& name)
{
    auto block = buildObjectHeader (saveAs, type, id);
    const auto field = buildNameField (name);
    block.append (field.getData(), field.getSize());
    appendByte (block, spoolEndOfExclusive);
    return block;
}

void FIFO_Class::buildObjectWrite (const juce::MemoryBlock& objectBytes, const juce::String& name, int type, int id,
                                   juce::MemoryBlock& out, juce::Array<int>& endOffsets)
{
    // Both outputs are cleared first, so a reused buffer carries nothing over from an earlier
    // write.
    out.reset();
    endOffsets.clearQuick();

    auto add = [&] (const juce::MemoryBlock& message)
    {
        out.append (message.getData(), message.getSize());
        // Message k spans from endOffsets[k-1] (or 0) up to endOffsets[k] in out.
        endOffsets.add ((int) out.getSize());
    };

    const int objectSize = (int) objectBytes.getSize();
    add (buildNewMessage (type, id, objectSize, name));

    // For 2500 bytes, pieces is 2: Loads at offsets 0 and 1024 of 1024 bytes each, then the rest,
    // 452 bytes at 2048. For 800 bytes, pieces is 0 and a single Load carries all of it. For
    // exactly 2048 bytes, no remainder Load follows. An empty object still gets one empty Load.
    const int pieces = objectSize / writePieceSize;

    if (pieces == 0)
        add (buildLoadMessage (objectBytes, 0, type, id));

    for (int i = 0; i < pieces; ++i)
        add (buildLoadMessage (copyByteRange (objectBytes, i * writePieceSize, (i + 1) * writePieceSize),
                               i * writePieceSize, type, id));

    if (pieces > 0 && objectSize > pieces * writePieceSize)
        add (buildLoadMessage (copyByteRange (objectBytes, pieces * writePieceSize, objectSize),
                               pieces * writePieceSize, type, id));

    add (buildSaveMessage (type, id));
}

//==============================================================================
int FIFO_Class::byteAt (const juce::MemoryBlock& block, int index) noexcept
{
    // The cast through uint8 makes bytes 0x80 and above read as 128 to 255 rather than negative.
    return juce::isPositiveAndBelow (index, (int) block.getSize()) ? (int) (juce::uint8) block[(size_t) index] : -1;
}

int FIFO_Class::read21 (const juce::MemoryBlock& block, int index) noexcept
{
    const int b0 = byteAt (block, index), b1 = byteAt (block, index + 1), b2 = byteAt (block, index + 2);

    // -1 cannot be confused with a real value, because three bytes read this way always sum to
    // zero or more.
    if (b0 < 0 || b1 < 0 || b2 < 0)
        return -1;

    return b0 + b1 * 128 + b2 * 16384;
}

int FIFO_Class::requestIdOf (const juce::MemoryBlock& reply) noexcept
{
    // A reply shorter than 7 bytes gets -1 from both byteAt calls, giving -129.
    return byteAt (reply, 5) * 128 + byteAt (reply, 6);
}

juce::MemoryBlock FIFO_Class::copyByteRange (const juce::MemoryBlock& block, int from, int to)
{
    // Clamping `to` to at least `from` means a reversed or out-of-range request yields an empty
    // block instead of a negative length.
    from = juce::jlimit (0, (int) block.getSize(), from);
    to = juce::jlimit (from, (int) block.getSize(), to);
    return { static_cast<const char*> (block.getData()) + from, (size_t) (to - from) };
}

//==============================================================================
void FIFO_Class::storeReply (const juce::MemoryBlock& message)
{
    {
        // The mailbox, its state and the pending list change under one lock, so readMailbox always
        // sees a message together with the state stored with it.
        const juce::ScopedLock sl (mailboxLock);
        copyBlock (mailbox, message);
        mailboxState = mailboxFilled;
        // The list keeps arrival order, which takePendingReplies hands back oldest first.
        pendingReplies.add (message);

        // Bounded: while no transfer takes them, object messages still arrive here.
        if (pendingReplies.size() > maxPendingReplies)
            pendingReplies.remove (0);
    }

    // The broadcast is sent after the lock is released; listeners run later on the message thread.
    sendChangeMessage();
}

juce::Array<juce::MemoryBlock> FIFO_Class::takePendingReplies()
{
    juce::Array<juce::MemoryBlock> taken;
    const juce::ScopedLock sl (mailboxLock);
    // The swap empties the member in the same locked step, so a reply arriving just after lands in
    // the next take, not lost between the two.
    taken.swapWith (pendingReplies);
    return taken;
}

void FIFO_Class::clearPendingReplies()
{
    const juce::ScopedLock sl (mailboxLock);
    pendingReplies.clearQuick();
}

juce::MemoryBlock FIFO_Class::getMailbox() const
{
    const juce::ScopedLock sl (mailboxLock);
    return mailbox;
}

int FIFO_Class::getMailboxState() const
{
    const juce::ScopedLock sl (mailboxLock);
    return mailboxState;
}

int FIFO_Class::readMailbox (juce::MemoryBlock& message) const
{
    const juce::ScopedLock sl (mailboxLock);
    // The copy and the returned state are read under the lock, so both come from the same
    // storeReply.
    copyBlock (message, mailbox);
    return mailboxState;
}

void FIFO_Class::endTransfer()
{
    disarmWatchdog();
    running = false;
    total = 0;

    {
        const juce::ScopedLock sl (mailboxLock);
        // The state is set to mailboxEnded before the broadcast, so listeners woken by it find the
        // end marked.
        mailboxState = mailboxEnded;
    }

    sendChangeMessage();
}

void FIFO_Class::armWatchdog()
{
    armed = true;

    // A reply already seen cancels the arming at once and clears the flag, so this call ends
    // disarmed.
    if (replySeen)
    {
        replySeen = false;
        armed = false;
    }
}

void FIFO_Class::disarmWatchdog()
{
    armed = false;
}

//==============================================================================
bool FIFO_Class::checkLength (const juce::MemoryBlock& reply, int expected, int id, int kind, int subCode)
{
    // The length must match exactly; a match resets the latch, so the next wrong reply counts
    // again.
    if ((int) reply.getSize() != expected)
    {
        reportReplyLengthError (id, kind, subCode);
        return false;
    }

    lengthErrorLatch = 0;
    return true;
}

void FIFO_Class::reportReplyLengthError (int, int, int)
{
    // Two wrong replies in a row report once: the second only clears the latch.
    if (lengthErrorLatch == 1)
    {
        lengthErrorLatch = 0;
        return;
    }

    lengthErrorLatch = 1;
    // Three wrong replies in a row set the latch to 1, then 0, then 1, so replyErrors grows by
    // two.
    ++replyErrors;
}

void FIFO_Class::handleStatusReply (const juce::MemoryBlock& reply)
{
    // Replies of fewer than 12 bytes are ignored; a nonzero byte 11 is an error status, passed to
    // the spool only while it runs.
    if (reply.getSize() < 12)
        return;

    if (byteAt (reply, 11) != 0)
    {
        if (spool.isRunning())
            spool.reportError (reply);

        return;
    }

    // A zero status moves the spool on only while statusReplyState is 0 or below.
    if (statusReplyState <= 0 && spool.isRunning())
        spool.advance();
}

void FIFO_Class::handleMasterReply (const juce::MemoryBlock&, int) {}

void FIFO_Class::handleProgramReply (const juce::MemoryBlock& reply, int subCode)
{
    const int id = requestIdOf (reply);

    switch (subCode)
    {
        // The expected sizes are whole messages, placeholders and F7 included. Sub-code 4 only
        // resets the latch, and any other sub-code is not checked at all.
        case 0: checkLength (reply, 184, id, 2, subCode); break;
        case 1: checkLength (reply, 376, id, 2, subCode); break;
        case 2: checkLength (reply, 118, id, 2, subCode); break;
        case 4: lengthErrorLatch = 0; break;
        default: break;
    }
}

void FIFO_Class::handleMultiReply (const juce::MemoryBlock& reply, int subCode)
{
    const int id = requestIdOf (reply);

    switch (subCode)
    {
        // Only sub-codes 0 and 1 have a size; zone and other multi replies pass unchecked.
        case 0: checkLength (reply, 84, id, 11, subCode); break;
        case 1: checkLength (reply, 463, id, 11, subCode); break;
        default: break;
    }
}

void FIFO_Class::handleKind5Reply (const juce::MemoryBlock& reply, int id, int subCode)
{
    // Every kind-5 sub-code expects the same 40 bytes.
    checkLength (reply, 40, id, 5, subCode);
}

void FIFO_Class::handleDack (const juce::MemoryBlock&)
{
    if (spoolAdvance)
        spool.advance();
}
