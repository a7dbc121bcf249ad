/*
 * Plays the far end of an object transfer protocol for tests. Objects are stored by (type, id) as
 * a name of nameSize bytes followed by their data, and answer turns each incoming block into zero
 * or one reply. The messages follow an order: open sets the object that dumps must match, while
 * new sets the object being written, which loads append to and save commits. Tests steer the peer
 * through nacks, dropped answers, load faults and ignored name writes, and read back logs of
 * opens, dumps and multi-info requests. Every access to the stored state takes one lock.
 */
#include "support/ObjectProtocolPeer.h"

#include "object_model/SeptetPacking.h"

namespace testsupport
{
namespace
{
// An index outside the block reads 0, so parsing a short block never reads past its end and any
// missing field reads zero.
int at (const juce::MemoryBlock& b, int i)
{
    return juce::isPositiveAndBelow (i, (int) b.getSize()) ? (int) (juce::uint8) b[(size_t) i] : 0;
}

// Only the low 8 bits of v are kept.
void put (juce::MemoryBlock& b, int v)
{
    const auto c = (juce::uint8) v;
    b.append (&c, 1);
}

// Three 7-bit bytes, lowest first: 200 gives 72, 1, 0. Bits above the 21st are lost.
void put21 (juce::MemoryBlock& b, int v)
{
    put (b, v & 127);
    put (b, (v >> 7) & 127);
    put (b, (v >> 14) & 127);
}

// Type and id are each sent as two 7-bit bytes, lowest first (id 300 gives 44, 2), and the message
// code goes at index 5.
juce::MemoryBlock header (int code, int type, int id)
{
    juce::MemoryBlock b;
    for (int v : { 0, 0, 0, 0, 0x5a, code, 0, type & 127, type >> 7, id & 127, id >> 7 })
        put (b, v);
    return b;
}

// Both ends are clamped to the block, and a to below from gives an empty block.
juce::MemoryBlock range (const juce::MemoryBlock& b, int from, int to)
{
    from = juce::jlimit (0, (int) b.getSize(), from);
    to = juce::jlimit (from, (int) b.getSize(), to);
    return { static_cast<const char*> (b.getData()) + from, (size_t) (to - from) };
}
} // namespace

void ObjectProtocolPeer::addObject (int type, int id, const juce::MemoryBlock& bytes)
{
    const juce::ScopedLock sl (lock);
    objects[{ type, id }] = bytes;
}

void ObjectProtocolPeer::removeObject (int type, int id)
{
    const juce::ScopedLock sl (lock);
    objects.erase ({ type, id });
}

juce::MemoryBlock ObjectProtocolPeer::getObject (int type, int id) const
{
    const juce::ScopedLock sl (lock);
    auto found = objects.find ({ type, id });
    return found != objects.end() ? found->second : juce::MemoryBlock();
}

// The ids come out in ascending order, because the map is ordered by (type, id).
std::vector<int> ObjectProtocolPeer::getIds (int type) const
{
    const juce::ScopedLock sl (lock);
    std::vector<int> ids;
    for (auto& [key, bytes] : objects)
        if (key.first == type)
            ids.push_back (key.second);
    return ids;
}

void ObjectProtocolPeer::setMultiInfo (int setupId, const juce::String& text)
{
    const juce::ScopedLock sl (lock);
    multiInfos[setupId] = text;
}

void ObjectProtocolPeer::nackId (int type, int id, int reason)
{
    const juce::ScopedLock sl (lock);
    nacks[{ type, id }] = reason;
}

void ObjectProtocolPeer::dropAnswerTo (int type, int id)
{
    const juce::ScopedLock sl (lock);
    dropped.insert ({ type, id });
}

void ObjectProtocolPeer::setLoadFault (int type, int id, LoadFault fault)
{
    const juce::ScopedLock sl (lock);
    loadFaults[{ type, id }] = fault;
}

std::vector<std::pair<int, int>> ObjectProtocolPeer::getDumps() const
{
    const juce::ScopedLock sl (lock);
    return dumps;
}

std::vector<int> ObjectProtocolPeer::getOpened() const
{
    const juce::ScopedLock sl (lock);
    return opened;
}

std::vector<int> ObjectProtocolPeer::getMultiInfoRequests() const
{
    const juce::ScopedLock sl (lock);
    return multiInfoRequests;
}

// Clears only the logs; objects, nacks, faults and edit buffers stay as they are.
void ObjectProtocolPeer::clearLog()
{
    const juce::ScopedLock sl (lock);
    dumps.clear();
    opened.clear();
    multiInfoRequests.clear();
}

void ObjectProtocolPeer::setEditBuffer (int kind, int channel, const juce::MemoryBlock& object)
{
    const juce::ScopedLock sl (lock);
    // Kind 2 buffers are kept per channel; every other kind shares one buffer under channel 0.
    editBuffers[{ kind, kind == 2 ? channel : 0 }] = object;
}

juce::MemoryBlock ObjectProtocolPeer::getEditBuffer (int kind, int channel) const
{
    const juce::ScopedLock sl (lock);
    auto found = editBuffers.find ({ kind, kind == 2 ? channel : 0 });
    return found != editBuffers.end() ? found->second : juce::MemoryBlock();
}

int ObjectProtocolPeer::getNumNameWrites() const
{
    const juce::ScopedLock sl (lock);
    return nameWrites;
}

bool ObjectProtocolPeer::takeNameWrite (const juce::MemoryBlock& block)
{
    // 4 kind, 5-6 id (high first), 7 channel, 8-9 0, 10 0x11, 11-28 name field, 29 F7
    if (block.getSize() != 30 || at (block, 10) != 0x11 || at (block, 29) != 0xf7)
        return false;

    const int kind = at (block, 4);
    // Two 7-bit bytes, high first: bytes 1 and 5 give id 133.
    const int id = at (block, 5) * 128 + at (block, 6);
    const int type = kind == 2 ? 138 : kind == 11 ? 155 : 0;

    const juce::ScopedLock sl (lock);
    // Counted once the shape checks pass, even when the write is refused below.
    ++nameWrites;

    auto buffer = editBuffers.find ({ kind, kind == 2 ? at (block, 7) : 0 });

    // Refused for a kind other than 2 or 11, for a missing edit buffer, for a nacked id, or while
    // name writes are ignored.
    if (type == 0 || buffer == editBuffers.end() || nacks.count ({ type, id }) != 0 || nameWritesIgnored)
        return false;

    juce::MemoryBlock object;
    for (int i = 0; i < nameSize; ++i)
        put (object, i < 16 ? at (block, 11 + i) : ' ');

    const auto body = range (buffer->second, nameSize, (int) buffer->second.getSize());
    object.append (body.getData(), body.getSize());
    objects[{ type, id }] = object;
    return true;
}

void ObjectProtocolPeer::ignoreNameWrites (bool shouldIgnore)
{
    const juce::ScopedLock sl (lock);
    nameWritesIgnored = shouldIgnore;
}

bool ObjectProtocolPeer::takeMultiInfoWrite (const juce::MemoryBlock& block)
{
    if (block.getSize() <= 12 || at (block, 4) != 11 || at (block, 7) != 32 || at (block, 8) != 51 || at (block, 10) != 1)
        return false;

    // It has the layout of the reply to that id's request.
    const juce::ScopedLock sl (lock);
    // The id is stored with the whole block, which answerRequest later returns verbatim for that
    // id.
    writtenMultiInfos[at (block, 5) * 128 + at (block, 6)] = block;
    return true;
}

void ObjectProtocolPeer::takeParameter (int channel, const std::array<int, 5>& address, int value)
{
    // Only address 1 0 0 0 with a4 set to 0 or 1 is taken; a4 0 selects the category byte and a4 1
    // the subcategory byte.
    if (address[0] != 1 || address[1] != 0 || address[2] != 0 || address[3] != 0 || address[4] < 0 || address[4] > 1)
        return;

    const juce::ScopedLock sl (lock);
    auto buffer = editBuffers.find ({ 2, channel });

    if (buffer == editBuffers.end())
        return;

    const int index = address[4] == 0 ? programCategoryByte : programSubCategoryByte;

    // An index past the buffer's end is ignored.
    if ((int) buffer->second.getSize() > index)
        buffer->second[(size_t) index] = (char) value;
}

// Replaces the first four bytes with the five-byte prefix. unframe drops only byte 0, so a framed
// block unframes with the same layout from index 4 on.
juce::MemoryBlock ObjectProtocolPeer::frame (const juce::MemoryBlock& block)
{
    juce::MemoryBlock m;
    for (int v : { 0xf0, 0x07, 0x46, 0x07, 0x00 })
        put (m, v);
    const auto body = range (block, 4, (int) block.getSize());
    m.append (body.getData(), body.getSize());
    return m;
}

juce::MemoryBlock ObjectProtocolPeer::unframe (const juce::MemoryBlock& sysex)
{
    return range (sysex, 1, (int) sysex.getSize());
}

juce::MemoryBlock ObjectProtocolPeer::nack (int type, int id, int reason)
{
    auto m = header (3, type, id);
    put (m, reason);
    put (m, 0xf7);
    return m;
}

//==============================================================================
std::vector<juce::MemoryBlock> ObjectProtocolPeer::answer (const juce::MemoryBlock& block)
{
    juce::MemoryBlock reply;

    // A block of at least 12 bytes with 0x5a at index 4 is an object message; any other block of
    // exactly 12 bytes is a request; everything else gets no reply.
    if (block.getSize() >= 12 && at (block, 4) == 0x5a)
        reply = answerObjectMessage (block);
    else if (block.getSize() == 12)
        reply = answerRequest (block);

    if (reply.isEmpty())
        return {};

    return { reply };
}

juce::MemoryBlock ObjectProtocolPeer::answerObjectMessage (const juce::MemoryBlock& block)
{
    const int code = at (block, 5);
    const int type = at (block, 7) + at (block, 8) * 128;
    const int id = at (block, 9) + at (block, 10) * 128;
    const Key key { type, id };

    const juce::ScopedLock sl (lock);

    // The open is logged even when it is then dropped or nacked. The checks run in order: dropped,
    // then nack, then a missing object (reason 4). Only an open that succeeds sets openObject.
    if (code == 32) // Open Object
    {
        opened.push_back (id);

        if (dropped.count (key) != 0)
            return {};

        if (auto n = nacks.find (key); n != nacks.end())
            return nack (type, id, n->second);

        auto found = objects.find (key);

        if (found == objects.end())
            return nack (type, id, 4);

        openObject = key;
        const auto& bytes = found->second;
        auto m = header (5, type, id);
        // The data length excludes the name and is never below 0.
        put21 (m, juce::jmax (0, (int) bytes.getSize() - nameSize));
        put (m, 0);

        for (int i = 0; i < nameSize; ++i)
            put (m, at (bytes, i));

        put (m, 0xf7);
        return m;
    }

    if (code == 0) // Dump
    {
        const int offset = at (block, 11) + at (block, 12) * 128 + at (block, 13) * 16384;
        int length = at (block, 14) + at (block, 15) * 128 + at (block, 16) * 16384;
        // The dump is logged before it is checked.
        dumps.emplace_back (offset, length);

        auto found = objects.find (key);

        // A dump is answered only for the object currently open; otherwise it gets reason 6.
        if (found == objects.end() || key != openObject)
            return nack (type, id, 6);

        const auto data = range (found->second, nameSize, (int) found->second.getSize());
        const auto fault = loadFaults.count (key) != 0 ? loadFaults[key] : LoadFault::none;
        int declared = length;
        int replyOffset = offset;

        // longerPiece asks for 100 more bytes and pads the shortfall with 0x55. shorterPiece drops
        // 10 bytes from the first piece only, but still declares the length asked for. wrongOffset
        // replies one past the offset asked.
        if (fault == LoadFault::longerPiece)
            declared = length += 100;
        else if (fault == LoadFault::shorterPiece && offset == 0)
            length = juce::jmax (0, length - 10);
        else if (fault == LoadFault::wrongOffset)
            replyOffset = offset + 1;

        auto piece = range (data, offset, offset + length);

        if (fault == LoadFault::longerPiece)
            while ((int) piece.getSize() < length)
                put (piece, 0x55);

        // Apart from the shortened first piece, the declared length never exceeds what is sent:
        // asking for 500 bytes when 300 remain declares 300.
        if (fault != LoadFault::shorterPiece || offset != 0)
            declared = juce::jmin (declared, (int) piece.getSize());

        auto m = header (1, type, id);
        put21 (m, replyOffset);
        put21 (m, declared);
        const auto packed = packSeptets (piece, false);
        m.append (packed.getData(), packed.getSize());

        // The checksum is the sum of the packed bytes, keeping the low 14 bits as two 7-bit bytes,
        // lowest first. A sum of 20000 leaves 3616, sent as 32, 28.
        int sum = 0;
        for (size_t i = 0; i < packed.getSize(); ++i)
            sum += (juce::uint8) packed[i];

        put (m, sum % 16384 % 128);
        put (m, sum % 16384 / 128);
        put (m, 0xf7);
        return m;
    }

    if (code == 6) // New: an object is coming
    {
        writing = key;
        writeSize = at (block, 11) + at (block, 12) * 128 + at (block, 13) * 16384;
        // Up to 18 name bytes, padded with zeros to nameSize. Any earlier partial write is
        // discarded, and no reply is sent.
        writeName = range (block, 14, 14 + 18);
        writeName.setSize (nameSize, true);
        writeData.reset();
        return {};
    }

    if (code == 1 && key == writing) // Load of an object being written: take the piece, Dack it
    {
        const int offset = at (block, 11) + at (block, 12) * 128 + at (block, 13) * 16384;
        const int length = at (block, 14) + at (block, 15) * 128 + at (block, 16) * 16384;
        // The piece runs from byte 17 up to the last three bytes, which are left out, and is then
        // cut to the declared length.
        auto piece = unpackSeptets (range (block, 17, (int) block.getSize() - 3));
        piece.setSize ((size_t) juce::jmin (length, (int) piece.getSize()));

        // Pieces must arrive in order: an offset that differs from the bytes received so far gets
        // reason 7, and the piece is dropped.
        if (offset != (int) writeData.getSize())
            return nack (type, id, 7);

        writeData.append (piece.getData(), piece.getSize());
        auto m = header (2, type, id);
        put21 (m, offset);
        put21 (m, length);
        put (m, 0xf7);
        return m;
    }

    if (code == 33 && key == writing) // Save
    {
        // A short or long total gets reason 7 and leaves the write open.
        if ((int) writeData.getSize() != writeSize)
            return nack (type, id, 7);

        auto bytes = writeName;
        bytes.append (writeData.getData(), writeData.getSize());
        objects[key] = bytes;
        // Id -1 matches no key, so later loads and saves are ignored until the next new.
        writing = { 0, -1 };
        return {};
    }

    // Any other code, or a load or save for a different object, gets no reply.
    return {};
}

// The full reply length for each kind and sub-code; 0 means a status reply is sent instead.
int ObjectProtocolPeer::replyLengthOf (int kind, int subCode)
{
    if (kind == 2)
        return subCode == 0 ? 184 : subCode == 1 ? 376 : subCode == 2 ? 118 : 0;

    if (kind == 11)
        return subCode == 0 ? 84 : subCode == 1 ? 463 : subCode == 2 ? 1402 : 0;

    return kind == 5 ? 40 : 0;
}

juce::MemoryBlock ObjectProtocolPeer::answerRequest (const juce::MemoryBlock& block)
{
    const int kind = at (block, 4);
    const int id = at (block, 5) * 128 + at (block, 6);

    if (kind != 11 || at (block, 8) != 51 || at (block, 7) != 32)
    {
        // Any other request: a data reply of the length the system tests
        // (its data all zero), else a status reply without error.
        auto m = range (block, 0, 10);
        // For example, kind 5 gives length 40: the first ten request bytes, byte 10 set to 1,
        // zeros up to 39 bytes, then F7.
        const int length = replyLengthOf (kind, at (block, 8));
        if (length > 0)
            while ((int) m.getSize() < length - 1)
                put (m, m.getSize() == 10 ? 1 : 0);
        else
            for (int field : { 0, 0 }) // I and F: no error
                put (m, field);

        put (m, 0xf7);
        return m;
    }

    const juce::ScopedLock sl (lock);
    // The request is logged before the lookup, so unanswered requests are logged too.
    multiInfoRequests.push_back (id);

    // A written multi-info block takes precedence over text set by setMultiInfo.
    if (auto written = writtenMultiInfos.find (id); written != writtenMultiInfos.end())
        return written->second;

    auto m = range (block, 0, 10);
    auto found = multiInfos.find (id);

    if (found == multiInfos.end())
    {
        // A status reply: no data (byte 10 not 1), error in the F field.
        put (m, 0);
        put (m, 4);
        put (m, 0xf7);
        return m;
    }

    // Byte 10 set to 1 marks a data reply. The payload is ten zero bytes with byte 9 set to 1,
    // then the UTF-8 text and a zero terminator, packed as a whole.
    put (m, 1);
    juce::MemoryBlock payload (10, true);
    payload[9] = 1;
    payload.append (found->second.toRawUTF8(), (size_t) found->second.getNumBytesAsUTF8());
    put (payload, 0);
    const auto packed = packSeptets (payload, false);
    m.append (packed.getData(), packed.getSize());
    put (m, 0xf7);
    return m;
}

} // namespace testsupport
