#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "selectors/SelectorParts.h"
#include "widgets/BigKnob.h"
#include "widgets/DovGrid.h"
#include "widgets/LCD_Comp.h"

class MidiCntrState;

/** The FX-chain selector: the screen on which the musician picks the chain of
    one FX slot (0 Insert, 3 AUX 1, 6 AUX 2) of one MIDI channel from the
    FX-chain bank, by FX category, typed number, step or data wheel, or takes
    none (SELECT NONE, chain 0). Opened with EDIT offered, it also asks for the
    routing panel of the slot shown.

    It sends nothing and changes no object: every pick goes to its opener as
    an event word in its list (the grid's words relayed unchanged, kind 7 with
    chain 0 for SELECT NONE, kind 13 for EXIT, kind 15 for EDIT); the opener
    sets the chain. */
class FxcSelClass : public juce::Component,
                    public juce::ChangeListener,
                    public dovbutListener,
                    public juce::ChangeBroadcaster
{
public:
    FxcSelClass (MidiCntrState* engine, bool offerEdit);
    ~FxcSelClass() override;

    /** A new list on the FX-chain bank for the slot (the one before goes). */
    void buildChainGrid (int slotCode);

    void setBankMode (int mode, int argument);
    void show (int channel, int slotCode, int x, int y, int w, int h, int chain);
    void hide();

    /** Keeps the chain; the display follows only for the shown channel and slot. */
    void showChainInfo (int channel, int slotCode, int chain);
    void handleKeypad (int id);
    void postCommand (int kind, int context, int index, int channel, int value);

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void paintPanel (juce::Graphics& g, int x, int y, int w, int h);
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void dovButtonClicked (DovBut* button, int buttonId) override;

    //==============================================================================
    DovGrid* getGrid() const noexcept { return grid.get(); }
    LCD_Comp& getDisplay() noexcept { return *display; }
    BigKnob& getDataWheel() noexcept { return *dataWheel; }
    const juce::OwnedArray<DovBut>& getCategoryButtons() const noexcept { return categoryRow.buttons; }
    const juce::OwnedArray<DovBut>& getKeypadButtons() const noexcept { return keypadButtons; }
    DovBut* getExitButton() const noexcept { return commandButtons[0]; }
    DovBut* getSelectNoneButton() const noexcept { return commandButtons[1]; }
    /** Null when EDIT is not offered. */
    DovBut* getEditButton() const noexcept { return commandButtons[2]; }
    DovBut* getAllButton() const noexcept { return categoryRow.buttons.getLast(); }
    int getLitCategoryIndex() const noexcept { return categoryRow.litIndex; }
    int getChannel() const noexcept { return channel; }
    int getSlotCode() const noexcept { return slotCode; }
    int getChain() const noexcept { return chain; }
    int getBankMode() const noexcept { return bankMode; }
    bool isShown() const noexcept { return placement.shown; }
    juce::Rectangle<int> getContentArea() const noexcept { return content; }

    /** Read and cleared by the opener after each broadcast. */
    EventList events;

    static constexpr int screenId = 117;
    static constexpr int contentWidth = 1010, contentHeight = 660;
    static constexpr int numCategories = 18;

private:
    void layoutControls();
    void placeExit();

    MidiCntrState* const engine;
    int channel = 0, slotCode = 0, chain = 0;
    int gridSlotCode = 0;
    int bankMode = 0, bankArgument = 0;

    std::unique_ptr<LCD_Comp> display;
    std::unique_ptr<BigKnob> dataWheel;
    std::unique_ptr<DovGrid> grid;
    juce::OwnedArray<DovBut> keypadButtons;
    juce::OwnedArray<DovBut> commandButtons;
    SelectorParts::FilterRow categoryRow;

    SelectorParts::Placement placement { screenId, -3200 };
    juce::Rectangle<int> content, gridFrame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxcSelClass)
};
