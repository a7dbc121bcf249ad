#pragma once

#include <juce_graphics/juce_graphics.h>

#include "widgets/SkinMarker.h"

#include <functional>

/** Shared drawing bits of the skin generator. Everything is drawn from fixed
    numbers and a seeded generator, so two runs write identical files. */
namespace skinart
{
// The palette of the whole skin.
const juce::Colour panel (0xff191919);
const juce::Colour accent (0xff2f8fe0);
const juce::Colour accentDark (0xff134a86);
const juce::Colour rimDark (0xff0b0c0d);

juce::Image makeImage (int width, int height, bool withAlpha);

/** Writes the block that names a picture (see SkinMarker.h). */
void putMarker (juce::Image& image, int x, int y, SkinMarker::Tag tag, int index);

/** Adds seeded per-pixel grain of +-amount to every opaque pixel in the area. */
void addGrain (juce::Image& image, juce::Rectangle<int> area, int amount, juce::int64 seed);

/** Sets each pixel from a function of its coordinates. */
void forEachPixel (juce::Image& image, const std::function<juce::Colour (int x, int y)>& pixel);

/** The flat value: a mix of two colours, t from 0 to 1. */
juce::Colour mix (juce::Colour a, juce::Colour b, float t);

/** A vertical two-colour gradient fill of a rounded rectangle with a dark rim and
    a faint top highlight: the bevel every raised control of the skin shares. */
void raisedBody (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour top, juce::Colour bottom, juce::Colour rim);

/** The same, sunk: darker at the top, with a light lower lip. */
void sunkenBody (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour top, juce::Colour bottom);

/** A category's pictogram (column of the category sheets), drawn into the area. */
void drawCategoryGlyph (juce::Graphics& g, juce::Rectangle<float> area, int column, int row, juce::Colour ink);

/** The tint of a category column. */
juce::Colour categoryTint (int column, int row);
} // namespace skinart
