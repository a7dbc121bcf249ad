#pragma once

#include "arp_editor/ArpSeqLane.h"

#include <array>
#include <memory>

/** The step sequencer of the arpeggiator panel: a row of step numbers over
    the four lanes (Note, Velocity, Duration, Beat), each under its label.
    One lane is expanded, the others collapsed; a press on a collapsed lane,
    its label or (for Note) the number row expands it. All four move sideways
    together when the panel scrolls. It edits nothing itself. */
class SeqArp_Cont : public juce::Component,
                    public juce::ChangeListener,
                    public juce::ChangeBroadcaster
{
public:
    enum AreaCode
    {
        noArea = 0,
        noteArea = 4,
        velocityArea = 6,
        durationArea = 8,
        beatArea = 10,
        stripArea = 12
    };

    static constexpr int stepWidth = 54;
    static constexpr int naturalHeight = 528;

    explicit SeqArp_Cont (MidiCntrState* engineToUse);
    ~SeqArp_Cont() override;

    void setLaneArea (int x, int y, int w, int h);
    void setStepCount (int n);
    void scrollToStep (int firstStep);
    void expandLane (int areaCode);
    /** The step under x, scrolled steps included; -1 beyond the last step. */
    int stepAtX (int x) const noexcept;
    int laneAtY (int y) const noexcept;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    ArpSeq_Note& getNoteLane() noexcept { return *note; }
    ArpSeq_Vel& getVelocityLane() noexcept { return *velocity; }
    ArpSeq_Dur& getDurationLane() noexcept { return *duration; }
    ArpSeq_Beat& getBeatLane() noexcept { return *beat; }

    int getStepCount() const noexcept { return stepCount; }
    int getFirstVisibleStep() const noexcept { return firstVisibleStep; }
    /** Entries 0 to 12 of the layout list (tops and bottoms of the rows). */
    int getLayoutEntry (int index) const noexcept { return juce::isPositiveAndBelow (index, 13) ? layout[(size_t) index] : 0; }

private:
    /** Calls fn (lane, area code, layout entry of its top) for the four lanes. */
    template <typename Fn>
    void forEachLane (Fn&& fn);
    void placeLanes (int x);
    void drawStepNumber (juce::Graphics& g, int step);

    MidiCntrState* engine;
    std::unique_ptr<ArpSeq_Note> note;
    std::unique_ptr<ArpSeq_Beat> beat;
    std::unique_ptr<ArpSeq_Vel> velocity;
    std::unique_ptr<ArpSeq_Dur> duration;
    int stepCount = 48;
    int firstVisibleStep = 0;
    std::array<int, 4> laneHeights { 20, 20, 40, 40 };
    std::array<int, 13> layout {};
    bool pressAccepted = false;
    int pressX = 0, pressArea = noArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqArp_Cont)
};
