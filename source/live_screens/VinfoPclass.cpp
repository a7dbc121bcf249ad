/*
 * Shows one channel's virtual parameter table as an overlay with a grid, a scroll strip and an
 * EXIT button. A pick on the grid reaches editCell. editCell reads the cell's current value under
 * the engine's model lock, sets up a hidden TavCont with a range and send address, and asks that
 * control for its popup. handleControlEvents passes the popup request up to the owner through
 * events plus a change message, and writes finished edits into the grid. show sets the channel
 * that picks, edits and EXIT use.
 */
#include "live_screens/VinfoPclass.h"

#include "MIDI_Engine/MidiCntrState.h"

namespace
{
constexpr int vptFlatStyle = 7;
constexpr int vptGridX = 84, vptGridY = 56, vptGridWidth = 774, vptGridHeight = 540;
constexpr int vptNoneFormat = 783; // "NONE" below 0, else the number

// The two editable columns: the controller number and the entry value.
constexpr int vptSourceColumn = 4, vptValueColumn = 5;
// Stored in the control's model page and read back in handleControlEvents to tell a source edit
// from a value edit.
constexpr int vptSourceSegment = 2, vptValueSegment = 1;
} // namespace

VinfoPclass::VinfoPclass (MidiCntrState* engineToUse)
    : engine (engineToUse),
      numberControl (engineToUse),
      grid (engineToUse)
{
    addAndMakeVisible (grid);
    grid.setBounds (vptGridX, vptGridY, vptGridWidth, vptGridHeight);
    grid.addChangeListener (this);

    // The x position is advanced before each button is placed, so the buttons land at 685, 780 and
    // 875.
    const std::pair<const char*, int> captions[] = { { "EDIT", editId }, { "WRITE", writeId }, { "EXIT", exitId } };
    int x = 590;

    for (const auto& [caption, id] : captions)
    {
        auto* button = buttons.add (new DovBut (caption, id, vptFlatStyle, true, 12.0f, 20));
        addAndMakeVisible (button);
        x += 80 + 15;
        button->setButtonBounds (x, 620, 80, 32);
        button->addListener (this);
    }

    // Only EXIT is offered.
    buttons[0]->setVisible (false);
    buttons[1]->setVisible (false);

    // Never shown; it only supplies the range, value and send address behind the popup.
    addChildComponent (numberControl);
    numberControl.setBoundsAndStyle (0.0f, 0.0f, 86.0f, 40.0f, 0);
    numberControl.addChangeListener (this);

    addAndMakeVisible (scrollStrip);
    scrollStrip.setBoundsAndStyle (890, 56, 50, 540, LscrollClass::stripStyle, 0);
    // Position updates from the strip are passed to the grid in changeListenerCallback.
    scrollStrip.maximum = 600;
    scrollStrip.addChangeListener (this);

    setOpaque (true);
}

juce::Image VinfoPclass::prepareTableBackground()
{
    auto picture = vptGrid::backgroundAt (vptGridWidth, vptGridHeight);
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly); // a whole read decodes it
    return picture;
}

VinfoPclass::~VinfoPclass()
{
    grid.removeChangeListener (this);
    numberControl.removeChangeListener (this);
    scrollStrip.removeChangeListener (this);
}

void VinfoPclass::show (int newChannel, int x, int y, int w, int h)
{
    channel = newChannel;
    shown = true;
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
    setVisible (true);
    grid.setChannel (channel);
    setBounds (x, y, w, h);
    repaint();
}

void VinfoPclass::hide()
{
    savedBounds = getBounds();
    shown = false;
    setVisible (false);
    // Moved far off-screen while hidden; the visible bounds are kept in savedBounds.
    setBounds (-4000, -3000, 50, 50);
}

//==============================================================================
void VinfoPclass::dovButtonClicked (DovBut* source, int buttonId)
{
    juce::ignoreUnused (source);

    if (buttonId != exitId)
        return;

    // The close request carries the channel's current program in its last field, or 0 without an
    // engine.
    const int program = engine != nullptr ? engine->getChannelProgram (channel) : 0;
    events.add (EventWords::build (closeKind, 11, 0, channel, program));
    sendChangeMessage();
}

void VinfoPclass::editCell (int row, int column)
{
    // Picks on other columns do nothing.
    if (column != vptSourceColumn && column != vptValueColumn)
        return;

    int current = 0;

    if (engine != nullptr)
    {
        // The program edits are read under the engine's model lock.
        const juce::ScopedLock sl (engine->getModelLock());

        // A channel with no program edit starts the edit from 0, which the source range 1..127
        // cannot take.
        if (auto* program = engine->model.programEdits[channel])
        {
            const auto& table = program->getVirtualParamTable();
            current = column == vptSourceColumn ? table.getControllerSource (row) : table.getEntryValue (row);
        }
    }

    if (column == vptSourceColumn)
    {
        // Controller numbers range over 1..127, and entry values (below) over -1..127.
        numberControl.setup (2, "MIDI CC", 1, 127, vptNoneFormat);
        numberControl.setSendAddress (1, vptSourceSegment, channel, 0, 9, row, 2);
    }
    else
    {
        numberControl.setup (1, "Entry Value", -1, 127, vptNoneFormat);
        numberControl.setSendAddress (1, vptValueSegment, channel, 0, 9, row, 1);
    }

    // The edit starts from what the cell shows; a number the range cannot hold
    // (a source outside 1..127) is not taken over.
    if (current >= numberControl.getMinimum() && current <= numberControl.getMaximum())
        numberControl.setValue (current);

    numberControl.requestValuePopup();
}

void VinfoPclass::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &grid)
    {
        // The list is copied and cleared before handling, so events added during handling are not
        // looped over or lost.
        const auto codes = grid.events;
        grid.events.clear();

        for (auto code : codes)
            if (code == vptGrid::pickCode)
                editCell (grid.getSelectedRow(), grid.getSelectedColumn());

        return;
    }

    if (source == &numberControl)
    {
        handleControlEvents();
        return;
    }

    if (source == &scrollStrip)
        grid.scrollFromStrip (scrollStrip.position);
}

void VinfoPclass::handleControlEvents()
{
    // Same copy-then-clear drain as for the grid.
    const auto words = numberControl.events;
    numberControl.events.clear();

    for (auto word : words)
    {
        const int kind = MidiCntrState::eventKind (word);

        if (kind == TavCont::popupKind)
        {
            // The owner opens the popup; what followed the request is dropped.
            events.add (word);
            sendChangeMessage();
            return;
        }

        if (kind == TavCont::editKind)
        {
            const int row = numberControl.a3;
            const int value = numberControl.getValue();

            // The page set in editCell tells the two edits apart: 2 is a controller source and 1
            // is an entry value.
            if (numberControl.modelPage == vptSourceSegment)
                grid.setAssignmentSource (channel, row, value);
            else if (numberControl.modelPage == vptValueSegment)
                grid.setAssignmentValue (channel, row, value);
        }
    }
}

//==============================================================================
void VinfoPclass::paint (juce::Graphics& g)
{
    if (engine != nullptr)
        engine->feelAndLook.drawTiledTexture (g, 0, 0, getWidth(), getHeight(), 0x44000000);

    g.setColour (juce::Colour (0xffdddddd));
    g.setFont (juce::Font ("Arial", 14.0f * fontScale, juce::Font::bold));
    g.drawText ("Virtual Parameter Table", 44, 16, 200, 14, juce::Justification::left, true);

    g.setFont (juce::Font ("Arial", 14.0f * fontScale, juce::Font::plain));
    const auto header = [&g] (const char* text, int x, int w)
    { g.drawText (text, x, 36, w, 14, juce::Justification::centred, true); };

    // Column headers sit above the grid, which starts at x 84.
    header ("Unique ID#", 84, 100);
    header ("Virtual Parameter", 129, 340);
    header ("Sub System", 469, 100);
    header ("Assigned to:", 569, 220);
    header ("Entry Value", 779, 80);
}
