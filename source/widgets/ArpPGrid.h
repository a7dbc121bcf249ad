#pragma once

#include "widgets/DovGrid.h"

class MidiCntrState;

/** The arpeggiator-preset list of the preset chooser: rows as in DovGrid with
    the preset's style text in orange, listed from the engine's preset bank.
    Its words carry only kind and number. DovGrid's own bank stays unset. */
class ArpPGrid : public DovGrid,
                 public juce::ChangeListener
{
public:
    explicit ArpPGrid (MidiCntrState* engineToUse);

    void setRowLayout (int rows, int rowHeightPixels, int columns);
    void setColourScheme (int scheme);

    void postEventWord (int kind) override;
    ObjectBank* listedBank() const override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    MidiCntrState* engine;

protected:
    juce::String rowSideText (int id) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpPGrid)
};
