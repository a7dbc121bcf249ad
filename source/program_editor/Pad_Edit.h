#pragma once

#include "program_editor/Pad_Cntrol.h"
#include "widgets/DovBut.h"
#include "widgets/LscrollClass.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/** The pads panel over the program edit screen: how the instrument's sixteen
    pads behave for the program (control, channel, program, velocity mode,
    single pad mode) and a card per pad with its note slots. Which parts are
    shown follows the values; the cards scroll in bands of four. Filled from
    the program's pad block when the instrument's pads answer has arrived. */
class Pad_Edit : public juce::Component,
                 public juce::ChangeListener,
                 public juce::ChangeBroadcaster
{
public:
    explicit Pad_Edit (MidiCntrState* engine);
    ~Pad_Edit() override;

    enum Control
    {
        padsControl,
        padsChannel,
        padsProgram,
        velocityMode,
        singlePadMode,
        numControls
    };

    static constexpr int numCards = 16;
    static constexpr int panelWidth = 944, panelHeight = 106;
    /** Popup control codes from this value on name a card's control. */
    static constexpr int cardCodeBase = 1000;

    void setScreenBounds (float scale, int x, int y, int w, int h);

    /** Every value from the channel's pad block; every control sends on that
        channel from now on. */
    void loadProgram (int channel);

    /** Visibility rules: the cards and the channel, velocity and single-pad
        controls from Pads Control 2 ("Note/Chords"); the program from Pads
        Channel 0 on; the velocity rows for velocity mode "Per Note". */
    void updateRowStates (bool repaintBand);
    void applyChannelMode (bool repaintBand);
    void applyVelocityMode();

    /** Cards by scroll position: bands of four, 400 pixels a band. */
    void layoutRows (int position);
    /** A released scroll position to the nearest 50 (25 rounds down). */
    static int snapScroll (int position) noexcept;

    /** The control a popup control code names, or null. */
    TavCont* getControlForCode (int code) const;
    TavCont* getPopupControl() const { return getControlForCode (popupControlCode); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    TavCont* getControl (int index) const noexcept { return controls[index]; }
    Pad_Cntrol* getCard (int index) const noexcept { return cards[index]; }
    LscrollClass* getScrollBar() const noexcept { return scrollBar.get(); }
    DovBut* getExitButton() const noexcept { return exitButton.get(); }
    int getChannel() const noexcept { return channel; }

    EventList events;
    int popupControlCode = -1;

private:
    void buildControls();
    void applyControlChange (int index);
    void relayCardEvents (Pad_Cntrol& card);
    void storeEdit (int index);
    juce::Image renderBackground() const;

    MidiCntrState* const engine;
    std::unique_ptr<DovBut> exitButton;
    juce::OwnedArray<TavCont> controls;
    juce::OwnedArray<Pad_Cntrol> cards;
    std::unique_ptr<LscrollClass> scrollBar;
    juce::Rectangle<int> contentArea;
    int channel = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pad_Edit)
};
