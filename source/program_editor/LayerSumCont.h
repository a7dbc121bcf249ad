#pragma once

#include "program_editor/ButtonLayerClass.h"
#include "widgets/LscrollClass.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/** The layer list of the program edit screen: one row per layer of the
    channel's program (32 rows kept, the unused hidden) with a touch strip that
    scrolls them when the program has eight layers or more. Relays the rows'
    requests and names the row and control that asked. */
class LayerSumCont : public juce::Component,
                     public juce::ChangeListener,
                     public juce::ChangeBroadcaster
{
public:
    explicit LayerSumCont (MidiCntrState* engine);
    ~LayerSumCont() override;

    static constexpr int numRows = 32, rowPitch = 50;

    void loadProgram (int channel);
    /** Back to the top; the strip shown (its range fitting) for 8 layers or more. */
    void refreshRows (int layerCount);
    void scrollRows (int offset);

    /** The position a released strip snaps the rows to: the nearer row, half
        way counting as the upper one. */
    static int snapToRow (int position) noexcept;

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    ButtonLayerClass* getRow (int index) const noexcept { return rows[index]; }
    LscrollClass* getStrip() const noexcept { return strip.get(); }
    int getScrollOffset() const noexcept { return scrollOffset; }

    /** The control of the row that asked last, or null. */
    TavCont* getAskingControl() const;

    EventList events;
    int askingRow = -1, askingControl = -1;

private:
    MidiCntrState* const engine;
    int scrollOffset = 0;
    std::unique_ptr<LscrollClass> strip;
    juce::OwnedArray<ButtonLayerClass> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerSumCont)
};
