/*
 * Keeps a list of object numbers and turns mouse, wheel and timer input into a selected row and a
 * top row. Each change is reported as an event word appended to events, followed by a change
 * message. listObjects and setIdList fill ids and reset the view; chooseRow and mouseSelectRow set
 * selectedRow and currentId; setFirstVisibleRow moves scrollPos and then topRow. Every row read is
 * bounded by listedRowCount, the smaller of rowCount and the ids listed. paintScrollStrip stores
 * thumbY, and mouseDown hit-tests against it, so clicks follow the thumb as last painted.
 */
#include "widgets/ObjectGridBase.h"

#include "object_model/ObjectBank.h"
#include "widgets/GridScrollTrack.h"
#include "widgets/SkinImages.h"

ObjectGridBase::ObjectGridBase()
    : thumb (SkinImages::get ("scroll_thumb"))
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
}

ObjectGridBase::~ObjectGridBase()
{
    stopTimer();
}

//==============================================================================
void ObjectGridBase::setColumnWidths (juce::Array<int> widths)
{
    columnWidths = std::move (widths);
    columnCount = columnWidths.size();
    // New columns drop the selection and return the view to the top.
    selectedRow = -1;
    resetView();
}

void ObjectGridBase::setRowLayout (int rows, int rowHeightPixels, int columns)
{
    // The row count set here only caps reads until setIdList replaces it with the listed count.
    // The font sizes are reset on every call.
    rowCount = rows;
    rowHeight = rowHeightPixels;
    columnCount = columns;
    idFontSize = 14;
    nameFontSize = 15;
    categoryFontSize = 11;
}

void ObjectGridBase::setColourScheme (int scheme)
{
    // Only scheme 0 sets colours; any other value keeps the current ones.
    if (scheme != 0)
        return;

    unselectedFill = 0;
    selectedFill = 0x22606060;
    idColour = 0xffaaaaaa;
    nameColour = 0xffcccccc;
    categoryColour = 0xffbbbbbb;
    selectedIdColour = 0xffeeeeee;
    selectedNameColour = 0xffffffff;
    selectedCategoryColour = 0xffffffff;
}

void ObjectGridBase::setGridBounds (int x, int y, int w, int h)
{
    // The stored origin lets moveBy offset from it rather than from the current position. For
    // example, two moveBy (5, 0) calls leave x at boundsX + 5.
    boundsX = x;
    boundsY = y;
    boundsW = w;
    boundsH = h;
    setBounds (x, y, w, h);
}

void ObjectGridBase::moveBy (int dx, int dy)
{
    setBounds (boundsX + dx, boundsY + dy, boundsW, boundsH);
}

//==============================================================================
void ObjectGridBase::setObjectType (int newContext, int newChannel)
{
    context = newContext;
    channel = newChannel;
}

void ObjectGridBase::listObjects (int mode, int argument)
{
    juce::Array<int> numbers;

    if (auto* bank = listedBank())
    {
        numbers = bank->listObjects (mode, argument);

        // The end of the index is one past the last number the bank holds: the
        // "to the end" listings would otherwise offer a number (8192 for
        // programs) that no object can have, above all as a write destination.
        const int end = bank->getIndexEnd();
        // Only trailing entries are dropped: the loop stops at the first last number below end.
        while (! numbers.isEmpty() && numbers.getLast() >= end)
            numbers.removeLast();
    }

    setIdList (numbers);
}

void ObjectGridBase::setIdList (const juce::Array<int>& numbers)
{
    ids = numbers;
    // After this, listedRowCount equals ids.size().
    rowCount = ids.size();
    selectedRow = -1;
    resetView();
    repaint();
}

void ObjectGridBase::resetView()
{
    topRow = 0;
    scrollPos = 0;
    // A new list starts at the top; forgetting the last request lets the next
    // scroll step apply even when it asks for the row asked before the relist.
    lastScrollRequest = noScrollRequest;
}

void ObjectGridBase::selectId (int id, bool notify)
{
    const int rows = listedRowCount();

    // Every row holding the id is chosen in turn, and each match posts kind 14 (and also 7 when
    // notify is set). With duplicates, the last matching row stays selected.
    for (int row = 0; row < rows; ++row)
    {
        if (ids.getUnchecked (row) == id)
        {
            chooseRow (row);
            if (notify)
                postEventWord (7);
        }
    }
}

void ObjectGridBase::stepSelection (int delta)
{
    // When the step leaves the list, chooseRow does nothing, but kind 7 is still posted with the
    // unchanged currentId.
    chooseRow (selectedRow + delta);
    postEventWord (7);
}

void ObjectGridBase::postEventWord (int kind)
{
    // The word takes currentId as it stands, so posting after chooseRow reports the new row.
    events.add (EventWords::build (kind, context, context, channel, currentId));
    sendChangeMessage();
}

//==============================================================================
int ObjectGridBase::getVisibleRows() const noexcept
{
    // A zero row height gives no visible rows instead of a division by zero.
    return rowHeight > 0 ? gridHeight / rowHeight : 0;
}

int ObjectGridBase::paintableRows() const noexcept
{
    // For example, with 10 visible rows, 25 listed and topRow 20, this gives 5; a negative result
    // is clamped to 0.
    return juce::jmax (0, juce::jmin (getVisibleRows(), listedRowCount() - topRow));
}

int ObjectGridBase::columnWidth (int column) const noexcept
{
    return juce::isPositiveAndBelow (column, columnWidths.size()) ? columnWidths.getUnchecked (column) : 0;
}

int ObjectGridBase::rowsWidth() const noexcept
{
    return columnWidth (0) + 4 + columnWidth (1) + columnWidth (2);
}

juce::String ObjectGridBase::formatId (int row) const
{
    const int id = ids[row];
    const juce::String digits (id);

    // 7 gives "0007", 42 gives "0042", 1234 stays "1234".
    if (id <= 9)
        return "000" + digits;
    if (id < 100)
        return "00" + digits;
    if (id < 1000)
        return "0" + digits;
    return digits;
}

//==============================================================================
void ObjectGridBase::mouseSelectRow (int row, bool notify)
{
    // Unlike chooseRow, this does not scroll, and it posts kind 7 only when asked.
    if (! juce::isPositiveAndBelow (row, listedRowCount()))
        return;

    selectedRow = row;
    currentId = ids.getUnchecked (row);
    repaint();

    if (notify)
        postEventWord (7);
}

void ObjectGridBase::chooseRow (int row)
{
    if (! juce::isPositiveAndBelow (row, listedRowCount()))
        return;

    selectedRow = row;
    currentId = ids.getUnchecked (row);
    scrollRowIntoView (row);
    repaint();
    postEventWord (14);
}

void ObjectGridBase::postColumnClick (int row, int column, int x, int y)
{
    juce::ignoreUnused (row, x, y);
    postEventWord (column == 2 ? 88 : 91);
}

void ObjectGridBase::scrollRowIntoView (int row)
{
    if (row < 0)
        return;

    const int rows = listedRowCount();
    // Puts the row at the top but keeps the last page full. With 25 rows and 10 visible, row 20
    // becomes min (20, 24) = 20, then min (20, 15) = 15. A list shorter than the view clamps to 0.
    int top = juce::jmin (row, rows - 1);
    top = juce::jmin (top, rows - getVisibleRows());
    topRow = juce::jmax (0, top);
}

void ObjectGridBase::setFirstVisibleRow (int row)
{
    // Repeated requests are ignored. For example, at the end (scrollPos 15), each repeat tick asks
    // for 16, which clamps to 15; after the first such request the rest are skipped without a
    // repaint.
    if (row == lastScrollRequest)
        return;

    lastScrollRequest = row;
    scrollPos = juce::jmax (0, juce::jmin (row, listedRowCount() - getVisibleRows()));
    scrollRowIntoView (scrollPos);
    repaint();
}

void ObjectGridBase::scrollToPixel (int y)
{
    // This is the pixel travel of the thumb over the visible rows: for example, 10 * 34 - 43 =
    // 297.
    const auto track = (float) (getVisibleRows() * rowHeight - thumbHeight);

    if (track <= 0.0f)
        return;

    // With 25 rows and 10 visible: y = 200 gives q = 157, so 157 * 15 / 297 = 7.9, which truncates
    // to row 7. q is capped at track + 1.
    const float rowsPerPixel = (float) (listedRowCount() - getVisibleRows()) / track;
    int q = juce::jmax (0, y - thumbHeight);

    if ((float) q > track)
        q = (int) (track + 1.0f);

    setFirstVisibleRow ((int) ((float) q * rowsPerPixel));
}

//==============================================================================
void ObjectGridBase::mouseDown (const juce::MouseEvent& e)
{
    listPressed = false;
    thumbDragged = false;

    if (isShowing())
        grabKeyboardFocus();

    if (e.x > 0 && e.x < listWidth - 30)
    {
        listPressed = true;
        // On an empty list the clamp yields -1, which mouseSelectRow rejects.
        int row = (rowHeight > 0 ? e.y / rowHeight : 0) + topRow;
        row = juce::jmin (juce::jmax (0, row), listedRowCount() - 1);
        mouseSelectRow (row, true);
        repaint();

        if (e.mods.isRightButtonDown())
        {
            int column = 0;
            int start = 0;

            // The column is found by summing widths. A click exactly on a boundary, or past every
            // column, counts as column 0.
            for (int k = 0; k < columnCount; ++k)
            {
                const int w = columnWidth (k);
                if (start < e.x && e.x < start + w)
                {
                    column = k;
                    break;
                }
                start += w;
            }

            postColumnClick (row, column, e.x, e.y);
        }
    }
    else if (e.x > listWidth - 30 && gridHeight < listedRowCount() * rowHeight)
    {
        // A press above the thumb moves up one row and repeats every 200 ms (repeatDirection 1); a
        // press below it moves down (repeatDirection 0).
        if (thumbY < e.y && e.y < thumbY + thumbHeight)
        {
            thumbDragged = true;
        }
        else if (e.y < thumbY)
        {
            repeatDirection = 1;
            setFirstVisibleRow (scrollPos - 1);
            startTimer (200);
        }
        else if (e.y > thumbY + thumbHeight)
        {
            repeatDirection = 0;
            setFirstVisibleRow (scrollPos + 1);
            startTimer (200);
        }
    }
}

void ObjectGridBase::timerCallback()
{
    setFirstVisibleRow (repeatDirection == 0 ? scrollPos + 1 : scrollPos - 1);
}

void ObjectGridBase::mouseUp (const juce::MouseEvent&)
{
    stopTimer();
}

void ObjectGridBase::mouseDrag (const juce::MouseEvent& e)
{
    if (thumbDragged)
        scrollToPixel (e.y + 20);

    if (listPressed)
    {
        // Dragging past the bottom or top edge moves topRow one row per drag event. scrollPos, and
        // so the thumb painted from it, stays where it was.
        if (e.y > gridHeight)
        {
            scrollRowIntoView (topRow + 1);
            repaint();
        }
        else if (e.y < 0)
        {
            scrollRowIntoView (topRow - 1);
            repaint();
        }
    }
}

void ObjectGridBase::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY > 0.0f)
        setFirstVisibleRow (scrollPos - 1);
    else if (wheel.deltaY < 0.0f)
        setFirstVisibleRow (scrollPos + 1);
    else
        setFirstVisibleRow (scrollPos);
}

void ObjectGridBase::mouseDoubleClick (const juce::MouseEvent&)
{
    doubleClicked();
}

bool ObjectGridBase::keyPressed (const juce::KeyPress&)
{
    // Keys belong to the owner's screen (keypad, data knob): pass them on.
    return false;
}

void ObjectGridBase::resized()
{
    gridWidth = getWidth();
    gridHeight = getHeight();

    // A shorter list keeps its selected row in view.
    if (selectedRow >= topRow + getVisibleRows())
        scrollRowIntoView (selectedRow);
}

//==============================================================================
void ObjectGridBase::paintScrollStrip (juce::Graphics& g)
{
    const int x0 = listWidth + thumbWidth / 18;
    paintGridScrollTrack (g, x0 + 1, thumbWidth - 12, gridHeight);

    const int visible = getVisibleRows();
    const int rows = listedRowCount();
    const int travel = gridHeight - thumbHeight;
    // This is how many rows each pixel of thumb travel covers. A zero travel gives 0, so the thumb
    // is not drawn.
    const float rowsPerPixel = travel != 0 ? (float) (rows - visible) / (float) travel : 0.0f;

    if (unselectedFill != 0)
    {
        g.setColour (juce::Colour (unselectedFill));
        g.fillRect (listWidth, 0, thumbWidth - 2, visible * rowHeight);
    }

    if (visible * rowHeight < rows * rowHeight && rowsPerPixel > 0.0f)
    {
        // For example, with gridHeight 340, thumbHeight 43, 25 rows and 10 visible, scrollPos 7
        // gives 7 * 297 / 15 = 138.6, so thumbY is 138.
        thumbY = (int) ((float) scrollPos / rowsPerPixel);
        g.setOpacity (1.0f);
        // Both sizes are clamped to the image, so a smaller thumb image is drawn unstretched.
        g.drawImage (thumb, x0, thumbY, juce::jmin (thumbWidth, thumb.getWidth()), juce::jmin (thumbHeight, thumb.getHeight()),
                     0, 0, juce::jmin (thumbWidth, thumb.getWidth()), juce::jmin (thumbHeight, thumb.getHeight()));
    }
}
