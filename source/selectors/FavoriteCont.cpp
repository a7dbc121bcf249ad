/*
 * Shows the shared favourites store as a page of FavBut slots, one per stored favourite, with only
 * the first numShownSlots visible, plus an EXIT button and a hidden TavCont whose title and range
 * depend on the mode. Construction reads the favourites file only when the engine's block is not
 * yet full size, then fills every slot from the store. show refreshes the slots and takes the
 * engine's damage notice before covering the given area. storeFavourite writes to the store,
 * redraws the slot and saves; the outcome is kept in saveFailed, which paint shows in the heading
 * in place of the hint.
 */
#include "selectors/FavoriteCont.h"

#include "MIDI_Engine/MidiCntrState.h"

namespace
{
constexpr int favouriteSlotColumns = 4;

// Top-left corner of a slot before the centring offset, in rows of four: slot 5 is column 1, row
// 1, which gives (236, 144).
juce::Point<int> favouriteSlotPosition (int slot) noexcept
{
    return { 12 + 224 * (slot % favouriteSlotColumns), 34 + 110 * (slot / favouriteSlotColumns) };
}
} // namespace

FavoriteCont::FavoriteCont (MidiCntrState* engineToUse, int panelMode)
    : engine (engineToUse), mode (panelMode)
{
    // The owner listens to EXIT; the panel does not.
    exitButton = std::make_unique<DovBut> ("EXIT", 0, 7, false, 12.0f, 20);
    addAndMakeVisible (*exitButton);

    // Every entry gets a slot, but they start hidden; the hidden ones still hold their entries and
    // are laid out.
    for (int i = 0; i < MidiCntrState::numFavourites; ++i)
        addChildComponent (slots.add (new FavBut()));

    for (int i = 0; i < numShownSlots; ++i)
        slots[i]->setVisible (true);

    // Only a holder of the value the popup picks: it is never shown and never
    // sends (its first address byte stays 0).
    assignControl = std::make_unique<TavCont> (engine);
    addChildComponent (*assignControl);

    // Any mode other than 0 gets the multi assign setup; both modes take values from 0 to 8191.
    if (mode == 0)
        assignControl->setup (0, "Program Assign", 0, 8191, 2100);
    else
        assignControl->setup (93, "Multi Assign", 0, 8191, 2800);

    for (int i = 0; i < slots.size(); ++i)
    {
        const auto position = favouriteSlotPosition (i);
        // layoutA records the position the slot is placed at, at scale 1.
        slots[i]->layoutA = position;
        slots[i]->setPositionAndScale (position.x, position.y, 1.0f);
    }

    // The file is read once, by the first panel; after that the store in
    // memory is the truth both panels show.
    if (engine->favourites.getSize() != (size_t) MidiCntrState::favouritesSize)
        engine->loadFavourites();

    reloadFavourites();
}

FavoriteCont::~FavoriteCont()
{
    stopTimer();
}

//==============================================================================
void FavoriteCont::show (int x, int y, int w, int h)
{
    // Told by the first panel shown after the file was read, until it shows again.
    damageNotice = engine->takeFavouritesNotice();
    // The store is read again because the other panel may have changed it since this one was last
    // shown.
    reloadFavourites();
    // Clearing the flag first makes setting it take effect again, so the panel comes to the front
    // even if it was already on top.
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
    setBounds (x, y, w, h);
    // Called directly because setBounds calls resized only when the size changes.
    resized();
    setVisible (true);
}

void FavoriteCont::resized()
{
    // Centres the slots in any width beyond 1024, with at least 2 px: width 1280 gives 128, and
    // width 1000 gives -12, which is raised to 2.
    layoutSlots (juce::jmax (2, (getWidth() - 1024) / 2), 0);
}

void FavoriteCont::layoutSlots (int dx, int dy)
{
    for (auto* slot : slots)
        slot->moveBy (dx, dy);

    // EXIT is anchored 80 px from the right and 60 px from the bottom, and raised above the slots
    // so none can cover it.
    exitButton->setButtonBounds (getWidth() - 80, getHeight() - 60, 60, 36);
    exitButton->setAlwaysOnTop (true);
    exitButton->toFront (false);
}

void FavoriteCont::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff191919));

    g.setColour (juce::Colour (0xfff0f0f0));
    g.setFont (juce::Font ("Arial", 23.2f, juce::Font::plain));
    g.drawText ("Favorites", 24, 0, 200, 30, juce::Justification::centredLeft, true);

    g.setFont (juce::Font ("Arial", 15.0f, juce::Font::plain));

    // A failed save is shown in preference to the damage notice, and either one takes the place of
    // the hint.
    if (saveFailed || damageNotice.isNotEmpty())
    {
        const auto text = saveFailed ? juce::String ("Favorites could not be saved: the file cannot be written") : damageNotice;
        const juce::Rectangle<int> line (180, 0, juce::jmax (500, getWidth() - 200), 30);
        g.setColour (juce::Colour (0xffff6060));
        // Fitted to at most two lines, squeezed to no less than 90 % width.
        g.drawFittedText (text, line, juce::Justification::centredLeft, 2, 0.9f);
        return;
    }

    g.setColour (juce::Colour (0xff858383));
    g.drawText ("Press and hold to reassign favorite Programs or Multi ", 180, 0, 500, 30, juce::Justification::centredLeft, true);
}

//==============================================================================
void FavoriteCont::reloadFavourites()
{
    // Includes the hidden slots, so they hold the stored entries too.
    for (int i = 0; i < slots.size(); ++i)
    {
        const auto favourite = engine->getFavourite (i);
        setSlot (i, favourite.kind, favourite.number);
    }
}

void FavoriteCont::setSlot (int slot, int kind, int number)
{
    auto* button = slots[slot];

    if (button == nullptr)
        return;

    // Kind and number are kept even for an unknown kind, so a later press still reports the stored
    // entry.
    button->objectKind = kind;
    button->objectNumber = number;

    if (kind != 0 && kind != 1)
        return; // an entry of an unknown kind leaves the display as it was

    // A number of 0 or less shows an empty slot.
    if (number <= 0)
    {
        button->setSlotContent (0, 0, {}, {}, 0, {});
        return;
    }

    auto& model = engine->model;

    if (kind == 0)
    {
        const auto& programs = *model.programBank;
        const int category = programs.getCategory (number);
        button->setSlotContent (number, category, programs.getProgramName (number), ObjectBank::getProgramCategoryName (category), 0, programs.getProgramTypeName (number));
        return;
    }

    button->setSlotContent (number, 0, model.setupBank->getSetupName (number), {}, 1, {});
}

bool FavoriteCont::storeFavourite (int slot, int kind, int number)
{
    // When the engine refuses the entry, nothing is shown or saved.
    if (! engine->setFavourite (slot, kind, number))
        return false;

    setSlot (slot, kind, number);

    const bool failedBefore = saveFailed;
    saveFailed = ! engine->saveFavourites();

    // Only a change of state repaints the heading: a second failure in a row repaints nothing.
    if (saveFailed != failedBefore)
        repaint (0, 0, getWidth(), 30);

    return ! saveFailed;
}

//==============================================================================
int FavoriteCont::indexOfSlot (const juce::ChangeBroadcaster* source) const noexcept
{
    for (int i = 0; i < slots.size(); ++i)
        if (source == slots.getUnchecked (i))
            return i;

    // Anything that is not a slot, such as the assign control, gives -1.
    return -1;
}

void FavoriteCont::schedulePress (int slot)
{
    // A second call before the timer fires replaces the pending slot and restarts the delay.
    pendingSlot = slot;
    startTimer (pressDelayMs);
}

void FavoriteCont::timerCallback()
{
    // Stopped first, so each schedulePress fires only once.
    stopTimer();

    // A press without the hold: the slot reports 501 and no 504 follows.
    if (auto* slot = slots[pendingSlot])
    {
        slot->beginHold();
        slot->cancelHold();
    }
}
