/*
 * Makes the favourites panel lazily: the first showPanel creates it parked off screen, listens to
 * its EXIT button, every slot and the assign control, then shows it over the whole owner. Change
 * messages are sorted by their source. A slot's report code either remembers the held slot and
 * asks for the popup, or, for a filled slot, selects its number in the list or hands the press to
 * the other mode. An edit word from the assign control stores its value in the remembered slot
 * with the owner's kind. The destructor removes the listeners before unique_ptr deletes the panel.
 */
#include "selectors/FavouritesOwner.h"

#include "MIDI_Engine/MidiCntrState.h"

FavouritesOwner::FavouritesOwner (juce::Component& ownerComponent, MidiCntrState& engineToUse, int kind, std::function<void (int)> selectNumberInList, std::function<void (int, int, int)> postEvent)
    : owner (ownerComponent),
      engine (engineToUse),
      ownKind (kind),
      selectInList (std::move (selectNumberInList)),
      post (std::move (postEvent))
{
}

FavouritesOwner::~FavouritesOwner()
{
    if (panel == nullptr)
        return;

    for (int i = 0; i < panel->getNumSlots(); ++i)
        panel->getSlot (i)->removeChangeListener (this);

    panel->getAssignControl().removeChangeListener (this);
}

//==============================================================================
void FavouritesOwner::showPanel()
{
    if (panel == nullptr)
    {
        panel = std::make_unique<FavoriteCont> (&engine, ownKind);
        owner.addChildComponent (*panel);
        // Parked at zero size outside the owner until show covers the owner.
        panel->setBounds (-100, -100, 0, 0);
        panel->getExitButton().addListener (this);

        for (int i = 0; i < panel->getNumSlots(); ++i)
            panel->getSlot (i)->addChangeListener (this);

        panel->getAssignControl().addChangeListener (this);
    }

    panel->show (0, 0, owner.getWidth(), owner.getHeight());
}

void FavouritesOwner::hidePanel()
{
    if (panel == nullptr)
        return;

    panel->setVisible (false);
    // Parked again so the hidden panel takes no space in the owner.
    panel->setBounds (-100, -100, 0, 0);
}

void FavouritesOwner::ownerResized()
{
    if (isPanelVisible())
        panel->setBounds (owner.getLocalBounds());
}

//==============================================================================
void FavouritesOwner::dovButtonClicked (DovBut* button, int)
{
    // Only hidden: the button is still inside its own click.
    if (panel != nullptr && button == &panel->getExitButton())
        hidePanel();
}

void FavouritesOwner::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Before the first showPanel there is nothing to sort.
    if (panel == nullptr)
        return;

    if (const int slot = panel->indexOfSlot (source); slot >= 0)
        slotReported (slot);
    else if (source == &panel->getAssignControl())
        assignControlReported();
}

bool FavouritesOwner::isOtherKind (int kind) const noexcept
{
    // The program selector takes every kind but 0 for a multi; the setup
    // selector takes only 0 for a program.
    return ownKind == 0 ? kind != 0 : kind == 0;
}

void FavouritesOwner::slotReported (int index)
{
    auto& slot = *panel->getSlot (index);

    // The held slot becomes the target of the next assignment and is deselected while the popup is
    // open.
    if (slot.code == FavBut::longPressCode)
    {
        rememberedSlot = index;
        post (popupKind, 0, 0);
        slot.setSelected (false);
        return;
    }

    // An empty slot (number below 1) falls through and is only highlighted.
    if (slot.code == FavBut::pressCode && slot.objectNumber >= 1)
    {
        if (isOtherKind (slot.objectKind))
        {
            // The hub hands the press to the other mode's panel; a hold
            // going on here would reassign the slot to this mode's kind.
            slot.cancelHold();
            post (otherModeKind, index, slot.objectNumber);
            return;
        }

        selectInList (slot.objectNumber);
    }

    highlightOnly (index);
}

void FavouritesOwner::highlightOnly (int index)
{
    for (int i = 0; i < panel->getNumSlots(); ++i)
        panel->getSlot (i)->setSelected (i == index);
}

void FavouritesOwner::assignControlReported()
{
    auto& control = panel->getAssignControl();
    // The words are copied and then cleared so a later broadcast does not see them again; the scan
    // stops at the first popup or edit word.
    const auto words = control.events;
    control.events.clear();

    for (auto word : words)
    {
        const int kind = EventWords::eventKind (word);

        if (kind == TavCont::popupKind)
            return;

        if (kind == TavCont::editKind)
        {
            // The value goes to the slot held before the popup opened, with the owner's kind
            // whatever was stored there.
            assignFavourite (rememberedSlot, ownKind, control.getValue());
            return;
        }
    }
}

void FavouritesOwner::assignFavourite (int slot, int kind, int number)
{
    if (panel == nullptr)
        return;

    panel->storeFavourite (slot, kind, number);

    // Only a positive number of the owner's kind is selected; other kinds or a 0 are stored
    // without touching the list.
    if (kind == ownKind && number >= 1)
        selectInList (number);
}
