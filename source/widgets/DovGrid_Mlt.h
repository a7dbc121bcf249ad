#pragma once

#include "widgets/ObjectCardGrid.h"

class MidiCntrState;

/** The setup list of the setup selector: a card per setup with its number, a
    setup badge, its name and its multi info text, listed from the engine's
    setup bank. */
class DovGrid_Mlt : public ObjectCardGrid
{
public:
    explicit DovGrid_Mlt (MidiCntrState* engineToUse);

    ObjectBank* listedBank() const override;

    MidiCntrState* engine;

protected:
    juce::String cardSideText (int id) const override;
    juce::uint32 cardSideColour (bool selected) const override;
    juce::String cardDescription (int id) const override;
    void drawCardPicture (juce::Graphics& g, int id, int x, int y) override;

private:
    juce::Image setupBadge;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DovGrid_Mlt)
};
