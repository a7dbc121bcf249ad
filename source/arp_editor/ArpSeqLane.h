#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class MidiCntrState;

/** The four rows of the arpeggiator's step sequence. */
enum class ArpLaneKind
{
    note,
    velocity,
    duration,
    beat
};

/** One step lane: a value per step, 54 pixels a step, drawn from a cell image
    and edited by dragging a step. Every edit goes straight to the instrument
    (for the engine's arpeggiator target); nothing is written locally and no
    event word is posted. A press on a collapsed lane only asks the container
    (by a change message) to expand it.

    The lane keeps 64 values; step counts and step indexes outside them are
    cut to them, so no count from the instrument reaches past its storage. */
template <ArpLaneKind Kind>
class ArpSeqLane : public juce::Component,
                   public juce::ChangeListener,
                   public juce::ChangeBroadcaster
{
public:
    static constexpr int capacity = 64;
    static constexpr int stepWidth = 54;

    explicit ArpSeqLane (MidiCntrState* engineToUse);
    ~ArpSeqLane() override;

    void setLaneBounds (int x, int y, int w, int h);
    void setStepCount (int n);
    /** Visible, every value at 0, or at the lane's minimum when 0 lies below it. */
    void resetSteps();
    /** Loads values without sending; steps the list does not reach keep theirs. */
    void setSteps (int n, const juce::Array<int>& values);
    void setStepAndSend (int step, int value, bool store);
    void storeStep (int step, int value);
    bool setStepValue (int step, int value);
    int stepAtX (int x) const noexcept;
    void drawStep (juce::Graphics& g, int step);
    void repaintChangedStep (int step);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    static int getMinimum() noexcept;
    static int getMaximum() noexcept;
    static int getLaneCode() noexcept;
    static int getCollapsedHeight() noexcept;
    static int getExpandedHeight() noexcept { return getCollapsedHeight() + 274; }
    static juce::String getFooterText (int value);

    int getValue (int step) const noexcept { return isStep (step) ? values[(size_t) step] : 0; }
    int getStepCount() const noexcept { return stepCount; }
    bool isPressed() const noexcept { return pressed; }
    int getPressedStep() const noexcept { return pressStep; }

    bool collapsed = false;

private:
    static bool isStep (int step) noexcept { return juce::isPositiveAndBelow (step, capacity); }
    void drawValueGraphic (juce::Graphics& g, int h, int v) const;

    MidiCntrState* engine;
    bool pressed = false;
    int pressStep = 0, valueAtPress = 0, pressX = 0, pressY = 0;
    int stepCount = 1;
    std::array<int, capacity> values {};
    std::array<int, capacity> painted {};
    juce::Image cell;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpSeqLane)
};

using ArpSeq_Note = ArpSeqLane<ArpLaneKind::note>;
using ArpSeq_Vel = ArpSeqLane<ArpLaneKind::velocity>;
using ArpSeq_Dur = ArpSeqLane<ArpLaneKind::duration>;
using ArpSeq_Beat = ArpSeqLane<ArpLaneKind::beat>;

extern template class ArpSeqLane<ArpLaneKind::note>;
extern template class ArpSeqLane<ArpLaneKind::velocity>;
extern template class ArpSeqLane<ArpLaneKind::duration>;
extern template class ArpSeqLane<ArpLaneKind::beat>;
