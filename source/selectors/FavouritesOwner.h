#pragma once

#include "selectors/FavoriteCont.h"

#include <functional>

/** The owner's side of a favourites panel, one for the program selector (its
    kind 0, programs) and one for the setup selector (kind 1, multis): it makes
    the panel on the first FAVORITES press, shows and hides it, and turns its
    slots' and assign control's reports into the owner's actions.

    - A press on a slot of the other kind asks the hub to switch modes (event
      kind 24, index = slot, value = number); the slot's hold is cancelled, so
      keeping the button down cannot go on to reassign it under the other
      mode's panel.
    - A press on a slot of the owner's kind selects its number in the owner's
      list; a press on an empty slot only highlights it.
    - A slot held for 1000 ms asks the hub for the value popup of the assign
      control (event kind 19); the value picked there is stored in that slot
      with the owner's kind and, when it is a number, selected in the list. */
class FavouritesOwner : public juce::ChangeListener,
                        public dovbutListener
{
public:
    /** selectInList: the owner's list set to ALL (unless it is) and the number
        selected there with notification, as a pick in the list.
        post: an event word (kind, index, value) to the hub with the owner's
        context and channel. */
    FavouritesOwner (juce::Component& owner, MidiCntrState& engine, int ownKind, std::function<void (int number)> selectInList, std::function<void (int kind, int index, int value)> post);
    ~FavouritesOwner() override;

    /** Makes the panel on first use, then shows it over the whole owner. */
    void showPanel();
    void hidePanel();

    /** The owner's resized: a visible panel keeps covering it. */
    void ownerResized();

    bool isPanelVisible() const noexcept { return panel != nullptr && panel->isVisible(); }
    FavoriteCont* getPanel() const noexcept { return panel.get(); }

    /** The slot the next assignment goes to: the one held last (0 before). */
    int getRememberedSlot() const noexcept { return rememberedSlot; }

    /** Stores the favourite and, for a number of the owner's kind, selects it. */
    void assignFavourite (int slot, int kind, int number);

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void dovButtonClicked (DovBut* button, int buttonId) override;

    static constexpr int popupKind = 19;
    static constexpr int otherModeKind = 24;

private:
    void slotReported (int slot);
    void assignControlReported();
    void highlightOnly (int slot);
    bool isOtherKind (int kind) const noexcept;

    juce::Component& owner;
    MidiCntrState& engine;
    const int ownKind;
    std::function<void (int)> selectInList;
    std::function<void (int, int, int)> post;
    std::unique_ptr<FavoriteCont> panel;
    int rememberedSlot = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavouritesOwner)
};
