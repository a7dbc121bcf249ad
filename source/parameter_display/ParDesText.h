#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** Number texts and table helpers shared by the parameter display formatters.
    All arithmetic is 64-bit: a formatter is handed any int, and values such as
    -INT_MIN or INT_MAX + 1 must not overflow on the way to a text. */
namespace pardes
{
using int64 = juce::int64;

/** The value in decimal: leading minus when negative, nothing else. */
juce::String number (int64 value);

/** The number followed by a suffix taken literally (" dB", "%" ...). */
juce::String numberWith (int64 value, const char* suffix);

/** The number between two texts taken literally ("Bank " 3, "R: " 5 ...). */
juce::String numberBetween (const char* prefix, int64 value, const char* suffix);

/** x given in thousandths, written with exactly 1, 2 or 3 decimals, rounded to
    the nearest (halves away from zero). */
juce::String fixedDecimal (int64 thousandths, int decimals);

/** x given in thousandths, in the general form with at most six significant
    digits, trailing zeros and a trailing point removed (1, 1.1, 0.05, 100). */
juce::String shortDecimal (int64 thousandths);

/** Magnitude of a value, safe for the most negative int. */
inline int64 magnitude (int64 value) noexcept { return value < 0 ? -value : value; }

/** A text made from the magnitude of a value, with one "-" in front when the
    value is negative (also when the magnitude's text is empty). */
inline juce::String withSignOf (int64 value, const juce::String& magnitudeText)
{
    return value < 0 ? "-" + magnitudeText : magnitudeText;
}

/** A run of texts for the values first, first + 1, ... */
struct TextList
{
    int first;
    const char* const* texts;
    int count;

    /** The text of the value, or nullptr when the list does not name it. */
    const char* find (int64 value) const noexcept
    {
        const auto index = value - first;
        return (index >= 0 && index < count) ? texts[index] : nullptr;
    }

    juce::String textOrEmpty (int64 value) const
    {
        const auto* t = find (value);
        return t != nullptr ? juce::String (t) : juce::String();
    }
};

template <std::size_t N>
constexpr TextList makeList (int first, const char* const (&texts)[N]) noexcept
{
    return { first, texts, static_cast<int> (N) };
}

/** Whether an id is among a list of ids. */
template <std::size_t N>
bool listsId (const int (&ids)[N], int id) noexcept
{
    for (auto listed : ids)
        if (listed == id)
            return true;

    return false;
}

/** One entry of a sparse list of named values. */
struct NamedValue
{
    int value;
    const char* text;
};

template <std::size_t N>
const char* findNamed (const NamedValue (&list)[N], int64 value) noexcept
{
    for (const auto& entry : list)
        if (entry.value == value)
            return entry.text;

    return nullptr;
}

/** A straight piece of a scale: from `first` on, x = atFirst + step * (m - first).
    x and step share the unit the table chooses (often thousandths). */
struct Piece
{
    int first;
    int64 atFirst;
    int64 step;
};

/** x of m on `count` pieces sorted by `first`; the first piece also reaches
    every smaller m and the last piece every larger one. */
inline int64 evaluate (const Piece* pieces, std::size_t count, int64 m) noexcept
{
    const Piece* chosen = pieces;

    for (std::size_t i = 1; i < count; ++i)
        if (m >= pieces[i].first)
            chosen = pieces + i;

    return chosen->atFirst + chosen->step * (m - chosen->first);
}

template <std::size_t N>
int64 evaluate (const Piece (&pieces)[N], int64 m) noexcept
{
    return evaluate (pieces, N, m);
}

//==============================================================================
// Scales that the control formatters and the FX formatter share.

/** 0 to 99 step 0.1, 100 to 189 step 1 from 10, 190 up step 2 from 100 (thousandths). */
extern const Piece shortTimePieces[3];

/** The fine-time texts of 0 to 24, as the instrument writes them. */
extern const char* const fineTimeTexts[25];

/** The fine-time scale from 25 on (thousandths): 0.050 step 0.005, 0.10 step 0.01,
    0.20 step 0.02, 0.50 step 0.05. */
extern const Piece fineTimePieces[4];
} // namespace pardes
