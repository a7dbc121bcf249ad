/*
 * Builds one full-screen selector of an object bank from a Def. The selector has a grid over the
 * bank, a bank row that filters the grid, a keypad with a data wheel, and EDIT, LIBRARY and OK
 * buttons. The constructor makes the buttons, the wheel and a hidden display. Each opening then
 * calls buildObjectGrid, which makes a fresh grid, and show places everything inside a content
 * rectangle centred in the given width. A button press goes first to the bank row, then to the
 * keypad, then to OK. Grid and wheel changes are relayed into events, and the selector broadcasts
 * them.
 */
#include "selectors/ListSelector.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/RZ7Class.h"

using SelectorParts::ButtonDef;

namespace
{
// The bank row of the keymap and pattern selectors: the first bank button (the
// objects below 4096) and ALL.
const ButtonDef listFirstBankButton { "", 0, 426, 28, 54, 34, 12.0f };
// ALL has id 200 in every row that uses it, so the family rows and the algorithm row all end in
// the same ALL button.
const ButtonDef listAllButton { "ALL", 200, 370, 136, 54, 34, 12.0f };

std::vector<ButtonDef> listFamilyBankRow()
{
    return { listFirstBankButton, listAllButton };
}

// The algorithm selector's row: 23 bank buttons (ids 0 to 19, 25, 32 and 33),
// then ALL. Only the ids 0 and 200 list anything, so those two stand where the
// sisters have theirs and the rest stay hidden (no size).
std::vector<ButtonDef> listAlgorithmBankRow()
{
    // Ids 1 to 19 and then 25, 32 and 33 get zero sizes, so buildListControls hides them. The row
    // holds 23 bank buttons plus ALL, 24 entries in all.
    std::vector<ButtonDef> row { listFirstBankButton };

    for (int id = 1; id < 20; ++id)
        row.push_back ({ "", id, 0, 0, 0, 0, 12.0f });

    for (int id : { 25, 32, 33 })
        row.push_back ({ "", id, 0, 0, 0, 0, 12.0f });

    row.push_back (listAllButton);
    return row;
}

// The order matters: the constructor takes entries 0, 1 and 2 of this table as EDIT, LIBRARY and
// OK.
const ButtonDef listCommandTable[] = {
    { "EDIT", 6, 36, 44, 60, 20, 12.0f },
    { "LIBRARY", 6, -1000, 30, 60, 36, 12.0f }, // kept off the screen
    { "OK", 0, 820, 518, 60, 20, 12.0f },
};

const SelectorParts::KeypadLayout listKeypad { { 784, 830, 876 }, { 28, 64, 100, 136 }, 44, 34, "Clear", "Enter", { 654, 136 }, { 714, 136 }, 40 };

constexpr int listButtonStyle = 6;
// This is the wheel's base position; show later shifts it by the content's x plus 34 through
// placeAtOffset.
constexpr int listWheelX = 620, listWheelY = 30;

// These functions let a Def name its bank without holding a model. The bank is found on
// engine->model only when the grid is built.
ObjectBank& listKeyMapBank (RZ7Class& m) { return m.keyMaps.bank; }
ObjectBank& listVelocityPatternBank (RZ7Class& m) { return m.velocityPatterns.bank; }
ObjectBank& listIntonationBank (RZ7Class& m) { return m.intonationTables.bank; }
ObjectBank& listShiftPatternBank (RZ7Class& m) { return m.shiftPatterns.bank; }
ObjectBank& listAlgorithmBank (RZ7Class& m) { return m.algorithms.bank; }
ObjectBank& listSongBank (RZ7Class& m) { return m.songs.bank; }
} // namespace

// The fields are objectType, screenId, parkX, the bank function and the bank row, in that order.
// Only songs overrides displayAt, moving the display to 116, 30 past the content's edge.
const ListSelector::Def ListSelector::keymaps { 133, 118, -3300, listKeyMapBank, listFamilyBankRow() };
const ListSelector::Def ListSelector::velocityPatterns { 164, 121, -3500, listVelocityPatternBank, listFamilyBankRow() };
const ListSelector::Def ListSelector::intonationTables { 103, 119, -3400, listIntonationBank, listFamilyBankRow() };
const ListSelector::Def ListSelector::shiftPatterns { 163, 120, -3900, listShiftPatternBank, listFamilyBankRow() };
const ListSelector::Def ListSelector::algorithms { 787, 116, -3100, listAlgorithmBank, listAlgorithmBankRow() };
const ListSelector::Def ListSelector::songs { 112, 124, -3700, listSongBank, listFamilyBankRow(), { 116, 30 } };

//==============================================================================
ListSelector::ListSelector (MidiCntrState* engineToUse, const Def& selectorDef)
    : engine (engineToUse), def (selectorDef), placement (selectorDef.screenId, selectorDef.parkX)
{
    setOpaque (true);

    // Command buttons have no LED; the owned array keeps them, and the three pointers below only
    // alias its entries.
    for (const auto& command : listCommandTable)
        SelectorParts::addButton (*this, this, commandButtons, command, listButtonStyle).hasLed = false;

    editButton = commandButtons[0];
    libraryButton = commandButtons[1];
    okButton = commandButtons[2];

    buildKeypad();

    // The bank row is placed and shown once a grid is there to filter.
    for (const auto& bank : def.bankRow)
        SelectorParts::addButton (*this, this, bankRow.buttons, bank, listButtonStyle, false);

    // The display is added hidden; buildListControls makes it visible once a grid exists.
    display = std::make_unique<LCD_Comp> (-1, 212, 104);
    addChildComponent (*display);
}

ListSelector::~ListSelector()
{
    // The grid exists only after buildObjectGrid, so a selector that was never opened has nothing
    // to detach here.
    if (grid != nullptr)
        grid->removeChangeListener (this);

    // The wheel is always built in the constructor, so no null check is needed.
    dataWheel->removeChangeListener (this);
}

void ListSelector::buildKeypad()
{
    dataWheel = std::make_unique<BigKnob>();
    addAndMakeVisible (*dataWheel);
    dataWheel->addChangeListener (this);
    dataWheel->baseX = listWheelX;
    dataWheel->baseY = listWheelY;
    dataWheel->setKnobBounds (listWheelX, listWheelY, 120, 120);

    for (const auto& key : SelectorParts::keypadButtons (listKeypad))
        SelectorParts::addButton (*this, this, keypadButtons, key, listButtonStyle).hasLed = false;
}

void ListSelector::buildObjectGrid()
{
    objectType = def.objectType;

    // The old grid is detached before it is destroyed, so no pending change refers to a grid that
    // is gone.
    if (grid != nullptr)
    {
        grid->removeChangeListener (this);
        removeChildComponent (grid.get());
        grid = nullptr;
    }

    grid = std::make_unique<DovGrid> (&def.bankOf (engine->model));
    addChildComponent (*grid);
    // The listener is attached only after the grid is set up.
    buildListControls();
    grid->addChangeListener (this);
}

void ListSelector::buildListControls()
{
    // Visibility is decided once, on the first build. Zero-width buttons, such as algorithm ids 1
    // to 33, stay hidden for the life of the selector.
    if (! bankRowPlaced)
    {
        bankRowPlaced = true;

        for (auto* button : bankRow.buttons)
            button->setVisible (button->getWidth() > 0);
    }

    // These bounds hold only until show, which sets the grid's final place and height.
    grid->setColumnWidths ({ 50, 180, 0, 0 });
    grid->setRowLayout (128, 34, 2);
    grid->setColourScheme (0);
    grid->setVisible (true);
    grid->setGridBounds (0, 0, 274, 476);

    display->setDisplay (0, 0, 0, "Nam", def.bankOf (engine->model).getObjectCategoryName (0), {}, {});
    display->setPositionAndScale (0, 0, 1.0f);
    display->setVisible (true);
}

//==============================================================================
void ListSelector::show (int x, int y, int w, int h)
{
    placement.bringUp (*this, *engine);

    // The panel is centred horizontally. For example, w 1280 gives x = (1280 - 950) / 2 = 165; a w
    // below 950 makes x negative.
    content = { (w - contentWidth) / 2, 0, contentWidth, contentHeight };
    const int ox = content.getX();

    display->moveBy (ox + def.displayAt.x, def.displayAt.y);

    if (grid != nullptr)
    {
        // For example, h 768 gives 768 - 144 = 624, which gridHeightFor clamps to 476.
        grid->setGridBounds (ox + 30, 132, DovGrid::usualWidth, gridHeightFor (h));
        // The frame is kept for paintPanel, which draws the selection frame around it.
        gridFrame = grid->getBounds();
    }

    dataWheel->placeAtOffset (ox + 34, 0);
    // The buttons' defined positions are shifted by the content's x.
    SelectorParts::placeButtons (bankRow.buttons, ox, 0);
    SelectorParts::placeButtons (keypadButtons, ox, 0);
    SelectorParts::placeButtons (commandButtons, ox, 0);

    setBounds (x, y, w, h);
    repaint();
}

void ListSelector::hide()
{
    placement.park (*this);
}

void ListSelector::restoreBounds()
{
    // This re-shows the selector at the bounds that the placement saved when it was parked.
    const auto stored = placement.storedBounds;
    show (stored.getX(), stored.getY(), stored.getWidth(), stored.getHeight());
}

void ListSelector::setBankMode (int mode, int argument)
{
    // The mode is kept even without a grid, so the getters report it and the grid can be filtered
    // once it exists.
    bankMode = mode;
    bankArgument = argument;

    if (grid != nullptr)
        grid->listObjects (mode, argument);
}

void ListSelector::handleKeypad (int id)
{
    // The key handler is given a fallback that switches to mode 4 with argument 0.
    if (grid != nullptr)
        SelectorParts::pressKey (id, *display, *grid, [this]
                                 { setBankMode (4, 0); });
}

void ListSelector::postCommand (int kind, int context, int index, int channel, int value)
{
    // The hub reads and clears events after each broadcast.
    events.add (EventWords::build (kind, context, index, channel, value));
    sendChangeMessage();
}

//==============================================================================
void ListSelector::dovButtonClicked (DovBut* button, int buttonId)
{
    // The bank row gets first claim on the button; when it handles the press, nothing else runs.
    if (bankRow.press (button, buttonId, [this] (int mode, int argument)
                       { setBankMode (mode, argument); }))
        return;

    if (keypadButtons.contains (button))
    {
        handleKeypad (buttonId);
        return;
    }

    // EDIT and LIBRARY do nothing.
    if (button == okButton)
        postCommand (13, 0, 0, 0, 0);
}

void ListSelector::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Grid and wheel changes, with the wheel's direction, are turned into event words on events
    // and broadcast through this component.
    SelectorParts::relayListChange (source, grid.get(), *dataWheel, dataWheel->direction, events, *this);
}

//==============================================================================
void ListSelector::paint (juce::Graphics& g)
{
    // While parked, nothing is drawn.
    if (! placement.shown)
        return;

    g.fillAll (juce::Colour (0xff191919));
    paintPanel (g, content.getX(), content.getY(), contentWidth, contentHeight);
}

void ListSelector::paintPanel (juce::Graphics& g, int x, int y, int w, int h)
{
    auto& look = engine->feelAndLook;
    look.paintPanelBackground (g, x, y, w, h, 0xff161616);

    if (grid != nullptr)
        look.drawSelectionFrame (g, gridFrame.getX(), gridFrame.getY(), gridFrame.getWidth(), gridFrame.getHeight());

    // The backing is centred on the display as it is drawn, so it frames it
    // rather than cut across it.
    look.drawBlackBacking (g, display->getX(), display->getY(), 320, 84, display->getWidth(), display->getHeight());

    // The buttons stand at their shifted places already.
    SelectorParts::drawShadows (g, bankRow.buttons, 0, 0);
    SelectorParts::drawShadows (g, commandButtons, 0, 0);
    SelectorParts::drawShadows (g, keypadButtons, 0, 0);
}
