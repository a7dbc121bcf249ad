#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "Main_Class/TimerDeadline.h"
#include "setup_editor/ArpPageHost.h"
#include "setup_editor/SetupPage.h"
#include "transfer/BulkReceiveSequence.h"
#include "widgets/DovBut.h"
#include "widgets/EventWord.h"
#include "widgets/Message_Box.h"

class InfoDescClass;
class LCD_Comp;
class MidiCntrState;
class ObjMultiClass;
class TavCont;
class progBarSM;

/** The setup edit screen (screen 114): zone buttons, page tabs, the setup's
    LCD and info text, and one page at a time in the page area. It keeps the
    current zone, asks the instrument for what the open page shows, applies the
    setup edit buffer's update codes to the page, relays the pages' value-popup
    requests to the hub, and runs zone duplicate and delete.

    The hub builds it once and then shows, hides and restores it. Everything
    runs on the message thread. */
class SetupEdit : public juce::Component,
                  public MSGBListener,
                  public juce::ChangeListener,
                  public dovbutListener,
                  public juce::ChangeBroadcaster,
                  private juce::Timer
{
public:
    explicit SetupEdit (MidiCntrState* engineToUse);
    ~SetupEdit() override;

    /** Page types: the tab ids, and what createPage builds. */
    enum PageType
    {
        zonePage = 0,
        commonPage = 1,
        wheelPage = 2,
        sliderPage = 3,
        switchPage = 4,
        riffPage = 5,
        multiFxPage = 6,
        swPedalPage = 8,
        padsPage = 9,
        arpPage = 11,
        keysPage = 12,
        ccPedalPage = 13,
        pressurePage = 14,
        mixPage = 15,
        knobPage = 17,
        ribbonPage = 18
    };

    static constexpr int screenId = 114;
    static constexpr int exitId = 1111, writeId = 969, importZoneId = 968, duplicateId = 970, deleteZoneId = 1116;
    static constexpr int exitKind = 13, writeKind = 20, importZoneKind = 22;
    static constexpr int numTabs = 16;
    static constexpr int maxZones = 16;

    /** The page area every page is given, in the content's coordinates. */
    static juce::Rectangle<int> pageArea() noexcept { return { 110, 160, 840, 500 }; }

    /** Where the 950-pixel content starts on a screen of that width: at 0 up
        to the width the layout is drawn for, centred on a wider screen. */
    static int contentLeftFor (int width) noexcept;

    /** The content area on the screen as it is now, and the page area in it. */
    juce::Rectangle<int> getContentArea() const noexcept;
    juce::Rectangle<int> getPageArea() const noexcept { return pageArea().translated (getContentArea().getX(), 0); }

    /** The page factory's table: a new page of the type, or null for a type
        without a page class (the arpeggiator host is made by makeArpHost). */
    static std::unique_ptr<SetupPage> makePage (int pageType, MidiCntrState* engine);

    //==============================================================================
    /** Opens the editor anew: zone 1, the ZONE page, setup number n on the
        LCD (none for 0); asks for zone 1's data. */
    void showScreen (int n, int x, int y, int w, int h);

    /** Parks the editor; it keeps its pages and keeps taking update codes. */
    void hideScreen();

    /** Shows the editor again after a dialog, at the bounds it had, or at a
        new area after a window change, keeping the zone, the page and the
        number shown (n above 0 replaces the number). Asks for nothing. */
    void restoreScreen (int n);
    void restoreScreen (int n, juce::Rectangle<int> area);

    void createPage (int zone, int pageType);
    void deleteAllPages();
    void selectZone (int zone);
    void refreshZoneButtons (int zoneCount, int markedZone);
    void handleUpdateCode (int code);
    void closeArpEditor();

    /** A receiving run: the zones first .. first + length - 1 are fetched one
        after the other behind a progress box; length 0 does nothing. With no
        output port open nothing is asked and the user is told so; a zone
        that does not come within the reply time-out ends the run with a
        notice. Either way the page shows the setup as held here. */
    void showProgressBox (int firstZone, int length);
    void closeProgressBox();

    /** How long the run waits for a zone before it gives up: as long as any
        other request to the instrument. */
    static constexpr int zoneReplyTimeoutMs = BulkReceiveSequence::replyTimeoutMs;
    /** The wait for one zone of a run (tests may change it). */
    int zoneWaitMs = zoneReplyTimeoutMs;

    /** The id of a notice box: text and OK, nothing else follows. */
    static constexpr int noticeBoxId = 30;

    void postEventWord (int kind, int context, int index, int d, int value);

    //==============================================================================
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void dovButtonClicked (DovBut* button, int id) override;
    void msgBoxOk (Message_Box* box, int boxId) override;
    void msgBoxCancel (Message_Box* box, int boxId) override;
    void msgBoxTimedOut (Message_Box* box, int boxId) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    //==============================================================================
    /** The edit buffer's zone count, held to 1..16 whatever the instrument said. */
    int getZoneCount() const;
    int getCurrentZone() const noexcept { return currentZone; }
    int getPageType() const noexcept { return pageType; }
    int getShownNumber() const noexcept { return shownNumber; }
    SetupPage* getPage() const noexcept { return page.get(); }
    ArpPageHost* getArpHost() const noexcept { return arpHost.get(); }
    progBarSM* getProgressBox() const noexcept { return progressBox.get(); }
    Message_Box* getMessageBox() const noexcept { return messageBox.get(); }
    bool isReceiving() const noexcept { return receiving; }

    /** The page control that asked for the value popup last (null once gone). */
    TavCont* getPopupControl() const noexcept { return popupControl.getComponent(); }

    DovBut* getZoneButton (int zone) const noexcept { return zoneButtons[zone]; }
    DovBut* getTab (int index) const noexcept { return tabs[index]; }
    DovBut* getTabForPage (int type) const noexcept;
    DovBut* getExitButton() const noexcept { return commandButtons[0]; }
    DovBut* getCommandButton (int id) const noexcept;
    LCD_Comp* getLcd() const noexcept { return lcd.get(); }
    InfoDescClass* getInfoBox() const noexcept { return infoBox.get(); }

    EventList events;

    /** Builds the arpeggiator editor for the ARP page (tests may replace it). */
    ArpHostFactory makeArpHost;

private:
    struct Run
    {
        int first = 0;
        int length = 0;
        int received = 0;
    };

    ObjMultiClass& multi() const;
    void openPage (int zone, int type, bool sendRequests);
    void requestPageData (int type);
    void openArpEditor (int zone);
    void arpExitClicked();
    void reloadOpenPageFor (int zone);
    void handleZoneCode (int zone);
    void handleControllerCode (int zone);
    void advanceRun (int zone);
    void requestRunZone (int zone);
    void whenListening (std::function<void()> send);
    void sendHeldRequests();
    void relayPageEvents();
    void relayArpEvents();
    void relayWords (EventList& words, TavCont* control, bool takesPicks);
    void showLcd();
    void placeChildren();
    void keepBoxesOnTop();

    /** Takes a child out and deletes its owner once the notification in
        progress has returned (a box or host may be closed from its own
        callback). */
    void retire (std::shared_ptr<void> owner, juce::Component& child);

    // zone duplicate and delete
    void openZoneBox (int buttonId);
    void showZoneBox (int boxId, const juce::String& text);
    void showNotice (const juce::String& text);
    void runEndedEarly (const juce::String& reason);
    juce::String runCaption() const;
    void timerCallback() override;
    /** Why the setup of `count` zones cannot take the operation, or empty. */
    juce::String zoneRefusal (int buttonId, int count) const;
    /** The notice of a duplicate or delete refused off-line. */
    juce::String offLineRefusal (int buttonId) const;
    void duplicateTimedOut();
    void deleteTimedOut();
    void closeMessageBox();

    static bool isZoneBound (int type) noexcept;

    MidiCntrState* const engine;
    juce::OwnedArray<DovBut> commandButtons;
    juce::Component::SafePointer<TavCont> popupControl;
    juce::Rectangle<int> storedBounds;
    juce::OwnedArray<DovBut> zoneButtons;
    std::unique_ptr<LCD_Comp> lcd;
    juce::OwnedArray<DovBut> tabs;
    std::unique_ptr<SetupPage> page;
    std::unique_ptr<ArpPageHost> arpHost;
    int pageType = zonePage;
    std::unique_ptr<Message_Box> messageBox;
    std::unique_ptr<progBarSM> progressBox;
    bool receiving = false;
    Run run;
    TimerDeadline runDeadline;
    static constexpr int mutedPollMs = 50;
    /** Requests waiting for the input to listen again, oldest first. */
    std::vector<std::function<void()>> heldRequests;
    struct HeldRequestTimer : public juce::Timer
    {
        std::function<void()> onTick;
        void timerCallback() override { onTick(); }
    };
    HeldRequestTimer heldRequestTimer;
    std::unique_ptr<InfoDescClass> infoBox;
    int currentZone = 0;
    int shownNumber = 0;
    int zoneCountAtCommand = 0; // the count the last zone command was sent for
    juce::Rectangle<int> lcdBacking;
    std::vector<std::shared_ptr<void>> retired;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetupEdit)
};
