#include "Main_Class/MainComp.h"

#include "MIDI_Engine/MidiCntrState.h"

// The object selectors: opening, closing, laying out and returning to them,
// and what the hub does with their reports.

namespace
{
constexpr int mixerBandHeight = 88;
constexpr int selectorFooterHeight = 20;

/** A selector brought back at the bounds it was hidden with, then fitted to
    the area, as the window may have changed size meanwhile. */
template <typename Screen, typename ShowAt>
void restoreSelectorInArea (ScreenSlot<Screen>& slot, juce::Rectangle<int> area, ShowAt&& showAt)
{
    if (! slot.exists())
        return;

    slot.shown = true;
    auto& screen = *slot.get();
    screen.restoreBounds();

    if (screen.getBounds() != area)
        showAt (screen, area);
}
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
    restoreSelectorInArea (slot, getSelectorArea(), [] (ListSelector& selector, juce::Rectangle<int> area)
                           { selector.show (area.getX(), area.getY(), area.getWidth(), area.getHeight()); });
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
// The program list (the program selector)

void MainComp::openProgramList (bool open, int channel, int program, juce::Rectangle<int> area)
{
    if (! open)
    {
        if (programList.exists())
            programList.get()->hide();

        programList.shown = false;
        return;
    }

    if (! programList.exists())
    {
        programList.screen = std::make_unique<iPrgSelClass> (&engine);
        addChildComponent (*programList.screen);
        programList.screen->addListener (this);
    }

    auto& list = *programList.get();
    programList.shown = true;

    // The channel's program is only marked: its kind 14 shows it, and any
    // unsaved edit of that program stays until the user picks one.
    list.getGrid().setObjectType (iPrgSelClass::programContext, channel);
    list.setBankMode (4, 0);
    list.getGrid().selectId (program, false);
    list.show (channel, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    list.resized();
}

void MainComp::restoreProgramList()
{
    restoreSelectorInArea (programList, getSelectorArea(), [] (iPrgSelClass& list, juce::Rectangle<int> area)
                           { list.show (list.getFollowedChannel(), area.getX(), area.getY(), area.getWidth(), area.getHeight()); });
}

//==============================================================================
void MainComp::layoutSelectorScreens()
{
    const auto area = getSelectorArea();

    if (programList.isShown())
        programList.get()->show (programList.get()->getFollowedChannel(), area.getX(), area.getY(), area.getWidth(), area.getHeight());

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
