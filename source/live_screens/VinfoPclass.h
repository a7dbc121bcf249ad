#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "live_screens/vptGrid.h"
#include "widgets/DovBut.h"
#include "widgets/EventWord.h"
#include "widgets/LscrollClass.h"
#include "widgets/TavCont.h"

class MidiCntrState;

/** The virtual parameter table viewer: an overlay listing the controller
    assignments of the program a channel holds. A pick on a controller number
    or entry value asks the owner for the value popup (kind 19) over a hidden
    control that starts at the cell's value; the popup's choice is sent to the
    instrument and written into the channel's program. EXIT asks to close
    (kind 13). The viewer leaves the current screen id alone. */
class VinfoPclass : public juce::Component,
                    public juce::ChangeListener,
                    public dovbutListener,
                    public juce::ChangeBroadcaster
{
public:
    explicit VinfoPclass (MidiCntrState* engine);
    ~VinfoPclass() override;

    /** The table's background at its size with its pixels ready, for a caller
        that holds it until the viewer first shows. */
    static juce::Image prepareTableBackground();

    void show (int channel, int x, int y, int w, int h);
    void hide();

    /** Sets the hidden control up for a cell (column 4 controller number,
        5 entry value) at the cell's value and asks for the popup. */
    void editCell (int row, int column);

    void dovButtonClicked (DovBut* source, int buttonId) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    bool isShown() const noexcept { return shown; }
    int getChannel() const noexcept { return channel; }
    vptGrid& getGrid() noexcept { return grid; }
    TavCont& getNumberControl() noexcept { return numberControl; }
    LscrollClass& getScrollStrip() noexcept { return scrollStrip; }
    DovBut& getButton (int index) { return *buttons[index]; }

    enum ButtonIds
    {
        editId = 968,
        writeId = 969,
        exitId = 1111
    };

    static constexpr int closeKind = 13;

    /** The requests waiting for the owner. */
    EventList events;

private:
    void handleControlEvents();

    MidiCntrState* engine;
    bool shown = false;
    TavCont numberControl;
    int channel = 0;
    juce::Rectangle<int> savedBounds;
    LscrollClass scrollStrip;
    juce::OwnedArray<DovBut> buttons;
    float fontScale = 1.0f;
    vptGrid grid;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VinfoPclass)
};
