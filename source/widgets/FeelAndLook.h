#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The skin holder of the textured surfaces: panel backgrounds, the framed
    brushed-metal panel, the selection frame, the black grid backing and the
    textured column caption. One lives in the engine; it is never shown.

    Every routine draws into the given context in the painted component's
    coordinates. A colour argument of 0 fills nothing. */
class FeelAndLook : public juce::Component
{
public:
    FeelAndLook();

    void drawTiledTexture (juce::Graphics& g, int x, int y, int w, int h, juce::uint32 fillColour);
    void paintPanelBackground (juce::Graphics& g, int x, int y, int w, int h, juce::uint32 fillColour);
    void tileTexture1 (juce::Graphics& g, int x, int y, int w, int h, juce::uint32 fillColour);
    void tileTexture3 (juce::Graphics& g, int x, int y, int w, int h, juce::uint32 fillColour);
    void drawFramedPanel (juce::Graphics& g, int x, int y, int w, int h, juce::uint32 overlayColour);

    /** A framed panel with no overlay, as drawFramedPanel draws it, in an
        image of the caller's own: a large panel kept as a picture is then
        made once, not made and then copied into another. */
    juce::Image makeFramedPanel (int w, int h);

    /** The overlay of a framed panel drawn with none, blended onto the rows
        given of the image it fills: with every row done, the image is the
        panel drawFramedPanel draws with that overlay. For a large panel
        prepared a part at a time. */
    void blendFramedPanelOverlay (juce::Image& panel, juce::uint32 overlayColour, juce::Range<int> rows);
    void drawBlackBacking (juce::Graphics& g, int x, int y, int w, int h, int innerWidth, int innerHeight);

    /** Fills the area of an opaque (RGB) image with a linear gradient: the
        pixels a Graphics on that image fills it with, at a fraction of the
        work, as each of the gradient's few colours blends a channel through
        a table. Other images and gradients are filled through a Graphics. */
    static void fillLinearGradient (juce::Image& image, juce::Rectangle<int> area, const juce::ColourGradient& gradient);
    void drawSelectionFrame (juce::Graphics& g, int x, int y, int w, int h);
    void drawTexturedCaption (juce::Graphics& g, int x, int y, int w, int h, const juce::String& text);

    /** Builds the textures' tile cells now (a fraction of a millisecond),
        for a moment when nothing waits, rather than at a screen's first paint. */
    void prepareTextureCells();

    /** The framed-panel pictures are loaded by the first drawFramedPanel. Screens
        that draw two of them directly (drawbar divider, layer rows) call this
        before they first paint, in case no panel has been drawn yet. */
    void loadPanelImages();
    void loadFrameImages();

    juce::Image texture1, texture3, texture4;

    // panel group (loaded on first use)
    juce::Image panelTop, panelBottom, panelLeft, panelRight;
    juce::Image panelCornerTL, panelCornerTR, panelCornerBL, panelCornerBR;
    juce::Image panelBody, panelOverlay;
    bool panelImagesLoaded = false;

    // selection frame group (loaded on first use)
    juce::Image frameCornerTL, frameCornerTR, frameCornerBR, frameCornerBL;
    juce::Image frameTop, frameBottom, frameLeft, frameRight;
    bool frameImagesLoaded = false;

private:
    /** A framed panel as drawFramedPanel composes it, kept for the next call
        of the same size and overlay. */
    struct KeptPanel
    {
        int width, height;
        juce::uint32 overlayColour;
        juce::Image image;
    };

    static const juce::Image& cellOf (const juce::Image& texture, juce::Image& cell);
    static void tileFrom (juce::Graphics& g, const juce::Image& cell, int x, int y, int w, int h);
    static void tileAligned (juce::Graphics& g, const juce::Image& cell, int x, int y, int w, int h, juce::uint32 fillColour);
    juce::Image framedPanel (int w, int h, juce::uint32 overlayColour);
    void blendOverlay (juce::Image& panel, juce::uint8 opacity, juce::Range<int> rows) const;

    // Textures 1 and 3 as one tile shows them (100 x 100), scaled once at
    // their first use: tiling copies them instead of scaling each tile.
    juce::Image cell1, cell3;
    std::vector<KeptPanel> keptPanels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FeelAndLook)
};
