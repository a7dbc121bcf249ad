#pragma once

#include <juce_graphics/juce_graphics.h>

/** Loads characters into a typeface the framework made from a font file, as
    the framework itself loads each one the first time it is drawn: the same
    outline, advance and kerning pairs. The framework finds a character's
    kerning by asking the font library about that character against every
    other one in the face; here only the pairs the face's kerning table holds
    are asked about, which is what makes loading a character cheap. */
namespace FaceOutlines
{
/** Loads each of the characters into the typeface from face faceIndex of the
    file, which must be the face the typeface was made from. False, with
    nothing loaded, when the file cannot be read so (its kerning is not in a
    kerning table of the usual kind, its name or style is not the one given). */
bool load (juce::CustomTypeface& typeface, const juce::File& file, int faceIndex, const juce::String& family,
           const juce::String& style, const juce::String& characters);
} // namespace FaceOutlines
