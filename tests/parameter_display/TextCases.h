#pragma once

#include "parameter_display/ParDes.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace pardestest
{
struct ValueCase
{
    int value;
    const char* text;
};

struct FormatCase
{
    int formatId;
    int value;
    const char* text;
};

struct FxCase
{
    int curve;
    int unit;
    int value;
    const char* text;
};

/** Every value gives exactly its text (blanks and case included). */
inline void expectTexts (const char* what,
                         const std::function<juce::String (int)>& format,
                         std::initializer_list<ValueCase> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ (format (c.value).toStdString(), std::string (c.text)) << what << " (" << c.value << ")";
}

/** Every format id and value gives exactly its text through the full router. */
inline void expectFormats (const ParDes& parDes, std::initializer_list<FormatCase> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ (parDes.getParameterValueText (c.formatId, c.value).toStdString(), std::string (c.text))
            << "format " << c.formatId << ", value " << c.value;
}

inline void expectFormats (std::initializer_list<FormatCase> cases)
{
    ParDes parDes;
    expectFormats (parDes, cases);
}

/** Every curve, unit and value gives exactly its FX text. */
inline void expectFx (std::initializer_list<FxCase> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ (ParDes::fxParamValueText (c.curve, c.unit, c.value).toStdString(), std::string (c.text))
            << "curve " << c.curve << ", unit " << c.unit << ", value " << c.value;
}

/** The number a text starts with ("12.5 mS" -> 12.5). */
inline double leadingNumber (const juce::String& text)
{
    return text.getDoubleValue();
}

/** The texts of first..last start with numbers that never fall. */
inline void expectRising (const char* what, const std::function<juce::String (int)>& format, int first, int last)
{
    for (int v = first; v < last; ++v)
        EXPECT_LE (leadingNumber (format (v)), leadingNumber (format (v + 1)))
            << what << ": " << format (v) << " at " << v << " then " << format (v + 1);
}
} // namespace pardestest
