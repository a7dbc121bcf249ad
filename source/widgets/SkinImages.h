#pragma once

#include <juce_graphics/juce_graphics.h>

/** The skin pictures compiled into the program (resources/skin, drawn by
    tools/skin_gen). */
namespace SkinImages
{
/** The picture stored as resources/skin/<name>.png, decoded once through the
    framework's image cache (shared by every widget that asks for it). An unknown
    name gives an invalid image, which draws nothing. */
juce::Image get (const char* name);
} // namespace SkinImages
