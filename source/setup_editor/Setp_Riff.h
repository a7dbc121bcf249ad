#pragma once

#include "setup_editor/SetupPage.h"

class ZoneKeyClass;

/** The RIFF page: whether one zone plays a riff, which song, how it loops,
    which keys trigger and release it, how it syncs and at what tempo. Each
    control sends its own changes on MIDI channel 1 with the zone in the
    address; the page reloads from the setup edit buffer and writes nothing
    into it. The trigger, release and root strips drag the keys they show. */
class Setp_Riff : public SetupPage
{
public:
    explicit Setp_Riff (MidiCntrState* engineToUse);
    ~Setp_Riff() override;

    enum Control
    {
        activeControl = 0,
        songControl = 1,
        rootNoteControl = 5,
        triggerLowControl = 6,
        triggerHighControl = 7,
        releaseLowControl = 8,
        releaseHighControl = 9,
        syncZoneControl = 12,
        syncTypeControl = 13,
        relSyncZoneControl = 14,
        relSyncTypeControl = 15,
        tempoSourceControl = 16,
        tickOffsetControl = 20,
        tempoControl = 21,
        numControls = 22
    };

    static constexpr int modelPage = 35;

    void setZone (int zone) override;
    void reloadControls (int zone);
    void applyActive();

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    TavCont* getControl (int index) const noexcept { return controls[index]; }
    ZoneKeyClass* getTriggerStrip() const noexcept { return triggerStrip.get(); }
    ZoneKeyClass* getReleaseStrip() const noexcept { return releaseStrip.get(); }
    ZoneKeyClass* getRootStrip() const noexcept { return rootStrip.get(); }
    int getPopupIndex() const noexcept { return popupIndex; }
    int getZoneShown() const noexcept { return zoneShown; }
    bool isActive() const;

    using SetupPage::reloadControls;

private:
    void buildControls();
    std::unique_ptr<ZoneKeyClass> makeStrip (int kind, int besideControl);
    void handleControlEvent (int index);
    void showTempoBySource();
    void showStrips();

    int zoneShown = 0;
    int popupIndex = -1;
    juce::OwnedArray<TavCont> controls;
    std::unique_ptr<ZoneKeyClass> triggerStrip, releaseStrip, rootStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Setp_Riff)
};
