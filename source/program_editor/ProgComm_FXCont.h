#pragma once

#include "program_editor/ProgramPanelRows.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/** The "Program FX" strip of both program edit screens: the insert chain and
    its output, and per auxiliary send its chain, level, type, modulation
    source, output and pre/post switch. A send level's range and display follow
    its type. A value-popup request of a chain row goes up, and the hub opens
    the FX-chain selector for it; after a choice the hub stores the chain in
    the program and reloads this strip. */
class ProgComm_FXCont : public juce::Component,
                        public juce::ChangeListener,
                        public juce::ChangeBroadcaster
{
public:
    explicit ProgComm_FXCont (MidiCntrState* engine);
    ~ProgComm_FXCont() override;

    enum Row
    {
        insertChainRow,
        aux1SendRow,
        aux2SendRow,
        aux1ModRow,
        aux2ModRow,
        aux1ChainRow,
        aux2ChainRow,
        aux1TypeRow,
        aux2TypeRow,
        insertOutputRow,
        aux1OutputRow,
        aux2OutputRow,
        aux1PrePostRow,
        aux2PrePostRow,
        numRows
    };

    static constexpr int panelWidth = 944, panelHeight = 106;

    void loadProgram (int channel);

    /** After a type row's edit: the send of that type takes its range and
        display and shows the level the program holds. */
    void updateSendRanges (TavCont* source);

    void setScreenBounds (float scale, int channel, int x, int y, int w, int h);

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    int getChannel() const noexcept { return controls.getChannel(); }
    TavCont* getControl (int index) const noexcept { return controls[index]; }
    const juce::OwnedArray<TavCont>& getControls() const noexcept { return controls.getControls(); }

    EventList events;
    int popupIndex = -1;

    static const ProgramPanelRow rows[numRows];

private:
    void buildControls();
    /** A send row's range and display for a send type (1: 0-100 %, 0: 0-120). */
    void applySendType (Row sendRow, int type, int level);

    MidiCntrState* const engine;
    ProgramRowControls controls;
    float fontScale = 1.0f;
    juce::Rectangle<int> contentArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgComm_FXCont)
};
