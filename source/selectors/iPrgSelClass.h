#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "selectors/FavouritesOwner.h"
#include "selectors/SelectorListeners.h"
#include "selectors/SelectorParts.h"
#include "widgets/BigKnob.h"
#include "widgets/DovGrid_Prg.h"
#include "widgets/InfoDescClass.h"
#include "widgets/LCD_Comp.h"

class MidiCntrState;

/** The program selector: the screen on which the musician picks the program of
    one MIDI channel (the followed channel) from the program bank, by bank,
    category, typed number, step, data wheel or favourite. It shows the
    channel's program with its category, type and description.

    It sends nothing and changes no object: every pick and command goes to the
    hub as an event word through iPrgSelListener::prgSelEvent, at once. Every
    command names the followed channel. */
class iPrgSelClass : public juce::Component,
                     public PrGridListener,
                     public dovbutListener,
                     public juce::ChangeListener
{
public:
    explicit iPrgSelClass (MidiCntrState* engine);
    ~iPrgSelClass() override;

    void addListener (iPrgSelListener* listener);

    void show (int channel, int x, int y, int w, int h);
    void hide();
    void restoreBounds();

    void setBankMode (int mode, int argument);
    void handleKeypad (int id);

    /** The program and its description on the display, for the followed channel only. */
    void showProgramInfo (int channel, int program);

    /** A parameter change from elsewhere: the followed channel's program row refreshes the display. */
    void updateFromParameter (int row, int value);

    /** After a WRITE into user slot n: USER lit and listed, the program selected there. */
    void selectUserObject (int number);

    void showFavorites();
    void requestParameters();

    /** Builds an event word (context 11 for the screen's own) and hands it to the listeners. */
    void postCommand (int kind, int context, int index, int channel, int value);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void prGridEvent (DovGrid_Prg* source, int code, int value) override;
    void dovButtonClicked (DovBut* button, int buttonId) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    //==============================================================================
    DovGrid_Prg& getGrid() noexcept { return *grid; }
    LCD_Comp& getDisplay() noexcept { return *display; }
    InfoDescClass& getInfoPanel() noexcept { return *infoPanel; }
    BigKnob& getDataWheel() noexcept { return *dataWheel; }
    FavouritesOwner& getFavourites() noexcept { return favourites; }
    const juce::OwnedArray<DovBut>& getBankButtons() const noexcept { return bankRow.buttons; }
    const juce::OwnedArray<DovBut>& getCategoryButtons() const noexcept { return categoryRow.buttons; }
    const juce::OwnedArray<DovBut>& getKeypadButtons() const noexcept { return keypadButtons; }
    DovBut* getEditButton() const noexcept { return editButton; }
    DovBut* getInfoButton() const noexcept { return infoButton; }
    DovBut* getParametersButton() const noexcept { return parametersButton; }
    DovBut* getFavoritesButton() const noexcept { return favoritesButton; }
    DovBut* getExitButton() const noexcept { return exitButton; }
    bool isShown() const noexcept { return placement.shown; }
    int getFollowedChannel() const noexcept { return followedChannel; }
    int getBankMode() const noexcept { return bankMode; }
    int getBankArgument() const noexcept { return bankArgument; }
    int getLayoutOffset() const noexcept { return layoutOffset; }

    static constexpr int programContext = 11;
    static constexpr int screenId = 122;

private:
    void buildCommandButtons();
    void buildBankButtons();
    void buildKeypad();
    void buildCategoryButtons();
    void layoutControls();
    void notifyListeners (juce::uint64 word);
    void editProgram();
    void requestInfo();
    bool channelProgramExists() const;
    /** The display back on the channel's program, the info saying the number has no program. */
    void showMissingProgram (int number);
    static juce::Image paintKnobBackground (MidiCntrState& engine);

    juce::Array<iPrgSelListener*> listeners;
    juce::CriticalSection listenerLock;
    MidiCntrState* const engine;

    std::unique_ptr<DovGrid_Prg> grid;
    std::unique_ptr<LCD_Comp> display;
    std::unique_ptr<InfoDescClass> infoPanel;
    std::unique_ptr<BigKnob> dataWheel;
    SelectorParts::FilterRow bankRow, categoryRow;
    juce::OwnedArray<DovBut> keypadButtons;
    juce::OwnedArray<DovBut> commandButtons;
    DovBut* editButton = nullptr;
    DovBut* infoButton = nullptr;
    DovBut* exitButton = nullptr;
    DovBut* favoritesButton = nullptr;
    DovBut* parametersButton = nullptr;
    FavouritesOwner favourites;

    SelectorParts::Placement placement { screenId, -3600 };
    int followedChannel = 0;
    int bankMode = 0, bankArgument = 0;
    int layoutOffset = 10;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (iPrgSelClass)
};
