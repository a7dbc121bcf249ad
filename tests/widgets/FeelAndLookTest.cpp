/*
 * Tests the skin drawing of FeelAndLook and DovResor by drawing onto canvases filled with a known
 * colour and sampling pixels. SkinMarker::indexOf maps a pixel to the marker index it matches for
 * a tag, or -1, so a sample tells which picture or texture cell landed at a point and at what
 * scale. paintedArea gives the bounds of everything drawn, and largestDifference compares two
 * images channel by channel. Most tests build the expected picture a second, plain way through
 * juce::Graphics and require the helper's output to match exactly or within a small channel
 * difference. Each test gets a new FeelAndLook and DovResor from the fixture.
 */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/WidgetRender.h"
#include "widgets/DovResor.h"
#include "widgets/FeelAndLook.h"
#include "widgets/SkinImages.h"
#include "widgets/SkinMarker.h"

namespace
{
// Pure green, used as the canvas colour so that any change from it counts as drawn.
const juce::Colour untouched (0xff00ff00);

// A software ARGB image filled with the given colour.
juce::Image canvas (int w, int h, juce::Colour background = untouched)
{
    juce::Image img (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (img);
    g.fillAll (background);
    return img;
}

// Returns the marker index found at one pixel for the tag, or -1 where no marker of that tag is.
int markerAt (const juce::Image& img, int x, int y, SkinMarker::Tag tag)
{
    return SkinMarker::indexOf (img.getPixelAt (x, y), tag);
}

// Grows a rectangle over every pixel differing from the background; it stays empty when nothing
// was drawn.
juce::Rectangle<int> paintedArea (const juce::Image& img, juce::Colour background)
{
    juce::Rectangle<int> area;
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            if (img.getPixelAt (x, y) != background)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                      : area.getUnion (juce::Rectangle<int> (x, y, 1, 1));
    return area;
}

/** The largest difference of a colour channel between two images of one size. */
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = juce::jmax (largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()));
        }
    return largest;
}

struct Skin : ::testing::Test
{
    FeelAndLook look;
    DovResor res;
};
} // namespace

// For 250 x 130 at (20, 30), cells start every 100 pixels from the area's corner, so markers are
// expected 1 pixel inside cells at x offsets 0, 100, 200 and y offsets 0, 100.
TEST_F (Skin, TiledTextureAnchorsHalfSizeCellsAtTheAreaAndFillsOnlyOnRequest)
{
    // 250 x 130: cells at x 0, 100, 200 and y 0, 100, the last column and row cut
    auto img = canvas (300, 200);
    {
        juce::Graphics g (img);
        // A fill colour of 0 leaves everything outside the area untouched, as the painted-area
        // check shows.
        look.drawTiledTexture (g, 20, 30, 250, 130, 0);
    }
    for (int cx : { 0, 100, 200 })
        for (int cy : { 0, 100 })
            EXPECT_EQ (markerAt (img, 20 + cx + 1, 30 + cy + 1, SkinMarker::texture1), 0) << cx << "," << cy;
    EXPECT_EQ (markerAt (img, 20 + 1 + 4, 30 + 1 + 4, SkinMarker::texture1), -1); // half size: a 3-pixel block
    EXPECT_EQ (paintedArea (img, untouched), juce::Rectangle<int> (20, 30, 250, 130));
    testsupport::saveRender (img, "feelandlook_tiled_texture");

    auto filled = canvas (300, 200);
    {
        juce::Graphics g (filled);
        // With a fill colour the pixels outside the area are filled too: 5, 5 and 299, 199 both
        // lie outside the 250 x 130 area.
        look.drawTiledTexture (g, 20, 30, 250, 130, 0xff161616);
    }
    EXPECT_EQ (filled.getPixelAt (5, 5), juce::Colour (0xff161616));
    EXPECT_EQ (filled.getPixelAt (299, 199), juce::Colour (0xff161616));

    auto transparent = canvas (300, 200);
    {
        juce::Graphics g (transparent);
        // A fully transparent background colour draws nothing at all.
        look.paintPanelBackground (g, 20, 30, 250, 130, 0x00123456);
    }
    EXPECT_EQ (transparent.getPixelAt (5, 5), untouched);
}

TEST_F (Skin, TiledSurfacesAreTheTextureDrawnAtHalfSizeIntoEachCellOfAnOpaqueImage)
{
    // What the surfaces are made of: an opaque w x h image, the whole texture
    // drawn into each 100 x 100 cell from its top-left corner, blitted at (x, y).
    // (The cells are drawn with a spare column and row beyond the surface: the
    // framework shades the last column of an image a scaled picture runs off.)
    const auto reference = [] (const juce::Image& texture, int x, int y, int w, int h, juce::Colour background)
    {
        juce::Image surface (juce::Image::RGB, w + 1, h + 1, true);
        {
            juce::Graphics sg (surface);
            // The whole texture is scaled into each 100 x 100 cell, cells starting at the
            // surface's corner, so the last column and row are cut by the clip below.
            for (int ty = 0; ty < h; ty += 100)
                for (int tx = 0; tx < w; tx += 100)
                    sg.drawImage (texture, tx, ty, 100, 100, 0, 0, texture.getWidth(), texture.getHeight());
        }
        auto img = canvas (500, 400, background);
        juce::Graphics g (img);
        // Only w x h of the spare-sized surface is blitted, so the spare column and row never
        // show.
        g.drawImageAt (surface.getClippedImage ({ w, h }), x, y);
        return img;
    };

    // Areas both smaller and larger than a cell and one at a whole 500 x 400 image; 99 x 101 ends
    // one pixel short of and one past a cell.
    for (auto area : { juce::Rectangle<int> (20, 30, 250, 130), juce::Rectangle<int> (0, 0, 500, 400), juce::Rectangle<int> (7, 9, 99, 101) })
    {
        auto tiled = canvas (500, 400);
        {
            juce::Graphics g (tiled);
            look.drawTiledTexture (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0);
        }
        EXPECT_TRUE (testsupport::sameImage (tiled, reference (look.texture1, area.getX(), area.getY(), area.getWidth(), area.getHeight(), untouched))) << area.toString();

        auto caption = canvas (500, 400);
        {
            juce::Graphics g (caption);
            // With empty text a caption is texture3 tiled the same way plus two 2-pixel white bars
            // on the left and right edges.
            look.drawTexturedCaption (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), {});
        }
        auto expected = reference (look.texture3, area.getX(), area.getY(), area.getWidth(), area.getHeight(), untouched);
        {
            juce::Graphics g (expected);
            g.setColour (juce::Colours::white);
            g.drawRect (area.getX(), area.getY(), 2, area.getHeight(), 1);
            g.drawRect (area.getRight() - 2, area.getY(), 2, area.getHeight(), 1);
        }
        EXPECT_TRUE (testsupport::sameImage (caption, expected)) << area.toString();
    }

    // A repaint of part of the area draws those pixels the same, and nothing outside the clip.
    auto part = canvas (500, 400);
    {
        juce::Graphics g (part);
        // Only the clipped part is drawn, and it must match the same pixels of a full drawing.
        g.reduceClipRegion (130, 60, 150, 90);
        look.drawTiledTexture (g, 20, 30, 250, 130, 0);
    }
    const auto whole = reference (look.texture1, 20, 30, 250, 130, untouched);
    // Every third pixel is sampled in each direction to keep the full-image comparison short.
    for (int y = 0; y < 400; y += 3)
        for (int x = 0; x < 500; x += 3)
            ASSERT_EQ (part.getPixelAt (x, y), juce::Rectangle<int> (130, 60, 150, 90).contains (x, y) ? whole.getPixelAt (x, y) : untouched) << x << "," << y;
}

// For 950 x 358, nine full columns sit at 0 to 800 and a last one at 850 ending at 950; three rows
// sit at 0 to 200 and a last one at 258 ending at 358.
TEST_F (Skin, TileTexture1AlignsTheRemainderToTheFarEdges)
{
    auto img = canvas (1000, 400);
    {
        juce::Graphics g (img);
        look.tileTexture1 (g, 10, 20, 950, 358, 0xff000000);
    }
    for (int i = 0; i < 9; ++i)
    {
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ (markerAt (img, 10 + 100 * i + 1, 20 + 100 * j + 1, SkinMarker::texture1), 0) << i << "," << j;
        EXPECT_EQ (markerAt (img, 10 + 100 * i + 1, 20 + 258 + 1, SkinMarker::texture1), 0) << "bottom row " << i;
    }
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ (markerAt (img, 10 + 850 + 1, 20 + 100 * j + 1, SkinMarker::texture1), 0) << "right column " << j;
    EXPECT_EQ (markerAt (img, 10 + 850 + 1, 20 + 258 + 1, SkinMarker::texture1), 0);
    // The fill colour also covers pixels outside the area.
    EXPECT_EQ (img.getPixelAt (5, 5), juce::Colour (0xff000000));
}

TEST_F (Skin, TileTexture3OnASmallAreaDrawsTheTexturesTopLeftRegion)
{
    auto img = canvas (100, 100);
    {
        juce::Graphics g (img);
        look.tileTexture3 (g, 10, 10, 80, 60, 0);
    }
    // 160 x 120 of the texture into 80 x 60: one top-left marker at half size
    EXPECT_EQ (markerAt (img, 11, 11, SkinMarker::texture3), 0);
    // No marker 5 pixels in, because the texture is drawn at half size.
    EXPECT_EQ (markerAt (img, 15, 15, SkinMarker::texture3), -1);
    EXPECT_EQ (paintedArea (img, untouched), juce::Rectangle<int> (10, 10, 80, 60));
}

TEST_F (Skin, FramedPanelOfTheMixerDrawsBodyBandsEdgesAndOverlay)
{
    // The panel pictures are loaded on the first drawFramedPanel, not when the FeelAndLook is
    // made.
    EXPECT_FALSE (look.panelImagesLoaded);
    auto img = canvas (1000, 700);
    {
        juce::Graphics g (img);
        look.drawFramedPanel (g, 8, 9, 984, 682, 0x44000000);
    }
    EXPECT_TRUE (look.panelImagesLoaded);
    // bands start at 5, 119, 233, 347, 461 and a last one of 102 rows at 575
    for (int band : { 5, 119, 233, 347, 461, 575 })
        EXPECT_EQ (markerAt (img, 8 + 5 + 2, 9 + band + 2, SkinMarker::panelBody), 0) << band;
    // the body is drawn unscaled: its marker is exactly 6 pixels wide
    EXPECT_EQ (markerAt (img, 8 + 5 + 5, 9 + 5 + 2, SkinMarker::panelBody), 0);
    EXPECT_EQ (markerAt (img, 8 + 5 + 6, 9 + 5 + 2, SkinMarker::panelBody), -1);
    // outermost rows and columns are the black rims of the edges
    EXPECT_EQ (img.getPixelAt (8 + 500, 9), juce::Colour (0xff000000));
    EXPECT_EQ (img.getPixelAt (8 + 500, 9 + 681), juce::Colour (0xff000000));
    EXPECT_EQ (img.getPixelAt (8, 9 + 300), juce::Colour (0xff000000));
    EXPECT_EQ (img.getPixelAt (8 + 983, 9 + 300), juce::Colour (0xff000000));
    // Nothing is drawn outside the panel's rectangle.
    EXPECT_EQ (paintedArea (img, untouched), juce::Rectangle<int> (8, 9, 984, 682));

    // the overlay tints the middle of the panel at the overlay colour's opacity
    auto plain = canvas (1000, 700);
    {
        juce::Graphics g (plain);
        look.drawFramedPanel (g, 8, 9, 984, 682, 0x00000000);
    }
    // An overlay with alpha 0 leaves the plain panel, so the middle pixel must differ from the
    // tinted one.
    EXPECT_NE (img.getPixelAt (500, 350), plain.getPixelAt (500, 350));
    testsupport::saveRender (img, "feelandlook_framed_panel");
}

TEST_F (Skin, FramedPanelOverlayLooksAsStretchedWhileDrawn)
{
    // The overlay is scaled once to the panel's size, then blended: the panel
    // looks as with the overlay stretched by the renderer, within a level.
    // The mixer's panel and a layer row's.
    struct Case
    {
        int w, h;
        juce::uint32 overlay;
    };
    const auto overlay = SkinImages::get ("panel_overlay");

    for (auto c : { Case { 984, 682, 0x44000000 }, Case { 900, 60, 0xcc000000 } })
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        auto shown = canvas (c.w, c.h), plain = canvas (c.w, c.h), drawn = canvas (c.w, c.h);
        {
            juce::Graphics g (shown);
            look.drawFramedPanel (g, 0, 0, c.w, c.h, c.overlay);
        }
        {
            juce::Graphics g (plain);
            look.drawFramedPanel (g, 0, 0, c.w, c.h, 0); // no overlay
        }
        {
            juce::Graphics g (drawn);
            g.drawImageAt (plain, 0, 0);
            g.setColour (juce::Colour (c.overlay));
            // The stretched overlay is drawn by the renderer at the alpha of the overlay colour,
            // the reference the kept overlay must match.
            g.drawImage (overlay, 0, 0, c.w, c.h, 0, 0, overlay.getWidth(), overlay.getHeight());
        }

        int worst = 0, tinted = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
            {
                const auto a = shown.getPixelAt (x, y), b = drawn.getPixelAt (x, y);
                worst = juce::jmax (worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
            }

        // Ten pixels at each end of the middle row are skipped, leaving the edges out of the tint
        // count.
        for (int x = 10; x < c.w - 10; ++x)
            tinted += shown.getPixelAt (x, c.h / 2) != plain.getPixelAt (x, c.h / 2) ? 1 : 0;

        // Scaling once before blending may round apart from the renderer's stretch by at most one
        // channel level.
        EXPECT_LE (worst, 1);
        EXPECT_GT (tinted, 0); // the overlay shows
    }
}

TEST_F (Skin, FramedPanelOverlayIsBlendedWithTheRenderersOwnPixelBlend)
{
    // The panel without overlay, each row of the stretched overlay then
    // blended onto it by the framework's pixel blend at the overlay's opacity
    // (the first pixel of a line a step stronger): the same pixels, at
    // widths that end in part groups and at the weakest and strongest
    // opacities.
    struct Case
    {
        int w, h;
        juce::uint32 overlay;
    };
    const auto overlay = SkinImages::get ("panel_overlay");

    for (auto c : { Case { 984, 682, 0x44000000 }, Case { 900, 60, 0xcc000000 }, Case { 37, 23, 0xff000000 },
                    Case { 6, 9, 0x01000000 }, Case { 333, 77, 0x80000000 } })
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        juce::Image shown (juce::Image::RGB, c.w, c.h, true), expected (juce::Image::RGB, c.w, c.h, true);
        {
            juce::Graphics g (shown);
            look.drawFramedPanel (g, 0, 0, c.w, c.h, c.overlay);
        }
        {
            juce::Graphics g (expected);
            look.drawFramedPanel (g, 0, 0, c.w, c.h, 0);
        }

        // For alpha 0x44 the first pixel of a row blends at 69 and the rest at (255 * 69) >> 8 =
        // 68; for 0xff they are 256 and 255.
        const auto first = (juce::uint32) juce::Colour (c.overlay).getAlpha() + 1, rest = (255 * first) >> 8;
        {
            const juce::Image::BitmapData to (expected, juce::Image::BitmapData::readWrite);
            // scaleRows gives each stretched overlay row in turn, blended here straight into the
            // RGB pixels of the plain panel.
            SkinImages::scaleRows (overlay, c.w, c.h, [&to, first, rest] (int y, const juce::PixelARGB* row)
            {
                for (int x = 0; x < to.width; ++x)
                    reinterpret_cast<juce::PixelRGB*> (to.getPixelPointer (x, y))->blend (row[x], x == 0 ? first : rest);
            });
        }

        int differing = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                differing += shown.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;

        // Not one pixel may differ, at every listed size and opacity.
        EXPECT_EQ (differing, 0);
    }
}

TEST_F (Skin, FramedPanelMadeForItsCallerIsTheDrawnOneAndItsOwn)
{
    // A large panel (never kept) and a small one (kept for the next drawing):
    // the same pixels as drawn, and drawing into it leaves later drawings alone.
    const auto differing = [] (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return count;
    };
    const auto drawn = [this] (int w, int h)
    {
        juce::Image img (juce::Image::RGB, w, h, true);
        juce::Graphics g (img);
        look.drawFramedPanel (g, 0, 0, w, h, 0);
        return img;
    };

    for (auto size : { juce::Point<int> (984, 682), juce::Point<int> (300, 100) })
    {
        SCOPED_TRACE (size.toString());
        const auto expected = drawn (size.x, size.y);
        // The made panel must be RGB, of the asked size and the same pixels as a drawn one.
        auto made = look.makeFramedPanel (size.x, size.y);
        ASSERT_EQ (made.getFormat(), juce::Image::RGB);
        ASSERT_EQ (made.getBounds(), expected.getBounds());
        EXPECT_EQ (differing (made, expected), 0);

        // After the returned image is painted red, a later drawing must still match, so it shares
        // no pixels with what later drawings use.
        made.clear (made.getBounds(), juce::Colours::red);
        EXPECT_EQ (differing (drawn (size.x, size.y), expected), 0);
    }
}

TEST_F (Skin, FramedPanelBodyCoversEveryHeight)
{
    // 118 rows: a full first band would run over the bottom edge
    for (int h : { 60, 118, 240, 1400 })
    {
        SCOPED_TRACE (h);
        auto img = canvas (300, h + 20);
        {
            juce::Graphics g (img);
            look.drawFramedPanel (g, 0, 10, 300, h, 0);
        }
        // Every row between the 5-row edges has some body under the middle column; none is left
        // black.
        for (int y = 5; y < h - 5; ++y)
            ASSERT_NE (img.getPixelAt (150, 10 + y), juce::Colour (0xff000000)) << "row " << y;
        // The last row is the black rim, and the row below the panel stays untouched.
        EXPECT_EQ (img.getPixelAt (150, 10 + h - 1), juce::Colour (0xff000000));
        EXPECT_EQ (img.getPixelAt (150, 10 + h), untouched);
    }
}

TEST_F (Skin, SelectionFrameLiesOutsideTheRectangle)
{
    auto img = canvas (400, 150);
    {
        juce::Graphics g (img);
        // A 200 x 40 rectangle at (100, 50): the frame reaches 6 pixels out on each side, to 94,
        // 44 and 306, 96.
        look.drawSelectionFrame (g, 100, 50, 200, 40);
    }
    EXPECT_TRUE (look.frameImagesLoaded);
    EXPECT_EQ (paintedArea (img, untouched), juce::Rectangle<int>::leftTopRightBottom (94, 44, 306, 96));
    // the band runs from 6 to 2 pixels away; the 2 pixels next to the rectangle stay
    for (int x : { 94, 95, 96, 97 })
        EXPECT_NE (img.getPixelAt (x, 70), untouched) << x;
    for (int x : { 98, 99, 100, 150, 299, 300, 301 })
        EXPECT_EQ (img.getPixelAt (x, 70), untouched) << x;
    for (int y : { 44, 45, 46, 47 })
        EXPECT_NE (img.getPixelAt (200, y), untouched) << y;
    for (int y : { 48, 49, 50, 89, 90, 91 })
        EXPECT_EQ (img.getPixelAt (200, y), untouched) << y;
    testsupport::saveRender (img, "feelandlook_selection_frame");
}

TEST_F (Skin, BlackBackingIsCentredOnTheInnerArea)
{
    auto img = canvas (400, 300);
    {
        juce::Graphics g (img);
        // The backing is 210 x 110 centred on a 200 x 100 inner area at (100, 100): (210 - 200) /
        // 2 = 5 gives its corner at (95, 95).
        look.drawBlackBacking (g, 100, 100, 210, 110, 200, 100);
    }
    EXPECT_EQ (paintedArea (img, untouched), juce::Rectangle<int> (95, 95, 210, 110));
    EXPECT_EQ (img.getPixelAt (95, 95), juce::Colour (0xff000000));

    auto odd = canvas (400, 300);
    {
        juce::Graphics g (odd);
        // With 205 wide, (205 - 200) / 2 rounds down to 2, giving x 98; the equal heights give no
        // vertical offset.
        look.drawBlackBacking (g, 100, 100, 205, 100, 200, 100);
    }
    EXPECT_EQ (paintedArea (odd, untouched), juce::Rectangle<int> (98, 100, 205, 100));
}

TEST_F (Skin, CaptionsKeepOneLineAtTheTopWithWhiteSideBars)
{
    auto img = canvas (140, 220, juce::Colour (0xff000000));
    {
        juce::Graphics g (img);
        look.drawTexturedCaption (g, 20, 10, 92, 200, "A CAPTION FAR TOO WIDE FOR ITS COLUMN");
        res.drawStripText (g, 20, 10, 92, 0, "ANOTHER CAPTION FAR TOO WIDE");
    }
    // The area runs from x 20 to 112, so the white bars cover columns 20, 21, 110 and 111 over its
    // whole height.
    for (int y = 10; y < 210; ++y)
    {
        EXPECT_EQ (img.getPixelAt (20, y), juce::Colour (0xffffffff));
        EXPECT_EQ (img.getPixelAt (21, y), juce::Colour (0xffffffff));
        EXPECT_EQ (img.getPixelAt (110, y), juce::Colour (0xffffffff));
        EXPECT_EQ (img.getPixelAt (111, y), juce::Colour (0xffffffff));
    }
    // text only in the 18 rows at the top; below them the texture is dark
    int brightBelow = 0, brightInCaption = 0;
    // Brightness above 0.6 counts as text; rows from 10 to 27 are the one caption line, and
    // nothing bright may appear below.
    for (int y = 10; y < 210; ++y)
        for (int x = 22; x < 110; ++x)
            if (img.getPixelAt (x, y).getBrightness() > 0.6f)
                ++(y < 28 ? brightInCaption : brightBelow);
    EXPECT_GT (brightInCaption, 40);
    EXPECT_EQ (brightBelow, 0);
    testsupport::saveRender (img, "feelandlook_textured_caption");
}

TEST_F (Skin, KnobDrawsTheChosenFilmstripPictureAtHalfSizeOverItsShadow)
{
    for (int n : { 0, 1, 17, 32, 62, 63, 65 })
    {
        SCOPED_TRACE (n);
        auto img = canvas (120, 120, juce::Colour (0xff191919));
        {
            juce::Graphics g (img);
            // Picture n is drawn at (x, y - 20) at half size, 54 x 54, over a shadow at (x + 6, y
            // - 10) of 47 x 47.
            res.drawKnob (g, 30, 50, n, false, 1.0f);
        }
        // picture n at (x, y - 20), 54 x 54
        EXPECT_EQ (markerAt (img, 31, 31, SkinMarker::knobStrip), n);
        // No marker 5 pixels in, because the picture is drawn at half size.
        EXPECT_EQ (markerAt (img, 35, 35, SkinMarker::knobStrip), -1);
        const auto area = paintedArea (img, juce::Colour (0xff191919));
        EXPECT_EQ (area.getX(), 30);
        EXPECT_EQ (area.getY(), 30);
        // The shadow at (36, 40), 47 x 47, bounds the drawing on the right and bottom.
        EXPECT_LE (area.getRight(), 30 + 6 + 47);
        EXPECT_LE (area.getBottom(), 50 - 10 + 47);
        if (n == 0 || n == 63)
            testsupport::saveRender (img, "dovresor_knob_" + juce::String (n));
    }
}

TEST_F (Skin, KnobsAndCapsKeptAtTheirShownSizeDrawAsTheFilmstripDrawnStraight)
{
    // What the kept pictures stand for: the filmstrip picture and the cap drawn
    // scaled straight onto the component, at every paint (twice here), over
    // any background.
    for (auto background : { juce::Colour (0xff191919), juce::Colour (0xff7fa04c) })
    {
        for (int n : { 0, 17, 65 })
        {
            auto kept = canvas (120, 120, background), straight = canvas (120, 120, background);
            // The kept knob is painted twice, so the plain drawing also draws the shadow and
            // picture twice.
            for (int paint = 0; paint < 2; ++paint)
            {
                juce::Graphics g (kept);
                res.drawKnob (g, 30, 50, n, false, 1.0f);
            }
            {
                juce::Graphics g (straight);
                g.drawImage (res.knobShadow, 36, 40, 47, 47, 0, 0, 47, 47);
                g.drawImage (res.knobShadow, 36, 40, 47, 47, 0, 0, 47, 47);
                // Opaque black sets full opacity for drawImage, so the pictures are drawn at their
                // own alpha.
                g.setColour (juce::Colour (0xff000000));
                for (int paint = 0; paint < 2; ++paint)
                    g.drawImage (res.knobStrip, 30, 30, 54, 54, DovResor::knobPictureSize * n, 0, DovResor::knobPictureSize, DovResor::knobPictureSize);
            }
            // Only the knob's translucent rim, blended once more, may round apart.
            EXPECT_LE (largestDifference (kept, straight), 8) << n;
        }

        for (int d = 0; d < 3; ++d)
        {
            auto kept = canvas (80, 60, background), straight = canvas (80, 60, background);
            {
                juce::Graphics g (kept);
                res.drawFaderCap (g, 20, 20, false, 1.0f, d);
            }
            {
                juce::Graphics g (straight);
                // The cap's shadow is a rounded rectangle at (x + 1, y + 2), 34 x 15, in black at
                // alpha 0x33.
                g.setColour (juce::Colour (0x33000000));
                g.fillRoundedRectangle (21.0f, 22.0f, 34.0f, 15.0f, 5.0f);
                g.setColour (juce::Colour (0xff000000));
                // Design d takes the 86 x 44 cap at source x 200 - 100 * d and scales it to 33 x
                // 16.
                g.drawImage (res.faderCaps, 20, 20, 33, 16, 200 - 100 * d, 0, 86, 44);
            }
            // Kept caps must match the plain drawing exactly, not just within a level.
            EXPECT_TRUE (testsupport::sameImage (kept, straight)) << d;
        }
    }
}

TEST_F (Skin, FaderCapPicksItsDesignAndOnlyTheShadowFollowsThePress)
{
    // design 0 is the cap at x 200, design 1 at x 100, design 2 at x 0
    const int pictureOfDesign[] = { 2, 1, 0 };
    for (int d = 0; d < 3; ++d)
    {
        auto img = canvas (80, 60, juce::Colour (0xff191919));
        {
            juce::Graphics g (img);
            res.drawFaderCap (g, 20, 20, false, 1.0f, d);
        }
        EXPECT_EQ (markerAt (img, 21, 21, SkinMarker::faderCaps), pictureOfDesign[d]) << d;
        const auto area = paintedArea (img, juce::Colour (0xff191919));
        EXPECT_EQ (area.getX(), 20);
        EXPECT_EQ (area.getY(), 20);
        EXPECT_LE (area.getRight(), 20 + 1 + 34 + 1);
        testsupport::saveRender (img, "dovresor_fader_cap_" + juce::String (d));
    }

    auto up = canvas (80, 60, juce::Colour (0xff191919));
    auto down = canvas (80, 60, juce::Colour (0xff191919));
    {
        juce::Graphics g1 (up), g2 (down);
        res.drawFaderCap (g1, 20, 20, false, 1.0f, 0);
        res.drawFaderCap (g2, 20, 20, true, 1.0f, 0);
    }
    // Inside the cap, 20..52 by 20..35, a pressed cap draws the same pixels as an unpressed one.
    for (int y = 20; y < 36; ++y)
        for (int x = 20; x < 53; ++x)
            ASSERT_EQ (up.getPixelAt (x, y), down.getPixelAt (x, y)) << x << "," << y;
    // Just right of the cap at x 55, the shadow differs between pressed and unpressed.
    EXPECT_NE (up.getPixelAt (55, 30), down.getPixelAt (55, 30));

    auto shadowOnly = canvas (80, 60, juce::Colour (0xff191919));
    {
        juce::Graphics g (shadowOnly);
        // Design 3 draws the shadow alone, with no cap marker.
        res.drawFaderCap (g, 20, 20, false, 1.0f, 3);
    }
    EXPECT_EQ (markerAt (shadowOnly, 21, 23, SkinMarker::faderCaps), -1);
    const auto shade = shadowOnly.getPixelAt (37, 28);
    // The shadow darkens the 0x19 background only slightly, keeping the red channel between 0x10
    // and 0x19.
    EXPECT_LT (shade.getRed(), 0x19); // a faint shadow, no cap
    EXPECT_GT (shade.getRed(), 0x10);
}

TEST_F (Skin, LinearGradientFillHasTheRenderersPixels)
{
    // Filled over a canvas with every channel value in it, beside the same
    // canvas filled through a Graphics: the mixer's shading, gradients
    // running back, steeply, from outside the area, with opaque and clear
    // ends and more than two colours, an area past the image's edge, and
    // straight gradients and a clear image (the renderer's own path).
    struct Case
    {
        juce::ColourGradient gradient;
        juce::Rectangle<int> area;
        int width = 320, height = 240;
        juce::Image::PixelFormat format = juce::Image::RGB;
    };
    auto threeColours = juce::ColourGradient (juce::Colour (0x80ff0000), 10.0f, 5.0f, juce::Colour (0xff0000ff), 300.0f, 90.0f, false);
    // A third stop at 0.3 makes this a gradient of more than two colours.
    threeColours.addColour (0.3, juce::Colour (0x2000ff00));

    // The 400 x 400 area at (30, 20) runs past the 320 x 240 image, and the last case uses an ARGB
    // image.
    const Case cases[] = {
        { juce::ColourGradient (juce::Colour (0x1ac3c3c3), 40.0f, 232.0f, juce::Colour (0x68030403), 1168.0f, 616.0f, false), { 0, 0, 976, 626 }, 984, 682 },
        { juce::ColourGradient (juce::Colour (0xff102030), 300.0f, 200.0f, juce::Colour (0x00ffffff), 20.0f, 10.0f, false), { 5, 7, 290, 180 }, 301, 197 },
        { juce::ColourGradient (juce::Colour (0x40ffffff), 100.0f, 0.0f, juce::Colour (0xc0000000), 103.5f, 250.0f, false), { 0, 0, 320, 240 } },
        { juce::ColourGradient (juce::Colour (0xffffffff), -50.0f, -80.0f, juce::Colour (0x01010101), 900.0f, 700.0f, false), { 30, 20, 400, 400 }, 320, 240 },
        { threeColours, { 0, 0, 320, 240 } },
        { juce::ColourGradient (juce::Colour (0x1ac3c3c3), 0.0f, 0.0f, juce::Colour (0x68030403), 0.0f, 200.0f, false), { 0, 0, 320, 240 } },
        { juce::ColourGradient (juce::Colour (0x1ac3c3c3), 0.0f, 50.0f, juce::Colour (0x68030403), 200.0f, 50.0f, false), { 0, 0, 320, 240 } },
        { juce::ColourGradient (juce::Colour (0x1ac3c3c3), 40.0f, 232.0f, juce::Colour (0x68030403), 1168.0f, 616.0f, false), { 0, 0, 320, 240 }, 320, 240, juce::Image::ARGB },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString() + " from " + c.gradient.point1.toString() + " to " + c.gradient.point2.toString());
        const int w = c.width, h = c.height;
        juce::Image filled (c.format, w, h, true, juce::SoftwareImageType());
        {
            const juce::Image::BitmapData pixels (filled, juce::Image::BitmapData::writeOnly);
            // Every pixel gets a different mix of channel values, so each blend is tested against
            // many backgrounds.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) (x * 7 + y), (juce::uint8) (y * 3 + x / 5), (juce::uint8) (x ^ y), (juce::uint8) 255));
        }
        // The expected image is copied before fillLinearGradient writes into filled.
        auto expected = filled.createCopy();
        {
            juce::Graphics g (expected);
            g.setGradientFill (c.gradient);
            g.fillRect (c.area);
        }
        // The static fill must give exactly the pixels of a Graphics gradient fill over the same
        // area.
        FeelAndLook::fillLinearGradient (filled, c.area, c.gradient);

        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                differing += filled.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0);
    }
}
