/*
 * The FX-chain selector screen holds an LCD display, a data wheel, a keypad, the command buttons
 * EXIT, SELECT NONE and, when offered, EDIT, and a row of FX-category buttons ending in ALL. The
 * chain list grid is made separately by buildChainGrid and is replaced on each call. A press goes
 * first to the category row, then to the keypad, then to the commands. Commands and list changes
 * end up as event words appended to events, followed by a change message for the opener. show
 * records the channel, slot and chain, brings the screen up, centres the fixed-width content and
 * offsets every control by its x.
 */
#include "selectors/FxcSelClass.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/RZ7Class.h"

using SelectorParts::ButtonDef;

namespace
{
constexpr int chainButtonStyle = 6, chainCommandStyle = 7;

const SelectorParts::KeypadLayout chainKeypad { { 786, 843, 900 }, { 28, 64, 100, 136 }, 45, 34, "Clear", "Enter", { 660, 136 }, { 716, 136 }, 45 };

ObjectBank& chainBank (MidiCntrState& engine)
{
    return engine.model.fxChains->bank;
}

// Only slot codes 0, 3 and 6 have a title; any other code leaves the display showing only the
// channel.
juce::String chainSlotTitle (int slotCode)
{
    switch (slotCode)
    {
        case 0: return "   Insert";
        case 3: return "   AUX 1";
        case 6: return "   AUX 2";
        default: return {};
    }
}
} // namespace

//==============================================================================
FxcSelClass::FxcSelClass (MidiCntrState* engineToUse, bool offerEdit)
    : engine (engineToUse)
{
    setOpaque (true);

    display = std::make_unique<LCD_Comp> (2, 212, 104);
    display->setDisplay (0, 0, 0, {}, {}, {}, {});
    display->setPositionAndScale (0, 0, 1.0f);
    addAndMakeVisible (*display);

    dataWheel = std::make_unique<BigKnob>();
    dataWheel->baseX = 660;
    dataWheel->baseY = 28;
    dataWheel->setKnobBounds (0, 0, 120, 120);
    addAndMakeVisible (*dataWheel);
    dataWheel->addChangeListener (this);

    // Keypad and command buttons are drawn without LEDs.
    for (const auto& key : SelectorParts::keypadButtons (chainKeypad))
        SelectorParts::addButton (*this, this, keypadButtons, key, chainButtonStyle).hasLed = false;

    // Order matters: the getters read EXIT at index 0, SELECT NONE at 1 and EDIT at 2. Without
    // offerEdit there is no index 2, and getEditButton returns null.
    SelectorParts::addButton (*this, this, commandButtons, { "EXIT", 0, 790, 500, 60, 20, 12.0f }, chainCommandStyle).hasLed = false;
    SelectorParts::addButton (*this, this, commandButtons, { "SELECT NONE", 0, 370, 480, 100, 36, 12.0f }, chainCommandStyle).hasLed = false;

    // EDIT asks the opener for the routing panel of the slot shown.
    if (offerEdit)
        SelectorParts::addButton (*this, this, commandButtons, { "EDIT", 0, 370, 190, 68, 36, 12.0f }, chainCommandStyle).hasLed = false;

    for (int j = 0; j < numCategories; ++j)
    {
        const auto caption = ObjectBank::getFxCategoryName (j);
        // Eighteen categories in rows of six with ids 100 + j: category 7 is column 1, row 1, at
        // (454, 360).
        const ButtonDef def { caption.toRawUTF8(), 100 + j, 370 + 84 * (j % 6), 300 + 60 * (j / 6), 72, 36, 12.0f };

        // "------" names no category: it has no listener, so a press does nothing.
        SelectorParts::addButton (*this, j == 0 ? nullptr : this, categoryRow.buttons, def, chainButtonStyle);
    }

    // ALL is added last with id 200, which lets getAllButton take the last button.
    SelectorParts::addButton (*this, this, categoryRow.buttons, { "ALL", 200, 370, 242, 68, 34, 12.0f }, chainButtonStyle);

    // Placed at zero offset here; layoutControls shifts them by the content's x when the screen is
    // shown.
    SelectorParts::placeButtons (keypadButtons, 0, 0);
    SelectorParts::placeButtons (categoryRow.buttons, 0, 0);
}

FxcSelClass::~FxcSelClass()
{
    // Stops listening before unique_ptr deletes the grid.
    if (grid != nullptr)
        grid->removeChangeListener (this);

    dataWheel->removeChangeListener (this);
}

void FxcSelClass::buildChainGrid (int newSlotCode)
{
    // Recorded so that setBankMode knows whether the list belongs to an FX slot.
    gridSlotCode = newSlotCode;

    if (grid != nullptr)
    {
        // The old grid is unregistered and removed as a child before the new one takes its place.
        grid->removeChangeListener (this);
        removeChildComponent (grid.get());
        grid = nullptr;
    }

    grid = std::make_unique<DovGrid> (&chainBank (*engine));
    grid->setColumnWidths ({ 50, 180, 0, 0 });
    grid->setRowLayout (128, 34, 2);
    grid->setColourScheme (0);
    grid->setGridBounds (0, 0, 274, 544);
    addAndMakeVisible (*grid);
    grid->addChangeListener (this);
}

void FxcSelClass::setBankMode (int mode, int argument)
{
    // Without a grid there is nothing to filter.
    if (grid == nullptr)
        return;

    const bool chainSlot = gridSlotCode == 0 || gridSlotCode == 3 || gridSlotCode == 6;

    // A category lists the chains sorted into it; the filter kept is the bank's.
    if (chainSlot && mode == 2)
    {
        // The argument indexes the category row; an index out of range gives null and changes
        // nothing. A category leaves bankMode and bankArgument as they were.
        if (auto* button = categoryRow.buttons[argument])
            grid->setIdList (engine->model.fxChains->getChainsInCategory (button->getCaption()));
        return;
    }

    // Any other mode is kept and passed on to the grid unchanged.
    bankMode = mode;
    bankArgument = argument;
    grid->listObjects (mode, argument);
}

//==============================================================================
void FxcSelClass::show (int newChannel, int newSlotCode, int x, int y, int w, int h, int newChain)
{
    channel = newChannel;
    slotCode = newSlotCode;
    chain = newChain;

    placement.bringUp (*this, *engine);
    // Content is centred horizontally: a width of 1210 puts it at x = 100.
    content = { (w - contentWidth) / 2, 0, contentWidth, contentHeight };
    layoutControls();
    // Called after channel and slot are set, so its check matches and the display follows.
    showChainInfo (channel, slotCode, chain);

    // EXIT is placed after setBounds because its position depends on the new height.
    setBounds (x, y, w, h);
    placeExit();
    repaint();
}

void FxcSelClass::hide()
{
    placement.park (*this);
}

void FxcSelClass::layoutControls()
{
    const int ox = content.getX();

    display->moveBy (ox + 386, 44);

    if (grid != nullptr)
    {
        grid->moveBy (ox + 36, 36);
        // Kept so paint can frame the grid where it was last placed.
        gridFrame = grid->getBounds();
    }

    dataWheel->placeAtOffset (ox, 0);
    SelectorParts::placeButtons (commandButtons, ox, 0);
    SelectorParts::placeButtons (categoryRow.buttons, ox, 0);
    SelectorParts::placeButtons (keypadButtons, ox, 0);
}

void FxcSelClass::resized()
{
    placeExit();
}

void FxcSelClass::placeExit()
{
    // EXIT stands at the content's lower right corner whatever the size, so the
    // screen can always be closed.
    if (getHeight() > 0)
        getExitButton()->setButtonBounds (content.getX() + contentWidth - 80, getHeight() - 70, 60, 36);
}

void FxcSelClass::showChainInfo (int newChannel, int newSlotCode, int newChain)
{
    chain = newChain;

    // The chain is kept in any case, but the display changes only for the channel and slot on
    // show.
    if (newChannel != channel || newSlotCode != slotCode)
        return;

    const auto& chains = chainBank (*engine);
    display->setDisplay (newChain, chains.readCategoryByte (newChain), chains.readSubCategoryByte (newChain), chains.getObjectName (newChain), chains.getObjectCategoryName (newChain), "Ch. " + juce::String (newChannel + 1) + chainSlotTitle (newSlotCode), {});
}

//==============================================================================
void FxcSelClass::handleKeypad (int id)
{
    if (grid != nullptr)
        SelectorParts::pressKey (id, *display, *grid, [this]
                                 { setBankMode (4, 0); });
}

void FxcSelClass::postCommand (int kind, int context, int index, int channelToPost, int value)
{
    // Words accumulate until the opener reads and clears them.
    events.add (EventWords::build (kind, context, index, channelToPost, value));
    sendChangeMessage();
}

void FxcSelClass::dovButtonClicked (DovBut* button, int buttonId)
{
    // The category row is asked first and ends handling when it takes the press.
    if (categoryRow.press (button, buttonId, [this] (int mode, int argument)
                           { setBankMode (mode, argument); }))
        return;

    if (keypadButtons.contains (button))
    {
        handleKeypad (buttonId);
        return;
    }

    // EXIT posts kind 13. EDIT posts kind 15 with the slot code as context plus the channel and
    // chain. When EDIT is not offered, its null pointer never equals a pressed button.
    if (button == getExitButton())
        postCommand (13, 0, 0, 0, 0);
    else if (button == getSelectNoneButton() && grid != nullptr)
        grid->postNoneSelected();
    else if (button == getEditButton())
        postCommand (15, slotCode, 0, channel, chain);
}

void FxcSelClass::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Grid and data-wheel changes are relayed into events with this screen as the sender.
    SelectorParts::relayListChange (source, grid.get(), *dataWheel, dataWheel->direction, events, *this);
}

//==============================================================================
void FxcSelClass::paint (juce::Graphics& g)
{
    // While parked, the screen paints nothing.
    if (! placement.shown)
        return;

    g.fillAll (juce::Colour (0xff191919));
    paintPanel (g, content.getX(), content.getY(), contentWidth, contentHeight);
}

void FxcSelClass::paintPanel (juce::Graphics& g, int x, int y, int w, int h)
{
    auto& look = engine->feelAndLook;
    look.paintPanelBackground (g, x, y, w, h, 0xff161616);

    // The frame uses gridFrame, which is recorded at the last layout.
    if (grid != nullptr)
        look.drawSelectionFrame (g, gridFrame.getX(), gridFrame.getY(), gridFrame.getWidth(), gridFrame.getHeight());

    look.drawBlackBacking (g, display->getX(), display->getY(), 280, 150, 212, 104);

    SelectorParts::drawShadows (g, categoryRow.buttons, 0, 0);
    SelectorParts::drawShadows (g, commandButtons, 0, 0);
    SelectorParts::drawShadows (g, keypadButtons, 0, 0);
}
