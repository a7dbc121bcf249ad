#include "widgets/SkinImages.h"

#if V7310_HAS_RESOURCES
#include <BinaryData.h>
#endif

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
