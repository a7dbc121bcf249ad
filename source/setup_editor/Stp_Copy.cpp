/*
 * Runs the zone-import screen: a grid of the setup bank on the left, a row of destination zone
 * buttons, a select-mode zone map and a status line on the right, and EXIT/CANCEL buttons. A grid
 * event of kind 7 or 14 loads that setup into a private ObjMultiClass and shows its zones in the
 * map. Selecting a map row builds that zone's image and hands it to the engine for the chosen
 * destination zone, and the status line reports the result or the refusal. The constructor places
 * everything at fixed positions, and showScreen moves it all relative to a centred 950-pixel
 * content area.
 */
#include "setup_editor/Stp_Copy.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjMultiClass.h"
#include "object_model/RZ7Class.h"
#include "setup_editor/ZonesArray.h"
#include "widgets/DovGrid.h"
#include "widgets/TavCont.h"

namespace
{
// Right of the list's frame (it reaches 5 pixels past the list), from the
// content's left edge.
constexpr int zoneImportMapX = 342, zoneImportMapY = 74, zoneImportMapWidth = 594;
// Gap kept under the grid in showScreen: with h = 700 the grid is 700 - 40 - 12 = 648 pixels tall.
constexpr int zoneImportFootMargin = 12;
// Used both by paint and by the repaint after a destination change, shifted by contentArea.getX()
// - 33, so with the content at x = 0 the heading starts at x = 27.
const juce::Rectangle<int> zoneImportHeadingBox { 60, 10, 400, 14 };

// Every screen button shares this style and has no LED; the caller hands the released pointer to
// an OwnedArray, which then owns it.
std::unique_ptr<DovBut> makeZoneImportButton (const juce::String& caption, int id, juce::uint32 colour)
{
    auto b = std::make_unique<DovBut> (caption, id, 7, true, 12.0f, 20);
    b->textColour = colour;
    b->hasLed = false;
    return b;
}
} // namespace

// The third argument is ignored. Clamping the destination keeps zoneButtons[destination] in range
// below, since zoneButtons gets exactly maxZones entries.
Stp_Copy::Stp_Copy (MidiCntrState* engineToUse, int destinationZone, int)
    : engine (engineToUse),
      destination (juce::jlimit (0, ObjMultiClass::maxZones - 1, destinationZone))
{
    // Built up front so showSourceSetup always has an object to load into.
    sourceSetup = std::make_unique<ObjMultiClass>();

    int i = 0;
    // EXIT goes to y = 600 and CANCEL 50 pixels above it; both start hidden, and only EXIT is made
    // visible here.
    for (auto [caption, id] : { std::pair<const char*, int> { "EXIT", exitId }, { "CANCEL", cancelId } })
    {
        auto* b = buttons.add (makeZoneImportButton (caption, id, 0xffffffff).release());
        addChildComponent (b);
        b->setButtonBounds (860, 600 - 50 * i++, 60, 36);
        b->addListener (this);
    }

    getButton (exitId)->setVisible (true);

    // Select-on-click mode: a click on a row selects it and broadcasts instead of editing key
    // ranges.
    zoneMap = std::make_unique<ZonesArray> (engine, true, false);
    addChildComponent (*zoneMap);
    zoneMap->addChangeListener (this);

    // setupGrid also sizes zoneMap, so the map must already exist before it is called.
    grid = std::make_unique<DovGrid> (&engine->model.setupBank->getBank());
    addChildComponent (*grid);
    setupGrid();
    grid->addChangeListener (this);

    statusLine.setFont (juce::Font ("Arial", 15.0f, juce::Font::plain));
    statusLine.setJustificationType (juce::Justification::centredLeft);
    statusLine.setEditable (false);
    statusLine.setColour (juce::Label::textColourId, juce::Colour (0xffdcdcdc));
    statusLine.setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xff000000));
    statusLine.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0x00000000));
    statusLine.setBounds (zoneImportMapX + 20, 606, 439, 24);
    addChildComponent (statusLine);

    // The button id is the zone index, but dovButtonClicked finds the zone through indexOf, not
    // the id; buttons sit 38 pixels apart and are labelled from 1.
    for (int z = 0; z < ObjMultiClass::maxZones; ++z)
    {
        auto* b = zoneButtons.add (makeZoneImportButton (juce::String (z + 1), z, 0xddffffff).release());
        addChildComponent (b);
        b->setButtonBounds (zoneImportMapX + 38 * z, 40, 36, 30);
        b->addListener (this);
    }

    zoneButtons[destination]->setToggle (true);
}

Stp_Copy::~Stp_Copy()
{
    grid->removeChangeListener (this);
    zoneMap->removeChangeListener (this);
}

void Stp_Copy::setupGrid()
{
    grid->setColumnWidths ({ 50, 180, 0, 0 });
    grid->setRowLayout (128, 34, 2);
    grid->setColourScheme (0);
    grid->setVisible (true);
    grid->setGridBounds (0, 0, 274, 680);

    zoneMap->setArea (zoneImportMapX, zoneImportMapY, zoneImportMapWidth, 136);
    zoneMap->refreshRows();
}

// Linear search over EXIT and CANCEL; returns nullptr for any other id.
DovBut* Stp_Copy::getButton (int id) const noexcept
{
    for (auto* b : buttons)
        if (b->getButtonId() == id)
            return b;

    return nullptr;
}

//==============================================================================
void Stp_Copy::setBankMode (int mode, int argument)
{
    listMode = mode;
    listArgument = argument;
    grid->listObjects (mode, argument);
}

// Always-on-top is cleared and set again so the flag is applied afresh even when it was already
// on.
void Stp_Copy::showScreen (int x, int y, int w, int h)
{
    shown = true;
    toFront (false);
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
    setVisible (true);

    // Everything stands in the centred 950-pixel content: the list down the
    // left to the foot of the area, the zone buttons and the map right of the
    // list's frame, EXIT at the foot on the right.
    contentArea = { juce::jmax (0, (w - 950) / 2), 0, 950, h };
    const int left = contentArea.getX();
    grid->setGridBounds (left + 30, 40, 274, juce::jmax (136, h - 40 - zoneImportFootMargin));
    // Kept for paint, which draws the selection frame around the grid.
    gridFrame = grid->getBounds();

    const int mapX = left + zoneImportMapX;
    for (int z = 0; z < zoneButtons.size(); ++z)
        zoneButtons[z]->setTopLeft (mapX + 38 * z, 40);
    // Keeps the map's current height, which showSourceSetup derives from the source's zone count.
    zoneMap->setArea (mapX, zoneImportMapY, zoneImportMapWidth, zoneMap->getHeight());

    // EXIT's bottom lines up with the grid's bottom: with h = 700 the grid ends at 688, so EXIT is
    // at 652, CANCEL at 602 and the status line at 658.
    const int exitY = gridFrame.getBottom() - 36;
    getButton (exitId)->setTopLeft (left + 950 - 90, exitY);
    getButton (cancelId)->setTopLeft (left + 950 - 90, exitY - 50);
    statusLine.setBounds (mapX + 20, exitY + 6, 439, 24);

    setBounds (x, y, w, h);
    repaint();
}

void Stp_Copy::showSetupObject (ObjMultiClass* setup)
{
    zoneMap->showSetup (setup);
}

void Stp_Copy::postEventWord (int kind, int context, int index, int channel, int value)
{
    events.add (EventWords::build (kind, context, index, channel, value));
}

//==============================================================================
void Stp_Copy::dovButtonClicked (DovBut* button, int id)
{
    // EXIT and CANCEL both close the screen; the return keeps these buttons out of the zone
    // lookup.
    if (buttons.contains (button))
    {
        if (id == exitId || id == cancelId)
        {
            postEventWord (closeKind, objectContext, 0, 0, 0);
            sendChangeMessage();
        }

        return;
    }

    if (const int zone = zoneButtons.indexOf (button); zone >= 0)
    {
        // Only one destination button is lit at a time: the old one is cleared before the new one
        // is set.
        zoneButtons[destination]->setToggle (false);
        destination = zone;
        zoneButtons[destination]->setToggle (true);
        // Only the heading is repainted, because headingText is the only drawing that shows the
        // destination number.
        repaint (zoneImportHeadingBox.translated (contentArea.getX() - 33, 0));
    }
}

void Stp_Copy::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == grid.get())
    {
        // The list is copied and cleared before any word is handled, so the grid's list is empty
        // again whatever the handlers do.
        const auto words = grid->events;
        grid->events.clear();

        for (auto word : words)
            handleGridEvent (word);
    }
    else if (source == zoneMap.get())
    {
        const int row = zoneMap->getSelectedRow();

        if (row >= 0)
        {
            // The row text is shown first; copyZone then replaces it with the outcome, unless no
            // source is loaded or the zone image is empty.
            statusLine.setText (rowText(), juce::dontSendNotification);
            copyZone (row, destination);
        }
    }
}

void Stp_Copy::handleGridEvent (EventWord word)
{
    // Any grid event clears the map's selection, which also removes the highlight band.
    zoneMap->setSelectedRow (-1);
    zoneMap->repaint();

    const int kind = EventWords::eventKind (word);

    // Only kinds 7 and 14 change the source, and their value is taken as the setup number.
    if (kind == 7 || kind == 14)
        showSourceSetup (EventWords::eventValue (word));
}

void Stp_Copy::showSourceSetup (int number)
{
    // Only a setup the bank holds can be a source (SELECT NONE posts 0).
    if (! engine->model.setupBank->getBank().isValid (number))
        return;

    // The map and the status line stay hidden until the first valid source; this reveal happens
    // once.
    if (! sourceShown)
    {
        sourceShown = true;
        zoneMap->setVisible (true);
        statusLine.setVisible (true);
        repaint();
    }

    sourceNumber = number;
    // The setup is loaded into the private copy, not into the setup being edited.
    engine->model.setupBank->loadSetupIntoMulti (number, *sourceSetup);

    int zones = 0;
    {
        const juce::ScopedLock sl (sourceSetup->getLock());
        sourceName = sourceSetup->getCommon().getMultiName().trimEnd();
        zones = juce::jlimit (0, ObjMultiClass::maxZones, sourceSetup->getZoneCount());
    }

    zoneMap->showSetup (sourceSetup.get());
    statusLine.setText (rowText(), juce::dontSendNotification);
    // Map height is 28 pixels per zone plus 20, at least 136: 3 zones give 136 and 8 zones give
    // 244.
    zoneMap->setArea (contentArea.getX() + zoneImportMapX, zoneImportMapY, zoneImportMapWidth, juce::jmax (136, 28 * zones + 20));

    // The destination buttons shown follow the source's zone count: with 5 zones, buttons 1 to 5
    // are visible.
    for (int z = 0; z < ObjMultiClass::maxZones; ++z)
        zoneButtons[z]->setVisible (z < zones);
}

juce::String Stp_Copy::rowText() const
{
    const int row = zoneMap->getSelectedRow();

    // An empty string comes back when no row is selected (-1) or the row is out of range.
    if (! juce::isPositiveAndBelow (row, ZonesArray::numRows))
        return {};

    return sourceName + ": zone " + juce::String (row + 1) + ": " + zoneMap->getProgramAssign (row)->getValueText();
}

void Stp_Copy::copyZone (int row, int destinationZone)
{
    // Nothing happens until a source has been loaded, since sourceNumber starts at -1.
    if (sourceNumber < 0 || ! juce::isPositiveAndBelow (row, ZonesArray::numRows))
        return;

    juce::MemoryBlock image;
    sourceSetup->getZoneImage (row, image);

    // An empty image sends nothing and leaves the status line as it was.
    if (image.isEmpty())
        return;

    // The setup and the instrument change together or not at all: a copy
    // that cannot go out leaves the setup as it is and says why.
    auto reason = refusalReason (destinationZone);

    if (reason.isEmpty())
    {
        // A false return from the engine turns into the refusal text below.
        if (engine->sendMultiZone (image, destinationZone))
        {
            statusLine.setText (rowText() + " - Copied.", juce::dontSendNotification);
            return;
        }

        reason = "the zone was refused.";
    }

    // For example: "Zone 2 not copied: no MIDI output port is open."
    statusLine.setText ("Zone " + juce::String (row + 1) + " not copied: " + reason, juce::dontSendNotification);
}

juce::String Stp_Copy::refusalReason (int destinationZone) const
{
    // The check is made against the edited setup's zone count, not the source's: destination 4
    // with a four-zone edit buffer gives "the setup has no zone 5."
    if (destinationZone >= engine->model.multiEdit->getZoneCount())
        return "the setup has no zone " + juce::String (destinationZone + 1) + ".";

    if (! engine->isOutputOpen())
        return "no MIDI output port is open.";

    return {};
}

//==============================================================================
juce::String Stp_Copy::headingText() const
{
    // The setup the zone goes into: the one being edited.
    juce::String name;
    {
        auto& multi = *engine->model.multiEdit;
        const juce::ScopedLock sl (multi.getLock());
        name = multi.getCommon().getMultiName().trimEnd();
    }

    // With destination 2 this reads "Copy to <name> Zone 3 From:".
    return "Copy to " + name + " Zone " + juce::String (destination + 1) + " From:";
}

void Stp_Copy::paint (juce::Graphics& g)
{
    // Nothing is drawn before showScreen sets shown.
    if (! shown)
        return;

    g.fillAll (juce::Colour (0xff161616));
    engine->feelAndLook.drawSelectionFrame (g, gridFrame.getX(), gridFrame.getY(), gridFrame.getWidth(), gridFrame.getHeight());

    g.setColour (juce::Colour (0xffeeeeee));
    g.setFont (juce::Font ("Arial", 14.0f, juce::Font::bold));
    g.drawText (headingText(), zoneImportHeadingBox.translated (contentArea.getX() - 33, 0), juce::Justification::centredLeft);
}
