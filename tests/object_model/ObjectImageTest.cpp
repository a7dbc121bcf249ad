/*
 * Tests ObjectImage, a byte image with big-endian field reads and writes, along with the free
 * helpers readByteAt, assignAsciiBytes and asciiText. Each field that reaches outside the image
 * reads 0, and writing it does nothing, including offsets where offset plus width would overflow
 * int. Writes keep only a field's low bits and never grow the image. The text checks try a byte
 * outside 1-127 at positions around multiples of eight, in blocks of exactly their length.
 */
#include <gtest/gtest.h>

#include "support/ByteBlocks.h"

#include "object_model/ObjectImage.h"

#include <vector>

namespace
{
using testsupport::bytes;

ObjectImage tenBytes()
{
    // Ten bytes, with 0xfe and 0xff at the end to test the sign.
    return ObjectImage (bytes ({ 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xfe, 0xff }));
}
} // namespace

TEST (ObjectImage, ReadsBigEndianFieldsInsideTheImage)
{
    const auto image = tenBytes();

    EXPECT_EQ (image.readByte (0), 0x01);
    EXPECT_EQ (image.readByte (9), 0xff);
    EXPECT_EQ (image.readSignedByte (9), -1);
    EXPECT_EQ (image.readBe16 (0), 0x0102);
    EXPECT_EQ (image.readBe16 (8), 0xfeff);
    // 0xfeff read as signed 16 bits is 65279 - 65536 = -257.
    EXPECT_EQ (image.readSignedBe16 (8), -257);
    EXPECT_EQ (image.readBe32 (0), 0x01020304);
    // Bytes 6 to 9 form 0x0708feff, which still fits in a positive int.
    EXPECT_EQ (image.readBe32 (6), (int) 0x0708feffu);
}

TEST (ObjectImage, FieldsReachingOutsideReadZeroAndWriteNothing)
{
    auto image = tenBytes();
    const auto before = image.getBlock();

    struct Case
    {
        const char* what;
        int value;
    };
    // Each read has at least one byte outside 0 to 9; for INT_MAX the end offset cannot even be
    // formed in int.
    const Case reads[] = {
        { "readByte(-1)", image.readByte (-1) },
        { "readByte(10)", image.readByte (10) },
        { "readBe16(9)", image.readBe16 (9) },
        { "readBe16(-1)", image.readBe16 (-1) },
        { "readBe32(7)", image.readBe32 (7) },
        { "readBe32(-2)", image.readBe32 (-2) },
        { "readBe32(INT_MAX)", image.readBe32 (std::numeric_limits<int>::max()) },
    };
    for (auto& c : reads)
        EXPECT_EQ (c.value, 0) << c.what;

    image.writeByte (10, 0x55);
    image.writeByte (-1, 0x55);
    image.writeBe16 (9, 0x5555);
    image.writeBe32 (7, 0x55555555);
    // INT_MAX - 1 plus 4 would overflow int, and the write must still land nowhere.
    image.writeBe32 (std::numeric_limits<int>::max() - 1, 1);

    EXPECT_EQ (image.getBlock(), before) << "no write outside may land, and the image never grows";
    EXPECT_EQ (image.getSize(), 10);
}

TEST (ObjectImage, WritesStoreLowBitsBigEndian)
{
    auto image = tenBytes();
    // Only the low 8 bits of 0x1ab are stored, and -2 is written as 0xff 0xfe.
    image.writeByte (0, 0x1ab);
    image.writeBe16 (1, -2);
    image.writeBe32 (3, (int) 0x8a0b0c0du);

    EXPECT_EQ (image.getBlock(), bytes ({ 0xab, 0xff, 0xfe, 0x8a, 0x0b, 0x0c, 0x0d, 0x08, 0xfe, 0xff }));
    EXPECT_EQ (image.readBe32 (3), (int) 0x8a0b0c0du);
}

TEST (ObjectImage, CopyRangeIsCutToTheImage)
{
    const auto image = tenBytes();

    EXPECT_EQ (image.copyRange (2, 3), bytes ({ 0x03, 0x04, 0x05 }));
    EXPECT_EQ (image.copyRange (8, 100), bytes ({ 0xfe, 0xff }));
    // From -5 with 7 bytes the range ends before offset 2, so only bytes 0 and 1 are inside.
    EXPECT_EQ (image.copyRange (-5, 7), bytes ({ 0x01, 0x02 }));
    EXPECT_TRUE (image.copyRange (10, 5).isEmpty());
    // A start at the end or a negative count gives an empty copy.
    EXPECT_TRUE (image.copyRange (3, -1).isEmpty());
    EXPECT_TRUE (ObjectImage().copyRange (0, 4).isEmpty());
}

TEST (ObjectImage, AssignReplacesTheWholeImage)
{
    ObjectImage image;
    EXPECT_TRUE (image.isEmpty());
    // An empty image reads 0 at offset 0.
    EXPECT_EQ (image.readByte (0), 0);

    image.assign (bytes ({ 1, 2, 3 }));
    EXPECT_EQ (image.getSize(), 3);
    // A null pointer with zero size empties the image.
    image.assign (nullptr, 0);
    EXPECT_TRUE (image.isEmpty());
}

TEST (ObjectImage, ReadByteAtGuardsTheIndex)
{
    const auto block = bytes ({ 7, 8 });
    EXPECT_EQ (readByteAt (block, 0), 7);
    EXPECT_EQ (readByteAt (block, 1), 8);
    EXPECT_EQ (readByteAt (block, 2), 0);
    EXPECT_EQ (readByteAt (block, -1), 0);
    EXPECT_EQ (readByteAt (juce::MemoryBlock(), 0), 0);
}

TEST (ObjectImage, AsciiBytesKeepOnlyTextCharactersAtEveryPlace)
{
    // Text is checked eight bytes at a time: a byte outside 1-127 must count
    // wherever it stands, in a full word or in the last bytes of the run.
    struct Case
    {
        int length;
        int position; // of the odd byte, -1 for none
        int value;
    };

    std::vector<Case> cases;

    // The lengths sit around multiples of eight, so the odd byte falls in a whole word and in the
    // tail.
    for (int length : { 0, 1, 7, 8, 9, 15, 16, 17, 24, 31 })
    {
        cases.push_back ({ length, -1, 0 });

        for (int position : { 0, 6, 7, 8, 9, length - 1 })
            if (position >= 0 && position < length)
                for (int value : { 0x00, 0x01, 0x7f, 0x80, 0xc3, 0xff })
                    cases.push_back ({ length, position, value });
    }

    for (const auto& c : cases)
    {
        // Read from a block of exactly this length, so a read past it is caught.
        juce::HeapBlock<juce::uint8> text ((size_t) juce::jmax (1, c.length));
        juce::String expected;

        for (int i = 0; i < c.length; ++i)
        {
            // Filler letters are all kept, so only the chosen byte decides what is dropped.
            text[i] = (juce::uint8) (i == c.position ? c.value : 'a' + i % 26);

            if (text[i] >= 1 && text[i] <= 127)
                expected += juce::String::charToString ((juce::juce_wchar) text[i]);
        }

        const auto where = juce::String (c.length) + " bytes, " + juce::String::toHexString (c.value) + " at " + juce::String (c.position);

        juce::String target ("before");
        // The return value tells whether target changed, which is false only when the kept text
        // equals "before".
        EXPECT_EQ (assignAsciiBytes (target, text, c.length), expected != "before") << where;
        EXPECT_EQ (target, expected) << where;
        EXPECT_EQ (target, asciiText (c.length, [&text] (int i) { return text[i]; })) << where;

        // The same bytes again leave the very same string.
        const auto* held = target.getCharPointer().getAddress();
        EXPECT_FALSE (assignAsciiBytes (target, text, c.length)) << where;
        EXPECT_EQ (target.getCharPointer().getAddress(), held) << where;
    }
}
