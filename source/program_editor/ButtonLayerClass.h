#pragma once

#include "widgets/EventWord.h"
#include "widgets/TavCont.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;
class SubObjLayerClass;

/** One layer of the program being edited, on one line of the layer summary:
    number, name, Key Map 1 and 2, Level and the key zone with a keyboard strip
    shading the keys outside it. The controls send every edit as a layer
    parameter (a0 2, a1 = the layer) and the layer keeps it; when one end of
    the zone moves the other, both ends are sent. */
class ButtonLayerClass : public juce::Component,
                         public juce::ChangeListener,
                         public juce::ChangeBroadcaster
{
public:
    ButtonLayerClass (MidiCntrState* engine, int rowIndex);
    ~ButtonLayerClass() override;

    enum Control
    {
        keyMap1Control,
        keyMap2Control,
        levelControl,
        lowControl,
        highControl,
        numControls
    };

    static constexpr int rowWidth = 898, rowHeight = 46;

    void loadLayer (int channel, int layer);

    /** Keeps Low at or below High after an edit of one end; the end moved
        along is sent too. */
    void keepZoneOrder (TavCont* source);

    /** x of a key's left edge on the 301-pixel strip (key 128: its right end). */
    static int keyToX (int key) noexcept;

    /** The keyboard strip at (x, y), the keys outside low..high shaded. */
    static void drawKeyStrip (juce::Graphics& g, int x, int y, int low, int high);

    /** A layer's stored name, or its Key Map 1 text when the name is the
        instrument's placeholder ("LayerNameHere0123456" or twenty blanks). */
    static juce::String shownLayerName (const juce::String& stored, const TavCont& keyMap1);

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    int getRowIndex() const noexcept { return rowIndex; }
    const juce::String& getLayerName() const noexcept { return layerName; }
    TavCont* getControl (int index) const noexcept { return controls[index]; }

    EventList events;
    int popupIndex = -1;

private:
    SubObjLayerClass* getLayer() const;
    void storeEdit (int control, int value);

    MidiCntrState* const engine;
    const int rowIndex;
    int channel = 0;
    juce::String layerName;
    juce::OwnedArray<TavCont> controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonLayerClass)
};
