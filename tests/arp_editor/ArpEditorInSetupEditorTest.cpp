// The arpeggiator editor as the setup editor's ARP page, against the
// simulated instrument's setup, and reached from the live window.

#include "arp_editor/Arp_Cont.h"
#include "arp_editor/Edit_Arp.h"
#include "arp_editor/SeqArp_Cont.h"
#include "setup_editor/SetupEditFixture.h"
#include "shell/HubTestFixture.h"
#include "selectors/StpSelClass.h"
#include "support/InstrumentArpSegment.h"
#include "widgets/TavCont.h"
#include "widgets/i_Control.h"

using namespace testsupport;

namespace
{
// Fixture for zone 1 of the simulated instrument's setup, with the setup editor opened on that
// zone's ARP page. It keeps the zone image it built in `record` and the offsets of that image in
// `layout`, so the test can read the expected step bytes itself.
struct ArpEditorInSetupEditor : public SetupEditFixture
{
    // The same number serves as the zone selected in the editor, as the arp target index and as
    // the zone byte in every address and request checked below.
    static constexpr int zone = 1;

    /** The instrument's zone 1 plays a 48-step sequence (bytes from the seed). */
    void instrumentHoldsSequence()
    {
        instrumentHolds (3, 5);
        auto plan = factorygen::SetupImageBuilder::defaultZonePlan (zone, 5);
        plan.arpModeOne = true;
        plan.arpLengths = { 48, 48, 48, 48 };
        // Passing `&layout` lets buildZone record where the parts of the image lie. arpMark()
        // later reads from it the offset of the step data inside `record`.
        record = factorygen::SetupImageBuilder::buildZone (plan, &layout);
        instrumentSetup.setZone (zone, record);
        localHolds (3);
    }

    Edit_Arp& openArpPage()
    {
        // A settle after each step lets the message queue deliver that step's effects (opening,
        // zone change, tab click) before the next step depends on them.
        openEditor();
        settle();
        editor->selectZone (zone);
        settle();
        editor->getTabForPage (SetupEdit::arpPage)->notifyButtonListeners();
        settle();
        // The ARP page is reached only through the tab click above. getArpHost must then hand back
        // an Edit_Arp, or the check fails.
        auto* host = dynamic_cast<Edit_Arp*> (editor->getArpHost());
        EXPECT_NE (host, nullptr);
        return *host;
    }

    template <typename Lane>
    static int expectedStep (const juce::MemoryBlock& block, int body, int lane, int step)
    {
        // The raw step byte is clamped into the lane's own range, the same way loading clamps it.
        // For example, a Beat byte of 0 is expected as 1 and one of 65 as 64.
        return juce::jlimit (Lane::getMinimum(), Lane::getMaximum(), InstrumentArpSegment::readStep (block, body, lane, step));
    }

    // The zone image last given to the instrument; later test steps read expected values out of
    // it.
    juce::MemoryBlock record;
    factorygen::ZoneLayout layout;
};

using ArpEditorFromMulti = ConnectedHubFixture;
} // namespace

TEST_F (ArpEditorInSetupEditor, TheArpPageFillsEveryLaneAndADragReachesTheZone)
{
    instrumentHoldsSequence();
    auto& host = openArpPage();
    // Opening the page sets the engine's arp target: kind 13 with the zone as index, which the
    // panel then uses for its addresses.
    EXPECT_EQ (engine->arpTargetKind, 13);
    EXPECT_EQ (engine->arpTargetIndex, zone);
    EXPECT_EQ (host.getBounds(), editor->getLocalBounds());

    auto& panel = host.getPanel();
    auto& lanes = panel.getLanes();
    ASSERT_EQ (panel.getLayout(), Arp_Cont::layoutStepSequencer);
    ASSERT_EQ (lanes.getStepCount(), 48);
    EXPECT_EQ (panel.getRow (Arp_Cont::numberSteps)->getValue(), 48);

    // The offset of the step data in the zone image. Lanes 0 to 3 are Note, Velocity, Duration and
    // Beat.
    const int body = layout.arpMark();
    for (int i = 0; i < 48; ++i)
    {
        ASSERT_EQ (lanes.getNoteLane().getValue (i), expectedStep<ArpSeq_Note> (record, body, 0, i)) << i;
        ASSERT_EQ (lanes.getVelocityLane().getValue (i), expectedStep<ArpSeq_Vel> (record, body, 1, i)) << i;
        ASSERT_EQ (lanes.getDurationLane().getValue (i), expectedStep<ArpSeq_Dur> (record, body, 2, i)) << i;
        ASSERT_EQ (lanes.getBeatLane().getValue (i), expectedStep<ArpSeq_Beat> (record, body, 3, i)) << i;
    }

    // Scrolled to the end, a drag on a Beat step: its bytes, and the zone agrees.
    panel.getStepScroller().position = 32;
    // The change message is delivered at once, so the lanes scroll before the press. Position 32
    // is 48 - 16, the last scroll for 16 visible steps.
    panel.getStepScroller().sendChangeMessage();
    panel.getStepScroller().dispatchPendingMessages();
    auto& beat = lanes.getBeatLane();
    // Step 40 lies at 40 * 54 in lane coordinates (54 px per step). A first press on the collapsed
    // lane only expands it.
    beat.mouseDown (mouseEventAt (beat, { 40.0f * 54 + 10, 10.0f })); // collapsed: expands
    beat.dispatchPendingMessages();
    ASSERT_FALSE (beat.collapsed);
    // In container coordinates x 10 now falls on step 32, the first visible step after scrolling.
    EXPECT_EQ (lanes.stepAtX (10), 32);

    const int before = beat.getValue (40);
    const auto sent = capture ([&]
                               {
        // A drag of 8 px to the right raises the value by 2 (one per 4 px).
        beat.mouseDown (mouseEventAt (beat, { 40.0f * 54 + 10, 200.0f }));
        beat.mouseDrag (mouseEventAt (beat, { 40.0f * 54 + 10 + 8, 200.0f })); });
    // The Beat lane tops out at 64, so a step already at 63 or 64 ends at 64.
    const int after = juce::jmin (64, before + 2);
    EXPECT_EQ (beat.getValue (40), after);
    // The value goes out offset by 8192 and split into two 7-bit bytes. For example, 3 becomes
    // 8195, which is sent as 64 and 3. The address names the zone, step 40 and lane code 37.
    EXPECT_EQ (toHex (sent), toHex (sequenceBytes (1, { 5, zone, 5, 40, 37 }, (after + 8192) / 128, (after + 8192) % 128)));
    instrument->waitUntilIdle();
    // After the instrument has handled the message, its own zone holds the new Beat value at step
    // 40.
    EXPECT_EQ (InstrumentArpSegment::readStep (instrumentSetup.getZone (zone), body, 3, 40), after);

    saveRender (renderComponent (*editor), "ArpEditorInSetupEditor");

    // A preset goes to the zone, then the zone is asked for again.
    const int preset = engine->model.arpPresets.bank.listObjects (4, 0)[0];
    // A preset sends one parameter at code 37 with step 0, followed by a zone request, so the
    // zone's data are read back.
    EXPECT_EQ (toHex (capture ([&] { host.applyPreset (preset); })),
               toHex (join ({ sequenceBytes (1, { 5, zone, 0, 0, 37 }, (preset + 8192) / 128, (preset + 8192) % 128),
                              bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x0b, 0x00, 0x00, 0x00, 0x02, zone, 0x00, 0xf7 }) })));
    instrument->waitUntilIdle();
    EXPECT_EQ (instrumentSetup.getArpPresetSent (zone), preset);

    // EXIT: the host goes once its click has been delivered; the ZONE page follows.
    juce::Component::SafePointer<Edit_Arp> alive (&host);
    host.getExitButton().notifyButtonListeners();
    // Right after the click the host still exists, because its removal waits for the message loop.
    EXPECT_NE (alive, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return alive == nullptr; }));
    EXPECT_EQ (editor->getPageType(), SetupEdit::zonePage);
}

// Here the editor is reached the way a user reaches it, through MULTI and then EDIT, on the full
// hub.
TEST_F (ArpEditorFromMulti, TheArpTabOpensTheEditorAndItsPopupsReachTheHub)
{
    auto& hub = makeHubAndInstrument();
    // MULTI, then EDIT in the setup selector.
    hub.getAppBar()->getButtonWithId (302)->notifyButtonListeners();
    pumpUntil ([&] { return hub.isSetupSelectorShown(); });
    pumpMessages (20);
    hub.getSetupSelector()->getEditButton()->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub.isSetupEditorShown(); }));

    auto& editor = *hub.getSetupEditor();
    editor.getTabForPage (SetupEdit::arpPage)->notifyButtonListeners();
    auto* host = dynamic_cast<Edit_Arp*> (editor.getArpHost());
    ASSERT_NE (host, nullptr);
    EXPECT_TRUE (host->isVisible());

    // Zone 1's arpeggiator data were asked for.
    const auto asked = heard (*instrument, SimulatedInstrument::Kind::objectRequest, 1);
    // Opening the ARP tab asked for object 11, subcode 2. This is the same 0x0b / 0x02 pair that
    // the zone request bytes carry.
    EXPECT_TRUE (std::any_of (asked.begin(), asked.end(), [] (auto& m) { return m.number == 11 && m.subCode == 2; }));

    auto* latch = host->getPanel().getRow (Arp_Cont::latch);
    // A row's popup request travels up to the hub, which shows its value popup for that row.
    latch->requestValuePopup();
    ASSERT_TRUE (pumpUntil ([&] { return hub.isValuePopupShown(); }));
    EXPECT_EQ (hub.getValuePopup()->getControl(), latch);
    hub.openValuePopup (false, nullptr);
    saveRender (renderComponent (hub), "ArpEditorFromMulti");
}
