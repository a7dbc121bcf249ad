#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/LCD_Comp.h"

/** A favourite slot, 214 x 105: turns a press into event 501 at once and, held
    for 1000 ms, into 504. The owner reads `code` when the slot's change message
    arrives. Its display child reports its presses as mouse codes 507 (press) and
    506 (release) through handleDisplayCode. */
class FavBut : public juce::Component,
               public juce::ChangeListener,
               public juce::ChangeBroadcaster,
               private juce::Timer
{
public:
    enum
    {
        pressCode = 501,
        longPressCode = 504,
        displayPressCode = 507,
        displayReleaseCode = 506,
        holdMilliseconds = 1000
    };

    FavBut();
    ~FavBut() override;

    /** Fills the display; a number below 1 hides it. look is 0 for a program,
        1 for a setup. */
    void setSlotContent (int number, int category, const juce::String& name, const juce::String& line2, int look,
                         const juce::String& line4);

    void setPositionAndScale (int x, int y, float scale);
    void moveBy (int dx, int dy);
    void moveToLayoutA();
    void moveToLayoutB();

    void beginHold();
    void cancelHold();
    void setSelected (bool shouldBeSelected);

    /** A mouse code from the slot's display: 507 is a press, 506 a release,
        anything else is ignored. */
    void handleDisplayCode (int mouseCode);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    LCD_Comp& getDisplay() noexcept { return *display; }

    bool isSelected() const noexcept { return selected; }
    bool isHolding() const noexcept { return isTimerRunning(); }
    int getPosX() const noexcept { return posX; }
    int getPosY() const noexcept { return posY; }

    int objectNumber = 0;
    int objectKind = 0;
    juce::Point<int> layoutA, layoutB;
    int code = 0;

private:
    void timerCallback() override;

    std::unique_ptr<LCD_Comp> display;
    float scale = 1.0f;
    int posX = 0, posY = 0;
    bool selected = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavBut)
};
