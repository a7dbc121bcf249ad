// The setup edit screen against the simulated instrument: what it asks for,
// how it applies the answers, its zone buttons and its words to the hub.
#include "setup_editor/SetupEditFixture.h"

#include "setup_editor/Setp_Zone.h"
#include "transfer/progBarSM.h"
#include "widgets/InfoDescClass.h"
#include "widgets/LCD_Comp.h"

using namespace testsupport;

namespace
{
using SetupRequests = std::vector<SetupEditFixture::Request>;

constexpr int zoneStatusId = 2, zoneKeyLowId = 17, zoneKeyHighId = 18, zoneVolumeId = 26;

// Adds two helpers to the fixture: a lookup of the zone page, and a way to give every instrument
// zone its own values, so that a number on screen tells which zone's reply reached the page.
struct SetupEditScreen : public SetupEditFixture
{
    // EXPECT_NE only records a failure and lets the function go on, so callers use this only where
    // the editor is expected to show a Setp_Zone page.
    Setp_Zone& zonePage()
    {
        auto* page = dynamic_cast<Setp_Zone*> (editor->getPage());
        EXPECT_NE (page, nullptr);
        return *page;
    }

    /** Each zone active, with its own volume and key range, so the screen
        can show which zone it got. */
    void instrumentHoldsMarkedZones (int zones)
    {
        // Seed 11 fixes the rest of each zone record. Zone z gets status 2, volume 10+z and keys z
        // to 100+z, so zone 5 shows volume 15 and high key 105.
        instrumentHolds (zones, 11, [] (int z) -> ZoneFields
                         { return { { zoneStatusId, 2 }, { zoneVolumeId, 10 + z }, { zoneKeyLowId, z }, { zoneKeyHighId, 100 + z } }; });
    }

    // Given the marking above, the value read here minus 10 is the zone whose data the page holds.
    int shownVolume() { return zonePage().getRow (Setp_Zone::volumeRow)->getValue(); }
};
} // namespace

TEST_F (SetupEditScreen, ZoneDataIsFourRequestsInOrder)
{
    // Image, controller table, the per-zone arrays, the multi info.
    std::vector<int> expected;
    // Each request is one 13-byte SysEx frame (0xf0 … 0xf7) whose only changing bytes are the
    // sub-code and the zone. Only the image and the controller table carry zone 3; the arrays and
    // the multi info are asked with zone 0.
    for (auto [subCode, zone] : SetupRequests { { 2, 3 }, { 5, 3 }, { 1, 0 }, { 0x33, 0 } })
        for (int b : { 0xf0, 0x07, 0x46, 0x07, 0x00, 0x0b, 0, 0, 0, subCode, zone, 0, 0xf7 })
            expected.push_back (b);

    // The four frames must come back to back in the listed order, 52 bytes in all.
    EXPECT_EQ (toVector (capture ([&] { engine->requestZoneData (3); })), expected);
}

TEST_F (SetupEditScreen, OpeningAsksForTheFirstZoneOnceAndShowsTheInstrumentsCopy)
{
    instrumentHoldsMarkedZones (16);
    instrumentSetup.setDescription ("Split strings");
    // The local buffer is built unmarked with the default seed 3, so the checks below on volume
    // and high key show that the instrument's copy replaced it.
    localHolds (16);

    // Sub-code 5 for zone 0 is expected twice: once inside the four-request zone data and once
    // more when the arriving zone asks for its controller table. 51 is 0x33, the multi info.
    const auto heard = requestsOf ([&] { openEditor (4100); });

    // Zone 1's data once; the zone's arrival asks for its controller table.
    EXPECT_EQ (heard, (SetupRequests { { 2, 0 }, { 5, 0 }, { 1, 0 }, { 51, 0 }, { 5, 0 } }));
    EXPECT_EQ (editor->getCurrentZone(), 0);
    EXPECT_EQ (editor->getPageType(), SetupEdit::zonePage);
    EXPECT_EQ (shownVolume(), 10);
    EXPECT_TRUE (zonePage().isActive());
    EXPECT_EQ (zonePage().getRow (Setp_Zone::keyHighRow)->getValue(), 100);
    // The LCD shows the number passed to showScreen through openEditor.
    EXPECT_EQ (editor->getLcd()->number, 4100);
    EXPECT_TRUE (editor->getInfoBox()->getInfoText().contains ("Split strings"));
    EXPECT_TRUE (editor->getZoneButton (0)->isLit());
    EXPECT_EQ (engine->currentScreenId, SetupEdit::screenId);

    // Another zone: its data, then its controller table; the page follows.
    EXPECT_EQ (requestsOf ([&] { editor->getZoneButton (5)->notifyButtonListeners(); }),
               (SetupRequests { { 2, 5 }, { 5, 5 }, { 1, 0 }, { 51, 0 }, { 5, 5 } }));
    // 15 is 10 + 5, so zone 5's reply, not zone 0's, is on the page.
    EXPECT_EQ (shownVolume(), 15);
    EXPECT_EQ (zonePage().getZoneShown(), 5);
    EXPECT_TRUE (editor->getZoneButton (5)->isLit());
    EXPECT_FALSE (editor->getZoneButton (0)->isLit());
}

TEST_F (SetupEditScreen, ReceivingRunFetchesEveryZoneOnceInOrder)
{
    // Runs with the largest and the smallest zone count. The editor is dropped at the end of each
    // pass, so the next openEditor builds a fresh screen.
    for (int zones : { 16, 1 })
    {
        SCOPED_TRACE (zones);
        instrumentHoldsMarkedZones (zones);
        localHolds (zones);
        openEditor();
        settle();
        // The last zone is made current, so the run is still expected to fetch from zone 0 upward.
        editor->selectZone (zones - 1);

        // Switching to the mix page starts the receiving run over every zone.
        const auto heard = requestsOf ([&] { editor->createPage (editor->getCurrentZone(), SetupEdit::mixPage); });

        // Only zone image requests (sub-code 2) are compared, because controller tables and the
        // shared parts may be asked more than once.
        std::vector<int> zoneImages;
        for (auto [subCode, zone] : heard)
            if (subCode == 2)
                zoneImages.push_back (zone);

        // The expected list is 0 … zones-1, for example 0 to 15 for 16 zones. A zone skipped or
        // fetched twice fails the test.
        std::vector<int> everyZone ((size_t) zones);
        std::iota (everyZone.begin(), everyZone.end(), 0);
        EXPECT_EQ (zoneImages, everyZone);
        EXPECT_FALSE (editor->isReceiving());
        EXPECT_EQ (editor->getProgressBox(), nullptr);

        for (int z = 0; z < zones; ++z)
            EXPECT_TRUE (sameBytes (localZone (z), instrumentSetup.getZone (z))) << z;

        // The zone page shows each zone as the instrument has it.
        editor->createPage (0, SetupEdit::zonePage);
        // Visits zones 0, 5, 10 and 15 for 16 zones, or only zone 0 for one zone. Each must show
        // volume 10+z.
        for (int z = 0; z < zones; z += 5)
        {
            editor->selectZone (z);
            EXPECT_EQ (shownVolume(), 10 + z);
        }

        editor = nullptr;
    }
}

TEST_F (SetupEditScreen, ProgressBoxStaysUntilTheRunEndsOrIsClicked)
{
    instrumentHoldsMarkedZones (6);
    localHolds (6);
    openEditor();
    settle();

    // The instrument stops answering zone 3: the run waits there, over the
    // screen (for longer than this test takes).
    instrumentSetup.overrideReply (2, 3, {});
    // The long wait stops the run from giving up on zone 3 by timeout, so the box is still there
    // when it is checked.
    editor->zoneWaitMs = 60000;
    editor->createPage (0, SetupEdit::mixPage);
    settle();
    ASSERT_NE (editor->getProgressBox(), nullptr);
    // Progress 3: zones 0–2 have arrived and the run is stuck on zone 3.
    EXPECT_EQ (editor->getProgressBox()->getProgress(), 3);
    EXPECT_EQ (editor->getProgressBox()->getBounds(), editor->getLocalBounds());

    // Hidden and shown again, the box is still there; a click ends the run.
    editor->hideScreen();
    // Restoring after a hide must bring back the same unfinished run and its box, not a new run.
    editor->restoreScreen (0);
    ASSERT_NE (editor->getProgressBox(), nullptr);
    auto& box = *editor->getProgressBox();
    box.mouseDown (mouseEventAt (box, { 5.0f, 5.0f }));
    // The box is awaited with pumpUntil, since it need not be gone as soon as mouseDown returns.
    ASSERT_TRUE (pumpUntil ([&] { return editor->getProgressBox() == nullptr; }));
    // Once the run is over, an unasked zone 1 image is still stored. Its arrival asks for the
    // controller table of the current zone (0), not of zone 1.
    EXPECT_FALSE (editor->isReceiving());

    // A late reply is then applied as any other.
    EXPECT_EQ (requestsOf ([&] { instrument->reply (InstrumentSetup::dataReply (2, 1, instrumentSetup.getZone (1))); }),
               (SetupRequests { { 5, 0 } }));
}

TEST_F (SetupEditScreen, MalformedRepliesLeaveTheEditBufferAsItWas)
{
    instrumentHoldsMarkedZones (8);
    localHolds (8);
    openEditor();
    settle();
    // Zone 7 is current and 8 buttons are visible. Every malformed case below must leave both as
    // they are.
    editor->selectZone (7);
    settle();

    // Builds a common-part reply with byte 44 set to count, the byte the "zone count" cases vary.
    // 0 and 17 both lie outside 1..16.
    auto commonWithCount = [&] (int count)
    {
        auto block = instrumentSetup.getCommonBlock();
        block[44] = (char) count;
        return InstrumentSetup::commonReply (juce::MemoryBlock ("DAMAGED", 7), block);
    };

    // Drops bytesOff bytes from the end, then writes 0xf7 over the new last byte. The frame is
    // still terminated but shorter: cutting 8 from an N-byte reply leaves N-8 bytes.
    auto cut = [] (juce::MemoryBlock b, int bytesOff)
    {
        b.setSize (b.getSize() - (size_t) bytesOff);
        b[b.getSize() - 1] = (char) 0xf7;
        return b;
    };

    // A zero-filled 500-byte record, which the "short zone record" case treats as too small for a
    // zone.
    juce::MemoryBlock shortRecord (500, true);
    const struct
    {
        const char* what;
        juce::MemoryBlock reply;
    } cases[] = {
        { "zone count 0", commonWithCount (0) },
        { "zone count 17", commonWithCount (17) },
        { "zone index 16", InstrumentSetup::dataReply (2, 16, instrumentSetup.getZone (2)) },
        { "zone index 127", InstrumentSetup::dataReply (2, 127, instrumentSetup.getZone (2)) },
        { "controller table of zone 16", InstrumentSetup::dataReply (5, 16, InstrumentSetup::controllerTableData ({ 9, 9, 9, 9, 9, 9, 9, 9 }, 1)) },
        { "short common part", cut (commonWithCount (8), 8) },
        { "short zone arrays", cut (InstrumentSetup::dataReply (1, 0, instrumentSetup.getZoneArrays()), 16) },
        { "short zone record", InstrumentSetup::dataReply (2, 3, shortRecord) },
        { "zone record cut off", cut (InstrumentSetup::dataReply (2, 3, instrumentSetup.getZone (3)), 200) },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The snapshot covers common part, all 16 zones, switch key table, tail bytes and
        // description, so a change anywhere is caught.
        const auto before = editBufferBytes();
        const auto heard = requestsOf ([&] { instrument->reply (c.reply); });

        EXPECT_EQ (editBufferBytes(), before);
        // A rejected reply must also trigger no follow-up request, such as a controller-table
        // fetch.
        EXPECT_TRUE (heard.empty());
        EXPECT_EQ (editor->getCurrentZone(), 7);
        EXPECT_EQ (visibleZoneButtons().size(), 8u);
    }
}

TEST_F (SetupEditScreen, UpdateCodesNamingNoZoneOfTheScreenAreIgnored)
{
    instrumentHoldsMarkedZones (16);
    localHolds (16);
    openEditor();
    settle();
    editor->selectZone (9);
    settle();

    const auto before = editBufferBytes();
    EXPECT_TRUE (requestsOf ([&]
                             {
                                 // None of these codes names a zone this screen acts on. Together
                                 // they must cause no request, no change to the buffer and no page
                                 // switch.
                                 for (int code : { 18, 50, 99, 116, 150, 199, 201, 1000, 65535 })
                                     editor->handleUpdateCode (code);
                             })
                     .empty());
    EXPECT_EQ (editBufferBytes(), before);
    EXPECT_EQ (zonePage().getZoneShown(), 9);

    // A controller table of another zone leaves the page on its zone.
    editor->handleUpdateCode (100 + 3);
    // Only the page's own zone's table matters, so zone 9 stays shown.
    EXPECT_EQ (zonePage().getZoneShown(), 9);

    // The instrument's common part says 5 zones: the last one becomes current.
    instrumentHoldsMarkedZones (5);
    // The instrument now holds 5 zones and sends its common part unasked. The editor then moves
    // the current zone from 9 to the last one, 4, and hides buttons 5–15.
    instrument->reply (InstrumentSetup::commonReply (juce::MemoryBlock ("FIVE", 4), instrumentSetup.getCommonBlock()));
    settle();
    EXPECT_EQ (editor->getCurrentZone(), 4);
    EXPECT_EQ (zonePage().getZoneShown(), 4);
    EXPECT_EQ (visibleZoneButtons(), (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_TRUE (editor->getZoneButton (4)->isLit());
}

TEST_F (SetupEditScreen, ButtonsFollowTheZoneCount)
{
    // A zone count, and whether the duplicate and delete command buttons are expected to be
    // visible at that count.
    struct Case
    {
        int zones;
        bool duplicate, deleteZone;
    };

    // At the tested counts, duplicate is shown for 1–15 zones and hidden at 16. Delete is hidden
    // at 1 and 4 and shown from 5 up.
    for (auto c : { Case { 1, true, false }, Case { 4, true, false }, Case { 5, true, true }, Case { 15, true, true },
                    Case { 16, false, true } })
    {
        SCOPED_TRACE (c.zones);
        localHolds (c.zones);
        openEditor();
        // Zone 20 exceeds every count, and selection lands on the last zone, for example zone 4
        // with 5 zones.
        editor->selectZone (20);

        EXPECT_EQ ((int) visibleZoneButtons().size(), c.zones);
        EXPECT_EQ (editor->getCurrentZone(), c.zones - 1);
        EXPECT_TRUE (editor->getZoneButton (c.zones - 1)->isLit());
        EXPECT_EQ (editor->getCommandButton (SetupEdit::duplicateId)->isVisible(), c.duplicate);
        EXPECT_EQ (editor->getCommandButton (SetupEdit::deleteZoneId)->isVisible(), c.deleteZone);
    }

    // Zone button 3 (id 2) selects zone 3; the tab of id 2 (WHEEL) is another button.
    editor->getZoneButton (2)->notifyButtonListeners();
    // After the loop the buffer holds 16 zones. Button index 2 selects zone index 2, and the page
    // turns to the zone page.
    EXPECT_EQ (editor->getCurrentZone(), 2);
    EXPECT_EQ (editor->getPageType(), SetupEdit::zonePage);

    // A hidden zone button does nothing.
    localHolds (4);
    // The buttons are refreshed for the four-zone buffer, so button 9 is hidden before it is
    // notified.
    editor->refreshZoneButtons (4, 2);
    editor->getZoneButton (9)->notifyButtonListeners();
    EXPECT_EQ (editor->getCurrentZone(), 2);
}

TEST_F (SetupEditScreen, ResizeAndRestoreKeepZonePageAndNumberAndAskForNothing)
{
    localHolds (12);
    openEditor (321);
    settle();
    editor->selectZone (6);
    settle();

    const auto heard = requestsOf ([&]
                                   {
                                       // The first restore passes new bounds. The second, after a
                                       // hide, passes none and must keep them.
                                       editor->restoreScreen (0, { 0, 64, 1280, 900 });
                                       editor->hideScreen();
                                       editor->restoreScreen (0);
                                   });

    EXPECT_TRUE (heard.empty());
    EXPECT_EQ (editor->getCurrentZone(), 6);
    EXPECT_EQ (editor->getPageType(), SetupEdit::zonePage);
    EXPECT_EQ (zonePage().getZoneShown(), 6);
    EXPECT_EQ (editor->getShownNumber(), 321);
    EXPECT_EQ (editor->getLcd()->number, 321);
    // The bounds from the resize survive the restore without bounds.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 64, 1280, 900));
    EXPECT_EQ (editor->getExitButton()->getBounds(), juce::Rectangle<int> (165 + 952, 634, 60, 36)); // beside the centred pages
    EXPECT_TRUE (editor->getZoneButton (6)->isLit());

    // Opening anew goes back to zone 1.
    editor->showScreen (0, 0, 64, 1024, 704);
    // showScreen, unlike restoreScreen, resets the current zone and takes the new number, here 0.
    EXPECT_EQ (editor->getCurrentZone(), 0);
    EXPECT_EQ (editor->getLcd()->number, 0);
}

TEST_F (SetupEditScreen, WordsToTheHub)
{
    localHolds (8);
    engine->getParamMap().setValue (2304, 4321);
    openEditor();
    editor->selectZone (3);

    // Pumps messages so queued words arrive, then returns them and empties editor->events. Each
    // check thus sees only the words its own clicks caused.
    auto take = [&]
    {
        pumpMessages (10);
        auto words = editor->events;
        editor->events.clear();
        return words;
    };

    editor->getExitButton()->notifyButtonListeners();
    editor->getCommandButton (SetupEdit::writeId)->notifyButtonListeners();
    editor->getCommandButton (SetupEdit::importZoneId)->notifyButtonListeners();
    const auto words = take();
    // One word per click, in click order: exit, write, import zone. Write and import carry the
    // selected setup, and import also carries the current zone 3.
    ASSERT_EQ (words.size(), 3);
    EXPECT_EQ (words[0], EventWords::build (13, 0, 0, 0, 0));
    EXPECT_EQ (words[1], EventWords::build (20, 114, 0, 0, engine->getSelectedSetup()));
    EXPECT_EQ (words[2], EventWords::build (22, 114, 0, 3, engine->getSelectedSetup()));
    // A selected setup of at least 1 means the setup field above is checked against a real value,
    // not a default zero.
    EXPECT_GE (engine->getSelectedSetup(), 1);

    // A row's value-popup request reaches the hub with the row as its control.
    auto* row = zonePage().getRow (Setp_Zone::programAssignRow);
    row->requestValuePopup();
    const auto popup = take();
    ASSERT_EQ (popup.size(), 1);
    EXPECT_EQ (EventWords::eventKind (popup[0]), 19);
    EXPECT_EQ (EventWords::eventIndex (popup[0]), 93);
    // The editor remembers which row asked, so the hub's answer can be routed back to it.
    EXPECT_EQ (editor->getPopupControl(), row);

    // The control goes with its page.
    editor->createPage (3, SetupEdit::zonePage);
    // Rebuilding the page drops the remembered control, because the row it pointed to belongs to
    // the old page.
    EXPECT_EQ (editor->getPopupControl(), nullptr);
}

TEST_F (SetupEditScreen, RendersToPng)
{
    instrumentHoldsMarkedZones (9);
    instrumentSetup.setDescription ("Layered piano and pad");
    localHolds (9);
    openEditor (4105);
    settle();
    editor->selectZone (2);
    settle();

    const auto image = renderComponent (*editor);
    saveRender (image, "setup_edit_zone_page");
    // The width follows the 1024 that openEditor gives showScreen. The pixel at (990, 300) is then
    // expected in the screen's background colour.
    EXPECT_EQ (image.getWidth(), 1024);

    // The screen's own colour shows where nothing else is drawn.
    EXPECT_EQ (image.getPixelAt (990, 300), juce::Colour (0xff191919));
}

namespace
{
/** An arpeggiator editor as the ARP page hosts it: its own EXIT listener is
    called after the screen's, as the real panel's is. */
struct FakeArpHost : public ArpPageHost,
                     public juce::Component,
                     public dovbutListener
{
    // Registers as a listener on its own EXIT button at construction. The screen's listener, added
    // later, is the one called first.
    FakeArpHost (MidiCntrState& engine) : control (&engine)
    {
        exit.addListener (this);
        addAndMakeVisible (exit);
        ++alive;
    }

    ~FakeArpHost() override { --alive; }

    juce::Component& getHostComponent() override { return *this; }
    void setScreenBounds (float, int x, int y, int w, int h) override { setBounds (x, y, w, h); }
    DovBut& getExitButton() override { return exit; }
    juce::ChangeBroadcaster& getPanelBroadcaster() override { return panel; }
    EventList& getPanelEvents() override { return events; }
    TavCont* getPanelPopupControl() override { return &control; }
    // Only records the segment size, so the test can count how many times the panel was reloaded.
    void loadArpSegment (const juce::MemoryBlock& segment) override { loaded.push_back (segment.getSize()); }
    void dovButtonClicked (DovBut*, int) override { exitSeenByPanel = true; }

    // Counts living hosts across instances, so the test can see when the screen really destroys
    // one.
    inline static int alive = 0;
    DovBut exit { "EXIT", 1111, 7, false, 12.0f, 20 };
    juce::ChangeBroadcaster panel;
    EventList events;
    TavCont control;
    std::vector<size_t> loaded;
    bool exitSeenByPanel = false;
};
} // namespace

TEST_F (SetupEditScreen, ArpPageClosesOnlyAfterItsExitClickHasBeenDelivered)
{
    localHolds (6);
    openEditor();
    settle();
    editor->selectZone (4);

    FakeArpHost* host = nullptr;
    // The screen's factory is replaced so it builds a FakeArpHost. The unique_ptr hands ownership
    // to the screen, and host keeps a plain pointer for the checks.
    editor->makeArpHost = [&host] (MidiCntrState& e)
    {
        auto made = std::make_unique<FakeArpHost> (e);
        host = made.get();
        return made;
    };

    editor->getTabForPage (SetupEdit::arpPage)->notifyButtonListeners();
    ASSERT_NE (host, nullptr);
    EXPECT_EQ (engine->arpTargetKind, 13);
    // The target index is the current zone, 4.
    EXPECT_EQ (engine->arpTargetIndex, 4);
    EXPECT_EQ (host->getBounds(), editor->getLocalBounds());
    // While the host is up, the screen's own EXIT is hidden and no page exists, which is why
    // zonePage() is not used here.
    EXPECT_FALSE (editor->getExitButton()->isVisible());
    EXPECT_EQ (editor->getPage(), nullptr);

    // The edited zone's arrival reloads the panel; another zone's does not.
    editor->handleUpdateCode (4);
    // Only code 4, the edited zone, reloads the panel. Code 2 must not, so exactly one load is
    // recorded.
    editor->handleUpdateCode (2);
    EXPECT_EQ (host->loaded.size(), 1u);

    // The panel's popup request goes to the hub with the panel's control.
    host->events.add (EventWords::build (19, 0, 7, 0, 0));
    // The change message is delivered through the message loop, hence the pump before checking.
    host->panel.sendChangeMessage();
    pumpMessages (10);
    ASSERT_EQ (editor->events.size(), 1);
    EXPECT_EQ (editor->getPopupControl(), &host->control);

    // EXIT: the panel still gets the click; the ZONE page follows afterwards.
    host->exit.notifyButtonListeners();
    // The panel's listener ran, yet alive is still 1. The host is destroyed only later, after the
    // click has reached every listener.
    EXPECT_TRUE (host->exitSeenByPanel);
    EXPECT_EQ (FakeArpHost::alive, 1);
    EXPECT_TRUE (editor->getExitButton()->isVisible());
    ASSERT_TRUE (pumpUntil ([&] { return FakeArpHost::alive == 0; }));
    EXPECT_EQ (editor->getPageType(), SetupEdit::zonePage);
    EXPECT_EQ (editor->getCurrentZone(), 4);

    // Leaving the editor from the ARP page comes back on the ZONE page.
    editor->getTabForPage (SetupEdit::arpPage)->notifyButtonListeners();
    // Hiding while the ARP page is up destroys the host, and the restore then comes back on the
    // zone page with EXIT visible.
    editor->hideScreen();
    EXPECT_TRUE (pumpUntil ([&] { return FakeArpHost::alive == 0; }));
    editor->restoreScreen (0);
    EXPECT_EQ (editor->getPageType(), SetupEdit::zonePage);
    EXPECT_TRUE (editor->getExitButton()->isVisible());
}
