#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <initializer_list>

namespace testsupport
{
/** A block holding the given byte values, e.g. bytes ({ 0xf0, 0x7e, 0xf7 }). */
inline juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (auto v : values)
    {
        const auto b = (juce::uint8) v;
        block.append (&b, 1);
    }
    return block;
}

/** Hex text of a block, for readable test failures. Compare blocks as
    EXPECT_EQ (toHex (a), toHex (b)) or with sameBytes: the framework's own ==
    hands memcmp a null pointer when both blocks are empty. */
inline juce::String toHex (const juce::MemoryBlock& block)
{
    return juce::String::toHexString (block.getData(), (int) block.getSize());
}

/** Whether two blocks hold the same bytes (empty ones included). */
inline bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}
} // namespace testsupport
