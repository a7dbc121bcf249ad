#pragma once

#include "program_editor/i_DK_Config.h"
#include "program_editor/i_DmPad.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/** The on-screen drum pads: twelve pads of the current set of the drum pad
    block, placed where the set says, each playing its note on the current
    MIDI channel. In configuration mode a configuration strip shows the pad
    the pointer enters, and the strip's edits go into the block and the pad. */
class i_DrumPads : public juce::Component,
                   public juce::ChangeBroadcaster,
                   public juce::ChangeListener
{
public:
    explicit i_DrumPads (MidiCntrState* engine);
    ~i_DrumPads() override;

    void setConfigMode (bool on, i_DK_Config* strip);
    /** The strip's fields from pad `pad` of `set`; the strip's selected pad becomes it. */
    void loadPadIntoConfig (int set, int pad);
    /** A strip field's text stored for the strip's selected pad (clamped). */
    void applyConfigField (int field, const juce::String& text);

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** "C" .. "B" followed by note / 12: 24 is "C2", 60 "C5". */
    static juce::String noteText (int note);

    i_DmPad* getPad (int index) const noexcept { return pads[index]; }
    int getCurrentSet() const noexcept { return currentSet; }

private:
    int fieldPosition (int pad, int field) const noexcept;
    juce::MemoryBlock& block();

    MidiCntrState* const engine;
    bool configMode = false;
    // Not owned, and its owner may delete it first.
    juce::Component::SafePointer<i_DK_Config> config;
    const int currentSet = 0;
    juce::Label statusLabel;
    juce::OwnedArray<i_DmPad> pads;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (i_DrumPads)
};
