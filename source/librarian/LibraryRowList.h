#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/EventWord.h"

/** The scrolling list of the librarian panels: numbered rows of names, one
    highlighted row, and a scroll strip of its own at the right edge that shows
    only when the rows do not fit. Row i shows entry i. A press selects a row;
    presses, double clicks and right presses are reported to the owner as event
    words with a change broadcast. The arrangement list and the preset bank's
    slot list differ only in where their rows and names come from.

    Event kinds: 7 a press selected a row, 13 a double click, 91 / 88 a right
    press left / right of the name column's end (after its 7). The value field
    carries the selected entry (-1 for none, cut to 16 bits). */
class LibraryRowList : public juce::Component,
                       public juce::Timer,
                       public juce::ChangeBroadcaster
{
public:
    LibraryRowList();
    ~LibraryRowList() override;

    //==============================================================================
    // Set-up, called once by the owner in this order.
    void setColumnWidths (const juce::Array<int>& widths);
    void setRowLayout (int rows, int rowHeightPixels, int columns);

    /** 0 sets the standard text colours and no grid; any other value does nothing. */
    void setColours (int keep);

    /** Bounds; the scroll strip starts 32 pixels before the right edge. */
    void setListBounds (int x, int y, int w, int h);

    //==============================================================================
    int getRowCount() const noexcept { return rowCount; }
    int getSelectedRow() const noexcept { return selectedRow; }

    /** The selected entry, -1 when there is none or the list is empty. */
    int getSelectedEntry() const noexcept;

    /** Selects an existing row (and with notify posts 7); other rows are ignored. */
    void selectRow (int row, bool notify);

    /** Rows for this many entries: no row selected, scrolled to the top. */
    void rebuildRows (int rows);

    bool rowsExceedView() const noexcept { return getVisibleRows() < rowCount; }
    int getVisibleRows() const noexcept { return rowHeight > 0 ? getHeight() / rowHeight : 0; }
    int getFirstVisibleRow() const noexcept { return firstVisibleRow; }
    int getScrollPosition() const noexcept { return scrollPosition; }
    int getThumbY() const noexcept { return thumbY; }
    int getStripX() const noexcept { return stripX; }
    int getRowHeight() const noexcept { return rowHeight; }

    /** A row's name as drawn: a name too long for its row is shortened and
        ends in an ellipsis. */
    juce::String getShownName (int row, bool selected = false) const;
    /** Where that drawn name ends. */
    float getShownNameRight (int row, bool selected = false) const;
    /** Where a row's box ends (the names stay inside it). */
    int getRowBoxRight() const noexcept { return stripX - 4; }
    static constexpr int nameLeft = 44, nameRightMargin = 8;

    void scrollTo (int position);
    void setFirstVisibleRow (int row);
    void dragThumb (int position);

    void postEvent (int kind);
    void postRightClickEvent (int x);

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    //==============================================================================
    EventList events;
    juce::uint32 backgroundColour = 0xff373535;

protected:
    /** The name shown in a row that exists. */
    virtual juce::String getRowName (int row) const = 0;

    /** The subclass tells how many rows it holds; the selection is kept only
        while its row exists. */
    void setRowCount (int rows);

private:
    void paintRow (juce::Graphics& g, int row, int y, bool selected);
    juce::GlyphArrangement layoutName (int row, int baseline, bool selected) const;
    void paintScrollStrip (juce::Graphics& g);
    int computeThumbY() const noexcept;

    static constexpr int noScrollRequest = std::numeric_limits<int>::min();

    int rowCount = 0;
    int rowHeight = 34;
    int columnCount = 2;
    int selectedRow = -1;
    int firstVisibleRow = 0;
    int scrollPosition = 0;
    int lastScrollRequest = noScrollRequest;
    int stripX = 242;
    int repeatDirection = 0;
    int thumbHeight = 43;
    int stripWidth = 36;
    int thumbY = 0;
    int numberFontHeight = 14, nameFontHeight = 15;
    bool rowDragging = false, thumbDragging = false;
    juce::Array<int> columnWidths { 50, 180, 0, 0 };

    juce::uint32 gridColour = 0;
    juce::uint32 numberColour = 0xffaaaaaa, nameColour = 0xffcccccc;
    juce::uint32 selectedNumberColour = 0xffeeeeee, selectedNameColour = 0xffffffff;

    juce::Image thumbImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryRowList)
};
