#pragma once

#include <gtest/gtest.h>

#include "Main_Class/RZ8EditorApplication.h"
#include "support/FakeMidiBackend.h"

#include <functional>

class DovBut;
class MainComp;

namespace testsupport
{
/** The program as a musician meets it: the main window built as the
    application builds it, on a fake MIDI backend, and a hand on the mouse and
    the keyboard. Input goes to the window's peer as the windowing system hands
    it to JUCE, so JUCE does the rest as it does for a user: hit-testing, modal
    blocking, focus, click counting, drags and menus.

    Every step can leave a picture of what is on the screen in the test output
    folder, as <journey>_<nn>_<step>.png. */
class JourneyDriver
{
public:
    JourneyDriver (std::shared_ptr<FakeMidiBackend> backend, juce::String journeyName);
    ~JourneyDriver();

    /** Opens the main window as the application does, on the screen with the
        keyboard focus. */
    void start();

    /** Closes it as quitting does: the hub goes first and saves the files. */
    void quit();

    /** Quits as a musician does, with the close icon of the window strip, and
        closes the window once the program has asked to. */
    void quitByCloseIcon();

    bool isRunning() const noexcept { return window != nullptr; }

    /** Whether the program has asked to quit (the window's close icon, the menu's "Quit"). */
    bool wasQuitRequested() const noexcept { return quitRequested; }
    RZ8EditorApplication::MainWindow& getWindow() const;
    MainComp& hub() const;

    //==============================================================================
    /** Moves to a point of the component (its own coordinates, its centre when
        none is given) and clicks there. Fails, clicking nothing, when the point
        is not on the screen or something else lies over it. */
    [[nodiscard]] ::testing::AssertionResult click (juce::Component& target);
    [[nodiscard]] ::testing::AssertionResult click (juce::Component& target, juce::Point<int> where, int clicks = 1);

    /** Presses at one point of the component, moves in steps to another (its
        coordinates too, may lie outside it) and lets go there. */
    [[nodiscard]] ::testing::AssertionResult drag (juce::Component& target, juce::Point<int> from, juce::Point<int> to, int steps = 6);

    /** Picks the item with this text in the next pop-up menu that opens (a
        click that opens one runs it modally): arm it before that click. */
    void chooseInNextMenu (const juce::String& itemText);
    bool menuItemWasChosen() const noexcept { return menuChoiceDone; }

    /** The shown button of that id among the component's children, at any depth. */
    static DovBut* findButton (juce::Component& root, int buttonId);

    /** Clicks into a text field until the caret is there, selects what it
        holds and types the text over it. */
    [[nodiscard]] ::testing::AssertionResult typeInto (juce::TextEditor& field, const juce::String& text);

    /** Keys as the keyboard sends them to the component that has the focus. */
    void typeText (const juce::String& text);
    void pressKey (const juce::KeyPress& key);

    //==============================================================================
    /** Runs the message loop until the condition holds; false at the deadline. */
    static bool waitFor (const std::function<bool()>& condition, int timeoutMs = 5000);

    /** Waits until a window that came to the front has the keyboard focus and
        JUCE has taken that in (the windowing system tells it a moment later). */
    [[nodiscard]] static bool waitForFocus (juce::Component& topLevelWindow);

    /** Makes JUCE read what the windowing system has told the program so far
        about that window. */
    static bool takeInWindowEvents (juce::Component& topLevelWindow);

    /** Lets the program handle what the last gesture set going, as the time
        between two gestures of a hand does. */
    static void settle();

    /** The front window as it is on the screen now, written as the next step's picture. */
    void screenshot (const juce::String& step);

private:
    ::testing::AssertionResult reaches (juce::Component& target, juce::Point<int> where) const;
    void mouseTo (juce::Point<float> screenPoint, juce::ModifierKeys buttons);
    void pressAndRelease (juce::Point<float> screenPoint, int clicks);
    juce::int64 nextEventTime (int gapMs);
    void pickMenuItem();

    std::shared_ptr<FakeMidiBackend> backend;
    const juce::String journey;
    std::unique_ptr<RZ8EditorApplication::MainWindow> window;
    int step = 0;
    juce::int64 lastEventTime = 0;

    struct MenuPicker;
    std::unique_ptr<MenuPicker> menuPicker;
    juce::String menuChoice;
    bool menuChoiceDone = false;
    bool quitRequested = false;
};
} // namespace testsupport
