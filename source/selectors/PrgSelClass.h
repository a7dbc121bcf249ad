#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/DovBut.h"

#include "selectors/SelectorListeners.h"
#include "widgets/DovCont.h"
#include "widgets/DovLabel.h"
#include "widgets/LCD_Comp.h"

#include <array>
#include <map>

class MidiCntrState;
class MivaroAudioProcessor;

/** The program parameters page: the current program of one MIDI channel with
    the values the channel parameter map holds for it, editable on the spot:
    the channel strip (level, pan, the three FX chains, the two aux sends), for
    an organ-mode program its nine drawbars and nine organ switches, and one
    control for every controller the program assigns to a virtual parameter.

    Every edit goes to MivaroAudioProcessor::editParameter; a burst of edits of
    one control within 50 ms sends its first and its last value only. The page
    follows changes of the same values made elsewhere and, 50 ms after the
    last of a burst, changes of the channel's program. */
class PrgSelClass : public juce::Component,
                    public DovContListener,
                    public juce::ChangeListener,
                    public dovbutListener,
                    private juce::Timer
{
public:
    explicit PrgSelClass (MivaroAudioProcessor* processor);
    ~PrgSelClass() override;

    void addListener (PrgSelListener* listener);

    void show (int channel, int x, int y, int w, int h);
    void hide();

    /** Program n of the channel, with the map's values; only for the followed channel. */
    void showProgram (int channel, int program);

    /** showProgram 50 ms after the last of a burst of requests. */
    void scheduleProgramDisplay (int channel, int program);

    /** A value of a row changed elsewhere (or here): the controls bound to it
        show it; the followed channel's program row reschedules the display. */
    void updateFromParameter (int row, int value);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void dovContChanged (DovCont* source, juce::int64 eventWord) override;
    /** EXIT: the page goes as a press on its display makes it go. */
    void dovButtonClicked (DovBut* source, int buttonId) override;

    /** The display and the edits due now: the timers' work, callable directly. */
    void flushDisplayRequest();
    void flushPendingEdits();

    //==============================================================================
    static constexpr int numControls = 50;
    static constexpr int screenId = 122;
    static constexpr int organKind = 99;
    static constexpr int coalescingMs = 50;

    static bool isOrganController (int controller) noexcept;
    static juce::String footageText (int drawbar);

    DovCont& getControl (int index) noexcept { return *controls[index]; }
    int getNumControlsInUse() const noexcept { return inUse; }
    int getFirstSwitchIndex() const noexcept { return firstSwitch; }
    int getPreviewKind() const noexcept { return previewKind; }
    int getFollowedChannel() const noexcept { return followedChannel; }
    int getShownProgram() const noexcept { return shownProgram; }
    bool isShown() const noexcept { return shown; }
    bool isDisplayPending() const noexcept { return pending; }
    LCD_Comp& getDisplay() noexcept { return *display; }
    DovLabel& getNameLine() noexcept { return *nameLine; }
    DovBut& getExitButton() noexcept { return *exitButton; }
    const juce::Image& getPreviewImage() const noexcept { return previewImage; }
    /** The controls in use bound to a row. */
    juce::Array<DovCont*> controlsForRow (int row) const;

private:
    struct StripDef
    {
        const char* label;
        int slot, x, y, w, h, style;
    };

    void timerCallback() override { flushDisplayRequest(); }

    void buildLayout();
    void buildStrip (const StripDef* defs, int count, bool copyBackgrounds);
    void buildDrawbarsAndSwitches();
    void layoutStandardControllers();
    void layoutOrganControllers();
    void buildControllerControls (bool organ);
    void useControl (int index, const juce::String& label, int row, int minimum, int maximum, int style, bool copyBackground);
    void renderPreviewBackground();
    void paintStandardBackground (juce::Graphics& g);
    void paintOrganBackground (juce::Graphics& g);
    void valueChanged (int row, int value);
    void sendEdit (int row, int value);
    void showParameterName (int row);

    /** The 50 ms window of the edits: its end sends what came in meanwhile. */
    struct EditWindow : public juce::Timer
    {
        explicit EditWindow (PrgSelClass& p) : page (p) {}
        void timerCallback() override { page.flushPendingEdits(); }
        PrgSelClass& page;
    };

    MivaroAudioProcessor& processor;
    MidiCntrState& engine;
    juce::Array<PrgSelListener*> listeners;
    juce::CriticalSection listenerLock;

    bool shown = false;
    juce::Rectangle<int> storedBounds;
    bool pending = false;
    int requestedChannel = 0, requestedProgram = 0;
    int followedChannel = 0, shownProgram = 0;

    std::unique_ptr<LCD_Comp> display;
    std::unique_ptr<DovLabel> nameLine;
    std::unique_ptr<DovBut> exitButton;
    juce::OwnedArray<DovCont> controls;
    std::array<int, numControls> rows {}, X {}, Y {}, W {}, H {};
    std::array<juce::uint8, 128> styleTable {};
    juce::Image previewImage, backgroundImage;

    int pageWidth = 0, pageHeight = 0;
    int inUse = 0, firstSwitch = 0;
    int previewKind = 0, lastRenderedKind = -1;
    juce::Rectangle<int> renderedSize;

    EditWindow editWindow { *this };
    std::map<int, int> pendingEdits; // row -> the last value not yet sent

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrgSelClass)
};
