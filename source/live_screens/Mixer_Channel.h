#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "live_screens/NameSlot.h"
#include "widgets/DovCont.h"
#include "widgets/Vu_Meter.h"

class MivaroAudioProcessor;

/** One channel's strip of the mixer, 58 x 570: the Insert, Aux 1 and Aux 2
    chain boxes with their output switches, the FX allocation lamp, the two send
    knobs, pan, the level fader, a note meter and the category caption. Control
    j is bound to the channel's strip row channel x 16 + j; the page wires,
    applies and sends them, the strip only draws. */
class Mixer_Channel : public juce::Component
{
public:
    /** Gives the page's rendered backdrop; asked once, when the strip needs
        its slice. */
    using PageBackground = std::function<const juce::Image&()>;

    Mixer_Channel (MivaroAudioProcessor* processor, int channel, PageBackground pageBackground);

    /** Copies the strip's slice of the page's backdrop, unless it has it. */
    void prepareBackground();
    bool hasBackground() const noexcept { return background.isValid(); }

    void setStripBounds (float scale, int x, int y, int width, int height);

    int getChannel() const noexcept { return channel; }
    int getControlCount() const noexcept { return controls.size(); }
    DovCont& getControl (int slot) { return *controls[slot]; }
    Vu_Meter& getMeter() noexcept { return meter; }
    NameSlot& getCaptionSlot() noexcept { return captionSlot; }

    void paint (juce::Graphics&) override;
    void resized() override {}

    static constexpr int width = 58, height = 570;

    /** The chain boxes reach every chain a parameter sequence can carry. */
    static constexpr int lowestChain = 0, highestChain = 8191;

private:
    void createControls();

    MivaroAudioProcessor* processor;
    const int channel;
    PageBackground pageBackground;
    juce::Image background;
    juce::OwnedArray<DovCont> controls;
    Vu_Meter meter;
    NameSlot captionSlot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mixer_Channel)
};
