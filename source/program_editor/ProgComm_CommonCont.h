#pragma once

#include "program_editor/ProgramPanelRows.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/** The "Common" strip of the program edit screen: pitch bend ranges, output
    gain and pan, drum remap, mono and legato play and portamento of the
    program on one MIDI channel. Each control sends its own edits; the strip
    fills them from the channel's program, keeps every edit in that program
    (so a reload shows it), shows the rows that depend on the mono and
    portamento switches, and passes value-popup requests up. */
class ProgComm_CommonCont : public juce::Component,
                            public juce::ChangeListener,
                            public juce::ChangeBroadcaster
{
public:
    explicit ProgComm_CommonCont (MidiCntrState* engine);
    ~ProgComm_CommonCont() override;

    enum Row
    {
        bendUpRow,
        bendDownRow,
        rateRow,
        outGainRow,
        panModeRow,
        outPanRow,
        globalsRow,
        monophonicRow,
        legatoRow,
        portamentoRow,
        attackRow,
        drumRemapRow,
        songRow,
        xfadeRow,
        numRows
    };

    static constexpr int panelWidth = 944, panelHeight = 106;

    /** Takes the channel and fills every row from its program (nothing sent). */
    void loadProgram (int channel);
    void updateDependentRows();

    /** Records the channel and a content area, loads and sets the bounds; no
        screen uses it. */
    void setScreenBounds (float scale, int channel, int x, int y, int w, int h);

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    int getChannel() const noexcept { return controls.getChannel(); }
    TavCont* getControl (int index) const noexcept { return controls[index]; }
    const juce::OwnedArray<TavCont>& getControls() const noexcept { return controls.getControls(); }

    /** The control that asked last for the value popup. */
    int popupIndex = -1;
    EventList events;

    static const ProgramPanelRow rows[numRows];

private:
    void buildControls();

    MidiCntrState* const engine;
    ProgramRowControls controls;
    float fontScale = 1.0f;
    juce::Rectangle<int> contentArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgComm_CommonCont)
};
