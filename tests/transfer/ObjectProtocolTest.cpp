/*
 * Checks the object protocol's byte layouts and bookkeeping without any MIDI port: message
 * builders against hand-written bytes, the splitting of an object write into New, Load and Save
 * messages, the reply-length latch, the spool queue and its error text, and the simulated peer the
 * other tests rely on. Built blocks begin with four placeholder bytes, which wire swaps for the
 * real header when a case compares whole wire messages.
 */
#include <gtest/gtest.h>

#include "support/FakeMidiBackend.h"
#include "support/ObjectProtocolPeer.h"
#include "transfer/FIFO_Class.h"
#include "transfer/SpoolClass.h"

using testsupport::bytesOf;

namespace
{
/** The block as it goes on the wire with device id 0: F0 07 46 07 00, body. */
juce::MemoryBlock wire (const juce::MemoryBlock& block)
{
    // The four placeholder bytes are dropped and the five-byte header takes their place, so a
    // block byte at index 4 lands at wire index 5.
    auto m = bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00 });
    m.append (static_cast<const char*> (block.getData()) + 4, block.getSize() - 4);
    return m;
}
} // namespace

TEST (ObjectProtocol, WireBytesOfRequestsAndObjectMessages)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock built, expected;
    };

    // In the object messages (0x5a) numbers go as 7-bit groups, low group first: type 138 is 10,
    // 1; id 4097 is 1, 32; id 8192 is 0, 64; the 21-bit 2048 is 0, 16, 0 and size 100000 is 32,
    // 13, 6. The kind-11 requests put the id high group first, as 8191 becomes 63, 127. The name
    // field is 18 bytes, at most 16 characters, zero-filled.
    const Case cases[] = {
        { "program of channel 3", wire (FIFO_Class::buildProgramRequest (0, 3)),
          bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x02, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0xf7 }) },
        { "open program 4097", wire (FIFO_Class::buildOpenObjectMessage (138, 4097)),
          bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x5a, 0x20, 0x00, 0x0a, 0x01, 0x01, 0x20, 0xf7 }) },
        { "id 8191 in a request", FIFO_Class::buildMultiRequest (8191),
          bytesOf ({ 0, 0, 0, 0, 11, 63, 127, 32, 0, 0, 0, 0xf7 }) },
        { "id 8192, setup type", FIFO_Class::buildOpenObjectMessage (155, 8192),
          bytesOf ({ 0, 0, 0, 0, 0x5a, 32, 0, 27, 1, 0, 64, 0xf7 }) },
        { "dump 2048 + 2048", FIFO_Class::buildDumpMessage (138, 1, 2048, 2048),
          bytesOf ({ 0, 0, 0, 0, 0x5a, 0, 0, 10, 1, 1, 0, 0, 16, 0, 0, 16, 0, 0xf7 }) },
        { "kind 11 with id 0 ignores the channel", FIFO_Class::buildZoneRequest (0, 5),
          bytesOf ({ 0, 0, 0, 0, 11, 0, 0, 0, 2, 5, 0, 0xf7 }) },
        { "multi info of setup 5", FIFO_Class::buildMultiInfoRequest (5),
          bytesOf ({ 0, 0, 0, 0, 11, 0, 5, 32, 51, 0, 0, 0xf7 }) },
        { "channel program, negative id", FIFO_Class::buildChannelProgramRequest (-3, 5),
          bytesOf ({ 0, 0, 0, 0, 2, 0, 0, 5, 4, 0, 0, 0xf7 }) },
        { "new: size 100000, 20-char name cut to 16", FIFO_Class::buildNewMessage (138, 1, 100000, "ABCDEFGHIJKLMNOPQRST"),
          bytesOf ({ 0, 0, 0, 0, 0x5a, 6, 0, 10, 1, 1, 0, 32, 13, 6, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K',
                     'L', 'M', 'N', 'O', 'P', 0, 0, 0xf7 }) },
        { "new for an algorithm is named Alg", FIFO_Class::buildNewMessage (149, 2, 3, "Whatever"),
          bytesOf ({ 0, 0, 0, 0, 0x5a, 6, 0, 21, 1, 2, 0, 3, 0, 0, 'A', 'l', 'g', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf7 }) },
        { "new: characters that are not 7-bit clean go as blanks",
          FIFO_Class::buildNewMessage (138, 1, 3, juce::String (juce::CharPointer_UTF8 ("Pi\xc3\xa9" "c\x7f" "e"))),
          bytesOf ({ 0, 0, 0, 0, 0x5a, 6, 0, 10, 1, 1, 0, 3, 0, 0, 'P', 'i', ' ', 'c', ' ', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf7 }) },
    };

    for (auto& c : cases)
        EXPECT_EQ (c.built, c.expected) << c.what;

    // For these three bytes the checksum is their plain sum: 97 + 98 + 99 = 294.
    EXPECT_EQ (FIFO_Class::packedChecksum (bytesOf ({ 97, 98, 99 })), 294);
}

TEST (ObjectProtocol, ObjectWriteSequenceSplitsIntoLoadsOf1024)
{
    struct Case
    {
        int size;
        std::vector<int> loadOffsets, loadLengths;
    };

    // An empty object still gets one Load of length 0; 2500 bytes give two full Loads of 1024 and
    // a last one of 452.
    for (auto& c : { Case { 0, { 0 }, { 0 } }, Case { 1024, { 0 }, { 1024 } },
                     Case { 2500, { 0, 1024, 2048 }, { 1024, 1024, 452 } } })
    {
        juce::MemoryBlock object ((size_t) c.size);
        for (int i = 0; i < c.size; ++i)
            object[(size_t) i] = (char) (i % 128);

        juce::MemoryBlock out;
        juce::Array<int> ends;
        FIFO_Class::buildObjectWrite (object, "Name", 138, 4100, out, ends);

        // ends holds the end offset of each message in out, in order: the New message, every Load,
        // then the Save, so Load k runs from ends[k] to ends[k + 1].
        ASSERT_EQ (ends.size(), (int) c.loadOffsets.size() + 2) << c.size;
        EXPECT_EQ (FIFO_Class::byteAt (out, 5), FIFO_Class::newObject);

        for (size_t k = 0; k < c.loadOffsets.size(); ++k)
        {
            const auto load = FIFO_Class::copyByteRange (out, ends[(int) k], ends[(int) k + 1]);
            EXPECT_EQ (FIFO_Class::byteAt (load, 5), FIFO_Class::load);
            EXPECT_EQ (FIFO_Class::read21 (load, 11), c.loadOffsets[k]);
            EXPECT_EQ (FIFO_Class::read21 (load, 14), c.loadLengths[k]);
            EXPECT_EQ (FIFO_Class::byteAt (load, (int) load.getSize() - 1), 0xf7);
        }

        const auto save = FIFO_Class::copyByteRange (out, ends[ends.size() - 2], ends.getLast());
        // The Save carries the id low group first: 4100 % 128 = 4, then 4100 / 128 = 32.
        EXPECT_EQ (save, bytesOf ({ 0, 0, 0, 0, 0x5a, 33, 0, 10, 1, 4100 % 128, 4100 / 128, 0xf7 }));
    }
}

TEST (ObjectProtocol, ReplyLengthLatchReportsOnceForTwoWrongRepliesInARow)
{
    FIFO_Class fifo;
    juce::MemoryBlock wrong (183, true), right (184, true);

    // A 183-byte reply is one short of the 184 a program reply has. The first of two wrong replies
    // in a row counts an error and sets the latch; the second clears the latch without counting,
    // so the third counts again and the right one leaves the latch at 0.
    fifo.handleProgramReply (wrong, 0);
    EXPECT_EQ (fifo.getNumReplyErrors(), 1);
    EXPECT_EQ (fifo.getLengthErrorLatch(), 1);
    fifo.handleProgramReply (wrong, 0);
    EXPECT_EQ (fifo.getNumReplyErrors(), 1);
    EXPECT_EQ (fifo.getLengthErrorLatch(), 0);
    fifo.handleProgramReply (wrong, 0);
    fifo.handleProgramReply (right, 0);
    EXPECT_EQ (fifo.getLengthErrorLatch(), 0);
    EXPECT_EQ (fifo.getNumReplyErrors(), 2);
}

TEST (ObjectProtocol, SpoolQueuesAndAdvancesAndComposesErrors)
{
    SpoolClass spool;
    EXPECT_EQ (spool.getPosition(), -1);
    spool.advance(); // before any clear: position -1 stops at once
    EXPECT_EQ (spool.getPosition(), -1);

    // An empty message is not queued, so the count is 2 and message 1 starts at 12, right after
    // the 12-byte message 0.
    spool.addMessage ({}, "none", 1);
    spool.addMessage (juce::MemoryBlock (12, true), "a", 1);
    spool.addMessage (juce::MemoryBlock (30, true), "b", 2);
    EXPECT_EQ (spool.getNumMessages(), 2);
    EXPECT_EQ (spool.getStartOffset (1), 12);
    EXPECT_EQ (spool.getLength (1), 30);

    spool.clear();
    EXPECT_EQ (spool.getPosition(), 0);
    spool.advance(); // empty: stops
    EXPECT_FALSE (spool.isRunning());
    EXPECT_EQ (spool.getPosition(), 0);

    const auto status = bytesOf ({ 0, 0, 0, 0, 11, 2, 300 / 128, 300 % 128, 0, 1, 1, 9 });
    EXPECT_EQ (SpoolClass::composeErrorText (status), "Error  ID#300 D: 2 M: 0 S: 1 I: 1 F: 9");

    // Not running: a status reply changes nothing.
    FIFO_Class fifo;
    fifo.handleStatusReply (status);
    fifo.handleDack (FIFO_Class::buildObjectHeader (FIFO_Class::dack, 138, 1));
    EXPECT_TRUE (fifo.spool.getLastLabel().isEmpty());
}

// The instrument side the other tests lean on: an object write is taken
// piece by piece with a Dack each, and edit-buffer requests get replies of
// the tested lengths.
TEST (ObjectProtocol, SimulatedPeerTakesAnObjectWriteAndAnswersRequests)
{
    testsupport::ObjectProtocolPeer peer;
    juce::MemoryBlock object (2500);
    for (size_t i = 0; i < object.getSize(); ++i)
        object[i] = (char) (i * 7);

    juce::MemoryBlock out;
    juce::Array<int> ends;
    FIFO_Class::buildObjectWrite (object, "Written", 138, 4200, out, ends);

    int dacks = 0;
    // Each pass hands the peer the slice from the previous end offset to the next, so the five
    // messages (New, three Loads, Save) arrive in order.
    for (int k = 0, start = 0; k < ends.size(); start = ends[k++])
        for (auto& reply : peer.answer (FIFO_Class::copyByteRange (out, start, ends[k])))
            dacks += FIFO_Class::byteAt (reply, 5) == FIFO_Class::dack ? 1 : 0;

    EXPECT_EQ (dacks, 3);
    // The peer stores the name zero-padded to 20 bytes ahead of the object's bytes.
    auto expected = bytesOf ({ 'W', 'r', 'i', 't', 't', 'e', 'n' });
    expected.setSize (20, true);
    expected.append (object.getData(), object.getSize());
    EXPECT_EQ (peer.getObject (138, 4200), expected);

    for (auto [request, length] : { std::pair { FIFO_Class::buildProgramRequest (0, 3), 184 },
                                    std::pair { FIFO_Class::buildMultiRequest (0), 84 },
                                    std::pair { FIFO_Class::buildMultiCommonRequest (0), 463 },
                                    std::pair { FIFO_Class::buildMasterRequest(), 13 } })
    {
        const auto replies = peer.answer (request);
        ASSERT_EQ (replies.size(), 1u);
        EXPECT_EQ ((int) replies[0].getSize(), length);
        // Each reply repeats its request's bytes from index 4 up to 10.
        EXPECT_EQ (FIFO_Class::copyByteRange (replies[0], 4, 10), FIFO_Class::copyByteRange (request, 4, 10));
        EXPECT_EQ (FIFO_Class::byteAt (replies[0], length - 1), 0xf7);
    }
}
