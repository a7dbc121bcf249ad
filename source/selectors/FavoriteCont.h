#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/DovBut.h"
#include "widgets/FavBut.h"
#include "widgets/TavCont.h"

class MidiCntrState;

/** The favourites page of a selector: 32 favourite slots of one store shared by
    the program selector's panel (mode 0, "Program Assign") and the setup
    selector's (mode 1, "Multi Assign"), of which the first twenty show. The
    panel sends nothing and posts no word: its slots, its EXIT button and its
    hidden assign control report to the owner (see FavouritesOwner).

    The store is the engine's favourites block; the file is read once, when the
    first panel is made, and written at every assignment. A damaged file is
    told in the heading of the first panel shown after it was read. Entries
    are shown as they are stored, also numbers the banks lack. */
class FavoriteCont : public juce::Component,
                     public juce::ChangeListener,
                     public juce::ChangeBroadcaster,
                     public juce::Timer
{
public:
    FavoriteCont (MidiCntrState* engine, int mode);
    ~FavoriteCont() override;

    /** Covers (x, y, w, h) in front of the owner's other children, the slots
        showing the store as it is now (the other panel may have changed it). */
    void show (int x, int y, int w, int h);

    void layoutSlots (int dx, int dy);

    /** Every slot from the store. */
    void reloadFavourites();
    void setSlot (int slot, int kind, int number);

    /** Writes the entry into the store, shows it and saves the file. False when
        the file could not be written: the panel then says so in its heading
        until a save succeeds, and the store keeps the entry, so the next save
        (at the latest the one at quit) writes it. */
    bool storeFavourite (int slot, int kind, int number);

    /** Presses the slot 100 ms from now as the user would, without the hold. */
    void schedulePress (int slot);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}

    //==============================================================================
    int getMode() const noexcept { return mode; }
    int getNumSlots() const noexcept { return slots.size(); }
    FavBut* getSlot (int index) const noexcept { return slots[index]; }
    int indexOfSlot (const juce::ChangeBroadcaster* source) const noexcept;
    TavCont& getAssignControl() noexcept { return *assignControl; }
    DovBut& getExitButton() noexcept { return *exitButton; }
    bool didLastSaveFail() const noexcept { return saveFailed; }
    const juce::String& getDamageNotice() const noexcept { return damageNotice; }

    static constexpr int numShownSlots = 20;
    static constexpr int pressDelayMs = 100;

private:
    MidiCntrState* const engine;
    const int mode;
    std::unique_ptr<TavCont> assignControl;
    juce::OwnedArray<FavBut> slots;
    std::unique_ptr<DovBut> exitButton;
    int pendingSlot = 0;
    bool saveFailed = false;
    juce::String damageNotice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavoriteCont)
};
