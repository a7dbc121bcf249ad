#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "selectors/FavouritesOwner.h"
#include "selectors/SelectorListeners.h"
#include "selectors/SelectorParts.h"
#include "setup_editor/ZonesArray.h"
#include "widgets/BigKnob.h"
#include "widgets/DovGrid_Mlt.h"
#include "widgets/InfoDescClass.h"
#include "widgets/LCD_Comp.h"

class MidiCntrState;

/** The setup selector: the screen on which the musician picks one of the
    instrument's setups from the setup bank, by bank half or all, by row, typed
    number, step, data wheel or favourite. It shows the setup's number, name and
    categories, its description and an overview of its zones (whose key ranges
    stay editable and send their own edits).

    It sends nothing itself: every pick and command goes to the hub as an event
    word through StpSelListener::stpSelEvent, at once; the hub selects the setup
    and calls back showSetupInfo. */
class StpSelClass : public juce::Component,
                    public dovbutListener,
                    public juce::ChangeListener
{
public:
    explicit StpSelClass (MidiCntrState* engine);
    ~StpSelClass() override;

    void addListener (StpSelListener* listener);

    void show (int x, int y, int w, int h);
    void hide();
    void restoreBounds();

    void setBankMode (int mode, int argument);
    void handleKeypad (int id);

    /** Setup n on the display, the info line and the zone overview (the hub has
        loaded it into the setup edit buffer); n becomes the model's current
        setup, which the setup WRITE dialog starts from. */
    void showSetupInfo (int n);
    void showFavorites();

    /** After a WRITE into user slot n: USER lit and listed, n selected there. */
    void selectUserObject (int n);

    /** Stores a favourite; a setup number is then selected in the list. */
    void assignFavourite (int slot, int kind, int number);

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override;
    void dovButtonClicked (DovBut* button, int buttonId) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    //==============================================================================
    DovGrid_Mlt& getGrid() noexcept { return *grid; }
    LCD_Comp& getDisplay() noexcept { return *display; }
    InfoDescClass& getInfoLine() noexcept { return *infoLine; }
    BigKnob& getDataWheel() noexcept { return *dataWheel; }
    ZonesArray& getZones() noexcept { return *zones; }
    FavouritesOwner& getFavourites() noexcept { return favourites; }
    const juce::OwnedArray<DovBut>& getBankButtons() const noexcept { return bankRow.buttons; }
    const juce::OwnedArray<DovBut>& getKeypadButtons() const noexcept { return keypadButtons; }
    DovBut* getEditButton() const noexcept { return commandButtons[0]; }
    DovBut* getFavoritesButton() const noexcept { return commandButtons[1]; }
    int getLitBankIndex() const noexcept { return bankRow.litIndex; }
    int getBankMode() const noexcept { return bankMode; }
    int getBankArgument() const noexcept { return bankArgument; }
    bool isShown() const noexcept { return placement.shown; }
    int getLayoutOffset() const noexcept { return layoutOffset; }

    static constexpr int setupContext = 114;
    static constexpr int screenId = 123;

private:
    void postCommand (int kind, int index, int value);
    void notifyListeners (juce::uint64 word);
    void layoutControls();

    juce::Array<StpSelListener*> listeners;
    juce::CriticalSection listenerLock;
    MidiCntrState* const engine;

    std::unique_ptr<InfoDescClass> infoLine;
    std::unique_ptr<DovGrid_Mlt> grid;
    std::unique_ptr<LCD_Comp> display;
    std::unique_ptr<BigKnob> dataWheel;
    std::unique_ptr<ZonesArray> zones;
    SelectorParts::FilterRow bankRow;
    juce::OwnedArray<DovBut> keypadButtons;
    juce::OwnedArray<DovBut> commandButtons;
    FavouritesOwner favourites;

    SelectorParts::Placement placement { screenId, -3800 };
    int bankMode = 0, bankArgument = 0;
    int layoutOffset = 2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StpSelClass)
};
