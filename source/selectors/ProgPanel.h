#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "selectors/SelectorParts.h"
#include "widgets/DovGrid.h"

class MidiCntrState;

/** The program list panel of the program parameters page: a list of the
    program bank, FACTORY / USER / ALL, the program categories, a keypad with
    steps, and EXIT. It decides nothing: its owner listens to every button and
    to the grid, tells the buttons apart by the row they belong to, lights the
    filter buttons and narrows the list through setListMode. */
class ProgPanel : public juce::Component
{
public:
    explicit ProgPanel (MidiCntrState* engine);
    ~ProgPanel() override;

    /** Shown over (x, y, w, h) for the channel, in front of its siblings, as
        the engine's current screen (the program selectors' id). */
    void show (int channel, int x, int y, int w, int h);

    /** The grid lists the program bank by that mode (see ObjectBank::listObjects). */
    void setListMode (int mode, int argument);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}

    //==============================================================================
    DovGrid& getGrid() noexcept { return *grid; }
    DovBut& getExitButton() noexcept { return *exitButton; }
    bool isShown() const noexcept { return shown; }
    int getChannel() const noexcept { return channel; }
    int getListMode() const noexcept { return listMode; }
    int getListArgument() const noexcept { return listArgument; }

    /** The rows the owner lights (FilterRow::light) and reads. */
    SelectorParts::FilterRow bankRow, categoryRow;
    juce::OwnedArray<DovBut> keypadButtons;

    static constexpr int gridWidth = 274, gridHeight = 544;
    static constexpr int contentHeight = 572;

private:
    MidiCntrState* const engine;
    bool shown = false;
    std::unique_ptr<DovGrid> grid;
    std::unique_ptr<DovBut> exitButton;
    int channel = 0;
    int listMode = 0, listArgument = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgPanel)
};
