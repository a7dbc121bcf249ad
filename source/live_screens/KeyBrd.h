#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "live_screens/OctaveKeyClass.h"
#include "live_screens/PianoKey.h"
#include "live_screens/i_Image.h"
#include "widgets/DovBut.h"
#include "widgets/DovLabel.h"
#include "widgets/DragHandCursor.h"
#include "widgets/WheelCnt.h"

#include <functional>

class MidiCntrState;

/** The on-screen keyboard panel that lies across the bottom of the main window:
    three octaves of keys playing on the current MIDI channel, the key-range
    strip that picks their octave, the pitch and modulation wheels (sent by the
    shell, which listens to them), a channel menu, the touch-mode button and the
    top bar by which the panel is dragged down and dismissed.

    The panel broadcasts a change only when a drag of its top bar ends, with
    command code 126; the shell decides whether it closes. */
class KeyBrd : public juce::Component,
               public juce::ChangeListener,
               public dovbutListener,
               public juce::ChangeBroadcaster
{
public:
    explicit KeyBrd (MidiCntrState* engine);
    ~KeyBrd() override;

    /** Stores the octave in the engine, moves the strip to its C and labels
        the white keys from it (C-3 to B-5 for octave 3). The flag is unused. */
    void setOctave (int octave, bool flag = false);

    /** A note-off for every note 0..127 on the current channel; the keys keep
        their pressed state. */
    void allNotesOff();

    /** The channel label's menu of the sixteen MIDI channels. */
    void showChannelMenu();

    /** The channel label reads the current channel; the panel comes to the
        front and shows. */
    void showKeyboard();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void moved() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void dovButtonClicked (DovBut* button, int buttonId) override;

    OctaveKeyClass* getRangeStrip() const noexcept { return rangeStrip.get(); }
    WheelCnt* getModWheel() const noexcept { return modWheel.get(); }
    WheelCnt* getPitchWheel() const noexcept { return pitchWheel.get(); }
    DovLabel* getChannelLabel() const noexcept { return channelLabel.get(); }
    DovBut* getTouchButton() const noexcept { return touchButton.get(); }
    i_Image* getTopBar() const noexcept { return topBar.get(); }
    i_Image* getSidePanel() const noexcept { return sidePanel.get(); }
    const juce::OwnedArray<PianoKey>& getKeys() const noexcept { return keys; }
    const juce::OwnedArray<DovLabel>& getNoteLabels() const noexcept { return noteLabels; }
    bool isDragging() const noexcept { return dragging; }

    /** Shows the channel menu at the label and returns the chosen item id, 0
        when it is dismissed. Tests answer in its place. */
    std::function<int (const juce::PopupMenu&, juce::Component* target)> menuRunner;

    /** 126 once a drag of the panel has ended. */
    int commandCode = 0;

    static constexpr int numKeys = 36;
    static constexpr int numWhiteKeys = 21;
    static constexpr int keyRowTop = 61;
    static constexpr int panelHeight = 460;
    static constexpr int dragCommand = 126;
    static constexpr juce::uint32 backgroundColour = 0xff17191c;

    /** Where key i mod 12 lies in the first octave, and whether it is black. */
    static int keyX (int index) noexcept;
    static bool isBlackKey (int index) noexcept;

private:
    bool startsDrag (juce::Point<int> panelPosition) const;
    void showChannelText();
    int runChannelMenu (const juce::PopupMenu& menu);

    MidiCntrState* engine;
    bool dragging = false;
    juce::SharedResourcePointer<DragHandCursor> dragHand;
    std::unique_ptr<i_Image> topBar;
    std::unique_ptr<i_Image> sidePanel;
    juce::OwnedArray<PianoKey> keys;
    std::unique_ptr<OctaveKeyClass> rangeStrip;
    std::unique_ptr<WheelCnt> pitchWheel;
    std::unique_ptr<WheelCnt> modWheel;
    juce::OwnedArray<DovLabel> noteLabels;
    std::unique_ptr<DovLabel> channelLabel;
    std::unique_ptr<DovBut> touchButton;
    int keyRowX = 0;
    int dragStartY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyBrd)
};
