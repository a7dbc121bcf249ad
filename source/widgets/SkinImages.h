#pragma once

#include <juce_graphics/juce_graphics.h>

/** The skin pictures compiled into the program (resources/skin, drawn by
    tools/skin_gen). */
namespace SkinImages
{
/** The picture stored as resources/skin/<name>.png, shared through the
    framework's image cache by every widget that asks for it. Its pixels are
    decoded when first drawn or read, so a widget that is never shown costs no
    decoding. An unknown name gives an invalid image, which draws nothing. */
juce::Image get (const char* name);

/** The same picture kept at the size it is shown at: decoded when first drawn
    and scaled once, as drawing the whole picture at that size would scale it. */
juce::Image getAtSize (const char* name, int width, int height);

/** The picture with its pixels decoded now, for a caller that holds it so
    that its first drawing does not decode it. */
juce::Image getDecoded (const char* name);
} // namespace SkinImages
