/*
 * Draws the mixer header: sixteen program name slots, 61 pixels apart, below an 18-pixel label row
 * in which paint highlights the label matching the engine's current channel.
 */
#include "live_screens/MixButt.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "processor/MivaroAudioProcessor.h"

MixButt::MixButt (MivaroAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    for (int c = 0; c < 16; ++c)
    {
        auto* slot = programSlots.add (new NameSlot (NameSlot::programMode, c));
        addAndMakeVisible (slot);
        slot->setBounds (channelPitch * c, 18, 58, 70);
    }

    setSize (944, height);
}

void MixButt::setHeaderBounds (int x, int y, int width, int h)
{
    setBounds (x, y, width, h);
}

void MixButt::paint (juce::Graphics& g)
{
    const auto lineColour = juce::Colour (0xff5b5b5b);
    const juce::Font plain ("Arial", 12.0f, juce::Font::plain);
    // Without a processor, 0 matches no label, so none is highlighted.
    const int current = processor != nullptr ? processor->getEngine().currentChannel : 0;

    g.setColour (lineColour);
    g.setFont (plain);
    g.drawLine (0.0f, 0.0f, (float) getWidth(), 0.0f);

    // Labels sit at x = -1 + 61 x (n - 1), so Chn. 2 starts at 60; current is compared with the
    // 1-based n.
    int x = -1;

    for (int n = 1; n <= 16; ++n, x += channelPitch)
    {
        const auto text = "Chn. " + juce::String (n);

        if (n == current)
        {
            g.setColour (juce::Colour (0xff50575f));
            g.fillRect (x + 1, 0, 59, 18);
            g.setColour (juce::Colour (0xff80abc0));
            g.drawRect (x + 1, 0, 59, 18, 1);
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font ("Arial", 12.0f, juce::Font::bold));
            g.drawText (text, x, 2, 58, 14, juce::Justification::centred, true);
            g.setFont (plain);
        }
        else
        {
            g.setColour (lineColour);
            // Each unselected label gets a full-height divider at its left; the selected one gets
            // its outline instead.
            g.drawLine ((float) x, 0.0f, (float) x, (float) height);
            g.setColour (juce::Colour (0xffdddddd));
            g.drawText (text, x, 2, 58, 14, juce::Justification::centred, true);
        }
    }
}
