#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "MIDI_Engine/EngineListeners.h"
#include "Main_Class/AppBar.h"
#include "Main_Class/WinMovCan.h"
#include "librarian/FileMan.h"
#include "widgets/DovBut.h"

class KeyBrd;
class MidiCntrState;
class MivaroAudioProcessor;

/** The hub that fills the main window (and a host's processor editor): owns the
    application bar, the footer, the keyboard drawer and the screens; lays them
    out and wakes on the engine's notifications to drain its queues on the
    message thread.

    Screens that come with the editors, selectors, mixer and live screens are
    created here later; their places are marked below. */
class MainComp : public juce::AudioProcessorEditor,
                 public juce::ChangeListener,
                 public dovbutListener,
                 public juce::ChangeBroadcaster,
                 public stateListener,
                 public winToolListener,
                 public juce::Timer,
                 public juce::AsyncUpdater
{
public:
    /** shutsEngineDown: the application's hub saves the engine's files and closes
        its ports when it goes; a host's editor leaves that to the processor. */
    explicit MainComp (MivaroAudioProcessor& owner, bool shutsEngineDown = true);
    ~MainComp() override;

    void initialise();

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void layoutScreens();

    /** (0, bar height, width, height - bar height): the footer's strip included. */
    juce::Rectangle<int> getContentArea() const;

    //==============================================================================
    void stateChanged() override;
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void dovButtonClicked (DovBut*, int) override {}

    //==============================================================================
    // Keyboard drawer and window commands
    static constexpr int keyboardHeight = 460;

    void toggleKeyboard (bool open);
    void placeKeyboard (int y, bool fromFooter, bool atBottom);
    void handleFooterDrag (int code);
    void handleKeyboardDrag (int code);
    void winToolCommand (int command) override;

    /** The on-screen keyboard panel, built hidden at initialisation. */
    KeyBrd* getKeyboardPanel() const noexcept { return keyboard.get(); }
    bool isKeyboardShown() const noexcept;

    /** The keyboard's wheels to the instrument on the current channel. */
    void sendKeyboardModWheel();
    void sendKeyboardPitchWheel();

    /** The top-level window the window commands act on; none inside a host. */
    void setWindowComponent (juce::ResizableWindow* window) noexcept { windowComponent = window; }

    /** Replaces what the close command does (the application's quit by default). */
    std::function<void()> onQuit;

    //==============================================================================
    MivaroAudioProcessor& getProcessor() const noexcept { return mivaroProcessor; }
    MidiCntrState& getEngine() const noexcept { return engine; }
    AppBar* getAppBar() const noexcept { return appBar.get(); }
    AppFoot* getAppFoot() const noexcept { return appFoot.get(); }
    bool isInitialised() const noexcept { return initialised; }
    bool isAboutShowing() const noexcept { return aboutShowing; }
    int getPlayMode() const noexcept { return playMode; }

    static constexpr juce::uint32 backgroundColour = 0xff191919;

private:
    //==============================================================================
    void closeAllScreens();
    void refreshFromState();
    void handleStatusEvent (int word);

    /** An incoming pitch wheel or controller 1 of the current channel moves the
        keyboard's wheel without sending it back. */
    void handleWheelEvent (int word);

    MivaroAudioProcessor& mivaroProcessor;
    MidiCntrState& engine;
    const bool shutsEngineDown;

    int pendingParameter = 0;
    juce::ResizableWindow* windowComponent = nullptr;

    // Screens of the mixer, selectors, editors, MIDI setup page, about panel,
    // transfer and write dialogs and the library manager are built here by
    // their openers; each keeps a pointer and a shown flag in this place.

    std::unique_ptr<KeyBrd> keyboard;
    std::unique_ptr<AppBar> appBar;
    std::unique_ptr<AppFoot> appFoot;

    FileMan fileMan;
    bool initialised = false;
    juce::Image logoImage;
    juce::Image footerStripImage;
    int playMode = 0;
    bool aboutShowing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComp)
};
