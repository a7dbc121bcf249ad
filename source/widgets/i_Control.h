#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/DovBut.h"
#include "widgets/EventWord.h"
#include "widgets/ValueEntry.h"

class ContainerClass;
class MidiCntrState;
class TavCont;
class i_Grid;
class iScrollClass;

/** The value-entry popup: sets a parameter control from the list of its value
    names, a tall slider over that list or a number typed on the keypad. Every
    pick is applied to the control at once (it repaints, tells its owner and
    sends); the popup has no OK or cancel. */
class i_Control : public juce::Component,
                  public juce::ChangeListener,
                  public dovbutListener,
                  public juce::ChangeBroadcaster
{
public:
    explicit i_Control (MidiCntrState* engineToUse);
    ~i_Control() override;

    // keypad ids besides the digits
    static constexpr int signKey = -1, clearKey = 99, enterKey = 100, previousKey = 200, nextKey = 201;

    void showForControl (int x, int y, int width, int height, TavCont* controlToEdit);
    void hidePopup();

    /** Hides the popup and forgets the control when it is the one being
        edited: its owner is about to delete it. */
    void releaseControl (TavCont* goingControl);
    void applyValue (int value);
    void handleListEvent (EventWord word);
    void toggleListSlider();
    void handleKeypadButton (int id);

    /** The panel's left edge: 280 pixels in from the right edge, and at 744
        at the most in a popup narrower than 1024, so that the panel always
        ends inside the popup (the window may be narrower than 1024). */
    int panelLeft() const noexcept;
    int keypadLeft() const noexcept { return panelLeft() + 10; }
    int listWidth() const noexcept { return panelWidth - 40; }
    static constexpr int panelWidth = 280;

    bool isShown() const noexcept { return shown; }
    int getView() const noexcept { return view; }
    TavCont* getControl() const noexcept { return control; }
    i_Grid& getList() noexcept { return *list; }
    iScrollClass& getSlider() noexcept { return *slider; }
    juce::String getEntryText() const { return entryLabel.getText(); }
    juce::String getNameText() const { return nameLabel.getText(); }
    juce::String getValueText() const { return valueLabel.getText(); }
    DovBut* getKey (int index) const { return keypad[index]; }
    DovBut& getToggleButton() noexcept { return *toggleButton; }

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void focusLost (FocusChangeType) override {}
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void dovButtonClicked (DovBut* button, int id) override;

private:
    /** The popup's layout is drawn for a height of 768; this is how far a
        taller or lower popup moves the keys (and lengthens the list). */
    int verticalShift() const noexcept;
    static constexpr int fullHeight = 768;

    void buildKeypad();
    void layoutKeypad();
    void sliderFollowsList();
    void showEntry();

    MidiCntrState* engine;
    bool shown = false;
    int view = 0;
    TavCont* control = nullptr;
    std::unique_ptr<ContainerClass> backdrop;
    std::unique_ptr<iScrollClass> slider;
    juce::Label nameLabel, valueLabel, entryLabel;
    std::unique_ptr<i_Grid> list;
    juce::OwnedArray<DovBut> keypad;
    std::unique_ptr<DovBut> toggleButton;
    ValueEntry entry;
    juce::Array<int> listValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (i_Control)
};
