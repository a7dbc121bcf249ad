/*
 * Runs the setup selector screen: a setup grid, a data wheel, a keypad, bank filters, EDIT and
 * FAVORITES buttons, an LCD display, a zones overview and an info line. Buttons report to
 * dovButtonClicked, which tries the bank row first, then the keypad, then the commands. The grid
 * and the wheel report to changeListenerCallback. Queued grid words go out one by one to the
 * StpSelListeners, and commands are packed into event words by postCommand using the grid's
 * channel. The favourites helper gets two callbacks: one selects a number after switching to ALL,
 * and the other posts a command. show, hide and restoreBounds go through Placement. resized
 * centres a layout 1000 pixels wide and sizes the grid and zones from the number of whole rows
 * that fit.
 */
#include "selectors/StpSelClass.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjSetupBankClass.h"
#include "widgets/ListenerWalk.h"

using SelectorParts::ButtonDef;

namespace
{
constexpr int stpSelButtonStyle = 20;
// One row height serves both the grid's row layout and the row count in layoutControls.
constexpr int stpSelRowHeight = 58;

// The row runs right to left on screen, but by index it is FACTORY, USER, ALL, and
// selectUserObject takes index 1 as USER.
const ButtonDef stpSelBankTable[] = {
    { "FACTORY", 0, 550, 190, 84, 34, 11.0f },
    { "USER", 1, 450, 190, 84, 34, 11.0f },
    { "ALL", 200, 350, 190, 84, 34, 11.0f },
};

// FAVORITES shares id 0 with FACTORY. dovButtonClicked matches the bank row by pointer first, so
// it is never mistaken for a filter.
const ButtonDef stpSelCommandTable[] = {
    { "EDIT", 6, 650, 190, 84, 36, 12.0f },
    { "FAVORITES", 0, 750, 190, 100, 36, 12.0f },
};

const SelectorParts::KeypadLayout stpSelKeypad { { 779, 839, 899 }, { 17, 53, 89, 125 }, 48, 34, "CLEAR", "ENTER", { 653, 125 }, { 709, 125 }, 48 };
} // namespace

//==============================================================================
StpSelClass::StpSelClass (MidiCntrState* engineToUse)
    : engine (engineToUse),
      favourites (
          *this,
          *engineToUse,
          1,
          [this] (int number)
          {
              // The list switches to every setup only when it is not already there, so the
              // favourite's number can be found. The selection is made with notification.
              if (bankMode != 4)
                  setBankMode (4, 0);
              grid->selectId (number, true);
          },
          [this] (int kind, int index, int value)
          { postCommand (kind, index, value); })
{
    setOpaque (true);

    for (const auto& key : SelectorParts::keypadButtons (stpSelKeypad))
        SelectorParts::addButton (*this, this, keypadButtons, key, stpSelButtonStyle).hasLed = false;

    dataWheel = std::make_unique<BigKnob>();
    dataWheel->baseX = 653;
    dataWheel->baseY = 17;
    dataWheel->setKnobBounds (653, 17, 120, 120);
    addAndMakeVisible (*dataWheel);
    dataWheel->addChangeListener (this);

    for (const auto& bank : stpSelBankTable)
        SelectorParts::addButton (*this, this, bankRow.buttons, bank, stpSelButtonStyle).hasLed = false;

    display = std::make_unique<LCD_Comp> (1, 280, 150);
    display->setDisplay (0, 0, 0, {}, {}, {}, {});
    display->setPositionAndScale (0, 0, 1.0f);
    addAndMakeVisible (*display);

    zones = std::make_unique<ZonesArray> (engine, false, false);
    addAndMakeVisible (*zones);

    grid = std::make_unique<DovGrid_Mlt> (engine);
    grid->setColumnWidths ({ 40, 160, 0, 0 });
    grid->listWidth = 290;
    grid->setRowLayout (128, stpSelRowHeight, 2);
    grid->setColourScheme (0);
    addAndMakeVisible (*grid);
    grid->addChangeListener (this);

    for (const auto& command : stpSelCommandTable)
        SelectorParts::addButton (*this, this, commandButtons, command, stpSelButtonStyle).hasLed = false;

    zones->refreshRows();

    // Shows the description only: no listener, so a press on it does nothing here.
    infoLine = std::make_unique<InfoDescClass> (InfoDescClass::setupKind, true, false, engine);
    infoLine->backgroundColour = 0xff222222;
    addAndMakeVisible (*infoLine);

    zones->setArea (0, 154, 670, 460);
    SelectorParts::placeButtons (bankRow.buttons, 0, 0);
    SelectorParts::placeButtons (keypadButtons, 0, 0);
}

StpSelClass::~StpSelClass()
{
    grid->removeChangeListener (this);
    dataWheel->removeChangeListener (this);
}

void StpSelClass::addListener (StpSelListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void StpSelClass::notifyListeners (juce::uint64 word)
{
    callListenersLastFirst (this, listeners, [word] (StpSelListener& l)
                            { l.stpSelEvent (word); });
}

void StpSelClass::postCommand (int kind, int index, int value)
{
    // The word carries the command kind, the setup context, an index, the grid's channel and a
    // value.
    notifyListeners (EventWords::build (kind, setupContext, index, grid->channel, value));
}

//==============================================================================
void StpSelClass::show (int x, int y, int w, int h)
{
    // The screen's own id is recorded, so that closing a screen opened over it
    // comes back here.
    placement.bringUp (*this, *engine);
    setBounds (x, y, w, h);
    repaint();
}

void StpSelClass::hide()
{
    placement.park (*this);
}

// The stored bounds are those park kept. They are applied before the screen is raised and made
// current.
void StpSelClass::restoreBounds()
{
    setBounds (placement.storedBounds);
    placement.bringUp (*this, *engine);
}

void StpSelClass::resized()
{
    layoutControls();
    favourites.ownerResized();
}

void StpSelClass::layoutControls()
{
    // For example, a width of 1400 gives an offset of 200. Any width up to 1004 gives the minimum
    // of 2.
    layoutOffset = juce::jmax (2, (getWidth() - 1000) / 2);
    const int a = layoutOffset;
    // For example, a height of 620 gives (620 - 36) / 58 = 10 rows.
    const int rows = (getHeight() - 36) / stpSelRowHeight;

    infoLine->setPanelBounds (a + 350, 172, 600, 20);
    // The display is moved first because the zones overview takes its x from the display.
    display->moveBy (a + 350, 16);
    dataWheel->placeAtOffset (a, 0);

    SelectorParts::placeButtons (commandButtons, a, 0);
    SelectorParts::placeButtons (bankRow.buttons, a, 0);
    SelectorParts::placeButtons (keypadButtons, a, 0);

    // Below two rows the grid keeps the bounds it had before.
    if (rows >= 2)
        grid->setGridBounds (a + 16, 16, 320, rows * stpSelRowHeight);

    // A window too short for any zone row keeps the overview empty, never negative.
    zones->setArea (display->getX(), 228, juce::jmin (670, getWidth() - display->getX() - 4), juce::jmax (0, rows * stpSelRowHeight - 212));
}

//==============================================================================
void StpSelClass::setBankMode (int mode, int argument)
{
    bankMode = mode;
    bankArgument = argument;
    grid->listObjects (mode, argument);
}

void StpSelClass::handleKeypad (int id)
{
    // ALL is Enter's way of listing every setup before selecting the typed number.
    SelectorParts::pressKey (id, *display, *grid, [this]
                             { setBankMode (4, 0); });
}

void StpSelClass::dovButtonClicked (DovBut* button, int buttonId)
{
    if (bankRow.press (button, buttonId, [this] (int mode, int argument)
                       { setBankMode (mode, argument); }))
        return;

    if (keypadButtons.contains (button))
    {
        handleKeypad (buttonId);
        return;
    }

    // EDIT carries no index or value. FAVORITES opens the panel instead of posting anything.
    if (button == getEditButton())
        postCommand (15, 0, 0);
    else if (button == getFavoritesButton())
        showFavorites();
}

void StpSelClass::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == grid.get())
    {
        // Each queued word is sent as its own event to every listener.
        for (auto word : SelectorParts::takeEvents (*grid))
            notifyListeners (word);
    }
    else if (source == dataWheel.get())
    {
        SelectorParts::stepList (*grid, dataWheel->direction);
    }
}

//==============================================================================
void StpSelClass::showFavorites()
{
    favourites.showPanel();
}

void StpSelClass::assignFavourite (int slot, int kind, int number)
{
    favourites.assignFavourite (slot, kind, number);
}

void StpSelClass::showSetupInfo (int n)
{
    // What the setup WRITE dialog starts from: the setup the musician sees here.
    engine->model.currentSetupNumber = n;

    const auto& setups = engine->model.setupBank->getBank();

    // The number, the category bytes, the names and the category name all come from the setup
    // bank's entry n.
    display->setDisplay (n, setups.readCategoryByte (n), setups.readSubCategoryByte (n), setups.getObjectName (n), setups.getObjectCategoryName (n), {}, {});
    infoLine->setInfoText (n, engine->model.multiInfo.getInfoText (n, true));
    zones->showSetup (engine->model.multiEdit.get());
}

// The user bank is lit and listed both before and after the selection, so the list ends on the
// user filter with n selected.
void StpSelClass::selectUserObject (int n)
{
    auto* user = bankRow.buttons[1];
    dovButtonClicked (user, user->getButtonId());
    grid->selectId (n, true);
    dovButtonClicked (user, user->getButtonId());
}

//==============================================================================
void StpSelClass::paint (juce::Graphics& g)
{
    // Nothing is painted while the screen is parked.
    if (! placement.shown)
        return;

    g.fillAll (juce::Colour (0xff191919));
    engine->feelAndLook.paintPanelBackground (g, 0, 0, getWidth(), getHeight(), 0xff161616);

    SelectorParts::drawShadows (g, bankRow.buttons, 0, 0);
    SelectorParts::drawShadows (g, commandButtons, 0, 0);
    SelectorParts::drawShadows (g, keypadButtons, 0, 0);
}
