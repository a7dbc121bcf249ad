#pragma once

#include <juce_graphics/juce_graphics.h>

/** Every filmstrip picture, sheet cell and state picture of the skin carries a
    small dark block in its top-left corner whose colour names the picture: green
    is the image's tag, red twice the picture's index modulo 16 and blue a check
    value plus twice the index divided by 16. No channel passes 37, so the block
    hides in the artwork, yet a paint test can read back exactly which picture
    was drawn. The skin generator writes the blocks; tests
    read them. */
namespace SkinMarker
{
/** Side of the block in the stored picture; drawn at half size it still has an
    inner pixel of the exact colour. */
constexpr int blockSize = 6;
constexpr juce::uint8 checkValue = 0x07;

enum Tag : juce::uint8
{
    knobStrip = 1,
    smallKnobStrip,
    faderCaps,
    bigKnobStrip,
    wheelStrip,
    lcdSheet,
    categoryIcons,
    texture1,
    texture3,
    texture4,
    button6Body,
    button20Body,
    rowCard,
    panelBody,
    pianoKeys,
    libraryButton
};

/** Textures and the panel body are tiled in plain sight, so their one block
    takes a colour close to the surface's own that its grain never produces
    (the grey grains stay grey, the metal stays bluish, the copper keeps its
    ratios). */
inline bool isSurface (Tag tag)
{
    return tag == texture1 || tag == texture3 || tag == texture4 || tag == panelBody;
}

inline juce::Colour colourFor (Tag tag, int index)
{
    if (tag == texture1)
        return juce::Colour (0xff2b2723);
    if (tag == texture3)
        return juce::Colour (0xff1f1b17);
    if (tag == texture4)
        return juce::Colour (0xff805a3c);
    if (tag == panelBody)
        return juce::Colour (0xff2e2a26);
    return juce::Colour ((juce::uint8) ((index % 16) * 2), (juce::uint8) tag, (juce::uint8) (checkValue + (index / 16) * 2));
}

/** The picture index a sampled pixel names for this tag, or -1. */
inline int indexOf (juce::Colour c, Tag tag)
{
    if (isSurface (tag))
        return c == colourFor (tag, 0) ? 0 : -1;
    const int red = c.getRed();
    const int high = c.getBlue() - checkValue;
    if (c.getAlpha() != 0xff || c.getGreen() != (juce::uint8) tag || red % 2 != 0 || red > 30 || high < 0
        || high % 2 != 0)
        return -1;
    return red / 2 + (high / 2) * 16;
}
} // namespace SkinMarker
