#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "MIDI_Engine/EngineListeners.h"
#include "MIDI_Folder/MIDI_Setup.h"
#include "Main_Class/AboutPanel.h"
#include "Main_Class/AppBar.h"
#include "Main_Class/SaveGuard.h"
#include "Main_Class/ScreenSlot.h"
#include "Main_Class/TimerDeadline.h"
#include "Main_Class/WinMovCan.h"
#include "librarian/FileMan.h"
#include "librarian/Lib_Manager_Win.h"
#include "program_editor/ProgramDW5Edit.h"
#include "program_editor/Prg_Copy.h"
#include "program_editor/ProgramEdit.h"
#include "selectors/FxcSelClass.h"
#include "selectors/ListSelector.h"
#include "selectors/PrgSelClass.h"
#include "selectors/iPrgSelClass.h"
#include "selectors/SelectorListeners.h"
#include "selectors/StpSelClass.h"
#include "setup_editor/SetupEdit.h"
#include "setup_editor/Stp_Copy.h"
#include "transfer/RecTrn.h"
#include "transfer/WriteSnd.h"
#include "widgets/DovBut.h"
#include "widgets/EventWord.h"

class ChMixerComp;
class FxEditClass;
class KeyBrd;
class VinfoPclass;
class kontrols;
class MidiCntrState;
class MivaroAudioProcessor;
class TavCont;
class i_Control;

/** The hub that fills the main window (and a host's processor editor): owns the
    application bar, the footer, the keyboard drawer and every screen; opens
    one screen at a time, lays them out, routes their events and drains the
    engine's queues on the message thread.

    Screens whose classes come with the editors, selectors and live screens
    keep an empty slot in the screen table; their openers return before
    touching them, so a screen that is not built is never called. */
class MainComp : public juce::AudioProcessorEditor,
                 public juce::ChangeListener,
                 public dovbutListener,
                 public juce::ChangeBroadcaster,
                 public stateListener,
                 public MIDI_SetupListener,
                 public winToolListener,
                 public iPrgSelListener,
                 public PrgSelListener,
                 public StpSelListener,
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
    // Painting and layout
    void paint (juce::Graphics&) override;
    /** Paints nothing: the first call starts the warm-up. */
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void layoutScreens();

    /** The screens' area: below the bar, down to the footer's top, so that no
        screen covers the footer or hides its foot behind it. */
    juce::Rectangle<int> getContentArea() const;

    /** The footer's place: 20 pixels high, 24 above the bottom edge. */
    static constexpr int footerHeight = 20, footerFromBottom = 24;

    /** The least size every screen and dialog can be laid out in whole: the
        widest content (the FX-chain selector's 1010 pixels; the bar with the
        logo right of its buttons) and the tallest (the controllers page with
        its sixteen strips: 670 pixels between the bar and the footer). The
        window at its start (1024 x 768 with its border) is a little larger. */
    static constexpr int minimumWidth = 1010, minimumHeight = 758;
    static juce::Point<int> minimumSize() noexcept { return { minimumWidth, minimumHeight }; }

    //==============================================================================
    // Screen kinds of openScreen, and the object types it opens selectors by.
    enum ScreenKind
    {
        anyScreen = 0,
        aboutScreen = 102,
        midiSetupScreen = 104,
        keyboardScreen = 105,
        noScreen = 110,
        controlsScreen = 111,
        mixerScreen = 113,
        setupEditorScreen = 114,
        programEditorScreen = 115,
        programSelectionScreen = 122,
        setupSelectionScreen = 123,
        fxEditScreen = 1171
    };

    // Screen management
    void openScreen (int kind, bool open, int objectType = 0, int c = 0, int d = 0);
    /** Closes every screen before another opens. A screen closed here brings
        back the one before it only when returnToPrevious is set (a request to
        close a screen rather than to open one). */
    void closeOtherScreens (bool returnToPrevious = false);
    void closeAllScreens (bool all);
    void restoreScreen (int screenId);

    void showMixer (bool open);
    void openControls (bool open);
    void openSetupEditor (bool open, int setup);
    void openSetupCopy (bool open, int b, int c);
    void openProgramCopy (bool open, int channel, int c, int d);
    void openVptScreen (bool open, int channel);
    void openAlgorithmSelector (bool open, int b, int c, int id);
    void openFxChainSelector (bool open, int slot, int channel, int chain, bool fromEditor);
    void openKeymapSelector (bool open, int c, int id);
    void openIntonationSelector (bool open, int c, int id);
    void openShiftPatternSelector (bool open, int c, int id);
    void openVelocityPatternSelector (bool open, int c, int id);
    void openSongSelector (bool open, int c, int id);
    void openSetupSelector (bool open, int c, int id);
    void openProgramSelection (bool open, int channel, int program);
    void openProgramList (bool open, int channel, int program, juce::Rectangle<int> area);
    void openProgramParameters (bool open, int channel, int program);
    void openProgramEditor (bool open, int channel);
    void openFxEdit (bool open, int slot, int channel, int chain);
    void openSelectorForControl (bool, int, int) {}

    void showProgramEditor (bool open, int channel);
    void hideProgramEditors();

    /** The program editors' area: the content area. */
    juce::Rectangle<int> getProgramEditorArea() const { return getContentArea(); }
    /** A shown program editor takes the area again, on its own channel. */
    void layoutProgramEditors();
    /** The program editors' broadcasts; false for any other sender. */
    bool handleProgramEditorChange (juce::ChangeBroadcaster* source);
    ProgramEdit* getProgramEditor() const noexcept { return programEditor.get(); }
    ProgramDW5Edit* getOrganEditor() const noexcept { return organEditor.get(); }
    Prg_Copy* getLayerImport() const noexcept { return layerImport.get(); }
    void openEditorFxChainSelector (bool open, int slot, int channel, int chain, bool fromEditor);
    void openSetupSelection (bool go);
    void openCurrentProgramSelection (bool go);
    void openMixerScreen (bool go);
    void openControlsScreen (bool go);

    /** Told of every openScreen call before it acts (kind, open, object type, c, d). */
    std::function<void (int, bool, int, int, int)> onOpenScreen;

    //==============================================================================
    // Engine events and the edit-mode switch
    void stateChanged() override;
    void handleAsyncUpdate() override;
    void handleStatusEvent (juce::uint32 word);
    void dispatchParameterEvent (juce::uint64 word);
    void handleParameterEvent (int row, int value);
    void refreshFromState();
    void timerCallback() override;

    /** The value of a parameter event: its low 16 bits, above 32769 taken as negative. */
    static int parameterEventValue (juce::uint64 word) noexcept;

    static constexpr int modeSwitchDelayMs = 25;

    //==============================================================================
    // Event routing
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void dovButtonClicked (DovBut*, int) override {}
    void prgSelEvent (juce::uint64 word) override;
    void stpSelEvent (juce::uint64 word) override;

    /** The MIDI setup page's commands; acted on only while the page is shown. */
    void midiSetupCommand (int command, int value) override;
    void handleMidiSetupCommand (int command, int value);

    void setPlayMode (int mode, bool send);
    void handleBarRequest (int code);
    void toggleAboutPanel();
    void handleMixerEvent (EventWord word);
    void openChannelProgramSelection (int channel);
    void selectChannelProgram (int channel, int program, bool send);
    void selectSetup (int setup, bool send);
    void refreshFxChainViews (int slot, int channel, int chain);
    void handleLibraryManagerCode (int code);

    /** Event lists of the editors and panels, read in order; lastPicked is the
        control the screen reported last (for its value popup). */
    void handleFxcSelEvents (const EventList& events, bool openedFromEditor);
    void handleFxcSelEvent (EventWord word, bool openedFromEditor);
    void handleFxEditEvents (const EventList& events);
    void handleFxEditEvent (EventWord word);
    void handleSetupEditEvents (const EventList& events, TavCont* lastPicked);
    void handleProgramEditEvents (const EventList& events, TavCont* lastPicked);
    void handleProgramDW5EditEvents (const EventList& events, TavCont* lastPicked);
    void handleVptEvents (const EventList& events, TavCont* lastPicked);
    void handleWriteEvents (const EventList& events);
    void handleControlsEvent (EventWord) {}

    //==============================================================================
    // Menus
    void showAppMenu();
    void showArrangementMenu();
    int showNoteMenu();
    int showValueMenu();

    enum MenuItem
    {
        loadArrangementItem = 1,
        saveProgramItem = 2,
        aboutItem = 3,
        quitItem = 10,
        saveArrangementFileItem = 11,
        loadArrangementFileItem = 21
    };

    //==============================================================================
    // Dialogs and panels over the screens
    void openAboutPanel (bool open, int timeoutMs);
    void openMidiSetup (bool open);
    void openTransferPanel (bool open, int direction);
    void openWriteDialog (bool open, int objectType, int channel, int number, int mode);
    void openValuePopup (bool open, TavCont* control);
    void openLibraryManager (bool open);
    /** Writes the open library manager's library when it changed; returns the file that failed. */
    juce::StringArray saveLibraryManagerFiles();

    static constexpr int splashTimeoutMs = 1000;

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

    /** The channel mixer, built hidden at initialisation. */
    ChMixerComp* getMixer() const noexcept { return mixer.get(); }
    bool isMixerShown() const noexcept { return mixer.isShown(); }

    /** The controllers page, the FX routing panel and the virtual parameter
        table viewer, once opened. */
    kontrols* getControlsPage() const noexcept { return controlsPage.get(); }
    bool isControlsPageShown() const noexcept { return controlsPage.isShown(); }
    FxEditClass* getFxEditPanel() const noexcept { return fxEditPanel.get(); }
    bool isFxEditShown() const noexcept { return fxEditPanel.isShown(); }
    VinfoPclass* getVptScreen() const noexcept { return vptScreen.get(); }
    bool isVptScreenShown() const noexcept { return vptScreen.isShown(); }

    /** The keyboard's wheels to the instrument on the current channel. */
    void sendKeyboardModWheel();
    void sendKeyboardPitchWheel();

    /** The top-level window the window commands act on; none inside a host. */
    void setWindowComponent (juce::ResizableWindow* window) noexcept { windowComponent = window; }

    /** Replaces what the close command and the menu's "Quit" do (the application's quit by default). */
    std::function<void()> onQuit;

    /** Called once, after the first frame the hub has painted (not from
        inside the paint). */
    std::function<void()> onFirstPaint;

    /** Writes the settings and the changed banks, then quits (onQuit); a file
        that cannot be written is shown first, to retry or to quit without it.
        The close command, the menu's "Quit" and the system's quit request
        all come here. */
    void quit();
    SaveGuard& getSaveGuard() noexcept { return saveGuard; }

    /** Tells, once, what the engine found wrong in its files at start-up (a
        damaged settings or bank data file); the end of the start-up splash calls it. */
    void tellEngineNotices();

    //==============================================================================
    MivaroAudioProcessor& getProcessor() const noexcept { return mivaroProcessor; }
    MidiCntrState& getEngine() const noexcept { return engine; }
    AppBar* getAppBar() const noexcept { return appBar.get(); }
    AppFoot* getAppFoot() const noexcept { return appFoot.get(); }
    AboutPanel* getAboutPanel() const noexcept { return aboutPanel.get(); }
    i_Control* getValuePopup() const noexcept { return valuePopup.get(); }
    iPrgSelClass* getProgramList() const noexcept { return programList.get(); }
    StpSelClass* getSetupSelector() const noexcept { return setupSelector.get(); }
    PrgSelClass* getProgramParameters() const noexcept { return programParameters.get(); }
    FxcSelClass* getFxChainSelector() const noexcept { return fxChainSelector.get(); }
    bool isFxChainSelectorShown() const noexcept { return fxChainSelector.isShown(); }
    bool isSongSelectorShown() const noexcept { return songSelector.isShown(); }
    bool isSetupSelectorShown() const noexcept { return setupSelector.isShown(); }
    bool isProgramListShown() const noexcept { return programList.isShown(); }
    /** The list selector of an object type (787, 133, 103, 163, 164, 112) once built. */
    ListSelector* getListSelector (int objectType) const noexcept;
    MIDI_Setup* getMidiSetupPage() const noexcept { return midiSetupPage.get(); }
    bool isMidiSetupShown() const noexcept { return midiSetupPage.isShown(); }
    RecTrn* getTransferPanel() const noexcept { return transferPanel.get(); }
    bool isTransferPanelShown() const noexcept { return transferPanel.isShown(); }
    WriteSnd* getWriteDialog() const noexcept { return writeDialog.get(); }
    Lib_Manager_Win* getLibraryManager() const noexcept { return libraryManager.get(); }
    SetupEdit* getSetupEditor() const noexcept { return setupEditor.get(); }
    bool isSetupEditorShown() const noexcept { return setupEditor.isShown(); }
    Stp_Copy* getZoneImport() const noexcept { return zoneImport.get(); }
    bool isWriteDialogShown() const noexcept { return writeDialog.isShown(); }
    FileMan& getFileMan() noexcept { return fileMan; }
    bool isInitialised() const noexcept { return initialised; }
    bool isAboutShowing() const noexcept { return aboutShowing; }
    bool isValuePopupShown() const noexcept { return valuePopup.isShown(); }
    int getPlayMode() const noexcept { return playMode; }
    int getPendingParameter() const noexcept { return pendingParameter; }

    static constexpr juce::uint32 backgroundColour = 0xff191919;

private:
    /** Hides the slot's program editor when shown; true when it was. */
    template <typename Editor>
    bool hideProgramEditor (ScreenSlot<Editor>& slot);
    void keepKeyboardInFront();

    //==============================================================================
    /** Takes a screen out of the component and deletes it once the current
        callback has returned: a screen may be closed from inside its own
        notification, and must not be deleted under it. */
    void retireScreen (std::unique_ptr<juce::Component> screen);

    /** Closes a screen built at each opening: false when there is none. */
    template <typename Slot>
    bool deleteScreen (Slot& slot)
    {
        if (! slot.exists())
            return false;

        slot.shown = false;
        retireScreen (std::move (slot.screen));
        return true;
    }

    // Object types of the screens' event words and of openScreen; the FX-chain
    // fields are slots 0, 3 and 6 (Insert, AUX 1, AUX 2).
    static constexpr int programType = 11;
    static constexpr int setupType = 114;
    static constexpr bool isFxChainSlot (int slot) noexcept { return slot == 0 || slot == 3 || slot == 6; }

    /** Deletes the viewer, and first takes its control from the value popup,
        which must not edit a control that is gone. */
    void closeVptScreen();

    /** The events of the live screens that report by event list. */
    bool routeLiveScreenChange (juce::ChangeBroadcaster* source);

    /** The setup editor's and the zone import screen's reports; false for
        any other sender. */
    bool routeSetupEditorChange (juce::ChangeBroadcaster* source);
    /** The zone import screen over the content area, the bar included. */
    void layoutZoneImport();

    /** The MIDI setup page's lists, selections and open marks from the port object. */
    void fillMidiSetupPorts (MIDI_Setup& page);

    /** PROGRAM lit and MULTI dark, or the other way round. */
    void lightModeButtons (bool program);

    /** The end of a drag of the keyboard or the footer: the panel snaps to the
        bottom edge, shown or hidden. */
    void settleKeyboard (bool open);

    void bringToFront (juce::Component& component);

    //==============================================================================
    // The object selectors (MainCompSelectors.cpp)

    /** The area the selectors are shown in: the content area below the mixer's
        88-pixel band, above the footer. */
    juce::Rectangle<int> getSelectorArea() const;

    /** Opens (builds on first use) or closes one of the list selectors. */
    void showListSelector (ScreenSlot<ListSelector>& slot, const ListSelector::Def& def, bool open, int subMode, int id);
    void restoreListSelector (ScreenSlot<ListSelector>& slot);

    /** A selector closed on request hands back to the screen shown before it. */
    void returnToPreviousScreen();
    void restoreFxChainSelector();
    std::array<ScreenSlot<ListSelector>*, 6> listSelectorSlots() noexcept;
    void layoutSelectorScreens();

    void restoreProgramList();

    /** The setup and FX-chain selectors' area: the content area above the footer. */
    juce::Rectangle<int> getFullSelectorArea() const;
    void restoreSetupSelector();

    /** A selector's change broadcast; false when the source is none of them. */
    bool handleSelectorChange (juce::ChangeBroadcaster* source);

    /** Set while closeOtherScreens makes room for another screen: a screen
        closed then brings back nothing. */
    bool closingOtherScreens = false;

    /** An incoming pitch wheel or controller 1 of the current channel moves the
        keyboard's wheel without sending it back. */
    void handleWheelEvent (int word);

    MivaroAudioProcessor& mivaroProcessor;
    MidiCntrState& engine;
    const bool shutsEngineDown;

    int pendingParameter = 0;
    TimerDeadline modeSwitchDeadline;
    juce::ResizableWindow* windowComponent = nullptr;

    // The screen table. Slots of UnbuiltScreen hold the screens of the editors,
    // selectors, live screens and librarian once those are part of the program.
    ScreenSlot<ChMixerComp> mixer;                     // built in initialise
    ScreenSlot<StpSelClass> setupSelector;
    ScreenSlot<FxcSelClass> fxChainSelector;           // built at each opening
    bool fxChainSelectorFromEditor = false;
    int fxChainSelectorReturnId = 0;                   // where the selector returns, kept while the routing panel covers it
    ScreenSlot<ListSelector> songSelector;             // SngSelClass
    ScreenSlot<ListSelector> algorithmSelector;        // AlgSelClass
    ScreenSlot<ListSelector> keymapSelector;           // KmpSelClass
    ScreenSlot<ListSelector> intonationSelector;       // PatInSelClass
    ScreenSlot<ListSelector> shiftPatternSelector;     // PatShSelClass
    ScreenSlot<ListSelector> velocityPatternSelector;  // PatVlSelClass
    std::unique_ptr<KeyBrd> keyboard;
    ScreenSlot<MIDI_Setup> midiSetupPage;              // built at each opening
    std::unique_ptr<AboutPanel> aboutPanel;
    ScreenSlot<RecTrn> transferPanel;                  // built at each opening
    ScreenSlot<WriteSnd> writeDialog;                  // built at each opening
    ScreenSlot<VinfoPclass> vptScreen;
    ScreenSlot<kontrols> controlsPage;
    std::unique_ptr<AppBar> appBar;
    std::unique_ptr<AppFoot> appFoot;
    std::unique_ptr<Lib_Manager_Win> libraryManager;
    ScreenSlot<iPrgSelClass> programList;
    ScreenSlot<SetupEdit> setupEditor;
    ScreenSlot<ProgramDW5Edit> organEditor;
    ScreenSlot<ProgramEdit> programEditor;
    ScreenSlot<i_Control> valuePopup;
    ScreenSlot<PrgSelClass> programParameters;
    ScreenSlot<FxEditClass> fxEditPanel;               // built at each opening
    ScreenSlot<Stp_Copy> zoneImport;                   // built at each opening
    ScreenSlot<Prg_Copy> layerImport;                  // built at each opening

    FileMan fileMan;
    bool initialised = false;
    juce::Image logoImage;
    juce::Image footerStripImage;

    // Work the window's first paint does not need but a screen opened soon
    // after it does, done on the message thread once the window shows.
    void warmUpNext();
    bool prepareSlice (int slice);
    bool warmUpStarted = false;
    int nextWarmUpSlice = -1; // the texture cells come before slice 0
    juce::Array<juce::Image> preparedPictures; // held so the image cache keeps them decoded

    // Owned rather than free-standing delayed calls, so that one not yet due
    // when the screen goes is stopped with it instead of outliving it.
    struct WarmUpTimer : public juce::Timer
    {
        explicit WarmUpTimer (MainComp& o) : owner (o) {}
        void timerCallback() override { stopTimer(); owner.warmUpNext(); }
        MainComp& owner;
    };
    WarmUpTimer warmUpTimer { *this };
    int playMode = 0;
    bool aboutShowing = false;

    juce::OwnedArray<juce::Component> retiredScreens;
    SaveGuard saveGuard { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComp)
};
