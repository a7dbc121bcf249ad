#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/EventWord.h"

/** The LIST view of the value-entry popup: one row per value of a parameter
    control (number and name), a selection, a scroll strip with a thumb, and
    event words: kind 6 when the user selects a row, 13 on a double-click. The
    word's value is the selected row's value. */
class i_Grid : public juce::Component,
               public juce::Timer,
               public juce::ChangeListener,
               public juce::ChangeBroadcaster
{
public:
    i_Grid();
    ~i_Grid() override;

    void setGridBounds (int x, int y, int width, int height);
    void setRowLayout (int rows, int rowHeightPixels, int columns);
    void setColourScheme (int scheme);
    void setItems (const juce::StringArray& names, const juce::Array<int>& values, int currentValue);

    void selectRow (int row, bool notify);
    bool selectValue (int value, bool notify);
    void stepSelection (int delta, bool notify);
    void scrollBy (int delta);
    void setFirstVisibleRow (int row);
    int selectedRow() const noexcept { return selected; }
    int getFirstVisibleRow() const noexcept { return firstVisibleRow; }
    int getRowCount() const noexcept { return rowCount; }
    int getValueOfRow (int row) const { return values[row]; }
    int hiddenRows() const noexcept;
    int thumbPosition() const noexcept;

    void postEventWord (int kind);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    EventList events;
    int selectedValue = 0;
    int listWidth = 204;
    int stripWidth = 36;
    int thumbHeight = 43;

private:
    void paintRows (juce::Graphics& g);
    void paintScrollStrip (juce::Graphics& g);
    int visibleRows() const noexcept;

    juce::Array<int> values;
    juce::StringArray names;
    int rowCount = 128;
    int selected = -1;
    int firstVisibleRow = 0;
    int rowHeight = 30;
    float numberFontHeight = 10.0f, nameFontHeight = 15.0f;
    juce::uint32 selectedFill = 0x55606060, numberColour = 0xffcccccc, selectedNumberColour = 0xffeeeeee;
    juce::uint32 nameColour = 0xffffffff;
    int gridWidth = 0, gridHeight = 0;
    int pressY = 0;
    bool rowPressed = false, thumbPressed = false;
    int repeatDirection = 0;
    int dragStartRow = 0;
    juce::Image background, thumb;
    juce::Image stretchedBackground; // the background at the grid's size

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (i_Grid)
};
