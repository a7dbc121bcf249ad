/*
 * Draws and drives the virtual parameter table for one channel's program, which it fetches from
 * the engine's model at each paint, press or write. Reads and writes of the program happen under
 * the engine's model lock, and a write decodes the program's table again before the repaint shows
 * it. Presses, double clicks and right presses become numeric codes queued in events and announced
 * by a change message. Scrolling moves firstRow, clamped so the rows shown still fill the view.
 */
#include "live_screens/vptGrid.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "widgets/SkinImages.h"

namespace
{
// A column's left edge and width in pixels, and whether its text is centred or drawn left-aligned
// after a 7-pixel inset.
struct VptColumn
{
    int left, width;
    bool centred;
};

// The last column, at 765 with no width, only marks the table's right edge: its vertical line
// closes the grid, horizontal lines stop at it, and columnAt can never return it.
const VptColumn vptColumns[vptGrid::columnCount] = {
    { 0, 45, true }, { 45, 340, false }, { 385, 100, true }, { 485, 160, false }, { 645, 60, true }, { 705, 60, true }, { 765, 0, false },
};

// Pixels of the scroll strip's thumb; scrollFromStrip takes them off both the strip position and
// the track length.
constexpr int vptThumbHeight = 43;
} // namespace

vptGrid::vptGrid (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
}

ObjProgramEditClass* vptGrid::program() const
{
    // Null when there is no engine or the channel has no program slot, so every caller checks the
    // result before use.
    if (engine == nullptr || ! juce::isPositiveAndBelow (channel, engine->model.programEdits.size()))
        return nullptr;

    return engine->model.programEdits[channel];
}

void vptGrid::setChannel (int newChannel)
{
    channel = newChannel;
}

void vptGrid::setAssignmentSource (int edited, int row, int value)
{
    writeAssignment (edited, [row, value] (ObjProgramEditClass& p) { p.setAssignmentSource (row, value); });
}

void vptGrid::setAssignmentValue (int edited, int row, int value)
{
    writeAssignment (edited, [row, value] (ObjProgramEditClass& p) { p.setAssignmentValue (row, value); });
}

void vptGrid::writeAssignment (int edited, const std::function<void (ObjProgramEditClass&)>& write)
{
    // The edit first switches the grid to the edited channel, so program() and the repaint both
    // refer to it.
    setChannel (edited);

    if (auto* p = program())
    {
        // The write and the fresh decode happen under one lock, so a paint holding the same lock
        // never sees a half-updated table.
        const juce::ScopedLock sl (engine->getModelLock());
        write (*p);
        p->decodeVirtualParameters();
    }

    repaint();
}

//==============================================================================
int vptGrid::getLastFirstRow() const noexcept
{
    // The highest firstRow that still fills the view: at a height of 360 ten rows show, giving 39
    // - 10 = 29. It turns negative once the grid is taller than all 39 rows, which scrollTo clamps
    // to 0.
    return rowSlots - getHeight() / rowHeight;
}

void vptGrid::scrollTo (int row)
{
    row = juce::jlimit (0, juce::jmax (0, getLastFirstRow()), row);

    if (row == firstRow)
        return;

    firstRow = row;
    repaint();
}

void vptGrid::scrollFromStrip (int position)
{
    const int h = getHeight();
    // The track is the height less the thumb and less any part-row at the bottom; at height 360
    // that is 360 - 43 - 0 = 317.
    const int track = h - vptThumbHeight - h % rowHeight;

    if (track <= 0)
        return;

    int a = juce::jmax (position - vptThumbHeight, 0);

    // A position past the track's end maps one pixel beyond it, which still rounds down to the
    // last first row: 318 × 29 / 317 gives 29.
    if (a > track)
        a = track + 1;

    // in floating point: the rows per track pixel are well below one
    const float rowsPerPixel = (float) (rowSlots - h / rowHeight) / (float) track;
    // For example, at height 360 a position of 200 gives a = 157, and 157 × 29 / 317 is about
    // 14.4, so row 14 comes first.
    scrollTo ((int) ((float) a * rowsPerPixel));
}

void vptGrid::selectCell (int row, int column)
{
    selectedRow = row;
    selectedColumn = column;
}

int vptGrid::columnAt (int x)
{
    int found = 0;

    // Ties go to the later column, but edges are excluded, so an x exactly on a boundary such as
    // 45, or any x past 765, falls back to column 0.
    for (int i = 0; i < columnCount; ++i)
        if (vptColumns[i].left < x && x < vptColumns[i].left + vptColumns[i].width)
            found = i;

    return found;
}

juce::String vptGrid::cellText (int row, int column) const
{
    auto* p = program();
    return p != nullptr ? cellText (*p, p->getVirtualAssignmentCount(), row, column) : juce::String();
}

juce::String vptGrid::cellText (ObjProgramEditClass& p, int assignments, int row, int column)
{
    // Rows past the program's assignment count are blank in every column.
    if (row < 0 || row >= assignments)
        return {};

    const auto& table = p.getVirtualParamTable();

    switch (column)
    {
        case 0: return juce::String (table.getParameterId (row));
        case 1: return table.getParameterName (row);
        case 2: return table.getSubsystemName (row);
        case 3: return table.getSourceName (row);
        case 4: return "# " + juce::String (table.getControllerSource (row));
        case 5: return table.getEntryValueText (row);
        default: return {};
    }
}

//==============================================================================
void vptGrid::post (juce::int64 code)
{
    // Codes are queued because change messages arrive later and may merge, so the owner reads the
    // queue rather than relying on one callback per code.
    events.add (code);
    sendChangeMessage();
}

void vptGrid::mouseDown (const juce::MouseEvent& e)
{
    // Disarmed first, so a press outside the table leaves later drags ignored.
    dragArmed = false;
    grabKeyboardFocus();

    const int column = columnAt (e.x);

    // Presses on or beyond the table's left and right edges select nothing and post nothing.
    if (e.x <= 0 || e.x >= tableWidth)
        return;

    dragArmed = true;
    // Clamped, so a press below the last of the 39 slots selects slot 38.
    const int row = juce::jlimit (0, rowSlots - 1, e.y / rowHeight + firstRow);
    selectCell (row, column);

    bool picked = false;
    int assignments = 0, descriptions = 0;

    if (auto* p = program())
    {
        // Both counts are taken under the lock and kept, so the pick test below needs no lock.
        const juce::ScopedLock sl (engine->getModelLock());
        assignments = p->getVirtualAssignmentCount();
        descriptions = p->getVirtualParameterCount();
    }

    // A pick needs a used row and either the controller or entry value column, or the name column
    // on a row that also has a description.
    if (row < assignments)
        picked = column == 4 || column == 5 || (column == 1 && row < descriptions);

    if (picked)
        post (pickCode);

    repaint();

    // A right press posts its code after any pick, so one press can queue both.
    if (e.mods.isRightButtonDown())
        post (rightPressCode);
}

void vptGrid::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragArmed)
        return;

    // Dragging past the bottom or top edge scrolls one row per drag event, and only for a press
    // that started inside the table.
    if (e.y > getHeight())
        scrollTo (firstRow + 1);
    else if (e.y < 0)
        scrollTo (firstRow - 1);
}

void vptGrid::mouseDoubleClick (const juce::MouseEvent&)
{
    post (doubleClickCode);
}

void vptGrid::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Wheel down (negative deltaY) shows later rows, one row per event.
    if (wheel.deltaY < 0.0f)
        scrollTo (firstRow + 1);
    else if (wheel.deltaY > 0.0f)
        scrollTo (firstRow - 1);
}

//==============================================================================
juce::Image vptGrid::backgroundAt (int width, int height)
{
    return SkinImages::getAtSize ("list_background", width, height);
}

void vptGrid::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    // The background stretched over the grid, scaled once for this size
    // rather than twice at every paint.
    if (stretchedBackground.getWidth() != w || stretchedBackground.getHeight() != h)
        stretchedBackground = backgroundAt (w, h);

    g.setOpacity (0.9f);
    g.drawImageAt (stretchedBackground, 0, 0);
    g.setOpacity (1.0f);

    g.setColour (juce::Colours::white);
    // Lines are drawn for every slot; those below the component's height are clipped.
    for (const auto& column : vptColumns)
        g.drawVerticalLine (column.left, 0.0f, (float) h);
    for (int r = 0; r <= rowSlots; ++r)
        g.drawHorizontalLine (r * rowHeight, 0.0f, (float) vptColumns[columnCount - 1].left);

    g.setFont (juce::Font ("Arial", (float) fontHeight, juce::Font::bold));
    // Capped at 39, so a tall grid never reads rows past the slots.
    const int visibleRows = juce::jmin (h / rowHeight, rowSlots);

    // The lock is held for the whole row loop, since every cell reads the program's table.
    if (auto* p = program())
    {
        const juce::ScopedLock sl (engine->getModelLock());
        const int assignments = p->getVirtualAssignmentCount();

        for (int i = 0; i < visibleRows; ++i)
        {
            const int row = firstRow + i;
            const int y = rowHeight * i;
            const bool selected = row == selectedRow;

            if (selected)
            {
                // The selected row gets a faint grey fill two pixels taller than a row, and white
                // text where other rows are grey.
                g.setColour (juce::Colour (0x22606060));
                g.fillRect (0, y, tableWidth, rowHeight + 2);
            }

            g.setColour (juce::Colour (selected ? 0xffffffff : 0xffaaaaaa));

            for (int c = 0; c < columnCount; ++c)
            {
                const auto& column = vptColumns[c];

                if (column.centred)
                    g.drawText (cellText (*p, assignments, row, c), column.left, y, column.width, rowHeight, juce::Justification::centred, false);
                else
                    g.drawText (cellText (*p, assignments, row, c), column.left + 7, y, column.width - 7, rowHeight, juce::Justification::topLeft, false);
            }
        }
    }

    // A faint second pass of the background is laid over the lines and the text.
    g.setOpacity (0.25f);
    g.drawImageAt (stretchedBackground, 0, 0);
}
