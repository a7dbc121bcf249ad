#pragma once

#include <juce_core/juce_core.h>

/** What a control, list or screen tells its owner: four 16-bit fields in one
    64-bit word. Kind (bits 48-63), index (32-47), group = context x 16 + channel
    (16-31) and a signed value (0-15). Each field is cut to 16 bits before it is
    placed, so a negative value never borrows from the fields above it. */
using EventWord = juce::uint64;

/** The list a broadcasting sender appends its words to; its owner drains it. */
using EventList = juce::Array<EventWord>;

namespace EventWords
{
/** The one rule every sender builds its words by; the arguments come in the
    order of the senders' postEventWord (kind, context, index, channel, value). */
constexpr EventWord build (int kind, int context, int index, int channel, int value) noexcept
{
    return ((EventWord) ((juce::uint32) kind & 0xffffu) << 48)
           | ((EventWord) ((juce::uint32) index & 0xffffu) << 32)
           | ((EventWord) (((juce::uint32) context * 16u + (juce::uint32) channel) & 0xffffu) << 16)
           | (EventWord) ((juce::uint32) value & 0xffffu);
}

constexpr int eventKind (EventWord w) noexcept { return (int) ((w >> 48) & 0xffffu); }
constexpr int eventIndex (EventWord w) noexcept { return (int) ((w >> 32) & 0xffffu); }
constexpr int eventGroup (EventWord w) noexcept { return (int) ((w >> 16) & 0xffffu); }
constexpr int eventContext (EventWord w) noexcept { return eventGroup (w) / 16; }
constexpr int eventChannel (EventWord w) noexcept { return eventGroup (w) % 16; }
constexpr int eventValue (EventWord w) noexcept { return (int) (juce::int16) (juce::uint16) (w & 0xffffu); }
} // namespace EventWords
