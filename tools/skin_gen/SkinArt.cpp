/*
 * Drawing helpers shared by the skin generator: creating images, pixel passes (marker blocks,
 * seeded grain, per-pixel fills), the raised and sunken bevel bodies, category tints and category
 * pictograms. The pixel helpers write into a juce::Image directly, through BitmapData or
 * setPixelAt. The body and glyph helpers draw through the caller's Graphics and leave its colour
 * or fill set to whatever they used last. drawCategoryGlyph picks one of the file-local glyph
 * painters by column and, for some columns, passes the row on as a variant; categoryTint maps the
 * same column and row to a colour, so a cell's tint and glyph match. Every value comes from
 * constants or a seed, so repeated runs give identical pixels.
 */
#include "SkinArt.h"

namespace skinart
{
juce::Image makeImage (int width, int height, bool withAlpha)
{
    // The final true clears the image, so an alpha image starts fully transparent and an RGB one
    // starts black.
    return juce::Image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true, juce::SoftwareImageType());
}

void putMarker (juce::Image& image, int x, int y, SkinMarker::Tag tag, int index)
{
    // The block is blockSize square with its top-left corner at (x, y), all in one colour. Pixels
    // outside the image are skipped one by one, so a marker near an edge is cut off rather than
    // shifted inward.
    const auto c = SkinMarker::colourFor (tag, index);
    for (int j = 0; j < SkinMarker::blockSize; ++j)
        for (int i = 0; i < SkinMarker::blockSize; ++i)
            if (image.getBounds().contains (x + i, y + j))
                image.setPixelAt (x + i, y + j, c);
}

void addGrain (juce::Image& image, juce::Rectangle<int> area, int amount, juce::int64 seed)
{
    // The same seed gives the same grain, which keeps repeated runs byte-identical.
    juce::Random rnd (seed);
    // Clipping the area first keeps the BitmapData reads and writes inside the image, whatever
    // area the caller passes.
    area = area.getIntersection (image.getBounds());
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // nextInt (2 * amount + 1) yields 0 to 2 * amount, so n runs from -amount to +amount;
            // amount 0 always gives 0. The number is drawn before the alpha test, so the offset
            // each pixel gets depends only on its place in the scan order, not on which pixels are
            // transparent.
            const int n = rnd.nextInt (2 * amount + 1) - amount;
            auto c = data.getPixelColour (x, y);
            // Fully transparent pixels stay untouched, so grain never fills in the clear parts of
            // an alpha image.
            if (c.getAlpha() == 0)
                continue;
            // Each channel is moved by the same n and clamped to 0 to 255; for example, 250 + 7
            // stays at 255 and 3 - 7 stays at 0.
            auto shift = [n] (juce::uint8 v)
            { return (juce::uint8) juce::jlimit (0, 255, (int) v + n); };
            // The same n goes to red, green and blue, so the grain changes brightness but not hue;
            // alpha is written back unchanged.
            data.setPixelColour (x, y, juce::Colour (shift (c.getRed()), shift (c.getGreen()), shift (c.getBlue()), c.getAlpha()));
        }
}

void forEachPixel (juce::Image& image, const std::function<juce::Colour (int, int)>& pixel)
{
    // writeOnly suffices because every pixel in the image is overwritten and none is read.
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            data.setPixelColour (x, y, pixel (x, y));
}

juce::Colour mix (juce::Colour a, juce::Colour b, float t)
{
    // t is clamped first, so 1.3 gives b and -0.2 gives a.
    return a.interpolatedWith (b, juce::jlimit (0.0f, 1.0f, t));
}

void raisedBody (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour top, juce::Colour bottom, juce::Colour rim)
{
    g.setColour (rim);
    // The whole rectangle is filled with the rim colour first. The inner fill below covers all but
    // a 1.5-pixel ring, which stays as the rim.
    g.fillRoundedRectangle (r, corner);
    auto inner = r.reduced (1.5f);
    g.setGradientFill (juce::ColourGradient (top, 0, inner.getY(), bottom, 0, inner.getBottom(), false));
    // The corner radius shrinks by the same 1.5 so the inner curve follows the rim; jmax stops it
    // from going negative for corners under 1.5.
    g.fillRoundedRectangle (inner, juce::jmax (0.0f, corner - 1.5f));
    // light catches the upper lip only
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.22f), 0, inner.getY(), juce::Colours::white.withAlpha (0.0f), 0, inner.getY() + inner.getHeight() * 0.45f, false));
    // The outline is stroked with the fading white gradient set just above, so only its upper part
    // shows. For an inner height of 40, the light has faded to nothing 18 pixels below the inner
    // top.
    g.drawRoundedRectangle (inner.reduced (0.5f), juce::jmax (0.0f, corner - 2.0f), 1.0f);
}

void sunkenBody (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour top, juce::Colour bottom)
{
    // A near-black base forms a 1-pixel dark rim around the gradient fill.
    g.setColour (juce::Colour (0xff050505));
    g.fillRoundedRectangle (r, corner);
    auto inner = r.reduced (1.0f);
    g.setGradientFill (juce::ColourGradient (top, 0, inner.getY(), bottom, 0, inner.getBottom(), false));
    g.fillRoundedRectangle (inner, juce::jmax (0.0f, corner - 1.0f));
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    // The line stops short of the corners by the corner radius so it stays on the straight bottom
    // edge. The 0.5 offset centres the 1-pixel line on the last pixel row.
    g.drawLine (r.getX() + corner, r.getBottom() - 0.5f, r.getRight() - corner, r.getBottom() - 0.5f, 1.0f);
}

juce::Colour categoryTint (int column, int row)
{
    // one hue per instrument family; sub-types shift it a little
    static const float hues[] = { 0.60f, 0.08f, 0.03f, 0.12f, 0.95f, 0.75f, 0.55f, 0.80f, 0.70f, 0.33f, 0.14f, 0.48f, 0.40f, 0.06f, 0.00f, 0.90f, 0.85f, 0.22f, 0.28f, 0.52f, 0.17f };
    // The column is clamped to the 21 table entries. Each row adds 0.025 to the hue: column 14,
    // row 4 gives 0.10. The floor below wraps values past 1: column 4, row 3 gives 1.025, which
    // becomes 0.025.
    const float hue = hues[juce::jlimit (0, 20, column)] + 0.025f * (float) row;
    return juce::Colour::fromHSV (hue - std::floor (hue), 0.55f, 0.62f, 1.0f);
}

namespace
{
    void keysGlyph (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour ink, int keys)
    {
        // Each key gets an equal share of the width, and a white key fills its middle 84 percent,
        // leaving an 8 percent gap on each side.
        const float w = a.getWidth() / (float) keys;
        g.setColour (ink);
        for (int i = 0; i < keys; ++i)
            g.fillRect (a.getX() + w * (float) i + w * 0.08f, a.getY(), w * 0.84f, a.getHeight());
        g.setColour (juce::Colour (0xff101010));
        // This table marks, for each of the seven key boundaries in an octave, whether a black key
        // sits on it; positions 2 and 6 have none. A black key starts at 0.65 of a key and is 0.7
        // wide, so it is centred on the boundary at i + 1. It runs only to keys - 1, so nothing is
        // drawn past the last white key.
        static const bool black[] = { true, true, false, true, true, true, false };
        for (int i = 0; i < keys - 1; ++i)
            if (black[i % 7])
                g.fillRect (a.getX() + w * ((float) i + 0.65f), a.getY(), w * 0.7f, a.getHeight() * 0.6f);
    }

    void barsGlyph (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour ink, int bars, int seed)
    {
        const float w = a.getWidth() / (float) bars;
        for (int i = 0; i < bars; ++i)
        {
            // The height fraction runs from 0.3 to 1.0 in nine steps, chosen by the bar index and
            // seed. For seed 0, bar 0 gets 0.3 and bar 1 gets 0.3 + 0.7 * 7 / 8 = 0.9125. Bars
            // hang down from the top edge, and shorter bars are drawn darker.
            const float f = 0.3f + 0.7f * (float) ((i * 7 + seed * 3) % 9) / 8.0f;
            g.setColour (ink.withMultipliedBrightness (0.7f + 0.3f * f));
            g.fillRoundedRectangle (a.getX() + w * (float) i + w * 0.2f, a.getY(), w * 0.6f, a.getHeight() * f, w * 0.2f);
        }
    }

    void waveGlyph (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour ink, int shape)
    {
        juce::Path p;
        // 97 points across the width; the phase covers two full periods, so every shape shows two
        // cycles.
        const int steps = 96;
        for (int i = 0; i <= steps; ++i)
        {
            const float t = (float) i / (float) steps;
            const float ph = t * 2.0f * juce::MathConstants<float>::twoPi;
            float v = std::sin (ph);
            if (shape == 1)
                v = 1.0f - 2.0f * (t * 2.0f - std::floor (t * 2.0f)); // saw
            else if (shape == 2)
                v = v >= 0.0f ? 0.8f : -0.8f; // square
            else if (shape == 3)
                v = std::sin (ph) * 0.6f + std::sin (3.0f * ph) * 0.3f;
            const float x = a.getX() + t * a.getWidth();
            // Positive values go up. The 0.45 factor keeps the peaks just inside the area's
            // height.
            const float y = a.getCentreY() - v * a.getHeight() * 0.45f;
            if (i == 0)
                p.startNewSubPath (x, y);
            else
                p.lineTo (x, y);
        }
        g.setColour (ink);
        // The stroke width scales with the height but never goes below 1.5 pixels.
        g.strokePath (p, juce::PathStrokeType (juce::jmax (1.5f, a.getHeight() * 0.08f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void cloudGlyph (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour ink)
    {
        for (int i = 0; i < 5; ++i)
        {
            // Radii cycle through 0.25, 0.32 and 0.39 of the height. The five centres are spaced
            // 0.16 of the width apart, from 0.18 to 0.82, and alternate slightly down and up.
            const float r = a.getHeight() * (0.25f + 0.07f * (float) (i % 3));
            const float cx = a.getX() + a.getWidth() * (0.18f + 0.16f * (float) i);
            const float cy = a.getCentreY() + a.getHeight() * (i % 2 == 0 ? 0.08f : -0.1f);
            // At 45 percent alpha the overlapping circles build up denser areas where they meet.
            g.setColour (ink.withAlpha (0.45f));
            g.fillEllipse (cx - r, cy - r, 2 * r, 2 * r);
        }
    }

    void stringsGlyph (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour ink)
    {
        // a violin body outline with strings
        juce::Path body;
        // The body width comes from the height, not the area's width, so the outline keeps its
        // proportions and stays centred however wide the area is.
        const float w = a.getHeight() * 0.55f;
        const float cx = a.getCentreX();
        // The lower, larger ellipse and the upper, smaller one together form a waisted body.
        body.addEllipse (cx - w * 0.5f, a.getY() + a.getHeight() * 0.42f, w, a.getHeight() * 0.58f);
        body.addEllipse (cx - w * 0.38f, a.getY() + a.getHeight() * 0.12f, w * 0.76f, a.getHeight() * 0.42f);
        g.setColour (ink.withAlpha (0.85f));
        g.fillPath (body);
        g.setColour (ink.brighter (0.8f));
        for (int i = 0; i < 4; ++i)
        {
            // The four lines sit at -0.12, -0.04, 0.04 and 0.12 of the body width from the centre,
            // so they are symmetric about it.
            const float x = cx - w * 0.12f + w * 0.08f * (float) i;
            g.drawLine (x, a.getY(), x, a.getBottom(), juce::jmax (1.0f, a.getHeight() * 0.02f));
        }
    }

    void bellGlyph (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour ink)
    {
        juce::Path p;
        // The outline starts as a narrow tube, 16 percent of the height, up to 60 percent of the
        // width. It then flares along two quadratic curves to the full height at the right edge,
        // and closes back along the tube's lower side.
        p.startNewSubPath (a.getX(), a.getCentreY() - a.getHeight() * 0.08f);
        p.lineTo (a.getX() + a.getWidth() * 0.6f, a.getCentreY() - a.getHeight() * 0.08f);
        p.quadraticTo (a.getRight() - a.getWidth() * 0.1f, a.getCentreY() - a.getHeight() * 0.1f, a.getRight(), a.getY());
        p.lineTo (a.getRight(), a.getBottom());
        p.quadraticTo (a.getRight() - a.getWidth() * 0.1f, a.getCentreY() + a.getHeight() * 0.1f, a.getX() + a.getWidth() * 0.6f, a.getCentreY() + a.getHeight() * 0.08f);
        p.lineTo (a.getX(), a.getCentreY() + a.getHeight() * 0.08f);
        p.closeSubPath();
        g.setColour (ink);
        g.fillPath (p);
    }

    void guitarGlyph (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour ink, bool bass)
    {
        const float h = a.getHeight();
        // The body size comes from the height. The neck rectangle fills whatever width is left to
        // the right of 0.9 of the body width.
        const float bodyW = h * 0.9f;
        juce::Path p;
        p.addEllipse (a.getX(), a.getCentreY() - h * 0.32f, bodyW * 0.7f, h * 0.64f);
        p.addEllipse (a.getX() + bodyW * 0.45f, a.getCentreY() - h * 0.24f, bodyW * 0.55f, h * 0.48f);
        p.addRectangle (a.getX() + bodyW * 0.9f, a.getCentreY() - h * 0.05f, a.getWidth() - bodyW * 0.9f, h * 0.1f);
        g.setColour (ink);
        g.fillPath (p);
        g.setColour (juce::Colour (0xff101010));
        const float r = h * 0.1f;
        // A dark sound hole is centred at half the body width on the centre line.
        g.fillEllipse (a.getX() + bodyW * 0.5f - r, a.getCentreY() - r, 2 * r, 2 * r);
        g.setColour (ink.brighter (0.9f));
        const int strings = bass ? 4 : 6;
        for (int i = 0; i < strings; ++i)
        {
            // The strings spread over a band 0.08 of the height, starting 0.04 above the centre.
            // They run from inside the body to the right edge, 4 lines for a bass and 6 otherwise.
            const float y = a.getCentreY() - h * 0.04f + h * 0.08f * (float) i / (float) strings;
            g.drawLine (a.getX() + bodyW * 0.2f, y, a.getRight(), y, 0.8f);
        }
    }

    void drumGlyph (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour ink, bool percussion)
    {
        const float h = a.getHeight();
        if (percussion)
        {
            for (int i = 0; i < 3; ++i)
            {
                // Three flattened ellipses, each 0.06 of the height larger and a little brighter
                // than the last, spaced 0.3 of the width apart. The early return keeps the
                // drum-kit drawing below from also running.
                const float r = h * (0.18f + 0.06f * (float) i);
                const float cx = a.getX() + a.getWidth() * (0.2f + 0.3f * (float) i);
                g.setColour (ink.withMultipliedBrightness (0.75f + 0.12f * (float) i));
                g.fillEllipse (cx - r, a.getCentreY() - r * 0.6f, 2 * r, r * 1.2f);
            }
            return;
        }
        const auto drum = juce::Rectangle<float> (a.getX() + a.getWidth() * 0.2f, a.getY() + h * 0.35f, a.getWidth() * 0.6f, h * 0.6f);
        g.setColour (ink.withMultipliedBrightness (0.7f));
        // The shell is trimmed top and bottom, and the head ellipse is drawn over its top, so the
        // drum reads as a cylinder.
        g.fillRect (drum.withTrimmedTop (h * 0.1f).withTrimmedBottom (h * 0.1f));
        g.setColour (ink);
        g.fillEllipse (drum.withHeight (h * 0.2f));
        g.setColour (ink.brighter (0.6f));
        // The two sticks run from the top corners of the area down to the centre of the head.
        g.drawLine (a.getX() + a.getWidth() * 0.1f, a.getY(), drum.getCentreX(), drum.getY() + h * 0.1f, juce::jmax (1.0f, h * 0.05f));
        g.drawLine (a.getRight() - a.getWidth() * 0.1f, a.getY(), drum.getCentreX(), drum.getY() + h * 0.1f, juce::jmax (1.0f, h * 0.05f));
    }

    void starGlyph (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour ink)
    {
        juce::Path p;
        // The outer radius is half the smaller side so the star always fits. The inner radius is
        // 45 percent of the outer.
        const float r = juce::jmin (a.getWidth(), a.getHeight()) * 0.5f;
        p.addStar (a.getCentre(), 5, r * 0.45f, r, 0.0f);
        g.setColour (ink);
        g.fillPath (p);
    }
} // namespace

void drawCategoryGlyph (juce::Graphics& g, juce::Rectangle<float> area, int column, int row, juce::Colour ink)
{
    // The row matters only for columns 1, 2, 4 and 13. Any column without a case, including 0, 11,
    // 17, 18 and out-of-range values, falls to the default sine-and-harmonic wave.
    switch (column)
    {
        case 1:
            // The key count grows with the row, so rows 0 to 4 show 10 to 14 keys.
            keysGlyph (g, area, ink, 10 + row);
            break; // piano
        case 2:
            barsGlyph (g, area, ink, 12, row);
            break; // electric piano tines
        case 3:
            // Trimming the top 30 percent gives shorter, squatter keys than column 1.
            keysGlyph (g, area.withTrimmedTop (area.getHeight() * 0.3f), ink, 14);
            break; // clav
        case 4:
            // Seeds 4 + row give each row of the column its own bar heights.
            barsGlyph (g, area, ink, 9, 4 + row);
            break; // organ drawbars
        case 5:
            waveGlyph (g, area, ink, 1);
            break; // synth lead
        case 6:
            cloudGlyph (g, area, ink);
            break; // pad
        case 7:
            waveGlyph (g, area, ink, 0);
            break; // synth
        case 8:
            waveGlyph (g, area, ink, 2);
            break; // synth bass
        case 9:
            stringsGlyph (g, area, ink);
            break; // strings
        case 10:
            bellGlyph (g, area, ink);
            break; // brass / wind
        case 12: // ensemble
            // The left half shows the strings glyph and the right half a bell, narrowed vertically
            // by 20 percent of the height at top and bottom.
            stringsGlyph (g, area.withTrimmedRight (area.getWidth() * 0.5f), ink);
            bellGlyph (g, area.withTrimmedLeft (area.getWidth() * 0.5f).reduced (0, area.getHeight() * 0.2f), ink);
            break;
        case 13:
            // Row 1 of the column draws four strings; every other row draws six.
            guitarGlyph (g, area, ink, row == 1);
            break; // guitar
        case 14:
            guitarGlyph (g, area, ink, true);
            break; // bass
        case 15:
            drumGlyph (g, area, ink, false);
            break; // drums
        case 16:
            drumGlyph (g, area, ink, true);
            break; // percussion
        case 19: // hybrid
            // The wave fills the upper half and the keys the lower 45 percent, leaving a small gap
            // between them.
            waveGlyph (g, area.withTrimmedBottom (area.getHeight() * 0.5f), ink, 3);
            keysGlyph (g, area.withTrimmedTop (area.getHeight() * 0.55f), ink, 10);
            break;
        case 20:
            starGlyph (g, area, ink);
            break; // misc
        default:
            waveGlyph (g, area, ink, 3);
            break;
    }
}
} // namespace skinart
