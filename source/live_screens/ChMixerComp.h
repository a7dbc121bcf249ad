#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "live_screens/MixButt.h"
#include "live_screens/Mixer_Channel.h"
#include "widgets/DovCont.h"
#include "widgets/EventWord.h"

class FeelAndLook;
class MidiCntrState;
class MivaroAudioProcessor;

/** The channel mixer: sixteen strips under the header band. A strip control's
    proposed value is shown, stored in the channel parameter map and sent
    through the processor; values that come back as parameter events are
    written into the strips. Program slot clicks and chain changes are passed
    to the owner as kind-12 words (context 11 programs, 0 / 3 / 6 the chains).
    Screen id 113. */
class ChMixerComp : public juce::Component,
                    public DovContListener,
                    public juce::ChangeListener,
                    public juce::ChangeBroadcaster
{
public:
    explicit ChMixerComp (MivaroAudioProcessor* processor);
    ~ChMixerComp() override;

    /** Centres the 974-pixel content in the area, never left of its edge. */
    void layout (int x, int y, int width, int height);
    void show();
    void hide();
    void restoreBounds();

    /** Writes a strip row's value into its control (slot 11: the program
        slots and the channel's controls); nothing is sent. */
    void updateStripValue (int row, int value);

    /** A control's proposed change (kinds 1 and 7): shown, then stored and sent. */
    void applyParameterEvent (EventWord word, bool send);

    /** Every strip and program slot from the stored values. */
    void refreshProgramSlots();

    void postChannelEvent (int context, int channel);

    void dovContChanged (DovCont* source, juce::int64 eventWord) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void paint (juce::Graphics&) override {}
    void resized() override {}

    MixButt& getHeader() noexcept { return *header; }
    Mixer_Channel& getStrip (int channel) { return *strips[channel]; }
    bool isShown() const noexcept { return shown; }
    int getContentX() const noexcept { return contentX; }

    /** Renders the backdrop and gives every strip its slice now, so that the
        first paint after the page is shown does not. Building the page does
        not render it: the page starts hidden. */
    void prepareBackground();

    /** prepareBackground in parts of a few ms each (the framed panel, its
        overlay in halves, the strip frames and shading, the strips' slices),
        so that a musician's input is not held up while it is done. False
        after the last. */
    bool prepareBackgroundSlice (int slice);
    static constexpr int backgroundSlices = 5;

    /** "0007" for 7: at least four digits. */
    static juce::String programNumberText (int program);

    static constexpr int screenId = 113;
    static constexpr int contentWidth = 974;
    static constexpr int requestKind = 12;

    /** The requests waiting for the owner. */
    EventList events;

private:
    void createStrips();
    const juce::Image& getBackground();
    void renderBackgroundStage();

    /** The 984 x 682 backdrop is the framed panel, its overlay blended in
        two halves, then sixteen strip frames and the shading over it; each
        strip copies its slice. */
    static constexpr int backgroundStages = 4;
    void updateProgramDisplay (int row, int program);
    void refreshStripControls (int channel);

    MivaroAudioProcessor* processor;
    MidiCntrState& engine;
    juce::Image background;
    int backgroundStage = 0; // of the backdrop rendered so far
    bool shown = false;
    juce::Rectangle<int> keptBounds;
    std::unique_ptr<MixButt> header;
    juce::OwnedArray<Mixer_Channel> strips;
    int controlCount = 0;
    int contentX = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChMixerComp)
};
