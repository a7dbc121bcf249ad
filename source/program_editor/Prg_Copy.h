#pragma once

#include "program_editor/LayerSumSm.h"
#include "widgets/DovBut.h"
#include "widgets/DovGrid.h"
#include "widgets/EventWord.h"
#include "widgets/LscrollClass.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;
class ObjProgramEditClass;

/** The layer import screen: the user picks a stored program, sees its layers
    and clicks one; that layer replaces the chosen layer of the program being
    edited, in the edit object and in the instrument (one SysEx). The label
    says whether the copy went out, or why not. Built by the hub for each
    import and deleted when it posts EXIT (kind 13). */
class Prg_Copy : public juce::Component,
                 public juce::ChangeListener,
                 public dovbutListener,
                 public juce::ChangeBroadcaster
{
public:
    Prg_Copy (MidiCntrState* engine, int channel, int destinationLayer, int mode);
    ~Prg_Copy() override;

    enum ButtonId
    {
        exitId = 1111,
        cancelId = 1113
    };

    static constexpr int exitKind = 13;
    static constexpr int listContext = 11;
    static constexpr int listX = 342, listY = 84, listWidth = 556, listHeight = 600;
    /** Below the list: EXIT's gap, its height and a margin. */
    static constexpr int exitGap = 20 + 36 + 12;
    int getShownListHeight() const noexcept { return shownListHeight; }

    void setBankMode (int mode, int argument);
    void showScreen (int x, int y, int w, int h);

    /** Shows stored program p's layers (nothing when p holds no program). */
    void showSourceProgram (int p);
    /** Copies row k of the shown program over the destination layer. */
    void copyLayer (int k);
    /** "<source>: layer <n>: <layer name>" for the selected row. */
    juce::String rowText() const;
    /** The header: the edited program and layer, and the source once picked. */
    juce::String headerText() const;

    void postEventWord (int kind, int context, int c, int d, int e);

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void dovButtonClicked (DovBut* button, int id) override;

    DovGrid* getGrid() const noexcept { return grid.get(); }
    LayerSumSm* getLayerList() const noexcept { return layerList.get(); }
    LscrollClass* getScrollBar() const noexcept { return scrollBar.get(); }
    juce::Label* getLabel() const noexcept { return label.get(); }
    DovBut* getButton (int index) const noexcept { return buttons[index]; }
    int getDestinationLayer() const noexcept { return destinationLayer; }
    int getChannel() const noexcept { return channel; }

    EventList events;

private:
    void handleGridEvent (EventWord word);
    void layOutList (int height);
    /** Why a copy cannot go out now; empty when it can. */
    juce::String refusalReason() const;
    ObjProgramEditClass* getEditedProgram() const;

    MidiCntrState* const engine;
    int shownListHeight = listHeight;
    const int destinationLayer;
    const int channel;
    const int mode;
    juce::OwnedArray<DovBut> buttons;
    std::unique_ptr<DovGrid> grid;
    std::unique_ptr<LayerSumSm> layerList;
    std::unique_ptr<LscrollClass> scrollBar;
    bool shown = false;
    int bankMode = 0, bankArgument = 0;
    juce::String sourceName;
    int sourceNumber = -1;
    bool sourceShown = false;
    std::unique_ptr<ObjProgramEditClass> scratch;
    std::unique_ptr<juce::Label> label;
    juce::Rectangle<int> contentArea, gridBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Prg_Copy)
};
