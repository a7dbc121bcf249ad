#pragma once

#include "setup_editor/ArpPageHost.h"
#include "widgets/EventWord.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class APC_Container;
class dovbutListener;
class Arp_Cont;
class MidiCntrState;

/** The arpeggiator editor as its openers see it: it covers the opener's page
    with the arpeggiator panel, asks the instrument for the data at once, and
    owns the preset chooser that a press on the panel's preset row opens. A
    preset picked there is sent, shown and its data asked for at once.

    The program editor holds it directly; the setup editor reaches it as its
    ArpPageHost. Whoever deletes it does so only after the notification in
    progress has returned; the chooser is deleted the same way. */
class Edit_Arp : public juce::Component,
                 public juce::ChangeListener,
                 public juce::ChangeBroadcaster,
                 public ArpPageHost
{
public:
    explicit Edit_Arp (MidiCntrState* engineToUse);
    ~Edit_Arp() override;

    /** The setup editor's ARP page. */
    static std::unique_ptr<ArpPageHost> makePageHost (MidiCntrState& engine);

    void setScreenBounds (float scale, int x, int y, int w, int h) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void openPresetChooser();
    void handleChooserEvent (EventWord word);
    void applyPreset (int number);

    void paint (juce::Graphics&) override {}
    void resized() override {}

    Arp_Cont& getPanel() const noexcept { return *panel; }
    APC_Container* getChooser() const noexcept { return chooser.get(); }

    // ArpPageHost
    juce::Component& getHostComponent() override { return *this; }
    DovBut& getExitButton() override;
    juce::ChangeBroadcaster& getPanelBroadcaster() override;
    EventList& getPanelEvents() override;
    TavCont* getPanelPopupControl() override;
    void loadArpSegment (const juce::MemoryBlock& segment) override;

private:
    void closePresetChooser();

    MidiCntrState* engine;
    std::unique_ptr<Arp_Cont> panel;
    std::unique_ptr<APC_Container> chooser;
    juce::OwnedArray<APC_Container> retiredChoosers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Edit_Arp)
};

/** ARP of a program editor: the channel's program becomes the target; an
    editor is built over the screen when none is open (the screen hears its
    panel's EXIT and reports), then it takes the whole screen and shows. */
void openProgramArpEditor (std::unique_ptr<Edit_Arp>& editor, juce::Component& screen, MidiCntrState& engine,
                           int channel, dovbutListener& exitListener, juce::ChangeListener& panelListener);
