#pragma once

#include "setup_editor/SetupPage.h"

class LscrollClass;
class TavCont;

/** The MIX page: Status, Program Assign, Volume, Pan and Transpose of every
    zone side by side, four zones at a time. Each change is sent and also
    written into the zone in the setup edit buffer. */
class Setp_Mix : public SetupPage
{
public:
    explicit Setp_Mix (MidiCntrState* engineToUse);
    ~Setp_Mix() override;

    enum RowKind
    {
        statusRow = 0,
        programAssignRow = 1,
        volumeRow = 2,
        panRow = 3,
        transposeRow = 4,
        numRowKinds = 5
    };

    static constexpr int numColumns = 16, columnsShown = 4;

    void reloadZones() override;
    bool relaysPickRequests() const override { return true; }
    void reloadColumn (int zone);
    void placeRows (int group);

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    TavCont* getRow (int kind, int zone) const noexcept { return rows[kind][zone]; }
    LscrollClass* getGroupSwitch() const noexcept { return groupSwitch.get(); }
    int getGroup() const noexcept { return group; }

private:
    void buildControls();
    void paintBackground (juce::Graphics& g, int w, int h);
    int zoneCount() const;

    juce::OwnedArray<TavCont> rows[numRowKinds];
    int group = 0;
    std::unique_ptr<LscrollClass> groupSwitch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Setp_Mix)
};
