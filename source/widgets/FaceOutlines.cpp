/*
 * Puts glyph outlines, advances and kerning pairs into a JUCE CustomTypeface straight from a font
 * file through FreeType. load opens the face under a shared lock and checks that its names match
 * the ones given. readKerningPartners then gathers, from the raw kern table, the right-hand glyphs
 * each glyph may pair with. For each requested character, outlineOf converts the FreeType contours
 * into a juce::Path in units of the font's height. Kerning is then asked only for the gathered
 * partners of that glyph.
 */
#include "widgets/FaceOutlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace
{
using Partners = std::map<FT_UInt, std::vector<FT_UInt>>;

/** For each glyph, the glyphs a kerning table pairs it with on its right: every
    pair of every format-0 subtable up to the table's end, more than the font
    library may use but never fewer. False when the face has kerning this
    cannot see (no such table, another version of it). */
bool readKerningPartners (FT_Face face, Partners& partners)
{
    // A face without the kerning flag needs no partners, so it counts as readable.
    if (! FT_HAS_KERNING (face))
        return true;

    FT_ULong length = 0;

    // With a null buffer this call only reports the table's length. Fewer than 4 bytes cannot hold
    // the version and subtable count.
    if (FT_Load_Sfnt_Table (face, TTAG_kern, 0, nullptr, &length) != 0 || length < 4)
        return false;

    std::vector<FT_Byte> table (length);

    if (FT_Load_Sfnt_Table (face, TTAG_kern, 0, table.data(), &length) != 0)
        return false;

    // Reads a big-endian 16-bit value, the byte order of TrueType tables. Every caller first
    // checks that both bytes lie inside the table.
    const auto word = [&table] (size_t at) { return (FT_UInt) ((table[at] << 8) | table[at + 1]); };

    // Only a table with version 0 is understood; any other version makes the face unusable.
    if (word (0) != 0)
        return false;

    const auto subtables = word (2);
    size_t at = 4;

    for (FT_UInt t = 0; t < subtables && at + 6 <= length; ++t)
    {
        // Each subtable header is version, length and coverage, 2 bytes each. The format is the
        // high byte of coverage.
        const auto subtableLength = word (at + 2);
        const auto format = word (at + 4) >> 8;

        // The library stops at a subtable too short to hold pairs.
        if (subtableLength <= 14)
            break;

        // A format-0 subtable holds a pair count and three search fields after its 6-byte header,
        // so its pairs start 14 bytes in. Each pair is left glyph, right glyph and value, 6 bytes.
        if (format == 0 && at + 14 <= length)
        {
            const auto pairs = word (at + 6);

            for (size_t p = at + 14, n = 0; n < pairs && p + 6 <= length; p += 6, ++n)
                partners[word (p)].push_back (word (p + 2));
        }

        // Moves on by the length the subtable states, not by what was read.
        at += subtableLength;
    }

    return true;
}

/** The outline as the framework builds it from the font's points. */
bool outlineOf (juce::Path& shape, const FT_Outline& outline, float scaleX)
{
    // y is negated because font coordinates rise upwards while path coordinates grow downwards.
    // With scaleX = 1 / height, the glyph comes out in fractions of the font's height.
    const auto scaleY = -scaleX;
    const auto* contours = outline.contours;
    const auto* tags = outline.tags;
    const auto* points = outline.points;

    for (int c = 0; c < outline.n_contours; ++c)
    {
        // contours holds each contour's last point index. For contours {3, 9}, the second contour
        // covers points 4 to 9.
        const int startPoint = c == 0 ? 0 : contours[c - 1] + 1;
        const int endPoint = contours[c];

        for (int p = startPoint; p <= endPoint; ++p)
        {
            const auto x = scaleX * (float) points[p].x;
            const auto y = scaleY * (float) points[p].y;

            if (p == startPoint)
            {
                // A contour that begins on a conic control point starts at its last point if that
                // point is on the curve. Otherwise it starts at the implied on-curve midpoint
                // between the last and first points.
                if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CONIC)
                {
                    auto x2 = scaleX * (float) points[endPoint].x;
                    auto y2 = scaleY * (float) points[endPoint].y;

                    if (FT_CURVE_TAG (tags[endPoint]) != FT_CURVE_TAG_ON)
                    {
                        x2 = (x + x2) * 0.5f;
                        y2 = (y + y2) * 0.5f;
                    }

                    shape.startNewSubPath (x2, y2);
                }
                else
                {
                    shape.startNewSubPath (x, y);
                }
            }

            // An on-curve start point is already where the subpath began, so it gets no line.
            if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_ON)
            {
                if (p != startPoint)
                    shape.lineTo (x, y);
            }
            else if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CONIC)
            {
                // The next point wraps to the contour's start at its end. If that point is another
                // control, the curve ends at the implied midpoint and the next point stays as the
                // next control. If it is on the curve, it is the end point and is consumed by ++p.
                const int next = p == endPoint ? startPoint : p + 1;
                auto x2 = scaleX * (float) points[next].x;
                auto y2 = scaleY * (float) points[next].y;

                if (FT_CURVE_TAG (tags[next]) == FT_CURVE_TAG_CONIC)
                {
                    x2 = (x + x2) * 0.5f;
                    y2 = (y + y2) * 0.5f;
                }
                else
                {
                    ++p;
                }

                shape.quadraticTo (x, y, x2, y2);
            }
            else if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CUBIC)
            {
                // A cubic segment needs two cubic control points followed by an on-curve point,
                // with the last one wrapping to the start. Any other sequence, or no room for the
                // second control, fails the whole glyph. p += 2 skips the second control and the
                // end point.
                const int next1 = p + 1;
                const int next2 = p == endPoint - 1 ? startPoint : p + 2;

                if (p >= endPoint || FT_CURVE_TAG (tags[next1]) != FT_CURVE_TAG_CUBIC
                    || FT_CURVE_TAG (tags[next2]) != FT_CURVE_TAG_ON)
                    return false;

                shape.cubicTo (x, y, scaleX * (float) points[next1].x, scaleY * (float) points[next1].y,
                               scaleX * (float) points[next2].x, scaleY * (float) points[next2].y);
                p += 2;
            }
        }

        shape.closeSubPath();
    }

    return true;
}

FT_Library library()
{
    // Created once, on the first call. If initialisation fails, every call returns nullptr and
    // every load fails.
    static FT_Library shared = []
    {
        FT_Library made = nullptr;
        return FT_Init_FreeType (&made) == 0 ? made : nullptr;
    }();

    return shared;
}

// Serialises every load, so only one thread uses the shared library and its faces at a time.
std::mutex faceLock;
} // namespace

bool FaceOutlines::load (juce::CustomTypeface& typeface, const juce::File& file, int faceIndex, const juce::String& family,
                         const juce::String& style, const juce::String& characters)
{
    const std::lock_guard<std::mutex> hold (faceLock);
    FT_Face face = nullptr;

    if (library() == nullptr || FT_New_Face (library(), file.getFullPathName().toRawUTF8(), faceIndex, &face) != 0)
        return false;

    // Charmap, scale and flags as the framework's own loading uses them.
    if (FT_Select_Charmap (face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
        FT_Set_Charmap (face, face->charmaps[0]);

    Partners partners;
    // The family name must match exactly, while the style is compared ignoring case. A zero height
    // would make scale divide by zero. Because of short-circuit evaluation, partners are read only
    // after the other checks pass.
    const bool usable = face->family_name != nullptr && face->style_name != nullptr
                        && juce::String (face->family_name) == family && style.equalsIgnoreCase (face->style_name)
                        && face->ascender != face->descender && readKerningPartners (face, partners);

    if (usable)
    {
        // The charmap reversed, mapping each glyph to every character code that shows it. This
        // lets a kerning pair be added for each character behind a right-hand glyph. The walk ends
        // when FreeType returns glyph 0.
        std::map<FT_UInt, std::vector<FT_ULong>> charactersOf;
        FT_UInt glyph = 0;

        for (auto code = FT_Get_First_Char (face, &glyph); glyph != 0; code = FT_Get_Next_Char (face, code, &glyph))
            charactersOf[glyph].push_back (code);

        // For example, ascender 1900 and descender -500 give a height of 2400, so an advance of
        // 1200 font units becomes 0.5.
        const auto height = (float) (face->ascender - face->descender);
        const auto scale = 1.0f / height;

        for (auto text = characters.getCharPointer(); ! text.isEmpty();)
        {
            const auto character = text.getAndAdvance();
            // A character missing from the charmap gets glyph index 0 and is loaded like any
            // other.
            const auto index = FT_Get_Char_Index (face, (FT_ULong) character);

            // Unscaled, unhinted outlines only, so the points stay in font units. Bitmap-only
            // glyphs are skipped.
            if (FT_Load_Glyph (face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0
                || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
                continue;

            juce::Path shape;

            // A glyph whose outline cannot be converted is left out, and the partly built path is
            // discarded.
            if (! outlineOf (shape, face->glyph->outline, scale))
                continue;

            typeface.addGlyph (character, shape, (float) face->glyph->metrics.horiAdvance * scale);

            if (! FT_HAS_KERNING (face))
                continue;

            const auto found = partners.find (index);

            if (found == partners.end())
                continue;

            // A table can list the same pair more than once. The copy is sorted and deduplicated
            // so that each right-hand glyph is asked about once.
            auto rights = found->second;
            std::sort (rights.begin(), rights.end());
            rights.erase (std::unique (rights.begin(), rights.end()), rights.end());

            for (auto right : rights)
            {
                FT_Vector kerning {};

                // Unscaled kerning is in font units. It is divided by the height, the same as the
                // advance, and zero-value pairs add nothing.
                if (FT_Get_Kerning (face, index, right, FT_KERNING_UNSCALED, &kerning) != 0 || kerning.x == 0)
                    continue;

                // A right-hand glyph that no character code maps to adds no pair.
                if (const auto codes = charactersOf.find (right); codes != charactersOf.end())
                    for (auto code : codes->second)
                        typeface.addKerningPair (character, (juce::juce_wchar) code, (float) kerning.x / height);
            }
        }
    }

    // Reached on every path once FT_New_Face has succeeded, with the lock still held.
    FT_Done_Face (face);
    return usable;
}
