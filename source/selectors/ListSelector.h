#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "selectors/SelectorParts.h"
#include "widgets/BigKnob.h"
#include "widgets/DovGrid.h"
#include "widgets/LCD_Comp.h"

#include <vector>

class MidiCntrState;
class ObjectBank;
class RZ7Class;

/** The full-screen list selector of one object bank: the keymap selector
    (KmpSelClass), the velocity-pattern (PatVlSelClass), intonation-table
    (PatInSelClass) and shift-pattern (PatShSelClass) selectors, the
    algorithm selector (AlgSelClass) and the song selector (SngSelClass) are
    this screen made with their def.

    It lists the bank in a grid, filters it with its bank row, takes a typed
    number on its keypad, steps with previous, next and the data wheel, and
    reports to the hub only through its event list (the grid's words relayed
    unchanged, and kind 13 from OK). It sends nothing and changes no object. */
class ListSelector : public juce::Component,
                     public juce::ChangeListener,
                     public dovbutListener,
                     public juce::ChangeBroadcaster
{
public:
    /** What one selector of the family lists and where it lives. */
    struct Def
    {
        int objectType; // of the grid and its words
        int screenId; // current screen id while shown
        int parkX; // x of the park position
        ObjectBank& (*bankOf) (RZ7Class&); // the bank listed
        std::vector<SelectorParts::ButtonDef> bankRow; // one without a size stays hidden
        juce::Point<int> displayAt { 160, 44 }; // the display's place right of the content's edge
    };

    static const Def keymaps, velocityPatterns, intonationTables, shiftPatterns, algorithms, songs;

    ListSelector (MidiCntrState* engine, const Def& def);
    ~ListSelector() override;

    /** A new grid on the bank (the one of the last opening goes), with the bank
        row, the grid's looks and the display set up. The hub calls it at every
        opening, before the grid gets its object type. */
    void buildObjectGrid();

    void show (int x, int y, int w, int h);
    void hide();
    void restoreBounds();

    void setBankMode (int mode, int argument);
    void handleKeypad (int id);

    /** Appends an event word and broadcasts. */
    void postCommand (int kind, int context, int index, int channel, int value);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void paintPanel (juce::Graphics& g, int x, int y, int w, int h);
    void resized() override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void dovButtonClicked (DovBut* button, int buttonId) override;

    //==============================================================================
    DovGrid* getGrid() const noexcept { return grid.get(); }
    LCD_Comp& getDisplay() noexcept { return *display; }
    BigKnob& getDataWheel() noexcept { return *dataWheel; }
    const juce::OwnedArray<DovBut>& getBankButtons() const noexcept { return bankRow.buttons; }
    const juce::OwnedArray<DovBut>& getKeypadButtons() const noexcept { return keypadButtons; }
    DovBut* getOkButton() const noexcept { return okButton; }
    DovBut* getEditButton() const noexcept { return editButton; }
    DovBut* getLibraryButton() const noexcept { return libraryButton; }
    int getLitBankIndex() const noexcept { return bankRow.litIndex; }
    int getObjectType() const noexcept { return objectType; }
    int getBankMode() const noexcept { return bankMode; }
    int getBankArgument() const noexcept { return bankArgument; }
    bool isShown() const noexcept { return placement.shown; }
    juce::Rectangle<int> getContentArea() const noexcept { return content; }
    const Def& getDef() const noexcept { return def; }

    /** Read and cleared by the hub after each broadcast. */
    EventList events;

    static constexpr int contentWidth = 950, contentHeight = 572;

    /** The list's height in an area of the height given: down to the foot of
        the area, 14 rows at the most. */
    static int gridHeightFor (int areaHeight) { return juce::jlimit (34, 476, areaHeight - 132 - 12); }

private:
    void buildKeypad();
    void buildListControls();

    MidiCntrState* const engine;
    const Def& def;
    int objectType = 0;

    std::unique_ptr<BigKnob> dataWheel;
    std::unique_ptr<DovGrid> grid;
    std::unique_ptr<LCD_Comp> display;
    SelectorParts::FilterRow bankRow;
    juce::OwnedArray<DovBut> keypadButtons;
    juce::OwnedArray<DovBut> commandButtons;
    DovBut* editButton = nullptr;
    DovBut* libraryButton = nullptr;
    DovBut* okButton = nullptr;
    bool bankRowPlaced = false;

    SelectorParts::Placement placement;
    juce::Rectangle<int> content, gridFrame;
    int bankMode = 0, bankArgument = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListSelector)
};
