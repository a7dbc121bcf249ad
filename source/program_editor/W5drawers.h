#pragma once

#include "widgets/DovCont.h"
#include "widgets/EventWord.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class MidiCntrState;
class MivaroAudioProcessor;

/** The nine drawbars of an organ-mode program, "16'" to "1'". Each stands for
    one controller of the program's channel: a drag sends that controller at
    once through the processor, and every value of the controller that comes
    back (from the instrument or from the drag) moves the drawbar. A load sets
    the drawbars from the program's controller assignments. */
class W5drawers : public juce::Component,
                  public DovContListener,
                  public juce::ChangeBroadcaster
{
public:
    explicit W5drawers (MivaroAudioProcessor* processor);
    ~W5drawers() override;

    static constexpr int numDrawbars = 9;
    static constexpr int panelWidth = 944, panelHeight = 600;

    /** The organ program of the channel: every drawbar at the value its
        controller is assigned, stored in the parameter map (nothing sent). */
    void loadProgram (int channel);

    /** A controller value of the panel's channel moves its drawbar; other rows
        and channels change nothing. */
    void updateDrawbar (int row, int value);

    void dovContChanged (DovCont* source, juce::int64 eventWord) override;
    void handleDrawbarEvent (EventWord word);

    /** The program's assignments to controllers 1 to 127, every entry read,
        the first one of a controller counting; values above 127 as 127. */
    void readOrganValues();
    /** The assigned value of the drawbar's controller, -1 when none is assigned. */
    int drawbarValue (int drawbar) const;

    static juce::String footageText (int drawbar);
    static int drawbarController (int drawbar);

    juce::Image renderBackground();
    /** The background as renderBackground draws it, onto any context. */
    void paintBackground (juce::Graphics& g);
    void drawFootageLabels (juce::Graphics& g, int x, int y, int w, int h);

    void paint (juce::Graphics& g) override;
    void resized() override {}

    int getChannel() const noexcept { return channel; }
    DovCont* getDrawbar (int index) const noexcept { return drawbars[index]; }
    int getDrawbarRow (int index) const noexcept { return rows[(size_t) index]; }

private:
    MidiCntrState& getEngine() const;
    void addressDrawbars();

    MivaroAudioProcessor* const processor;
    int channel = 0;
    juce::OwnedArray<DovCont> drawbars;
    std::vector<int> xPositions, rows;
    std::vector<int> assignedControllers, assignedValues;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (W5drawers)
};
