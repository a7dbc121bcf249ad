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
    const int keep = currentId;
    currentId = 0;
    postEventWord (7);
    currentId = keep;
}

//==============================================================================
int DovGrid::runMenu (const juce::PopupMenu& menu, juce::LookAndFeel* look)
{
    if (menuRunner)
        return menuRunner (menu, look);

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

    const int chosen = runMenu (menu, look);
    return chosen > 0 ? chosen - 1 : menuDismissed;
}

int DovGrid::chooseSubCategoryFromMenu (int category, juce::LookAndFeel* look)
{
    juce::PopupMenu menu;

    for (int n = 1; n <= 20; ++n)
    {
        const auto name = ObjectBank::getProgramSubCategoryName (category, n);
        if (name.isNotEmpty())
            menu.addItem (n + 1, name, true, false);
    }

    if (menu.getNumItems() == 0)
        return menuDismissed;

    const int chosen = runMenu (menu, look);
    return chosen > 0 ? chosen - 1 : menuDismissed;
}

//==============================================================================
void DovGrid::paint (juce::Graphics& g)
{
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
    const int w = juce::jmax (1, gridWidth), h = juce::jmax (1, gridHeight);

    if (! canvas.isValid() || canvas.getWidth() != w || canvas.getHeight() != h)
        canvas = juce::Image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());

    if (backdrop == nullptr || backdrop->width != w || backdrop->height != h)
        backdrop = backdropFor (w, h);

    backdrop->copyBaseTo (canvas);

    {
        juce::Graphics g (canvas);
        paintRows (g);
        paintScrollStrip (g);
    }

    backdrop->veil (canvas);
}

//==============================================================================
DovGrid::Backdrop::Backdrop (const juce::Image& stretched)
    : width (stretched.getWidth()), height (stretched.getHeight())
{
    // The renderer blends a picture drawn at an opacity into each channel d
    // as min (255, (e s >> 8) + (d (256 - (e a >> 8)) >> 8)), s and a the
    // picture's premultiplied channel and alpha; e is the opacity's level
    // plus one for the first pixel of a line and that weighed by 255 / 256
    // for the rest of it. The same sums, worked out once.
    struct Level
    {
        explicit Level (float opacity)
            : first ((juce::uint32) juce::Colours::black.withAlpha (opacity).getAlpha() + 1u),
              rest ((255u * first) >> 8)
        {
        }

        juce::uint32 at (int x) const noexcept { return x == 0 ? first : rest; }
        const juce::uint32 first, rest;
    };

    const Level baseLevel (0.9f), veilLevel (0.2f);
    const size_t lineBytes = (size_t) width * 3;

    base.resize (lineBytes * (size_t) height);
    veilShare.resize (base.size());
    veilKeep.resize (base.size());

    const juce::Image::BitmapData from (stretched, juce::Image::BitmapData::readOnly);
    const bool hasAlpha = stretched.getFormat() == juce::Image::ARGB;
    const int channel[] = { juce::PixelRGB::indexR, juce::PixelRGB::indexG, juce::PixelRGB::indexB };

    for (int y = 0; y < height; ++y)
    {
        const auto* in = from.getLinePointer (y);
        auto* baseLine = base.data() + (size_t) y * lineBytes;
        auto* shareLine = veilShare.data() + (size_t) y * lineBytes;
        auto* keepLine = veilKeep.data() + (size_t) y * lineBytes;

        for (int x = 0; x < width; ++x, in += from.pixelStride)
        {
            juce::PixelARGB s;

            if (hasAlpha)
                s = *reinterpret_cast<const juce::PixelARGB*> (in);
            else
                s.set (*reinterpret_cast<const juce::PixelRGB*> (in));

            const juce::uint32 rgb[] = { s.getRed(), s.getGreen(), s.getBlue() };
            const auto b = baseLevel.at (x), v = veilLevel.at (x);
            const auto at = (size_t) x * 3;

            for (int c = 0; c < 3; ++c)
            {
                baseLine[at + (size_t) channel[c]] = (juce::uint8) ((b * rgb[c]) >> 8); // over black
                shareLine[at + (size_t) channel[c]] = (juce::uint8) ((v * rgb[c]) >> 8);
                keepLine[at + (size_t) c] = (juce::uint8) (255 - ((v * s.getAlpha()) >> 8)); // 256 - cover, less one to fit a byte
            }
        }
    }
}

void DovGrid::Backdrop::copyBaseTo (juce::Image& target) const
{
    const juce::Image::BitmapData to (target, juce::Image::BitmapData::writeOnly);
    const size_t lineBytes = (size_t) width * 3;

    for (int y = 0; y < height; ++y)
        std::memcpy (to.getLinePointer (y), base.data() + (size_t) y * lineBytes, lineBytes);
}

void DovGrid::Backdrop::veil (juce::Image& target) const
{
    const juce::Image::BitmapData to (target, juce::Image::BitmapData::readWrite);
    const size_t lineBytes = (size_t) width * 3;

    for (int y = 0; y < height; ++y)
    {
        auto* d = to.getLinePointer (y);
        const auto* share = veilShare.data() + (size_t) y * lineBytes;
        const auto* keep = veilKeep.data() + (size_t) y * lineBytes;

        // One byte at a time, no branch: the compiler does many at once.
        for (size_t i = 0; i < lineBytes; ++i)
        {
            const juce::uint32 c = share[i] + ((d[i] * (keep[i] + 1u)) >> 8);
            d[i] = (juce::uint8) (c > 255 ? 255 : c);
        }
    }
}

std::shared_ptr<const DovGrid::Backdrop> DovGrid::backdropFor (int width, int height)
{
    // Grids of one size share theirs; the list background is stretched to it once.
    static std::vector<std::shared_ptr<const Backdrop>> kept;
    constexpr size_t sizesKept = 8;

    for (const auto& b : kept)
        if (b->width == width && b->height == height)
            return b;

    // A window resized again and again gives lists new heights: the oldest
    // size no list shows goes.
    if (kept.size() >= sizesKept)
        if (auto unused = std::find_if (kept.begin(), kept.end(), [] (const auto& b) { return b.use_count() == 1; }); unused != kept.end())
            kept.erase (unused);

    auto stretched = SkinImages::getAtSize ("list_background", width, height);

    if (! stretched.isValid())
        stretched = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType()); // draws nothing

    kept.push_back (std::make_shared<const Backdrop> (stretched));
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

    if (! juce::isPositiveAndBelow (index, (int) std::size (usualHeights)))
        return false;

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
        const int id = ids.getUnchecked (r);
        const bool selected = r == selectedRow;
        const auto weight = selected ? juce::Font::bold : juce::Font::plain;

        g.setColour (juce::Colour (0xff555555));
        g.drawRect (0, y, width, 1, 1);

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

        const int baseline = y + idFontSize + 3;

        g.setFont (juce::Font ("Arial", (float) idFontSize, weight));
        g.setColour (juce::Colour (selected ? selectedIdColour : idColour));
        g.drawSingleLineText (formatId (r), 7, baseline);

        g.setFont (juce::Font ("Arial", (float) nameFontSize, weight));
        g.setColour (juce::Colour (selected ? selectedNameColour : nameColour));
        g.drawSingleLineText (listed != nullptr ? listed->getObjectName (id) : juce::String(), columnWidth (0) + 6, baseline);

        g.setFont (juce::Font ("Arial", (float) categoryFontSize, weight));
        g.setColour (juce::Colour (selected ? selectedCategoryColour : categoryColour));
        g.drawText (rowSideText (id), 0, baseline - 6, listWidth - 8, 20, juce::Justification::bottomRight, true);
    }
}
