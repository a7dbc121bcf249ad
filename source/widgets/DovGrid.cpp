/*
 * Lists one bank's objects as rows drawn into an off-screen RGB canvas, which paint then draws
 * unscaled. Each paint copies a shared Backdrop base (the stretched list background over black at
 * 0.9), draws the rows and scroll strip with a Graphics, then lets the same backdrop veil the
 * result with the picture at 0.2. Backdrops are kept per size in one static cache, which drops a
 * size no grid holds once it has eight, and can be built ahead for the usual list sizes. The
 * category menus go through runMenu, which a test can replace with menuRunner.
 */
#include "widgets/DovGrid.h"

#include "object_model/ObjectBank.h"
#include "object_model/RZ7Class.h"
#include "widgets/SkinImages.h"

#include <algorithm>
#include <cstring>
#include <iterator>

DovGrid::DovGrid (ObjectBank* bankToList)
    : bank (bankToList),
      background (SkinImages::get ("list_background"))
{
}

DovGrid::~DovGrid() = default;

void DovGrid::postNoneSelected()
{
    // The word is built while currentId reads 0, so it carries 0 as the number; restoring
    // afterwards leaves the grid's current number as it was.
    const int keep = currentId;
    currentId = 0;
    postEventWord (7);
    currentId = keep;
}

//==============================================================================
int DovGrid::runMenu (const juce::PopupMenu& menu, juce::LookAndFeel* look)
{
    // A set menuRunner replaces the whole showing path and receives the menu and look untouched.
    if (menuRunner)
        return menuRunner (menu, look);

    // The menu arrives const, so a copy takes the look-and-feel before it is shown.
    auto shown = menu;
    if (look != nullptr)
        shown.setLookAndFeel (look);
    return RZ7Class::showMenu (shown);
}

int DovGrid::chooseCategoryFromMenu (juce::LookAndFeel* look)
{
    juce::PopupMenu menu;

    // Only named categories: a blank item would send a category the
    // instrument does not have.
    for (int n = 1; n <= 20 && n < ObjectBank::numProgramCategories; ++n)
        menu.addItem (n + 1, ObjectBank::getProgramCategoryName (n), true, false);

    // Item ids are the category plus one, so picking category 3 answers item 4 and returns 3; a
    // dismissed menu answers 0 and becomes menuDismissed.
    const int chosen = runMenu (menu, look);
    return chosen > 0 ? chosen - 1 : menuDismissed;
}

int DovGrid::chooseSubCategoryFromMenu (int category, juce::LookAndFeel* look)
{
    juce::PopupMenu menu;

    // Unnamed sub-categories get no item, so the ids can have gaps, such as 2, 3 and 6, yet each
    // still maps back to its own number.
    for (int n = 1; n <= 20; ++n)
    {
        const auto name = ObjectBank::getProgramSubCategoryName (category, n);
        if (name.isNotEmpty())
            menu.addItem (n + 1, name, true, false);
    }

    // With no named sub-category the menu is never shown and the caller gets menuDismissed at
    // once.
    if (menu.getNumItems() == 0)
        return menuDismissed;

    const int chosen = runMenu (menu, look);
    return chosen > 0 ? chosen - 1 : menuDismissed;
}

//==============================================================================
void DovGrid::paint (juce::Graphics& g)
{
    // The canvas is rebuilt in full on every paint.
    renderToImage();
    g.drawImageAt (canvas, 0, 0);
}

juce::String DovGrid::rowSideText (int id) const
{
    auto* listed = listedBank();
    return listed != nullptr ? listed->getObjectCategoryName (id) : juce::String();
}

void DovGrid::renderToImage()
{
    // A zero or negative grid size still gives a 1 x 1 canvas, so neither the image nor the
    // backdrop is ever empty.
    const int w = juce::jmax (1, gridWidth), h = juce::jmax (1, gridHeight);

    // The canvas is recreated only when the size changes; otherwise copyBaseTo overwrites the old
    // pixels.
    if (! canvas.isValid() || canvas.getWidth() != w || canvas.getHeight() != h)
        canvas = juce::Image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());

    // Only the pointer is swapped; the old backdrop lives on as long as the cache or another grid
    // holds it.
    if (backdrop == nullptr || backdrop->width != w || backdrop->height != h)
        backdrop = backdropFor (w, h);

    // Base first, rows on top, veil last: the veil also tints everything the rows drew.
    backdrop->copyBaseTo (canvas);

    {
        // The Graphics lives in its own scope, so it is gone before veil opens the canvas's bitmap
        // data directly.
        juce::Graphics g (canvas);
        paintRows (g);
        paintScrollStrip (g);
    }

    backdrop->veil (canvas);
}

//==============================================================================
namespace
{
// The renderer blends a picture drawn at an opacity into each channel d as
// min (255, (e s >> 8) + (d (256 - (e a >> 8)) >> 8)), s and a the picture's
// premultiplied channel and alpha; e is the opacity's level plus one for the
// first pixel of a line and that weighed by 255 / 256 for the rest of it.
struct GridBlendLevel
{
    // For 0.2 the alpha byte is 51, so first is 52 and rest is (255 × 52) >> 8 = 51.
    explicit GridBlendLevel (float opacity)
        : first ((juce::uint32) juce::Colours::black.withAlpha (opacity).getAlpha() + 1u),
          rest ((255u * first) >> 8)
    {
    }

    /** 256 - cover over an opaque pixel. */
    juce::uint32 keepFirst() const noexcept { return 256u - ((first * 255u) >> 8); }
    // For the 0.2 veil, keepFirst is 256 − ((52 × 255) >> 8) = 205 and keepRest is 256 − ((51 ×
    // 255) >> 8) = 206.
    juce::uint32 keepRest() const noexcept { return 256u - ((rest * 255u) >> 8); }

    // first is at most 256 and rest at most 255, so every product with a byte stays within 16
    // bits.
    const juce::uint32 first, rest;
};

// The base level lays the stretched background over black; the veil level lays the same picture
// over the finished rows.
const GridBlendLevel gridBaseLevel (0.9f), gridVeilLevel (0.2f);
constexpr size_t gridPixelBytes = 3; // the canvas is RGB

/** One byte of the veil: the picture's share over what the canvas keeps.
    Every product fits 16 bits, which lets the compiler do many bytes at once. */
inline juce::uint8 veiled (juce::uint16 share, juce::uint8 picture, juce::uint8 canvas, juce::uint16 keep) noexcept
{
    // Example with an opaque picture at the veil's rest level: picture 200 and canvas 100 give (51
    // × 200 >> 8) + (100 × 206 >> 8) = 39 + 80 = 119. The clamp matters only when the sum passes
    // 255.
    const auto c = (juce::uint16) ((juce::uint16) (share * picture) >> 8) + (juce::uint16) ((juce::uint16) (canvas * keep) >> 8);
    return (juce::uint8) (c > 255 ? 255 : c);
}

inline juce::uint8 overBlack (juce::uint16 share, juce::uint8 picture) noexcept
{
    // Over black the canvas adds nothing, so only the picture's share is left; at level 256 a byte
    // comes through unchanged.
    return (juce::uint8) ((juce::uint16) (share * picture) >> 8);
}
} // namespace

DovGrid::Backdrop::Backdrop (const juce::Image& picture, int w, int h)
    : width (w), height (h)
{
    // shown holds width × 3 bytes per line with no padding, and copyBaseTo and veil index it the
    // same way.
    const size_t lineBytes = (size_t) width * gridPixelBytes;
    shown.resize (lineBytes * (size_t) height);

    // An invalid picture leaves shown all zero, because resize zero-fills it, so the base is plain
    // black; a veilKeep of 255 gives a keep of 256, which leaves the canvas as it is.
    if (! picture.isValid())
    {
        veilKeep.assign (shown.size(), 255); // nothing to draw: the veil keeps all
        return;
    }

    // An opaque picture stays opaque when stretched: the veil then covers
    // every pixel alike and needs no alpha kept.
    bool opaque = picture.getFormat() != juce::Image::ARGB;

    // An ARGB picture counts as opaque only if the AND of every pixel's alpha is 255, that is, if
    // no pixel is even partly transparent.
    if (! opaque)
    {
        const juce::Image::BitmapData from (picture, juce::Image::BitmapData::readOnly);
        juce::uint8 all = 255;

        for (int y = 0; y < from.height; ++y)
        {
            const auto* line = reinterpret_cast<const juce::PixelARGB*> (from.getLinePointer (y));

            for (int x = 0; x < from.width; ++x)
                all &= line[x].getAlpha();
        }

        opaque = all == 255;
    }

    // Only a picture with transparency gets a per-byte veilKeep; an empty one tells veil to use
    // the uniform keepFirst and keepRest.
    if (! opaque)
        veilKeep.resize (shown.size());

    // Each stretched row arrives as ARGB pixels: its colour bytes go into shown, and its alpha
    // only feeds veilKeep.
    SkinImages::scaleRows (picture, width, height, [this, lineBytes] (int y, const juce::PixelARGB* row)
    {
        auto* line = shown.data() + (size_t) y * lineBytes;
        const auto* in = reinterpret_cast<const juce::uint8*> (row);

        for (int x = 0; x < width; ++x, line += gridPixelBytes, in += sizeof (juce::PixelARGB))
        {
            // The channel index constants put each byte in place, since the RGB and ARGB formats
            // need not order their bytes alike.
            line[juce::PixelRGB::indexR] = in[juce::PixelARGB::indexR];
            line[juce::PixelRGB::indexG] = in[juce::PixelARGB::indexG];
            line[juce::PixelRGB::indexB] = in[juce::PixelARGB::indexB];
        }

        if (veilKeep.empty())
            return;

        auto* keep = veilKeep.data() + (size_t) y * lineBytes;

        for (int x = 0; x < width; ++x)
        {
            const auto share = x == 0 ? gridVeilLevel.first : gridVeilLevel.rest;
            // The same keep goes into all three bytes of a pixel, stored one lower so that 256
            // fits in a byte. An opaque pixel at rest level gives 255 − (51 × 255 >> 8) = 205,
            // read back as 206, which is keepRest; a clear pixel gives 255, read back as 256.
            std::fill_n (keep + (size_t) x * gridPixelBytes, gridPixelBytes, (juce::uint8) (255 - ((share * row[x].getAlpha()) >> 8)));
        }
    });
}

void DovGrid::Backdrop::copyBaseTo (juce::Image& target) const
{
    // writeOnly is enough because every pixel byte of each line is rewritten from shown.
    const juce::Image::BitmapData to (target, juce::Image::BitmapData::writeOnly);
    const size_t lineBytes = (size_t) width * gridPixelBytes;
    const auto first = (juce::uint16) gridBaseLevel.first, rest = (juce::uint16) gridBaseLevel.rest;

    for (int y = 0; y < height; ++y)
    {
        auto* d = to.getLinePointer (y);
        const auto* s = shown.data() + (size_t) y * lineBytes;

        // Bytes are walked flat, three to a pixel; the first pixel of each line takes the higher
        // first level.
        for (size_t i = 0; i < gridPixelBytes; ++i)
            d[i] = overBlack (first, s[i]);

        for (size_t i = gridPixelBytes; i < lineBytes; ++i)
            d[i] = overBlack (rest, s[i]);
    }
}

void DovGrid::Backdrop::veil (juce::Image& target) const
{
    // readWrite, because each new byte blends in the byte the rows left there.
    const juce::Image::BitmapData to (target, juce::Image::BitmapData::readWrite);
    const size_t lineBytes = (size_t) width * gridPixelBytes;
    const auto first = (juce::uint16) gridVeilLevel.first, rest = (juce::uint16) gridVeilLevel.rest;
    const auto keepFirst = (juce::uint16) gridVeilLevel.keepFirst(), keepRest = (juce::uint16) gridVeilLevel.keepRest();

    for (int y = 0; y < height; ++y)
    {
        auto* d = to.getLinePointer (y);
        const auto* s = shown.data() + (size_t) y * lineBytes;

        // An empty veilKeep means an opaque picture, so each pixel keeps the same share of the
        // canvas.
        if (veilKeep.empty())
        {
            for (size_t i = 0; i < gridPixelBytes; ++i)
                d[i] = veiled (first, s[i], d[i], keepFirst);

            for (size_t i = gridPixelBytes; i < lineBytes; ++i)
                d[i] = veiled (rest, s[i], d[i], keepRest);
        }
        else
        {
            const auto* keep = veilKeep.data() + (size_t) y * lineBytes;

            for (size_t i = 0; i < gridPixelBytes; ++i)
                d[i] = veiled (first, s[i], d[i], (juce::uint16) (keep[i] + 1));

            for (size_t i = gridPixelBytes; i < lineBytes; ++i)
                d[i] = veiled (rest, s[i], d[i], (juce::uint16) (keep[i] + 1));
        }
    }
}

std::vector<std::shared_ptr<const DovGrid::Backdrop>>& DovGrid::keptBackdrops()
{
    // A single cache for every grid in the process, created on first use.
    static std::vector<std::shared_ptr<const Backdrop>> kept;
    return kept;
}

bool DovGrid::isBackdropReady (int width, int height)
{
    const auto& kept = keptBackdrops();
    // Only checks; unlike backdropFor, it never builds or removes a backdrop.
    return std::any_of (kept.begin(), kept.end(), [width, height] (const auto& b) { return b->width == width && b->height == height; });
}

std::shared_ptr<const DovGrid::Backdrop> DovGrid::backdropFor (int width, int height)
{
    // Grids of one size share theirs.
    auto& kept = keptBackdrops();
    // Once eight sizes are kept, a new size removes the earliest-added backdrop that only the
    // cache holds (use_count 1). If grids hold every one, nothing is removed and the cache grows
    // past eight.
    constexpr size_t sizesKept = 8;

    // A match is returned shared, so every grid of that size paints from the same bytes.
    for (const auto& b : kept)
        if (b->width == width && b->height == height)
            return b;

    // A window resized again and again gives lists new heights: the oldest
    // size no list shows goes.
    if (kept.size() >= sizesKept)
        if (auto unused = std::find_if (kept.begin(), kept.end(), [] (const auto& b) { return b.use_count() == 1; }); unused != kept.end())
            kept.erase (unused);

    // Stretched from the picture at its own size, decoded once for all sizes.
    kept.push_back (std::make_shared<const Backdrop> (SkinImages::get ("list_background"), width, height));
    // The newest entry is at the back, so it is the last one the front-first search for a
    // removable backdrop reaches.
    return kept.back();
}

void DovGrid::prepareBackdrop (int width, int height)
{
    backdropFor (width, height);
}

bool DovGrid::prepareUsualBackdrop (int index)
{
    // The sizes the screens give their lists: 14, 16, 18 and 20 rows.
    static constexpr int usualHeights[usualBackdrops] = { 476, 544, 612, 680 };

    // An index outside 0 to 3 builds nothing.
    if (! juce::isPositiveAndBelow (index, (int) std::size (usualHeights)))
        return false;

    // It goes into the shared cache, where backdropFor later finds it for a grid of usualWidth and
    // that height.
    backdropFor (usualWidth, usualHeights[index]);
    return true;
}

void DovGrid::paintRows (juce::Graphics& g)
{
    auto* listed = listedBank();
    const int width = rowsWidth();
    const int rows = paintableRows();

    for (int i = 0; i < rows; ++i)
    {
        const int y = i * rowHeight;
        const int r = topRow + i;
        // getUnchecked relies on paintableRows keeping topRow + i inside ids.
        const int id = ids.getUnchecked (r);
        const bool selected = r == selectedRow;
        const auto weight = selected ? juce::Font::bold : juce::Font::plain;

        g.setColour (juce::Colour (0xff555555));
        // A one-pixel grey separator runs along the top of each row; any fill drawn next covers
        // it.
        g.drawRect (0, y, width, 1, 1);

        // A fill colour of 0 means no fill in that state. The selected fill runs 3 pixels past the
        // row, while the unselected one stops a pixel short.
        if (selected && selectedFill != 0)
        {
            g.setColour (juce::Colour (selectedFill));
            g.fillRect (0, y, width, rowHeight + 3);
        }
        else if (! selected && unselectedFill != 0)
        {
            g.setColour (juce::Colour (unselectedFill));
            g.fillRect (0, y, width, rowHeight - 1);
        }

        // Example: with rowHeight 34 and idFontSize 14, row 2 sits at y 68 and puts its text
        // baseline at 85.
        const int baseline = y + idFontSize + 3;

        g.setFont (juce::Font ("Arial", (float) idFontSize, weight));
        g.setColour (juce::Colour (selected ? selectedIdColour : idColour));
        // formatId is given the row index, not the object's id.
        g.drawSingleLineText (formatId (r), 7, baseline);

        g.setFont (juce::Font ("Arial", (float) nameFontSize, weight));
        g.setColour (juce::Colour (selected ? selectedNameColour : nameColour));
        g.drawSingleLineText (listed != nullptr ? listed->getObjectName (id) : juce::String(), columnWidth (0) + 6, baseline);

        g.setFont (juce::Font ("Arial", (float) categoryFontSize, weight));
        g.setColour (juce::Colour (selected ? selectedCategoryColour : categoryColour));
        // The side text is right-aligned in a box 20 high that starts 6 above the baseline and
        // ends 8 short of listWidth, and it is shortened with an ellipsis when it does not fit.
        g.drawText (rowSideText (id), 0, baseline - 6, listWidth - 8, 20, juce::Justification::bottomRight, true);
    }
}
