#pragma once

#include <juce_core/juce_core.h>

/* Object data travels in SysEx as septets: eight 7-bit bytes carry seven octets,
   least significant bits first. These helpers hold no state and take no lock. */

/** Octets to septets; n octets give 8 * (n / 7) septets, plus n % 7 + 1 for a
    tail, plus a final F7 when appendEnd is set. */
juce::MemoryBlock packSeptets (const juce::MemoryBlock& octets, bool appendEnd);

/** Septets (optionally ending in F7) back to octets. A tail of one septet
    carries no whole octet and gives nothing. */
juce::MemoryBlock unpackSeptets (const juce::MemoryBlock& septets);

/** The bytes of the block from start to its end (empty when start is past it). */
juce::MemoryBlock copyBytesFrom (int start, const juce::MemoryBlock& block);

/** The same bytes as an array. */
juce::Array<juce::uint8> copyBytesToArrayFrom (int start, const juce::MemoryBlock& block);

/** Text bytes from start: at most maxBytes, ending before the first byte below
    0x14 or from 0x80 up, or at the end of the block. */
juce::MemoryBlock readTextBytesFrom (const juce::MemoryBlock& block, int start, int maxBytes);

/** The byte a character of a name is sent to the instrument as. Names travel
    raw inside SysEx, so only printable ASCII (0x20 to 0x7E) goes as itself;
    anything else goes as a space. Every name the system sends uses this rule. */
int deviceNameCharacterCode (juce::juce_wchar character) noexcept;
