/*
 * Converts info text to and from two byte layouts. A program description segment has 6 header
 * bytes, a 16-bit entry count, then entries made of an 8-byte header (32-bit id first, 16-bit data
 * length last) followed by their data. A setup info block carries a 16-bit length at offset 8 and
 * the text from offset 10. Decoding drops bytes the kind does not show and turns '@' into a line
 * break. Encoding does the reverse and puts '?' for characters the kind cannot hold. Reading
 * tolerates a segment cut short, but rebuilding refuses one.
 */
#include "widgets/InfoText.h"

namespace InfoText
{
namespace
{
    // For example, bytes "A@B" give "A\r\nB" in multi-line mode and "A B" otherwise.
    juce::String decode (const juce::uint8* bytes, size_t size, bool multiLine, bool (*shown) (juce::uint8))
    {
        juce::String result;
        for (size_t i = 0; i < size; ++i)
        {
            const auto b = bytes[i];
            if (! shown (b))
                continue;
            if (b == '@')
                result << (multiLine ? "\r\n" : " ");
            else
                result << juce::String::charToString ((juce::juce_wchar) b);
        }
        return result;
    }

    // The signed cast makes bytes 128-255 negative, so only 20-127 are shown.
    bool programShows (juce::uint8 b) { return (juce::int8) b > 19; }
    bool setupShows (juce::uint8 b) { return b != 0; }

    // Both readers are big-endian.
    int read16 (const juce::uint8* p) { return (p[0] << 8) | p[1]; }

    juce::uint32 read32 (const juce::uint8* p)
    {
        return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
    }

    void append16 (juce::MemoryOutputStream& out, int v)
    {
        out.writeByte ((char) ((v >> 8) & 0xff));
        out.writeByte ((char) (v & 0xff));
    }

    /** One entry of a description segment, located within its bytes. */
    struct Entry
    {
        size_t offset;
        size_t size;
        juce::uint32 id;
    };

    /** The entries the segment's count announces, up to the first that would run
        past the end; false when there is such an entry. */
    bool walkEntries (const juce::MemoryBlock& segment, juce::Array<Entry>& entries)
    {
        const auto* data = static_cast<const juce::uint8*> (segment.getData());
        const size_t size = segment.getSize();
        if (size < 8)
            return false;

        // pos never passes size, so the subtractions cannot wrap. For example, a 20-byte segment
        // with count 1 and an entry length of 4 gives one entry at offset 8 of size 12, ending
        // with pos at 20.
        const int count = read16 (data + 6);
        size_t pos = 8;
        for (int n = 0; n < count; ++n)
        {
            if (size - pos < 8)
                return false;
            const size_t length = (size_t) read16 (data + pos + 6);
            if (size - pos - 8 < length)
                return false;
            entries.add ({ pos, 8 + length, read32 (data + pos) });
            pos += 8 + length;
        }
        return true;
    }
} // namespace

juce::String decodeProgramInfo (const juce::uint8* bytes, size_t size, bool multiLine)
{
    return decode (bytes, size, multiLine, programShows);
}

juce::String decodeSetupInfo (const juce::uint8* bytes, size_t size, bool multiLine)
{
    return decode (bytes, size, multiLine, setupShows);
}

juce::MemoryBlock encode (const juce::String& text, Kind kind)
{
    juce::MemoryBlock out;
    auto c = text.getCharPointer();

    // The limit is checked before each character, so the output never exceeds maxTextBytes. A CR
    // LF pair, a lone CR and a lone LF each become one '@'.
    while (! c.isEmpty() && (int) out.getSize() < maxTextBytes)
    {
        const auto ch = c.getAndAdvance();
        juce::uint8 b = '?';
        if (ch == '\r' || ch == '\n')
        {
            if (ch == '\r' && *c == '\n')
                ++c;
            b = '@';
        }
        else if (kind == Kind::program ? (ch >= 20 && ch <= 127) : (ch >= 1 && ch <= 255))
        {
            b = (juce::uint8) ch;
        }
        out.append (&b, 1);
    }
    return out;
}

juce::String findProgramInfoText (const juce::MemoryBlock& segment, bool multiLine)
{
    // Entries before a broken one are still good: an info entry among them is shown.
    juce::Array<Entry> entries;
    // The walk's result is ignored, and the first info entry found wins.
    walkEntries (segment, entries);
    for (const auto& e : entries)
        if (e.id == infoEntryId)
            return decodeProgramInfo (static_cast<const juce::uint8*> (segment.getData()) + e.offset + 8, e.size - 8, multiLine);
    return {};
}

juce::String readSetupInfoText (const juce::MemoryBlock& block, bool multiLine)
{
    const auto* data = static_cast<const juce::uint8*> (block.getData());
    const size_t size = block.getSize();
    if (size < 10)
        return {};
    // The stated length is clamped to the bytes actually present.
    const size_t length = juce::jmin ((size_t) read16 (data + 8), size - 10);
    return decodeSetupInfo (data + 10, length, multiLine);
}

juce::MemoryBlock rebuildProgramSegment (const juce::MemoryBlock& segment, const juce::String& text)
{
    // An empty text or a broken segment returns an empty block, which rebuildProgramInfo reports
    // as false.
    if (text.isEmpty())
        return {};

    juce::Array<Entry> entries;
    if (! walkEntries (segment, entries))
        return {};

    const auto bytes = encode (text, Kind::program);
    const auto* data = static_cast<const juce::uint8*> (segment.getData());

    // The count is what is written: the kept entries plus the one info entry, also
    // when the source held no info entry or more than one.
    int kept = 0;
    for (const auto& e : entries)
        if (e.id != infoEntryId)
            ++kept;

    juce::MemoryOutputStream out;
    // The header is copied as is and the other entries keep their order, with the new info entry
    // appended last. For example, entries A, info, B become A, B, info with a count of 3.
    out.write (data, 6);
    append16 (out, kept + 1);
    for (const auto& e : entries)
        if (e.id != infoEntryId)
            out.write (data + e.offset, e.size);

    out.writeIntBigEndian ((int) infoEntryId);
    append16 (out, 0);
    append16 (out, (int) bytes.getSize());
    out.write (bytes.getData(), bytes.getSize());
    return out.getMemoryBlock();
}

juce::MemoryBlock buildSetupInfoBlock (const juce::String& text)
{
    if (text.isEmpty())
        return {};
    const auto bytes = encode (text, Kind::setup);
    juce::MemoryOutputStream out;
    // The 16-bit length lands at offset 8 and the text at 10, the layout readSetupInfoText reads.
    out.writeIntBigEndian (8);
    out.writeIntBigEndian (1);
    append16 (out, (int) bytes.getSize());
    out.write (bytes.getData(), bytes.getSize());
    return out.getMemoryBlock();
}
} // namespace InfoText
