#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/DovBut.h"
#include "widgets/EventWord.h"

class DovGrid;
class MidiCntrState;
class ObjMultiClass;
class ZonesArray;

/** The IMPORT ZONE screen: the user picks a stored setup in a grid of the
    setup bank, sees its zones in a zone map, may pick another destination
    zone, and clicks a zone of the source: that zone's whole image replaces
    the destination zone of the setup edit buffer at once and goes to the
    instrument; when it cannot go out (no such zone in the edited setup, no
    output port) neither changes and the status line says why. EXIT posts
    kind 13 and broadcasts; the hub then deletes the
    screen. Built at each opening; message thread only. */
class Stp_Copy : public juce::Component,
                 public dovbutListener,
                 public juce::ChangeListener,
                 public juce::ChangeBroadcaster
{
public:
    Stp_Copy (MidiCntrState* engineToUse, int destinationZone, int unused);
    ~Stp_Copy() override;

    static constexpr int exitId = 1111, cancelId = 1113;
    static constexpr int objectContext = 114;
    static constexpr int closeKind = 13;

    void setBankMode (int mode, int argument);
    void showScreen (int x, int y, int w, int h);
    void showSetupObject (ObjMultiClass* setup);

    void postEventWord (int kind, int context, int index, int channel, int value);

    /** "<source name>: zone <n>: <program>" for the selected row, or empty. */
    juce::String rowText() const;

    void dovButtonClicked (DovBut* button, int id) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override {}

    juce::String headingText() const;

    int getDestinationZone() const noexcept { return destination; }
    int getSourceNumber() const noexcept { return sourceNumber; }
    const juce::String& getSourceName() const noexcept { return sourceName; }
    DovGrid& getGrid() const noexcept { return *grid; }
    ZonesArray& getZoneMap() const noexcept { return *zoneMap; }
    ObjMultiClass& getSourceSetup() const noexcept { return *sourceSetup; }
    juce::Label& getStatusLine() noexcept { return statusLine; }
    DovBut* getButton (int id) const noexcept;
    /** The centred 950-pixel content the screen stands in. */
    juce::Rectangle<int> getContentArea() const noexcept { return contentArea; }
    DovBut* getZoneButton (int zone) const noexcept { return zoneButtons[zone]; }

    EventList events;

private:
    void setupGrid();
    void handleGridEvent (EventWord word);
    void showSourceSetup (int number);
    void copyZone (int row, int destinationZone);
    /** Why a zone cannot go to that destination now, or empty. */
    juce::String refusalReason (int destinationZone) const;

    MidiCntrState* const engine;
    int destination;
    bool shown = false;
    int listMode = 0, listArgument = 0;
    std::unique_ptr<DovGrid> grid;
    std::unique_ptr<ZonesArray> zoneMap;
    std::unique_ptr<ObjMultiClass> sourceSetup;
    int sourceNumber = -1;
    juce::String sourceName;
    bool sourceShown = false;
    juce::OwnedArray<DovBut> buttons;
    juce::OwnedArray<DovBut> zoneButtons;
    juce::Label statusLine;
    juce::Rectangle<int> contentArea, gridFrame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Stp_Copy)
};
