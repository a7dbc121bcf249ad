#pragma once

#include "widgets/ObjectGridBase.h"

/** An object list of 58-pixel cards, painted straight onto the component:
    amber plain number, a picture, the name, a right-aligned third text and a
    description line. The setup and program selectors' lists. */
class ObjectCardGrid : public ObjectGridBase
{
public:
    ObjectCardGrid();

    void paint (juce::Graphics& g) override;

protected:
    virtual juce::String cardSideText (int id) const = 0;
    virtual juce::uint32 cardSideColour (bool selected) const = 0;
    virtual juce::String cardDescription (int id) const = 0;
    virtual void drawCardPicture (juce::Graphics& g, int id, int x, int y) = 0;

    juce::Image selectedRowImage, rowImage;

private:
    void paintCard (juce::Graphics& g, int visibleIndex);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjectCardGrid)
};
