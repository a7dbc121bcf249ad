#pragma once

#include "setup_editor/SetupPage.h"

class LscrollClass;
class TavCont;
class ZoneKeyClass;

/** The ZONE page: every parameter of one zone (status, channels, program,
    key and velocity ranges, levels, velocity handling, bend ranges), each row
    sending its own changes on MIDI channel 1 with the zone in the address. It
    reloads from the setup edit buffer and writes nothing into it. */
class Setp_Zone : public SetupPage
{
public:
    explicit Setp_Zone (MidiCntrState* engineToUse);
    ~Setp_Zone() override;

    enum Row
    {
        statusRow = 0,
        channelRow = 1,
        programAssignRow = 13,
        keyLowRow = 7,
        keyHighRow = 8,
        volumeRow = 11,
        velocityModeRow = 16,
        fixedVelocityRow = 17,
        scaleRow = 18,
        offsetRow = 19,
        curveRow = 20,
        velocityLowRow = 21,
        velocityHighRow = 22,
        arpRow = 23,
        singlePadRow = 24,
        outputRow = 29,
        numRows = 30
    };

    void setZone (int zone) override;
    void reloadFXChannel() override;
    void reloadSinglePad (int zone) override;
    bool relaysPickRequests() const override { return true; }

    using SetupPage::reloadControls;
    void reloadControls (int zone);
    void applyStatus();
    void applyDependentRows();

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    TavCont* getRow (int index) const noexcept { return rows[index]; }
    ZoneKeyClass* getKeyStrip() const noexcept { return keyStrip.get(); }
    LscrollClass* getVelocityStrip() const noexcept { return velocityStrip.get(); }
    int getZoneShown() const noexcept { return zoneShown; }
    bool isActive() const noexcept { return active; }

private:
    void buildControls();
    void handleControlEvent (int row);
    void keepKeyRange (int movedRow);
    void keepVelocityRange (int movedRow);
    void load (std::initializer_list<int> rowIndexes);

    int zoneShown = 0;
    bool active = false;
    juce::OwnedArray<TavCont> rows;
    std::unique_ptr<ZoneKeyClass> keyStrip;
    std::unique_ptr<LscrollClass> velocityStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Setp_Zone)
};
