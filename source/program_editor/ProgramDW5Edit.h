#pragma once

#include "program_editor/ProgComm_FXCont.h"
#include "program_editor/ProgramScreenParts.h"
#include "program_editor/W5drawers.h"
#include "widgets/DovBut.h"
#include "widgets/EventWord.h"
#include "widgets/InfoDescClass.h"
#include "widgets/LCD_Comp.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MivaroAudioProcessor;
class MidiCntrState;
class ObjProgramEditClass;
class TavCont;

/** The full screen on which an organ-mode (DW5) program is edited: LCD, info
    line, the FX strip and the nine drawbars, with EXIT, INFO, ARP and WRITE.
    The hub shows it instead of the ordinary program edit screen for a channel
    whose program is an organ program; built once, then shown and hidden.

    Opening it asks the instrument for the channel's program once; the
    drawbars follow the instrument's controller values through the hub. */
class ProgramDW5Edit : public juce::Component,
                       public dovbutListener,
                       public juce::ChangeListener,
                       public juce::ChangeBroadcaster
{
public:
    explicit ProgramDW5Edit (MivaroAudioProcessor* processor);
    ~ProgramDW5Edit() override;

    enum ButtonId
    {
        exitId = 1111,
        infoId = 78,
        arpId = 971,
        writeId = 969
    };

    enum EventKind
    {
        exitKind = 13,
        infoKind = 16,
        writeKind = 20
    };

    static constexpr int screenId = 1151;
    static constexpr int programContext = 11;

    /** Shows the channel's organ program in the area; nothing for any other
        program. Opening (hidden, or another channel) asks the instrument for
        the program, once; while shown on the channel it only takes the area. */
    void showScreen (int newChannel, int x, int y, int w, int h);
    void showScreen (int newChannel, juce::Rectangle<int> area)
    {
        showScreen (newChannel, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    }
    void hideScreen();

    /** LCD, FX strip and drawbars from the channel's program (nothing sent). */
    void loadProgram (int channel);

    void handleUpdateCode (int channel, int code);

    void openArpEditor();
    void closeArpEditor();
    void relayArpEvents (EventList& events, TavCont* askingControl);

    void postEventWord (int kind, int index);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layoutPanels();
    void dovButtonClicked (DovBut* button, int id) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    int getChannel() const noexcept { return channel; }
    bool isShown() const noexcept { return shown; }
    ProgComm_FXCont* getFxPanel() const noexcept { return fxPanel.get(); }
    W5drawers* getDrawbars() const noexcept { return drawbars.get(); }
    LCD_Comp* getLcd() const noexcept { return lcd.get(); }
    InfoDescClass* getInfoBox() const noexcept { return infoBox.get(); }
    DovBut* getButton (int index) const noexcept { return buttons[index]; }
    juce::Component* getArpEditor() const noexcept { return arpEditor.get(); }

    /** The control that asked last for the value popup; the hub reads it on kind 19. */
    TavCont* popupControl = nullptr;
    EventList events;

private:
    MidiCntrState& getEngine() const;
    void relayPanelEvents (EventList& panelEvents, TavCont* askingControl);

    MivaroAudioProcessor* const processor;
    int channel = 0;
    std::unique_ptr<InfoDescClass> infoBox;
    bool shown = false;
    juce::Rectangle<int> storedBounds;
    std::unique_ptr<LCD_Comp> lcd;
    std::unique_ptr<ProgComm_FXCont> fxPanel;
    std::unique_ptr<W5drawers> drawbars;
    juce::OwnedArray<DovBut> buttons;
    std::unique_ptr<juce::Component> arpEditor; // Edit_Arp
    ProgramScreens::RetiredChildren retired;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramDW5Edit)
};
