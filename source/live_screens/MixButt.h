#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "live_screens/NameSlot.h"

class MivaroAudioProcessor;

/** The mixer's 88-pixel header band: a "Chn. n" label per channel, the current
    MIDI channel's filled and outlined, and under each label the channel's
    program slot. */
class MixButt : public juce::Component
{
public:
    explicit MixButt (MivaroAudioProcessor* processor);

    void setHeaderBounds (int x, int y, int width, int height);

    NameSlot& getProgramSlot (int channel) { return *programSlots[channel]; }

    void paint (juce::Graphics&) override;
    void resized() override {}

    static constexpr int channelPitch = 61;
    static constexpr int height = 88;

private:
    MivaroAudioProcessor* processor;
    juce::OwnedArray<NameSlot> programSlots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixButt)
};
