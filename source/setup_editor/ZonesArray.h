#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;
class ObjMultiClass;
class TavCont;
class ZoneKeyClass;

/** The dark cover over a zone row that does not play; a press on it
    broadcasts, so the owner can still pick the row. */
class courtain : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    courtain() = default;

    void mouseDown (const juce::MouseEvent&) override { sendChangeMessage(); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0x99000000)); }
    void resized() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (courtain)
};

/** The zone map: sixteen rows, one per zone of a setup, each with the zone's
    number, program and key range (two note values with a keyboard strip
    between them), muted zones dimmed. In edit mode the key ranges can be
    dragged and each change goes to the instrument at once; in select mode
    nothing changes and a click on a row selects it and broadcasts.

    Programs and ranges come from the setup object the owner hands over; the
    dimming always comes from the setup edit buffer. Message thread only. */
class ZonesArray : public juce::Component,
                   public juce::ChangeListener,
                   public juce::ChangeBroadcaster
{
public:
    ZonesArray (MidiCntrState* engineToUse, bool selectOnClick, bool unused);
    ~ZonesArray() override;

    static constexpr int numRows = 16;
    static constexpr int rowPitch = 28, firstRowY = 10;

    void setArea (int x, int y, int w, int h);
    void showSetup (ObjMultiClass* setup);

    /** Shows the controls of all sixteen rows again, whatever the zone count. */
    void refreshRows();

    int getSelectedRow() const noexcept { return selectedRow; }
    void setSelectedRow (int row) noexcept { selectedRow = row; }
    int getZoneCount() const noexcept { return zoneCount; }
    bool selectsOnClick() const noexcept { return selectOnClick; }

    TavCont* getProgramAssign (int row) const noexcept { return programAssign[row]; }
    TavCont* getKeyZoneLow (int row) const noexcept { return keyZoneLow[row]; }
    TavCont* getKeyZoneHigh (int row) const noexcept { return keyZoneHigh[row]; }
    TavCont* getStatus (int row) const noexcept { return status[row]; }
    ZoneKeyClass* getKeyStrip (int row) const noexcept { return keyStrips[row]; }
    courtain* getOverlay (int row) const noexcept { return overlays[row]; }

    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void buildControls();
    void selectRow (int row, bool repaintNow);
    void handleRowChange (int row, juce::ChangeBroadcaster* source);
    void showRowControls (int row, bool show);

    MidiCntrState* const engine;
    const bool selectOnClick;
    int zoneCount = 1;
    int selectedRow = -1;
    juce::Rectangle<int> area;

    juce::OwnedArray<TavCont> programAssign, keyZoneLow, keyZoneHigh, status;
    juce::OwnedArray<ZoneKeyClass> keyStrips;
    juce::OwnedArray<courtain> overlays;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZonesArray)
};
