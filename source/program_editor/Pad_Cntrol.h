#pragma once

#include "widgets/EventWord.h"
#include "widgets/TavCont.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/** One pad's card of the pads panel: its eight note slots and, while the
    program's velocity mode is "Per Note", a velocity per slot. Each control
    sends its own edits, addressed to this pad (a3 = the pad index), and the
    program's pad block keeps them. Value-popup requests go up to the panel. */
class Pad_Cntrol : public juce::Component,
                   public juce::ChangeListener,
                   public juce::ChangeBroadcaster
{
public:
    Pad_Cntrol (int padIndex, MidiCntrState* engine);
    ~Pad_Cntrol() override;

    static constexpr int numSlots = 8, numControls = 16;
    static constexpr int cardWidth = 218, cardHeight = 276;

    /** The sixteen values from the channel's pad block (nothing sent); every
        control sends on that channel from now on. */
    void loadProgram (int channel);

    /** Velocity controls shown for a velocity mode below 0 ("Per Note"). */
    void setVelocityRowsVisible (int velocityMode);

    void setScreenBounds (float scale, int x, int y, int w, int h);

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    int getPadIndex() const noexcept { return padIndex; }
    TavCont* getControl (int index) const noexcept { return controls[index]; }
    bool areVelocityRowsVisible() const { return controls[numSlots]->isVisible(); }

    EventList events;
    int popupSlot = -1;

private:
    void buildControls();
    juce::Image renderBackground() const;

    MidiCntrState* const engine;
    float fontScale = 1.0f;
    juce::Rectangle<int> contentArea;
    const int padIndex;
    int channel = 0;
    juce::OwnedArray<TavCont> controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pad_Cntrol)
};

namespace PadPanels
{
/** A control's caption drawn left of it, x offset to the left of the control. */
void drawPadText (juce::Graphics& g, const TavCont& control, int horizontalOffset);
} // namespace PadPanels
