#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/ChannelCntrClass.h"
#include "widgets/DovBut.h"
#include "widgets/DovCont.h"
#include "widgets/EventWord.h"

class MidiCntrState;
class MivaroAudioProcessor;

/** The controllers page: the instrument's nine knobs, nine drawbar faders and
    nine switches for the shown channel, sixteen channel buttons and sixteen
    strips with every channel's controller state. A control's change is shown,
    stored in its controller row and sent as one controller message; values
    that come back as parameter events move the controls and the strips. Both
    label sets (EQ and effects, organ) are painted all the time. Screen id 111. */
class kontrols : public juce::Component,
                 public DovContListener,
                 public dovbutListener,
                 public juce::ChangeListener
{
public:
    explicit kontrols (MivaroAudioProcessor* processor);
    ~kontrols() override;

    /** Centres the 950-pixel panel in the area; its strips reach 8 pixels left
        of it, so it starts at 8 at the least. */
    void layout (int x, int y, int w, int h);
    void show();
    void hide();
    void restoreBounds();

    /** Binds the 27 controls to the channel's rows and shows their stored values. */
    void setChannel (int channel);

    /** A controller row's new value: the shown channel's control and strip, or
        another channel's fader mark. */
    void updateParameter (int row, int value);
    void refreshAllParameters();
    void setPitchBend (int channel, int value);
    void setModWheel (int channel, int value);

    /** A control's proposal (kinds 1 and 6): shown, stored and sent. */
    void handleControlEvent (EventWord word);

    /** The fader (0-8) a row of its own channel belongs to, or -1. */
    int faderIndexForRow (int row) const;

    static juce::String knobLabel (int column);
    static juce::String drawbarLabel (int column);
    static juce::String switchLabel (int column);
    static juce::String organSwitchLabel (int column);

    void dovContChanged (DovCont* source, juce::int64 eventWord) override;
    void dovButtonClicked (DovBut* source, int buttonId) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void paint (juce::Graphics&) override;
    void resized() override {}

    int getShownChannel() const noexcept { return shownChannel; }
    int getContentX() const noexcept { return contentX; }
    bool isShown() const noexcept { return shown; }
    DovCont& getKnob (int column) { return *knobs[column]; }
    DovCont& getFader (int column) { return *faders[column]; }
    DovCont& getSwitch (int column) { return *switches[column]; }
    DovBut& getChannelButton (int channel) { return *channelButtons[channel]; }
    ChannelCntrClass& getStrip (int channel) { return *strips[channel]; }

    static constexpr int screenId = 111;
    static constexpr int contentWidth = 950, panelHeight = 358;
    static constexpr int columns = 9;

private:
    enum Entry
    {
        firstFaderEntry = 0,
        firstKnobEntry = 9,
        firstSwitchEntry = 18,
        entries = 27
    };

    DovCont& controlOfEntry (int entry);
    int rowOfEntry (int entry, int channel) const;
    void bindControls();
    void paintPanel (juce::Graphics& g, int x0, int y0);
    juce::Image renderPanelImage();

    MivaroAudioProcessor* processor;
    MidiCntrState& engine;
    juce::Rectangle<int> keptBounds;
    bool shown = false;
    int shownChannel = 0;
    float scale = 1.0f;
    int contentX = 0, contentY = 4;
    juce::OwnedArray<ChannelCntrClass> strips;
    juce::OwnedArray<DovBut> channelButtons;
    juce::OwnedArray<DovCont> faders, switches, knobs;
    juce::Image panelImage; // the panel as paintPanel draws it at (0, 0), rendered once

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kontrols)
};
