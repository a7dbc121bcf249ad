#pragma once

#include "program_editor/ButtonLayerSm.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;
class ObjProgramEditClass;

/** The layers of a stored program as the layer import screen lists them, one
    small row per layer at a 40-pixel pitch; the owner scrolls it. A click on a
    row selects and highlights it and tells the owner (a change broadcast). */
class LayerSumSm : public juce::Component,
                   public juce::ChangeListener,
                   public juce::ChangeBroadcaster
{
public:
    explicit LayerSumSm (MidiCntrState* engine);
    ~LayerSumSm() override;

    static constexpr int numRows = 32, rowPitch = 40;

    /** One shown row per layer of the program, the rest hidden. */
    void loadProgram (const ObjProgramEditClass& program);
    /** Every row placed for the list scrolled by so many pixels. */
    void scrollRows (int offset);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    int getLayerCount() const noexcept { return layerCount; }
    ButtonLayerSm* getRow (int index) const noexcept { return rows[index]; }

    /** The row last clicked; kept when another program is shown. */
    int selectedRow = 0;
    /** Set while no row of the shown program has been clicked. */
    bool noHighlight = true;

private:
    MidiCntrState* const engine;
    int layerCount = 0;
    juce::OwnedArray<ButtonLayerSm> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerSumSm)
};
