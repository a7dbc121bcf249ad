/*
 * The setup editor screen: command buttons, zone buttons, a column of page tabs, an LCD and an
 * info box around one page, or the arpeggiator host, at a time. A tab or zone click rebuilds or
 * re-targets the page, then asks the engine for that page's data, holding requests in a queue
 * while input is muted. Answers arrive as update codes from the multi edit buffer, and
 * handleUpdateCode reloads the open page from them. The MIX page opens a progress box that fetches
 * zones one at a time, in order, each with a deadline. Events from the page and arp host are
 * forwarded to this editor's own listeners as event words.
 */
#include "setup_editor/SetupEdit.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "MIDI_Folder/MIDI_PORTS_IO.h"
#include "arp_editor/Edit_Arp.h"
#include "object_model/ObjMultiClass.h"
#include "setup_editor/Setp_Common.h"
#include "setup_editor/Setp_FX.h"
#include "setup_editor/Setp_Mix.h"
#include "setup_editor/Setp_Riff.h"
#include "setup_editor/Setp_Zone.h"
#include "setup_editor/SetupControllerPages.h"
#include "transfer/progBarSM.h"
#include "widgets/InfoDescClass.h"
#include "widgets/LCD_Comp.h"
#include "widgets/TavCont.h"

namespace
{
// The page type doubles as the tab button's id: getTabForPage finds a tab by it and a tab click
// passes it to createPage.
struct SetupTabInfo
{
    const char* caption;
    int pageType;
};

// The column of tabs down the left side; the riff and pads pages, which the
// column has no room for, get their tabs in the free space right of the LCD.
constexpr SetupTabInfo setupTabTable[SetupEdit::numTabs] = {
    { "ZONE", SetupEdit::zonePage },      { "MIX", SetupEdit::mixPage },
    { "COMMON", SetupEdit::commonPage },  { "MULTI FX", SetupEdit::multiFxPage },
    { "WHEEL", SetupEdit::wheelPage },    { "SW PEDAL", SetupEdit::swPedalPage },
    { "CC PEDAL", SetupEdit::ccPedalPage }, { "PRESSURE", SetupEdit::pressurePage },
    { "SWITCH", SetupEdit::switchPage },  { "SLIDER", SetupEdit::sliderPage },
    { "KNOB", SetupEdit::knobPage },      { "KEYS", SetupEdit::keysPage },
    { "RIBBON", SetupEdit::ribbonPage },  { "ARP", SetupEdit::arpPage },
    { "RIFF", SetupEdit::riffPage },      { "PADS", SetupEdit::padsPage },
};

// Index 14 (RIFF) and 15 (PADS) fall outside the column.
constexpr int setupColumnTabs = 14;

// Column tab 3 lands at {10, 265, 87, 35}; tab 15 (PADS) at {800, 84, 100, 35}. Both are relative
// to the content's left edge.
juce::Rectangle<int> setupTabBounds (int k)
{
    if (k < setupColumnTabs)
        return { 10, 160 + 35 * k, 87, 35 };

    return { 690 + 110 * (k - setupColumnTabs), 84, 100, 35 };
}

struct SetupCommandInfo
{
    // x is an offset from the content's left edge; EXIT's x is never read, since placeChildren
    // places EXIT on its own.
    const char* caption;
    int id;
    int x;
};

// placeChildren reads this table by the same index as commandButtons, so the constructor must add
// the buttons in this order.
constexpr SetupCommandInfo setupCommandTable[] = {
    { "EXIT", SetupEdit::exitId, 0 },
    { "WRITE", SetupEdit::writeId, 140 },
    { "IMPORT ZONE", SetupEdit::importZoneId, 580 },
    { "DUPLICATE", SetupEdit::duplicateId, 690 },
    { "DELETE ZONE", SetupEdit::deleteZoneId, 800 },
};

// The LCD's offset within the content area, before placeChildren adds the content's left edge.
constexpr int setupLcdX = 294, setupLcdY = 14;
constexpr juce::uint32 setupScreenColour = 0xff191919;

// Drawn for a screen 1024 wide; a wider one centres the 950-pixel content as
// the other screens do, with EXIT right of the pages, level with where it
// stands at that size.
constexpr int setupDrawnWidth = 1024, setupContentWidth = 950;
// setupExitY is held to the screen height less 46 on short screens.
constexpr int setupExitWidth = 60, setupExitHeight = 36, setupExitY = 634;

std::unique_ptr<DovBut> makeSetupButton (const juce::String& caption, int id, bool noPressedLook)
{
    return std::make_unique<DovBut> (caption, id, 7, noPressedLook, 12.0f, 20);
}
} // namespace

//==============================================================================
SetupEdit::SetupEdit (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
    // Opaque because paint fills the whole area first.
    setOpaque (true);
    makeArpHost = &Edit_Arp::makePageHost;
    // The tick drains requests held while input was muted; whenListening starts it.
    heldRequestTimer.onTick = [this] { sendHeldRequests(); };

    for (auto& c : setupCommandTable)
    {
        // Every command except EXIT gets noPressedLook set.
        auto* b = commandButtons.add (makeSetupButton (c.caption, c.id, c.id != exitId).release());
        addAndMakeVisible (b);
        b->addListener (this);
    }

    for (int i = 0; i < maxZones; ++i)
    {
        // Ids run from 0, captions from 1: button 0 reads "1". Only the first four show until
        // refreshZoneButtons learns the zone count.
        auto* b = zoneButtons.add (makeSetupButton (juce::String (i + 1), i, false).release());
        addChildComponent (b);
        b->setVisible (i < 4);
        b->addListener (this);
    }

    lcd = std::make_unique<LCD_Comp> (1, 212, 104);
    addAndMakeVisible (*lcd);
    lcd->setPositionAndScale (14, 14, 1.0f);
    // A placeholder until showLcd fills in the setup's number, category and name.
    lcd->setDisplay (0, 0, 0, "Nam", {}, {}, {});

    for (int k = 0; k < numTabs; ++k)
    {
        auto* b = tabs.add (makeSetupButton (setupTabTable[k].caption, setupTabTable[k].pageType, false).release());
        addAndMakeVisible (b);
        b->addListener (this);
    }

    // The zone page stands ready from the start; its data is asked for when
    // the editor is first shown, not while it is hidden.
    openPage (0, zonePage, false);

    // Built after the page and before placeChildren, which reads the LCD's position to place this
    // box and also moves the page.
    infoBox = std::make_unique<InfoDescClass> (InfoDescClass::setupKind, true, true, engine);
    infoBox->backgroundColour = 0x22000000;
    addAndMakeVisible (*infoBox);
    placeChildren();

    // Listening starts last, once every child an update code can touch exists.
    multi().addChangeListener (this);
}

SetupEdit::~SetupEdit()
{
    // Stopped first so no deadline tick can reach a half-destroyed editor.
    stopTimer();
    multi().removeChangeListener (this);

    if (messageBox != nullptr)
        messageBox->removeListener (this);

    if (progressBox != nullptr)
        progressBox->removeChangeListener (this);

    deleteAllPages();
    // Frees retired boxes now: the queued clear in retire finds its SafePointer null once this
    // editor is gone.
    retired.clear();
}

ObjMultiClass& SetupEdit::multi() const
{
    // Requires the engine's model to hold a multi edit buffer; it is dereferenced without a check.
    return *engine->model.multiEdit;
}

int SetupEdit::getZoneCount() const
{
    // The count comes from the instrument: hold it to what the screen has.
    return juce::jlimit (1, maxZones, multi().getZoneCount());
}

DovBut* SetupEdit::getTabForPage (int type) const noexcept
{
    for (auto* t : tabs)
        if (t->getButtonId() == type)
            return t;

    // Null when no tab carries that page type.
    return nullptr;
}

DovBut* SetupEdit::getCommandButton (int id) const noexcept
{
    for (auto* b : commandButtons)
        if (b->getButtonId() == id)
            return b;

    return nullptr;
}

// The pages that follow the current zone through setZone. MIX, COMMON, MULTI FX, RIBBON and ARP
// are not among them; RIBBON is always set to zone 0 instead.
bool SetupEdit::isZoneBound (int type) noexcept
{
    switch (type)
    {
        case zonePage:
        case wheelPage:
        case sliderPage:
        case switchPage:
        case riffPage:
        case swPedalPage:
        case padsPage:
        case keysPage:
        case ccPedalPage:
        case pressurePage:
        case knobPage:
            return true;
        default:
            return false;
    }
}

std::unique_ptr<SetupPage> SetupEdit::makePage (int type, MidiCntrState* engine)
{
    switch (type)
    {
        case zonePage:
            return std::make_unique<Setp_Zone> (engine);
        case mixPage:
            return std::make_unique<Setp_Mix> (engine);
        case commonPage:
            return std::make_unique<Setp_Common> (engine);
        case multiFxPage:
            return std::make_unique<Setp_FX> (engine);
        case riffPage:
            return std::make_unique<Setp_Riff> (engine);
        default:
            return makeSetupControllerPage (type, engine);
    }
}

//==============================================================================
void SetupEdit::showScreen (int n, int x, int y, int w, int h)
{
    // The screen it replaces is remembered as the previous screen.
    engine->previousScreenId = engine->currentScreenId;
    engine->currentScreenId = screenId;
    shownNumber = n;
    setBounds (x, y, w, h);

    // A notice left from an earlier visit tells of nothing shown now.
    if (messageBox != nullptr && messageBox->boxId == noticeBoxId)
        closeMessageBox();

    // Always back on the ZONE page of zone 1; each way asks for zone 1 once.
    if (pageType != zonePage || page == nullptr)
    {
        // Set before createPage: the request it sends reads currentZone when it runs, which may be
        // later if input is muted.
        currentZone = 0;
        refreshZoneButtons (getZoneCount(), 0);
        createPage (0, zonePage);
    }
    else
    {
        selectZone (0);
    }

    placeChildren();
    showLcd();
    setVisible (true);
    repaint();
}

void SetupEdit::hideScreen()
{
    closeArpEditor();

    // Stored only while visible, so a second hide does not store the off-screen rectangle below.
    if (isVisible())
        storedBounds = getBounds();

    setVisible (false);
    // Parked off-screen at a small size.
    setBounds (-4150, -3000, 50, 50);
}

void SetupEdit::restoreScreen (int n)
{
    restoreScreen (n, storedBounds);
}

void SetupEdit::restoreScreen (int n, juce::Rectangle<int> area)
{
    // A window change re-places the editor that is already the current screen.
    if (engine->currentScreenId != screenId)
    {
        engine->previousScreenId = engine->currentScreenId;
        engine->currentScreenId = screenId;
    }

    // 0 or below keeps the setup number already shown.
    if (n > 0)
        shownNumber = n;

    setBounds (area);

    // The ARP page does not survive a hide: come back to the zone it was on.
    if (pageType == arpPage && arpHost == nullptr)
        createPage (currentZone, zonePage);

    placeChildren();
    showLcd();
    setVisible (true);
    repaint();
}

// Zero up to a width of 1024, then centred: width 1280 gives jlimit(0, 256, 165) = 165; width 1024
// gives jlimit(0, 0, 37) = 0, so at the drawn size nothing moves.
int SetupEdit::contentLeftFor (int width) noexcept
{
    return juce::jlimit (0, juce::jmax (0, width - setupDrawnWidth), (width - setupContentWidth) / 2);
}

juce::Rectangle<int> SetupEdit::getContentArea() const noexcept
{
    return { contentLeftFor (getWidth()), 0, setupContentWidth, getHeight() };
}

void SetupEdit::placeChildren()
{
    const int left = contentLeftFor (getWidth());

    for (int i = 0; i < commandButtons.size(); ++i)
        if (setupCommandTable[i].id != exitId)
            commandButtons[i]->setButtonBounds (left + setupCommandTable[i].x, 14, 100, 35);

    // Zone button i sits 52 pixels after the one before; zone 3 (i = 2) is at left + 218.
    for (int i = 0; i < maxZones; ++i)
        zoneButtons[i]->setButtonBounds (left + 114 + 52 * i, 130, 48, 30);

    for (int k = 0; k < numTabs; ++k)
    {
        const auto r = setupTabBounds (k).translated (left, 0);
        tabs[k]->setButtonBounds (r.getX(), r.getY(), r.getWidth(), r.getHeight());
    }

    lcd->setPositionAndScale (left + setupLcdX, setupLcdY, 1.0f);
    infoBox->setPanelBounds (left + 10, lcd->posY + 34, 238, 80);
    // The dark area painted behind the LCD, taken from the LCD's position just set.
    lcdBacking = { lcd->posX, lcd->posY, 280, 150 };

    // Moved, not laid out again: a page keeps where its rows are scrolled to.
    if (page != nullptr)
        page->setTopLeftPosition (getPageArea().getPosition());

    // Right of the pages (their scroll bars reach down to EXIT's height),
    // within the screen however narrow.
    const int exitX = juce::jmax (0, juce::jmin (getWidth() - setupExitWidth, getPageArea().getRight() + 2));
    // On a 600-high screen EXIT moves up to y = 554.
    const int exitY = juce::jmax (0, juce::jmin (getHeight() - 46, setupExitY));
    getExitButton()->setButtonBounds (exitX, exitY, setupExitWidth, setupExitHeight);
}

void SetupEdit::showLcd()
{
    juce::String name;
    {
        // The name is copied into a local under the buffer's lock.
        const juce::ScopedLock sl (multi().getLock());
        name = multi().getCommon().getMultiName();
    }

    lcd->setDisplay (shownNumber, multi().getCategory(), 0, name, {}, {}, {});
}

//==============================================================================
void SetupEdit::createPage (int zone, int type)
{
    openPage (zone, type, true);
}

void SetupEdit::openPage (int zone, int type, bool sendRequests)
{
    // Deleting first drops the old page's listener and closes any arp editor before the new page
    // arrives.
    deleteAllPages();

    if (type == arpPage)
    {
        openArpEditor (zone);
    }
    else if (auto made = makePage (type, engine))
    {
        page = std::move (made);
        addChildComponent (*page);
        const auto area = getPageArea();
        // Bounds are set while the page is still hidden, then it is shown.
        page->setScreenBounds (1.0f, area.getX(), area.getY(), area.getWidth(), area.getHeight());
        page->setVisible (true);

        // Each kind of page gets its first fill from the edit buffer here, before any answer to
        // requestPageData arrives.
        if (isZoneBound (type))
            page->setZone (zone);
        else if (type == commonPage || type == multiFxPage)
            page->reloadControls();
        else if (type == ribbonPage)
            page->setZone (0); // the ribbon belongs to the setup
        else if (type == mixPage)
            page->reloadZones(); // the buffer's zones, as the ZONE page reads them, until the instrument's arrive

        page->addChangeListener (this);
    }

    // Set even when no page could be made, so later codes and clicks act for this type.
    pageType = type;

    // Asked for also while a tab's page class is missing: the edit buffer
    // then holds the data when the page comes.
    if (sendRequests)
        requestPageData (type);

    auto* exit = getExitButton();
    // The arp host has an exit button of its own, which dovButtonClicked checks first.
    exit->setVisible (arpHost == nullptr);
    // Turning the flag off and on again changes it, which raises EXIT above the page just added;
    // the boxes are then raised above EXIT.
    exit->setAlwaysOnTop (false);
    exit->setAlwaysOnTop (true);
    keepBoxesOnTop();
}

void SetupEdit::requestPageData (int type)
{
    // The zone run holds its own requests while the input is quiet.
    if (type == mixPage)
        showProgressBox (0, getZoneCount());

    // The lambda reads currentZone when it runs, not when it is queued.
    whenListening ([this, type]
                   {
                       switch (type)
                       {
                           case zonePage:
                               engine->requestZoneData (currentZone);
                               break;

                           case commonPage:
                               engine->requestEditCommon();
                               // COMMON also takes the first zone's image.
                               engine->requestZoneImage (0);
                               break;

                           case multiFxPage:
                               engine->requestEditZones();
                               break;

                           case ribbonPage:
                               engine->requestEditCommon();
                               break;

                           case mixPage:
                               // Every zone comes in the run; the current zone's other data besides.
                               engine->requestZoneControllerTable (currentZone);
                               engine->requestEditZones();
                               engine->requestEditMultiInfo();
                               break;

                           default:
                               if (isZoneBound (type))
                                   engine->requestZoneImage (currentZone);
                               break;
                       }
                   });
}

// Runs send at once while input is live; otherwise it queues the send and polls every mutedPollMs
// until input is live again.
void SetupEdit::whenListening (std::function<void()> send)
{
    // Input is ignored for a while after an edit-mode change (MULTI, then
    // EDIT at once): answers to requests sent then would be dropped.
    if (! engine->inputMuted)
    {
        send();
        return;
    }

    heldRequests.push_back (std::move (send));
    heldRequestTimer.startTimer (mutedPollMs);
}

void SetupEdit::sendHeldRequests()
{
    if (engine->inputMuted)
        return;

    heldRequestTimer.stopTimer();
    // Moved out before the sends run, so a request queued during them goes into a fresh list, not
    // the one being walked; the clear leaves the moved-from vector in a known empty state.
    auto due = std::move (heldRequests);
    heldRequests.clear();

    for (auto& send : due)
        send();
}

void SetupEdit::deleteAllPages()
{
    if (page != nullptr)
    {
        // The listener is removed before the page is destroyed.
        page->removeChangeListener (this);
        page = nullptr;
    }

    closeArpEditor();
}

void SetupEdit::keepBoxesOnTop()
{
    // The message box is raised after the progress box, so it ends up in front of it.
    for (juce::Component* box : { (juce::Component*) progressBox.get(), (juce::Component*) messageBox.get() })
    {
        if (box != nullptr)
        {
            box->setAlwaysOnTop (true);
            box->toFront (false);
        }
    }
}

//==============================================================================
void SetupEdit::selectZone (int zone)
{
    const int count = getZoneCount();
    // A zone past the end is held to the last one: zone 7 with 4 zones selects zone 3.
    const int z = juce::jlimit (0, count - 1, zone);

    currentZone = z;
    refreshZoneButtons (count, z);

    if (page != nullptr && isZoneBound (pageType))
        page->setZone (z);

    // COMMON reloads at once from the buffer and asks for no zone data.
    if (pageType == commonPage && page != nullptr)
    {
        engine->requestEditCommon();
        engine->requestEditMaster();
        page->reloadControls();
        return;
    }

    // The ribbon has no per-zone data beyond the first zone.
    if (pageType == ribbonPage)
    {
        // Any other zone only moves the button mark.
        if (z == 0 && page != nullptr)
        {
            page->setZone (0);
            engine->requestEditCommon();
        }

        return;
    }

    engine->requestZoneData (z);

    if (pageType == multiFxPage && page != nullptr)
        page->reloadControls();
    else
        repaint();
}

void SetupEdit::refreshZoneButtons (int zoneCount, int markedZone)
{
    const int count = juce::jlimit (1, maxZones, zoneCount);

    for (int i = 0; i < maxZones; ++i)
    {
        auto* b = zoneButtons[i];
        b->setVisible (i < count);

        // Every lit button is cleared before one is marked; a markedZone out of range marks none.
        if (b->isLit())
            b->setToggle (false);
    }

    if (juce::isPositiveAndBelow (markedZone, maxZones))
        zoneButtons[markedZone]->setToggle (true);

    // Offered only where the edit buffer will take them: a duplicate below
    // 16 zones, a delete above 4.
    getCommandButton (deleteZoneId)->setVisible (count > 4);
    getCommandButton (duplicateId)->setVisible (count < maxZones);
}

//==============================================================================
void SetupEdit::handleUpdateCode (int code)
{
    // The branch order decides which case takes a code that more than one test would match.
    if (code == ObjMultiClass::codeDescription)
    {
        infoBox->readMultiInfo (multi().getDescription());
    }
    else if (code == ObjMultiClass::codeZoneArrays)
    {
        if (page != nullptr)
        {
            if (pageType == multiFxPage)
                page->reloadControls();

            // Every open page gets the FX channel reload; MULTI FX also reloads all its controls
            // first.
            page->reloadFXChannel();
        }
    }
    else if (juce::isPositiveAndBelow (code, maxZones))
    {
        handleZoneCode (code);
    }
    else if (code == ObjMultiClass::codeCommon)
    {
        const int count = getZoneCount();

        // The zone count can shrink: with 4 zones left and zone 6 current, zone 3 is selected.
        if (currentZone >= count)
            selectZone (count - 1);
        else
            refreshZoneButtons (count, currentZone);

        if (page != nullptr && pageType == commonPage)
            page->reloadControls();

        if (page != nullptr && pageType == ribbonPage)
        {
            page->applySections();
            // The ribbon page also asks for the first zone's image, which the ribbon shows.
            engine->requestZoneImage (0);
        }

        showLcd();
    }
    else if (code >= ObjMultiClass::codeSwitchKeysBase
             && juce::isPositiveAndBelow (code - ObjMultiClass::codeSwitchKeysBase, maxZones))
    {
        handleControllerCode (code - ObjMultiClass::codeSwitchKeysBase);
    }
    // Anything else names no zone the screen has: ignored.
}

void SetupEdit::handleZoneCode (int zone)
{
    // The buffer rewrote the current zone while storing it: the instrument
    // gets the zone as the buffer now holds it.
    if (multi().isZoneFixedUp (currentZone))
    {
        multi().clearZoneFixedUp (currentZone);
        juce::MemoryBlock image;
        multi().getZoneImage (currentZone, image);
        engine->sendMultiZone (image, currentZone);
    }

    if (page != nullptr)
        page->reloadZones();

    // The ribbon shows the first zone's entries whichever zone is current.
    if (zone == currentZone || (pageType == ribbonPage && zone == 0))
        reloadOpenPageFor (zone);

    // During a run the answer moves the run on; otherwise the current zone's controller table is
    // asked for, and its answer comes back as a controller code handled by handleControllerCode.
    if (receiving)
        advanceRun (zone);
    else
        engine->requestZoneControllerTable (currentZone);
}

void SetupEdit::handleControllerCode (int zone)
{
    // Any zone's table may reload the page, but reloadOpenPageFor itself acts only for the current
    // zone, or zone 0 on the ribbon page.
    reloadOpenPageFor (zone);

    // The table is the one zone's: only the zone shown takes it.
    if (zone == currentZone && page != nullptr)
    {
        page->reloadSinglePad (zone);
        page->refreshControllerRows (zone);
    }
}

void SetupEdit::reloadOpenPageFor (int zone)
{
    if (arpHost != nullptr && zone == currentZone)
    {
        // The segment is copied under the lock and loaded into the arp host after the lock is
        // released; a missing zone leaves it empty.
        juce::MemoryBlock segment;
        {
            const juce::ScopedLock sl (multi().getLock());
            if (auto* z = multi().getZone (zone))
                z->getZoneSegment (segment);
        }
        arpHost->loadArpSegment (segment);
    }

    if (page == nullptr)
        return;

    // A page shows the current zone only, whatever zone the reply was for.
    if (isZoneBound (pageType))
    {
        if (zone == currentZone)
            page->setZone (zone);
    }
    else if (pageType == ribbonPage)
    {
        if (zone == 0)
            page->applySections();
    }
    else if (pageType == commonPage)
    {
        // MIX and MULTI FX pages are not reloaded here; handleZoneCode has already called
        // reloadZones for them.
        page->reloadControls();
    }
}

//==============================================================================
void SetupEdit::showProgressBox (int firstZone, int length)
{
    // An empty run opens no box.
    if (length <= 0)
        return;

    // A run still in progress is ended first.
    closeProgressBox();

    // Nothing can answer without an output port: there is nothing to wait for.
    if (! engine->isOutputOpen())
    {
        runEndedEarly (MidiCntrState::notConnectedNotice());
        return;
    }

    // The run fields are the first zone, the zone count and the count received so far.
    run = { firstZone, length, 0 };
    progressBox = std::make_unique<progBarSM> (length, 0, 0, getWidth(), getHeight());
    progressBox->setCaption (runCaption());
    addAndMakeVisible (*progressBox);
    progressBox->addChangeListener (this);
    // Set before the first request, which checks it when it is sent.
    receiving = true;
    keepBoxesOnTop();

    requestRunZone (firstZone);
}

void SetupEdit::requestRunZone (int zone)
{
    // An answer dropped while the input is quiet would end the run as if the
    // instrument were silent: the zone's wait starts once it listens again.
    stopTimer();

    whenListening ([this, zone]
                   {
                       // Skipped if the run ended or moved on while this request was held.
                       if (! receiving || zone != run.first + run.received)
                           return;

                       runDeadline.start (*this, zoneWaitMs);
                       engine->requestZoneImage (zone);
                   });
}

juce::String SetupEdit::runCaption() const
{
    // With first 0, received 2 and length 8 it reads "Receiving zone 3 ... (3 of 8)".
    return "Receiving zone " + juce::String (run.first + run.received + 1) + " from the instrument ("
           + juce::String (run.received + 1) + " of " + juce::String (run.length) + ").  Click to stop.";
}

void SetupEdit::timerCallback()
{
    // A true return ends the tick here without stopping the timer.
    if (runDeadline.restartIfEarly (*this))
        return;

    stopTimer();

    // The zone number shown is one-based: the zone still awaited, plus 1.
    if (receiving)
        runEndedEarly ("NO ANSWER from the instrument for zone " + juce::String (run.first + run.received + 1) + ".");
}

void SetupEdit::runEndedEarly (const juce::String& reason)
{
    closeProgressBox();

    // The page falls back to what the buffer holds.
    if (page != nullptr)
        page->reloadZones();

    showNotice (reason + "\nThe page shows the setup as held on this computer.");
}

void SetupEdit::advanceRun (int zone)
{
    // Only the zone the run is waiting for counts, so each zone is fetched
    // once and in order, whatever else arrives meanwhile.
    if (progressBox == nullptr || zone != run.first + run.received)
        return;

    ++run.received;
    const int next = run.first + run.received;

    // Run {first 0, length 4}: zone 0 arriving asks for zone 1, and so on until zone 3 fills the
    // bar. The run also ends early at the zone count: with first 2 and 4 zones, it ends after zone
    // 3.
    if (run.received < run.length && next < getZoneCount())
    {
        requestRunZone (next);
        progressBox->setCaption (runCaption());
        progressBox->setProgress (run.received);
    }
    else
    {
        stopTimer();
        // The bar is filled; receiving stays set until closeProgressBox runs.
        progressBox->setProgress (run.length);
    }
}

void SetupEdit::closeProgressBox()
{
    stopTimer();
    receiving = false;

    if (progressBox == nullptr)
        return;

    progressBox->removeChangeListener (this);
    // Taken before the move empties progressBox.
    auto* box = progressBox.get();
    // The box may be the broadcaster whose message is being delivered right now, so it is retired
    // rather than deleted here.
    retire (std::shared_ptr<void> (std::move (progressBox)), *box);
}

// shared_ptr<void> keeps each owned object's own deleter, so any kind of box can be retired.
void SetupEdit::retire (std::shared_ptr<void> owner, juce::Component& child)
{
    child.setVisible (false);
    removeChildComponent (&child);
    retired.push_back (std::move (owner));

    // Released on a later pass of the message loop; the SafePointer skips the release if the
    // editor was deleted first.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<SetupEdit> (this)]
                                     {
                                         if (safe != nullptr)
                                             safe->retired.clear();
                                     });
}

//==============================================================================
void SetupEdit::postEventWord (int kind, int context, int index, int d, int value)
{
    // Listeners read the words from events after the change message.
    events.add (EventWords::build (kind, context, index, d, value));
    sendChangeMessage();
}

void SetupEdit::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &multi())
    {
        // All pending codes are taken and handled in the order the buffer returns them.
        for (auto code : multi().takeUpdateCodes())
            handleUpdateCode ((int) code);
    }
    else if (page != nullptr && source == page.get())
    {
        relayPageEvents();
    }
    else if (arpHost != nullptr && source == &arpHost->getPanelBroadcaster())
    {
        relayArpEvents();
    }
    else if (progressBox != nullptr && source == progressBox.get())
    {
        // Done, or stopped by a click: the page shows what the setup holds now.
        closeProgressBox();

        if (page != nullptr)
            page->reloadZones();
    }
}

void SetupEdit::relayPageEvents()
{
    // Whether pick requests pass depends on the page; the zone page lets them through.
    relayWords (page->events, page->getPopupControl(), page->relaysPickRequests());
}

void SetupEdit::relayArpEvents()
{
    if (arpHost != nullptr)
        relayWords (arpHost->getPanelEvents(), arpHost->getPanelPopupControl(), true);
}

void SetupEdit::relayWords (EventList& words, TavCont* control, bool takesPicks)
{
    for (auto word : words)
    {
        const int kind = EventWords::eventKind (word);

        // Only the first popup word, or pick word where picks are taken, is forwarded; the rest of
        // the batch is dropped.
        if (kind == TavCont::popupKind || (kind == SetupPage::pickKind && takesPicks))
        {
            events.add (word);

            // A popup also records the control that raised it.
            if (kind == TavCont::popupKind)
                popupControl = control;

            words.clear();
            sendChangeMessage();
            return;
        }
    }

    // With nothing to forward, the batch is still emptied.
    words.clear();
}

void SetupEdit::dovButtonClicked (DovBut* button, int id)
{
    // Checked first, since that button belongs to the arp host, not to this editor's lists.
    if (arpHost != nullptr && button == &arpHost->getExitButton())
    {
        arpExitClicked();
        return;
    }

    // Ids repeat between zone buttons and tabs: tell them apart by identity.
    if (const int zone = zoneButtons.indexOf (button); zone >= 0)
    {
        // A hidden zone button, one past the zone count, does nothing.
        if (button->isVisible())
            selectZone (zone);
        return;
    }

    if (tabs.contains (button))
    {
        // The tab's id is its page type, so the page opens on the current zone.
        createPage (currentZone, id);
        return;
    }

    if (! commandButtons.contains (button))
        return;

    switch (id)
    {
        case exitId:
            postEventWord (exitKind, 0, 0, 0, 0);
            break;
        case writeId:
            postEventWord (writeKind, screenId, 0, 0, engine->getSelectedSetup());
            break;
        case importZoneId:
            // Import carries the current zone as well as the selected setup.
            postEventWord (importZoneKind, screenId, 0, currentZone, engine->getSelectedSetup());
            break;
        case duplicateId:
        case deleteZoneId:
            openZoneBox (id);
            break;
        default:
            break;
    }
}

//==============================================================================
void SetupEdit::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (setupScreenColour));

    // The backing is drawn 20 pixels shorter than lcdBacking's height.
    engine->feelAndLook.drawBlackBacking (g, lcdBacking.getX(), lcdBacking.getY(), lcdBacking.getWidth(),
                                          lcdBacking.getHeight() - 20, lcd->getWidth(), lcd->getHeight());

    for (auto* b : zoneButtons)
        b->drawShadow (g, 0, 0, 2.0f, 3.0f);

    const auto first = zoneButtons[0]->getBounds();
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ("Arial", 13.0f, juce::Font::plain));
    // The label ends just left of the first zone button, 60 pixels wide.
    g.drawText ("ZONE:", first.getX() - 60, first.getY(), 60, first.getHeight(), juce::Justification::centred);

    for (auto* b : tabs)
        b->drawShadow (g, 0, 0, 2.0f, 3.0f);

    for (auto* b : commandButtons)
        b->drawShadow (g, 0, 0, 2.0f, 3.0f);
}

void SetupEdit::resized()
{
    // Buttons, LCD and page move with the content's left edge.
    placeChildren();

    // What covers the whole screen follows its size.
    if (arpHost != nullptr)
        arpHost->setScreenBounds (1.0f, 0, 0, getWidth(), getHeight());

    if (progressBox != nullptr)
        progressBox->setBounds (getLocalBounds());

    if (messageBox != nullptr)
        messageBox->setBounds (getLocalBounds());
}
