#pragma once

#include "program_editor/ProgComm_CommonCont.h"
#include "program_editor/ProgComm_FXCont.h"
#include "program_editor/LayerSumCont.h"
#include "program_editor/Pad_Edit.h"
#include "program_editor/ProgramScreenParts.h"
#include "widgets/DovBut.h"
#include "widgets/EventWord.h"
#include "widgets/InfoDescClass.h"
#include "widgets/LCD_Comp.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MivaroAudioProcessor;
class MidiCntrState;
class ObjProgramEditClass;
class TavCont;

/** "Ch. " and the type text of the LCD: "DW5" for an organ-mode program, else "ZARN". */
juce::String programTypeText (const ObjProgramEditClass& program);

/** The full screen on which the program of one MIDI channel is edited (every
    program but the organ-mode ones): LCD, info line, the Common and FX strips,
    the layer area, and the buttons that open WRITE, the virtual parameter
    table, the layer import, the arpeggiator editor and the pads panel.

    Built once by the hub and then shown and hidden. Opening it asks the
    instrument for the channel's program once; the answers come back as update
    codes of the channel's program object and reload what they touch without
    asking again. The user's requests go to the hub as event words. */
class ProgramEdit : public juce::Component,
                    public dovbutListener,
                    public juce::ChangeListener,
                    public juce::ChangeBroadcaster
{
public:
    explicit ProgramEdit (MivaroAudioProcessor* processor);
    ~ProgramEdit() override;

    enum ButtonId
    {
        exitId = 1111,
        infoId = 78,
        arpId = 971,
        writeId = 969,
        importId = 968,
        padsId = 972,
        importSecondModeId = 970
    };

    enum EventKind
    {
        exitKind = 13,
        infoKind = 16,
        writeKind = 20,
        importKind = 22,
        importSecondModeKind = 23
    };

    static constexpr int screenId = 115;
    static constexpr int programContext = 11;

    /** Shows the channel's program in the area. Opening (the screen hidden, or
        another channel) reloads and asks the instrument for the program, once;
        while shown on the channel it only takes the new area. Nothing for an
        organ-mode program. */
    void showScreen (int newChannel, int x, int y, int w, int h);
    void showScreen (int newChannel, juce::Rectangle<int> area)
    {
        showScreen (newChannel, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    }
    void hideScreen();

    /** Every part of the screen from the channel's program object (nothing sent). */
    void loadProgram (int channel);

    /** The sub-code 0 request and the sub-code 4 request for the channel. */
    void requestProgram();

    void handleUpdateCode (int channel, int code);

    /** Arpeggiator editor hooks: the target set and the editor hosted over the
        screen; its EXIT closes it after the click has been delivered. */
    void openArpEditor();
    void closeArpEditor();
    void relayArpEvents (EventList& events, TavCont* askingControl);

    /** The pads panel over the screen, built at the first PADS and asked for
        the channel's pads; its EXIT closes it once the click is delivered. */
    void openPadsPanel();
    void closePadsPanel();

    /** The IMPORT LAYER menu's items, and what a choice posts. */
    juce::PopupMenu buildImportMenu() const;
    void importMenuChosen (int result);

    void postEventWord (int kind, int index);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layoutPanels();
    void dovButtonClicked (DovBut* button, int id) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    int getChannel() const noexcept { return channel; }
    bool isShown() const noexcept { return shown; }
    ProgComm_CommonCont* getCommonPanel() const noexcept { return commonPanel.get(); }
    ProgComm_FXCont* getFxPanel() const noexcept { return fxPanel.get(); }
    LayerSumCont* getLayerSummary() const noexcept { return layerSummary.get(); }
    LCD_Comp* getLcd() const noexcept { return lcd.get(); }
    InfoDescClass* getInfoBox() const noexcept { return infoBox.get(); }
    DovBut* getButton (int index) const noexcept { return buttons[index]; }
    juce::Component* getArpEditor() const noexcept { return arpEditor.get(); }
    Pad_Edit* getPadsPanel() const noexcept { return padsPanel.get(); }

    /** The control that asked last for the value popup; the hub reads it on kind 19. */
    TavCont* popupControl = nullptr;
    EventList events;

private:
    MidiCntrState& getEngine() const;
    ObjProgramEditClass* getProgram() const;
    void relayPanelEvents (EventList& panelEvents, TavCont* askingControl);

    MivaroAudioProcessor* const processor;
    int channel = 0;
    std::unique_ptr<InfoDescClass> infoBox;
    bool shown = false;
    juce::Rectangle<int> storedBounds;
    std::unique_ptr<LCD_Comp> lcd;
    std::unique_ptr<LayerSumCont> layerSummary;
    std::unique_ptr<ProgComm_FXCont> fxPanel;
    juce::OwnedArray<DovBut> buttons;
    std::unique_ptr<Pad_Edit> padsPanel;
    std::unique_ptr<ProgComm_CommonCont> commonPanel;
    std::unique_ptr<juce::Component> arpEditor; // Edit_Arp
    ProgramScreens::RetiredChildren retired;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramEdit)
};
