/*
 * Converts object data between 8-bit octets and the 7-bit septets that SysEx can carry, and copies
 * byte ranges and name text out of memory blocks. packSeptets and unpackSeptets cut their input
 * into whole groups of seven octets or eight septets, plus one shorter tail, and pass each piece
 * to packGroup or unpackGroup. Those gather the bits into one 64-bit value and slice it again at
 * the new width.
 */
#include "object_model/SeptetPacking.h"

namespace
{
constexpr juce::uint8 endOfExclusive = 0xf7;

const juce::uint8* bytesOf (const juce::MemoryBlock& block) noexcept
{
    return static_cast<const juce::uint8*> (block.getData());
}

/** count octets (1 to 7) into count + 1 septets; a whole group gives 8. */
int packGroup (const juce::uint8* d, int count, juce::uint8* s) noexcept
{
    juce::uint64 bits = 0;

    for (int j = 0; j < count; ++j)
        bits |= (juce::uint64) d[j] << (8 * j);

    const int septets = count == 7 ? 8 : count + 1;

    for (int k = 0; k < septets; ++k)
        s[k] = (juce::uint8) ((bits >> (7 * k)) & 0x7f);

    return septets;
}

/** count septets (2 to 8) into count - 1 octets; a whole group gives 7. */
int unpackGroup (const juce::uint8* s, int count, juce::uint8* d) noexcept
{
    juce::uint64 bits = 0;

    for (int k = 0; k < count; ++k)
        bits |= (juce::uint64) (s[k] & 0x7f) << (7 * k);

    // count septets carry 7 * count bits, enough for count - 1 whole octets; the high bits left
    // over are dropped.
    const int octets = count - 1;

    for (int j = 0; j < octets; ++j)
        d[j] = (juce::uint8) ((bits >> (8 * j)) & 0xff);

    return octets;
}
} // namespace

juce::MemoryBlock packSeptets (const juce::MemoryBlock& octets, bool appendEnd)
{
    const int n = (int) octets.getSize();
    const int groups = n / 7, tail = n % 7;
    // For 10 octets, one whole group gives 8 septets, a tail of 3 gives 4, and appendEnd adds 1,
    // so 13 bytes.
    const int total = groups * 8 + (tail > 0 ? tail + 1 : 0) + (appendEnd ? 1 : 0);

    juce::MemoryBlock septets ((size_t) total);
    auto* out = static_cast<juce::uint8*> (septets.getData());
    const auto* in = bytesOf (octets);

    for (int g = 0; g < groups; ++g)
        out += packGroup (in + 7 * g, 7, out);

    if (tail > 0)
        out += packGroup (in + 7 * groups, tail, out);

    if (appendEnd)
        *out = endOfExclusive;

    return septets;
}

juce::MemoryBlock unpackSeptets (const juce::MemoryBlock& septets)
{
    int m = (int) septets.getSize();
    const auto* in = bytesOf (septets);

    // Only a final F7 ends the data; one anywhere else is taken as data.
    if (m > 0 && in[m - 1] == endOfExclusive)
        --m;

    // For 12 septets, one group gives 7 octets and a tail of 4 gives 3, so 10; a tail of 1 septet
    // is left out.
    const int groups = m / 8, tail = m % 8;
    const int total = groups * 7 + (tail >= 2 ? tail - 1 : 0);

    juce::MemoryBlock octets ((size_t) total);
    auto* out = static_cast<juce::uint8*> (octets.getData());

    for (int g = 0; g < groups; ++g)
        out += unpackGroup (in + 8 * g, 8, out);

    if (tail >= 2)
        unpackGroup (in + 8 * groups, tail, out);

    return octets;
}

juce::MemoryBlock copyBytesFrom (int start, const juce::MemoryBlock& block)
{
    const int size = (int) block.getSize();
    // A negative start counts as 0.
    start = juce::jmax (0, start);

    if (start >= size)
        return {};

    return { bytesOf (block) + start, (size_t) (size - start) };
}

juce::Array<juce::uint8> copyBytesToArrayFrom (int start, const juce::MemoryBlock& block)
{
    const auto bytes = copyBytesFrom (start, block);
    return { bytesOf (bytes), (int) bytes.getSize() };
}

juce::MemoryBlock readTextBytesFrom (const juce::MemoryBlock& block, int start, int maxBytes)
{
    const int size = (int) block.getSize();
    const auto* in = bytesOf (block);
    int end = juce::jmax (0, start);
    const int first = end;

    // Compared as a signed byte, every byte from 0x80 up is negative and stops the text, as do
    // bytes below 20 (0x14); a start past the end, or a maxBytes of 0 or less, gives an empty
    // block.
    while (end < size && end - first < maxBytes && (juce::int8) in[end] >= 20)
        ++end;

    return end > first ? juce::MemoryBlock (in + first, (size_t) (end - first)) : juce::MemoryBlock();
}

int deviceNameCharacterCode (juce::juce_wchar character) noexcept
{
    return character >= 0x20 && character <= 0x7e ? (int) character : 32;
}
