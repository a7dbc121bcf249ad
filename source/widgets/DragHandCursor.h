#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dragging-hand mouse cursor, drawn here: the framework's own is decoded
    from a GIF by a loader that indexes outside its tables on that image.
    Components hold it through a juce::SharedResourcePointer, so one cursor
    serves them all and is freed with the last of them. */
struct DragHandCursor
{
    DragHandCursor();

    const juce::MouseCursor cursor;
};
