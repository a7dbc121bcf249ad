/*
 * Tests the InfoText helpers that convert between a panel's shown text and the bytes of program
 * description segments and setup info blocks. These cover "@" as the stored line break, per-kind
 * character filtering and the byte limit. They also cover finding the info entry without reading
 * past the segment, rebuilding a segment around a new info entry, and building and reading setup
 * blocks. The helpers below build segments byte by byte, so the expectations do not depend on the
 * code under test.
 */
#include <gtest/gtest.h>

#include "support/FakeMidiBackend.h"
#include "widgets/InfoText.h"

using testsupport::bytesOf;

namespace
{
void append (juce::MemoryBlock& b, const juce::MemoryBlock& more) { b.append (more.getData(), more.getSize()); }

// Builds an entry as a 4-byte big-endian id, a 2-byte value, a 2-byte length and the text. For
// example, entry (7, 3, "vp") gives 00 00 00 07 00 03 00 02 'v' 'p', which is 10 bytes.
juce::MemoryBlock entry (juce::uint32 id, int value, const juce::MemoryBlock& text)
{
    auto e = bytesOf ({ (int) (id >> 24), (int) (id >> 16) & 0xff, (int) (id >> 8) & 0xff, (int) id & 0xff, value >> 8, value & 0xff, (int) text.getSize() >> 8, (int) text.getSize() & 0xff });
    append (e, text);
    return e;
}

juce::MemoryBlock ascii (const char* s) { return juce::MemoryBlock (s, strlen (s)); }

// Six filler header bytes, a 2-byte entry count, then the entries. Passing count lets a test claim
// more entries than are actually present.
juce::MemoryBlock segment (std::initializer_list<juce::MemoryBlock> entries, int count = -1)
{
    const int n = count >= 0 ? count : (int) entries.size();
    auto s = bytesOf ({ 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, n >> 8, n & 0xff });
    for (auto& e : entries)
        append (s, e);
    return s;
}

} // namespace

TEST (InfoText, TextsSurviveEncodingAndDecodingBothWays)
{
    // what a multi-line panel shows, what goes to the instrument
    struct Case
    {
        const char* shown;
        const char* stored;
    };
    // Each pair must round-trip for both kinds with multi-line decoding. "A\r\n\r\nB" shows that
    // two breaks in a row give two "@" signs.
    const Case cases[] = {
        { "Warm pad", "Warm pad" },
        { "Line one\r\nLine two", "Line one@Line two" },
        { "A\r\n\r\nB", "A@@B" },
        { "", "" },
        { "Split: 60/72 - ~{}", "Split: 60/72 - ~{}" },
    };

    for (const auto& c : cases)
    {
        for (auto kind : { InfoText::Kind::program, InfoText::Kind::setup })
        {
            const auto encoded = InfoText::encode (juce::String (c.shown), kind);
            EXPECT_EQ (encoded.toString(), juce::String (c.stored)) << c.shown;
            const auto* data = static_cast<const juce::uint8*> (encoded.getData());
            // The final true asks for multi-line decoding, which turns "@" back into CRLF.
            const auto back = kind == InfoText::Kind::program ? InfoText::decodeProgramInfo (data, encoded.getSize(), true)
                                                              : InfoText::decodeSetupInfo (data, encoded.getSize(), true);
            EXPECT_EQ (back, juce::String (c.shown)) << c.shown;
        }
    }

    // from the instrument and back: the bytes come back unchanged
    for (const char* stored : { "Bright brass@stack, velocity", "@lead@", "x" })
    {
        const auto raw = ascii (stored);
        const auto shown = InfoText::decodeProgramInfo (static_cast<const juce::uint8*> (raw.getData()), raw.getSize(), true);
        EXPECT_EQ (InfoText::encode (shown, InfoText::Kind::program), raw) << stored;
    }
}

TEST (InfoText, LineBreaksOfEveryFlavourAndForeignCharactersAreEncodedDeliberately)
{
    // LF, CR and CRLF each become a single "@": "a\nb\rc\r\nd" gives "a@b@c@d".
    EXPECT_EQ (InfoText::encode ("a\nb\rc\r\nd", InfoText::Kind::program).toString(), "a@b@c@d");

    // characters the decoder would not show again become "?"
    const juce::String latin = juce::String::charToString (0xe9); // e acute
    const juce::String beyond = juce::String::charToString (0x20ac); // euro sign
    EXPECT_EQ (InfoText::encode ("caf" + latin, InfoText::Kind::program).toString(), "caf?");
    // The setup kind keeps é as the single byte 0xe9, while the program kind replaces it. A
    // character above 255, such as the euro sign, becomes "?" even for setup. A tab is kept for
    // setup and replaced for program.
    EXPECT_EQ (InfoText::encode ("caf" + latin, InfoText::Kind::setup), bytesOf ({ 'c', 'a', 'f', 0xe9 }));
    EXPECT_EQ (InfoText::encode ("5" + beyond, InfoText::Kind::setup).toString(), "5?");
    EXPECT_EQ (InfoText::encode (juce::String ("tab\there"), InfoText::Kind::setup).toString(), "tab\there");
    EXPECT_EQ (InfoText::encode (juce::String ("tab\there"), InfoText::Kind::program).toString(), "tab?here");

    // the limit counts bytes, so a line break costs one of them
    juce::String lines;
    for (int i = 0; i < 70; ++i)
        lines << "a\r\n";
    // 70 copies of "a\r\n" would encode to 140 bytes, "a@a@...". The result is cut to
    // maxTextBytes, and byte 1 being "@" shows each CRLF became one byte.
    const auto limited = InfoText::encode (lines, InfoText::Kind::setup);
    EXPECT_EQ ((int) limited.getSize(), InfoText::maxTextBytes);
    EXPECT_EQ (limited[1], '@');
}

TEST (InfoText, DecodersDropWhatTheInstrumentDoesNotShow)
{
    // For the program kind, the 10, 200, 0 and 19 are dropped and 20 is kept. For the setup kind,
    // 10 is kept as "\n" and 200, 19 and 20 are kept, while 0 is dropped. "@" becomes a space only
    // when multi-line is false.
    const auto raw = bytesOf ({ 'A', '@', 'B', 10, 'C', 200, 'D', 0, 19, 20 });
    const auto* d = static_cast<const juce::uint8*> (raw.getData());
    EXPECT_EQ (InfoText::decodeProgramInfo (d, raw.getSize(), false), juce::String ("A BCD") + juce::String::charToString (20));
    EXPECT_EQ (InfoText::decodeProgramInfo (d, raw.getSize(), true), juce::String ("A\r\nBCD") + juce::String::charToString (20));
    EXPECT_EQ (InfoText::decodeSetupInfo (d, raw.getSize(), true),
               juce::String ("A\r\nB\nC") + juce::String::charToString (200) + "D" + juce::String::charToString (19)
                   + juce::String::charToString (20));
}

TEST (InfoText, FindsTheProgramInfoAndNeverReadsPastTheSegment)
{
    // Only the id-128 entry is read as info. The id-7 entry beside it is skipped.
    const auto info = entry (128, 0, ascii ("Soft@keys"));
    const auto other = entry (7, 3, ascii ("vp"));
    EXPECT_EQ (InfoText::findProgramInfoText (segment ({ other, info }), false), "Soft keys");
    EXPECT_EQ (InfoText::findProgramInfoText (segment ({ other, info }), true), "Soft\r\nkeys");
    EXPECT_EQ (InfoText::findProgramInfoText (segment ({ other }), true), "");

    // a count larger than the entries, a cut text, a cut head: empty, no overrun
    EXPECT_EQ (InfoText::findProgramInfoText (segment ({ other }, 40), true), "");
    auto cut = segment ({ other, info });
    cut.setSize (cut.getSize() - 3);
    EXPECT_EQ (InfoText::findProgramInfoText (cut, true), "");
    cut.setSize (8 + other.getSize() + 5);
    EXPECT_EQ (InfoText::findProgramInfoText (cut, true), "");
    // Three bytes cannot even hold the 8-byte segment header.
    EXPECT_EQ (InfoText::findProgramInfoText (bytesOf ({ 1, 2, 3 }), true), "");

    // an info entry before a broken one is still found
    EXPECT_EQ (InfoText::findProgramInfoText (segment ({ info, other }, 5), false), "Soft keys");
}

TEST (InfoText, RebuildsTheDescriptionSegmentWithTheNewInfoLast)
{
    const auto a = entry (7, 3, ascii ("vp"));
    const auto b = entry (9, 0x1234, juce::MemoryBlock());
    const auto oldInfo = entry (128, 0, ascii ("old"));
    const auto newInfo = entry (128, 0, ascii ("New@text"));

    struct Case
    {
        const char* name;
        juce::MemoryBlock source;
        juce::MemoryBlock expected;
    };
    // Rebuilding drops every id-128 entry, keeps the others in their order, appends the new info
    // last, and the header count follows. Entry b checks that an empty text and both value bytes
    // survive.
    const Case cases[] = {
        { "no info entry: one more, at the end", segment ({ a, b }), segment ({ a, b, newInfo }) },
        { "info in the middle: others kept in order", segment ({ a, oldInfo, b }), segment ({ a, b, newInfo }) },
        { "two info entries: one remains", segment ({ oldInfo, a, oldInfo }), segment ({ a, newInfo }) },
        { "only the header", segment ({}), segment ({ newInfo }) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (testsupport::toHex (InfoText::rebuildProgramSegment (c.source, "New\r\ntext")), testsupport::toHex (c.expected)) << c.name;

    // 200 characters: the first 127 go
    const auto rebuilt = InfoText::rebuildProgramSegment (segment ({ a }), juce::String::repeatedString ("x", 200));
    const auto* r = static_cast<const juce::uint8*> (rebuilt.getData());
    const size_t infoAt = 8 + a.getSize();
    EXPECT_EQ ((r[infoAt + 6] << 8) | r[infoAt + 7], 127);
    EXPECT_EQ (rebuilt.getSize(), infoAt + 8 + 127);
}

TEST (InfoText, AMalformedOrMissingSegmentGivesNothingToSend)
{
    const auto a = entry (7, 3, ascii ("vp"));
    // An empty text gives nothing to send rather than an empty info entry.
    EXPECT_TRUE (InfoText::rebuildProgramSegment (segment ({ a }), "").isEmpty());
    // Seven bytes are one short of the 8-byte header.
    EXPECT_TRUE (InfoText::rebuildProgramSegment (bytesOf ({ 1, 2, 3, 4, 5, 6, 7 }), "text").isEmpty());
    EXPECT_TRUE (InfoText::rebuildProgramSegment ({}, "text").isEmpty());
    EXPECT_TRUE (InfoText::rebuildProgramSegment (segment ({ a }, 3), "text").isEmpty()) << "count beyond the entries";
    auto cut = segment ({ a, a });
    cut.setSize (cut.getSize() - 1);
    EXPECT_TRUE (InfoText::rebuildProgramSegment (cut, "text").isEmpty()) << "entry text cut";
    auto huge = segment ({ a });
    // Byte 14 is the high byte of the first entry's length, so the length becomes 0xff02, which
    // points far past the 18 bytes present.
    huge[8 + 6] = (char) 0xff; // length far past the end
    EXPECT_TRUE (InfoText::rebuildProgramSegment (huge, "text").isEmpty());
}

TEST (InfoText, SetupInfoBlocksAreBuiltAndReadBack)
{
    // The block is a 10-byte head ending in the text length, here 6, followed by "Hi@you".
    EXPECT_EQ (testsupport::toHex (InfoText::buildSetupInfoBlock ("Hi\r\nyou")), testsupport::toHex (bytesOf ({ 0, 0, 0, 8, 0, 0, 0, 1, 0, 6, 'H', 'i', '@', 'y', 'o', 'u' })));
    EXPECT_TRUE (InfoText::buildSetupInfoBlock ("").isEmpty());
    const auto longBlock = InfoText::buildSetupInfoBlock (juce::String::repeatedString ("y", 300));
    // 300 characters give a 10-byte head plus 127 text bytes, and the length byte at index 9 reads
    // 127.
    EXPECT_EQ (longBlock.getSize(), 10u + 127u);
    EXPECT_EQ ((juce::uint8) longBlock[9], 127);

    EXPECT_EQ (InfoText::readSetupInfoText (InfoText::buildSetupInfoBlock ("Hi\r\nyou"), true), "Hi\r\nyou");
    EXPECT_EQ (InfoText::readSetupInfoText (InfoText::buildSetupInfoBlock ("Hi\r\nyou"), false), "Hi you");
    // A zero length yields no text.
    EXPECT_EQ (InfoText::readSetupInfoText (bytesOf ({ 0, 0, 0, 8, 0, 0, 0, 1, 0, 0 }), true), "");
    EXPECT_EQ (InfoText::readSetupInfoText ({}, true), "");
    // a length beyond the block reads only what is there
    EXPECT_EQ (InfoText::readSetupInfoText (bytesOf ({ 0, 0, 0, 8, 0, 0, 0, 1, 0, 50, 'o', 'k' }), true), "ok");
}
