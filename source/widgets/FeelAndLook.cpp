#include "widgets/FeelAndLook.h"

#include "widgets/SkinImages.h"

#include <cmath>
#include <cstring>

#if defined (__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr int textureCell = 100; // textures are stored at 200 x 200 and drawn at half size
constexpr int bodyBand = 114; // rows of the brushed-metal body picture
constexpr int bodyWidth = 1009;

// Framed panels drawn again and again (the program editor's layer rows) are
// kept; a large one is drawn once by its owner, which keeps it itself.
constexpr int framedPanelsKept = 2;
constexpr int largestKeptPanelPixels = 1 << 18;

/** The renderer's blend of a row of premultiplied pixels onto an RGB line,
    written out a channel at a time: each channel min (255, picture * share /
    256 + canvas * (256 - the picture's alpha * share / 256) / 256), the first
    pixel at its own share. With SSE2 four pixels at a time, on 16-bit lanes. */
void blendOverlayRow (juce::uint8* line, int pixelStride, const juce::PixelARGB* row, int width, juce::uint32 first, juce::uint32 rest) noexcept
{
    static_assert (sizeof (juce::PixelARGB) == 4);
    constexpr int r = juce::PixelRGB::indexR, g = juce::PixelRGB::indexG, b = juce::PixelRGB::indexB;
    constexpr int ar = juce::PixelARGB::indexR, ag = juce::PixelARGB::indexG, ab = juce::PixelARGB::indexB, aa = juce::PixelARGB::indexA;
    const auto* in = reinterpret_cast<const juce::uint8*> (row);

    const auto blendOne = [line, pixelStride, in] (int x, juce::uint32 share)
    {
        auto* canvas = line + x * pixelStride;
        const auto* picture = in + x * 4;
        const auto keep = 256 - ((share * picture[aa]) >> 8);
        const auto mix = [share, keep] (juce::uint32 p, juce::uint32 c)
        {
            const auto sum = ((share * p) >> 8) + ((c * keep) >> 8);
            return (juce::uint8) (sum > 255 ? 255 : sum);
        };

        canvas[r] = mix (picture[ar], canvas[r]);
        canvas[g] = mix (picture[ag], canvas[g]);
        canvas[b] = mix (picture[ab], canvas[b]);
    };

    int x = 0;

    if (width > 0)
        blendOne (x++, first);

   #if defined (__SSE2__) && JUCE_LITTLE_ENDIAN
    // An RGB line holds blue, green, red as a premultiplied pixel's first
    // three bytes do: each canvas pixel is widened to four bytes and back.
    if (pixelStride == 3 && b == ab && g == ag && r == ar)
    {
        const auto zero = _mm_setzero_si128();
        const auto share = _mm_set1_epi16 ((short) rest);
        const auto whole = _mm_set1_epi16 (256);

        const auto blendPair = [&] (__m128i picture, __m128i canvas)
        {
            const auto shared = _mm_srli_epi16 (_mm_mullo_epi16 (picture, share), 8);
            const auto alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (shared, 0xff), 0xff);
            const auto kept = _mm_srli_epi16 (_mm_mullo_epi16 (canvas, _mm_sub_epi16 (whole, alpha)), 8);
            return _mm_add_epi16 (shared, kept);
        };

        for (; x + 4 <= width; x += 4)
        {
            alignas (16) juce::uint8 canvas[16] = {};

            for (int i = 0; i < 4; ++i)
                std::memcpy (canvas + i * 4, line + (x + i) * 3, 3);

            const auto picture = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (in + x * 4));
            const auto wide = _mm_load_si128 (reinterpret_cast<const __m128i*> (canvas));
            const auto low = blendPair (_mm_unpacklo_epi8 (picture, zero), _mm_unpacklo_epi8 (wide, zero));
            const auto high = blendPair (_mm_unpackhi_epi8 (picture, zero), _mm_unpackhi_epi8 (wide, zero));
            _mm_store_si128 (reinterpret_cast<__m128i*> (canvas), _mm_packus_epi16 (low, high));

            for (int i = 0; i < 4; ++i)
                std::memcpy (line + (x + i) * 3, canvas + i * 4, 3);
        }
    }
   #endif

    for (; x < width; ++x)
        blendOne (x, rest);
}
} // namespace

FeelAndLook::FeelAndLook()
    : texture1 (SkinImages::get ("texture1")),
      texture3 (SkinImages::get ("texture3")),
      texture4 (SkinImages::get ("texture4"))
{
}

void FeelAndLook::prepareTextureCells()
{
    cellOf (texture1, cell1);
    cellOf (texture3, cell3);
}

void FeelAndLook::loadPanelImages()
{
    if (panelImagesLoaded)
        return;
    panelTop = SkinImages::get ("panel_top");
    panelBottom = SkinImages::get ("panel_bottom");
    panelLeft = SkinImages::get ("panel_left");
    panelRight = SkinImages::get ("panel_right");
    panelCornerTL = SkinImages::get ("panel_corner_tl");
    panelCornerTR = SkinImages::get ("panel_corner_tr");
    panelCornerBL = SkinImages::get ("panel_corner_bl");
    panelCornerBR = SkinImages::get ("panel_corner_br");
    panelBody = SkinImages::get ("panel_body");
    panelOverlay = SkinImages::get ("panel_overlay");
    panelImagesLoaded = true;
}

void FeelAndLook::loadFrameImages()
{
    if (frameImagesLoaded)
        return;
    frameCornerTL = SkinImages::get ("frame_corner_tl");
    frameCornerTR = SkinImages::get ("frame_corner_tr");
    frameCornerBR = SkinImages::get ("frame_corner_br");
    frameCornerBL = SkinImages::get ("frame_corner_bl");
    frameTop = SkinImages::get ("frame_top");
    frameBottom = SkinImages::get ("frame_bottom");
    frameLeft = SkinImages::get ("frame_left");
    frameRight = SkinImages::get ("frame_right");
    frameImagesLoaded = true;
}

const juce::Image& FeelAndLook::cellOf (const juce::Image& texture, juce::Image& cell)
{
    // The whole texture drawn into one opaque cell, as a tile of the surface
    // shows it: drawn with room to its right and below, so that its edges are
    // shaded as those of a tile with neighbours.
    if (! cell.isValid())
    {
        juce::Image room (juce::Image::RGB, textureCell + 1, textureCell + 1, true);
        {
            juce::Graphics cg (room);
            cg.drawImage (texture, 0, 0, textureCell, textureCell, 0, 0, texture.getWidth(), texture.getHeight());
        }
        cell = room.getClippedImage ({ textureCell, textureCell }).createCopy();
    }

    return cell;
}

void FeelAndLook::tileFrom (juce::Graphics& g, const juce::Image& cell, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;

    juce::Graphics::ScopedSaveState state (g);

    if (! g.reduceClipRegion (x, y, w, h))
        return;

    // Only the cells the clip reaches: a repaint of a small area copies a cell or two.
    const auto clip = g.getClipBounds();
    const int firstX = (juce::jmax (0, clip.getX() - x) / textureCell) * textureCell;
    const int firstY = (juce::jmax (0, clip.getY() - y) / textureCell) * textureCell;

    for (int ty = firstY; ty < h && y + ty < clip.getBottom(); ty += textureCell)
        for (int tx = firstX; tx < w && x + tx < clip.getRight(); tx += textureCell)
            g.drawImageAt (cell, x + tx, y + ty);
}

void FeelAndLook::drawTiledTexture (juce::Graphics& g, int x, int y, int w, int h, juce::uint32 fillColour)
{
    if (fillColour != 0)
    {
        // The texture is opaque: what it covers needs no fill under it.
        juce::Graphics::ScopedSaveState around (g);

        if (w > 0 && h > 0)
            g.excludeClipRegion ({ x, y, w, h });

        g.fillAll (juce::Colour (fillColour));
    }
    if (w <= 0 || h <= 0)
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    tileFrom (g, cellOf (texture1, cell1), x, y, w, h);
}

void FeelAndLook::paintPanelBackground (juce::Graphics& g, int x, int y, int w, int h, juce::uint32 fillColour)
{
    drawTiledTexture (g, x, y, w, h, fillColour);
}

void FeelAndLook::tileAligned (juce::Graphics& g, const juce::Image& cell, int x, int y, int w, int h, juce::uint32 fillColour)
{
    if (fillColour != 0)
        g.fillAll (juce::Colour (fillColour));

    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);

    // The cell is the texture at half size: a part of it is that part of the texture at half size.
    if (w <= textureCell && h <= textureCell)
    {
        g.drawImage (cell, x, y, w, h, 0, 0, w, h);
        return;
    }

    // full tiles, then a row and a column aligned to the far edges cover the rest
    const int nx = w / textureCell;
    const int ny = h / textureCell;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            g.drawImageAt (cell, x + textureCell * i, y + textureCell * j);
    for (int i = 0; i < nx; ++i)
        g.drawImageAt (cell, x + textureCell * i, y + h - textureCell);
    for (int j = 0; j < ny; ++j)
        g.drawImageAt (cell, x + w - textureCell, y + textureCell * j);
    g.drawImageAt (cell, x + w - textureCell, y + h - textureCell);
}

void FeelAndLook::tileTexture1 (juce::Graphics& g, int x, int y, int w, int h, juce::uint32 fillColour)
{
    tileAligned (g, cellOf (texture1, cell1), x, y, w, h, fillColour);
}

void FeelAndLook::tileTexture3 (juce::Graphics& g, int x, int y, int w, int h, juce::uint32 fillColour)
{
    tileAligned (g, cellOf (texture3, cell3), x, y, w, h, fillColour);
}

void FeelAndLook::drawFramedPanel (juce::Graphics& g, int x, int y, int w, int h, juce::uint32 overlayColour)
{
    loadPanelImages();
    if (w <= 0 || h <= 0)
        return;

    g.setColour (juce::Colour (0xff000000));
    g.drawImageAt (framedPanel (w, h, overlayColour), x, y);
}

juce::Image FeelAndLook::makeFramedPanel (int w, int h)
{
    loadPanelImages();

    if (w <= 0 || h <= 0)
        return {};

    auto panel = framedPanel (w, h, 0);

    // One kept for the next drawFramedPanel is not the caller's to draw into.
    return panel.getReferenceCount() > 1 ? panel.createCopy() : panel;
}

juce::Image FeelAndLook::framedPanel (int w, int h, juce::uint32 overlayColour)
{
    for (const auto& kept : keptPanels)
        if (kept.width == w && kept.height == h && kept.overlayColour == overlayColour)
            return kept.image;

    juce::Image panel (juce::Image::RGB, w, h, true);
    {
        juce::Graphics pg (panel);
        pg.drawImage (panelTop, 0, 0, w, 7, 0, 0, panelTop.getWidth(), panelTop.getHeight());
        pg.drawImage (panelBottom, 0, h - 7, w, 7, 0, 0, panelBottom.getWidth(), panelBottom.getHeight());
        pg.drawImage (panelLeft, 0, 0, 7, h, 0, 0, panelLeft.getWidth(), panelLeft.getHeight());
        pg.drawImage (panelRight, w - 7, 0, 7, h, 0, 0, panelRight.getWidth(), panelRight.getHeight());

        const int cw = panelCornerTL.isValid() ? panelCornerTL.getWidth() : 7;
        pg.drawImageAt (panelCornerTL, 0, 0);
        pg.drawImageAt (panelCornerTR, w - cw, 0);
        pg.drawImageAt (panelCornerBL, 0, h - cw);
        pg.drawImageAt (panelCornerBR, w - cw, h - cw);

        // The body in bands of the picture's height, 5 pixels in from every side.
        // The last band takes what is left, so every panel height is covered and
        // no band reads past the picture.
        const int dw = w - 10;
        const int sw = w < bodyWidth ? w - 10 : bodyWidth;
        const int bottom = h - 5;
        for (int by = 5; by < bottom;)
        {
            const int rows = juce::jmin (bodyBand, bottom - by);
            pg.drawImage (panelBody, 5, by, dw, rows, 0, 0, sw, rows);
            by += rows;
        }
    }

    blendOverlay (panel, juce::Colour (overlayColour).getAlpha(), { 0, h });

    if (w * h <= largestKeptPanelPixels)
    {
        if (keptPanels.size() >= (size_t) framedPanelsKept)
            keptPanels.erase (keptPanels.begin());

        keptPanels.push_back ({ w, h, overlayColour, panel });
    }

    return panel;
}

void FeelAndLook::blendFramedPanelOverlay (juce::Image& panel, juce::uint32 overlayColour, juce::Range<int> rows)
{
    loadPanelImages();
    blendOverlay (panel, juce::Colour (overlayColour).getAlpha(), rows);
}

void FeelAndLook::blendOverlay (juce::Image& panel, juce::uint8 opacity, juce::Range<int> rows) const
{
    if (opacity == 0 || ! panelOverlay.isValid())
        return;

    // Each stretched row blended as it is made, as the renderer blends a
    // picture drawn at this opacity (its first pixel of a line a step
    // stronger than the rest): neither the stretched picture nor a second
    // pass over it.
    const juce::Image::BitmapData to (panel, juce::Image::BitmapData::readWrite);
    const auto first = (juce::uint32) opacity + 1, rest = (255 * first) >> 8;

    SkinImages::scaleRows (panelOverlay, to.width, to.height, rows, [&to, first, rest] (int y, const juce::PixelARGB* row)
                           { blendOverlayRow (to.getLinePointer (y), to.pixelStride, row, to.width, first, rest); });
}

void FeelAndLook::drawBlackBacking (juce::Graphics& g, int x, int y, int w, int h, int innerWidth, int innerHeight)
{
    g.setColour (juce::Colour (0xff000000));
    g.fillRect (x - (w - innerWidth) / 2, y - (h - innerHeight) / 2, w, h);
}

void FeelAndLook::fillLinearGradient (juce::Image& image, juce::Rectangle<int> area, const juce::ColourGradient& gradient)
{
    area = area.getIntersection (image.getBounds());

    if (area.isEmpty())
        return;

    // The renderer samples the gradient at pixel centres, half a pixel along.
    auto moved = gradient;
    const auto toCentres = juce::AffineTransform::translation (-0.5f, -0.5f);
    moved.point1.applyTransform (toCentres);
    moved.point2.applyTransform (toCentres);
    const auto p1 = moved.point1, p2 = moved.point2;

    // Its own path for these; a slanted gradient is the one worth a table.
    if (image.getFormat() != juce::Image::RGB || moved.isRadial || std::abs (p1.x - p2.x) < 0.001f
        || std::abs (p1.y - p2.y) < 0.001f)
    {
        juce::Graphics g (image);
        g.setGradientFill (gradient);
        g.fillRect (area);
        return;
    }

    juce::HeapBlock<juce::PixelARGB> colours;
    const int last = moved.createLookupTable ({}, colours) - 1;

    // The renderer's steps along a line, in 12-bit fixed point, and each
    // line's start, worked out as it works them out.
    constexpr int scaleBits = 12;
    double grad = (p2.getY() - p1.y) / (double) (p1.x - p2.x);
    const double yTerm = p1.getY() - p1.x / grad;
    const int scale = juce::roundToInt ((double) ((juce::int64) last << scaleBits) / (yTerm * grad - (p2.y * grad - p2.x)));
    grad *= scale;

    // Its pixel blend, min (255, colour + canvas * (256 - alpha) / 256) a
    // channel at a time, as a table of every canvas value for each colour.
    std::vector<juce::uint8> blended ((size_t) (last + 1) * 3 * 256);

    for (int i = 0; i <= last; ++i)
    {
        const auto colour = colours[i];
        const auto keep = (juce::uint32) (256 - colour.getAlpha());
        auto* table = blended.data() + (size_t) i * 3 * 256;

        for (juce::uint32 c = 0; c < 256; ++c)
        {
            const auto mix = [c, keep] (juce::uint32 channel)
            {
                const auto sum = channel + ((c * keep) >> 8);
                return (juce::uint8) (sum > 255 ? 255 : sum);
            };

            table[c] = mix (colour.getRed());
            table[256 + c] = mix (colour.getGreen());
            table[512 + c] = mix (colour.getBlue());
        }
    }

    const juce::Image::BitmapData to (image, juce::Image::BitmapData::readWrite);

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const int start = juce::roundToInt ((y - yTerm) * grad);
        int position = area.getX() * scale - start;
        auto* pixel = to.getPixelPointer (area.getX(), y);

        for (int x = area.getX(); x < area.getRight(); ++x, position += scale, pixel += to.pixelStride)
        {
            const auto* table = blended.data() + (size_t) juce::jlimit (0, last, position >> scaleBits) * 3 * 256;
            auto* canvas = reinterpret_cast<juce::PixelRGB*> (pixel);
            canvas->setARGB (255, table[canvas->getRed()], table[256 + canvas->getGreen()], table[512 + canvas->getBlue()]);
        }
    }
}

void FeelAndLook::drawSelectionFrame (juce::Graphics& g, int x, int y, int w, int h)
{
    loadFrameImages();
    g.setColour (juce::Colour (0xff000000));

    auto whole = [&g] (const juce::Image& img, int dx, int dy, int dw, int dh)
    {
        if (dw > 0 && dh > 0)
            SkinImages::drawScaled (g, img, dx, dy, dw, dh, 0, 0, img.getWidth(), img.getHeight());
    };
    whole (frameCornerTL, x - 6, y - 6, 10, 10);
    whole (frameCornerTR, x + w - 4, y - 6, 10, 10);
    whole (frameCornerBR, x + w - 4, y + h - 4, 10, 10);
    whole (frameCornerBL, x - 6, y + h - 4, 10, 10);

    whole (frameLeft, x - 6, y + 4, 4, h - 8);
    whole (frameRight, x + w + 2, y + 4, 4, h - 8);
    whole (frameTop, x + 4, y - 6, w - 8, 4);
    whole (frameBottom, x + 4, y + h + 2, w - 8, 4);
}

void FeelAndLook::drawTexturedCaption (juce::Graphics& g, int x, int y, int w, int h, const juce::String& text)
{
    g.setColour (juce::Colour (0xffffffff));
    tileFrom (g, cellOf (texture3, cell3), x, y, w, h);

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (juce::Font ("Arial", 13.0f, juce::Font::bold));
    g.drawText (text, x, y, w, 18, juce::Justification::centred, true);
    g.drawRect (x, y, 2, h, 1);
    g.drawRect (x + w - 2, y, 2, h, 1);
}
