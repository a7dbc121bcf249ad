/*
 * Builds one mixer strip: fourteen DovCont controls from stripControlDefs, a meter and the caption
 * slot, all at fixed positions in a 58 x 570 strip. paint draws a slice of the page backdrop,
 * which prepareBackground copies on the first paint, then the Level caption above the fader.
 */
#include "live_screens/Mixer_Channel.h"

#include "live_screens/MixButt.h"

namespace
{
// These are the style codes handed to DovCont::setup for each kind of control.
constexpr int stripChainBox = 202, stripStepSwitch = 203, stripLamp = 101, stripKnob = 3, stripFader = 4, stripBar = 0, stripToggle = 1;
constexpr int stripLevelTop = 388;

struct StripControlDef
{
    const char* label;
    int x, y, w, h, minimum, maximum, style;
};

// By strip slot. Program, solo and mute (11 to 13) only hold their row's value,
// out of sight left of the strip.
const StripControlDef stripControlDefs[] = {
    { "Insert", 2, 2, 54, 26, Mixer_Channel::lowestChain, Mixer_Channel::highestChain, stripChainBox },
    { "", 12, 40, 34, 14, 0, 1, stripStepSwitch },
    { "", 36, 64, 14, 12, 0, 1, stripLamp },
    { "Aux 1", 2, 82, 54, 26, Mixer_Channel::lowestChain, Mixer_Channel::highestChain, stripChainBox },
    { "", 2, 110, 54, 60, 0, 100, stripKnob },
    { "", 12, 170, 34, 11, 0, 1, stripStepSwitch },
    { "Aux 2", 2, 190, 54, 26, Mixer_Channel::lowestChain, Mixer_Channel::highestChain, stripChainBox },
    { "", 2, 218, 54, 60, 0, 120, stripKnob },
    { "", 12, 278, 34, 14, 0, 1, stripStepSwitch },
    { "Pan", 2, 294, 54, 76, -64, 64, stripKnob },
    { "", 14, stripLevelTop, 42, 164, -96, 24, stripFader },
    { "", -100, -100, 10, 10, 0, 2560, stripBar },
    { "", -100, 348, 30, 14, 0, 1, stripToggle },
    { "", -100, 368, 30, 14, 0, 1, stripToggle },
};
} // namespace

Mixer_Channel::Mixer_Channel (MivaroAudioProcessor* processorToUse, int channelIndex, PageBackground pageBackgroundToUse)
    : processor (processorToUse),
      channel (channelIndex),
      pageBackground (std::move (pageBackgroundToUse)),
      captionSlot (NameSlot::captionMode, channelIndex)
{
    setOpaque (true);

    // The meter is added hidden and appears only when something else shows it.
    addChildComponent (meter);
    meter.setMeterBounds (8, 406, 5, 109);

    createControls();

    addAndMakeVisible (captionSlot);
    captionSlot.setBounds (0, height - 18, 58, 18);
}

void Mixer_Channel::createControls()
{
    for (int slot = 0; slot < (int) std::size (stripControlDefs); ++slot)
    {
        const auto& s = stripControlDefs[slot];
        auto* control = controls.add (new DovCont (processor));
        // Each control is added hidden, like the meter; the page decides which controls to show.
        addChildComponent (control);
        control->setup (slot, s.label, s.x, s.y, s.w, s.h, s.minimum, s.maximum, s.style);

        if (s.style == stripStepSwitch)
            control->valueNames = { "PRG", "PRE", "POST" };

        control->setLabelColour (0xffdddddd);
    }
}

void Mixer_Channel::prepareBackground()
{
    // Once copied, the slice is kept even if the page backdrop changes later.
    if (background.isValid())
        return;

    // The strip's own slice of the page's rendered frames, copied once.
    background = juce::Image (juce::Image::RGB, width, height, true);
    juce::Graphics g (background);
    // The source rectangle starts 61 pixels per channel across and 88 down, below the header band,
    // so channel 2 copies 58 x 570 from x 122, y 88.
    g.drawImage (pageBackground(), 0, 0, width, height, MixButt::channelPitch * channel, MixButt::height, width, height);
}

void Mixer_Channel::setStripBounds (float scale, int x, int y, int w, int h)
{
    // The scale is ignored and the bounds are applied as given.
    juce::ignoreUnused (scale);
    setBounds (x, y, w, h);
}

void Mixer_Channel::paint (juce::Graphics& g)
{
    prepareBackground();
    g.drawImageAt (background, 0, 0);
    g.setColour (juce::Colour (0xffdddddd));
    g.setFont (juce::Font ("Arial", 12.0f, juce::Font::plain));
    // The caption sits in the 14 pixels directly above the fader's top edge at 388.
    g.drawText ("Level", 0, stripLevelTop - 14, getWidth(), 14, juce::Justification::centred, false);
}
