#include "widgets/DovGrid.h"

#include "object_model/ObjectBank.h"
#include "object_model/RZ7Class.h"
#include "widgets/SkinImages.h"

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
    if (! canvas.isValid() || canvas.getWidth() != juce::jmax (1, gridWidth) || canvas.getHeight() != juce::jmax (1, gridHeight))
        canvas = juce::Image (juce::Image::RGB, juce::jmax (1, gridWidth), juce::jmax (1, gridHeight), true);

    const auto& stretched = scaledBackground();

    // black, then the background at 0.9: the same for every paint of this size
    if (baseLayerCache.getBounds() != canvas.getBounds())
    {
        baseLayerCache = juce::Image (juce::Image::RGB, canvas.getWidth(), canvas.getHeight(), false);
        juce::Graphics base (baseLayerCache);
        base.fillAll (juce::Colour (0xff000000));
        base.setOpacity (0.9f);
        base.drawImageAt (stretched, 0, 0);
    }

    juce::Graphics g (canvas);
    g.drawImageAt (baseLayerCache, 0, 0);

    paintRows (g);
    paintScrollStrip (g);

    g.setOpacity (0.2f);
    g.drawImageAt (stretched, 0, 0);
}

const juce::Image& DovGrid::scaledBackground()
{
    const int w = juce::jmax (1, gridWidth), h = juce::jmax (1, gridHeight);

    // Grids of one size share the stretched picture.
    if (scaledBackgroundCache.getWidth() != w || scaledBackgroundCache.getHeight() != h)
    {
        scaledBackgroundCache = SkinImages::getAtSize ("list_background", w, h);
        baseLayerCache = {};
    }

    return scaledBackgroundCache;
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
