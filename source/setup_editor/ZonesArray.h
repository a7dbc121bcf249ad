#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/TavCont.h"
#include "widgets/ZoneKeyClass.h"

class MidiCntrState;
class ObjMultiClass;

/** The dark veil over a zone that is not active; a press on it reports the row. */
class courtain : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    courtain() = default;

    void mouseDown (const juce::MouseEvent&) override { sendChangeMessage(); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0x99000000)); }
    void resized() override {}
};

/** The sixteen-row overview of one setup's zones: per zone its number, its
    program, its key range as two notes with a keyboard strip between them,
    and a veil over zones that are not active.

    In edit mode (the setup selector) the key ranges can be dragged and each
    change goes to the instrument through the row controls; in select mode (the
    zone import screen) nothing changes and a click only selects the row. Zone
    contents come from the setup handed to showSetup, the zone status always
    from the setup edit buffer. */
class ZonesArray : public juce::Component,
                   public juce::ChangeListener,
                   public juce::ChangeBroadcaster
{
public:
    ZonesArray (MidiCntrState* engine, bool selectOnClick, bool unused = false);
    ~ZonesArray() override;

    void setArea (int x, int y, int w, int h);
    void showSetup (ObjMultiClass* setup);
    void refreshRows();

    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    static constexpr int numRows = 16;

    TavCont& getProgramAssign (int row) noexcept { return *programAssign[row]; }
    TavCont& getKeyZoneLow (int row) noexcept { return *keyZoneLow[row]; }
    TavCont& getKeyZoneHigh (int row) noexcept { return *keyZoneHigh[row]; }
    TavCont& getStatus (int row) noexcept { return *status[row]; }
    ZoneKeyClass& getKeyStrip (int row) noexcept { return *keyStrip[row]; }
    courtain& getOverlay (int row) noexcept { return *overlay[row]; }
    int getZoneCount() const noexcept { return zoneCount; }
    bool isSelectOnClick() const noexcept { return selectOnClick; }
    juce::Rectangle<int> getArea() const noexcept { return area; }

    int selectedRow = -1;

private:
    void buildControls();
    void rowSelected (int row, bool repaintNow);
    void keyZoneChanged (int row, bool lowMoved);

    MidiCntrState* const engine;
    const bool selectOnClick;
    int zoneCount = 1;
    juce::Rectangle<int> area;

    juce::OwnedArray<TavCont> programAssign, keyZoneLow, keyZoneHigh, status;
    juce::OwnedArray<ZoneKeyClass> keyStrip;
    juce::OwnedArray<courtain> overlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZonesArray)
};
