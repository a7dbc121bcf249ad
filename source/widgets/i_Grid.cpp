/*
 * Shows a scrolling list of value rows with a selection and a scroll strip, and reports picks as
 * event words queued in events followed by a change message; the listener drains the queue.
 * setItems replaces the rows, resets the scroll and selects the row of the current value.
 * firstVisibleRow and the grid's size drive both the row drawing and the thumb position. The strip
 * scrolls by thumb drags, by presses above or below the thumb that repeat every 200 ms until
 * release, and by the wheel.
 */
#include "widgets/i_Grid.h"

#include "widgets/GridScrollTrack.h"
#include "widgets/SkinImages.h"

i_Grid::i_Grid()
    : background (SkinImages::get ("list_background")),
      thumb (SkinImages::get ("scroll_thumb"))
{
}

i_Grid::~i_Grid()
{
    // The repeat timer started by a press on the strip must not fire after destruction.
    stopTimer();
}

void i_Grid::setGridBounds (int x, int y, int width, int height)
{
    setBounds (x, y, width, height);
    gridWidth = width;
    gridHeight = height;
}

void i_Grid::setRowLayout (int rows, int rowHeightPixels, int columns)
{
    // Only one column is drawn; the column count is not used.
    juce::ignoreUnused (columns);
    rowCount = rows;
    rowHeight = rowHeightPixels;
    numberFontHeight = 10.0f;
    nameFontHeight = 15.0f;
}

void i_Grid::setColourScheme (int scheme)
{
    // Only scheme 0 is defined; any other leaves the colours as they are.
    if (scheme != 0)
        return;
    selectedFill = 0x55606060;
    selectedNumberColour = 0xffeeeeee;
    numberColour = 0xffcccccc;
    nameColour = 0xffffffff;
}

void i_Grid::setItems (const juce::StringArray& newNames, const juce::Array<int>& newValues, int currentValue)
{
    // Selection and scroll are reset so that no row index from the old list carries over.
    selected = -1;
    firstVisibleRow = 0;
    names = newNames;
    values = newValues;
    rowCount = values.size();

    // A current value missing from the list leaves nothing selected.
    const int row = values.indexOf (currentValue);
    if (row >= 0)
        selectRow (row, false);
    else
        repaint();
}

int i_Grid::visibleRows() const noexcept
{
    return rowHeight > 0 ? gridHeight / rowHeight : 0;
}

int i_Grid::hiddenRows() const noexcept
{
    return juce::jmax (0, rowCount - visibleRows());
}

int i_Grid::thumbPosition() const noexcept
{
    const int hidden = hiddenRows();
    // With every row visible the thumb is placed above the grid, and paintScrollStrip draws no
    // strip at all.
    if (hidden <= 0)
        return -thumbHeight;
    // E.g. height 480 with 30 pixel rows shows 16 rows; 128 rows leave 112 hidden, and first row
    // 56 gives 56 * 437 / 112 = 218.
    return firstVisibleRow * (gridHeight - thumbHeight) / hidden;
}

void i_Grid::selectRow (int row, bool notify)
{
    // the row count is set before the rows arrive: only rows that hold a value count
    if (row < 0 || row >= rowCount || row >= values.size())
        return;

    selected = row;
    const int hidden = hiddenRows();
    // A row on the first page scrolls to the top; otherwise the row goes to the top but no further
    // than the last page: with 112 hidden, row 20 shows from row 20 and row 120 from row 112.
    if (hidden == 0 || row < visibleRows())
        firstVisibleRow = 0;
    else
        firstVisibleRow = juce::jmin (row, hidden);
    repaint();

    if (notify)
        postEventWord (6);
}

bool i_Grid::selectValue (int value, bool notify)
{
    const int row = values.indexOf (value);
    if (row < 0)
        return false;
    selectRow (row, notify);
    return true;
}

void i_Grid::stepSelection (int delta, bool notify)
{
    // Steps past either end are ignored; a step of +1 from no selection (-1) picks row 0.
    const int row = selected + delta;
    if (row >= 0 && row < rowCount)
        selectRow (row, notify);
}

void i_Grid::scrollBy (int delta)
{
    setFirstVisibleRow (firstVisibleRow + delta);
}

void i_Grid::setFirstVisibleRow (int row)
{
    firstVisibleRow = juce::jlimit (0, hiddenRows(), row);
    repaint();
}

void i_Grid::postEventWord (int kind)
{
    // With nothing selected the word carries 0.
    selectedValue = juce::isPositiveAndBelow (selected, values.size()) ? values[selected] : 0;
    events.add (EventWords::build (kind, 0, 0, 0, selectedValue));
    sendChangeMessage();
}

void i_Grid::mouseDown (const juce::MouseEvent& e)
{
    pressY = e.y;
    rowPressed = false;
    thumbPressed = false;

    if (e.x > 0 && e.x < listWidth)
    {
        if (values.isEmpty() || rowHeight <= 0)
            return;
        // The row is clamped to the last row holding a value, so a press below the rows selects
        // the last one; x of 0 or exactly listWidth falls in neither branch.
        const int row = juce::jlimit (0, juce::jmin (rowCount, values.size()) - 1, e.y / rowHeight + firstVisibleRow);
        rowPressed = true;
        selected = row;
        repaint();
        // A press selects without scrolling and always posts kind 6, even on the row already
        // selected.
        postEventWord (6);
    }
    else if (e.x > listWidth)
    {
        const int top = thumbPosition();
        if (e.y > top && e.y < top + thumbHeight)
        {
            thumbPressed = true;
            dragStartRow = firstVisibleRow;
        }
        else
        {
            // A press above the thumb scrolls up one row (direction 1), a press below scrolls
            // down; the timer repeats that until mouseUp.
            repeatDirection = e.y < top ? 1 : 0;
            scrollBy (repeatDirection == 1 ? -1 : 1);
            startTimer (200);
        }
    }
}

void i_Grid::mouseDrag (const juce::MouseEvent& e)
{
    if (thumbPressed)
    {
        const int hidden = hiddenRows();
        if (hidden <= 0)
            return;
        // The inverse of thumbPosition: at 437 / 112, about 3.9 pixels a row, a 39 pixel drag
        // moves the first row by 10.
        const double pixelsPerRow = (double) (gridHeight - thumbHeight) / (double) hidden;
        if (pixelsPerRow <= 0.0)
            return;
        setFirstVisibleRow (dragStartRow + (int) ((double) (e.y - pressY) / pixelsPerRow));
    }
    else if (rowPressed)
    {
        // Dragging a row press past the bottom or top scrolls one row per drag event.
        if (e.y > gridHeight)
            scrollBy (1);
        else if (e.y < 0)
            scrollBy (-1);
    }
}

void i_Grid::mouseUp (const juce::MouseEvent&)
{
    stopTimer();
}

void i_Grid::timerCallback()
{
    scrollBy (repeatDirection == 1 ? -1 : 1);
}

void i_Grid::mouseDoubleClick (const juce::MouseEvent&)
{
    postEventWord (13);
}

void i_Grid::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY < 0.0f)
        scrollBy (1);
    else if (wheel.deltaY > 0.0f)
        scrollBy (-1);
}

void i_Grid::resized()
{
    gridWidth = getWidth();
    gridHeight = getHeight();
}

void i_Grid::paint (juce::Graphics& g)
{
    // The background stretched over the grid, scaled once for this size
    // rather than twice at every paint.
    if (stretchedBackground.getWidth() != gridWidth || stretchedBackground.getHeight() != gridHeight)
        stretchedBackground = gridWidth > 0 && gridHeight > 0 ? SkinImages::getAtSize ("list_background", gridWidth, gridHeight) : juce::Image();

    g.fillAll (juce::Colour (0xff000000));
    // The background goes at 0.9 opacity behind the rows and again at 0.25 over the rows and
    // strip, tinting them.
    g.setOpacity (0.9f);
    g.drawImageAt (stretchedBackground, 0, 0);
    g.setOpacity (1.0f);
    paintRows (g);
    paintScrollStrip (g);
    g.setOpacity (0.25f);
    g.drawImageAt (stretchedBackground, 0, 0);
}

void i_Grid::paintRows (juce::Graphics& g)
{
    const int rows = juce::jmin (visibleRows(), rowCount);
    for (int i = 0; i < rows; ++i)
    {
        const int r = firstVisibleRow + i;
        // Rows beyond the values are not drawn, even when rowCount is larger.
        if (r >= values.size())
            break;
        const int top = i * rowHeight;
        const bool isSelected = r == selected;

        g.setColour (juce::Colour (0xff555555));
        g.fillRect (0, top, listWidth, 1);
        if (isSelected)
        {
            g.setColour (juce::Colour (selectedFill));
            // The selected fill runs 3 pixels into the next row.
            g.fillRect (0, top, listWidth, rowHeight + 3);
        }

        g.setColour (juce::Colour (isSelected ? selectedNumberColour : numberColour));
        g.setFont (juce::Font ("Arial", numberFontHeight, isSelected ? juce::Font::bold : juce::Font::plain));
        g.drawSingleLineText (juce::String (values[r]), 7, top + 10);

        g.setColour (juce::Colour (nameColour));
        g.setFont (juce::Font ("Arial", nameFontHeight, isSelected ? juce::Font::bold : juce::Font::plain));
        g.drawSingleLineText (names[r], 38, top + 20);
    }
}

void i_Grid::paintScrollStrip (juce::Graphics& g)
{
    if (hiddenRows() <= 0)
        return;
    // With the default widths the strip starts at 204 + 2 + 8 = 214, and its track is 24 pixels
    // wide.
    const int sx = listWidth + stripWidth / 18 + 8;
    paintGridScrollTrack (g, sx + 1, stripWidth - 12, gridHeight);
    g.setOpacity (1.0f);
    g.drawImageAt (thumb, sx, thumbPosition());
}
