/*
 * Shows a program bank as cards whose picture is the program's category icon, cut from one icon
 * sheet, with the category name as side text and the program description. A double-click goes to
 * the PrGridListeners with code 15 and the current number instead of becoming an event word.
 */
#include "widgets/DovGrid_Prg.h"

#include "object_model/ObjectBank.h"
#include "widgets/LCD_Comp.h"
#include "widgets/ListenerWalk.h"
#include "widgets/SkinImages.h"

DovGrid_Prg::DovGrid_Prg (ObjectBank* programBank)
    : bank (programBank),
      iconSheet (SkinImages::get ("category_icons"))
{
}

void DovGrid_Prg::addPrGridListener (PrGridListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    // Adding the same listener twice keeps a single entry, so it is told once per event.
    listeners.addIfNotAlreadyThere (listener);
}

void DovGrid_Prg::notifyPrGridListeners (int code, int value)
{
    callListenersLastFirst (this, listeners, [this, code, value] (PrGridListener& l)
                            { l.prGridEvent (this, code, value); });
}

void DovGrid_Prg::doubleClicked()
{
    notifyPrGridListeners (doubleClickCode, currentId);
}

juce::String DovGrid_Prg::cardSideText (int id) const
{
    return bank != nullptr ? bank->getObjectCategoryName (id) : juce::String();
}

juce::uint32 DovGrid_Prg::cardSideColour (bool selected) const
{
    return selected ? selectedCategoryColour : 0xff8bb5e2;
}

juce::String DovGrid_Prg::cardDescription (int id) const
{
    return bank != nullptr ? bank->getProgramDescription (id, true) : juce::String();
}

void DovGrid_Prg::drawCardPicture (juce::Graphics& g, int id, int x, int y)
{
    if (bank == nullptr)
        return;

    const int categoryByte = bank->getCategoryNumber (id) & 0xff;
    const int subTypeByte = bank->getSubCategoryNumber (id) & 0xff;
    const int index = LCD_Comp::categoryIconIndex (categoryByte, subTypeByte);

    // cells of 100 x 50 drawn at half size; a cell partly off the sheet draws
    // its overlapping part at the same scale
    constexpr int cellW = 100, cellH = 50;
    // Icons run down columns of 128 cells: index 130 is column 1, row 2, the cell at (100, 100),
    // drawn as 50 × 25 at x, y.
    const auto cell = juce::Rectangle<int> ((index / 128) * cellW, (index % 128) * cellH, cellW, cellH);
    // If the sheet ended at x 150, only the left half of that cell would show, drawn 25 wide at x
    // at the same half scale.
    const auto visible = cell.getIntersection (iconSheet.getBounds());

    if (visible.isEmpty())
        return;

    SkinImages::drawScaled (g, iconSheet, x + (visible.getX() - cell.getX()) / 2, y + (visible.getY() - cell.getY()) / 2,
                            visible.getWidth() / 2, visible.getHeight() / 2,
                            visible.getX(), visible.getY(), visible.getWidth(), visible.getHeight());
}
