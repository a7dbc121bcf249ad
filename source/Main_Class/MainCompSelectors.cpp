#include "Main_Class/MainComp.h"

#include "MIDI_Engine/MidiCntrState.h"

// The object selectors: opening, closing, laying out and returning to them,
// and what the hub does with their reports.

namespace
{
constexpr int mixerBandHeight = 88;
constexpr int selectorFooterHeight = 20;
} // namespace

juce::Rectangle<int> MainComp::getSelectorArea() const
{
    const int top = MidiCntrState::getAppBarHeight() + mixerBandHeight;
    return { 0, top, getWidth(), getHeight() - top - selectorFooterHeight };
}

//==============================================================================
// The algorithm, keymap, intonation-table, shift- and velocity-pattern selectors

void MainComp::showListSelector (ScreenSlot<ListSelector>& slot, const ListSelector::Spec& spec, bool open, int subMode, int id)
{
    if (! open)
    {
        if (! slot.isShown())
            return;

        slot.shown = false;
        slot.get()->hide();
        returnToPreviousScreen();
        return;
    }

    if (! slot.exists())
    {
        slot.screen = std::make_unique<ListSelector> (&engine, spec);
        addChildComponent (*slot.screen);
        slot.screen->addChangeListener (this);
    }

    auto& selector = *slot.get();
    slot.shown = true;

    // A new list at each opening: unscrolled, ALL, the object preselected.
    selector.buildObjectGrid();
    selector.getGrid()->setObjectType (spec.objectType, subMode);
    selector.setBankMode (4, 0);
    selector.getGrid()->selectId (id, false);

    const auto area = getSelectorArea();
    selector.show (area.getX(), area.getY(), area.getWidth(), area.getHeight());
}

void MainComp::returnToPreviousScreen()
{
    // Making room for another screen brings nothing back, and the closed
    // screen stays the one that other screen returns to.
    if (closingOtherScreens)
        return;

    // The screen closed is gone: the one before it is current again, and
    // nothing is known of what came before that.
    const int back = engine.previousScreenId;
    engine.currentScreenId = back;
    engine.previousScreenId = 0;
    restoreScreen (back);
}

void MainComp::restoreListSelector (ScreenSlot<ListSelector>& slot)
{
    if (! slot.exists())
        return;

    slot.shown = true;
    auto& selector = *slot.get();
    selector.restoreBounds();

    // The window may have changed size while the selector was hidden.
    const auto area = getSelectorArea();
    if (selector.getBounds() != area)
        selector.show (area.getX(), area.getY(), area.getWidth(), area.getHeight());
}

void MainComp::openAlgorithmSelector (bool open, int b, int c, int id)
{
    juce::ignoreUnused (b);
    showListSelector (algorithmSelector, ListSelector::algorithms, open, c, id);
}

void MainComp::openKeymapSelector (bool open, int c, int id)
{
    showListSelector (keymapSelector, ListSelector::keymaps, open, c, id);
}

void MainComp::openIntonationSelector (bool open, int c, int id)
{
    showListSelector (intonationSelector, ListSelector::intonationTables, open, c, id);
}

void MainComp::openShiftPatternSelector (bool open, int c, int id)
{
    showListSelector (shiftPatternSelector, ListSelector::shiftPatterns, open, c, id);
}

void MainComp::openVelocityPatternSelector (bool open, int c, int id)
{
    showListSelector (velocityPatternSelector, ListSelector::velocityPatterns, open, c, id);
}

std::array<ScreenSlot<ListSelector>*, 5> MainComp::listSelectorSlots() noexcept
{
    return { &algorithmSelector, &keymapSelector, &intonationSelector, &shiftPatternSelector, &velocityPatternSelector };
}

ListSelector* MainComp::getListSelector (int objectType) const noexcept
{
    for (auto* slot : const_cast<MainComp*> (this)->listSelectorSlots())
        if (slot->exists() && slot->get()->getSpec().objectType == objectType)
            return slot->get();

    return nullptr;
}

//==============================================================================
void MainComp::layoutSelectorScreens()
{
    const auto area = getSelectorArea();

    for (auto* slot : listSelectorSlots())
        if (slot->isShown())
            slot->get()->show (area.getX(), area.getY(), area.getWidth(), area.getHeight());
}

bool MainComp::handleSelectorChange (juce::ChangeBroadcaster* source)
{
    // The list selectors' picks and OK change nothing outside them: the list
    // is only emptied.
    for (auto* slot : listSelectorSlots())
    {
        if (slot->exists() && source == slot->get())
        {
            slot->get()->events.clear();
            return true;
        }
    }

    return false;
}
