#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Message_Box;

namespace testsupport
{
/** Reads a shown box as a user would, from its first line to its last (the
    mouse wheel over the box scrolls a text that does not fit), and checks at
    every step: the text area and the OK button lie inside the box, the button
    below the text; nothing of the text is drawn outside its area, which holds
    whole lines only; every line comes into view. The view (the box itself,
    or what it lies over) is rendered for the pixel checks and written as
    <name>.png, with <name>_end.png after the scrolling, if any. */
void expectReadWhole (Message_Box& box, juce::Component& view, const juce::String& name);

/** Ten notices of about 140 characters apart, as the start-up tells about
    damaged bank files. */
juce::String tenBankNotices();
} // namespace testsupport
