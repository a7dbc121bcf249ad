#pragma once

#include "widgets/ObjectCardGrid.h"

class DovGrid_Prg;

/** Told of a double-click on the program list (code 15, the program's number).
    Called synchronously inside the grid's mouse handling. */
class PrGridListener
{
public:
    virtual ~PrGridListener() = default;
    virtual void prGridEvent (DovGrid_Prg* source, int code, int value) = 0;
};

/** The program list of the program selector: a card per program with its
    number, category picture, name, category name and description. A
    double-click goes to the PrGridListeners instead of becoming a word. */
class DovGrid_Prg : public ObjectCardGrid
{
public:
    explicit DovGrid_Prg (ObjectBank* programBank);

    void addPrGridListener (PrGridListener* listener);
    void notifyPrGridListeners (int code, int value);

    ObjectBank* listedBank() const override { return bank; }

    ObjectBank* bank;

    static constexpr int doubleClickCode = 15;

protected:
    void doubleClicked() override;
    juce::String cardSideText (int id) const override;
    juce::uint32 cardSideColour (bool selected) const override;
    juce::String cardDescription (int id) const override;
    void drawCardPicture (juce::Graphics& g, int id, int x, int y) override;

private:
    juce::Array<PrGridListener*> listeners;
    juce::CriticalSection listenerLock;
    juce::Image iconSheet;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DovGrid_Prg)
};
