#pragma once

#include "setup_editor/ControllerRow.h"
#include "setup_editor/SetupPage.h"

class LscrollClass;

/** A setup page that stacks controller rows of one class, one row per
    physical controller, and scrolls them when they do not fit. The rows'
    controls send every change themselves; the page loads the rows when the
    screen shows a zone, reacts to the controls that change what a row shows
    (Mode, and Velocity of switch rows), keeps Entry Position and Exit Value
    in the buffer as sent, and relays value-popup requests to the screen. */
class ControllerPage : public SetupPage
{
public:
    struct Scrolling
    {
        int maximum = 0; // 0: the rows fit, no scroll bar
        int wheelStep = 1;
        int factor = 1; // pixels of offset per scroll-bar position
    };

    ~ControllerPage() override;

    void setScreenBounds (float scale, int x, int y, int w, int h) override;
    void setZone (int zone) override;
    void refreshControllerRows (int zone) override;

    /** Places row i at (0, i x row height - offset). */
    void scrollRows (int offset);

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    int getNumRows() const noexcept { return rows.size(); }
    ControllerRow* getRow (int index) const noexcept { return rows[index]; }
    LscrollClass* getScrollBar() const noexcept { return scrollBar.get(); }
    int getScrollOffset() const noexcept { return scrollOffset; }
    int getZoneShown() const noexcept { return zoneShown; }

    /** The row and control whose value-popup request went to the screen last. */
    int getPopupRow() const noexcept { return popupRow; }
    int getPopupControlIndex() const noexcept { return popupControlIndex; }

protected:
    ControllerPage (MidiCntrState* engineToUse, int rowHeight, Scrolling scrolling);

    struct RowDef
    {
        const char* caption;
        int controllerIndex;
    };

    /** Builds one row of the class per entry, in order, and listens to
        every control of each. */
    template <typename Row>
    void addRows (std::initializer_list<RowDef> defs)
    {
        for (auto& s : defs)
            addRow (std::make_unique<Row> (engine, s.caption, s.controllerIndex));
    }

private:
    void addRow (std::unique_ptr<ControllerRow> row);
    void handleScrollBar();
    void controlChanged (ControllerRow& row, TavCont& control);
    void storeInEveryZone (ControllerRow& row, TavCont& control);
    int rowWidth() const noexcept;

    const int rowHeight;
    const Scrolling scrolling;
    juce::OwnedArray<ControllerRow> rows;
    std::unique_ptr<LscrollClass> scrollBar;
    int scrollOffset = 0;
    int pageWidth = 0;
    int zoneShown = 0;
    int popupRow = -1, popupControlIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControllerPage)
};
