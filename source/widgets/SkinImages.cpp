#include "widgets/SkinImages.h"

#if V7310_HAS_RESOURCES
#include <BinaryData.h>
#endif

#include <png.h>

#if defined (__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace SkinImages
{
namespace
{
struct PngFacts
{
    int width = 0, height = 0;
    bool hasAlpha = false;

    /** A copy of the picture at the size it is shown at, a PNG of its own
        kept in a "haLF" chunk before the pixels; null when there is none. */
    const juce::uint8* shownCopy = nullptr;
    size_t shownCopySize = 0;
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

        if (std::memcmp (type, "haLF", 4) == 0)
        {
            facts.shownCopy = bytes + chunk + 8;
            facts.shownCopySize = length;
        }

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

/** The header of an 8-bit RGB or RGBA picture without a transparency chunk,
    not interlaced; 0 for any other kind or a damaged one, else its bytes a
    pixel (3 or 4). */
int readPngRowsHeader (png_structp png, png_infop info, PngSource& source, int& width, int& height)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return 0;

    png_set_read_fn (png, &source, readPngSourceBytes);

    // Pictures built into the program: their checksums were checked when
    // they were made, and computing them again costs a good part of a decode.
   #ifdef PNG_IGNORE_ADLER32
    png_set_option (png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
   #endif
    png_set_crc_action (png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);

    png_read_info (png, info);
    width = (int) png_get_image_width (png, info);
    height = (int) png_get_image_height (png, info);
    const auto colourType = png_get_color_type (png, info);

    if (png_get_bit_depth (png, info) != 8 || png_get_interlace_type (png, info) != PNG_INTERLACE_NONE
        || png_get_valid (png, info, PNG_INFO_tRNS) != 0)
        return 0;

    return colourType == PNG_COLOR_TYPE_RGB ? 3 : colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 0;
}

/** The rows into the pixels: straight into each line of the image (the
    reader told to give blue first, the order the framework's pixels keep), RGBA
    then premultiplied as the framework's decoder stores it; or, halved (RGB
    only), each pixel the rounded mean of its 2 x 2 block (what drawing the
    picture at half size gives). rowPair holds two rows of the picture. */
bool readPngRows (png_structp png, int width, int height, int channels, bool halved, juce::uint8* rowPair,
                  const juce::Image::BitmapData& pixels)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    static_assert (sizeof (juce::PixelRGB) == 3 && sizeof (juce::PixelARGB) == 4);

    if (! halved)
    {
       #if JUCE_LITTLE_ENDIAN
        png_set_bgr (png);

        for (int y = 0; y < height; ++y)
        {
            auto* line = pixels.getLinePointer (y);
            png_read_row (png, line, nullptr);

            if (channels == 4)
                for (int x = 0; x < width; ++x)
                    reinterpret_cast<juce::PixelARGB*> (line)[x].premultiply();
        }
       #else
        for (int y = 0; y < height; ++y)
        {
            png_read_row (png, rowPair, nullptr);
            auto* line = pixels.getLinePointer (y);

            for (int x = 0; x < width; ++x, line += pixels.pixelStride)
            {
                const auto* p = rowPair + x * channels;

                if (channels == 4)
                {
                    auto* pixel = reinterpret_cast<juce::PixelARGB*> (line);
                    pixel->setARGB (p[3], p[0], p[1], p[2]);
                    pixel->premultiply();
                }
                else
                {
                    reinterpret_cast<juce::PixelRGB*> (line)->setARGB (0xff, p[0], p[1], p[2]);
                }
            }
        }
       #endif

        return true;
    }

    for (int y = 0; y < height; ++y)
    {
        auto* row = rowPair + ((y & 1) != 0 ? width * 3 : 0);
        png_read_row (png, row, nullptr);

        if ((y & 1) != 0)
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

/** An 8-bit RGB or RGBA picture decoded row by row straight into an image of
    its own size (RGB or ARGB), or an RGB one of half its size. The framework's
    decoder first fills a four-byte buffer the size of the whole picture, and
    on a large picture touching that memory costs more than the decoding.
    Other pictures and sizes give an invalid image. */
juce::Image decodePngRows (const void* data, size_t size, int shownWidth, int shownHeight)
{
    auto* png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, failPngRead, ignorePngWarning);

    if (png == nullptr)
        return {};

    auto* info = png_create_info_struct (png);
    PngSource source { static_cast<const juce::uint8*> (data), size, 0 };
    int width = 0, height = 0;
    juce::Image shown;

    if (const int channels = info != nullptr ? readPngRowsHeader (png, info, source, width, height) : 0; channels != 0)
    {
        const bool halved = channels == 3 && width == shownWidth * 2 && height == shownHeight * 2;

        if (halved || (width == shownWidth && height == shownHeight))
        {
            shown = juce::Image (channels == 4 ? juce::Image::ARGB : juce::Image::RGB, shownWidth, shownHeight, false,
                                 juce::SoftwareImageType());
            juce::HeapBlock<juce::uint8> rowPair ((size_t) width * (size_t) channels * 2);
            bool complete = false;

            {
                const juce::Image::BitmapData pixels (shown, juce::Image::BitmapData::writeOnly);
                complete = readPngRows (png, width, height, channels, halved, rowPair.get(), pixels);
            }

            if (! complete)
                shown = {};
        }
    }

    png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
    return shown;
}

/** The step-by-step source positions, in 1/256 pixel, that the framework's
    renderer walks along one line of n destination pixels from a to b. */
struct RendererSteps
{
    RendererSteps (int from, int to, int steps, int offset) noexcept
        : n (from + offset), numSteps (steps), step ((to - from) / steps), modulo ((to - from) % steps)
    {
        remainder = modulo;

        if (modulo <= 0)
        {
            modulo += numSteps;
            remainder += numSteps;
            --step;
        }

        modulo -= numSteps;
    }

    int next() noexcept
    {
        const int current = n;
        modulo += remainder;
        n += step;

        if (modulo > 0)
        {
            modulo -= numSteps;
            ++n;
        }

        return current;
    }

    int n, numSteps, step, modulo, remainder = 0;
};

using RowTaker = std::function<void (int, const juce::PixelARGB*)>;

/** Pictures with alpha big enough to have edges are scaled with our sums
    below; others by the renderer. */
bool isScaledAsDrawn (const juce::Image& picture, int width, int height)
{
    return picture.getFormat() == juce::Image::ARGB && picture.getWidth() >= 2 && picture.getHeight() >= 2 && width >= 2 && height >= 2;
}

/** The sums below are kept less 32768 (their top bit flipped), so that
    they fit signed 16 bits: then two of them weighted are one multiply-add. */
constexpr juce::uint16 sumBias = 0x8000;

/** Each of count columns of a picture line (4 bytes a pixel) as its left
    pixel and the next weighted by 256 - weight and weight. */
void weighColumns (const juce::uint8* line, const int* offsets, const juce::uint16* weights, int count, juce::uint16* sums) noexcept
{
    int i = 0;

   #if defined (__SSE2__)
    const auto zero = _mm_setzero_si128();
    const auto bias = _mm_set1_epi32 (sumBias);
    const auto pixelPair = [line, offsets, zero] (int column)
    {
        juce::uint32 left, right;
        std::memcpy (&left, line + offsets[column], 4);
        std::memcpy (&right, line + offsets[column] + 4, 4);
        // Each channel of the left pixel beside the same of the right one.
        return _mm_unpacklo_epi8 (_mm_unpacklo_epi8 (_mm_cvtsi32_si128 ((int) left), _mm_cvtsi32_si128 ((int) right)), zero);
    };
    const auto weightPair = [weights] (int column)
    { return _mm_set1_epi32 ((int) (((juce::uint32) weights[column] << 16) | (256u - weights[column]))); };

    for (; i + 2 <= count; i += 2)
    {
        const auto first = _mm_sub_epi32 (_mm_madd_epi16 (pixelPair (i), weightPair (i)), bias);
        const auto second = _mm_sub_epi32 (_mm_madd_epi16 (pixelPair (i + 1), weightPair (i + 1)), bias);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (sums + i * 4), _mm_packs_epi32 (first, second));
    }
   #endif

    for (; i < count; ++i)
    {
        const auto* left = line + offsets[i];
        const auto subX = weights[i], rest = (juce::uint16) (256 - subX);

        for (int k = 0; k < 4; ++k)
            sums[i * 4 + k] = (juce::uint16) ((rest * left[k] + subX * left[k + 4]) ^ sumBias);
    }
}

/** Two rows of such sums weighted by 256 - subY and subY, each channel
    (128 * 256 + the sum) / 65536. */
void weighRows (const juce::uint16* top, const juce::uint16* bottom, int subY, juce::uint8* out, int count) noexcept
{
    const auto keepY = (juce::uint32) (256 - subY), takeY = (juce::uint32) subY;
    int i = 0;

   #if defined (__SSE2__)
    // The 32768s taken off come back with the rounding.
    const auto weights = _mm_set1_epi32 ((int) ((takeY << 16) | keepY));
    const auto bias = _mm_set1_epi32 (32768 * 256 + 128 * 256);

    for (; i + 8 <= count; i += 8)
    {
        const auto t = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (top + i));
        const auto b = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (bottom + i));
        const auto lo = _mm_srli_epi32 (_mm_add_epi32 (_mm_madd_epi16 (_mm_unpacklo_epi16 (t, b), weights), bias), 16);
        const auto hi = _mm_srli_epi32 (_mm_add_epi32 (_mm_madd_epi16 (_mm_unpackhi_epi16 (t, b), weights), bias), 16);
        const auto words = _mm_packs_epi32 (lo, hi);
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (out + i), _mm_packus_epi16 (words, words));
    }
   #endif

    for (; i < count; ++i)
        out[i] = (juce::uint8) ((256 * 128 + keepY * (juce::uint32) (top[i] ^ sumBias) + takeY * (juce::uint32) (bottom[i] ^ sumBias)) >> 16);
}

/** A picture with alpha drawn at another size onto a clear image as the
    framework's renderer draws it at its default quality: each pixel the 2 x 2
    mean weighted by its centre's position in 1/256 pixel, the outer half pixel
    averaged along the edge only, the corners copied. The same integer sums,
    but a picture row's horizontal part taken once for all the shown rows that
    lie between it and the next (16-bit sums, which lets the compiler do many
    channels at once), so that each shown row is two of those rows weighted,
    and the position walk made once for all rows. Where the renderer covers
    the far column only in part (a scale factor a float cannot hold) its
    pixels differ from ours by a level or two. Opaque pictures are scaled by
    the renderer itself, pixel for pixel. */
void scaleRowsAsDrawn (const juce::Image& picture, int width, int height, juce::Range<int> rows, const RowTaker& takeRow)
{
    const int sw = picture.getWidth(), sh = picture.getHeight();

    // The renderer's own mapping of pixel centres back into the picture. It
    // draws the first pixel of each line on its own and the rest as one run,
    // each walking its stretch in 1/256 pixel steps.
    const auto inverse = juce::AffineTransform::scale ((float) width / (float) sw, (float) height / (float) sh).inverted();
    const auto walkStart = [&inverse] (int x, int y, int count, bool across)
    {
        auto x1 = (float) x + 0.5f, y1 = (float) y + 0.5f;
        auto x2 = x1 + (float) count, y2 = y1;
        inverse.transformPoints (x1, y1, x2, y2);
        return across ? RendererSteps ((int) (x1 * 256.0f), (int) (x2 * 256.0f), count, -128)
                      : RendererSteps ((int) (y1 * 256.0f), (int) (y2 * 256.0f), count, -128);
    };

    std::vector<int> columns ((size_t) width);
    columns[0] = walkStart (0, 0, 1, true).n;
    auto run = walkStart (1, 0, width - 1, true);

    for (int x = 1; x < width; ++x)
        columns[(size_t) x] = run.next();

    constexpr int channels = 4;
    const int maxX = sw - 1, maxY = sh - 1;
    const juce::Image::BitmapData from (picture, juce::Image::BitmapData::readOnly);
    std::vector<juce::PixelARGB> row ((size_t) width);

    // The columns whose left neighbour and right one are both in the picture
    // (the walk only goes right, so they lie in one stretch).
    int interiorStart = width, interiorEnd = width;

    for (int x = 0; x < width; ++x)
    {
        if (juce::isPositiveAndBelow (columns[(size_t) x] >> 8, maxX))
        {
            interiorStart = juce::jmin (interiorStart, x);
            interiorEnd = x + 1;
        }
    }

    for (int x = interiorStart; x < interiorEnd; ++x)
        if (! juce::isPositiveAndBelow (columns[(size_t) x] >> 8, maxX))
            interiorEnd = interiorStart; // not one stretch after all: the careful way

    const int interiorCount = interiorEnd - interiorStart;

    // Where each interior column's left picture pixel lies in a line, and its weight.
    std::vector<int> interiorOffsets ((size_t) juce::jmax (0, interiorCount));
    std::vector<juce::uint16> interiorWeights ((size_t) juce::jmax (0, interiorCount));

    for (int i = 0; i < interiorCount; ++i)
    {
        interiorOffsets[(size_t) i] = (columns[(size_t) (interiorStart + i)] >> 8) * channels;
        interiorWeights[(size_t) i] = (juce::uint16) (columns[(size_t) (interiorStart + i)] & 255);
    }

    // The horizontal sums of the interior of a picture row, of two rows at a
    // time: the rows a shown row lies between differ in parity.
    std::vector<juce::uint16> rowSums[2];
    int rowSumsOf[2] = { -1, -1 };

    const auto horizontalSums = [&] (int pictureRow) -> const juce::uint16*
    {
        auto& sums = rowSums[pictureRow & 1];

        if (rowSumsOf[pictureRow & 1] != pictureRow)
        {
            sums.resize ((size_t) interiorCount * channels);
            weighColumns (from.getLinePointer (pictureRow), interiorOffsets.data(), interiorWeights.data(), interiorCount, sums.data());
            rowSumsOf[pictureRow & 1] = pictureRow;
        }

        return sums.data();
    };

    for (int y = rows.getStart(); y < rows.getEnd(); ++y)
    {
        // The walk along a row keeps its height.
        const int hiResY = walkStart (1, y, width - 1, false).n;
        const int loResY = hiResY >> 8, subY = hiResY & 255;
        const bool inside = juce::isPositiveAndBelow (loResY, maxY);
        const int edgeRow = loResY < 0 ? 0 : maxY;
        auto* out = reinterpret_cast<juce::uint8*> (row.data());
        const int fastEnd = inside ? interiorEnd : 0;

        // Between the edge columns, on a row between the edge rows, each
        // pixel is two rows' sums weighted: the loop without the edge cases.
        if (interiorStart < fastEnd)
            weighRows (horizontalSums (loResY), horizontalSums (loResY + 1), subY, out + interiorStart * channels, interiorCount * channels);

        for (int x = 0; x < width; ++x, out += 4)
        {
            if (x == interiorStart && x < fastEnd)
            {
                x = fastEnd - 1;
                out += (fastEnd - 1 - interiorStart) * channels;
                continue;
            }

            const int hiResX = columns[(size_t) x];
            const int loResX = hiResX >> 8;
            const auto subX = (juce::uint32) (hiResX & 255);
            juce::uint8 c[4] = { 0, 0, 0, 255 };

            if (juce::isPositiveAndBelow (loResX, maxX))
            {
                if (inside)
                {
                    const auto* p = from.getPixelPointer (loResX, loResY);
                    const auto* q = p + from.lineStride;

                    for (int k = 0; k < channels; ++k)
                    {
                        const auto left = (256 - (juce::uint32) subY) * p[k] + (juce::uint32) subY * q[k];
                        const auto right = (256 - (juce::uint32) subY) * p[k + channels] + (juce::uint32) subY * q[k + channels];
                        c[k] = (juce::uint8) ((256 * 128 + (256 - subX) * left + subX * right) >> 16);
                    }
                }
                else
                {
                    const auto* p = from.getPixelPointer (loResX, edgeRow);

                    for (int k = 0; k < channels; ++k)
                        c[k] = (juce::uint8) ((128 + (256 - subX) * p[k] + subX * p[k + from.pixelStride]) >> 8);
                }
            }
            else if (inside)
            {
                const auto* p = from.getPixelPointer (loResX < 0 ? 0 : maxX, loResY);

                for (int k = 0; k < channels; ++k)
                    c[k] = (juce::uint8) ((128 + (256 - (juce::uint32) subY) * p[k] + (juce::uint32) subY * p[k + from.lineStride]) >> 8);
            }
            else
            {
                const auto* p = from.getPixelPointer (juce::jlimit (0, maxX, loResX), juce::jlimit (0, maxY, loResY));
                std::memcpy (c, p, (size_t) channels);
            }

            std::memcpy (out, c, (size_t) channels);
        }

        takeRow (y, row.data());
    }
}

juce::Image scaledAsDrawn (const juce::Image& picture, int width, int height)
{
    const auto format = picture.getFormat();
    const bool ours = isScaledAsDrawn (picture, width, height);
    juce::Image shown (format, width, height, ! ours, juce::SoftwareImageType());

    if (! ours)
    {
        juce::Graphics g (shown);
        g.drawImage (picture, 0, 0, width, height, 0, 0, picture.getWidth(), picture.getHeight());
        return shown;
    }

    const juce::Image::BitmapData to (shown, juce::Image::BitmapData::writeOnly);
    scaleRowsAsDrawn (picture, width, height, { 0, height }, [&to] (int y, const juce::PixelARGB* row)
                      { std::memcpy (to.getLinePointer (y), row, (size_t) to.width * sizeof (juce::PixelARGB)); });
    return shown;
}

/** One picture's embedded data: a PNG, or a grid of PNG tiles that can each be
    decoded alone (see SkinImages.h). A plain PNG is one tile covering it. */
struct SkinSource
{
    struct Tile
    {
        const juce::uint8* data;
        size_t size;
        juce::Rectangle<int> area;
    };

    std::vector<Tile> tiles;
    int width = 0, height = 0, tileWidth = 0, tileHeight = 0;
    bool hasAlpha = false;

    /** An opaque picture's copy at the size it is shown at (see PngFacts);
        its area is its size, empty when there is none. */
    Tile shownCopy { nullptr, 0, {} };

    bool isTiled() const noexcept { return tiles.size() > 1; }

    /** The tile holding the whole area, or null. */
    const Tile* tileHolding (juce::Rectangle<int> area) const
    {
        if (! isTiled() || area.isEmpty())
            return nullptr;

        const int columns = (width + tileWidth - 1) / tileWidth;
        const auto index = (size_t) ((area.getY() / tileHeight) * columns + area.getX() / tileWidth);

        if (index >= tiles.size() || ! tiles[index].area.contains (area))
            return nullptr;

        return &tiles[index];
    }
};

const char tileMagic[8] = { 'S', 'K', 'N', 'T', 'I', 'L', 'E', 'S' };

/** The tile grid of a ".tiles" resource, its tiles checked against the sizes
    the grid gives them; nothing when any part is missing or does not fit. */
std::optional<SkinSource> readTiles (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    constexpr size_t headerSize = 8 + 4 * 4;

    if (size < headerSize || std::memcmp (bytes, tileMagic, sizeof (tileMagic)) != 0)
        return std::nullopt;

    SkinSource source;
    source.width = (int) bigEndian32 (bytes + 8);
    source.height = (int) bigEndian32 (bytes + 12);
    source.tileWidth = (int) bigEndian32 (bytes + 16);
    source.tileHeight = (int) bigEndian32 (bytes + 20);

    if (source.width <= 0 || source.height <= 0 || source.tileWidth <= 0 || source.tileHeight <= 0
        || source.width > 0x10000 || source.height > 0x10000)
        return std::nullopt;

    size_t position = headerSize;

    for (int y = 0; y < source.height; y += source.tileHeight)
    {
        for (int x = 0; x < source.width; x += source.tileWidth)
        {
            if (size - position < 4)
                return std::nullopt;

            const auto length = (size_t) bigEndian32 (bytes + position);
            position += 4;

            if (length > size - position)
                return std::nullopt;

            const juce::Rectangle<int> area (x, y, juce::jmin (source.tileWidth, source.width - x),
                                             juce::jmin (source.tileHeight, source.height - y));
            const auto facts = readPngFacts (bytes + position, length);

            if (! facts || facts->width != area.getWidth() || facts->height != area.getHeight()
                || (! source.tiles.empty() && facts->hasAlpha != source.hasAlpha))
                return std::nullopt;

            source.hasAlpha = facts->hasAlpha;
            source.tiles.push_back ({ bytes + position, length, area });
            position += length;
        }
    }

    return source;
}

/** One PNG at its stored size in the picture's format; blank when it cannot
    be decoded as the size it should have. */
juce::Image decodePng (const juce::uint8* data, size_t size, juce::Image::PixelFormat format, int width, int height)
{
    if (auto picture = decodePngRows (data, size, width, height); picture.isValid() && picture.getFormat() == format)
        return picture;

    auto picture = juce::ImageFileFormat::loadFrom (data, size);

    if (! picture.isValid() || picture.getWidth() != width || picture.getHeight() != height)
        return juce::Image (format, width, height, true, juce::SoftwareImageType());

    if (picture.getFormat() != format)
        picture = picture.convertedToFormat (format);

    return picture;
}

/** Keeps a tile's pixels alive while a reader holds a pointer into them. */
struct TileHold : public juce::Image::BitmapData::BitmapDataReleaser
{
    explicit TileHold (juce::Image held) : image (std::move (held)) {}
    juce::Image image;
};

/** Pixels that are decoded from the embedded data the first time anything
    reads or draws them, so a component that is never shown costs no decoding.
    A tiled picture decodes only the tile a read lies in (a filmstrip picture,
    a sheet cell), as long as no read has needed the whole of it. When a shown
    size is given, the picture is kept at that size, scaled as drawing it there
    would scale it. */
class LazySkinPixels : public juce::ImagePixelData
{
public:
    LazySkinPixels (SkinSource sourceToUse, int shownWidth, int shownHeight)
        : ImagePixelData (sourceToUse.hasAlpha ? juce::Image::ARGB : juce::Image::RGB, shownWidth, shownHeight),
          source (std::move (sourceToUse)),
          tileImages (source.tiles.size())
    {
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        return whole().getPixelData()->createLowLevelContext();
    }

    Ptr clone() override { return whole().getPixelData()->clone(); }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
    {
        if (mode == juce::Image::BitmapData::readOnly && isAtStoredSize())
        {
            if (const auto* tile = source.tileHolding ({ x, y, bitmap.width, bitmap.height }))
            {
                if (auto image = tileImage (*tile); image.isValid())
                {
                    image.getPixelData()->initialiseBitmapData (bitmap, x - tile->area.getX(), y - tile->area.getY(), mode);
                    bitmap.dataReleaser = std::make_unique<TileHold> (std::move (image));
                    return;
                }
            }
        }

        whole().getPixelData()->initialiseBitmapData (bitmap, x, y, mode);
    }

    int countDecodedTiles()
    {
        const std::lock_guard<std::mutex> hold (lock);

        if (wholeImage.isValid())
            return (int) source.tiles.size();

        return (int) std::count_if (tileImages.begin(), tileImages.end(), [] (const juce::Image& i) { return i.isValid(); });
    }

private:
    bool isAtStoredSize() const noexcept { return width == source.width && height == source.height; }

    /** The tile's pixels, decoded now if need be; invalid once the whole
        picture is decoded (reads go there then). */
    juce::Image tileImage (const SkinSource::Tile& tile)
    {
        const std::lock_guard<std::mutex> hold (lock);

        if (wholeImage.isValid())
            return {};

        auto& image = tileImages[(size_t) (&tile - source.tiles.data())];

        if (! image.isValid())
            image = decodePng (tile.data, tile.size, pixelFormat, tile.area.getWidth(), tile.area.getHeight());

        return image;
    }

    juce::Image& whole()
    {
        const std::lock_guard<std::mutex> hold (lock);

        if (! wholeImage.isValid())
        {
            wholeImage = decodeWhole();
            tileImages.clear();
        }

        return wholeImage;
    }

    juce::Image decodeWhole()
    {
        if (! source.isTiled())
        {
            const auto& png = source.tiles.front();

            // An opaque picture goes straight to its shown size: its copy kept
            // at that size when it has one, else halved if need be.
            if (pixelFormat == juce::Image::RGB)
            {
                if (const auto& copy = source.shownCopy; copy.area.getWidth() == width && copy.area.getHeight() == height)
                    if (auto picture = decodePngRows (copy.data, copy.size, width, height); picture.isValid())
                        return picture;

                if (auto picture = decodePngRows (png.data, png.size, width, height); picture.isValid())
                    return picture;
            }

            return toShownSize (decodePng (png.data, png.size, pixelFormat, source.width, source.height));
        }

        juce::Image picture (pixelFormat, source.width, source.height, false, juce::SoftwareImageType());

        for (size_t i = 0; i < source.tiles.size(); ++i)
        {
            const auto& tile = source.tiles[i];
            const auto part = tileImages[i].isValid() ? tileImages[i]
                                                      : decodePng (tile.data, tile.size, pixelFormat, tile.area.getWidth(), tile.area.getHeight());
            const juce::Image::BitmapData from (part, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData to (picture, tile.area.getX(), tile.area.getY(), tile.area.getWidth(), tile.area.getHeight(),
                                              juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < from.height; ++y)
                std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (from.width * from.pixelStride));
        }

        return toShownSize (std::move (picture));
    }

    juce::Image toShownSize (juce::Image picture) const
    {
        if (picture.getWidth() == width && picture.getHeight() == height)
            return picture;

        return scaledAsDrawn (picture, width, height);
    }

    const SkinSource source;
    std::mutex lock;
    std::vector<juce::Image> tileImages;
    juce::Image wholeImage;
};

std::optional<SkinSource> findSource (const char* name)
{
#if V7310_HAS_RESOURCES
    // BinaryData names a file "knob_strip.png" as "knob_strip_png"
    int size = 0;

    if (const auto* data = BinaryData::getNamedResource ((juce::String (name) + "_png").toRawUTF8(), size); data != nullptr && size > 0)
    {
        const auto facts = readPngFacts (data, (size_t) size);

        if (! facts)
            return std::nullopt;

        SkinSource source;
        source.width = source.tileWidth = facts->width;
        source.height = source.tileHeight = facts->height;
        source.hasAlpha = facts->hasAlpha;
        source.tiles.push_back ({ reinterpret_cast<const juce::uint8*> (data), (size_t) size, { facts->width, facts->height } });

        if (facts->shownCopy != nullptr && ! facts->hasAlpha)
            if (const auto copy = readPngFacts (facts->shownCopy, facts->shownCopySize); copy && ! copy->hasAlpha)
                source.shownCopy = { facts->shownCopy, facts->shownCopySize, { copy->width, copy->height } };

        return source;
    }

    if (const auto* data = BinaryData::getNamedResource ((juce::String (name) + "_tiles").toRawUTF8(), size); data != nullptr && size > 0)
        return readTiles (data, (size_t) size);
#else
    juce::ignoreUnused (name);
#endif

    return std::nullopt;
}

juce::Image lazyImage (const char* name, int shownWidth, int shownHeight)
{
    auto source = findSource (name);

    if (! source)
        return {};

    if (shownWidth <= 0 || shownHeight <= 0)
    {
        shownWidth = source->width;
        shownHeight = source->height;
    }

    // One image a picture and size, shared through the framework's cache
    // (which lets it go once no component holds it).
    const auto key = (juce::int64) (juce::String (name) + "@" + juce::String (shownWidth) + "x" + juce::String (shownHeight)).hashCode64();

    if (auto cached = juce::ImageCache::getFromHashCode (key); cached.isValid())
        return cached;

    juce::Image image (new LazySkinPixels (std::move (*source), shownWidth, shownHeight));
    juce::ImageCache::addImageToCache (image, key);
    return image;
}
} // namespace

juce::Image get (const char* name) { return lazyImage (name, 0, 0); }

juce::Image getAtSize (const char* name, int width, int height) { return lazyImage (name, width, height); }

juce::Image getDecoded (const char* name)
{
    auto picture = get (name);

    // A picture is decoded by its first reader; a read of the whole decodes all of it.
    if (picture.isValid())
    {
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    }

    return picture;
}

void scaleRows (const juce::Image& picture, int width, int height, const std::function<void (int, const juce::PixelARGB*)>& takeRow)
{
    scaleRows (picture, width, height, { 0, height }, takeRow);
}

void scaleRows (const juce::Image& picture, int width, int height, juce::Range<int> rows,
                const std::function<void (int, const juce::PixelARGB*)>& takeRow)
{
    rows = rows.getIntersectionWith ({ 0, juce::jmax (0, height) });

    if (isScaledAsDrawn (picture, width, height))
    {
        scaleRowsAsDrawn (picture, width, height, rows, takeRow);
        return;
    }

    if (rows.isEmpty())
        return;

    const auto shown = scaledAsDrawn (picture, width, height);
    const juce::Image::BitmapData from (shown, juce::Image::BitmapData::readOnly);
    std::vector<juce::PixelARGB> row ((size_t) width);

    for (int y = rows.getStart(); y < rows.getEnd(); ++y)
    {
        for (int x = 0; x < width; ++x)
            row[(size_t) x] = from.getPixelColour (x, y).getPixelARGB();

        takeRow (y, row.data());
    }
}

void drawScaled (juce::Graphics& g, const juce::Image& picture, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh)
{
    const juce::Graphics::ScopedSaveState state (g);

    if (g.reduceClipRegion (dx, dy, dw, dh))
        g.drawImage (picture, dx, dy, dw, dh, sx, sy, sw, sh);
}

int countDecodedTiles (const juce::Image& picture)
{
    if (auto* pixels = dynamic_cast<LazySkinPixels*> (picture.getPixelData()))
        return pixels->countDecodedTiles();

    return 0;
}
} // namespace SkinImages
