/*
 * Keeps the keypad entry as text: digits append up to a length limit taken from the popup's
 * values, the sign key negates the number, and the value for ENTER is read back from the text.
 */
#include "widgets/ValueEntry.h"

namespace
{
int decimalDigits (juce::int64 n)
{
    return juce::String (std::abs (n)).length();
}
} // namespace

void ValueEntry::setLimitFor (const juce::Array<int>& values)
{
    // E.g. 128 values from 0 to 127: three digits either way, so the limit is 4.
    int digits = decimalDigits (values.size());
    for (auto v : values)
        digits = juce::jmax (digits, decimalDigits (v));
    digitLimit = digits + 1;
}

void ValueEntry::typeDigit (int digit)
{
    if (! juce::isPositiveAndBelow (digit, 10))
        return;
    const int limit = digitLimit + (getValue() < 0 ? 1 : 0);
    // Empty text, "0" and "-0" all read as 0, so a typed digit replaces them.
    if (getValue() == 0)
        text.clear(); // "0" then "7" gives "7"
    if (text.length() < limit)
        text << digit;
}

void ValueEntry::toggleSign()
{
    text = juce::String (-getValue());
}

int ValueEntry::valueToSelect (const juce::Array<int>& values) const
{
    const int v = getValue();
    if (v < 0 && ! values.contains (v))
        return 0;
    return v;
}
