#include "object_model/ObjectImage.h"

juce::uint8 readByteAt (const juce::MemoryBlock& block, int index) noexcept
{
    if (index < 0 || (size_t) index >= block.getSize())
        return 0;

    return static_cast<const juce::uint8*> (block.getData())[index];
}

void copyBlock (juce::MemoryBlock& destination, const juce::MemoryBlock& source)
{
    if (&destination == &source)
        return;

    if (source.isEmpty())
        destination.reset();
    else
        destination = source;
}

bool sameBlock (const juce::MemoryBlock& a, const juce::MemoryBlock& b) noexcept
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

namespace
{
// Whether any of the numBytes bytes lies outside 1 to 127, eight at a time: a
// byte of 0 borrows in x - 0x01..01 and sets its top bit, a byte of 128 or
// more has it set already (a borrow into the next byte comes only from a 0,
// which is found anyway).
bool holdsNonTextByte (const juce::uint8* bytes, size_t numBytes) noexcept
{
    constexpr auto ones = 0x0101010101010101ull;
    constexpr auto tops = 0x8080808080808080ull;
    juce::uint64 outside = 0;
    size_t done = 0;

    for (; numBytes - done >= 8; done += 8)
    {
        juce::uint64 word;
        std::memcpy (&word, bytes + done, 8);
        outside |= (word | (word - ones)) & tops;
    }

    // The last bytes in a word of ones, which count as text.
    auto word = ones;

    if (done < numBytes)
        std::memcpy (&word, bytes + done, numBytes - done);

    return ((outside | word | (word - ones)) & tops) != 0;
}
} // namespace

bool assignAsciiBytes (juce::String& target, const juce::uint8* bytes, int numBytes)
{
    const auto count = (size_t) juce::jmax (0, numBytes);

    // Texts mostly hold only characters 1 to 127: such a text is compared and
    // taken where it lies, without a step per byte.
    if (holdsNonTextByte (bytes, count))
    {
        const auto before = target;
        assignAsciiText (target, numBytes, [bytes] (int i) { return bytes[i]; });
        return target.getCharPointer() != before.getCharPointer();
    }

    // No byte is 0, so the target holds these bytes when it matches them up to
    // count and ends there.
    if (const auto* held = target.toRawUTF8(); std::strncmp (held, reinterpret_cast<const char*> (bytes), count) == 0 && held[count] == 0)
        return false;

    target = juce::String (reinterpret_cast<const char*> (bytes), count);
    return true;
}

ObjectImage::ObjectImage (const juce::MemoryBlock& block) : data (block) {}

void ObjectImage::assign (const juce::MemoryBlock& block)
{
    copyBlock (data, block);
}

void ObjectImage::assign (const void* source, size_t numBytes)
{
    if (source == nullptr || numBytes == 0)
        data.reset();
    else
        data.replaceAll (source, numBytes);
}

bool ObjectImage::contains (int position, int numBytes) const noexcept
{
    // 64-bit sum: position + numBytes must not wrap for huge arguments.
    return position >= 0 && numBytes >= 0
           && (juce::int64) position + numBytes <= (juce::int64) data.getSize();
}

juce::MemoryBlock ObjectImage::copyRange (int start, int length) const
{
    const auto size = (juce::int64) data.getSize();
    const auto first = juce::jlimit ((juce::int64) 0, size, (juce::int64) start);
    const auto end = juce::jlimit (first, size, (juce::int64) start + juce::jmax (0, length));

    if (end <= first)
        return {};

    return { static_cast<const char*> (data.getData()) + first, (size_t) (end - first) };
}

juce::uint8 ObjectImage::readByte (int position) const noexcept
{
    return readByteAt (data, position);
}

int ObjectImage::readSignedByte (int position) const noexcept
{
    return (juce::int8) readByte (position);
}

int ObjectImage::readBe16 (int position) const noexcept
{
    if (! contains (position, 2))
        return 0;

    return (readByte (position) << 8) | readByte (position + 1);
}

int ObjectImage::readSignedBe16 (int position) const noexcept
{
    return (juce::int16) (juce::uint16) readBe16 (position);
}

int ObjectImage::readBe32 (int position) const noexcept
{
    if (! contains (position, 4))
        return 0;

    const auto value = ((juce::uint32) readByte (position) << 24)
                       | ((juce::uint32) readByte (position + 1) << 16)
                       | ((juce::uint32) readByte (position + 2) << 8)
                       | (juce::uint32) readByte (position + 3);
    return (int) value;
}

void ObjectImage::writeByte (int position, int value) noexcept
{
    if (contains (position, 1))
        static_cast<juce::uint8*> (data.getData())[position] = (juce::uint8) (value & 0xff);
}

void ObjectImage::writeBe16 (int position, int value) noexcept
{
    if (! contains (position, 2))
        return;

    auto* bytes = static_cast<juce::uint8*> (data.getData()) + position;
    bytes[0] = (juce::uint8) ((value >> 8) & 0xff);
    bytes[1] = (juce::uint8) (value & 0xff);
}

void ObjectImage::writeBe32 (int position, int value) noexcept
{
    if (! contains (position, 4))
        return;

    const auto v = (juce::uint32) value;
    auto* bytes = static_cast<juce::uint8*> (data.getData()) + position;
    bytes[0] = (juce::uint8) (v >> 24);
    bytes[1] = (juce::uint8) ((v >> 16) & 0xff);
    bytes[2] = (juce::uint8) ((v >> 8) & 0xff);
    bytes[3] = (juce::uint8) (v & 0xff);
}
