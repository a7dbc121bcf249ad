// The setup editor reached from the live window: MULTI opens the setup
// selector and its EDIT the editor, the window may change size under it, and
// its words reach the hub.
#include "shell/HubTestFixture.h"

#include "MIDI_Folder/MIDI_PORTS_IO.h"
#include "object_model/ObjMultiClass.h"
#include "selectors/StpSelClass.h"
#include "setup_editor/Setp_Mix.h"
#include "setup_editor/ControllerPage.h"
#include "setup_editor/Setp_Riff.h"
#include "setup_editor/Setp_Zone.h"
#include "setup_editor/SetupEdit.h"
#include "setup_editor/Stp_Copy.h"
#include "setup_editor/ZonesArray.h"
#include "support/ByteBlocks.h"
#include "support/InstrumentSetup.h"
#include "support/WidgetRender.h"
#include "transfer/WriteSnd.h"
#include "transfer/progBarSM.h"
#include "widgets/DovGrid.h"

using namespace testsupport;

using SetupEditorHub = ConnectedHubFixture;

namespace
{
/** MULTI, then the setup selector's EDIT, as a user opens the editor. */
bool openSetupEditorFromTheBar (MainComp& hub)
{
    hub.getAppBar()->getButtonWithId (302)->notifyButtonListeners();
    pumpUntil ([&] { return hub.isSetupSelectorShown(); });
    pumpMessages (20);
    hub.getSetupSelector()->getEditButton()->notifyButtonListeners();
    return pumpUntil ([&] { return hub.isSetupEditorShown(); });
}

void closeEveryOutput (MidiCntrState& engine)
{
    auto& ports = *engine.getPorts();
    for (int i = 0; i < ports.getNumDevices (false); ++i)
        ports.closeDevice (false, i);
}
} // namespace

TEST_F (SetupEditorHub, MultiOpensTheEditorWhichKeepsItsZoneThroughAResize)
{
    auto& hub = makeHubAndInstrument();
    using Kind = SimulatedInstrument::Kind;

    const auto openEditor = [&hub] { return openSetupEditorFromTheBar (hub); };

    ASSERT_TRUE (openEditor());

    auto& editor = *hub.getSetupEditor();
    EXPECT_TRUE (editor.isVisible());
    EXPECT_EQ (editor.getBounds(), hub.getContentArea());
    EXPECT_EQ (editor.getPageType(), SetupEdit::zonePage);
    EXPECT_EQ (editor.getShownNumber(), engine().getSelectedSetup());
    EXPECT_EQ (engine().currentScreenId, SetupEdit::screenId);
    EXPECT_FALSE (heard (*instrument, Kind::objectRequest, 4).empty()); // zone 1's data was asked for

    // A value popup from a page control opens over the editor.
    auto* row = dynamic_cast<Setp_Zone&> (*editor.getPage()).getRow (Setp_Zone::programAssignRow);
    row->requestValuePopup();
    ASSERT_TRUE (pumpUntil ([&] { return hub.isValuePopupShown(); }));
    hub.openValuePopup (false, nullptr);

    // The window grows: same zone and page, nothing asked again.
    editor.selectZone (2);
    pumpMessages (30);
    instrument->waitUntilIdle();
    instrument->clearReceived();
    hub.setSize (1200, 900);
    pumpMessages (50);
    instrument->waitUntilIdle();
    EXPECT_TRUE (instrument->getReceived (Kind::objectRequest).empty());
    EXPECT_EQ (editor.getBounds(), hub.getContentArea());
    EXPECT_EQ (editor.getCurrentZone(), 2);
    EXPECT_EQ (editor.getPageType(), SetupEdit::zonePage);

    // EXIT: the editor goes, the instrument stays in multi mode.
    editor.getExitButton()->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return ! hub.isSetupEditorShown(); }));
    EXPECT_FALSE (editor.isVisible());
    EXPECT_EQ (engine().model.editMode, 2);
    EXPECT_TRUE (hub.isSetupSelectorShown()); // back where it was opened from

    // PROGRAM after MULTI leaves it hidden.
    ASSERT_TRUE (openEditor());
    hub.getAppBar()->getButtonWithId (301)->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return ! hub.isSetupEditorShown(); }));
    EXPECT_FALSE (editor.isVisible());
}

TEST_F (SetupEditorHub, RiffAndPadsPagesAndZoneImportAreReachedFromTheLiveWindow)
{
    auto& hub = makeHubAndInstrument();
    using Kind = SimulatedInstrument::Kind;

    hub.getAppBar()->getButtonWithId (302)->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub.isSetupSelectorShown(); }));
    hub.getSetupSelector()->getEditButton()->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub.isSetupEditorShown(); }));
    // MULTI's mode change travels on the output's thread: had before the page
    // sends are looked at, so it is not taken for one of them.
    ASSERT_FALSE (modesHeard (*instrument, 1).empty());
    auto& editor = *hub.getSetupEditor();
    const int zone = juce::jmin (2, editor.getZoneCount() - 1);
    editor.getZoneButton (zone)->notifyButtonListeners();

    // The pads page, its last pad, sends for the zone shown.
    editor.getTabForPage (SetupEdit::padsPage)->notifyButtonListeners();
    ASSERT_EQ (editor.getPageType(), SetupEdit::padsPage);
    auto& pads = dynamic_cast<ControllerPage&> (*editor.getPage());
    ASSERT_EQ (pads.getNumRows(), 16);
    auto& mode = *pads.getRow (15)->getControl (0);
    instrument->clearReceived();
    mode.userSetValue (mode.getValue() == 1 ? 0 : 1);
    auto sent = heard (*instrument, Kind::parameter, 1);
    ASSERT_FALSE (sent.empty());
    EXPECT_EQ (sent.front().address, (std::array<int, 5> { 5, zone, 3, 45, 17 }));

    // The riff page likewise.
    editor.getTabForPage (SetupEdit::riffPage)->notifyButtonListeners();
    ASSERT_EQ (editor.getPageType(), SetupEdit::riffPage);
    auto& song = *dynamic_cast<Setp_Riff&> (*editor.getPage()).getControl (Setp_Riff::songControl);
    instrument->clearReceived();
    song.userSetValue (song.getValue() == 5 ? 6 : 5);
    sent = heard (*instrument, Kind::parameter, 1);
    ASSERT_FALSE (sent.empty());
    EXPECT_EQ (sent.front().address, (std::array<int, 5> { 5, zone, 6, 0, 1 }));

    // IMPORT ZONE: the import screen over the hidden editor, for the zone shown.
    editor.getCommandButton (SetupEdit::importZoneId)->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub.getZoneImport() != nullptr; }));
    auto& import = *hub.getZoneImport();
    EXPECT_TRUE (import.isVisible());
    EXPECT_FALSE (editor.isVisible());
    EXPECT_EQ (import.getDestinationZone(), zone);
    EXPECT_EQ (import.getBounds(), hub.getContentArea()); // the bar and the footer in view
    EXPECT_GT (import.getGrid().getNumListedRows(), 0);

    // A window change re-places the import screen and leaves the editor hidden.
    hub.setSize (1100, 800);
    pumpMessages (30);
    EXPECT_EQ (import.getBounds(), hub.getContentArea());
    EXPECT_FALSE (editor.isVisible());

    // A source, a row: the zone goes to the instrument.
    const int source = import.getGrid().getListedIds()[0];
    import.getGrid().selectId (source, true);
    pumpMessages (20);
    ASSERT_TRUE (import.getZoneMap().isVisible());
    instrument->clearReceived();
    auto& low = *import.getZoneMap().getKeyZoneLow (0);
    low.mouseDown (mouseEventAt (low, { 5.0f, 5.0f }));
    const auto writes = heard (*instrument, Kind::objectMessage, 1);
    ASSERT_EQ (writes.size(), 1u);
    EXPECT_EQ ((int) (juce::uint8) writes[0].bytes[5], 0x0b);
    EXPECT_EQ ((int) (juce::uint8) writes[0].bytes[9], 2);
    EXPECT_EQ ((int) (juce::uint8) writes[0].bytes[10], zone);
    EXPECT_TRUE (import.getStatusLine().getText().endsWith (" - Copied."));
    saveRender (renderComponent (hub), "zone_import_over_the_hub");

    // EXIT: the import screen goes, the editor comes back as it was.
    import.getButton (Stp_Copy::exitId)->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub.getZoneImport() == nullptr; }));
    EXPECT_TRUE (hub.isSetupEditorShown());
    EXPECT_TRUE (editor.isVisible());
    EXPECT_EQ (editor.getBounds(), hub.getContentArea());
    EXPECT_EQ (editor.getCurrentZone(), zone);
    EXPECT_EQ (editor.getPageType(), SetupEdit::riffPage);
    EXPECT_EQ (engine().currentScreenId, SetupEdit::screenId);
}

// MIX waits for every zone of the instrument's setup. An instrument that says
// nothing ends the wait at the reply time-out, with a message; with no output
// port open nothing is waited for at all. Either way the page then shows the
// setup as held here, and OK gives the screen back.
TEST_F (SetupEditorHub, MixWithoutAnAnsweringInstrumentEndsItsWaitWithAMessage)
{
    struct Case
    {
        const char* name;
        bool outputOpen;
        const char* message;
    };

    const Case cases[] = { { "silent instrument", true, "NO ANSWER from the instrument for zone 1." },
                           { "no output port", false, "NOT CONNECTED: no MIDI output port is open." } };

    auto& hub = makeHubAndInstrument();
    instrument->setReplyFault (SimulatedInstrument::ReplyFault::silent);
    ASSERT_TRUE (openSetupEditorFromTheBar (hub));
    auto& editor = *hub.getSetupEditor();
    auto& local = *engine().model.multiEdit;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (! c.outputOpen)
            closeEveryOutput (engine());

        const auto clicked = juce::Time::getMillisecondCounterHiRes();
        editor.getTabForPage (SetupEdit::mixPage)->notifyButtonListeners();

        if (c.outputOpen)
        {
            // The wait says what it waits for and how to stop it.
            ASSERT_NE (editor.getProgressBox(), nullptr);
            EXPECT_TRUE (editor.getProgressBox()->getCaption().startsWith ("Receiving zone 1 from the instrument"));
            EXPECT_TRUE (editor.getProgressBox()->getCaption().contains ("Click to stop"));
            saveRender (renderComponent (hub), "setup_mix_waiting_for_the_instrument");
        }
        else
        {
            EXPECT_EQ (editor.getProgressBox(), nullptr);
        }

        // A request asked during the input's quiet time after MULTI waits for it to end first.
        ASSERT_TRUE (pumpUntil ([&] { return editor.getMessageBox() != nullptr; }, SetupEdit::zoneReplyTimeoutMs + 6000));
        const auto waited = juce::Time::getMillisecondCounterHiRes() - clicked;
        EXPECT_EQ (editor.getProgressBox(), nullptr);
        EXPECT_FALSE (editor.isReceiving());

        if (c.outputOpen)
            EXPECT_GE (waited, SetupEdit::zoneReplyTimeoutMs - 20);
        else
            EXPECT_LT (waited, 1000.0);

        // The message, whole, above its OK.
        auto& box = *editor.getMessageBox();
        EXPECT_TRUE (box.getText().startsWith (c.message)) << box.getText();
        EXPECT_TRUE (box.getText().contains ("the setup as held on this computer"));
        EXPECT_TRUE (box.getOkButton()->isVisible());
        EXPECT_FALSE (box.getCancelButton()->isVisible());
        EXPECT_TRUE (box.getLocalBounds().contains (box.getTextArea()));
        EXPECT_LE (box.getTextArea().getBottom(), box.getOkButton()->getY());

        // Behind it, each zone's column holds the local setup's values.
        auto& mix = dynamic_cast<Setp_Mix&> (*editor.getPage());
        for (int z = 0; z < juce::jmin (4, local.getZoneCount()); ++z)
        {
            auto& volume = *mix.getRow (Setp_Mix::volumeRow, z);
            EXPECT_EQ (volume.getValue(), juce::jlimit (volume.getMinimum(), volume.getMaximum(), local.getParameter (43, z, 26))) << z;
        }

        saveRender (renderComponent (hub), juce::String ("setup_mix_") + (c.outputOpen ? "no_answer" : "not_connected"));

        box.getOkButton()->notifyButtonListeners();
        ASSERT_TRUE (pumpUntil ([&] { return editor.getMessageBox() == nullptr; }));
        editor.getTabForPage (SetupEdit::zonePage)->notifyButtonListeners();
        EXPECT_EQ (editor.getPageType(), SetupEdit::zonePage);
    }
}

// MIX clicked at once after MULTI and EDIT, while the input still ignores
// what arrives after the change of mode: the zones are asked for once it
// listens again, so the answers are taken rather than the wait ending in
// "NO ANSWER" from an instrument that did answer.
TEST_F (SetupEditorHub, MixAtOnceAfterMultiStillTakesTheInstrumentsZones)
{
    auto& hub = makeHubAndInstrument();
    InstrumentSetup setup;
    setup.loadBuiltSetup ("Four Zones", 4, 11);
    setup.attach (*instrument);

    ASSERT_TRUE (openSetupEditorFromTheBar (hub));
    ASSERT_TRUE (engine().inputMuted.load());
    auto& editor = *hub.getSetupEditor();
    editor.getTabForPage (SetupEdit::mixPage)->notifyButtonListeners();
    ASSERT_NE (editor.getProgressBox(), nullptr);

    ASSERT_TRUE (pumpUntil ([&] { return ! editor.isReceiving(); }, 3 * SetupEdit::zoneReplyTimeoutMs + 4000));
    pumpMessages (20);
    EXPECT_EQ (editor.getMessageBox(), nullptr) << editor.getMessageBox()->getText();

    auto& local = *engine().model.multiEdit;
    for (int z = 0; z < juce::jmin (4, local.getZoneCount()); ++z)
    {
        juce::MemoryBlock zone;
        local.getZoneImage (z, zone);
        EXPECT_EQ (toHex (zone), toHex (setup.getZone (z))) << z;
    }
    saveRender (renderComponent (hub), "setup_mix_at_once_after_multi");

    // The ZONE page the editor opens on asks for its zone in that quiet time too.
    auto changed = setup.getZone (0);
    changed[changed.getSize() / 2] = (char) (changed[changed.getSize() / 2] ^ 0x55);
    setup.setZone (0, changed);
    hub.getAppBar()->getButtonWithId (301)->notifyButtonListeners();
    pumpMessages (20);
    ASSERT_TRUE (openSetupEditorFromTheBar (hub));
    ASSERT_TRUE (engine().inputMuted.load());
    ASSERT_EQ (hub.getSetupEditor()->getPageType(), SetupEdit::zonePage);
    EXPECT_TRUE (pumpUntil ([&]
                            {
                                juce::MemoryBlock zone;
                                local.getZoneImage (0, zone);
                                return sameBytes (zone, changed);
                            },
                            5000));

    // The instrument's thread answers from the setup above: it stops first.
    instrument = nullptr;
}

// WRITE with nothing answering (the output port closed once the name write
// had gone): the failure is said in full, on lines of its own beside the
// destination list rather than under it.
TEST_F (SetupEditorHub, WriteFailureIsReadWholeBesideTheDestinationList)
{
    auto& hub = makeHubAndInstrument();
    ASSERT_TRUE (openSetupEditorFromTheBar (hub));

    hub.getSetupEditor()->getCommandButton (SetupEdit::writeId)->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub.isWriteDialogShown(); }));
    auto& dialog = *hub.getWriteDialog();
    dialog.getButton (0)->notifyButtonListeners();
    closeEveryOutput (engine());
    ASSERT_TRUE (pumpUntil ([&] { return dialog.getStatusText().isNotEmpty(); },
                            WriteSnd::readBackDelayMs + BulkReceiveSequence::replyTimeoutMs + 3000));

    const auto status = dialog.getStatusText();
    const auto area = dialog.getStatusArea();
    EXPECT_TRUE (status.startsWith ("WRITE FAILED")) << status;
    EXPECT_TRUE (status.contains ("no output port is open")) << status;
    EXPECT_LE (area.getRight(), dialog.getGrid()->getX());
    EXPECT_TRUE (dialog.getLocalBounds().contains (area));
    EXPECT_GT (WriteSnd::statusFont().getStringWidthFloat (status), (float) area.getWidth()); // it needs its lines
    EXPECT_LE (textLinesAtWidth (WriteSnd::statusFont(), status, (float) area.getWidth()), WriteSnd::statusMaxLines);

    saveRender (renderComponent (hub), "setup_write_failed_without_output_port");
}

namespace
{
/** The setup as the edit buffer holds it: the common part and every zone. */
juce::MemoryBlock localSetupBytes (ObjMultiClass& multi)
{
    juce::MemoryBlock all;
    const juce::ScopedLock sl (multi.getLock());
    const auto& common = multi.getCommon().getImage().getBlock();
    all.append (common.getData(), common.getSize());

    for (int z = 0; z < SetupEdit::maxZones; ++z)
    {
        juce::MemoryBlock zone;
        multi.getZoneImage (z, zone);
        all.append (zone.getData(), zone.getSize());
    }

    return all;
}

/** What the zone buttons and the two zone commands show. */
struct ZoneButtonsShown
{
    std::vector<int> visible, lit;
    bool duplicate, remove;

    explicit ZoneButtonsShown (const SetupEdit& editor)
        : duplicate (editor.getCommandButton (SetupEdit::duplicateId)->isVisible()),
          remove (editor.getCommandButton (SetupEdit::deleteZoneId)->isVisible())
    {
        for (int z = 0; z < SetupEdit::maxZones; ++z)
        {
            if (editor.getZoneButton (z)->isVisible())
                visible.push_back (z);
            if (editor.getZoneButton (z)->isLit())
                lit.push_back (z);
        }
    }

    bool operator== (const ZoneButtonsShown& o) const
    {
        return visible == o.visible && lit == o.lit && duplicate == o.duplicate && remove == o.remove;
    }
};

/** The hub, the simulated instrument answering from a setup, and the editor
    opened from the bar. The instrument stops before the setup goes. */
struct SetupEditorOnInstrument : public ConnectedHubFixture
{
    SetupEdit* openEditor()
    {
        auto& hub = makeHubAndInstrument();
        setup.attach (*instrument);
        return openSetupEditorFromTheBar (hub) ? hub.getSetupEditor() : nullptr;
    }

    InstrumentSetup setup;
};

/** The instrument and the edit buffer hold the same setup of so many zones
    (the editor learns the count from the instrument's common part); the
    editor shows it on zone `zone`, chosen with its button. */
bool bothHoldAndShow (MidiCntrState& engine, InstrumentSetup& setup, SetupEdit& editor, int zones, int zone)
{
    auto& local = *engine.model.multiEdit;
    local.setMultiImage (setup.loadBuiltSetup ("Setup " + juce::String (zones), zones, (juce::uint32) (zones * 7 + zone)));

    // Answers are taken again once the quiet time after MULTI is over.
    if (! pumpUntil ([&] { return ! engine.inputMuted.load(); }, 3000))
        return false;

    engine.requestEditCommon();

    if (! pumpUntil ([&] { return editor.getZoneButton (zones - 1)->isVisible(); }, 3000))
        return false;

    editor.getZoneButton (zone)->notifyButtonListeners();
    return local.getZoneCount() == zones && editor.getCurrentZone() == zone;
}
} // namespace

// Off-line nothing can tell the instrument to duplicate or delete a zone, and
// the setup here only follows what the instrument does: both refuse at once,
// as MIX does, and nothing changes. The port closing while the confirmation
// is up ends the same way on OK.
TEST_F (SetupEditorOnInstrument, OffLineDuplicateAndDeleteRefuseAtOnceAndChangeNothing)
{
    struct Case
    {
        int button;
        bool closedWhileConfirming;
        const char* outcome;
    };

    const Case cases[] = { { SetupEdit::duplicateId, false, "Zone 3 was not duplicated." },
                           { SetupEdit::deleteZoneId, false, "Zone 3 was not deleted." },
                           { SetupEdit::duplicateId, true, "Zone 3 was not duplicated." },
                           { SetupEdit::deleteZoneId, true, "Zone 3 was not deleted." } };

    auto* opened = openEditor();
    ASSERT_NE (opened, nullptr);
    auto& hub = *ownedHub;
    auto& editor = *opened;
    auto& local = *engine().model.multiEdit;
    auto& ports = *engine().getPorts();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.button == SetupEdit::duplicateId ? "DUPLICATE" : "DELETE ZONE")
                      + (c.closedWhileConfirming ? ", port closed while confirming" : ", off-line"));

        if (! ports.isOutputOpen())
            ports.openDevice (false, 0, nullptr);
        ASSERT_TRUE (ports.isOutputOpen());

        ASSERT_TRUE (bothHoldAndShow (engine(), setup, editor, 8, 2));
        settle(); // what the zone's selection asked for is out and answered

        if (! c.closedWhileConfirming)
            closeEveryOutput (engine());

        const auto bytesBefore = localSetupBytes (local);
        const ZoneButtonsShown shownBefore (editor);
        const auto sentBefore = fake->getSentTo (outId).size();
        const int commandsBefore = setup.getNumCommands();
        ASSERT_TRUE (shownBefore.duplicate && shownBefore.remove);

        editor.getCommandButton (c.button)->notifyButtonListeners();
        ASSERT_NE (editor.getMessageBox(), nullptr);

        if (c.closedWhileConfirming)
        {
            ASSERT_TRUE (editor.getMessageBox()->getCancelButton()->isVisible()); // the confirmation
            closeEveryOutput (engine());
            editor.getMessageBox()->getOkButton()->notifyButtonListeners();
            ASSERT_TRUE (pumpUntil ([&] { return editor.getMessageBox()->boxId == SetupEdit::noticeBoxId; }));
        }

        // At once: the notice, whole, with OK only.
        auto* box = editor.getMessageBox();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getText(), juce::String ("NOT CONNECTED: no MIDI output port is open.\n") + c.outcome);
        EXPECT_TRUE (box->getOkButton()->isVisible());
        EXPECT_FALSE (box->getCancelButton()->isVisible());
        EXPECT_TRUE (box->getLocalBounds().contains (box->getTextArea()));
        EXPECT_LE (box->getTextArea().getBottom(), box->getOkButton()->getY());
        saveRender (renderComponent (hub), juce::String ("setup_zone_command_off_line_") + (c.button == SetupEdit::duplicateId ? "duplicate" : "delete")
                                               + (c.closedWhileConfirming ? "_after_confirming" : ""));

        // Longer than a duplicate and its fetch take: nothing follows.
        pumpMessages (2800);
        EXPECT_EQ (editor.getMessageBox(), box);
        EXPECT_EQ (editor.getProgressBox(), nullptr);
        box->getOkButton()->notifyButtonListeners();
        ASSERT_TRUE (pumpUntil ([&] { return editor.getMessageBox() == nullptr; }));
        pumpMessages (50);

        EXPECT_EQ (local.getZoneCount(), 8);
        EXPECT_EQ (localSetupBytes (local), bytesBefore);
        EXPECT_TRUE (ZoneButtonsShown (editor) == shownBefore);
        EXPECT_EQ (editor.getCurrentZone(), 2);
        EXPECT_EQ (fake->getSentTo (outId).size(), sentBefore);
        EXPECT_EQ (setup.getNumCommands(), commandsBefore);
        EXPECT_EQ (setup.getZoneCount(), 8);
    }
}

// Deleting the last zone: the zone shown afterwards, the new last one, is the
// one lit, at once, whether the instrument's count comes back or not.
TEST_F (SetupEditorOnInstrument, DeletingTheLastZoneLightsTheZoneShownAfterwards)
{
    struct Case
    {
        const char* name;
        bool countAnswered;
    };

    // The silent case last: the instrument keeps not answering the count.
    const Case cases[] = { { "the instrument answers", true }, { "the instrument's count does not come back", false } };

    auto* opened = openEditor();
    ASSERT_NE (opened, nullptr);
    auto& hub = *ownedHub;
    auto& editor = *opened;
    auto& local = *engine().model.multiEdit;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (bothHoldAndShow (engine(), setup, editor, 8, 7));
        settle();

        if (! c.countAnswered)
            setup.overrideReply (0, 0, {});

        editor.getCommandButton (SetupEdit::deleteZoneId)->notifyButtonListeners();
        ASSERT_NE (editor.getMessageBox(), nullptr);
        EXPECT_EQ (editor.getMessageBox()->getText(), "Delete Zone 8 ?");
        editor.getMessageBox()->getOkButton()->notifyButtonListeners();

        const auto expectLastZoneShownAndLit = [&]
        {
            const ZoneButtonsShown shown (editor);
            EXPECT_EQ (shown.visible, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6 }));
            EXPECT_EQ (shown.lit, (std::vector<int> { 6 }));
            EXPECT_EQ (editor.getCurrentZone(), 6);
            ASSERT_EQ (editor.getPageType(), SetupEdit::zonePage);
            EXPECT_EQ (dynamic_cast<Setp_Zone&> (*editor.getPage()).getZoneShown(), 6);
        };

        // The moment the "Deleting..." box goes.
        ASSERT_TRUE (pumpUntil ([&] { return editor.getMessageBox() == nullptr; }, 3000));
        EXPECT_EQ (local.getZoneCount(), 7);
        expectLastZoneShownAndLit();
        saveRender (renderComponent (hub), juce::String ("setup_last_zone_deleted_") + (c.countAnswered ? "answered" : "count_missing"));

        // And once everything asked for has come (or not).
        pumpMessages (300);
        instrument->waitUntilIdle();
        pumpMessages (100);
        expectLastZoneShownAndLit();
        EXPECT_EQ (editor.getProgressBox(), nullptr);
        EXPECT_EQ (setup.getZoneCount(), 7);
    }
}

// The window maximised: the editor stands as the other screens do, its
// 950-pixel content centred (where the zone import screen puts its own), EXIT
// right of the pages and level with their foot rather than in the far corner.
// At 1024 x 768 nothing moves; on the smallest window all stays inside it and
// EXIT off the page.
TEST_F (SetupEditorHub, EditorIsPlacedAsTheOtherScreensAtAnyWindowSize)
{
    auto& hub = makeHubAndInstrument();
    ASSERT_TRUE (openSetupEditorFromTheBar (hub));
    auto& editor = *hub.getSetupEditor();
    editor.getZoneButton (2)->notifyButtonListeners();

    for (auto size : placementSizes())
    {
        const auto sizeName = resizeHub (hub, size);
        SCOPED_TRACE (sizeName);
        ASSERT_EQ (editor.getBounds(), hub.getContentArea());

        const int w = editor.getWidth();
        const int left = editor.getContentArea().getX();

        if (w > 1100)
        {
            EXPECT_EQ (left, (w - 950) / 2);
        }
        else if (w <= 1024)
        {
            EXPECT_EQ (left, 0); // as drawn
        }

        const auto page = editor.getPage()->getBounds();
        EXPECT_EQ (page, SetupEdit::pageArea().translated (left, 0));
        EXPECT_EQ (editor.getTab (0)->getX(), left + 10);
        EXPECT_EQ (editor.getZoneButton (0)->getX(), left + 114);
        EXPECT_EQ (editor.getCommandButton (SetupEdit::deleteZoneId)->getRight(), left + 900);
        EXPECT_EQ (editor.getLcd()->getX(), left + 294);

        // EXIT beside the pages' lower right corner, inside the screen, off the page.
        const auto exit = editor.getExitButton()->getBounds();
        EXPECT_TRUE (editor.getLocalBounds().contains (exit)) << exit.toString();
        EXPECT_FALSE (exit.intersects (page)) << exit.toString();
        EXPECT_LE (exit.getX() - page.getRight(), 2);
        EXPECT_LE (exit.getBottom(), page.getBottom() + 10);
        EXPECT_GE (exit.getBottom(), page.getBottom() - 40);

        if (size == juce::Point<int> (1024, 768))
        {
            EXPECT_EQ (exit, juce::Rectangle<int> (952, 634, 60, 36));
        }

        // Everything the screen shows stays inside it.
        for (auto* child : editor.getChildren())
            if (child->isVisible())
            {
                EXPECT_TRUE (editor.getLocalBounds().contains (child->getBounds())) << typeid (*child).name() << " " << child->getBounds().toString();
            }

        EXPECT_EQ (editor.getCurrentZone(), 2);
        saveRender (renderComponent (hub), "setup_editor_" + sizeName);
    }
}
