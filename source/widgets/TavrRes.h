#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An empty holder two panels keep as a member; it is never drawn. */
class TavrRes : public juce::Component
{
public:
    TavrRes() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrRes)
};
