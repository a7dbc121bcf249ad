// The arpeggiator parameter panel: its requests, what it loads from a segment
// (and what it refuses to read), its layouts, its sends and its rules.

#include "arp_editor/Arp_Cont.h"
#include "arp_editor/SeqArp_Cont.h"
#include "support/InstrumentArpSegment.h"
#include "support/SendingFixture.h"
#include "support/WidgetRender.h"
#include "widgets/LscrollClass.h"
#include "widgets/TavCont.h"
#include "widgets/ZoneKeyClass.h"

using namespace testsupport;

namespace
{
using Row = Arp_Cont::Row;

// Fixture that builds a lone Arp_Cont for a chosen arp target and captures what it sends. Each
// makePanel replaces the previous panel.
struct ArpPanel : public SendingFixture
{
    Arp_Cont& makePanel (int kind, int number)
    {
        // The target is set before the panel is made, so the new panel addresses that program or
        // zone.
        engine->arpTargetKind = (juce::uint8) kind;
        engine->arpTargetIndex = (juce::uint8) number;
        panel = std::make_unique<Arp_Cont> (engine.get());
        // At 1024 x 684, EXIT at (944, 634, 60, 36) ends at 1004 by 670, the content's lower right
        // corner.
        panel->setBounds (0, 0, 1024, 684);
        return *panel;
    }

    void TearDown() override
    {
        // The panel is destroyed before the base fixture tears down the engine it was built on.
        panel = nullptr;
        SendingFixture::TearDown();
    }

    int value (int row) const { return panel->getRow (row)->getValue(); }
    bool shown (int row) const { return panel->getRow (row)->isVisible(); }

    /** A segment with its header: `size` bytes after it, zero but for the
        bytes given as (offset after the header, byte). */
    static juce::MemoryBlock segmentWith (int size, std::initializer_list<std::pair<int, int>> set)
    {
        // The block is zero-filled, and offsets count from after the 4-byte header. For example,
        // segmentWith (60, { { 16, 0x2e } }) gives 64 bytes with byte 20 set to 0x2e.
        juce::MemoryBlock b ((size_t) (4 + size), true);
        for (auto [offset, byte] : set)
            b[(size_t) (4 + offset)] = (char) byte;
        return b;
    }

    /** Lets the row's change message reach the panel. */
    static void deliver (juce::ChangeBroadcaster& b) { b.dispatchPendingMessages(); }

    // The value is offset by 8192 and split into a high and a low 7-bit byte. For example, 24
    // becomes 8216, which is sent as 64 and 24.
    static juce::MemoryBlock rowSend (int midiChannel, std::array<int, 5> a, int v)
    {
        return sequenceBytes (midiChannel, a, (v + 8192) / 128, (v + 8192) % 128);
    }

    // The program-mode request: the channel byte tells which program's arpeggiator data are
    // wanted.
    static juce::MemoryBlock programArpRequest (int channel) { return bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x02, 0x00, 0x00, channel, 0x06, 0x00, 0x00, 0xf7 }); }
    // The setup-mode request: the zone byte follows the 0x0b / 0x02 pair.
    static juce::MemoryBlock zoneRequest (int zone) { return bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x0b, 0x00, 0x00, 0x00, 0x02, zone, 0x00, 0xf7 }); }

    std::unique_ptr<Arp_Cont> panel;
};
} // namespace

TEST_F (ArpPanel, BuildingSendsNothingAndTheRequestNamesTheTarget)
{
    // Constructing the panel is silent; data are asked for only through requestArpData.
    EXPECT_TRUE (capture ([&] { makePanel (1, 3); }).isEmpty());
    EXPECT_EQ (toHex (capture ([&] { panel->requestArpData(); })), toHex (programArpRequest (3)));

    // Before the first load: State, the preset row, EXIT and Mode.
    for (int r = 1; r < Arp_Cont::rowCount; ++r)
        EXPECT_EQ (shown (r), r == Row::state || r == Row::mode) << r;
    EXPECT_TRUE (panel->getPresetRow().isVisible());
    EXPECT_TRUE (panel->getExitButton().isVisible());
    // Before any data arrive, EXIT already stands at the content's lower right corner.
    EXPECT_EQ (panel->getExitButton().getBounds(), juce::Rectangle<int> (944, 634, 60, 36)); // the content's lower right corner

    // Kind 13 is setup mode: the request names the zone, Mode is hidden and Sync To is shown.
    makePanel (13, 5);
    EXPECT_EQ (toHex (capture ([&] { panel->requestArpData(); })), toHex (zoneRequest (5)));
    EXPECT_FALSE (shown (Row::mode));
    EXPECT_TRUE (shown (Row::syncTo));

    // A press on the background asks again.
    EXPECT_EQ (toHex (capture ([&] { panel->mouseDown (mouseEventAt (*panel, { 900.0f, 300.0f })); })), toHex (zoneRequest (5)));
}

TEST_F (ArpPanel, LoadingReadsEachFieldWholeClampsItAndSendsNothing)
{
    // Each case gives bytes to place after the header, the row values they must produce and the
    // layout they must select.
    struct Case
    {
        const char* what;
        std::initializer_list<std::pair<int, int>> bytes;
        std::vector<std::pair<int, int>> rows; // (row, value)
        int layout;
    };

    // Tempo is read as two bytes, high first, in hundredths: 0x2ee0 is 12000, so 120.00; 0x07cf is
    // 1999, so 19.99; 0x07d0 is 2000, so 20.00. Mode bytes 0xff and 0x80 read as -1 and give the
    // Off layout. Amount 0xa8 reads signed as -88, and 0xa7 (-89) is clamped to -88. The 16-bit
    // pairs give 0x012c = 300, 0x1fff = 8191 and 0xffff = -1.
    const Case cases[] = {
        { "tempo 120.00", { { 16, 0x2e }, { 17, 0xe0 } }, { { Row::tempo, 120 }, { Row::fraction, 0 } }, Arp_Cont::layoutClassic },
        { "tempo 19.99 is System", { { 16, 0x07 }, { 17, 0xcf } }, { { Row::tempo, 19 }, { Row::fraction, 99 } }, Arp_Cont::layoutClassic },
        { "tempo 20.00", { { 16, 0x07 }, { 17, 0xd0 } }, { { Row::tempo, 20 }, { Row::fraction, 0 } }, Arp_Cont::layoutClassic },
        { "mode FF", { { 41, 0xff } }, { { Row::mode, -1 } }, Arp_Cont::layoutOff },
        { "mode 80", { { 41, 0x80 } }, { { Row::mode, -1 } }, Arp_Cont::layoutOff },
        { "mode 5 is step sequencer", { { 41, 0x05 }, { 51, 4 } }, { { Row::mode, 1 }, { Row::numberSteps, 4 } }, Arp_Cont::layoutStepSequencer },
        { "amount A8", { { 21, 0xa8 } }, { { Row::amount, -88 } }, Arp_Cont::layoutClassic },
        { "amount A7 clamped", { { 21, 0xa7 } }, { { Row::amount, -88 } }, Arp_Cont::layoutClassic },
        { "16-bit fields", { { 12, 0x01 }, { 13, 0x2c }, { 10, 0x01 }, { 11, 0x2c }, { 44, 0x1f }, { 45, 0xff }, { 38, 0xff }, { 39, 0xff } },
          { { Row::beats, 300 }, { Row::velocityPattern, 300 }, { Row::shiftPattern, 8191 }, { Row::durationPattern, -1 } }, Arp_Cont::layoutClassic },
        { "small fields", { { 4, 36 }, { 5, 96 }, { 6, 1 }, { 7, 3 }, { 8, 2 }, { 15, 50 }, { 18, 5 }, { 19, 99 }, { 22, 12 }, { 23, 4 }, { 26, 1 }, { 37, 1 } },
          { { Row::keyZoneLow, 36 }, { Row::keyZoneHigh, 96 }, { Row::state, 1 }, { Row::latch, 3 }, { Row::playOrder, 2 }, { Row::duration, 50 },
            { Row::velocity, 5 }, { Row::fixedVelocity, 99 }, { Row::shiftLimit, 12 }, { Row::limitOption, 4 }, { Row::shiftMode, 1 }, { Row::durationMode, 1 } },
          Arp_Cont::layoutClassic },
    };

    for (const auto& c : cases)
    {
        // A fresh panel for each case, so nothing loaded in one case leaks into the next.
        makePanel (1, 0);
        // Loading updates rows without sending anything back to the instrument.
        const auto sent = capture ([&] { panel->loadArpSegment (segmentWith (60, c.bytes)); });
        EXPECT_TRUE (sent.isEmpty()) << c.what;
        EXPECT_EQ (panel->getLayout(), c.layout) << c.what;

        for (auto [row, v] : c.rows)
            EXPECT_EQ (value (row), v) << c.what << ", row " << row;
    }

    // Fraction: hidden under "System", shown from 20 beats per minute (program mode).
    makePanel (1, 0);
    // 19.99 stands for System and hides Fraction. The next load, with 20.00, mode 1 and 2 steps,
    // shows it.
    panel->loadArpSegment (segmentWith (60, { { 16, 0x07 }, { 17, 0xcf } }));
    EXPECT_FALSE (shown (Row::fraction));
    panel->loadArpSegment (segmentWith (60, { { 16, 0x07 }, { 17, 0xd0 }, { 41, 1 }, { 51, 2 } }));
    EXPECT_TRUE (shown (Row::fraction));

    // An empty block: every row at its floor, the Classic layout.
    makePanel (1, 0);
    // With no bytes at all, each row falls to its minimum; for tempo that is 19.
    panel->loadArpSegment ({});
    EXPECT_EQ (panel->getLayout(), Arp_Cont::layoutClassic);
    for (auto [row, v] : { std::pair (Row::beats, 1), { Row::duration, 1 }, { Row::fixedVelocity, 1 }, { Row::tempo, 19 }, { Row::mode, 0 }, { Row::amount, 0 } })
        EXPECT_EQ (value (row), v) << row;

    // Step-sequencer mode with fewer than 52 bytes: the rows load, the rest stays.
    panel->loadArpSegment (segmentWith (51, { { 41, 1 }, { 7, 2 } }));
    // Byte 51 (the step count) lies past the end of this segment. The latch row still loads, but
    // the layout stays Classic and the lanes stay hidden.
    EXPECT_EQ (value (Row::latch), 2);
    EXPECT_EQ (panel->getLayout(), Arp_Cont::layoutClassic);
    EXPECT_FALSE (panel->getLanes().isVisible());
}

TEST_F (ArpPanel, StepDataFollowTheSegmentsOwnCount)
{
    makePanel (1, 0);

    // n = 3: notes at 52-54, velocities 61-63, durations 70-72, beats 83-85.
    auto seg = segmentWith (90, { { 41, 1 }, { 51, 3 }, { 52, 0xff }, { 53, 12 }, { 54, 0x81 }, { 61, 100 }, { 62, 0x80 }, { 63, 5 },
                                  { 70, 0xff }, { 71, 50 }, { 72, 0 }, { 83, 16 }, { 84, 0 }, { 85, 200 } });
    // Bytes read signed per lane: note 0xff gives -1 and 0x81 gives -127; velocity 0x80 gives
    // -128. Duration 0xff clamps to 100, and Beat 0 and 200 clamp to 1 and 64.
    panel->loadArpSegment (seg);
    auto& lanes = panel->getLanes();

    EXPECT_EQ (panel->getLayout(), Arp_Cont::layoutStepSequencer);
    EXPECT_TRUE (lanes.isVisible());
    // The lanes are 864 px wide, 16 steps of 54 px, with their top at y 130.
    EXPECT_EQ (lanes.getBounds(), juce::Rectangle<int> (14, 130, 864, 490));
    EXPECT_EQ (lanes.getStepCount(), 3);

    const int notes[] = { -1, 12, -127 }, velocities[] = { 100, -128, 5 }, durations[] = { 100, 50, 0 }, beats[] = { 16, 1, 64 };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (lanes.getNoteLane().getValue (i), notes[i]) << i;
        EXPECT_EQ (lanes.getVelocityLane().getValue (i), velocities[i]) << i;
        EXPECT_EQ (lanes.getDurationLane().getValue (i), durations[i]) << i;
        EXPECT_EQ (lanes.getBeatLane().getValue (i), beats[i]) << i;
    }
}

TEST_F (ArpPanel, NoStepCountFromTheInstrumentReachesPastALane)
{
    // Values from 1 to 60 fit every lane's range, so no step is clamped and each can be compared
    // directly.
    auto laneValue = [] (int lane, int step) { return (lane * 31 + step * 7) % 60 + 1; };

    // The counts cover none, one, the lane capacity, one past it, and the largest byte.
    for (int n : { 0, 1, 64, 65, 255 })
    {
        makePanel (13, 2);
        const auto seg = InstrumentArpSegment::build (n, laneValue);
        EXPECT_TRUE (capture ([&] { panel->loadArpSegment (seg); }).isEmpty()) << n;

        auto& lanes = panel->getLanes();
        // Lanes keep at most their capacity, so a count of 65 or 255 keeps 64 steps. The Number
        // Steps row is limited to 1..48 instead, so 0 shows 1 and 65 shows 48.
        const int kept = juce::jmin (n, ArpSeq_Note::capacity);
        EXPECT_EQ (lanes.getStepCount(), kept) << n;
        EXPECT_EQ (value (Row::numberSteps), juce::jlimit (1, 48, n)) << n;

        for (int i = 0; i < kept; ++i)
        {
            ASSERT_EQ (lanes.getNoteLane().getValue (i), laneValue (0, i)) << n << " step " << i;
            ASSERT_EQ (lanes.getVelocityLane().getValue (i), laneValue (1, i)) << n << " step " << i;
            ASSERT_EQ (lanes.getDurationLane().getValue (i), laneValue (2, i)) << n << " step " << i;
            ASSERT_EQ (lanes.getBeatLane().getValue (i), laneValue (3, i)) << n << " step " << i;
        }

        // Drawing every step, and scrolling to the end, stays inside the lanes.
        EXPECT_EQ (panel->getStepScroller().isVisible(), kept > 16) << n;
        // The scroller appears only past 16 steps, and its maximum leaves the last 16 in view: 64
        // kept steps give 48.
        if (kept > 16)
        {
            EXPECT_EQ (panel->getStepScroller().maximum, kept - 16);
            panel->scrollLanes (panel->getStepScroller().maximum);
        }

        const auto image = renderComponent (*panel);
        EXPECT_TRUE (image.isValid());

        // An edit past the kept steps goes nowhere.
        EXPECT_TRUE (capture ([&] { lanes.getNoteLane().setStepAndSend (kept == 64 ? 64 : 200, 5, true); }).isEmpty()) << n;

        // The 65-step case is the one whose scrolled rendering is saved.
        if (n == 65)
            saveRender (image, "ArpPanel_setup_65_steps_scrolled");
    }
}

TEST_F (ArpPanel, TheStepScrollerFollowsTheCountAndTheLayout)
{
    makePanel (1, 0);
    // Twenty steps with 16 in view give a scroller maximum of 4.
    panel->loadArpSegment (InstrumentArpSegment::build (20, [] (int, int s) { return s + 1; }));

    auto& scroller = panel->getStepScroller();
    ASSERT_TRUE (scroller.isVisible());
    EXPECT_EQ (scroller.maximum, 4);
    // The scroller sits below the lanes (130 + 490 = 620, then a 10 px gap) at the same x and
    // width.
    EXPECT_EQ (scroller.getBounds(), juce::Rectangle<int> (14, 630, 864, 30));

    // The scroller moves the lanes.
    scroller.position = 3;
    scroller.sendChangeMessage();
    deliver (scroller);
    EXPECT_EQ (panel->getLanes().getFirstVisibleStep(), 3);
    // Scrolling shifts the lanes left by whole steps: 3 * 54 = 162 px.
    EXPECT_EQ (panel->getLanes().getNoteLane().getX(), -3 * 54);

    // Sixteen steps fit without scrolling, so the scroller hides.
    panel->loadArpSegment (InstrumentArpSegment::build (16, [] (int, int s) { return s + 1; }));
    EXPECT_FALSE (scroller.isVisible());

    panel->loadArpSegment (InstrumentArpSegment::build (20, [] (int, int s) { return s + 1; }));
    EXPECT_TRUE (scroller.isVisible());
    // A segment with no step-sequencer mode gives the Classic layout, which hides both the lanes
    // and the scroller.
    panel->loadArpSegment (segmentWith (60, {}));
    EXPECT_FALSE (panel->getLanes().isVisible());
    EXPECT_FALSE (scroller.isVisible());
}

TEST_F (ArpPanel, EveryRowSendsToItsOwnAddress)
{
    struct Target
    {
        int kind, number, midiChannel, a0, a1, a2;
    };

    // A program target (kind 1, number 3) goes out on MIDI channel 4 at {1, 0, 6}. Zone 2 goes out
    // on channel 1 at {5, 2, 5}.
    for (const auto& t : { Target { 1, 3, 4, 1, 0, 6 }, Target { 13, 2, 1, 5, 2, 5 } })
    {
        makePanel (t.kind, t.number);

        for (int r = 1; r < Arp_Cont::rowCount; ++r)
        {
            auto* row = panel->getRow (r);
            // Each row sends its own maximum, so the checked value differs from row to row.
            const int v = row->getMaximum();
            // The last address byte is the row's own code, a4; the fourth byte is 0.
            std::array<int, 5> address { t.a0, t.a1, t.a2, 0, row->a4 };

            // The arp preset row uses its own address for each kind rather than the target's.
            if (r == Row::arpPreset)
                address = t.kind == 1 ? std::array<int, 5> { 1, 0, 10, 0, 2 } : std::array<int, 5> { 5, t.number, 0, 0, 37 };

            EXPECT_EQ (toHex (capture ([&] { row->setValueAndNotify (v, false, true); })), toHex (rowSend (t.midiChannel, address, v)))
                << "kind " << t.kind << " row " << r;
        }

        // The separate preset row sends code 14, with 0 in place of the third byte.
        EXPECT_EQ (toHex (capture ([&] { panel->getPresetRow().setValueAndNotify (12, false, true); })),
                   toHex (rowSend (t.midiChannel, { t.a0, t.a1, 0, 0, 14 }, 12)));
    }

    // A few of the codes, spelled out.
    makePanel (1, 0);
    EXPECT_EQ (panel->getRow (Row::beats)->a4, 8);
    EXPECT_EQ (panel->getRow (Row::numberSteps)->a4, 33);
    EXPECT_EQ (panel->getRow (Row::syncTo)->a4, 20);
    EXPECT_EQ (panel->getRow (Row::mode)->a4, 28);
}

TEST_F (ArpPanel, UserChangesApplyTheVisibilityRules)
{
    makePanel (1, 0);
    // Velocity byte 5 shows both Play Order and Fixed Velocity in the Classic layout.
    panel->loadArpSegment (segmentWith (60, { { 18, 5 } }));
    ASSERT_EQ (panel->getLayout(), Arp_Cont::layoutClassic);
    EXPECT_TRUE (shown (Row::playOrder));
    EXPECT_TRUE (shown (Row::fixedVelocity));

    // What a user's change of a row puts on the wire, its report handled.
    auto change = [this] (int row, int v)
    {
        // The row's change report is delivered inside the capture, so the panel's reaction to it
        // is captured too.
        return capture ([&]
                        {
            panel->getRow (row)->userSetValue (v);
            deliver (*panel->getRow (row)); });
    };

    // Shift Mode to Pattern: Amount gives way to Shift Pattern; Play Order stays.
    change (Row::shiftMode, 1);
    // Shift Mode 1 swaps Amount for Shift Pattern.
    EXPECT_FALSE (shown (Row::amount));
    EXPECT_TRUE (shown (Row::shiftPattern));
    EXPECT_TRUE (shown (Row::playOrder));
    // ... while the Classic layout of the next load hides Play Order too.
    panel->loadArpSegment (segmentWith (60, { { 26, 1 } }));
    // Loaded with Shift Mode 1, the Classic layout hides Play Order as well, which the user change
    // did not.
    EXPECT_FALSE (shown (Row::playOrder));

    // Velocity 7 hides both Fixed Velocity and Velocity Pattern; 6 brings the pattern back.
    change (Row::velocity, 7);
    EXPECT_FALSE (shown (Row::fixedVelocity));
    EXPECT_FALSE (shown (Row::velocityPattern));
    change (Row::velocity, 6);
    EXPECT_TRUE (shown (Row::velocityPattern));

    // Duration Mode 1 swaps Duration for Duration Pattern.
    change (Row::durationMode, 1);
    EXPECT_TRUE (shown (Row::durationPattern));
    EXPECT_FALSE (shown (Row::duration));

    // Mode: the parameter, then one request, and the new layout at once.
    EXPECT_EQ (toHex (change (Row::mode, 1)), toHex (join ({ rowSend (1, { 1, 0, 6, 0, 28 }, 1), programArpRequest (0) })));
    // The layout switches right after the send, without waiting for data from the instrument.
    EXPECT_EQ (panel->getLayout(), Arp_Cont::layoutStepSequencer);
    EXPECT_TRUE (panel->getLanes().isVisible());
    EXPECT_FALSE (shown (Row::shiftMode));

    // Number Steps: the lanes take the count and the data are asked for.
    EXPECT_EQ (toHex (change (Row::numberSteps, 24)),
               toHex (join ({ rowSend (1, { 1, 0, 6, 0, 33 }, 24), programArpRequest (0) })));
    // Twenty-four steps exceed the 16 in view, so the scroller appears.
    EXPECT_EQ (panel->getLanes().getStepCount(), 24);
    EXPECT_TRUE (panel->getStepScroller().isVisible());

    // A drag on the key strip sends Key Zone Low, then Key Zone High.
    auto& strip = panel->getKeyStrip();
    // The strip's keys are set directly; only its change message, once delivered, makes the panel
    // send and update both rows.
    strip.lowKey = 40;
    strip.highKey = 70;
    strip.sendChangeMessage();
    EXPECT_EQ (toHex (capture ([&] { deliver (strip); })),
               toHex (join ({ rowSend (1, { 1, 0, 6, 0, 0 }, 40), rowSend (1, { 1, 0, 6, 0, 1 }, 70) })));
    EXPECT_EQ (value (Row::keyZoneLow), 40);
    EXPECT_EQ (value (Row::keyZoneHigh), 70);

    saveRender (renderComponent (*panel), "ArpPanel_program_step_sequencer");
}

TEST_F (ArpPanel, PopupRequestsGoUpAndLockedRowsStayLocked)
{
    makePanel (1, 0);
    // Velocity 6 keeps Velocity Pattern visible, so it can be pressed.
    panel->loadArpSegment (segmentWith (60, { { 18, 6 } }));
    auto* pattern = panel->getRow (Row::velocityPattern);

    // A press on a pattern row leaves one popup event on the panel and none on the row, and the
    // panel records the row as the popup's control.
    pattern->mouseDown (mouseEventAt (*pattern, { 20.0f, 20.0f }));
    deliver (*pattern);
    ASSERT_EQ (panel->events.size(), 1);
    EXPECT_EQ (EventWords::eventKind (panel->events[0]), TavCont::popupKind);
    EXPECT_EQ (panel->getPopupControl(), pattern);
    EXPECT_TRUE (pattern->events.isEmpty());
    saveRender (renderComponent (*panel), "ArpPanel_program_classic");

    // Setup mode: Mode and Number Steps are locked.
    makePanel (13, 1);
    // In setup mode (kind 13) an 8-step sequence shows the Number Steps row.
    panel->loadArpSegment (InstrumentArpSegment::build (8, [] (int, int s) { return s + 1; }));
    auto* steps = panel->getRow (Row::numberSteps);
    ASSERT_TRUE (steps->isVisible());

    // A double-click on a locked row opens no popup. A single press instead sends a zone request
    // and leaves the value unchanged.
    steps->mouseDoubleClick (mouseEventAt (*steps, { 20.0f, 20.0f }));
    deliver (*steps);
    EXPECT_TRUE (panel->events.isEmpty());
    EXPECT_EQ (toHex (capture ([&]
                               {
        steps->mouseDown (mouseEventAt (*steps, { 20.0f, 20.0f }));
        deliver (*steps); })),
               toHex (zoneRequest (1)));
    EXPECT_EQ (value (Row::numberSteps), 8);

    // The Mode row's report shows one hint, however often it is asked for.
    auto* modeRow = panel->getRow (Row::mode);
    // The same report is delivered twice; the hint is counted once among the panel's children.
    for (int i = 0; i < 2; ++i)
    {
        modeRow->sendChangeMessage();
        deliver (*modeRow);
    }

    int hints = 0;
    for (auto* child : panel->getChildren())
        hints += child->getName() == "new label" ? 1 : 0;
    EXPECT_EQ (hints, 1);
    ASSERT_NE (panel->getHint(), nullptr);
    // The hint lies at 110, 57, 447 wide and 24 high.
    EXPECT_EQ (panel->getHint()->getBounds(), juce::Rectangle<int> (110, 57, 447, 24));
    saveRender (renderComponent (*panel), "ArpPanel_setup_step_sequencer_hint");
    // The hint removes itself within 4000 ms with no further input.
    EXPECT_TRUE (pumpUntil ([this] { return panel->getHint() == nullptr; }, 4000));
}
