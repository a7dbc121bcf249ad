#pragma once

#include <juce_core/juce_core.h>

/** The info text of programs and setups as the instrument stores it: one byte per
    character, "@" marking a line break. A program carries it as entry 128 of its
    description segment, a setup in its info block. These functions stand alone so
    that what goes to the instrument can be checked byte for byte. */
namespace InfoText
{
/** Most text bytes written into an info. */
constexpr int maxTextBytes = 127;

/** The entry identifier that holds a program's info text. */
constexpr juce::uint32 infoEntryId = 128;

/** Which decoder will read the bytes back. */
enum class Kind
{
    program, // bytes 20..127 shown, everything else dropped
    setup // bytes 1..255 shown, zero dropped
};

/** Program info bytes to text: bytes whose signed value is 19 or less are
    dropped; "@" becomes "\r\n" in a multi-line panel, a blank in a one-line one. */
juce::String decodeProgramInfo (const juce::uint8* bytes, size_t size, bool multiLine);

/** Setup info bytes to text: zero bytes dropped, "@" as above, 1..255 shown. */
juce::String decodeSetupInfo (const juce::uint8* bytes, size_t size, bool multiLine);

/** Text to info bytes, the inverse of the decoder of that kind: a line break
    ("\r\n", "\n" or "\r") becomes one "@"; a character the decoder would not show
    again (a control character, or one outside a byte, or 128..255 for a program)
    becomes "?". At most maxTextBytes bytes. */
juce::MemoryBlock encode (const juce::String& text, Kind kind);

/** The info text of a program description segment (entry 128), or "" when
    there is none or the segment ends before the entry does. */
juce::String findProgramInfoText (const juce::MemoryBlock& segment, bool multiLine);

/** The text of a setup info block (00 00 00 08 00 00 00 01, length, bytes); ""
    for an empty or short block or a zero length. A length running past the
    block's end is cut to the bytes there. */
juce::String readSetupInfoText (const juce::MemoryBlock& block, bool multiLine);

/** The description segment with its info entry replaced by the text: header,
    the new count, every entry other than 128 unchanged and in order, then the
    info entry (id 128, value 0, length, bytes). Empty when the text is empty,
    the segment is shorter than 8 bytes, or its entries run past its end (a
    malformed segment is not sent on). */
juce::MemoryBlock rebuildProgramSegment (const juce::MemoryBlock& segment, const juce::String& text);

/** The setup info block for the text; empty when the text is empty. */
juce::MemoryBlock buildSetupInfoBlock (const juce::String& text);
} // namespace InfoText
