#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/DovBut.h"
#include "widgets/EventWord.h"

#include <memory>

class LscrollClass;
class MidiCntrState;
class SeqArp_Cont;
class TavCont;
class ZoneKeyClass;

/** The arpeggiator of one edit target (the engine's arpeggiator target: a
    channel's program, or a zone of the setup being edited): 24 parameter
    rows, the preset row, the key-zone strip, the step sequencer and its
    scroller, in one of three layouts by Mode (Off, Classic, Step Sequencer).

    Every user change goes to the instrument at once; a load from the
    instrument's segment sends nothing. Value-popup requests (kind 19) and
    picks (18) go up to the editor that opened the arpeggiator editor. */
class Arp_Cont : public juce::Component,
                 public juce::ChangeListener,
                 public dovbutListener,
                 public juce::ChangeBroadcaster,
                 private juce::Timer
{
public:
    enum Row
    {
        beats = 1,
        duration = 2,
        durationMode = 3,
        durationPattern = 4,
        keyZoneHigh = 5,
        keyZoneLow = 6,
        latch = 7,
        limitOption = 8,
        mode = 9,
        numberSteps = 10,
        playOrder = 11,
        amount = 12,
        shiftLimit = 13,
        shiftMode = 14,
        shiftPattern = 15,
        state = 16,
        tempo = 17,
        fraction = 18,
        velocity = 19,
        fixedVelocity = 20,
        velocityPattern = 21,
        arpPreset = 22,
        syncType = 23,
        syncTo = 24,
        rowCount = 25
    };

    enum Layout
    {
        layoutOff = -1,
        layoutClassic = 0,
        layoutStepSequencer = 1
    };

    static constexpr int exitId = 1111;
    static constexpr int modelPage = 470;
    static constexpr int zoneTargetKind = 13;

    explicit Arp_Cont (MidiCntrState* engineToUse);
    ~Arp_Cont() override;

    /** Asks the instrument for the target's arpeggiator data; there is no
        time-out: a press on the panel's background asks again. */
    void requestArpData();

    /** Loads every row (and, in step-sequencer mode, the lanes) from a segment
        with its 4-byte header; sends nothing. */
    void loadArpSegment (const juce::MemoryBlock& block);

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void dovButtonClicked (DovBut*, int) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    void scrollLanes (int firstStep);

    TavCont* getRow (int index) const noexcept { return rows[index]; }
    TavCont& getPresetRow() const noexcept { return *presetRow; }
    DovBut& getExitButton() const noexcept { return *exitButton; }
    SeqArp_Cont& getLanes() const noexcept { return *lanes; }
    LscrollClass& getStepScroller() const noexcept { return *stepScroller; }
    ZoneKeyClass& getKeyStrip() const noexcept { return *keyStrip; }
    juce::Label* getHint() const noexcept { return hint.get(); }
    bool isSetupMode() const noexcept { return setupMode; }

    /** Where the layout, drawn for a screen 1024 wide, starts on the panel:
        at 0 up to that width, its 950-pixel content centred on a wider
        panel, as the setup editor places its own (SetupEdit::contentLeftFor). */
    int getContentLeft() const noexcept { return contentLeft; }
    int getLayout() const noexcept { return layout; }

    /** The row that asked for the value popup last. */
    TavCont* getPopupControl() const noexcept { return rows[popupRow]; }

    EventList events;
    int popupRow = 0;

    // Steps the lane area shows at once.
    int visibleSteps = 16;
    float scale = 1.0f;

private:
    void timerCallback() override;
    void buildControls();
    void buildPresetRow();
    void placeRows();
    /** Everything drawn for the content, moved across by dx; rows parked
        off the panel stay where they are. */
    void moveContent (int dx);
    void handleRowReport (int index);
    void handleValueChange (int index);
    void applyRowRule (int index);
    void layoutModeOff();
    void layoutModeClassic();
    void layoutModeStepSequencer();
    void applyShiftModeRule (bool alsoPlayOrder);
    void applyVelocityRule();
    void applyDurationModeRule();
    void applyFractionRule();
    void loadSteps (const juce::MemoryBlock& body);
    void updateStepScroller();
    void showModeLockedHint();
    void repaintKeyZoneLabels();
    void showRow (int index, bool shouldShow);
    int valueOf (int index) const;

    MidiCntrState* engine;
    const bool setupMode;
    std::unique_ptr<DovBut> exitButton;
    std::unique_ptr<TavCont> presetRow;
    juce::OwnedArray<TavCont> rows;
    std::unique_ptr<juce::Label> hint;
    std::unique_ptr<SeqArp_Cont> lanes;
    std::unique_ptr<LscrollClass> stepScroller;
    std::unique_ptr<ZoneKeyClass> keyStrip;
    int layout = layoutClassic;
    int contentLeft = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Arp_Cont)
};
