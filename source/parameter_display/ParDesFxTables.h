#pragma once

#include <juce_core/juce_core.h>

/** The FX-parameter curves whose texts are names or beat times. */
namespace pardes
{
/** True for the curve ids answered by fxEnumerationText. */
bool isFxEnumerationCurve (int curveId) noexcept;

/** Name or beat text of a raw value; the empty text for a unit the curve does not take. */
juce::String fxEnumerationText (int curveId, int unitId, int value);
} // namespace pardes
