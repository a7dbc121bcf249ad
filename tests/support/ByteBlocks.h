#pragma once

#include "object_model/ObjectImage.h"

#include <gtest/gtest.h>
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

/** A block holding the text's UTF-8 bytes, without a terminating zero. */
inline juce::MemoryBlock textBytes (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** Hex text of a block, for readable test failures. */
inline juce::String toHex (const juce::MemoryBlock& block)
{
    return juce::String::toHexString (block.getData(), (int) block.getSize());
}

/** Whether two blocks hold the same bytes (empty ones included). Use this
    rather than the framework's ==, which hands memcmp null pointers when both
    blocks are empty. */
inline bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return sameBlock (a, b);
}

/** EXPECT_EQ's answer for two values the framework cannot compare safely:
    success when same, otherwise both shown as describe gives them. */
template <typename Value, typename Same, typename Describe>
testing::AssertionResult expectSame (const char* lhsExpression, const char* rhsExpression,
                                     const Value& lhs, const Value& rhs, Same same, Describe describe)
{
    if (same (lhs, rhs))
        return testing::AssertionSuccess();

    return testing::internal::EqFailure (lhsExpression, rhsExpression,
                                         describe (lhs).toStdString(), describe (rhs).toStdString(), false);
}
} // namespace testsupport

// EXPECT_EQ / EXPECT_NE on two blocks would go through the framework's ==
// (see sameBytes); these compare the bytes safely and show both blocks in hex.
// The test build includes this header first in every file (tests/CMakeLists.txt),
// so every comparison of blocks uses them.
namespace testing::internal
{
template <>
inline AssertionResult CmpHelperEQ<juce::MemoryBlock, juce::MemoryBlock> (const char* lhsExpression,
                                                                         const char* rhsExpression,
                                                                         const juce::MemoryBlock& lhs,
                                                                         const juce::MemoryBlock& rhs)
{
    return testsupport::expectSame (lhsExpression, rhsExpression, lhs, rhs, testsupport::sameBytes, testsupport::toHex);
}

template <>
inline AssertionResult CmpHelperNE<juce::MemoryBlock, juce::MemoryBlock> (const char* lhsExpression,
                                                                         const char* rhsExpression,
                                                                         const juce::MemoryBlock& lhs,
                                                                         const juce::MemoryBlock& rhs)
{
    if (! testsupport::sameBytes (lhs, rhs))
        return AssertionSuccess();

    return AssertionFailure() << "Expected: (" << lhsExpression << ") != (" << rhsExpression
                              << "), actual: both " << testsupport::toHex (lhs).toStdString();
}
} // namespace testing::internal
