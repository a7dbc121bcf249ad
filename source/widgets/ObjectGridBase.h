#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/EventWord.h"

class ObjectBank;

/** The mechanics every object list shares: the rows of object numbers, the
    selection, scrolling by strip, thumb, wheel, repeat timer and drags past the
    edges, and the event words that report what happened. The lists differ in
    where their bank comes from, how a row looks, how a word is built and what a
    double-click does.

    The row count given by setRowLayout() is only a capacity until the first
    listing: every read of a row is checked against the numbers actually listed. */
class ObjectGridBase : public juce::Component,
                       public juce::Timer,
                       public juce::ChangeBroadcaster
{
public:
    ObjectGridBase();
    ~ObjectGridBase() override;

    //==============================================================================
    void setColumnWidths (juce::Array<int> widths);
    void setRowLayout (int rows, int rowHeightPixels, int columns);
    void setColourScheme (int scheme);
    void setGridBounds (int x, int y, int w, int h);
    void moveBy (int dx, int dy);

    //==============================================================================
    void setObjectType (int newContext, int newChannel);
    /** The bank's numbers for the mode; numbers the bank cannot hold (from the
        end of its index on) are left out. */
    void listObjects (int mode, int argument);
    void setIdList (const juce::Array<int>& numbers);
    void selectId (int id, bool notify);
    void stepSelection (int delta);

    virtual void postEventWord (int kind);

    //==============================================================================
    int getSelectedRow() const noexcept { return selectedRow; }
    int getTopRow() const noexcept { return topRow; }
    int getRowHeight() const noexcept { return rowHeight; }
    int getScrollPosition() const noexcept { return scrollPos; }
    int getCurrentId() const noexcept { return currentId; }
    int getThumbY() const noexcept { return thumbY; }
    int getNumListedRows() const noexcept { return ids.size(); }
    const juce::Array<int>& getListedIds() const noexcept { return ids; }
    int getVisibleRows() const noexcept;
    /** The bank that lists and names the rows now, nullptr when there is none. */
    virtual ObjectBank* listedBank() const = 0;

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void timerCallback() override;

    //==============================================================================
    EventList events;
    int channel = 0;
    int listWidth = 242;

protected:
    /** A double-click: kind 13 unless the list reports it otherwise. */
    virtual void doubleClicked() { postEventWord (13); }

    /** The number, four digits wide below 1000 (7 shows as 0007). */
    juce::String formatId (int row) const;
    /** Rows that can be painted: the visible ones that the list holds. */
    int paintableRows() const noexcept;
    /** Sum of the first three column widths plus the gap: the rows' width. */
    int rowsWidth() const noexcept;
    int columnWidth (int column) const noexcept;
    void paintScrollStrip (juce::Graphics& g);

    int context = 0;
    int currentId = 1;
    int selectedRow = -1;
    int topRow = 0;
    int rowHeight = 34;
    int idFontSize = 14, nameFontSize = 15, categoryFontSize = 11;
    int gridWidth = 0, gridHeight = 0;
    juce::Array<int> ids;
    juce::Array<int> columnWidths;

    juce::uint32 unselectedFill = 0, selectedFill = 0x22606060;
    juce::uint32 idColour = 0xffaaaaaa, nameColour = 0xffcccccc, categoryColour = 0xffbbbbbb;
    juce::uint32 selectedIdColour = 0xffeeeeee, selectedNameColour = 0xffffffff, selectedCategoryColour = 0xffffffff;

    juce::Image thumb;

private:
    int listedRowCount() const noexcept { return juce::jmin (rowCount, ids.size()); }
    void resetView();
    void mouseSelectRow (int row, bool notify);
    void chooseRow (int row);
    void postColumnClick (int row, int column, int x, int y);
    void scrollRowIntoView (int row);
    void setFirstVisibleRow (int row);
    void scrollToPixel (int y);

    static constexpr int noScrollRequest = std::numeric_limits<int>::min();

    int rowCount = 0;
    int columnCount = 0;
    int scrollPos = 0;
    int lastScrollRequest = noScrollRequest;
    int repeatDirection = 0;
    int thumbHeight = 43, thumbWidth = 36;
    int thumbY = 0;
    int boundsX = 0, boundsY = 0, boundsW = 0, boundsH = 0;
    bool listPressed = false, thumbDragged = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjectGridBase)
};
