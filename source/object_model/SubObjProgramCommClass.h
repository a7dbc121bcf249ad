#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Holder of a program's common block. It carries nothing: the common block lives
    in the program image of the edit object that owns this holder. */
class SubObjProgramCommClass : public juce::Component,
                               public juce::ChangeBroadcaster
{
public:
    SubObjProgramCommClass() = default;
    ~SubObjProgramCommClass() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubObjProgramCommClass)
};
