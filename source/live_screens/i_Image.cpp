/*
 * Paints one of two skin pictures, chosen at construction, as a keyboard backdrop: the top bar
 * tiled across the width, or the side panel faded over a flat fill.
 */
#include "live_screens/i_Image.h"

#include "widgets/SkinImages.h"

i_Image::i_Image (int imageKind)
    : kind (imageKind), image (SkinImages::get (imageKind == topBar ? "kbd_top_bar" : "kbd_side_panel"))
{
}

void i_Image::paint (juce::Graphics& g)
{
    const int w = getWidth();

    if (kind == topBar)
    {
        // Stretched tiles give the lower rows, unscaled tiles the top 30.
        for (int i = 0; i <= w / 600; ++i)
            g.drawImage (image, 600 * i, 0, 600, 51, 0, 0, image.getWidth(), image.getHeight());

        // One tile more than the width needs, so a part tile covers the edge; a width of 1000
        // draws tiles 0 to 2.
        for (int i = 0; i <= w / 400; ++i)
            g.drawImageAt (image, 400 * i, 0);
    }
    else if (kind == sidePanel)
    {
        g.fillAll (juce::Colour (0xff17191c));
        g.setOpacity (0.78f);
        // The source's top 78 rows are squeezed into 40 at 78% opacity.
        g.drawImage (image, 0, 0, w, 40, 0, 0, w, 78);
    }
}
