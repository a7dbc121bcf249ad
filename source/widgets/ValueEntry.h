#pragma once

#include <juce_core/juce_core.h>

/** The number being typed on the value-entry popup's keypad: digits, a sign
    and a clear, and the value ENTER looks for in the popup's list. */
class ValueEntry
{
public:
    /** How many characters the entry takes for a list of these values: the
        digits of the row count or of the widest value, whichever is more, plus
        one, and one more for a sign. */
    void setLimitFor (const juce::Array<int>& values);

    void typeDigit (int digit);
    void toggleSign();
    void clear() { text.clear(); }

    bool isEmpty() const noexcept { return text.isEmpty(); }
    int getValue() const noexcept { return text.getIntValue(); }
    const juce::String& getText() const noexcept { return text; }

    /** The value ENTER selects: the typed one; a negative number that the list
        does not hold falls back to 0. */
    int valueToSelect (const juce::Array<int>& values) const;

private:
    juce::String text;
    int digitLimit = 4;
};
