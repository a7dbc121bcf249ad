/*
 * Builds the program list panel and draws its frame: a grid over the program bank, EXIT, a keypad,
 * and the bank and category filter buttons. None of these gets a listener here, so the owner has
 * to attach itself to them. show records the channel, raises the panel and makes screen 122
 * current. It then puts every button back at its base position before taking the given bounds.
 * paint fills the background, draws the button shadows and writes captions placed relative to
 * particular row buttons.
 */
#include "selectors/ProgPanel.h"

#include "MIDI_Engine/MidiCntrState.h"

using SelectorParts::ButtonDef;

namespace
{
constexpr int panelFlatStyle = 12;

// Digits sit in columns at x 779, 835 and 891 and in rows at y 17 to 125. Keys are 44 x 34, and
// "-" and "+" sit at (653, 125) and (709, 125).
const SelectorParts::KeypadLayout panelKeypad { { 779, 835, 891 }, { 17, 53, 89, 125 }, 44, 34, "Clear", "Enter", { 653, 125 }, { 709, 125 }, 44 };

// Table order matters because paint reads buttons[1] as USER and buttons[2] as ALL. Ids 0 and 1
// filter by bank half, and 200 lists everything (filterForButton).
const ButtonDef panelBankTable[] = {
    { "FACTORY", 0, 380, 268, 74, 34, 11.0f },
    { "USER", 1, 380, 316, 74, 34, 11.0f },
    { "ALL", 200, 380, 220, 74, 34, 11.0f },
};

// Categories 1 to 12 fill four columns, 102 apart, and rows 48 apart. For example, 5 gives (490,
// 266) and 4 gives (796, 218).
juce::Point<int> panelCategoryPosition (int category) noexcept
{
    if (category == 0)
        return { -1000, 208 }; // "- - - - -", hidden
    if (category == 13)
        return { 592, 362 };
    if (category == 14)
        return { 490, 362 }; // FM in the free place beside MISC, so it can be filtered

    return { 490 + 102 * ((category - 1) % 4), 218 + 48 * ((category - 1) / 4) };
}
} // namespace

ProgPanel::ProgPanel (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
    setOpaque (true);

    grid = std::make_unique<DovGrid> (&engine->model.programBank->getBank());
    addChildComponent (*grid);

    exitButton = std::make_unique<DovBut> ("EXIT", 0, 7, false, 12.0f, 20);
    exitButton->setButtonBounds (838, 518, 60, 36);
    addAndMakeVisible (*exitButton);

    for (const auto& key : SelectorParts::keypadButtons (panelKeypad))
        SelectorParts::addButton (*this, nullptr, keypadButtons, key, panelFlatStyle);

    for (const auto& bank : panelBankTable)
        SelectorParts::addButton (*this, nullptr, bankRow.buttons, bank, panelFlatStyle);

    // Ids run 100 + category, so filterForButton maps each one to mode 2 with its category.
    // Category 0 is built but left invisible.
    for (int category = 0; category < ObjectBank::numProgramCategories; ++category)
    {
        const auto position = panelCategoryPosition (category);
        const auto caption = category == 0 ? juce::String ("- - - - -") : ObjectBank::getProgramCategoryName (category);
        const ButtonDef def { caption.toRawUTF8(), 100 + category, position.x, position.y, 86, 34, 11.0f };
        SelectorParts::addButton (*this, nullptr, categoryRow.buttons, def, panelFlatStyle, category != 0);
    }

    grid->setColumnWidths ({ 50, 180, 0, 0 });
    grid->setRowLayout (128, 34, 2);
    grid->setColourScheme (0);
    grid->setVisible (true);
    grid->setGridBounds (0, 0, gridWidth, gridHeight);
}

ProgPanel::~ProgPanel() = default;

// Always-on-top is switched off and on again so that it takes effect even when it is already set,
// which brings the panel in front of its siblings.
void ProgPanel::show (int channelToFollow, int x, int y, int w, int h)
{
    channel = channelToFollow;
    shown = true;
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
    SelectorParts::Placement::makeCurrent (*engine, 122);

    SelectorParts::placeButtons (bankRow.buttons, 0, 0);
    SelectorParts::placeButtons (categoryRow.buttons, 0, 0);
    SelectorParts::placeButtons (keypadButtons, 0, 0);

    setVisible (true);
    setBounds (x, y, w, h);
    repaint();
}

void ProgPanel::resized()
{
    grid->setGridBounds (0, 0, gridWidth, gridHeight);
}

void ProgPanel::setListMode (int mode, int argument)
{
    listMode = mode;
    listArgument = argument;
    grid->listObjects (mode, argument);
}

// Nothing is painted while the panel is not shown.
void ProgPanel::paint (juce::Graphics& g)
{
    if (! shown)
        return;

    g.fillAll (juce::Colour (0xff131313));
    SelectorParts::drawShadows (g, keypadButtons, 0, 0);
    SelectorParts::drawShadows (g, bankRow.buttons, 0, 0);

    const auto* all = bankRow.buttons[2];
    const auto* user = bankRow.buttons[1];
    const auto* piano = categoryRow.buttons[1];
    // BANK sits 20 above ALL, the topmost bank button, and starts 12 left of the bank column.
    // CATEGORY does the same over the first visible category button.
    engine->skinImages.drawStripText (g, user->getX() - 12, all->getY() - 20, 98, 0, "BANK");
    engine->skinImages.drawStripText (g, piano->getX() - 12, piano->getY() - 20, 416, 0, "CATEGORY");
}
