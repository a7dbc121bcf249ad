#pragma once

#include "widgets/TavCont.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;
class ObjProgramEditClass;

/** One layer of a stored program on a line of the layer import list: number,
    name, Level and the keyboard strip of its key zone. It sends nothing; a
    click on it, or any use of its level box, selects it (a change broadcast). */
class ButtonLayerSm : public juce::Component,
                      public juce::ChangeListener,
                      public juce::ChangeBroadcaster
{
public:
    ButtonLayerSm (MidiCntrState* engine, int rowIndex);
    ~ButtonLayerSm() override;

    enum Control
    {
        keyMap1Control,
        levelControl,
        lowControl,
        highControl,
        numControls
    };

    static constexpr int rowWidth = 554, rowHeight = 32;

    /** The layer of the program (a copy of a stored one) this row stands for. */
    void loadLayer (const ObjProgramEditClass& program, int layer);

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    int getRowIndex() const noexcept { return rowIndex; }
    const juce::String& getLayerName() const noexcept { return layerName; }
    TavCont* getControl (int index) const noexcept { return controls[index]; }

private:
    MidiCntrState* const engine;
    const int rowIndex;
    juce::String layerName;
    juce::OwnedArray<TavCont> controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonLayerSm)
};
