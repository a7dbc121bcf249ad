#pragma once

#include "transfer/ProgBar.h"
#include "widgets/DovBut.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/** The full-width panel from which the user receives objects in bulk: one
    button per object type and EXIT. A type button opens the bulk receive
    dialog over the panel, modal; when the dialog's CANCEL is pressed (or the
    run ends, which the dialog reports the same way) the panel closes it
    200 ms later.

    EXIT sets the exit code to 1111 and broadcasts a change: the owner then
    hides and deletes the panel (never inside that broadcast's sender, which
    is asynchronous anyway). Message thread only. */
class RecTrn : public juce::Component,
               public dovbutListener,
               public juce::ChangeBroadcaster,
               public juce::Timer
{
public:
    explicit RecTrn (MidiCntrState* engineToUse);
    explicit RecTrn (MidiCntrState& engineToUse) : RecTrn (&engineToUse) {}
    ~RecTrn() override;

    /** Bounds (0, 64, width, height), direction 2012 receive or 2013
        transmit, visible. */
    void showScreen (int width, int height, int direction);

    void openProgressDialog (bool open, int objectType, int direction);
    void closeProgressDialog();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void dovButtonClicked (DovBut* source, int buttonId) override;
    void timerCallback() override;

    /** 0 until EXIT is clicked, then 1111. */
    int exitCode = 0;

    int getDirection() const noexcept { return direction; }

    /** What the panel says above its buttons. */
    juce::String getHeading() const;
    juce::String getHint() const;
    static juce::Rectangle<int> headingArea() noexcept { return { 120, 8, 640, 26 }; }
    static juce::Rectangle<int> hintArea() noexcept { return { 120, 38, 640, 40 }; }
    ProgBar* getProgressDialog() const noexcept { return progressDialog.get(); }
    /** Index 0 EXIT, 1 All Objects (never shown), 2 Programs, 3 Multi,
        4 FX Chains, 5 Key Maps. */
    DovBut* getButton (int index) const noexcept { return buttons[index]; }

    static constexpr int exitId = 1111;
    static constexpr int closeDelayMs = 200;

private:
    MidiCntrState& engine;
    int direction = ProgBar::receiveDirection;
    std::unique_ptr<ProgBar> progressDialog;
    juce::OwnedArray<DovBut> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecTrn)
};
