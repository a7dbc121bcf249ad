/*
 * A scrolling list of numbered, named rows with its own scroll strip at the right edge. The row
 * count, selection, first visible row and scroll position are plain ints. Mouse, wheel and timer
 * input change the selection or the scroll. Each selection made by the user, each right-click and
 * each double-click is appended to events as an event word and announced with a change message.
 * scrollTo moves scrollPosition and the thumb together. paint draws the rows from firstVisibleRow,
 * and draws the strip only when the rows do not fit.
 */
#include "librarian/LibraryRowList.h"

#include "widgets/GridScrollTrack.h"
#include "widgets/SkinImages.h"

namespace
{
constexpr int rowListRepeatMs = 200;
constexpr int rowListNameColumnEnd = 180;
} // namespace

LibraryRowList::LibraryRowList()
    : thumbImage (SkinImages::get ("scroll_thumb"))
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
}

LibraryRowList::~LibraryRowList()
{
    // The timer is stopped so no callback fires into a list that is being destroyed.
    stopTimer();
}

//==============================================================================
void LibraryRowList::setColumnWidths (const juce::Array<int>& widths)
{
    columnWidths = widths;
    columnCount = widths.size();
    // New columns reset the selection and the scroll to the top.
    selectedRow = -1;
    firstVisibleRow = 0;
    scrollPosition = 0;
}

void LibraryRowList::setRowLayout (int rows, int rowHeightPixels, int columns)
{
    setRowCount (rows);
    // rowHeight is at least 1 because mouseDown divides by it.
    rowHeight = juce::jmax (1, rowHeightPixels);
    columnCount = columns;
    numberFontHeight = 14;
    nameFontHeight = 15;
}

void LibraryRowList::setColours (int keep)
{
    // A nonzero keep leaves every colour as it is.
    if (keep != 0)
        return;

    gridColour = 0;
    numberColour = 0xffaaaaaa;
    nameColour = 0xffcccccc;
    selectedNumberColour = 0xffeeeeee;
    selectedNameColour = 0xffffffff;
}

void LibraryRowList::setListBounds (int x, int y, int w, int h)
{
    // The scroll strip starts 32 pixels from the right edge: x 368 for a width of 400.
    stripX = w - 32;
    setBounds (x, y, w, h);
}

//==============================================================================
void LibraryRowList::setRowCount (int rows)
{
    rowCount = juce::jmax (0, rows);

    // A selection past the new last row is cleared; one still inside the range stays.
    if (selectedRow >= rowCount)
        selectedRow = -1;

    repaint();
}

int LibraryRowList::getSelectedEntry() const noexcept
{
    // Gives -1 unless the selected row lies within the current rows.
    return rowCount >= 1 && juce::isPositiveAndBelow (selectedRow, rowCount) ? selectedRow : -1;
}

void LibraryRowList::selectRow (int row, bool notify)
{
    // An out-of-range row, including -1, is ignored and the old selection stays.
    if (! juce::isPositiveAndBelow (row, rowCount))
        return;

    selectedRow = row;
    repaint();

    if (notify)
        postEvent (7);
}

void LibraryRowList::rebuildRows (int rows)
{
    // No highlighted row and no selected entry: an operation on the selection
    // must never act on an entry the user does not see selected.
    selectedRow = -1;
    firstVisibleRow = 0;
    scrollPosition = 0;
    // The remembered request is cleared so the first scroll after a rebuild is not skipped as a
    // repeat.
    lastScrollRequest = noScrollRequest;
    thumbY = 0;
    setRowCount (rows);
}

//==============================================================================
void LibraryRowList::scrollTo (int position)
{
    // A request equal to the previous one does nothing.
    if (position == lastScrollRequest)
        return;

    lastScrollRequest = position;
    // The position is clamped to the range 0 to rowCount - visible rows: with 20 rows and 8
    // visible, scrollTo (15) gives 12 and scrollTo (-1) gives 0.
    scrollPosition = juce::jmax (0, juce::jmin (position, rowCount - getVisibleRows()));
    setFirstVisibleRow (scrollPosition);
    thumbY = computeThumbY();
    repaint();
}

void LibraryRowList::setFirstVisibleRow (int row)
{
    if (row < 0)
        return;

    // The row is clamped to both the last row and the last full page, and then to 0, so fewer rows
    // than fit always start at row 0.
    firstVisibleRow = juce::jmax (0, juce::jmin (row, rowCount - 1, rowCount - getVisibleRows()));
    repaint();
}

void LibraryRowList::dragThumb (int position)
{
    const int visible = getVisibleRows();
    const int rest = getHeight() - visible * rowHeight;
    const float track = (float) (getHeight() - thumbHeight - rest);

    if (track <= 0.0f)
        return;

    // ratio is hidden rows per pixel of track: 12 hidden rows over a 200-pixel track give 0.06, so
    // t = 100 scrolls to row 6. t is capped just past the track's end.
    const float ratio = (float) (rowCount - visible) / track;
    float t = (float) juce::jmax (0, position - thumbHeight);

    if (t > track)
        t = (float) (int) (track + 1.0f);

    scrollTo ((int) (t * ratio));
}

void LibraryRowList::postEvent (int kind)
{
    // The word carries the event kind and the selected entry, which is -1 when nothing is
    // selected.
    events.add (EventWords::build (kind, 0, 0, 0, getSelectedEntry()));
    sendChangeMessage();
}

void LibraryRowList::postRightClickEvent (int x)
{
    // The second column width marks the end of the name column when at least two widths are set;
    // otherwise 180 is used.
    const int nameColumnEnd = columnWidths.size() > 1 ? columnWidths[1] : rowListNameColumnEnd;
    postEvent (x < nameColumnEnd ? 91 : 88);
}

//==============================================================================
void LibraryRowList::mouseDown (const juce::MouseEvent& e)
{
    rowDragging = false;
    thumbDragging = false;

    if (isShowing())
        grabKeyboardFocus();

    const int x = e.getPosition().x, y = e.getPosition().y;

    // Presses left of stripX - 30 select rows; presses right of it act on the strip, and only
    // while the rows do not fit.
    if (x > 0 && x < stripX - 30)
    {
        rowDragging = true;
        // For example, y = 75, rowHeight = 30 and firstVisibleRow = 4 give row 6, clamped to the
        // last row. With no rows the result is -1, which selectRow ignores.
        const int row = juce::jmin (juce::jmax (0, y / rowHeight + firstVisibleRow), rowCount - 1);
        selectRow (row, true);
        repaint();

        if (e.mods.isRightButtonDown())
            postRightClickEvent (x);
    }
    else if (x > stripX - 30 && rowsExceedView())
    {
        if (y > thumbY && y < thumbY + thumbHeight)
        {
            thumbDragging = true;
        }
        else if (y < thumbY)
        {
            // repeatDirection 1 scrolls up and 0 scrolls down; the timer repeats the step every
            // 200 ms until mouseUp stops it.
            repeatDirection = 1;
            scrollTo (scrollPosition - 1);
            startTimer (rowListRepeatMs);
        }
        else if (y > thumbY + thumbHeight)
        {
            repeatDirection = 0;
            scrollTo (scrollPosition + 1);
            startTimer (rowListRepeatMs);
        }
    }
}

void LibraryRowList::mouseDrag (const juce::MouseEvent& e)
{
    const int y = e.getPosition().y;

    if (thumbDragging)
        dragThumb (y + 20);

    if (rowDragging)
    {
        // Dragging past the bottom or top edge moves firstVisibleRow by one per drag event,
        // without changing scrollPosition or the thumb; a step below row 0 is ignored.
        if (y > getHeight())
            setFirstVisibleRow (firstVisibleRow + 1);
        else if (y < 0)
            setFirstVisibleRow (firstVisibleRow - 1);
    }
}

void LibraryRowList::mouseUp (const juce::MouseEvent&)
{
    stopTimer();
}

void LibraryRowList::mouseDoubleClick (const juce::MouseEvent&)
{
    postEvent (13);
}

void LibraryRowList::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! rowsExceedView())
        return;

    // A wheel moved up scrolls one row back, and moved down one row forward.
    if (wheel.deltaY > 0.0f)
        scrollTo (scrollPosition - 1);
    else if (wheel.deltaY < 0.0f)
        scrollTo (scrollPosition + 1);
}

void LibraryRowList::resized()
{
    thumbY = computeThumbY();
}

void LibraryRowList::timerCallback()
{
    scrollTo (repeatDirection == 0 ? scrollPosition + 1 : scrollPosition - 1);
}

//==============================================================================
void LibraryRowList::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));

    // At most a screenful of rows is drawn, and never more than the list holds.
    const int rows = juce::jmin (getVisibleRows(), rowCount);

    for (int i = 0; i < rows; ++i)
    {
        const int row = firstVisibleRow + i;

        if (row < rowCount)
            paintRow (g, row, i * rowHeight, row == selectedRow);
    }

    if (rowsExceedView())
        paintScrollStrip (g);
}

void LibraryRowList::paintRow (juce::Graphics& g, int row, int y, bool selected)
{
    // A row is drawn within its own strip.
    const juce::Graphics::ScopedSaveState state (g);
    const int width = getRowBoxRight();
    // The clip keeps a row's box and text inside its own strip.
    g.reduceClipRegion (0, y, width, rowHeight);

    const auto box = juce::Rectangle<float> (0.0f, (float) (y + 4), (float) width, (float) (rowHeight - 8));
    g.setColour (juce::Colour (selected ? 0xff7b7f95 : 0xff3b3b43));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (box, 4.0f, 2.0f);

    const auto style = selected ? juce::Font::bold : juce::Font::plain;

    g.setFont (juce::Font ("Arial", (float) numberFontHeight, style));
    g.setColour (juce::Colour (selected ? selectedNumberColour : numberColour));
    // Row numbers are shown counting from 1.
    g.drawSingleLineText (juce::String (row + 1), 7, y + numberFontHeight + 4);

    g.setColour (juce::Colour (selected ? selectedNameColour : nameColour));
    layoutName (row, y + numberFontHeight + 8, selected).draw (g);
}

juce::GlyphArrangement LibraryRowList::layoutName (int row, int baseline, bool selected) const
{
    // A name too long for its row ends in an ellipsis, so the user sees it is cut.
    const juce::Font font ("Arial", (float) nameFontHeight, selected ? juce::Font::bold : juce::Font::plain);
    juce::GlyphArrangement name;
    name.addCurtailedLineOfText (font, getRowName (row), (float) nameLeft, (float) baseline,
                                 (float) (getRowBoxRight() - nameLeft - nameRightMargin), true);
    return name;
}

juce::String LibraryRowList::getShownName (int row, bool selected) const
{
    // The name is laid out just as it is painted, so the text returned here includes any ellipsis
    // the row shows.
    auto name = layoutName (row, 0, selected);
    juce::String shown;

    for (int i = 0; i < name.getNumGlyphs(); ++i)
        shown << juce::String::charToString (name.getGlyph (i).getCharacter());

    return shown;
}

float LibraryRowList::getShownNameRight (int row, bool selected) const
{
    // Gives the right edge of the name as drawn, at baseline 0.
    return layoutName (row, 0, selected).getBoundingBox (0, -1, false).getRight();
}

void LibraryRowList::paintScrollStrip (juce::Graphics& g)
{
    const int h = getHeight();
    const int x0 = stripX + stripWidth / 18;
    const int visibleHeight = getVisibleRows() * rowHeight;

    paintGridScrollTrack (g, x0 + 1, stripWidth - 12, h);

    if (gridColour != 0)
    {
        g.setColour (juce::Colour (gridColour));
        g.fillRect (stripX, 0, stripWidth - 2, visibleHeight);
    }

    // The thumb is drawn only when the rows are taller than the visible area.
    if (rowCount * rowHeight > visibleHeight)
    {
        thumbY = computeThumbY();
        g.setOpacity (1.0f);
        g.drawImageAt (thumbImage, x0, thumbY);
    }
}

int LibraryRowList::computeThumbY() const noexcept
{
    // The scroll position divided by the rows per pixel of the track, in whole
    // numbers so the last page puts the thumb exactly at the bottom.
    const int hiddenRows = rowCount - getVisibleRows();
    const int track = getHeight() - thumbHeight;
    // For example, scrollPosition 6, a 200-pixel track and 12 hidden rows give 6 * 200 / 12 = 100;
    // at position 12 the result is 200, the bottom of the track.
    return hiddenRows > 0 && track > 0 ? scrollPosition * track / hiddenRows : 0;
}
