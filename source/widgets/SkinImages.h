#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** The skin pictures compiled into the program (resources/skin, drawn by
    tools/skin_gen). A picture is stored as <name>.png, or, when widgets draw
    it a cell at a time (filmstrips, picture sheets), as <name>.tiles: the
    picture cut into a grid of tiles, each a PNG of its own ("SKNTILES", then
    the picture's width and height and the tile width and height as 32-bit
    big-endian numbers, then each tile row by row, left to right, as its
    length in bytes (32-bit big-endian) followed by the PNG; the last column
    and row hold what is left). An opaque <name>.png shown at one smaller
    size only may carry a copy drawn at that size, a PNG of its own in a
    private "haLF" chunk before its pixels (other decoders pass over it). */
namespace SkinImages
{
/** The picture <name>, shared through the framework's image cache by every
    widget that asks for it. Its pixels are decoded when first drawn or read,
    so a widget that is never shown costs no decoding; of a tiled picture only
    the tiles that are read or drawn are decoded. An unknown name gives an
    invalid image, which draws nothing. */
juce::Image get (const char* name);

/** The same picture kept at the size it is shown at: decoded when first drawn
    and scaled once, as drawing the whole picture at that size would scale it
    (or its stored copy at that size decoded instead). */
juce::Image getAtSize (const char* name, int width, int height);

/** The picture at another size as getAtSize scales it, handed over a row at
    a time as premultiplied pixels, for a caller that keeps something worked
    out from them rather than the scaled picture. */
void scaleRows (const juce::Image& picture, int width, int height, const std::function<void (int y, const juce::PixelARGB* row)>& takeRow);

/** The same for the rows in the range given only, so that the work can be
    spread over several idle slices. */
void scaleRows (const juce::Image& picture, int width, int height, juce::Range<int> rows,
                const std::function<void (int y, const juce::PixelARGB* row)>& takeRow);

/** The picture with all its pixels decoded now, for a caller that holds it
    so that its first drawing does not decode it. */
juce::Image getDecoded (const char* name);

/** Graphics::drawImage with the clip first kept to the destination: the
    same pixels. The renderer masks a scaled picture with a copy of the whole
    clip region, which on a large component costs far more than the picture. */
void drawScaled (juce::Graphics& g, const juce::Image& picture, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh);

/** How many tiles of a tiled picture have been decoded so far (all of them
    once the whole picture has been read); 1 or 0 for a picture stored whole,
    0 for an image that is no skin picture. */
int countDecodedTiles (const juce::Image& picture);
} // namespace SkinImages
