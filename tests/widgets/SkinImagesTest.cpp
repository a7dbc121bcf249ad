/*
 * Checks that the skin's embedded pictures decode and scale exactly as the framework would do it,
 * against references decoded here on their own from the raw resources. A picture is stored as one
 * PNG or as a grid of PNG tiles behind a small header; SkinImages::get hands out a shared cached
 * image whose tiles are decoded only when their pixels are read, which countDecodedTiles exposes.
 * The inventory gives each picture's size and alpha, filmstrip and sheet pictures carry marker
 * pixels that SkinMarker maps back to frame or cell numbers, and the scaling tests compare
 * getAtSize and scaleRows with Graphics::drawImage pixel by pixel.
 */
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstring>

#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/SkinImages.h"
#include "widgets/SkinMarker.h"

#if V7310_HAS_RESOURCES
#include <BinaryData.h>
#endif

namespace
{
// One expected picture: its name, size in pixels and whether it has an alpha channel.
struct Entry
{
    const char* name;
    int width, height;
    bool alpha;
};

// Every picture the widget kit draws, with the size, channel layout and cut the
// widgets rely on.
const Entry inventory[] = {
    { "texture1", 200, 200, true },
    { "texture3", 200, 200, true },
    { "texture4", 200, 60, true },
    { "panel_top", 50, 7, true },
    { "panel_bottom", 50, 7, true },
    { "panel_left", 7, 50, true },
    { "panel_right", 7, 50, true },
    { "panel_corner_tl", 7, 7, true },
    { "panel_corner_tr", 7, 7, true },
    { "panel_corner_bl", 7, 7, true },
    { "panel_corner_br", 7, 7, true },
    { "panel_body", 1009, 114, false },
    { "panel_overlay", 953, 253, true },
    { "frame_corner_tl", 10, 10, true },
    { "frame_corner_tr", 10, 10, true },
    { "frame_corner_br", 10, 10, true },
    { "frame_corner_bl", 10, 10, true },
    { "frame_top", 267, 4, true },
    { "frame_bottom", 267, 4, true },
    { "frame_left", 4, 425, true },
    { "frame_right", 4, 425, true },
    { "knob_shadow", 48, 48, true },
    { "knob_strip", 7133, 108, true },
    { "fader_caps", 300, 128, true },
    { "small_knob_strip", 1651, 25, true },
    { "slider_chip", 8, 4, true },
    { "channel_strip_bg", 240, 79, false },
    { "btn6_body", 200, 40, true },
    { "btn6_body_pressed", 200, 40, true },
    { "btn6_cap", 10, 40, true },
    { "btn6_cap_pressed", 10, 40, true },
    { "lib_button_body", 200, 48, true },
    { "lib_button_cap", 10, 48, true },
    { "led_off", 19, 12, true },
    { "led_on", 19, 12, true },
    { "btn20_unlit", 200, 50, true },
    { "btn20_lit", 200, 50, true },
    { "list_mid", 10, 24, true },
    { "list_left", 10, 24, true },
    { "list_right", 10, 24, true },
    { "bar", 200, 22, true },
    { "bar_end", 14, 22, true },
    { "bar_face", 113, 17, true },
    { "switch", 34, 11, true },
    { "switch_pressed", 34, 11, true },
    { "value_field", 181, 22, true },
    { "selector_box", 54, 13, true },
    { "step_button", 34, 11, true },
    { "step_button_pressed", 34, 11, true },
    { "list_background", 246, 360, true },
    { "scroll_thumb", 25, 43, true },
    { "row_card_selected", 290, 58, true },
    { "row_card", 290, 58, false },
    { "setup_badge", 49, 24, true },
    { "category_icons", 2108, 252, false },
    { "lcd_sheet", 8906, 1040, false },
    { "lcd_frame", 216, 48, false },
    { "scroll_cap_top", 16, 16, true },
    { "scroll_cap_bottom", 16, 16, true },
    { "scroll_thumb_v", 16, 42, true },
    { "scroll_cap_left", 16, 16, true },
    { "scroll_cap_right", 16, 16, true },
    { "scroll_thumb_h", 42, 16, true },
    { "big_knob_strip", 7235, 200, true },
    { "wheel_strip", 2378, 260, true },
    { "meter_scale", 3, 107, false },
    { "fader_thumb", 13, 17, true },
    { "keys_505", 505, 34, true },
    { "keys_341", 341, 14, true },
    { "keys_269", 269, 18, false },
    { "key_white_up", 60, 390, false },
    { "key_white_down", 60, 390, false },
    { "key_black_up", 39, 237, false },
    { "key_black_down", 39, 237, false },
    { "kbd_top_bar", 400, 30, false },
    { "kbd_side_panel", 1440, 78, false },
    { "mixer_program_slot", 58, 70, false },
    { "mixer_caption_slot", 58, 18, false },
    { "prgsel_standard", 1006, 604, false },
    { "prgsel_organ", 976, 221, false },
    { "drawbar_brown", 32, 151, true },
    { "drawbar_white", 32, 151, true },
    { "drawbar_black", 32, 151, true },
};

// True only if every pixel's alpha is 0xff; an image with no pixels counts as opaque.
bool fullyOpaque (const juce::Image& img)
{
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            if (img.getPixelAt (x, y).getAlpha() != 0xff)
                return false;
    return true;
}
} // namespace

/** The picture at its stored size as the framework's own decoder gives it:
    the PNG, or each PNG of a tiled picture put in its place (the tile layout
    read here on its own, as SkinImages.h describes it). */
static juce::Image frameworkDecodedStoredPicture (const char* name)
{
#if V7310_HAS_RESOURCES
    int size = 0;

    // A picture stored whole is the resource name_png; otherwise it is looked for as name_tiles.
    if (const auto* png = BinaryData::getNamedResource ((juce::String (name) + "_png").toRawUTF8(), size))
        return juce::ImageFileFormat::loadFrom (png, (size_t) size);

    const auto* data = BinaryData::getNamedResource ((juce::String (name) + "_tiles").toRawUTF8(), size);

    // The tiled layout needs the eight-byte SKNTILES tag and four 32-bit fields after it, 24 bytes
    // in all; anything shorter or tagged otherwise yields an invalid image.
    if (data == nullptr || size < 24 || std::memcmp (data, "SKNTILES", 8) != 0)
        return {};

    juce::MemoryInputStream in (data, (size_t) size, false);
    in.skipNextBytes (8);
    // Header fields: picture width and height, then tile width and height, all big-endian.
    const int width = in.readIntBigEndian(), height = in.readIntBigEndian();
    const int tileWidth = in.readIntBigEndian(), tileHeight = in.readIntBigEndian();
    juce::Image picture;

    // Tiles follow row by row, left to right, each as a big-endian byte length and that many bytes
    // of image file; tiles on the right and bottom edges may be smaller, so each is placed by its
    // own bounds.
    for (int y = 0; y < height; y += tileHeight)
    {
        for (int x = 0; x < width; x += tileWidth)
        {
            const auto length = (size_t) in.readIntBigEndian();
            const auto tile = juce::ImageFileFormat::loadFrom (data + in.getPosition(), length);
            in.skipNextBytes ((juce::int64) length);

            // The whole picture takes the format of its first tile.
            if (! picture.isValid())
                picture = juce::Image (tile.getFormat(), width, height, true, juce::SoftwareImageType());

            // Clearing the tile's area first means the tile is drawn over transparent black, so
            // the result holds the tile's pixels unblended.
            picture.clear (tile.getBounds().withPosition (x, y));
            juce::Graphics g (picture);
            g.drawImageAt (tile, x, y);
        }
    }

    return picture;
#else
    // Without compiled resources there is nothing to read and every reference is invalid.
    juce::ignoreUnused (name);
    return {};
#endif
}

/** The picture as the framework's own decoder gives it, drawn at the size asked. */
static juce::Image frameworkDecodedPicture (const char* name, int width, int height)
{
    // Converted to RGB, so alpha is dropped; at the stored size the picture is returned unscaled.
    const auto picture = frameworkDecodedStoredPicture (name).convertedToFormat (juce::Image::RGB);

    if (picture.getWidth() == width && picture.getHeight() == height)
        return picture;

    juce::Image shown (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (shown);
    // Otherwise the framework's renderer scales it into a cleared image of the asked size.
    g.drawImage (picture, 0, 0, width, height, 0, 0, picture.getWidth(), picture.getHeight());
    return shown;
}

TEST (SkinImages, OpaquePicturesAreDecodedAndScaledAsTheFrameworkWouldDoIt)
{
    struct Case
    {
        const char* name;
        int width, height;
    };
    // lcd_sheet and panel_body at their stored sizes test decoding alone; about is asked for at
    // three sizes, 1024 x 768 being the size its embedded copy is checked against below.
    for (auto c : { Case { "lcd_sheet", 8906, 1040 }, { "about", 2048, 1536 }, { "about", 1024, 768 },
                    { "about", 1000, 700 }, { "panel_body", 1009, 114 }, { "footer_strip", 5, 34 } })
    {
        SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (c.width) + " x " + juce::String (c.height));
        const auto picture = SkinImages::getAtSize (c.name, c.width, c.height);
        ASSERT_TRUE (picture.isValid());
        EXPECT_TRUE (testsupport::sameImage (picture, frameworkDecodedPicture (c.name, c.width, c.height)));
    }
}

TEST (SkinImages, TheAboutPictureCarriesItsHalfSizeCopyDrawnAsTheRendererDrawsTheWhole)
{
#if V7310_HAS_RESOURCES
    // The chunks of the PNG read here on their own, as SkinImages.h describes them.
    int size = 0;
    const auto* png = BinaryData::getNamedResource ("about_png", size);
    ASSERT_NE (png, nullptr);
    juce::MemoryInputStream in (png, (size_t) size, false);
    // Skips the eight-byte PNG signature; each chunk after it is a 32-bit big-endian length, a
    // four-byte type, the data and a four-byte CRC.
    in.skipNextBytes (8);
    juce::Image copy;
    bool copyBeforePixels = false, pixelsSeen = false;

    // 12 bytes is the smallest chunk, one with no data.
    while (in.getNumBytesRemaining() >= 12)
    {
        const auto length = (juce::int64) (juce::uint32) in.readIntBigEndian();
        char type[5] = {};
        in.read (type, 4);
        // The data and its CRC must fit in what is left before anything is read or skipped.
        ASSERT_LE (length + 4, in.getNumBytesRemaining());

        // haLF holds a whole image file of its own; a chunk type with a lower-case first letter is
        // ancillary in PNG, which decoders may skip, so the main picture still decodes as usual.
        if (juce::String (type) == "haLF")
        {
            juce::MemoryBlock bytes;
            in.readIntoMemoryBlock (bytes, (ssize_t) length);
            copy = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
            // The copy must come before the first IDAT chunk, where the main pixel data starts.
            copyBeforePixels = ! pixelsSeen;
        }
        else
        {
            pixelsSeen = pixelsSeen || juce::String (type) == "IDAT";
            in.skipNextBytes (length);
        }

        in.skipNextBytes (4); // CRC
    }

    ASSERT_TRUE (copy.isValid());
    EXPECT_TRUE (copyBeforePixels);
    EXPECT_FALSE (copy.hasAlphaChannel());
    // The copy has no alpha and equals the whole picture drawn by the framework at 1024 x 768.
    EXPECT_TRUE (testsupport::sameImage (copy.convertedToFormat (juce::Image::RGB), frameworkDecodedPicture ("about", 1024, 768)));
#endif
}

TEST (SkinImages, PicturesWithAlphaKeptAtAnotherSizeLookAsTheRendererDrawsThem)
{
    // Grown and shrunk, by whole and odd factors, at the sizes the list grids
    // keep their background at, and at the smallest sizes.
    struct Case
    {
        const char* name;
        int width, height;
    };
    for (auto c : { Case { "list_background", 246, 361 }, { "list_background", 281, 459 }, { "list_background", 300, 480 },
                    { "list_background", 924, 470 }, { "list_background", 613, 262 }, { "list_background", 123, 180 },
                    { "list_background", 100, 1000 }, { "list_background", 2, 2 }, { "list_background", 1, 40 },
                    { "texture4", 401, 121 }, { "texture4", 77, 13 }, { "row_card_selected", 333, 100 } })
    {
        SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (c.width) + " x " + juce::String (c.height));
        const auto stored = frameworkDecodedStoredPicture (c.name);
        ASSERT_TRUE (stored.isValid());
        const auto kept = SkinImages::getAtSize (c.name, c.width, c.height);
        ASSERT_TRUE (kept.isValid());
        ASSERT_EQ (kept.getFormat(), juce::Image::ARGB);

        // Reference: the stored picture drawn by Graphics at the target size into a cleared ARGB
        // image.
        juce::Image drawn (juce::Image::ARGB, c.width, c.height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (drawn);
            g.drawImage (stored, 0, 0, c.width, c.height, 0, 0, stored.getWidth(), stored.getHeight());
        }

        // The same picture to the eye: no channel of any pixel, as it is drawn
        // (premultiplied), more than two levels off.
        const juce::Image::BitmapData ours (kept, juce::Image::BitmapData::readOnly), theirs (drawn, juce::Image::BitmapData::readOnly);
        // worst is the largest byte difference over every pixel and all four channels of the two
        // raw bitmaps.
        int worst = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < 4; ++k)
                    worst = juce::jmax (worst, std::abs (ours.getPixelPointer (x, y)[k] - theirs.getPixelPointer (x, y)[k]));

        EXPECT_LE (worst, 2);
    }
}

TEST (SkinImages, ScaledRowsOfNoisePicturesAreTheRenderersPixelForPixelAtWholeFactors)
{
    // Noise in every channel, so that any channel or pixel the scaler mixes
    // up shows; odd sizes, so that the rows end in part blocks. At these
    // factors a float holds the renderer's steps exactly: every pixel is the
    // renderer's but for the far column, which it covers a shade short.
    struct Case
    {
        int pictureWidth, pictureHeight, width, height;
    };
    // A fixed seed gives the same noise on every run, so a failure repeats.
    juce::Random random (7310);

    // Every case scales each axis by a whole factor or by one half: 37 x 21 doubled and
    // quadrupled, 41 x 23 by 8, 64 x 40 halved, 129 x 7 by 2 across and 4 down, 3 x 3 by 2 and 4.
    for (auto c : { Case { 37, 21, 74, 42 }, { 37, 21, 148, 84 }, { 41, 23, 328, 184 }, { 64, 40, 32, 20 },
                    { 129, 7, 258, 28 }, { 3, 3, 6, 12 }, { 477, 127, 954, 508 } })
    {
        SCOPED_TRACE (juce::String (c.pictureWidth) + " x " + juce::String (c.pictureHeight) + " at " + juce::String (c.width)
                      + " x " + juce::String (c.height));
        juce::Image picture (juce::Image::ARGB, c.pictureWidth, c.pictureHeight, false, juce::SoftwareImageType());
        {
            const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < c.pictureHeight; ++y)
                for (int x = 0; x < c.pictureWidth; ++x)
                {
                    auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
                    pixel->setARGB ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                    (juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256));
                    // JUCE ARGB images hold premultiplied pixels, so the random colour is
                    // premultiplied into a value such an image can hold.
                    pixel->premultiply();
                }
        }

        juce::Image drawn (juce::Image::ARGB, c.width, c.height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (drawn);
            g.drawImage (picture, 0, 0, c.width, c.height, 0, 0, c.pictureWidth, c.pictureHeight);
        }

        const juce::Image::BitmapData theirs (drawn, juce::Image::BitmapData::readOnly);
        int rows = 0, differing = 0, worstFarColumn = 0;

        // scaleRows hands back the scaled picture one row at a time, in order from y 0, as a
        // pointer to width pixels; each row is compared byte for byte with the same row drawn by
        // Graphics.
        SkinImages::scaleRows (picture, c.width, c.height, [&] (int y, const juce::PixelARGB* row)
        {
            ++rows;
            EXPECT_EQ (y, rows - 1);
            const auto* ours = reinterpret_cast<const juce::uint8*> (row);

            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < 4; ++k)
                {
                    const int off = std::abs (ours[x * 4 + k] - theirs.getPixelPointer (x, y)[k]);

                    // Only the far column may be off, by at most 2; every other byte must match
                    // exactly.
                    if (x == c.width - 1)
                        worstFarColumn = juce::jmax (worstFarColumn, off);
                    else
                        differing += off != 0 ? 1 : 0;
                }
        });

        // Every row was delivered exactly once.
        EXPECT_EQ (rows, c.height);
        EXPECT_EQ (differing, 0);
        EXPECT_LE (worstFarColumn, 2);
    }
}

TEST (SkinImages, EveryPictureIsDecodedAsTheFrameworksDecoderDecodesIt)
{
    // Pictures with alpha come premultiplied as the framework stores them;
    // tiled pictures whole, from all their tiles.
    for (const auto& e : inventory)
    {
        SCOPED_TRACE (e.name);
        const auto reference = frameworkDecodedStoredPicture (e.name);
        // createCopy reads every pixel, so a tiled picture is compared whole.
        const auto picture = SkinImages::get (e.name).createCopy();
        ASSERT_TRUE (picture.isValid());
        // Formats must match too, so pictures with alpha stay ARGB like the reference.
        EXPECT_EQ (picture.getFormat(), reference.getFormat());
        EXPECT_TRUE (testsupport::sameImage (picture, reference));
    }
}

TEST (SkinImages, EveryPictureIsEmbeddedWithItsSizeAndChannels)
{
    for (const auto& e : inventory)
    {
        SCOPED_TRACE (e.name);
        const auto img = SkinImages::get (e.name);
        ASSERT_TRUE (img.isValid());
        EXPECT_EQ (img.getWidth(), e.width);
        EXPECT_EQ (img.getHeight(), e.height);
        EXPECT_EQ (img.hasAlphaChannel(), e.alpha);
    }
    // An unknown name gives an invalid image.
    EXPECT_FALSE (SkinImages::get ("no_such_picture").isValid());
}

TEST (SkinImages, LoadsShareOneDecodedImage)
{
    const auto a = SkinImages::get ("knob_strip");
    const auto b = SkinImages::get ("knob_strip");
    // The same pixel-data object: the second get returns the cached picture, not a second decode.
    EXPECT_EQ (a.getPixelData(), b.getPixelData());
}

TEST (SkinImages, TexturesAreOpaqueAndTheLcdSheetStartsWithThePlainBlueField)
{
    for (auto name : { "texture1", "texture3", "texture4" })
        EXPECT_TRUE (fullyOpaque (SkinImages::get (name))) << name;

    const auto lcd = SkinImages::get ("lcd_sheet");
    // Three points of the sheet's first cell, the last at its far corner (423, 207), all hold one
    // colour.
    for (auto p : { juce::Point<int> (0, 0), juce::Point<int> (211, 104), juce::Point<int> (423, 207) })
        EXPECT_EQ (lcd.getPixelAt (p.x, p.y), juce::Colour (0xff005cec));
}

TEST (SkinImages, EveryFilmstripPictureCarriesItsOwnMarker)
{
    struct Strip
    {
        const char* name;
        SkinMarker::Tag tag;
        int count, pitch, offset;
    };
    // Frame n starts at offset + pitch * n and its marker sits 2 pixels in and 2 down: knob_strip
    // holds 66 frames 108 apart, big_knob_strip 36 frames 201 apart with a last frame 200 wide (35
    // * 201 + 200 = 7235), and wheel_strip's frames start one pixel in.
    const Strip strips[] = {
        { "knob_strip", SkinMarker::knobStrip, 66, 108, 0 },
        { "small_knob_strip", SkinMarker::smallKnobStrip, 66, 25, 0 },
        { "fader_caps", SkinMarker::faderCaps, 3, 100, 0 },
        { "big_knob_strip", SkinMarker::bigKnobStrip, 36, 201, 0 },
        { "wheel_strip", SkinMarker::wheelStrip, 35, 68, 1 },
    };
    for (const auto& s : strips)
    {
        const auto img = SkinImages::get (s.name);
        for (int n = 0; n < s.count; ++n)
            EXPECT_EQ (SkinMarker::indexOf (img.getPixelAt (s.offset + s.pitch * n + 2, 2), s.tag), n) << s.name;
    }

    // the piano keys: white up, white down, black up, black down
    int keyIndex = 0;
    for (auto name : { "key_white_up", "key_white_down", "key_black_up", "key_black_down" })
        EXPECT_EQ (SkinMarker::indexOf (SkinImages::get (name).getPixelAt (2, 2), SkinMarker::pianoKeys), keyIndex++) << name;

    // sheets: cell (column c, row r) is named c * 5 + r
    const auto icons = SkinImages::get ("category_icons");
    const auto lcd = SkinImages::get ("lcd_sheet");
    // Sheets use cells of 100 x 50 for the icons and 424 x 208 for the LCD sheet, 21 columns by 5
    // rows each.
    for (int c = 0; c < 21; ++c)
        for (int r = 0; r < 5; ++r)
        {
            EXPECT_EQ (SkinMarker::indexOf (icons.getPixelAt (100 * c + 2, 50 * r + 2), SkinMarker::categoryIcons),
                       c * 5 + r);
            // Cell (0, 0) of the LCD sheet is skipped; it is the plain field checked above.
            if (c != 0 || r != 0)
            {
                EXPECT_EQ (SkinMarker::indexOf (lcd.getPixelAt (424 * c + 2, 208 * r + 2), SkinMarker::lcdSheet),
                           c * 5 + r);
            }
        }
}

TEST (SkinImages, ContactSheetOfTheSkin)
{
    // a look at the skin's smaller pictures, written for people
    juce::Image sheet (juce::Image::ARGB, 1200, 700, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff191919));
    int x = 10, y = 10, rowHeight = 0;
    for (const auto& e : inventory)
    {
        auto img = SkinImages::get (e.name);
        int w = juce::jmin (img.getWidth(), 540);
        int h = juce::jmin (img.getHeight(), 260);
        // Pictures are laid left to right and a new row starts when the next would pass x 1190;
        // each row is as tall as its tallest picture.
        if (x + w > 1190)
        {
            x = 10;
            y += rowHeight + 10;
            rowHeight = 0;
        }
        // Source and destination sizes match, so large pictures are cropped to their top-left 540
        // x 260, not scaled.
        g.drawImage (img, x, y, w, h, 0, 0, w, h);
        x += w + 10;
        rowHeight = juce::jmax (rowHeight, h);
    }
    testsupport::saveRender (sheet, "skin_contact_sheet");
    // The sheet is only written out; there is nothing to check.
    SUCCEED();
}

TEST (SkinImages, ADecodedPictureIsTheOneTheCacheHandsOut)
{
    const auto sheet = SkinImages::getDecoded ("lcd_sheet");
    EXPECT_EQ (sheet.getWidth(), 8906);
    // getDecoded gives the full picture and shares its pixel data with the cached image get
    // returns.
    EXPECT_EQ (sheet.getPixelData(), SkinImages::get ("lcd_sheet").getPixelData());
    EXPECT_FALSE (SkinImages::getDecoded ("no_such_picture").isValid());
}

namespace
{
/** The picture as a fresh image: no earlier test's reads decide what is decoded. */
juce::Image freshSkinPicture (const char* name)
{
    // Drops cache entries nothing else holds, so get below starts from a picture with no tiles
    // decoded.
    juce::ImageCache::releaseUnusedImages();
    return SkinImages::get (name);
}
} // namespace

TEST (SkinImages, ACellDecodedAloneEqualsTheSameCellOfTheWholePicture)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> cell;
    };
    // A picture cell of every tiled picture, the blue field the LCD's panel
    // looks take, and the last, narrower tiles of the LCD sheet and knob strip.
    const Case cases[] = {
        { "lcd_sheet", { 424 * 3, 208 * 2, 424, 208 } }, { "lcd_sheet", { 0, 104, 212, 104 } },
        { "lcd_sheet", { 8904, 416, 2, 208 } },          { "big_knob_strip", { 201 * 35, 0, 200, 200 } },
        { "knob_strip", { 108 * 40, 0, 108, 108 } },     { "knob_strip", { 7128, 0, 5, 108 } },
        { "wheel_strip", { 68 * 34 + 1, 0, 65, 260 } },  { "category_icons", { 100 * 20, 50 * 4, 100, 50 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + c.cell.toString());
        // Reference cell cut from the picture decoded whole here.
        const auto reference = frameworkDecodedStoredPicture (c.name).getClippedImage (c.cell).createCopy();
        auto picture = freshSkinPicture (c.name);
        ASSERT_TRUE (picture.isValid());
        // A fresh picture has decoded nothing yet.
        ASSERT_EQ (SkinImages::countDecodedTiles (picture), 0);

        // Read alone, the cell decodes its own tile and nothing else.
        const auto alone = picture.getClippedImage (c.cell).createCopy();
        EXPECT_EQ (SkinImages::countDecodedTiles (picture), 1);
        EXPECT_TRUE (testsupport::sameImage (alone, reference));

        // Drawn at half size, as the widgets draw their cells, it gives what the whole picture gives.
        const auto drawnHalf = [&c] (const juce::Image& from)
        {
            // Half the cell each way, at least one pixel, so a thin cell never halves to nothing.
            juce::Image drawn (juce::Image::ARGB, juce::jmax (1, c.cell.getWidth() / 2), juce::jmax (1, c.cell.getHeight() / 2), true);
            juce::Graphics g (drawn);
            g.drawImage (from, 0, 0, drawn.getWidth(), drawn.getHeight(), c.cell.getX(), c.cell.getY(), c.cell.getWidth(), c.cell.getHeight());
            return drawn;
        };
        const auto halfAlone = drawnHalf (picture);
        // Drawing the cell scaled still reads only its own tile.
        EXPECT_EQ (SkinImages::countDecodedTiles (picture), 1);

        // Once the whole picture is read, every tile is decoded and the cell is the same.
        const auto whole = SkinImages::getDecoded (c.name);
        EXPECT_EQ (whole.getPixelData(), picture.getPixelData());
        EXPECT_GT (SkinImages::countDecodedTiles (picture), 1);
        EXPECT_TRUE (testsupport::sameImage (picture.getClippedImage (c.cell).createCopy(), reference));
        EXPECT_TRUE (testsupport::sameImage (drawnHalf (picture), halfAlone));
        EXPECT_TRUE (testsupport::sameImage (drawnHalf (frameworkDecodedStoredPicture (c.name)), halfAlone));
    }
}

TEST (SkinImages, AReadAcrossTilesDecodesTheWholePicture)
{
    auto picture = freshSkinPicture ("knob_strip");

    // Two neighbouring knob pictures at once: no single tile holds them.
    const auto pair = picture.getClippedImage ({ 108 * 3, 0, 216, 108 }).createCopy();
    // A read no single tile holds decodes them all: 7133 pixels in 108-pixel tiles make 66 full
    // tiles and one of 5 pixels, 67 in all.
    EXPECT_EQ (SkinImages::countDecodedTiles (picture), 67);
    EXPECT_TRUE (testsupport::sameImage (pair, frameworkDecodedStoredPicture ("knob_strip").getClippedImage ({ 108 * 3, 0, 216, 108 }).createCopy()));
    // The markers show frame 3 at the copy's left and frame 4 at x 108 + 2.
    EXPECT_EQ (SkinMarker::indexOf (pair.getPixelAt (2, 2), SkinMarker::knobStrip), 3);
    EXPECT_EQ (SkinMarker::indexOf (pair.getPixelAt (110, 2), SkinMarker::knobStrip), 4);
}
