#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "Main_Class/TimerDeadline.h"

#include "MIDI_Folder/MIDI_scan.h"

class MidiCntrState;

/** The full-window panel with the product picture, the version and a web link.
    As the start-up splash it runs a timer: when it ends and the instrument has
    answered, the panel reports; otherwise it puts the connection check inside
    itself and reports when that check does. As the about panel it has no
    timer. A click reports at any time. Its owner closes and deletes it on the
    report (a change broadcast). */
class AboutPanel : public juce::Component,
                   public juce::ChangeListener,
                   public juce::ChangeBroadcaster,
                   public juce::Timer
{
public:
    /** The timer runs only for a positive timeout. */
    AboutPanel (MidiCntrState* engine, int timeoutMs);
    ~AboutPanel() override;

    void startSplashTimer (int ms);

    /** Stops the timer, hides the panel and leaves the modal state. */
    void hidePanel();

    /** Puts the connection check inside the panel (on) or removes it (off). */
    void showPortScan (bool on);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

    /** Set by the owner when the panel is the start-up splash. */
    bool splash = false;

    bool isSplashTimerRunning() const noexcept { return timerRunning; }
    MIDI_scan* getScanPanel() const noexcept { return scanPanel.get(); }
    juce::HyperlinkButton& getLink() noexcept { return link; }
    juce::Label& getVersionLabel() noexcept { return versionLabel; }

    /** Where the picture is drawn: at its shown size, centred in the panel,
        or smaller, as a whole, where the panel is smaller than that. The
        label, the link, the small print and the connection check stand on it. */
    juce::Rectangle<int> getPictureArea() const noexcept;

    static constexpr int scanIntervalMs = 200;
    static constexpr int pictureWidth = 1024;
    static constexpr int pictureHeight = 768;

private:
    /** A point of the picture (in its shown size) on the panel. */
    juce::Point<int> onPicture (int x, int y) const noexcept;

    MidiCntrState* engine;
    /** Lies over the picture and holds the connection check, which places
        itself as on a window of the picture's size. */
    juce::Component scanHolder;
    std::unique_ptr<MIDI_scan> scanPanel;
    std::unique_ptr<MIDI_scan> finishedScan; // deleted once its report has been delivered
    juce::HyperlinkButton link;
    juce::Label versionLabel;
    bool timerRunning = false;
    TimerDeadline splashDeadline;
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
