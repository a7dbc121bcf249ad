#include "widgets/SkinImages.h"

#if V7310_HAS_RESOURCES
#include <BinaryData.h>
#endif

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <mutex>
#include <optional>

namespace SkinImages
{
namespace
{
struct PngFacts
{
    int width = 0, height = 0;
    bool hasAlpha = false;
};

juce::uint32 bigEndian32 (const juce::uint8* p)
{
    return (juce::uint32 (p[0]) << 24) | (juce::uint32 (p[1]) << 16) | (juce::uint32 (p[2]) << 8) | p[3];
}

/** Size and channels from a PNG's chunks before its pixels. The framework's
    decoder gives an alpha channel for an alpha colour type or a tRNS chunk. */
std::optional<PngFacts> readPngFacts (const void* data, size_t size)
{
    static const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    constexpr size_t headerEnd = 8 + 8 + 13; // signature, IHDR length and type, IHDR fields
    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (size < headerEnd || std::memcmp (bytes, signature, sizeof (signature)) != 0
        || std::memcmp (bytes + 12, "IHDR", 4) != 0)
        return std::nullopt;

    PngFacts facts;
    facts.width = (int) bigEndian32 (bytes + 16);
    facts.height = (int) bigEndian32 (bytes + 20);
    facts.hasAlpha = (bytes[25] & 4) != 0;

    if (facts.width <= 0 || facts.height <= 0)
        return std::nullopt;

    for (size_t chunk = 8; size - chunk >= 12;)
    {
        const auto length = (size_t) bigEndian32 (bytes + chunk);
        const auto* type = bytes + chunk + 4;

        if (std::memcmp (type, "IDAT", 4) == 0)
            break;

        if (std::memcmp (type, "tRNS", 4) == 0)
            facts.hasAlpha = true;

        if (length > size - chunk - 12)
            break;

        chunk += 12 + length;
    }

    return facts;
}

struct PngSource
{
    const juce::uint8* bytes;
    size_t size, position;
};

void readPngSourceBytes (png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<PngSource*> (png_get_io_ptr (png));

    if (count > source->size - source->position)
        png_error (png, "truncated");

    std::memcpy (out, source->bytes + source->position, count);
    source->position += count;
}

void ignorePngWarning (png_structp, png_const_charp) {}

void failPngRead (png_structp png, png_const_charp)
{
    png_longjmp (png, 1);
}

/** The header of an 8-bit RGB picture without transparency, not interlaced;
    false for any other kind or a damaged one. */
bool readRgbPngHeader (png_structp png, png_infop info, PngSource& source, int& width, int& height)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    png_set_read_fn (png, &source, readPngSourceBytes);
    png_read_info (png, info);
    width = (int) png_get_image_width (png, info);
    height = (int) png_get_image_height (png, info);

    return png_get_bit_depth (png, info) == 8 && png_get_color_type (png, info) == PNG_COLOR_TYPE_RGB
           && png_get_interlace_type (png, info) == PNG_INTERLACE_NONE && png_get_valid (png, info, PNG_INFO_tRNS) == 0;
}

/** The rows into the pixels, or, halved, each pixel the rounded mean of its
    2 x 2 block (what drawing the picture at half size gives). rowPair holds
    two rows of the picture. */
bool readRgbPngRows (png_structp png, int width, int height, bool halved, juce::uint8* rowPair,
                     const juce::Image::BitmapData& pixels)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    for (int y = 0; y < height; ++y)
    {
        auto* row = rowPair + (halved && (y & 1) != 0 ? width * 3 : 0);
        png_read_row (png, row, nullptr);

        if (! halved)
        {
            for (int x = 0; x < width; ++x)
                reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (x, y))->setARGB (0xff, row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
        }
        else if ((y & 1) != 0)
        {
            const int lastX = width / 2 - 1;

            for (int x = 0; x <= lastX; ++x)
            {
                // The framework's scaler covers the last column a shade short of
                // full, over black: c * 255 / 256.
                const int cover = x == lastX ? 255 : 256;
                const auto* a = rowPair + x * 6;
                const auto* b = row + x * 6;
                const auto mean = [a, b, cover] (int c)
                { return (juce::uint8) ((((a[c] + a[c + 3] + b[c] + b[c + 3] + 2) >> 2) * cover) >> 8); };

                reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (x, y / 2))->setARGB (0xff, mean (0), mean (1), mean (2));
            }
        }
    }

    return true;
}

/** An 8-bit RGB picture decoded row by row straight into an image of its own
    size or of half its size. The framework's decoder first fills a four-byte
    buffer the size of the whole picture, and on a large picture touching that
    memory costs more than the decoding. Other pictures and sizes give an
    invalid image. */
juce::Image decodeRgbPngRows (const void* data, size_t size, int shownWidth, int shownHeight)
{
    auto* png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, failPngRead, ignorePngWarning);

    if (png == nullptr)
        return {};

    auto* info = png_create_info_struct (png);
    PngSource source { static_cast<const juce::uint8*> (data), size, 0 };
    int width = 0, height = 0;
    juce::Image shown;

    if (info != nullptr && readRgbPngHeader (png, info, source, width, height))
    {
        const bool halved = width == shownWidth * 2 && height == shownHeight * 2;

        if (halved || (width == shownWidth && height == shownHeight))
        {
            shown = juce::Image (juce::Image::RGB, shownWidth, shownHeight, false, juce::SoftwareImageType());
            juce::HeapBlock<juce::uint8> rowPair ((size_t) width * 3 * 2);
            bool complete = false;

            {
                const juce::Image::BitmapData pixels (shown, juce::Image::BitmapData::writeOnly);
                complete = readRgbPngRows (png, width, height, halved, rowPair.get(), pixels);
            }

            if (! complete)
                shown = {};
        }
    }

    png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
    return shown;
}

/** Pixels that are decoded from the embedded PNG the first time anything reads
    or draws them, so a component that is never shown costs no decoding. When a
    shown size is given, the picture is kept at that size, scaled as drawing it
    there would scale it. */
class LazyPngPixels : public juce::ImagePixelData
{
public:
    LazyPngPixels (const void* pngData, size_t pngSize, const PngFacts& facts, int shownWidth, int shownHeight)
        : ImagePixelData (facts.hasAlpha ? juce::Image::ARGB : juce::Image::RGB, shownWidth, shownHeight),
          data (pngData),
          size (pngSize)
    {
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        return decoded().getPixelData()->createLowLevelContext();
    }

    Ptr clone() override { return decoded().getPixelData()->clone(); }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
    {
        decoded().getPixelData()->initialiseBitmapData (bitmap, x, y, mode);
    }

private:
    juce::Image& decoded()
    {
        std::call_once (decodeOnce, [this] { image = decode(); });
        return image;
    }

    juce::Image decode() const
    {
        if (pixelFormat == juce::Image::RGB)
            if (auto picture = decodeRgbPngRows (data, size, width, height); picture.isValid())
                return picture;

        auto picture = juce::ImageFileFormat::loadFrom (data, size);

        if (! picture.isValid())
            return juce::Image (pixelFormat, width, height, true, juce::SoftwareImageType());

        if (picture.getFormat() != pixelFormat)
            picture = picture.convertedToFormat (pixelFormat);

        if (picture.getWidth() == width && picture.getHeight() == height)
            return picture;

        juce::Image shown (pixelFormat, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (shown);
        g.drawImage (picture, 0, 0, width, height, 0, 0, picture.getWidth(), picture.getHeight());
        return shown;
    }

    const void* data;
    size_t size;
    std::once_flag decodeOnce;
    juce::Image image;
};

juce::Image lazyImage (const char* name, int shownWidth, int shownHeight)
{
#if V7310_HAS_RESOURCES
    // BinaryData names a file "knob_strip.png" as "knob_strip_png"
    const auto resourceName = juce::String (name) + "_png";
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size);

    if (data == nullptr || size <= 0)
        return {};

    const auto facts = readPngFacts (data, (size_t) size);

    if (! facts)
        return juce::ImageCache::getFromMemory (data, size);

    if (shownWidth <= 0 || shownHeight <= 0)
    {
        shownWidth = facts->width;
        shownHeight = facts->height;
    }

    // One image a picture and size, shared through the framework's cache
    // (which lets it go once no component holds it).
    const auto key = (juce::int64) (juce::String (resourceName) + "@" + juce::String (shownWidth) + "x"
                                     + juce::String (shownHeight)).hashCode64();

    if (auto cached = juce::ImageCache::getFromHashCode (key); cached.isValid())
        return cached;

    juce::Image image (new LazyPngPixels (data, (size_t) size, *facts, shownWidth, shownHeight));
    juce::ImageCache::addImageToCache (image, key);
    return image;
#else
    juce::ignoreUnused (name, shownWidth, shownHeight);
    return {};
#endif
}
} // namespace

juce::Image get (const char* name) { return lazyImage (name, 0, 0); }

juce::Image getAtSize (const char* name, int width, int height) { return lazyImage (name, width, height); }

juce::Image getDecoded (const char* name)
{
    auto picture = get (name);

    // A picture is decoded by its first reader.
    if (picture.isValid())
    {
        const juce::Image::BitmapData pixels (picture, 0, 0, 1, 1);
    }

    return picture;
}
} // namespace SkinImages
