#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/DovBut.h"
#include "widgets/EventWord.h"
#include "widgets/LCD_Comp.h"

class MidiCntrState;

/** The FX routing panel of one FX slot (context 0 Insert, 3 Aux 1, 6 Aux 2) of
    one channel, opened from the FX-chain selector's EDIT: a dark full-area
    panel with the chain's display and EXIT, which asks the owner (kind 13) to
    close it. It edits and sends nothing. Screen id 1171. */
class FxEditClass : public juce::Component,
                    public dovbutListener,
                    public juce::ChangeBroadcaster
{
public:
    explicit FxEditClass (MidiCntrState* engine);

    void show (int channel, int slot, int x, int y, int width, int height, int chain);
    void hide();

    /** Fills the display with the chain when channel and slot are the panel's. */
    void showChainInfo (int channel, int slot, int chain);

    void postEvent (int kind, int context, int index, int channel, int value);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void dovButtonClicked (DovBut* source, int buttonId) override;

    bool isShown() const noexcept { return shown; }
    int getChannel() const noexcept { return channel; }
    int getSlot() const noexcept { return slot; }
    int getChain() const noexcept { return chain; }
    LCD_Comp& getDisplay() noexcept { return lcd; }
    DovBut& getExitButton() noexcept { return *buttons[exitButtonIndex]; }

    static constexpr int screenId = 1171;
    static constexpr int exitKind = 13;

    /** The requests waiting for the owner. */
    EventList events;

private:
    void createButtons();

    MidiCntrState* engine;
    int channel = 0, slot = 0, chain = 0;
    bool shown = false;
    LCD_Comp lcd { -1, 212, 104 };
    const int exitButtonIndex = 0;
    juce::OwnedArray<DovBut> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxEditClass)
};
