#pragma once

#include <juce_core/juce_core.h>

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
} // namespace testsupport
