#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ArpPGrid;
class MidiCntrState;

/** The arpeggiator-preset chooser: a dark backdrop with the list of the local
    preset bank centred on it. A pick travels from the list straight to the
    host; a press on the backdrop sends a change message, on which the host
    closes the chooser. The list is taken once, when the chooser is built. */
class APC_Container : public juce::Component,
                      public juce::ChangeBroadcaster
{
public:
    explicit APC_Container (MidiCntrState* engineToUse);
    ~APC_Container() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    ArpPGrid& getGrid() const noexcept { return *grid; }

    int rowHeight = 34;

private:
    MidiCntrState* engine;
    std::unique_ptr<ArpPGrid> grid;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (APC_Container)
};
