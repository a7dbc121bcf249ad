#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <string>

/** The byte at the index of the block; 0 when the index lies outside it.
    Every field reader of the object images goes through this, so a short or
    damaged image can never be read past its end. */
juce::uint8 readByteAt (const juce::MemoryBlock& block, int index) noexcept;

/** destination = source. JUCE's copy assignment hands memcpy the null data
    pointer of an empty block, which is undefined; an empty source resets. */
void copyBlock (juce::MemoryBlock& destination, const juce::MemoryBlock& source);

/** a == b, for the same reason: JUCE's comparison hands memcmp the null data
    pointers of two empty blocks. */
bool sameBlock (const juce::MemoryBlock& a, const juce::MemoryBlock& b) noexcept;

/** Makes target the characters 1 to 127 among the numBytes bytes byteAt (0 to
    numBytes - 1) gives: names and texts in the images are padded with 0 and
    hold nothing else. Gathered first and made a string once, since a string
    grown by characters allocates for each one; a target that already holds
    that text is left as it is (a program load decodes texts mostly unchanged). */
template <typename ByteAt>
void assignAsciiText (juce::String& target, int numBytes, ByteAt&& byteAt)
{
    constexpr int onStack = 64;
    char local[onStack];
    std::string longer;
    auto* characters = local;

    if (numBytes > onStack)
    {
        longer.resize ((size_t) numBytes);
        characters = longer.data();
    }

    size_t count = 0;

    for (int i = 0; i < numBytes; ++i)
        if (const auto byte = (int) byteAt (i); byte >= 1 && byte <= 127)
            characters[count++] = (char) byte;

    if (target.getNumBytesAsUTF8() == count && (count == 0 || std::memcmp (target.toRawUTF8(), characters, count) == 0))
        return;

    target = juce::String (characters, count);
}

/** assignAsciiText of numBytes bytes that lie in memory; returns whether the
    target changed. */
bool assignAsciiBytes (juce::String& target, const juce::uint8* bytes, int numBytes);

/** The characters 1 to 127 among the numBytes bytes byteAt gives, as one string
    (see assignAsciiText). */
template <typename ByteAt>
juce::String asciiText (int numBytes, ByteAt&& byteAt)
{
    juce::String text;
    assignAsciiText (text, numBytes, std::forward<ByteAt> (byteAt));
    return text;
}

/** The bytes of one object or segment (a program, a layer, a setup, a zone ...)
    with big-endian field access.

    Reads outside the image give 0 and writes outside it are dropped; the image
    never grows through a write, it changes size only by assign(). */
class ObjectImage
{
public:
    ObjectImage() = default;
    explicit ObjectImage (const juce::MemoryBlock& block);

    ObjectImage (const ObjectImage&) = default;
    ObjectImage& operator= (const ObjectImage&) = default;
    ObjectImage (ObjectImage&&) noexcept = default;
    ObjectImage& operator= (ObjectImage&&) noexcept = default;

    /** The image becomes a copy of the block. */
    void assign (const juce::MemoryBlock& block);
    void assign (const void* data, size_t numBytes);

    /** The length bytes from start. A range that leaves the image is cut to the
        part that lies inside it (empty when nothing does). */
    juce::MemoryBlock copyRange (int start, int length) const;

    juce::uint8 readByte (int position) const noexcept;
    /** readByte() taken as a two's complement number (-128 to 127). */
    int readSignedByte (int position) const noexcept;
    /** Unsigned 16 bits, most significant byte first (0 to 65535). */
    int readBe16 (int position) const noexcept;
    /** readBe16() taken as a two's complement number (-32768 to 32767). */
    int readSignedBe16 (int position) const noexcept;
    /** 32 bits, most significant byte first, as a signed number. */
    int readBe32 (int position) const noexcept;

    void writeByte (int position, int value) noexcept;
    void writeBe16 (int position, int value) noexcept;
    void writeBe32 (int position, int value) noexcept;

    /** True when all numBytes bytes from position lie inside the image. */
    bool contains (int position, int numBytes) const noexcept;

    int getSize() const noexcept { return (int) data.getSize(); }
    bool isEmpty() const noexcept { return data.isEmpty(); }
    const juce::MemoryBlock& getBlock() const noexcept { return data; }
    void clear() { data.reset(); }

    bool operator== (const ObjectImage& other) const noexcept { return sameBlock (data, other.data); }
    bool operator!= (const ObjectImage& other) const noexcept { return ! sameBlock (data, other.data); }

private:
    juce::MemoryBlock data;

    JUCE_LEAK_DETECTOR (ObjectImage)
};
