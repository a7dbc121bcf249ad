#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class DovResor;

/** One MIDI channel's strip on the on-screen controllers page: channel number,
    nine slider marks, knob lamps and switch lines, and two small faders (pitch
    bend, modulation). A press anywhere broadcasts a change. */
class ChannelCntrClass : public juce::Component,
                         public juce::ChangeBroadcaster
{
public:
    /** The skin pictures are copied from the engine's skin holder. */
    ChannelCntrClass (int channel, const DovResor& skin);
    ~ChannelCntrClass() override;

    void setPositionAndScale (float scale, int x, int y);

    /** Stores the low 8 bits of the value for an indicator (0-8 slider marks,
        9-10 stored only, 11-12 faders, 20-28 knob lamps, 30-38 switch lines) and
        repaints that element only. Other indexes change nothing. */
    void setIndicator (int index, int value);

    /** The state byte of an indicator, read as a signed 8-bit number. */
    int getState (int index) const;

    /** The area an indicator occupies on the strip; empty for an index drawn nowhere. */
    juce::Rectangle<int> indicatorArea (int index) const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    int getChannel() const noexcept { return channel; }
    float getScale() const noexcept { return scale; }

    static constexpr int stateCount = 100;

private:
    int sliderY (int v) const;
    int faderThumbY (int v) const;
    int faderX (int which) const;

    int channel;
    juce::int8 states[stateCount] {};
    int columnX[9] {};
    float scale = 1.0f;
    juce::Image knobStrip, sliderChip, background, faderThumb;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelCntrClass)
};
