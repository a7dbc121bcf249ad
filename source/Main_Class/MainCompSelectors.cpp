#include "Main_Class/MainComp.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "live_screens/KeyBrd.h"

// The object selectors: opening, closing, laying out and returning to them,
// and what the hub does with their reports.

namespace
{
constexpr int mixerBandHeight = 88;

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
    return getContentArea().withTrimmedTop (mixerBandHeight);
}

//==============================================================================
// The algorithm, keymap, intonation-table, shift- and velocity-pattern selectors

void MainComp::showListSelector (ScreenSlot<ListSelector>& slot, const ListSelector::Def& def, bool open, int subMode, int id)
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
        slot.screen = std::make_unique<ListSelector> (&engine, def);
        addChildComponent (*slot.screen);
        slot.screen->addChangeListener (this);
    }

    auto& selector = *slot.get();
    slot.shown = true;

    // A new list at each opening: unscrolled, ALL, the object preselected.
    selector.buildObjectGrid();
    selector.getGrid()->setObjectType (def.objectType, subMode);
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

void MainComp::openSongSelector (bool open, int c, int id)
{
    showListSelector (songSelector, ListSelector::songs, open, c, id);
}

std::array<ScreenSlot<ListSelector>*, 6> MainComp::listSelectorSlots() noexcept
{
    return { &algorithmSelector, &keymapSelector, &intonationSelector, &shiftPatternSelector, &velocityPatternSelector, &songSelector };
}

ListSelector* MainComp::getListSelector (int objectType) const noexcept
{
    for (auto* slot : const_cast<MainComp*> (this)->listSelectorSlots())
        if (slot->exists() && slot->get()->getDef().objectType == objectType)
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

//==============================================================================
// The program parameters page, over the program list

void MainComp::openProgramParameters (bool open, int channel, int program)
{
    if (! open)
    {
        if (! programParameters.isShown())
            return;

        programParameters.shown = false;
        programParameters.get()->hide();

        // In program mode the mixer's band comes back, unless another screen
        // is taking the place.
        if (engine.model.editMode == 1 && ! closingOtherScreens)
            showMixer (true);

        return;
    }

    if (! programParameters.exists())
    {
        programParameters.screen = std::make_unique<PrgSelClass> (&mivaroProcessor);
        addChildComponent (*programParameters.screen);
        programParameters.screen->addListener (this);
    }

    programParameters.shown = true;
    auto& page = *programParameters.get();
    const auto area = getSelectorArea();
    page.show (channel, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    page.showProgram (channel, program);

    if (isKeyboardShown() && keyboard != nullptr)
        bringToFront (*keyboard);
}

void MainComp::restoreProgramList()
{
    restoreSelectorInArea (programList, getSelectorArea(), [] (iPrgSelClass& list, juce::Rectangle<int> area)
                           { list.show (list.getFollowedChannel(), area.getX(), area.getY(), area.getWidth(), area.getHeight()); });
}

//==============================================================================
// The setup selector

juce::Rectangle<int> MainComp::getFullSelectorArea() const
{
    return getContentArea();
}

void MainComp::openSetupSelector (bool open, int c, int id)
{
    if (! open)
    {
        if (setupSelector.isShown())
            setupSelector.get()->hide();

        setupSelector.shown = false;
        return;
    }

    if (! setupSelector.exists())
    {
        setupSelector.screen = std::make_unique<StpSelClass> (&engine);
        addChildComponent (*setupSelector.screen);
        setupSelector.screen->addListener (this);
    }

    auto& selector = *setupSelector.get();
    setupSelector.shown = true;
    showMixer (false);

    // The preselection only marks the setup: its kind 14 loads it into the
    // edit buffer and fills the display and the zones without sending.
    selector.getGrid().setObjectType (StpSelClass::setupContext, c);
    selector.setBankMode (4, 0);
    selector.getGrid().selectId (id, false);

    const auto area = getFullSelectorArea();
    selector.show (area.getX(), area.getY(), area.getWidth(), area.getHeight());
}

void MainComp::restoreSetupSelector()
{
    restoreSelectorInArea (setupSelector, getFullSelectorArea(), [] (StpSelClass& selector, juce::Rectangle<int> area)
                           { selector.show (area.getX(), area.getY(), area.getWidth(), area.getHeight()); });
}

//==============================================================================
void MainComp::layoutSelectorScreens()
{
    const auto area = getSelectorArea();
    const auto fullArea = getFullSelectorArea();

    if (setupSelector.isShown())
        setupSelector.get()->show (fullArea.getX(), fullArea.getY(), fullArea.getWidth(), fullArea.getHeight());

    // Under the FX routing panel the selector stays open but hidden.
    if (auto* chains = fxChainSelector.isShown() && fxChainSelector.get()->isShown() ? fxChainSelector.get() : nullptr)
        chains->show (chains->getChannel(), chains->getSlotCode(), fullArea.getX(), fullArea.getY(), fullArea.getWidth(), fullArea.getHeight(), chains->getChain());

    if (programList.isShown())
        programList.get()->show (programList.get()->getFollowedChannel(), area.getX(), area.getY(), area.getWidth(), area.getHeight());

    // The page takes the new size and lays itself out again.
    if (programParameters.isShown())
        programParameters.get()->show (programParameters.get()->getFollowedChannel(), area.getX(), area.getY(), area.getWidth(), area.getHeight());

    for (auto* slot : listSelectorSlots())
        if (slot->isShown())
            slot->get()->show (area.getX(), area.getY(), area.getWidth(), area.getHeight());
}

bool MainComp::handleSelectorChange (juce::ChangeBroadcaster* source)
{
    if (fxChainSelector.exists() && source == fxChainSelector.get())
    {
        // A copy: EXIT retires the selector that owns the list.
        const auto words = fxChainSelector.get()->events;
        fxChainSelector.get()->events.clear();
        handleFxcSelEvents (words, fxChainSelectorFromEditor);
        return true;
    }

    // The list selectors' picks change nothing outside them: the list is only
    // emptied. The song selector's OK closes it as closing it from outside
    // does, back to the screen before it.
    for (auto* slot : listSelectorSlots())
    {
        if (slot->exists() && source == slot->get())
        {
            const auto words = slot->get()->events;
            slot->get()->events.clear();

            if (slot == &songSelector)
            {
                const auto isOk = [] (EventWord word)
                { return EventWords::eventKind (word) == 13 && EventWords::eventGroup (word) == 0; };

                if (std::any_of (words.begin(), words.end(), isOk))
                    openSongSelector (false, 0, 0);
            }

            return true;
        }
    }

    return false;
}

//==============================================================================
// The FX-chain selector

void MainComp::openFxChainSelector (bool open, int slot, int channel, int chain, bool fromEditor)
{
    if (! open)
    {
        // Hidden at once, deleted once the notification that closed it has returned.
        if (! fxChainSelector.exists())
            return;

        fxChainSelector.get()->hide();
        deleteScreen (fxChainSelector);
        returnToPreviousScreen();
        return;
    }

    if (! fxChainSelector.exists())
    {
        fxChainSelector.screen = std::make_unique<FxcSelClass> (&engine, true);
        addChildComponent (*fxChainSelector.screen);
        fxChainSelector.screen->addChangeListener (this);
    }

    fxChainSelectorFromEditor = fromEditor;
    fxChainSelector.shown = true;

    auto& selector = *fxChainSelector.get();
    selector.buildChainGrid (slot);
    selector.getGrid()->setObjectType (slot, channel);
    selector.setBankMode (4, 0);
    selector.getGrid()->selectId (chain, false);

    const auto area = getFullSelectorArea();
    selector.show (channel, slot, area.getX(), area.getY(), area.getWidth(), area.getHeight(), chain);
}

void MainComp::restoreFxChainSelector()
{
    if (! fxChainSelector.isShown())
        return;

    // Back from the routing panel: the selector is current again and returns,
    // on its EXIT, where it returned before the panel opened.
    engine.currentScreenId = FxcSelClass::screenId;
    engine.previousScreenId = fxChainSelectorReturnId;

    auto& selector = *fxChainSelector.get();
    const auto area = getFullSelectorArea();
    selector.show (selector.getChannel(), selector.getSlotCode(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), selector.getChain());
}
