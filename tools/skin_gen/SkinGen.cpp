// Draws the program's skin images and writes them as PNG files.
// Usage: v7310_skin_gen <output folder>   (normally resources/skin)
#include "SkinArt.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <png.h>

#include <cmath>
#include <iostream>
#include <vector>

using namespace skinart;
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Rectangle;

namespace
{
// Set once in main before any picture is written; saveBytes and saveTiles put every file into it.
juce::File outputFolder;
// Counts each file written successfully, for the summary line at the end of main.
int written = 0;

void appendPngBytes (png_structp png, png_bytep data, png_size_t length)
{
    // libpng's write callback: the io pointer is the MemoryBlock that encodePng registers, so the
    // encoded stream builds up in memory rather than in a file.
    static_cast<juce::MemoryBlock*> (png_get_io_ptr (png))->append (data, length);
}

// Nothing is buffered outside the MemoryBlock, so a flush has nothing to do.
void flushPng (png_structp) {}

void failPngWrite (png_structp, png_const_charp message)
{
    // The tool exits with status 1 on any libpng error, so encodePng needs no error path of its
    // own.
    std::cerr << "cannot encode a picture: " << message << std::endl;
    std::exit (1);
}

/** The picture as an 8-bit PNG, RGBA (not premultiplied) when it has alpha,
    else RGB. Rows are stored unfiltered: they take a few per cent more room
    but decode two to three times faster, and the widgets decode pictures
    when they first draw them. A shown copy (a PNG of its own) goes into a
    "haLF" chunk before the pixels. */
juce::MemoryBlock encodePng (const Image& image, const juce::MemoryBlock* shownCopy = nullptr)
{
    // appendPngBytes fills this block through the io pointer; it holds the complete file once
    // png_write_end returns.
    juce::MemoryBlock bytes;
    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, failPngWrite, nullptr);
    auto* info = png_create_info_struct (png);
    // Alpha decides both the PNG colour type and the row layout: four bytes per pixel with alpha,
    // three without.
    const bool alpha = image.hasAlphaChannel();
    const int w = image.getWidth(), h = image.getHeight();

    // The write target has to be registered before png_write_info, which is the first call that
    // emits bytes.
    png_set_write_fn (png, &bytes, appendPngBytes, flushPng);
    png_set_IHDR (png, info, (png_uint_32) w, (png_uint_32) h, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                  PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_filter (png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    // The highest zlib level; the extra cost falls on this tool's run only.
    png_set_compression_level (png, 9);
    // This emits the signature and header, so the custom chunk written next lands after the header
    // and before the pixel data.
    png_write_info (png, info);

    // The chunk type begins with a lowercase letter, which in PNG marks the chunk as ancillary, so
    // ordinary decoders may skip it and still read the main picture.
    if (shownCopy != nullptr)
        png_write_chunk (png, reinterpret_cast<png_const_bytep> ("haLF"), static_cast<png_const_bytep> (shownCopy->getData()),
                         shownCopy->getSize());

    const Image::BitmapData pixels (image, Image::BitmapData::readOnly);
    // One row buffer is reused for every row. For example, a 108-pixel-wide image with alpha needs
    // 432 bytes.
    std::vector<png_byte> row ((size_t) w * (alpha ? 4 : 3));

    for (int y = 0; y < h; ++y)
    {
        auto* out = row.data();

        for (int x = 0; x < w; ++x)
        {
            const auto c = pixels.getPixelColour (x, y); // unpremultiplied, as PNG keeps it
            *out++ = c.getRed();
            *out++ = c.getGreen();
            *out++ = c.getBlue();

            if (alpha)
                *out++ = c.getAlpha();
        }

        // Rows must go to libpng in order, top to bottom, one call per row.
        png_write_row (png, row.data());
    }

    png_write_end (png, info);
    // The write struct is destroyed only after png_write_end has produced the final bytes.
    png_destroy_write_struct (&png, &info);
    return bytes;
}

void saveBytes (const juce::MemoryBlock& png, const juce::String& name)
{
    // Any existing file of that name is replaced. A failed write ends the whole run with status 1,
    // so later pictures are not attempted.
    auto file = outputFolder.getChildFile (name + ".png");
    if (! file.replaceWithData (png.getData(), png.getSize()))
    {
        std::cerr << "cannot write " << file.getFullPathName() << std::endl;
        std::exit (1);
    }
    ++written;
}

void save (const Image& image, const juce::String& name)
{
    saveBytes (encodePng (image), name);
}

/** An opaque picture that is only ever shown at one smaller size, carrying a
    copy drawn at that size as the renderer draws the whole picture there, so
    that showing it decodes the copy only: a quarter of the rows at half size,
    and no scaling. SkinImages reads the copy when asked for that size. */
void saveWithShownCopy (const Image& image, const juce::String& name, int shownWidth, int shownHeight)
{
    // Only opaque pictures are meant to carry a shown copy; the check runs in debug builds only.
    jassert (! image.hasAlphaChannel());
    auto shown = makeImage (shownWidth, shownHeight, false);
    {
        // The braces end the Graphics before the copy is encoded.
        Graphics g (shown);
        // The whole picture is scaled into the smaller size; aboutPicture, for example, passes
        // 2048 x 1536 and gets a 1024 x 768 copy.
        g.drawImage (image, 0, 0, shownWidth, shownHeight, 0, 0, image.getWidth(), image.getHeight());
    }

    // The copy is encoded as a PNG of its own first, and its bytes then become the payload of the
    // chunk inside the full picture.
    const auto copy = encodePng (shown);
    saveBytes (encodePng (image, &copy), name);
}

/** A picture that widgets draw a cell at a time, written as its grid of tiles,
    each a PNG of its own, so that a cell can be decoded alone (the layout is
    described in source/widgets/SkinImages.h). */
void saveTiles (const Image& image, const juce::String& name, int tileWidth, int tileHeight)
{
    juce::MemoryOutputStream out;
    // The header is an 8-byte tag followed by four big-endian ints: image width, image height,
    // tile width and tile height.
    out.write ("SKNTILES", 8);
    for (int v : { image.getWidth(), image.getHeight(), tileWidth, tileHeight })
        out.writeIntBigEndian (v);

    // Tiles are written in rows from the top, each row from left to right. Every tile is preceded
    // by its encoded length so a reader can step from one tile to the next.
    for (int y = 0; y < image.getHeight(); y += tileHeight)
    {
        for (int x = 0; x < image.getWidth(); x += tileWidth)
        {
            // Tiles at the right and bottom edges are clipped to what remains. For a 7133-wide
            // strip cut into 108-wide tiles, 66 tiles are full and the last is 5 pixels wide.
            // createCopy gives each tile its own pixels, so encodePng reads only the tile.
            const auto tile = image.getClippedImage ({ x, y, juce::jmin (tileWidth, image.getWidth() - x),
                                                       juce::jmin (tileHeight, image.getHeight() - y) })
                                  .createCopy();
            const auto png = encodePng (tile);
            out.writeIntBigEndian ((int) png.getSize());
            out.write (png.getData(), png.getSize());
        }
    }

    auto file = outputFolder.getChildFile (name + ".tiles");
    // Same failure handling as saveBytes: a failed write ends the run with status 1.
    if (! file.replaceWithData (out.getData(), out.getDataSize()))
    {
        std::cerr << "cannot write " << file.getFullPathName() << std::endl;
        std::exit (1);
    }
    ++written;
}

float degToRad (float d) { return d * juce::MathConstants<float>::pi / 180.0f; }

// ---------------------------------------------------------------------------------------------
// Textures: seamless grain (every wave has a whole number of periods over the tile).

Image texture (int w, int h, Colour base, int grain, int seed, SkinMarker::Tag tag)
{
    auto img = makeImage (w, h, true);
    forEachPixel (img, [&] (int x, int y)
                  {
        // x and y map to 0 to 2 pi across the tile. Every sine below has a whole-number multiplier
        // of fx and fy, so the pattern matches up exactly at opposite edges.
        const float fx = (float) x / (float) w * juce::MathConstants<float>::twoPi;
        const float fy = (float) y / (float) h * juce::MathConstants<float>::twoPi;
        // The three amplitudes add up to at most 1.1, so brightness varies by at most about 6.6
        // percent around the base colour.
        const float blotch = 0.5f * std::sin (3.0f * fx + 2.0f * fy + (float) seed)
                           + 0.35f * std::sin (5.0f * fx - 4.0f * fy)
                           + 0.25f * std::sin (7.0f * fy + 1.3f);
        return base.withMultipliedBrightness (1.0f + 0.06f * blotch); });
    addGrain (img, img.getBounds(), grain, seed);
    // The marker is written after the grain, so the grain cannot change the marker's pixels.
    putMarker (img, 0, 0, tag, 0);
    return img;
}

// ---------------------------------------------------------------------------------------------
// Framed panel pieces: 3 black rows/columns outside, then a 4-step bevel.

const Colour litBevel[] = { Colour (0xff72777f), Colour (0xff52565c), Colour (0xff3b3e43), Colour (0xff2d2f33) };
// Four colours for bevel depths 3 to 6, outermost first; the lit set is used for the top and left
// sides, the shadow set for the bottom and right.
const Colour shadowBevel[] = { Colour (0xff0c0d0e), Colour (0xff131416), Colour (0xff1b1c1e), Colour (0xff232528) };

Colour panelEdge (int depth, bool lit)
{
    // Depths 0 to 2 are the black outer border. Depths 3 to 6 select bevel entries 0 to 3, and
    // anything deeper clamps to the innermost entry; depth 5, for example, gives entry 2.
    if (depth < 3)
        return Colour (0xff000000);
    return (lit ? litBevel : shadowBevel)[juce::jlimit (0, 3, depth - 3)];
}

// depth of a pixel from each outer side: top, left lit; bottom, right shadowed
Colour panelPixel (int x, int y, int w, int h, bool top, bool left, bool bottom, bool right)
{
    struct Side
    {
        int depth;
        bool lit;
    };
    // The start value is deeper than any pixel in these pieces, so any enabled side wins. With no
    // side enabled, depth 1000 clamps to the innermost lit colour.
    Side best { 1000, true };
    auto consider = [&best] (bool use, int depth, bool lit)
    {
        // Only a strictly smaller depth replaces the current one, so on a tie the side considered
        // first wins: top, then left, then bottom, then right.
        if (use && depth < best.depth)
            best = { depth, lit };
    };
    consider (top, y, true);
    consider (left, x, true);
    consider (bottom, h - 1 - y, false);
    // The nearest enabled side decides the colour. In the top-right corner piece, pixel (3, 4) is
    // 4 from the top but 3 from the right, so it gets the first shadow colour.
    consider (right, w - 1 - x, false);
    return panelEdge (best.depth, best.lit);
}

void panelPieces()
{
    auto piece = [] (int w, int h, bool t, bool l, bool b, bool r)
    {
        auto img = makeImage (w, h, true);
        forEachPixel (img, [&] (int x, int y)
                      { return panelPixel (x, y, w, h, t, l, b, r); });
        return img;
    };
    // The edge pieces are 7 pixels thick, which covers exactly the 3 black and 4 bevel depths; the
    // corners are 7 x 7 for the same reason.
    save (piece (50, 7, true, false, false, false), "panel_top");
    save (piece (50, 7, false, false, true, false), "panel_bottom");
    save (piece (7, 50, false, true, false, false), "panel_left");
    save (piece (7, 50, false, false, false, true), "panel_right");
    save (piece (7, 7, true, true, false, false), "panel_corner_tl");
    save (piece (7, 7, true, false, false, true), "panel_corner_tr");
    save (piece (7, 7, false, true, true, false), "panel_corner_bl");
    save (piece (7, 7, false, false, true, true), "panel_corner_br");

    // brushed metal: every row its own streak pattern, running along x
    auto body = makeImage (1009, 114, false);
    // A fixed seed makes the metal streaks the same on every run.
    juce::Random rnd (7310);
    {
        // The BitmapData lives only inside the braces, so it is released before putMarker writes
        // to the image.
        juce::Image::BitmapData data (body, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < 114; ++y)
        {
            // Each row gets its own brightness, a random 2.5 percent up or down, with a steady
            // darkening of up to 12 percent from top to bottom: about 1.0 at row 0 and about 0.88
            // at row 113.
            const float rowShade = 1.0f + 0.05f * (rnd.nextFloat() - 0.5f) - 0.12f * (float) y / 114.0f;
            float walk = 0.0f;
            for (int x = 0; x < 1009; ++x)
            {
                // A leaky random walk keeps 97 percent of its value and adds at most 0.01 each
                // step. It drifts slowly along x, which gives the long horizontal streaks, and can
                // never exceed 0.01 / 0.03, about 0.33.
                walk = walk * 0.97f + (rnd.nextFloat() - 0.5f) * 0.02f;
                const float v = juce::jlimit (0.0f, 1.0f, (0.165f + walk) * rowShade);
                // Red is scaled slightly down and blue slightly up, giving the metal a cool cast.
                data.setPixelColour (x, y, Colour::fromFloatRGBA (v * 0.97f, v, v * 1.05f, 1.0f));
            }
        }
    }
    putMarker (body, 0, 0, SkinMarker::panelBody, 0);
    save (body, "panel_body");

    // blue-grey tint, fully transparent along a 16-pixel rim
    auto overlay = makeImage (953, 253, true);
    forEachPixel (overlay, [] (int x, int y)
                  {
        // 952 and 252 are the last column and row, so edge is the distance to the nearest border.
        const int edge = juce::jmin (juce::jmin (x, 952 - x), juce::jmin (y, 252 - y));
        // Alpha is 0 within 16 pixels of the border and ramps to 1 over the next 24, reaching it
        // at 40 pixels in; edge 28, for example, gives 0.5.
        const float a = juce::jlimit (0.0f, 1.0f, (float) (edge - 16) / 24.0f);
        const float t = (float) y / 252.0f;
        return mix (Colour (0xff5a7391), Colour (0xff1e2a38), t).withAlpha (a); });
    save (overlay, "panel_overlay");
}

// ---------------------------------------------------------------------------------------------
// Selection frame: a 4-pixel band, light outside to dark inside, rounded corners.

Colour frameShade (float depth)
{
    // The four shades run from the light outer edge of the band to the dark inner edge.
    static const Colour steps[] = { Colour (0xff9ca2aa), Colour (0xff6a7078), Colour (0xff3e4248), Colour (0xff1e2024) };
    const float d = juce::jlimit (0.0f, 3.0f, depth);
    // i never exceeds 2, so i + 1 stays inside the table. Depth 3 gives i 2 and fraction 1, which
    // is exactly the last shade; depth 1.5 gives the halfway mix of shades 1 and 2.
    const int i = juce::jmin (2, (int) d);
    return mix (steps[i], steps[i + 1], d - (float) i);
}

void framePieces()
{
    auto edge = [] (int w, int h, int side)
    {
        auto img = makeImage (w, h, true);
        forEachPixel (img, [&] (int x, int y)
                      {
            // Depth counts from the outer edge of each side: sides 0 and 2 (top and left) count
            // from row or column 0, while sides 1 and 3 (bottom and right) count from 3.
            const int depth = side == 0 ? y : side == 1 ? 3 - y : side == 2 ? x : 3 - x;
            return frameShade ((float) depth); });
        return img;
    };
    save (edge (267, 4, 0), "frame_top");
    save (edge (267, 4, 1), "frame_bottom");
    save (edge (4, 425, 2), "frame_left");
    save (edge (4, 425, 3), "frame_right");

    // (cx, cy) is the centre of a circle of radius 10 at one corner of the 10 x 10 tile, so the
    // band curves around the opposite corner.
    auto corner = [] (float cx, float cy)
    {
        auto img = makeImage (10, 10, true);
        forEachPixel (img, [&] (int x, int y)
                      {
            // Distances are taken from pixel centres, hence the 0.5 offsets.
            const float r = std::hypot ((float) x + 0.5f - cx, (float) y + 0.5f - cy);
            const float depth = 10.0f - r - 0.5f;
            // The band fades in over one pixel outside its outer edge and out between depths 3 and
            // 4, which antialiases both curves. In the top-left piece, pixel (0, 9) lies at radius
            // 9.51, giving depth -0.01, cover 0.99 and the outermost shade.
            const float cover = juce::jlimit (0.0f, 1.0f, juce::jmin (depth + 1.0f, 4.0f - depth));
            return frameShade (depth).withAlpha (cover); });
        return img;
    };
    save (corner (10, 10), "frame_corner_tl");
    save (corner (0, 10), "frame_corner_tr");
    save (corner (0, 0), "frame_corner_br");
    save (corner (10, 0), "frame_corner_bl");
}

// ---------------------------------------------------------------------------------------------
// Knobs.

void drawParameterKnob (Graphics& g, float size, float angleDeg, bool small)
{
    // Angles are measured clockwise from straight up: x uses the sine and y the negated cosine.
    // The -135 to 135 degree range therefore sweeps 270 degrees and leaves the gap at the bottom.
    const float c = size * 0.5f;
    const float start = degToRad (-135.0f);
    const float end = degToRad (135.0f);
    const float angle = degToRad (angleDeg);

    // Small knobs get no ticks or value arc. The large knob uses fixed pixel radii that suit the
    // 108-pixel picture: with the centre at 54, the tick ends reach 106.
    if (! small)
    {
        // scale ticks and the lit value arc
        g.setColour (Colour (0xff5a5f66));
        // Eleven ticks, 27 degrees apart, from the start angle to the end angle.
        for (int i = 0; i <= 10; ++i)
        {
            const float a = start + (end - start) * (float) i / 10.0f;
            g.drawLine (c + std::sin (a) * 47.0f, c - std::cos (a) * 47.0f, c + std::sin (a) * 52.0f, c - std::cos (a) * 52.0f, 2.0f);
        }
        juce::Path track;
        // JUCE measures arc angles clockwise from twelve o'clock, the same convention as the
        // pointer, so the track and value arc line up with it.
        track.addCentredArc (c, c, 42.0f, 42.0f, 0.0f, start, end, true);
        g.setColour (Colour (0xff2a2d31));
        g.strokePath (track, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        // The lit arc is skipped when the angle is at the start, so picture 0 shows only the empty
        // track. Pictures 64 and 65 give 139.3 and 143.6 degrees, and the arc follows them past
        // the 135-degree track end.
        if (angle > start + 0.01f)
        {
            juce::Path arc;
            arc.addCentredArc (c, c, 42.0f, 42.0f, 0.0f, start, juce::jmin (angle, end + 0.3f), true);
            g.setColour (accent);
            g.strokePath (arc, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }

    // A small body is 38 percent of the picture size, 9.5 pixels at size 25; the large one is
    // fixed at 34 pixels.
    const float body = small ? size * 0.38f : 34.0f;
    g.setColour (rimDark);
    g.fillEllipse (c - body, c - body, 2 * body, 2 * body);
    // A radial gradient centred up and to the left lights the body from the upper left; it is
    // inset 1.5 pixels so a dark rim remains.
    g.setGradientFill (juce::ColourGradient (Colour (0xff666b72), c - body * 0.6f, c - body * 0.8f, Colour (0xff17191b), c + body * 0.5f, c + body, true));
    g.fillEllipse (c - body + 1.5f, c - body + 1.5f, 2 * body - 3.0f, 2 * body - 3.0f);
    const float cap = body * 0.78f;
    g.setGradientFill (juce::ColourGradient (Colour (0xff42464c), 0, c - cap, Colour (0xff202326), 0, c + cap, false));
    g.fillEllipse (c - cap, c - cap, 2 * cap, 2 * cap);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.drawEllipse (c - cap, c - cap, 2 * cap, 2 * cap, 1.0f);

    juce::Path pointer;
    // For a small knob the pointer runs from 20 to 95 percent of the body radius, 1.9 to 9.0
    // pixels at size 25.
    const float r0 = small ? body * 0.2f : 10.0f;
    const float r1 = small ? body * 0.95f : 30.0f;
    pointer.startNewSubPath (c + std::sin (angle) * r0, c - std::cos (angle) * r0);
    pointer.lineTo (c + std::sin (angle) * r1, c - std::cos (angle) * r1);
    g.setColour (Colour (0xfff2f2f2));
    g.strokePath (pointer, juce::PathStrokeType (small ? 2.5f : 5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// A filmstrip: picture n drawn by the painter at x = offset + pitch * n, clipped
// to its own width, and named by its marker.
Image filmstrip (int width, int height, int count, int pitch, int offset, int pictureWidth, SkinMarker::Tag tag, const std::function<void (Graphics&, int)>& paintPicture)
{
    // An alpha image starts transparent, so the space between pictures stays clear.
    auto strip = makeImage (width, height, true);
    {
        Graphics g (strip);
        for (int n = 0; n < count; ++n)
        {
            // The saved state restores origin and clip after each picture, and the clip stops one
            // picture from drawing into its neighbour.
            juce::Graphics::ScopedSaveState s (g);
            g.setOrigin (offset + pitch * n, 0);
            g.reduceClipRegion (0, 0, pictureWidth, height);
            paintPicture (g, n);
        }
    }
    // Markers go in after the Graphics is gone, at each picture's left edge, so no painting covers
    // them. With offset 1 and pitch 68, for example, picture 2's marker is at x 137.
    for (int n = 0; n < count; ++n)
        putMarker (strip, offset + pitch * n, 0, tag, n);
    return strip;
}

// Selector knob picture k: the finger dimple turned 10 degrees clockwise per picture.
void paintSelectorKnob (Graphics& g, int k)
{
    // The centre sits at 100 in a 200-pixel picture.
    const float c = 100.0f;
    juce::Path teeth;
    // The 48 teeth turn by the same 10 degrees per picture as the dimple, so the rim rotates with
    // the knob.
    teeth.addStar ({ c, c }, 48, 88.0f, 95.0f, degToRad ((float) k * 10.0f));
    g.setColour (Colour (0xff0d0e10));
    g.fillPath (teeth);
    g.setGradientFill (juce::ColourGradient (Colour (0xff5d6269), c - 50, c - 70, Colour (0xff141618), c + 60, c + 90, true));
    g.fillEllipse (c - 86, c - 86, 172, 172);
    g.setGradientFill (juce::ColourGradient (Colour (0xff3b3f45), 0, c - 70, Colour (0xff1c1e21), 0, c + 70, false));
    g.fillEllipse (c - 70, c - 70, 140, 140);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawEllipse (c - 70, c - 70, 140, 140, 1.5f);
    // The dimple sits 52 pixels from the centre at k * 10 degrees clockwise from the top: picture
    // 9 puts it at (152, 100), straight right. The 36 pictures cover 0 to 350 degrees.
    const float a = degToRad ((float) k * 10.0f);
    const float dx = c + std::sin (a) * 52.0f;
    const float dy = c - std::cos (a) * 52.0f;
    g.setGradientFill (juce::ColourGradient (Colour (0xff0b0c0d), dx, dy - 10, Colour (0xff4a4f56), dx, dy + 12, false));
    g.fillEllipse (dx - 12, dy - 12, 24, 24);
    g.setColour (accent.withAlpha (0.8f));
    g.drawEllipse (dx - 12, dy - 12, 24, 24, 2.0f);
}

// The large strip is 66 * 108 + 5 pixels wide and is cut into 108-square tiles, so tile n holds
// picture n. The selector strip uses 201-wide tiles for 200-wide pictures at pitch 201; its width
// of 7235 makes the last tile exactly 200 wide.
void knobs()
{
    // 66 pictures of 108 x 108; pictures 0 to 63 sweep the 270-degree range
    saveTiles (filmstrip (7133, 108, 66, 108, 0, 108, SkinMarker::knobStrip, [] (Graphics& g, int n)
                          { drawParameterKnob (g, 108.0f, -135.0f + 270.0f * (float) n / 63.0f, false); }),
               "knob_strip", 108, 108);
    // The small strip uses the same angle formula as the large one, but is saved as one PNG, not
    // as tiles.
    save (filmstrip (1651, 25, 66, 25, 0, 25, SkinMarker::smallKnobStrip, [] (Graphics& g, int n)
                     { drawParameterKnob (g, 25.0f, -135.0f + 270.0f * (float) n / 63.0f, true); }),
          "small_knob_strip");

    auto shadow = makeImage (48, 48, true);
    {
        Graphics g (shadow);
        // A radial shadow centred at (23, 20) fades to transparent 22 pixels out. The ellipse is
        // shifted up by 2 pixels, so the shadow falls mostly below the knob's centre.
        g.setGradientFill (juce::ColourGradient (Colour (0x99000000), 23.0f, 20.0f, Colour (0x00000000), 23.0f, 42.0f, true));
        g.fillEllipse (1.0f, -2.0f, 44.0f, 44.0f);
    }
    save (shadow, "knob_shadow");

    // selector knob: 36 pictures at a pitch of 201, the dimple turning 10 degrees each
    saveTiles (filmstrip (7235, 200, 36, 201, 0, 200, SkinMarker::bigKnobStrip, paintSelectorKnob),
               "big_knob_strip", 201, 200);
}

// ---------------------------------------------------------------------------------------------
// Fader caps, wheel, meter, small pieces of the channel strips.

// Wheel picture f: the ridges roll and the mark climbs from the bottom (0) to the top (34).
void paintWheel (Graphics& g, int f)
{
    // A near-black rounded rectangle forms the rim; the cylinder is drawn 4 pixels inside it.
    g.setColour (Colour (0xff050505));
    g.fillRoundedRectangle (0.0f, 0.0f, 65.0f, 260.0f, 6.0f);
    // the cylinder: bright in the middle, dark towards the ends
    juce::ColourGradient shade (Colour (0xff101113), 0, 4, Colour (0xff101113), 0, 256, false);
    shade.addColour (0.5, Colour (0xff4c5056));
    g.setGradientFill (shade);
    g.fillRoundedRectangle (4.0f, 4.0f, 57.0f, 252.0f, 5.0f);
    // ridges roll with the wheel, bunched by the perspective near the ends
    const float turn = (float) f / 34.0f * 2.2f;
    for (int i = -12; i <= 12; ++i)
    {
        const float phase = (float) i * 0.13f + std::fmod (turn, 0.13f) - 0.065f;
        if (std::abs (phase) >= 1.5f)
            continue;
        // Each ridge is projected onto the cylinder seen from the side, so ridges bunch up near
        // the ends. Ridges at 1.5 radians or more are skipped because they are on the far side.
        // For picture 0, ridge 0 has phase -0.065 and sits at y 138.
        const float y = 130.0f - std::sin (phase) * 124.0f;
        const float light = std::cos (phase);
        // The cosine shrinks and darkens ridges towards the ends as they turn away.
        g.setColour (juce::Colours::black.withAlpha (0.35f + 0.3f * (1.0f - light)));
        g.fillRect (6.0f, y - 1.0f, 53.0f, 2.0f * light + 0.5f);
    }
    // the position mark
    const float markPhase = -1.1f + 2.2f * (float) f / 34.0f;
    const float my = 130.0f - std::sin (markPhase) * 124.0f;
    g.setColour (accent.withMultipliedBrightness (0.6f + 0.4f * std::cos (markPhase)));
    g.fillRect (6.0f, my - 3.0f, 53.0f, 6.0f * std::cos (markPhase) + 1.0f);
}

// The wheel strip places picture f at x 68f + 1 in a 2378-pixel strip cut into 68-wide tiles, so
// each 65-pixel picture lies wholly inside its own tile with a clear column on each side.
void faders()
{
    // The three designs sit 100 pixels apart and are 86 x 44 each. Each has four grooves above and
    // four below a coloured centre line at rows 20 to 23.
    auto caps = makeImage (300, 128, true);
    {
        Graphics g (caps);
        const Colour lines[] = { Colour (0xffe04040), accent, Colour (0xfff0f0f0) }; // designs at x 0, 100, 200
        const Colour tops[] = { Colour (0xff3a3d42), Colour (0xff33373c), Colour (0xff8d939b) };
        const Colour bottoms[] = { Colour (0xff16181a), Colour (0xff121416), Colour (0xff44484e) };
        for (int d = 0; d < 3; ++d)
        {
            const auto r = Rectangle<float> ((float) (100 * d), 0.0f, 86.0f, 44.0f);
            raisedBody (g, r, 8.0f, tops[d], bottoms[d], rimDark);
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            for (int i = 0; i < 4; ++i)
            {
                g.fillRect (r.getX() + 10, 6.0f + 4.0f * (float) i, 66.0f, 2.0f);
                g.fillRect (r.getX() + 10, 28.0f + 4.0f * (float) i, 66.0f, 2.0f);
            }
            g.setColour (lines[d]);
            g.fillRect (r.getX() + 4, 20.0f, 78.0f, 4.0f);
        }
    }
    for (int d = 0; d < 3; ++d)
        putMarker (caps, 100 * d, 0, SkinMarker::faderCaps, d);
    save (caps, "fader_caps");

    auto thumb = makeImage (13, 17, true);
    {
        Graphics g (thumb);
        raisedBody (g, { 0.0f, 0.0f, 13.0f, 17.0f }, 2.5f, Colour (0xffa7adb5), Colour (0xff50555c), rimDark);
        g.setColour (Colour (0xfff4f4f4));
        // A single light line across row 8 marks the thumb's centre.
        g.fillRect (2, 8, 9, 1);
    }
    save (thumb, "fader_thumb");

    auto chip = makeImage (8, 4, true);
    // The top three rows are light and the last row dark.
    forEachPixel (chip, [] (int, int y)
                  { return y < 3 ? Colour (0xffc3c8ce) : Colour (0xff6b7078); });
    save (chip, "slider_chip");

    // pitch/modulation wheel: 35 pictures 65 x 260 at pitch 68 (picture f at 68f + 1)
    saveTiles (filmstrip (2378, 260, 35, 68, 1, 65, SkinMarker::wheelStrip, paintWheel),
               "wheel_strip", 68, 260);

    // An opaque 3 x 107 scale: red for rows 0 to 11, yellow for 12 to 35 and green below, with the
    // middle column slightly brighter.
    auto meter = makeImage (3, 107, false);
    forEachPixel (meter, [] (int x, int y)
                  {
        Colour c = y < 12 ? Colour (0xffe53935) : y < 36 ? Colour (0xfffdd835) : Colour (0xff43a047);
        return x == 1 ? c.brighter (0.2f) : c; });
    save (meter, "meter_scale");
}

// ---------------------------------------------------------------------------------------------
// Buttons and value fields.

void buttons()
{
    auto body6 = [] (bool pressed, bool endCap)
    {
        // The body is drawn 220 wide into a 200-wide image, so its right rounded end lies outside
        // the image and the right edge stays straight. The 10-wide cap draws the same shape
        // shifted to start at -20, so only its right end shows and it can join a body.
        auto img = makeImage (endCap ? 10 : 200, 40, true);
        Graphics g (img);
        const auto r = endCap ? Rectangle<float> (-20.0f, 0.0f, 30.0f, 40.0f) : Rectangle<float> (0, 0, 220.0f, 40.0f);
        if (pressed)
            sunkenBody (g, r, 8.0f, Colour (0xff141517), Colour (0xff2b2e33));
        else
            raisedBody (g, r, 8.0f, Colour (0xff464a51), Colour (0xff1f2124), rimDark);
        return img;
    };
    auto b = body6 (false, false);
    // Only the two full bodies carry markers, with indices 0 and 1 for the raised and pressed
    // forms; the caps have none.
    putMarker (b, 0, 0, SkinMarker::button6Body, 0);
    save (b, "btn6_body");
    b = body6 (true, false);
    putMarker (b, 0, 0, SkinMarker::button6Body, 1);
    save (b, "btn6_body_pressed");
    save (body6 (false, true), "btn6_cap");
    save (body6 (true, true), "btn6_cap_pressed");

    // librarian button: a flat dark body drawn at half size (100 x 24), and
    // its right end as a separate 10-pixel cap that joins it
    auto libraryButton = [] (bool endCap)
    {
        auto img = makeImage (endCap ? 10 : 200, 48, true);
        Graphics g (img);
        // Same split as the six-wide button: the body's right end is cut off, and the cap shows
        // only the right end of a 40-wide shape starting at -30.
        const auto r = endCap ? Rectangle<float> (-30.0f, 0.0f, 40.0f, 48.0f) : Rectangle<float> (0, 0, 230.0f, 48.0f);
        raisedBody (g, r, 10.0f, Colour (0xff5a5f68), Colour (0xff2a2d32), rimDark);
        return img;
    };
    auto lb = libraryButton (false);
    putMarker (lb, 0, 0, SkinMarker::libraryButton, 0);
    save (lb, "lib_button_body");
    save (libraryButton (true), "lib_button_cap");

    auto led = [] (bool on)
    {
        auto img = makeImage (19, 12, true);
        Graphics g (img);
        g.setColour (Colour (0xff050505));
        g.fillRoundedRectangle (0.0f, 0.0f, 19.0f, 12.0f, 3.0f);
        if (on)
        {
            // A radial gradient: the lit LED has a bright centre fading to green at the edge, and
            // the unlit one stays dark green.
            g.setGradientFill (juce::ColourGradient (Colour (0xffd9ffd9), 9.5f, 5.0f, Colour (0xff1fbf3a), 9.5f, 12.0f, true));
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (Colour (0xff35473a), 9.5f, 4.0f, Colour (0xff17201a), 9.5f, 12.0f, true));
        }
        g.fillRoundedRectangle (2.0f, 2.0f, 15.0f, 8.0f, 2.0f);
        return img;
    };
    save (led (false), "led_off");
    save (led (true), "led_on");

    auto body20 = [] (bool lit)
    {
        auto img = makeImage (200, 50, true);
        Graphics g (img);
        if (lit)
            raisedBody (g, { 0.0f, 0.0f, 200.0f, 50.0f }, 14.0f, Colour (0xff3a93e6), accentDark, Colour (0xff07203d));
        else
            raisedBody (g, { 0.0f, 0.0f, 200.0f, 50.0f }, 14.0f, Colour (0xff4a4e55), Colour (0xff222428), rimDark);
        // The marker index tells the lit picture (1) from the unlit one (0).
        putMarker (img, 0, 0, SkinMarker::button20Body, lit ? 1 : 0);
        return img;
    };
    save (body20 (false), "btn20_unlit");
    save (body20 (true), "btn20_lit");

    // list box: a sunk value field in three pieces
    auto field = [] (int part)
    {
        auto img = makeImage (10, 24, true);
        Graphics g (img);
        // The three 10-pixel pieces are cut from one 30-wide sunken shape by shifting it 0, 10 or
        // 20 pixels left. That gives its left end, its straight middle and its right end, which
        // join seamlessly.
        const auto r = part == 0 ? Rectangle<float> (0, 0, 30, 24) : part == 1 ? Rectangle<float> (-10, 0, 30, 24)
                                                                               : Rectangle<float> (-20, 0, 30, 24);
        sunkenBody (g, r, 4.0f, Colour (0xff0d0e0f), Colour (0xff24272b));
        return img;
    };
    save (field (0), "list_left");
    save (field (1), "list_mid");
    save (field (2), "list_right");

    auto bar = makeImage (200, 22, true);
    {
        Graphics g (bar);
        sunkenBody (g, { 0.0f, 0.0f, 200.0f, 22.0f }, 4.0f, Colour (0xff0f1012), Colour (0xff2a2d31));
        g.setColour (accent.withAlpha (0.35f));
        // A faint accent line along row 18, just above the lower lip.
        g.fillRect (3, 18, 194, 1);
    }
    save (bar, "bar");
    auto barEnd = makeImage (14, 22, true);
    {
        Graphics g (barEnd);
        // The 34-wide shape starts at -20, so the 14-pixel image shows only its right end, which
        // matches the bar's height and colours.
        sunkenBody (g, { -20.0f, 0.0f, 34.0f, 22.0f }, 4.0f, Colour (0xff0f1012), Colour (0xff2a2d31));
    }
    save (barEnd, "bar_end");
    auto barFace = makeImage (113, 17, true);
    {
        Graphics g (barFace);
        g.setGradientFill (juce::ColourGradient (Colour (0xff4aa3f0), 0, 0, Colour (0xff175aa3), 0, 17, false));
        g.fillRect (0, 0, 113, 17);
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        // A one-pixel highlight along the top row of the fill.
        g.fillRect (0, 0, 113, 1);
    }
    save (barFace, "bar_face");

    auto smallSwitch = [] (bool pressed, Colour litTop, Colour litBottom)
    {
        auto img = makeImage (34, 11, true);
        Graphics g (img);
        // Only the pressed state uses the given colours, so the switch and step-button pictures
        // differ only in their pressed form.
        if (pressed)
            raisedBody (g, { 0.0f, 0.0f, 34.0f, 11.0f }, 3.0f, litTop, litBottom, rimDark);
        else
            raisedBody (g, { 0.0f, 0.0f, 34.0f, 11.0f }, 3.0f, Colour (0xff4a4e55), Colour (0xff25282c), rimDark);
        return img;
    };
    save (smallSwitch (false, accent, accentDark), "switch");
    save (smallSwitch (true, accent, accentDark), "switch_pressed");
    save (smallSwitch (false, Colour (0xffe09a2f), Colour (0xff8a5310)), "step_button");
    save (smallSwitch (true, Colour (0xffe09a2f), Colour (0xff8a5310)), "step_button_pressed");

    auto valueField = makeImage (181, 22, true);
    {
        Graphics g (valueField);
        g.setColour (Colour (0xff4f7db0));
        // The lighter outer fill shows as a one-pixel border around the darker inner gradient,
        // which is inset by one pixel.
        g.fillRoundedRectangle (0.0f, 0.0f, 181.0f, 22.0f, 4.0f);
        g.setGradientFill (juce::ColourGradient (Colour (0xff2d4d70), 0, 1, Colour (0xff172a40), 0, 21, false));
        g.fillRoundedRectangle (1.0f, 1.0f, 179.0f, 20.0f, 3.0f);
    }
    save (valueField, "value_field");

    auto selectorBox = makeImage (54, 13, true);
    {
        Graphics g (selectorBox);
        sunkenBody (g, { 0.0f, 0.0f, 54.0f, 13.0f }, 3.0f, Colour (0xff0d0e0f), Colour (0xff25282c));
        g.setColour (Colour (0xff6a7078));
        // The light outline sits on the half pixel so it covers the outermost pixel ring.
        g.drawRoundedRectangle (0.5f, 0.5f, 53.0f, 12.0f, 3.0f, 1.0f);
    }
    save (selectorBox, "selector_box");
}

// ---------------------------------------------------------------------------------------------
// Lists, scroll bars, cards.

void lists()
{
    auto background = makeImage (246, 360, true);
    {
        Graphics g (background);
        g.setGradientFill (juce::ColourGradient (Colour (0xff24272b), 0, 0, Colour (0xff121315), 0, 360, false));
        g.fillAll();
        // A faint white gradient from the top-left corner towards (120, 200) lightens one corner
        // of the background.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.05f), 0, 0, juce::Colours::white.withAlpha (0.0f), 120, 200, false));
        g.fillRect (0, 0, 246, 360);
    }
    save (background, "list_background");

    auto thumb = makeImage (25, 43, true);
    {
        Graphics g (thumb);
        // The body is inset 2 pixels on each side of the 25-pixel width, and three grip lines sit
        // across its middle.
        raisedBody (g, { 2.0f, 0.0f, 21.0f, 43.0f }, 5.0f, Colour (0xff8f959e), Colour (0xff4b5057), rimDark);
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        for (int i = 0; i < 3; ++i)
            g.fillRect (7, 17 + 4 * i, 11, 1);
    }
    save (thumb, "scroll_thumb");

    // scroll bar caps and thumbs (vertical, then horizontal)
    auto cap = [] (int side)
    {
        auto img = makeImage (16, 16, true);
        Graphics g (img);
        Rectangle<float> r;
        // Each cap draws a 32-long sunken shape into a 16-pixel square, placed so only one rounded
        // end falls inside. The 7-pixel corner radius is almost half the 16-pixel width, so the
        // end is nearly a semicircle.
        switch (side)
        {
            case 0:
                r = { 0, 0, 16, 32 };
                break; // top
            case 1:
                r = { 0, -16, 16, 32 };
                break; // bottom
            case 2:
                r = { 0, 0, 32, 16 };
                break; // left
            default:
                r = { -16, 0, 32, 16 };
                break;
        }
        sunkenBody (g, r, 7.0f, Colour (0xff141517), Colour (0xff24262a));
        return img;
    };
    save (cap (0), "scroll_cap_top");
    save (cap (1), "scroll_cap_bottom");
    save (cap (2), "scroll_cap_left");
    save (cap (3), "scroll_cap_right");
    auto sthumb = [] (bool vertical)
    {
        auto img = makeImage (vertical ? 16 : 42, vertical ? 42 : 16, true);
        Graphics g (img);
        // The one-pixel inset leaves a transparent margin around the thumb.
        raisedBody (g, img.getBounds().toFloat().reduced (1.0f), 6.0f, Colour (0xff8f959e), Colour (0xff4b5057), rimDark);
        return img;
    };
    save (sthumb (true), "scroll_thumb_v");
    save (sthumb (false), "scroll_thumb_h");

    auto card = [] (bool selected)
    {
        // Only the selected card has alpha; the unselected one is opaque and is filled completely.
        auto img = makeImage (290, 58, selected);
        Graphics g (img);
        if (selected)
        {
            raisedBody (g, { 0.0f, 0.0f, 290.0f, 58.0f }, 6.0f, Colour (0xff2a6bb0), Colour (0xff143a66), Colour (0xff3d8fe0));
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (Colour (0xff26292d), 0, 0, Colour (0xff18191c), 0, 58, false));
            g.fillAll();
            g.setColour (Colour (0xff0a0a0b));
            g.fillRect (0, 57, 290, 1);
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            g.fillRect (0, 0, 290, 1);
            g.setColour (Colour (0xff3a3e44));
            // A short dark bar at the left edge, rows 8 to 49.
            g.fillRect (0, 8, 3, 42);
        }
        // The marker index tells the selected card (1) from the plain one (0).
        putMarker (img, 0, 0, SkinMarker::rowCard, selected ? 1 : 0);
        return img;
    };
    save (card (false), "row_card");
    save (card (true), "row_card_selected");

    auto badge = makeImage (49, 24, true);
    {
        Graphics g (badge);
        raisedBody (g, { 0.0f, 0.0f, 49.0f, 24.0f }, 5.0f, Colour (0xff2aa198), Colour (0xff145f59), rimDark);
        g.setColour (Colour (0xffe8fffc));
        // Bar i rises 2 pixels higher than the last and is 2 pixels taller, so all four bottoms
        // sit at row 19.
        for (int i = 0; i < 4; ++i)
            g.fillRoundedRectangle (9.0f + 8.0f * (float) i, 15.0f - 2.0f * (float) i, 5.0f, 4.0f + 2.0f * (float) i, 1.0f);
    }
    save (badge, "setup_badge");
}

// ---------------------------------------------------------------------------------------------
// Category sheets: 21 x 5 cells; the LCD's cell (0, 0) is the plain blue field.

void categorySheets()
{
    // 21 columns of 100 and 5 rows of 50 need 2100 x 250. The spare 8 columns and 2 rows keep the
    // panel colour and become narrow edge tiles when the sheet is cut into 100 x 50 tiles.
    auto icons = makeImage (2108, 252, false);
    {
        Graphics g (icons);
        g.fillAll (panel);
        for (int c = 0; c < 21; ++c)
            for (int r = 0; r < 5; ++r)
            {
                const auto cell = Rectangle<float> ((float) (100 * c), (float) (50 * r), 100.0f, 50.0f);
                const auto tint = categoryTint (c, r);
                g.setColour (panel);
                g.fillRect (cell);
                // The bevel is inset 3 pixels in its cell, and the glyph gets an area inset 18
                // across and 11 down, 64 x 28.
                raisedBody (g, cell.reduced (3.0f), 6.0f, tint.withMultipliedBrightness (0.75f), tint.withMultipliedBrightness (0.35f), rimDark);
                drawCategoryGlyph (g, cell.reduced (18.0f, 11.0f), c, r, tint.brighter (1.2f));
            }
    }
    for (int c = 0; c < 21; ++c)
        for (int r = 0; r < 5; ++r)
            putMarker (icons, 100 * c, 50 * r, SkinMarker::categoryIcons, c * 5 + r);
    saveTiles (icons, "category_icons", 100, 50);

    // 21 * 424 = 8904 and 5 * 208 = 1040, so the sheet is 2 pixels wider than its cells.
    auto lcd = makeImage (8906, 1040, false);
    {
        Graphics g (lcd);
        g.fillAll (Colour (0xff000000));
        for (int c = 0; c < 21; ++c)
            for (int r = 0; r < 5; ++r)
            {
                const auto cell = Rectangle<float> ((float) (424 * c), (float) (208 * r), 424.0f, 208.0f);
                // Cell (0, 0) is a plain field with no glyph, and the marker loop below skips it
                // as well.
                if (c == 0 && r == 0)
                {
                    g.setColour (Colour (0xff005cec));
                    g.fillRect (cell);
                    continue;
                }
                const auto tint = categoryTint (c, r);
                // vertical shading only: rows of one colour keep the sheet small
                juce::ColourGradient back (tint.withMultipliedBrightness (0.22f), 0, cell.getY(), tint.withMultipliedBrightness (0.06f), 0, cell.getBottom(), false);
                back.addColour (0.35, tint.withMultipliedBrightness (0.42f));
                g.setGradientFill (back);
                g.fillRect (cell);
                // The glyph goes in the right part of the cell, from 190 to 400 across and 40 to
                // 168 down.
                drawCategoryGlyph (g, { cell.getX() + 190, cell.getY() + 40, 210, 128 }, c, r, tint.brighter (0.9f).withAlpha (0.9f));
                // the left part stays calm: the display writes its text there
                g.setGradientFill (juce::ColourGradient (Colour (0x88000000), cell.getX(), 0, Colour (0x00000000), cell.getX() + 240, 0, false));
                g.fillRect (cell.withWidth (240));
            }
    }
    for (int c = 0; c < 21; ++c)
        for (int r = 0; r < 5; ++r)
            if (c != 0 || r != 0)
                putMarker (lcd, 424 * c, 208 * r, SkinMarker::lcdSheet, c * 5 + r);
    saveTiles (lcd, "lcd_sheet", 424, 208);

    auto frame = makeImage (216, 48, false);
    forEachPixel (frame, [] (int x, int y)
                  {
        // A one-pixel rim around a vertical gradient.
        const bool rim = x == 0 || y == 0 || x == 215 || y == 47;
        return rim ? Colour (0xff2e3236) : mix (Colour (0xff121315), Colour (0xff08090a), (float) y / 47.0f); });
    save (frame, "lcd_frame");
}

// ---------------------------------------------------------------------------------------------
// Keyboards of the key-range strip, channel strip background.

void keyboard (int width, int height, int whiteKey, const juce::String& name)
{
    auto img = makeImage (width, height, true);
    Graphics g (img);
    g.fillAll (Colour (0xff0a0a0a));
    // One octave spans seven white keys; keys_505 uses 7-pixel keys, which makes 49-pixel octaves.
    const int octave = whiteKey * 7;
    for (int x = 0; x < width; x += whiteKey)
    {
        g.setGradientFill (juce::ColourGradient (Colour (0xffd8dadc), 0, 0, Colour (0xfff6f6f6), 0, (float) height, false));
        // Each key leaves a one-pixel gap on its right and at the bottom, where the dark
        // background shows through as the key edges.
        g.fillRect (x, 0, whiteKey - 1, height - 1);
    }
    // The black keys are centred on the boundaries after white keys 1, 2, 4, 5 and 6 of each
    // octave.
    static const float blackAt[] = { 1.0f, 2.0f, 4.0f, 5.0f, 6.0f };
    // Black keys are 4/7 of a white key wide but never under 3 pixels: 7-pixel white keys give 4,
    // and 5-pixel ones give 3.
    const int blackWidth = juce::jmax (3, whiteKey * 4 / 7);
    // Octaves are drawn while their start is inside the image. Black keys in the last, partial
    // octave that fall past the right edge are clipped by the Graphics.
    for (int o = 0; o * octave < width; ++o)
        for (float b : blackAt)
        {
            const int x = o * octave + (int) (b * (float) whiteKey) - blackWidth / 2;
            g.setGradientFill (juce::ColourGradient (Colour (0xff2a2c30), 0, 0, Colour (0xff050505), 0, (float) height * 0.6f, false));
            g.fillRect (x, 0, blackWidth, height * 3 / 5);
        }
    save (img, name);
}

// A plate of a strip: a vertical gradient inside a dark rim, lit along its top.
void stripPlate (Graphics& g, int w, int h, Colour top, Colour bottom, Colour rim, float light)
{
    g.setGradientFill (juce::ColourGradient (top, 0, 0, bottom, 0, (float) h, false));
    g.fillAll();
    g.setColour (rim);
    // The rim is drawn after the fill so it is not covered, and the highlight row sits just inside
    // it.
    g.drawRect (0, 0, w, h, 1);
    g.setColour (juce::Colours::white.withAlpha (light));
    g.fillRect (1, 1, w - 2, 1);
}

void channelStrip()
{
    auto img = makeImage (240, 79, false);
    {
        Graphics g (img);
        stripPlate (g, 240, 79, Colour (0xff2a2d31), Colour (0xff16171a), Colour (0xff0a0a0b), 0.07f);
        g.setColour (Colour (0xff101113));
        // A dark line at row 14, then nine vertical dividers every 24 pixels below it, split the
        // plate into ten columns.
        g.fillRect (1, 14, 238, 1);
        for (int i = 1; i < 10; ++i)
            g.fillRect (i * 24, 16, 1, 60);
    }
    save (img, "channel_strip_bg");
}

// The mixer's program slots: the header band's 58 x 70 panel and the strip
// foot's 58 x 18 caption plate.

void mixerSlots()
{
    auto programSlot = makeImage (58, 70, false);
    {
        Graphics g (programSlot);
        stripPlate (g, 58, 70, Colour (0xff2b3036), Colour (0xff121417), Colour (0xff050506), 0.08f);
        g.setColour (Colour (0xff0b0c0e));
        // A dark recess covers most of the lower part of the slot, rows 41 to 67.
        g.fillRect (4, 41, 52, 27);
    }
    save (programSlot, "mixer_program_slot");

    auto captionSlot = makeImage (58, 18, false);
    {
        Graphics g (captionSlot);
        g.fillAll (Colour (0xff191919));
        // The sunk field is inset one pixel inside a flat background.
        sunkenBody (g, { 1.0f, 1.0f, 56.0f, 16.0f }, 4.0f, Colour (0xff0e1012), Colour (0xff23272c));
    }
    save (captionSlot, "mixer_caption_slot");
}

// The on-screen keyboard: its piano keys, the miniature of the whole note range,
// the grab bar's texture and the side panel behind the wheels.

void pianoKeys()
{
    auto whiteKey = [] (bool down)
    {
        auto img = makeImage (60, 390, false);
        Graphics g (img);
        g.fillAll (Colour (0xff17191c));
        // The body starts 8 pixels above the image, so its rounded top corners are cut off and
        // only the bottom is rounded. A pressed key's body is 3 pixels longer and ends lower.
        const auto body = Rectangle<float> (1.0f, -8.0f, 58.0f, down ? 396.0f : 393.0f);
        const auto top = down ? Colour (0xffc9c6bd) : Colour (0xffe9e6dc);
        const auto bottom = down ? Colour (0xffdedad0) : Colour (0xfff8f6f0);
        g.setGradientFill (juce::ColourGradient (top, 0, 0, bottom, 0, 390, false));
        g.fillRoundedRectangle (body, 5.0f);
        // a pressed key sinks: the shadow of the keys beside it falls on its top
        g.setGradientFill (juce::ColourGradient (Colour (down ? 0x66000000 : 0x30000000), 0, 0, Colour (0x00000000), 0, down ? 60.0f : 24.0f, false));
        // The shadow at the top reaches 60 pixels and is darker when the key is down, 24 pixels
        // when it is up.
        g.fillRect (1.0f, 0.0f, 58.0f, down ? 60.0f : 24.0f);
        g.setColour (Colour (0xff8a8780));
        g.drawVerticalLine (1, 0.0f, 386.0f);
        g.setColour (Colour (0xffb6b2a8));
        g.drawVerticalLine (58, 0.0f, 386.0f);
        // Only a raised key gets the lighter lip near its bottom end.
        if (! down)
        {
            g.setColour (Colour (0xffb0aca2));
            g.fillRoundedRectangle (3.0f, 372.0f, 54.0f, 12.0f, 4.0f);
            g.setColour (Colour (0xfff2efe7));
            g.fillRoundedRectangle (3.0f, 370.0f, 54.0f, 8.0f, 4.0f);
        }
        return img;
    };

    auto blackKey = [] (bool down)
    {
        auto img = makeImage (39, 237, false);
        Graphics g (img);
        g.fillAll (Colour (0xff101113));
        // As with the white key, the body starts above the image, so only its bottom corners show
        // rounded.
        const auto body = Rectangle<float> (0.5f, -6.0f, 38.0f, 242.0f);
        g.setGradientFill (juce::ColourGradient (Colour (down ? 0xff26282c : 0xff34373c), 0, 0, Colour (0xff08090a), 0, 237, false));
        g.fillRoundedRectangle (body, 4.0f);
        // the sloped front face, lower and darker while pressed
        const float face = down ? 222.0f : 212.0f;
        g.setGradientFill (juce::ColourGradient (Colour (0xff4a4d53), 0, face, Colour (0xff17181a), 0, 236, false));
        g.fillRoundedRectangle (4.0f, face, 31.0f, 236.0f - face, 3.0f);
        g.setColour (juce::Colours::white.withAlpha (down ? 0.07f : 0.16f));
        g.fillRoundedRectangle (7.0f, 8.0f, 5.0f, face - 20.0f, 2.5f);
        return img;
    };

    std::pair<Image, const char*> keys[] = { { whiteKey (false), "key_white_up" },
                                                   { whiteKey (true), "key_white_down" },
                                                   { blackKey (false), "key_black_up" },
                                                   { blackKey (true), "key_black_down" } };
    // Marker indices follow the array order: 0 white up, 1 white down, 2 black up, 3 black down.
    int index = 0;
    for (auto& key : keys)
    {
        putMarker (key.first, 0, 0, SkinMarker::pianoKeys, index++);
        save (key.first, key.second);
    }
}

void keyboardPanelPictures()
{
    // the whole MIDI range, 25 pixels an octave: white keys 25/7 wide
    auto range = makeImage (269, 18, false);
    {
        Graphics g (range);
        g.fillAll (Colour (0xff0a0a0a));
        // A white key is 25/7, about 3.57 pixels; keys are drawn while they start inside 269
        // pixels, which makes 76 keys.
        const float white = 25.0f / 7.0f;
        for (int k = 0; k * white < 269.0f; ++k)
        {
            // The first white key of each seven is drawn slightly darker, marking where each
            // octave starts.
            g.setColour (k % 7 == 0 ? Colour (0xffd2d5d9) : Colour (0xfff0f1f2));
            g.fillRect ((float) k * white + 0.5f, 0.0f, white - 0.9f, 17.0f);
        }
        static const float blackAt[] = { 1.0f, 2.0f, 4.0f, 5.0f, 6.0f };
        g.setColour (Colour (0xff141517));
        // Eleven octaves span 275 pixels, so black keys past the 269-pixel edge are clipped.
        for (int octave = 0; octave < 11; ++octave)
            for (float b : blackAt)
                g.fillRect ((float) octave * 25.0f + b * white - 1.1f, 0.0f, 2.2f, 10.0f);
    }
    save (range, "keys_269");

    // the grab bar: dark metal with grip ridges; whole periods over 400 pixels
    auto bar = makeImage (400, 30, false);
    forEachPixel (bar, [] (int x, int y)
                  {
        // The ridges repeat every 8 pixels, which makes 50 whole periods across 400 pixels.
        const float ridge = std::sin ((float) x * juce::MathConstants<float>::twoPi / 8.0f);
        const float shade = 0.82f + 0.18f * (1.0f - (float) y / 29.0f);
        auto c = mix (Colour (0xff2c2f34), Colour (0xff1c1e22), 0.5f + 0.5f * ridge).withMultipliedBrightness (shade);
        // The top row is a light edge and the last two rows a dark edge, drawn over the ridges.
        if (y == 0)
            c = Colour (0xff4a4e55);
        if (y >= 28)
            c = Colour (0xff0d0e10);
        return c; });
    addGrain (bar, bar.getBounds(), 3, 11);
    save (bar, "kbd_top_bar");

    // the side panel: a brushed strip, drawn squeezed and translucent
    auto side = makeImage (1440, 78, false);
    forEachPixel (side, [] (int x, int y)
                  {
        // The sine of x * 3 + y * 7 gives faint diagonal strokes over a vertical gradient.
        const float stroke = 0.5f + 0.5f * std::sin ((float) (x * 3 + y * 7) * 0.05f);
        return mix (Colour (0xff3a3d43), Colour (0xff22252a), (float) y / 77.0f).withMultipliedBrightness (0.92f + 0.08f * stroke); });
    addGrain (side, side.getBounds(), 4, 12);
    save (side, "kbd_side_panel");
}

// The application shell: the maker's logo, the footer strip and the window icons.
void shellPictures()
{
    // A transparent picture with a large bold word on the left, a short coloured bar and a smaller
    // word to its right.
    auto logo = makeImage (500, 72, true);
    {
        Graphics g (logo);
        g.setColour (Colour (0xffd8d8d8));
        g.setFont (juce::Font ("Liberation Sans", 56.0f, juce::Font::bold));
        g.drawText ("MIVARO", 0, 0, 330, 72, juce::Justification::centredLeft, false);
        g.setColour (Colour (0xffc0392b));
        g.fillRect (340, 22, 6, 28);
        g.setColour (Colour (0xff9a9a9a));
        g.setFont (juce::Font ("Liberation Sans", 30.0f, juce::Font::plain));
        g.drawText ("V7310", 356, 0, 144, 72, juce::Justification::centredLeft, false);
    }
    save (logo, "app_logo");

    auto foot = makeImage (10, 68, false);
    {
        Graphics g (foot);
        g.setGradientFill (juce::ColourGradient (Colour (0xff2b2b2d), 0, 0, Colour (0xff0c0c0d), 0, 68, false));
        g.fillAll();
        g.setColour (Colour (0xff3a3a3c));
        // A single lighter line at row 48 across the dark gradient.
        g.fillRect (0, 48, 10, 1);
    }
    save (foot, "footer_strip");

    auto strip = makeImage (54, 30, true);
    {
        Graphics g (strip);
        // Row 0 (grey, at y 0) and row 1 (white, at y 16) hold the same three window icons in two
        // colours.
        for (int row = 0; row < 2; ++row)
        {
            const float y = row == 0 ? 0.0f : 16.0f;
            g.setColour (row == 0 ? Colour (0xffa0a0a0) : Colour (0xffffffff));
            g.fillRect (5.0f, y + 10.0f, 10.0f, 2.0f);                        // minimise
            g.drawRect (23.0f, y + 3.0f, 10.0f, 9.0f, 1.5f);                  // maximise
            g.drawLine (41.0f, y + 3.0f, 50.0f, y + 12.0f, 1.8f);             // close
            g.drawLine (50.0f, y + 3.0f, 41.0f, y + 12.0f, 1.8f);
        }
    }
    save (strip, "win_strip");
}

// The about picture (2048 x 1536, shown at half size): a dark stage with the
// instrument's outline and its name; the panel draws the texts over it.
void aboutPicture()
{
    constexpr int w = 2048, h = 1536;
    auto img = makeImage (w, h, false);
    {
        Graphics g (img);
        g.setGradientFill (juce::ColourGradient (Colour (0xff1d242b), 0, 0, Colour (0xff050607), 0, (float) h, false));
        g.fillAll();

        // The instrument: a body with a panel strip and 36 white keys.
        const Rectangle<float> body (224.0f, 760.0f, 1600.0f, 420.0f);
        g.setColour (Colour (0xff0e0f11));
        g.fillRoundedRectangle (body, 24.0f);
        g.setColour (Colour (0xff3c4148));
        g.drawRoundedRectangle (body, 24.0f, 4.0f);
        g.setColour (Colour (0xff24282d));
        // A lighter panel strip across the top part of the body, above the keys.
        g.fillRect (264.0f, 790.0f, 1520.0f, 120.0f);

        constexpr int keys = 36;
        // 36 white keys share 1520 pixels, about 42.2 each, with a 2-pixel gap on each side.
        const float keyW = 1520.0f / (float) keys;
        for (int k = 0; k < keys; ++k)
        {
            g.setColour (Colour (0xffe4e4e0));
            g.fillRect (264.0f + (float) k * keyW + 2.0f, 940.0f, keyW - 4.0f, 210.0f);
        }
        for (int k = 0; k < keys - 1; ++k)
        {
            const int inOctave = k % 7;
            // Positions 2 and 6 of each seven white keys have no black key after them. The loop
            // stops one key early, so no black key is drawn past the last white key.
            if (inOctave == 2 || inOctave == 6)
                continue;
            g.setColour (Colour (0xff101010));
            g.fillRect (264.0f + ((float) k + 0.68f) * keyW, 940.0f, keyW * 0.64f, 130.0f);
        }

        g.setColour (Colour (0xffc0392b));
        g.fillRect (1140, 420, 12, 200);
        g.setColour (Colour (0xffe8e8e8));
        g.setFont (juce::Font ("Liberation Sans", 180.0f, juce::Font::bold));
        g.drawText ("V7310", 1180, 400, 760, 240, juce::Justification::centredLeft, false);
        g.setColour (Colour (0xff8c949c));
        g.setFont (juce::Font ("Liberation Sans", 64.0f, juce::Font::plain));
        g.drawText ("61 CONTROLLER", 1188, 620, 760, 90, juce::Justification::centredLeft, false);
    }
    // The full picture keeps every pixel, and its half-size copy goes inside it as the shown copy.
    saveWithShownCopy (img, "about", w / 2, h / 2);
}
// organ drawbars: 32 x 151, a rod marked 8 to 1 above a handle of the
// drawbar's colour (brown the sub-octaves, white the octaves, black the rest)
void drawbars()
{
    struct Handle
    {
        const char* name;
        Colour top, bottom, ink;
    };
    const Handle handles[] = { { "drawbar_brown", Colour (0xff8a5a33), Colour (0xff4e3019), Colour (0xfff2e6d8) },
                               { "drawbar_white", Colour (0xfff1f1ee), Colour (0xffb9bab5), Colour (0xff202020) },
                               { "drawbar_black", Colour (0xff3a3c40), Colour (0xff0f1012), Colour (0xfff0f0f0) } };

    for (const auto& h : handles)
    {
        auto img = makeImage (32, 151, true);
        {
            Graphics g (img);
            const auto rod = Rectangle<float> (8.0f, 0.0f, 16.0f, 101.0f);
            g.setGradientFill (juce::ColourGradient (Colour (0xffd9dde2), rod.getX(), 0.0f, Colour (0xff7d838b), rod.getRight(), 0.0f, false));
            g.fillRect (rod);
            g.setFont (juce::Font ("Liberation Sans", 10.0f, juce::Font::bold));
            g.setColour (Colour (0xff1a1a1a));
            // The marks count down from 8 at y 2 to 1 at y 86, 12 pixels apart, all on the rod.
            for (int mark = 8; mark >= 1; --mark)
                g.drawText (juce::String (mark), 8, 2 + 12 * (8 - mark), 16, 11, juce::Justification::centred, false);
            // The handle sits below the 101-pixel rod, from row 101 to row 149, with a thin ink
            // line across it at row 124.
            raisedBody (g, { 1.0f, 101.0f, 30.0f, 49.0f }, 6.0f, h.top, h.bottom, Colour (0xff000000));
            g.setColour (h.ink.withAlpha (0.55f));
            g.fillRect (6.0f, 124.0f, 20.0f, 2.0f);
        }
        save (img, h.name);
    }
}
// on-screen drum pad: 100 x 100, a rubber face in a dark rim
void drumPad()
{
    auto img = makeImage (100, 100, true);
    {
        Graphics g (img);
        raisedBody (g, { 1.0f, 1.0f, 98.0f, 98.0f }, 8.0f, Colour (0xff3b4046), Colour (0xff1c1f22), Colour (0xff000000));
        // A sunk face inset 10 pixels inside a raised body, drawn in that order so the face lands
        // on top.
        sunkenBody (g, { 10.0f, 10.0f, 80.0f, 80.0f }, 6.0f, Colour (0xff2a2e33), Colour (0xff4a5058));
    }
    save (img, "drum_pad");
}

// ---------------------------------------------------------------------------------------------
// The program parameters page: its standard and organ backgrounds.

void programPagePictures()
{
    // The standard page: a dark plate with the steel band the page stretches
    // under its channel strip (rows 142 to 165).
    auto standard = makeImage (1006, 604, false);
    {
        Graphics g (standard);
        g.fillAll (Colour (0xff413e3d));
        // The band's gradient runs from row 142 to 166, with a bright stop 30 percent of the way
        // down, and a dark line closes it at row 165.
        juce::ColourGradient band (Colour (0xff9a9ea3), 0.0f, 142.0f, Colour (0xff2e3033), 0.0f, 166.0f, false);
        band.addColour (0.3, Colour (0xffc9cdd1));
        g.setGradientFill (band);
        g.fillRect (0, 142, 1006, 24);
        g.setColour (Colour (0xff141414));
        g.fillRect (0, 165, 1006, 1);
        // Grain covers only rows 0 to 139, so the band and the rows below it stay smooth.
        addGrain (standard, { 0, 0, 1006, 140 }, 4, 21);
    }
    save (standard, "prgsel_standard");

    // The organ page: a wooden cheek (0 to 99), then the drawbar well; the
    // page also stretches columns 956 to 965 when it is wider than the picture.
    auto organ = makeImage (976, 221, false);
    {
        Graphics g (organ);
        g.fillAll (Colour (0xff131313));
        juce::ColourGradient wood (Colour (0xff7a4a26), 0.0f, 0.0f, Colour (0xff3d2210), 100.0f, 0.0f, false);
        g.setGradientFill (wood);
        g.fillRect (0, 0, 100, 221);
        for (int line = 0; line < 14; ++line)
        {
            g.setColour (Colour (0x22000000));
            g.drawHorizontalLine (8 + line * 15 + (line % 3), 0.0f, 100.0f);
        }
        // Heavier grain, up to 10 either way, only on the wooden cheek.
        addGrain (organ, { 0, 0, 100, 221 }, 10, 33);

        juce::ColourGradient well (Colour (0xff2a2b2d), 0.0f, 0.0f, Colour (0xff0d0d0e), 0.0f, 221.0f, false);
        g.setGradientFill (well);
        g.fillRect (100, 0, 876, 221);
        g.setColour (Colour (0xff4a4c50));
        g.fillRect (100, 0, 876, 2);
        g.fillRect (100, 219, 876, 2);
        // Nine dark slots, 39 wide and 66 apart, starting at x 256; the last runs from 784 to 822.
        for (int slot = 0; slot < 9; ++slot)
        {
            g.setColour (Colour (0xff050505));
            g.fillRect (256 + 66 * slot, 20, 39, 190);
        }
    }
    save (organ, "prgsel_organ");
}

} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce; // fonts and image types need JUCE's message manager

    // A relative path, including the default, is taken from the current working directory.
    outputFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "resources/skin");
    if (! outputFolder.createDirectory())
    {
        std::cerr << "cannot create " << outputFolder.getFullPathName() << std::endl;
        return 1;
    }

    // Each texture gets its own seed, grain amount and marker tag.
    save (texture (200, 200, Colour (0xff272727), 7, 1, SkinMarker::texture1), "texture1");
    save (texture (200, 200, Colour (0xff1b1b1c), 6, 3, SkinMarker::texture3), "texture3");
    save (texture (200, 60, Colour (0xff8c5a34), 9, 4, SkinMarker::texture4), "texture4");
    panelPieces();
    framePieces();
    knobs();
    faders();
    drawbars();
    drumPad();
    buttons();
    lists();
    categorySheets();
    keyboard (505, 34, 7, "keys_505");
    keyboard (341, 14, 5, "keys_341");
    pianoKeys();
    keyboardPanelPictures();
    channelStrip();
    mixerSlots();
    shellPictures();
    aboutPicture();
    programPagePictures();

    // The count includes both single PNG files and tile files.
    std::cout << written << " images written to " << outputFolder.getFullPathName() << std::endl;
    return 0;
}
