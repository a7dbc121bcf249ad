/*
 * Tests a 7-bit packing that turns octets into a lowest-bit-first stream cut into septets. The
 * packing can add a closing 0xf7 byte. The tests also cover its inverse, which drops one trailing
 * 0xf7 and any leftover bits, plus helpers that copy byte ranges and read a bounded text run.
 * Fixed vectors pin the bit order, and seeded random blocks check round trips and that every
 * packed byte stays below 0x80. Hand-built septet runs pin how partial tails are handled.
 */
#include <gtest/gtest.h>

#include "support/ByteBlocks.h"

#include "object_model/SeptetPacking.h"

namespace
{
using testsupport::bytes;
using testsupport::toHex;

// Fills length bytes from juce::Random seeded with seed, so a given length and seed always give
// the same block and a failure repeats.
juce::MemoryBlock pattern (int length, int seed)
{
    juce::MemoryBlock block ((size_t) length);
    juce::Random random (seed);
    for (int i = 0; i < length; ++i)
        block[i] = (char) random.nextInt (256);
    return block;
}
} // namespace

TEST (SeptetPacking, KnownVectors)
{
    // Bits go out lowest first: 0x61 gives septet 0x61, and its top bit 0 joins the low six bits
    // of 0x62 (0x22) shifted up one to make 0x44. Then the top bit of 0x62 and the low five bits
    // of 0x63 shifted up two give 0x0d, and the top three bits of 0x63 leave 0x03.
    EXPECT_EQ (packSeptets (bytes ({ 0x61, 0x62, 0x63 }), false), bytes ({ 0x61, 0x44, 0x0d, 0x03 }));
    EXPECT_EQ (packSeptets (bytes ({ 0x61, 0x62, 0x63 }), true), bytes ({ 0x61, 0x44, 0x0d, 0x03, 0xf7 }));
    EXPECT_EQ (packSeptets (bytes ({ 0x80 }), false), bytes ({ 0x00, 0x01 }));
    // Seven octets are 56 bits, exactly eight septets, so seven 0xff bytes fill eight full 0x7f
    // groups with no partial tail.
    EXPECT_EQ (packSeptets (bytes ({ 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff }), false),
               bytes ({ 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f }));
    // Empty input packs to nothing, or to the end byte alone when asked, and unpacking an end byte
    // alone gives nothing.
    EXPECT_EQ (toHex (packSeptets ({}, false)), toHex (juce::MemoryBlock()));
    EXPECT_EQ (packSeptets ({}, true), bytes ({ 0xf7 }));
    EXPECT_EQ (unpackSeptets (bytes ({ 0x61, 0x44, 0x0d, 0x03 })), bytes ({ 0x61, 0x62, 0x63 }));
    EXPECT_EQ (toHex (unpackSeptets (bytes ({ 0xf7 }))), toHex (juce::MemoryBlock()));
    EXPECT_EQ (toHex (unpackSeptets ({})), toHex (juce::MemoryBlock()));
}

TEST (SeptetPacking, RoundTripsEveryLengthAndStaysSevenBit)
{
    // Lengths around every group boundary, the sizes the Parts list, and long payloads.
    struct Case
    {
        int octets, septets;
    };
    // Packed size is 8n/7 rounded up: 8 octets are 64 bits and need 10 septets, and 15 octets are
    // 120 bits and need 18.
    const Case sizes[] = { { 0, 0 }, { 1, 2 }, { 6, 7 }, { 7, 8 }, { 8, 10 }, { 13, 15 }, { 14, 16 }, { 15, 18 } };
    for (auto& c : sizes)
        EXPECT_EQ ((int) packSeptets (pattern (c.octets, 1), false).getSize(), c.septets) << c.octets;

    for (int length = 0; length <= 100; ++length)
    {
        for (int seed : { 1, 2, 3 })
        {
            // The seed mixes in the length, so each length and seed pair draws different data.
            const auto octets = pattern (length, seed * 1000 + length);
            const auto packed = packSeptets (octets, false);

            for (size_t i = 0; i < packed.getSize(); ++i)
                ASSERT_LT ((juce::uint8) packed[i], 0x80) << "length " << length;

            ASSERT_EQ (toHex (unpackSeptets (packed)), toHex (octets)) << "length " << length;
            // The same data packed with the end byte must unpack identically, so the trailing 0xf7
            // is dropped.
            ASSERT_EQ (toHex (unpackSeptets (packSeptets (octets, true))), toHex (octets)) << "length " << length << " with F7";
        }
    }

    for (int length : { 363, 2048, 10425 })
    {
        const auto octets = pattern (length, length);
        EXPECT_EQ (unpackSeptets (packSeptets (octets, true)), octets) << length;
    }
}

TEST (SeptetPacking, UnpackTailsAndEndByte)
{
    auto septets = [] (int count)
    {
        juce::MemoryBlock block ((size_t) count);
        for (int i = 0; i < count; ++i)
            block[i] = (char) (0x11 * (i + 1) & 0x7f);
        return block;
    };

    // Unpacking yields 7n/8 octets rounded down: 8 septets are 56 bits, or 7 octets; 9 septets are
    // 63 bits, still 7; 10 septets are 70 bits, or 8.
    EXPECT_EQ (unpackSeptets (septets (8)).getSize(), 7u);
    EXPECT_EQ (unpackSeptets (septets (9)).getSize(), 7u) << "a single tail septet holds no octet";
    EXPECT_EQ (unpackSeptets (septets (10)).getSize(), 8u);

    // Only the last byte is taken as the end; an F7 inside counts as data.
    auto withEnd = septets (10);
    withEnd.append (bytes ({ 0xf7 }).getData(), 1);
    EXPECT_EQ (unpackSeptets (withEnd), unpackSeptets (septets (10)));

    auto inside = septets (10);
    inside[3] = (char) 0xf7;
    // With 0xf7 at index 3 the run still has 10 bytes, so it still unpacks to 8 octets.
    EXPECT_EQ (unpackSeptets (inside).getSize(), 8u);
}

TEST (SeptetPacking, ByteRangesAndText)
{
    const auto block = bytes ({ 1, 2, 3, 4 });
    // copyBytesFrom returns the tail starting at the index, and an index at or past the end gives
    // an empty block.
    EXPECT_EQ (copyBytesFrom (0, block), block);
    EXPECT_EQ (copyBytesFrom (2, block), bytes ({ 3, 4 }));
    EXPECT_TRUE (copyBytesFrom (4, block).isEmpty());
    EXPECT_TRUE (copyBytesFrom (99, block).isEmpty());
    EXPECT_EQ (copyBytesToArrayFrom (1, block), juce::Array<juce::uint8> ({ 2, 3, 4 }));
    EXPECT_TRUE (copyBytesToArrayFrom (4, block).isEmpty());

    struct Case
    {
        juce::MemoryBlock block;
        int start, max;
        juce::MemoryBlock expected;
    };
    // Reading stops at a zero byte, at 0xc3, after max bytes, or at once on a leading 0x13, while
    // 0x14 and 0x7f pass through. A start past the end yields nothing, and a negative start reads
    // from the first byte.
    const Case texts[] = {
        { bytes ({ 'A', 'B', 0x00, 'C' }), 0, 100, bytes ({ 'A', 'B' }) },
        { bytes ({ 'A', 'B', 0xc3, 'C' }), 0, 100, bytes ({ 'A', 'B' }) },
        { bytes ({ 'A', 'B', 'C' }), 0, 1, bytes ({ 'A' }) },
        { bytes ({ 0x13, 'A' }), 0, 100, {} },
        { bytes ({ 0x14, 0x7f }), 0, 100, bytes ({ 0x14, 0x7f }) },
        { bytes ({ 'x', 'y', 'A', 'B' }), 2, 100, bytes ({ 'A', 'B' }) },
        { bytes ({ 'A' }), 5, 100, {} },
        { bytes ({ 'A' }), -3, 100, bytes ({ 'A' }) },
    };
    for (auto& c : texts)
        EXPECT_EQ (toHex (readTextBytesFrom (c.block, c.start, c.max)), toHex (c.expected));
}
