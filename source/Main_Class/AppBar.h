#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "Main_Class/WinMovCan.h"
#include "live_screens/KeyPlayClass.h"
#include "widgets/DovBut.h"
#include "widgets/DragHandCursor.h"

class MidiCntrState;

/** The three-bar icon at the application bar's left end. */
class AppSetBarBut : public juce::Component,
                     public juce::ChangeBroadcaster
{
public:
    explicit AppSetBarBut (MidiCntrState* engine);

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    int code = 0;

private:
    MidiCntrState* engine;
    juce::OwnedArray<DovBut> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppSetBarBut)
};

/** The bar across the top of the main component: mode and screen buttons, the
    three-bar icon and the window-control strip. It acts on nothing itself: it
    stores a request code and broadcasts a change. */
class AppBar : public juce::Component,
               public juce::ChangeBroadcaster,
               public dovbutListener,
               public juce::ChangeListener
{
public:
    enum Request
    {
        programButton = 301,
        multiButton = 302,
        midiButton = 77,
        keysButton = 967,
        mixerButton = 816,
        controlsButton = 817,
        aboutButton = 888,
        barDragged = 123,
        iconReleased = 128
    };

    explicit AppBar (MidiCntrState* engine);
    ~AppBar() override;

    /** The narrowest bar that shows every button clear of the window strip
        (the last button ends at 692, the strip takes the last 60 pixels). */
    static constexpr int minimumWidth = 760;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void dovButtonClicked (DovBut* source, int buttonId) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    WinMovCan* getWindowStrip() const noexcept { return windowStrip.get(); }
    AppSetBarBut* getIcon() const noexcept { return icon.get(); }
    const juce::OwnedArray<DovBut>& getButtons() const noexcept { return buttons; }
    DovBut* getButtonWithId (int id) const;

    int code = 0;
    juce::Point<int> pressPosition, dragPosition;

private:
    MidiCntrState* engine;
    std::unique_ptr<AppSetBarBut> icon;
    std::unique_ptr<WinMovCan> windowStrip;
    juce::OwnedArray<DovBut> buttons;
    juce::SharedResourcePointer<DragHandCursor> dragHand;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppBar)
};

/** The footer: the device status text; presses and drags on it pull the
    on-screen keyboard up and down (reported as codes 124, 125, 126). */
class AppFoot : public juce::Component,
                public juce::ChangeBroadcaster
{
public:
    enum Request
    {
        footerPressed = 124,
        footerDragged = 125,
        footerReleased = 126
    };

    explicit AppFoot (MidiCntrState* engine);
    ~AppFoot() override;

    void setStatusText (const juce::String& text);
    const juce::String& getStatusText() const noexcept { return statusText; }
    KeyPlayClass* getNotePlayer() const noexcept { return notePlayer.get(); }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    int code = 0;
    juce::Point<int> dragPosition;

    static constexpr int textX = 10;
    static constexpr int textY = 5;
    static constexpr int textSize = 10;

private:
    MidiCntrState* engine;
    std::unique_ptr<KeyPlayClass> notePlayer;
    juce::String statusText;
    juce::SharedResourcePointer<DragHandCursor> dragHand;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppFoot)
};
