#include "widgets/FeelAndLook.h"

#include "widgets/SkinImages.h"

namespace
{
constexpr int textureCell = 100; // textures are stored at 200 x 200 and drawn at half size
constexpr int bodyBand = 114; // rows of the brushed-metal body picture
constexpr int bodyWidth = 1009;
} // namespace

FeelAndLook::FeelAndLook()
    : texture1 (SkinImages::get ("texture1")),
      texture3 (SkinImages::get ("texture3")),
      texture4 (SkinImages::get ("texture4"))
{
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

void FeelAndLook::tileInto (juce::Graphics& g, const juce::Image& texture, int w, int h)
{
    for (int ty = 0; ty < h; ty += textureCell)
        for (int tx = 0; tx < w; tx += textureCell)
            g.drawImage (texture, tx, ty, textureCell, textureCell, 0, 0, texture.getWidth(), texture.getHeight());
}

juce::Image FeelAndLook::tiledPart (const juce::Image& texture, TiledSurface& surface, int w, int h)
{
    auto& image = surface.image;

    if (surface.source != texture.getPixelData() || image.getWidth() < w || image.getHeight() < h)
    {
        const int width = juce::jmax (w, surface.source == texture.getPixelData() ? image.getWidth() : 0);
        const int height = juce::jmax (h, surface.source == texture.getPixelData() ? image.getHeight() : 0);
        image = juce::Image (juce::Image::RGB, width, height, true);
        surface.source = texture.getPixelData();

        juce::Graphics tg (image);
        tileInto (tg, texture, width, height);
    }

    return image.getClippedImage ({ 0, 0, w, h });
}

void FeelAndLook::drawTiledTexture (juce::Graphics& g, int x, int y, int w, int h, juce::uint32 fillColour)
{
    if (fillColour != 0)
        g.fillAll (juce::Colour (fillColour));
    if (w <= 0 || h <= 0)
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.drawImageAt (tiledPart (texture1, tiled1, w, h), x, y);
}

void FeelAndLook::paintPanelBackground (juce::Graphics& g, int x, int y, int w, int h, juce::uint32 fillColour)
{
    drawTiledTexture (g, x, y, w, h, fillColour);
}

void FeelAndLook::tileAligned (juce::Graphics& g, const juce::Image& texture, int x, int y, int w, int h, juce::uint32 fillColour)
{
    if (fillColour != 0)
        g.fillAll (juce::Colour (fillColour));

    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    const int tw = texture.getWidth();
    const int th = texture.getHeight();

    if (w <= textureCell && h <= textureCell)
    {
        g.drawImage (texture, x, y, w, h, 0, 0, 2 * w, 2 * h);
        return;
    }

    // full tiles, then a row and a column aligned to the far edges cover the rest
    const int nx = w / textureCell;
    const int ny = h / textureCell;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            g.drawImage (texture, x + textureCell * i, y + textureCell * j, textureCell, textureCell, 0, 0, tw, th);
    for (int i = 0; i < nx; ++i)
        g.drawImage (texture, x + textureCell * i, y + h - textureCell, textureCell, textureCell, 0, 0, tw, th);
    for (int j = 0; j < ny; ++j)
        g.drawImage (texture, x + w - textureCell, y + textureCell * j, textureCell, textureCell, 0, 0, tw, th);
    g.drawImage (texture, x + w - textureCell, y + h - textureCell, textureCell, textureCell, 0, 0, tw, th);
}

void FeelAndLook::tileTexture1 (juce::Graphics& g, int x, int y, int w, int h, juce::uint32 fillColour)
{
    tileAligned (g, texture1, x, y, w, h, fillColour);
}

void FeelAndLook::tileTexture3 (juce::Graphics& g, int x, int y, int w, int h, juce::uint32 fillColour)
{
    tileAligned (g, texture3, x, y, w, h, fillColour);
}

void FeelAndLook::drawFramedPanel (juce::Graphics& g, int x, int y, int w, int h, juce::uint32 overlayColour)
{
    loadPanelImages();
    if (w <= 0 || h <= 0)
        return;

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

        pg.setColour (juce::Colour (overlayColour));
        pg.drawImage (panelOverlay, 0, 0, w, h, 0, 0, panelOverlay.getWidth(), panelOverlay.getHeight());
    }
    g.setColour (juce::Colour (0xff000000));
    g.drawImageAt (panel, x, y);
}

void FeelAndLook::drawBlackBacking (juce::Graphics& g, int x, int y, int w, int h, int innerWidth, int innerHeight)
{
    g.setColour (juce::Colour (0xff000000));
    g.fillRect (x - (w - innerWidth) / 2, y - (h - innerHeight) / 2, w, h);
}

void FeelAndLook::drawSelectionFrame (juce::Graphics& g, int x, int y, int w, int h)
{
    loadFrameImages();
    g.setColour (juce::Colour (0xff000000));

    auto whole = [&g] (const juce::Image& img, int dx, int dy, int dw, int dh)
    {
        if (dw > 0 && dh > 0)
            g.drawImage (img, dx, dy, dw, dh, 0, 0, img.getWidth(), img.getHeight());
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
    if (w > 0 && h > 0)
    {
        g.setColour (juce::Colour (0xffffffff));
        g.drawImageAt (tiledPart (texture3, tiled3, w, h), x, y);
    }

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (juce::Font ("Arial", 13.0f, juce::Font::bold));
    g.drawText (text, x, y, w, 18, juce::Justification::centred, true);
    g.drawRect (x, y, 2, h, 1);
    g.drawRect (x + w - 2, y, 2, h, 1);
}
