/*
 * Builds and runs the program selector screen. The constructor creates the grid, the filter
 * buttons, the keypad, the display, the data wheel and the info panel, then lays them out around a
 * centring offset. Button clicks, grid events, display changes and wheel turns arrive through
 * dovButtonClicked, prGridEvent and changeListenerCallback. Filter buttons relist the grid through
 * setBankMode, and commands become event words that postCommand hands to the listeners. show sets
 * followedChannel; every postCommand call here passes it, and showProgramInfo ignores any other
 * channel.
 */
#include "selectors/iPrgSelClass.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "widgets/ListenerWalk.h"

using SelectorParts::ButtonDef;

namespace
{
constexpr int programButtonStyle = 20;
// The grid width enters the centring formula in layoutControls; the row height sets both the
// grid's row layout and how many rows fit.
constexpr int programGridWidth = 320, programRowHeight = 58;
constexpr int programWheelX = 680, programWheelY = 28;
// Button ids run from 100 to 116; only categories below ObjectBank::numProgramCategories get a
// size.
constexpr int programCategoryButtons = 17;

// Order matters: buildCommandButtons takes entries 0 to 4 by index as EDIT, INFO, EXIT, FAVORITES
// and PARAMETERS.
const ButtonDef programCommandTable[] = {
    { "EDIT", 6, 516, 200, 86, 36, 12.0f },
    { "INFO", 6, 618, 200, 86, 36, 12.0f },
    { "EXIT", 0, 500, 530, 86, 36, 12.0f }, // never shown: the hub closes the screen
    { "FAVORITES", 0, 824, 200, 86, 36, 12.0f },
    { "PARAMETERS", 6, 720, 200, 86, 36, 12.0f },
};

// Order matters: selectUserObject and paint take index 1 as USER, and paint takes index 2 as ALL.
// The ids reach SelectorParts::filterForButton.
const ButtonDef programBankTable[] = {
    { "FACTORY", 0, 400, 334, 70, 34, 11.0f },
    { "USER", 1, 400, 380, 70, 34, 11.0f },
    { "ALL", 200, 400, 288, 70, 34, 11.0f },
};

const SelectorParts::KeypadLayout programKeypad { { 806, 868, 930 }, { 28, 64, 100, 136 }, 50, 34, "CLEAR", "ENTER", { 680, 136 }, { 736, 136 }, 50 };

/** Where category button i stands; categories 15 and 16 have no place. */
juce::Point<int> programCategoryPosition (int category) noexcept
{
    // Categories 1 to 12 fill rows of four from y 288, 48 apart. For example, category 6 gives
    // column (6-1)%4 = 1, so x is 618, and row 5/4 = 1, so y is 336. Categories 15 and 16 still
    // get a formula position but are built with zero size.
    constexpr int columns[] = { 516, 618, 720, 822 };

    if (category == 0)
        return { -1000, -1000 }; // "- - - - -": there but off the screen
    if (category == 13)
        return { 618, 432 };
    if (category == 14)
        return { 516, 432 };

    return { columns[(category - 1) % 4], 288 + 48 * ((category - 1) / 4) };
}
} // namespace

//==============================================================================
iPrgSelClass::iPrgSelClass (MidiCntrState* engineToUse)
    : engine (engineToUse),
      favourites (
          *this,
          *engineToUse,
          0,
          [this] (int number)
          {
              // A favourite the bank lacks (it may well be on the instrument)
              // selects nothing, as a typed number does not.
              if (! engine->model.programBank->isValidProgram (number))
              {
                  showMissingProgram (number);
                  return;
              }

              // The favourite switches to mode 4, the mode the keypad's pressKey callback also
              // sets. Mode 4 is only set when not already current, so the list is not rebuilt
              // needlessly.
              if (bankMode != 4)
                  setBankMode (4, 0);
              grid->selectId (number, true);
          },
          [this] (int kind, int index, int value)
          { postCommand (kind, programContext, index, followedChannel, value); })
{
    setOpaque (true);

    // The grid must exist before buildBankButtons configures its columns and rows. layoutControls
    // runs last because it uses the display, the info panel, the wheel and the grid.
    grid = std::make_unique<DovGrid_Prg> (&engine->model.programBank->getBank());
    addAndMakeVisible (*grid);
    grid->addChangeListener (this);
    grid->addPrGridListener (this);

    buildCommandButtons();
    buildBankButtons();
    buildKeypad();
    buildCategoryButtons();

    // Shows the description only: no listener, so a press on it does nothing here.
    infoPanel = std::make_unique<InfoDescClass> (InfoDescClass::programKind, false, false, engine);
    infoPanel->backgroundColour = 0xff222222;
    addAndMakeVisible (*infoPanel);

    layoutControls();
}

// Unregisters from the three change broadcasters that the constructor and the build functions
// subscribed to.
iPrgSelClass::~iPrgSelClass()
{
    grid->removeChangeListener (this);
    display->removeChangeListener (this);
    dataWheel->removeChangeListener (this);
}

void iPrgSelClass::buildCommandButtons()
{
    for (const auto& command : programCommandTable)
        SelectorParts::addButton (*this, this, commandButtons, command, programButtonStyle);

    // These pointers follow the order of programCommandTable.
    editButton = commandButtons[0];
    infoButton = commandButtons[1];
    exitButton = commandButtons[2];
    favoritesButton = commandButtons[3];
    parametersButton = commandButtons[4];
    exitButton->setVisible (false);
}

// Besides the bank buttons, this sets the grid's columns, rows and colour scheme and creates the
// display, which the page then listens to.
void iPrgSelClass::buildBankButtons()
{
    for (const auto& bank : programBankTable)
        SelectorParts::addButton (*this, this, bankRow.buttons, bank, programButtonStyle);

    grid->setColumnWidths ({ 40, 232, 0, 0 });
    grid->listWidth = 290;
    grid->setRowLayout (128, programRowHeight, 2);
    grid->setColourScheme (0);

    display = std::make_unique<LCD_Comp> (0, 280, 150);
    display->setPositionAndScale (0, 0, 1.0f);
    addAndMakeVisible (*display);
    display->addChangeListener (this);
}

void iPrgSelClass::buildKeypad()
{
    for (const auto& key : SelectorParts::keypadButtons (programKeypad))
        SelectorParts::addButton (*this, this, keypadButtons, key, programButtonStyle);

    dataWheel = std::make_unique<BigKnob>();
    dataWheel->baseX = programWheelX;
    dataWheel->baseY = programWheelY;
    dataWheel->setKnobBounds (programWheelX, programWheelY, 120, 110);
    // The wheel background is painted once, from the engine's look, into a 200 by 200 image.
    dataWheel->setBackgroundFromImage (paintKnobBackground (*engine));
    addAndMakeVisible (*dataWheel);
    dataWheel->addChangeListener (this);
}

void iPrgSelClass::buildCategoryButtons()
{
    for (int category = 0; category < programCategoryButtons; ++category)
    {
        const auto position = programCategoryPosition (category);
        // Category 0 is captioned with dashes; every other category takes the bank's name for it.
        const auto caption = category == 0 ? juce::String ("- - - - -") : ObjectBank::getProgramCategoryName (category);
        const bool placed = category < ObjectBank::numProgramCategories;
        // The id 100 + category is undone in dovButtonClicked. The caption pointer comes from the
        // local string, so def is only used within this iteration.
        const ButtonDef def { caption.toRawUTF8(), 100 + category, position.x, position.y, placed ? 86 : 0, placed ? 34 : 0, 11.0f };

        // FM stands in the free place beside MISC, so that its programs can be
        // filtered like the others. Every caption is drawn alike (ORGAN too):
        // only the lit face tells the chosen category.
        SelectorParts::addButton (*this, this, categoryRow.buttons, def, programButtonStyle, placed);
    }
}

juce::Image iPrgSelClass::paintKnobBackground (MidiCntrState& engine)
{
    juce::Image image (juce::Image::ARGB, 200, 200, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff191919));
    // The panel background is drawn over the opaque fill.
    engine.feelAndLook.paintPanelBackground (g, 0, 0, 200, 200, 0xff161616);
    return image;
}

//==============================================================================
void iPrgSelClass::addListener (iPrgSelListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    // A listener that is already registered is not added twice.
    listeners.addIfNotAlreadyThere (listener);
}

void iPrgSelClass::notifyListeners (juce::uint64 word)
{
    callListenersLastFirst (this, listeners, [word] (iPrgSelListener& l)
                            { l.prgSelEvent (word); });
}

void iPrgSelClass::postCommand (int kind, int context, int index, int channel, int value)
{
    // The kind, context, index, channel and value are packed into one 64-bit word for the
    // listeners.
    notifyListeners (EventWords::build (kind, context, index, channel, value));
}

//==============================================================================
void iPrgSelClass::show (int channel, int x, int y, int w, int h)
{
    // The channel is set before anything is drawn, so the display and any command that follows
    // refer to it.
    followedChannel = channel;
    placement.bringUp (*this, *engine);
    setBounds (x, y, w, h);
    repaint();
}

void iPrgSelClass::hide()
{
    placement.park (*this);
}

void iPrgSelClass::restoreBounds()
{
    // setBounds triggers resized and so layoutControls, so the stored bounds come back with the
    // controls laid out.
    setBounds (placement.storedBounds);
    placement.bringUp (*this, *engine);
}

void iPrgSelClass::resized()
{
    layoutControls();
    // The favourites panel is told after the page's own controls have been laid out.
    favourites.ownerResized();
}

void iPrgSelClass::layoutControls()
{
    // The offset centres the 320 px grid plus 664 px of controls and never drops below 10. For
    // example, a width of 1200 gives (1200-984)/2 = 108, and a width of 900 gives -42, so 10 is
    // used.
    layoutOffset = juce::jmax (10, (getWidth() - (programGridWidth + 664)) / 2);
    const int offset = layoutOffset;

    display->moveBy (offset + 360, 22);
    // The info panel shares the display's x and sits 154 px below its top.
    infoPanel->setPanelBounds (display->getX(), display->getY() + 154, 620, 20);
    dataWheel->placeAtOffset (offset, 0);

    SelectorParts::placeButtons (commandButtons, offset, 0);
    SelectorParts::placeButtons (bankRow.buttons, offset, 0);
    SelectorParts::placeButtons (categoryRow.buttons, offset, 0);
    SelectorParts::placeButtons (keypadButtons, offset, 0);

    // The 30 px are taken off before counting whole rows. For example, a height of 600 gives
    // 570/58 = 9 rows, so the grid is 522 px high.
    const int rows = (getHeight() - 30) / programRowHeight;

    // With one row or fewer, the grid keeps its previous bounds.
    if (rows > 1)
        grid->setGridBounds (offset, 22, programGridWidth, rows * programRowHeight);
}

//==============================================================================
void iPrgSelClass::setBankMode (int mode, int argument)
{
    bankMode = mode;
    bankArgument = argument;
    // The stored mode and argument are what the getters report; listObjects rebuilds the grid's
    // list for them.
    grid->listObjects (mode, argument);
}

void iPrgSelClass::handleKeypad (int id)
{
    // A number the bank lacks selects nothing: the list keeps its filter and
    // highlight, the display goes back to the channel's program and says why.
    if (id == SelectorParts::enterKey)
    {
        // A typed number of 0 or less skips the existence check and is left to pressKey.
        const int typed = SelectorParts::typedNumber (*display);

        if (typed > 0 && ! engine->model.programBank->isValidProgram (typed))
        {
            showMissingProgram (typed);
            return;
        }
    }

    // pressKey gets the switch to mode 4 as a callback, so a typed number lists under the same
    // mode as a favourite.
    SelectorParts::pressKey (id, *display, *grid, [this]
                             { setBankMode (4, 0); });
}

void iPrgSelClass::showMissingProgram (int number)
{
    // The display is redrawn first, because showProgramInfo also sets the info text. The message
    // that follows then overwrites that text.
    showProgramInfo (followedChannel, engine->getChannelProgram (followedChannel));
    infoPanel->setInfoText (0, "Program " + juce::String (number) + " does not exist");
}

void iPrgSelClass::dovButtonClicked (DovBut* button, int buttonId)
{
    // At most one filter button of the two rows is lit.
    if (const int index = bankRow.buttons.indexOf (button); index >= 0)
    {
        categoryRow.unlight();
        bankRow.light (index);
        // The bank button id is mapped to a list mode and argument.
        const auto filter = SelectorParts::filterForButton (buttonId);
        setBankMode (filter.mode, filter.argument);
        return;
    }

    if (const int index = categoryRow.buttons.indexOf (button); index >= 0)
    {
        bankRow.unlight();
        categoryRow.light (index);
        // The id minus 100 is the category. For example, button 106 gives setBankMode (2, 6).
        setBankMode (2, buttonId - 100);
        return;
    }

    if (keypadButtons.contains (button))
    {
        handleKeypad (buttonId);
        return;
    }

    // EXIT has no branch here; it is hidden at construction.
    if (button == editButton)
        editProgram();
    else if (button == infoButton)
        requestInfo();
    else if (button == parametersButton)
        requestParameters();
    else if (button == favoritesButton)
        showFavorites();
}

bool iPrgSelClass::channelProgramExists() const
{
    return engine->model.programBank->isValidProgram (engine->getChannelProgram (followedChannel));
}

void iPrgSelClass::editProgram()
{
    // EDIT and INFO are posted only when the followed channel's current program exists in the
    // bank.
    if (channelProgramExists())
        postCommand (15, programContext, 0, followedChannel, 0);
}

void iPrgSelClass::requestInfo()
{
    // INFO carries the program number as its index.
    if (channelProgramExists())
        postCommand (16, programContext, engine->getChannelProgram (followedChannel), followedChannel, 0);
}

void iPrgSelClass::requestParameters()
{
    // PARAMETERS is posted without the existence check. It is also reached by a grid double-click
    // and by any change from the display.
    postCommand (25, programContext, 0, followedChannel, 0);
}

void iPrgSelClass::showFavorites()
{
    favourites.showPanel();
}

void iPrgSelClass::prGridEvent (DovGrid_Prg*, int code, int)
{
    if (code == DovGrid_Prg::doubleClickCode)
        requestParameters();
}

void iPrgSelClass::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == grid.get())
    {
        // The words the grid queued are taken and passed on unchanged.
        for (auto word : SelectorParts::takeEvents (*grid))
            notifyListeners (word);
    }
    else if (source == display.get())
    {
        requestParameters();
    }
    else if (source == dataWheel.get())
    {
        // Each wheel change steps the list in the wheel's direction.
        SelectorParts::stepList (*grid, dataWheel->direction);
    }
}

//==============================================================================
void iPrgSelClass::showProgramInfo (int channel, int program)
{
    if (channel != followedChannel)
        return;

    const auto& programs = *engine->model.programBank;
    const int category = programs.getCategory (program);

    // Channels are shown counting from one, so channel 0 shows as "Ch. 1".
    display->setDisplay (program, category, programs.getSubCategory (program), programs.getProgramName (program), ObjectBank::getProgramCategoryName (category), "Ch. " + juce::String (channel + 1), programs.getProgramTypeName (program));
    infoPanel->setInfoText (program, programs.getBank().getProgramDescription (program, true));
}

void iPrgSelClass::updateFromParameter (int row, int value)
{
    const auto& map = engine->getParamMap();

    // Only a valid row of kind program on the followed channel refreshes the display; the value is
    // taken as the program number.
    if (map.isValidRow (row) && map.getChannel (row) == followedChannel && map.getKind (row) == ChannelParamMap::kindProgram)
        showProgramInfo (followedChannel, value);
}

void iPrgSelClass::selectUserObject (int number)
{
    // USER is pressed through dovButtonClicked before the selection, which unlights the category
    // row and lists the user filter. The press is then repeated after number is selected.
    auto* user = bankRow.buttons[1];
    dovButtonClicked (user, user->getButtonId());
    grid->selectId (number, true);
    dovButtonClicked (user, user->getButtonId());
}

//==============================================================================
void iPrgSelClass::paint (juce::Graphics& g)
{
    // Nothing is drawn while the screen is parked.
    if (! placement.shown)
        return;

    auto& look = engine->feelAndLook;
    look.drawTiledTexture (g, 0, 0, getWidth(), getHeight(), 0xff191919);

    // The BANK caption takes its x from USER and its y from ALL, the topmost bank button. The
    // CATEGORY caption follows category button 1, because category 0 sits off the screen.
    const auto* all = bankRow.buttons[2];
    const auto* user = bankRow.buttons[1];
    const auto* piano = categoryRow.buttons[1];
    look.drawTexturedCaption (g, user->getX() - 12, all->getY() - 20, 92, 210, "BANK");
    look.drawTexturedCaption (g, piano->getX() - 12, piano->getY() - 20, 416, 210, "CATEGORY");

    SelectorParts::drawShadows (g, commandButtons, 0, 0);
    SelectorParts::drawShadows (g, keypadButtons, 0, 0);
}
