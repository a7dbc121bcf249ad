// The riff page: what each control sends for the zone shown, what it shows
// per zone, the Active and Tempo Source rules, the trigger and release pairs
// and their strips, and the popup relay.
#include "setup_editor/SetupEditFixture.h"

#include "setup_editor/Setp_Riff.h"
#include "widgets/ZoneKeyClass.h"

using namespace testsupport;

namespace
{
// Fixture for the riff page. SetUp loads a built setup named RIFFS with six zones into the
// instrument. Pages are built on their own through loosePage.
struct RiffPage : public SetupEditFixture
{
    static constexpr int zones = 6;

    void SetUp() override
    {
        SetupEditFixture::SetUp();
        instrumentSetup.loadBuiltSetup ("RIFFS", zones, 31);
        localHolds (zones, 9);
    }

    void TearDown() override
    {
        // The page was built on the engine, so it is released before the fixture's teardown.
        page = nullptr;
        SetupEditFixture::TearDown();
    }

    /** The page on its own, showing that zone. */
    Setp_Riff& loosePage (int zone)
    {
        // Each call replaces any earlier page, so a loop can rebuild it after rewriting the riff
        // fields.
        page = std::make_unique<Setp_Riff> (engine.get());
        page->setScreenBounds (1.0f, 110, 160, 840, 500);
        page->setZone (zone);
        return *page;
    }

    void setRiff (int zone, std::initializer_list<std::pair<int, int>> fields)
    {
        for (auto [id, value] : fields)
        {
            // Writes straight into the multi model and asserts the read-back. A value the model
            // would alter fails here instead of later.
            multi().setParameter (Setp_Riff::modelPage, zone, id, value);
            ASSERT_EQ (multi().getParameter (Setp_Riff::modelPage, zone, id), value) << id;
        }
    }

    static juce::MemoryBlock riffSend (int zone, int a4, int value)
    {
        // The expected send is the value offset by 8192 and split into two 7-bit halves. For
        // example, -8192 gives 0, 0; 8191 gives 16383, that is 127, 127; 4100 gives 12292, that is
        // 96, 4.
        return sequenceBytes (1, { 5, zone, 6, 0, a4 }, (value + 8192) / 128, (value + 8192) % 128);
    }

    juce::MemoryBlock riffEdit (TavCont& control, int value)
    {
        // capture records what is sent during the edit; pumping lets queued sends arrive inside
        // it.
        return capture ([&] {
            control.userSetValue (value);
            pumpMessages (20);
        });
    }

    TavCont& control (int index) { return *page->getControl (index); }

    std::vector<int> visibleControls() const
    {
        std::vector<int> out;
        // Visible control indexes in ascending order, compared against expected lists.
        for (int i = 0; i < Setp_Riff::numControls; ++i)
            if (page->getControl (i)->isVisible())
                out.push_back (i);
        return out;
    }

    std::unique_ptr<Setp_Riff> page;
};
} // namespace

TEST_F (RiffPage, EveryControlSendsItsFieldForTheZoneShown)
{
    struct Expected
    {
        const char* label;
        // a4 is the last address byte sent. Tempo shares 14 with Tempo Source.
        int parameter, a4, minimum, maximum;
    };

    // Tick Offset holds to what two 7-bit halves carry, Velocity to what its
    // signed byte holds.
    const Expected table[Setp_Riff::numControls] = {
        { "Active", 257, 0, 0, 1 },          { "Song", 260, 1, 1, 8191 },          { "Loop", 262, 2, 1, 2 },
        { "Rec Channel", 263, 3, 0, 1 },     { "Transpose", 264, 4, 0, 1 },        { "Root Note", 265, 5, 0, 127 },
        { "Trigger Low", 266, 6, 0, 127 },   { "Trigger High", 267, 7, 0, 127 },   { "Release Low", 268, 8, 0, 127 },
        { "Release High", 269, 9, 0, 127 },  { "Cond Rel", 270, 10, 0, 1 },        { "Local", 271, 11, 0, 1 },
        { "Sync Zone", 272, 12, 0, 35 },     { "Sync Type", 273, 13, 0, 10 },      { "Rel Sync Zone", 274, 24, 0, 35 },
        { "Rel Sync Type", 275, 25, 0, 10 }, { "Tempo Source", 276, 14, -2, 1 },   { "Src Track", 278, 16, -1, 127 },
        { "Velocity", 288, 21, 0, 127 },     { "Duration", 290, 22, 1, 1000 },     { "Tick Offset", 291, 23, -8192, 8191 },
        { "Tempo", 292, 14, 20, 400 },
    };

    constexpr int zone = 3;
    setRiff (zone, { { 266, 0 }, { 267, 127 }, { 268, 0 }, { 269, 127 } }); // pairs wide apart: no end follows
    loosePage (zone);

    for (int i = 0; i < Setp_Riff::numControls; ++i)
    {
        auto& c = control (i);
        const auto& e = table[i];
        SCOPED_TRACE (e.label);
        EXPECT_EQ (c.getLabel(), e.label);
        EXPECT_EQ (c.parameterNumber, e.parameter);
        EXPECT_EQ (c.getMinimum(), e.minimum);
        EXPECT_EQ (c.getMaximum(), e.maximum);
        EXPECT_EQ (c.a1, zone);

        const bool highEnd = i == Setp_Riff::triggerHighControl || i == Setp_Riff::releaseHighControl;
        // Picks a value unlike the current one. High ends take maximum - 1 (126) so the pair stays
        // in order, and others take the minimum, or minimum + 1 when already there. Song at 1 is
        // sent 2.
        const int value = highEnd ? e.maximum - 1 : (c.getValue() == e.minimum ? e.minimum + 1 : e.minimum);
        // Each edit must produce exactly one send, addressed by zone 3 and the control's a4.
        EXPECT_EQ (toVector (riffEdit (c, value)), toVector (riffSend (zone, e.a4, value)));
    }

    // Tick Offset at both ends of its range: nothing wraps on the wire.
    auto& tick = control (Setp_Riff::tickOffsetControl);
    // Out-of-range edits are limited to -8192 and 8191 before sending, so the halves are 0, 0 and
    // 127, 127.
    EXPECT_EQ (toVector (riffEdit (tick, -16000)), toVector (riffSend (zone, 23, -8192)));
    EXPECT_EQ (toVector (riffEdit (tick, 16000)), toVector (riffSend (zone, 23, 8191)));
    EXPECT_EQ (tick.getValue(), 8191);
}

TEST_F (RiffPage, ShowsTheZonesRiffWithTheReleaseSyncFromItsOwnBytes)
{
    // Release sync 7 and 9 differ from sync 3 and 2, so the checks show which bytes each control
    // reads.
    setRiff (1, { { 257, 1 }, { 260, 4100 }, { 272, 3 }, { 273, 2 }, { 274, 7 }, { 275, 9 }, { 266, 40 }, { 267, 50 }, { 265, 48 } });
    setRiff (2, { { 257, 1 }, { 260, 12 }, { 272, 5 }, { 274, 0 }, { 266, 10 }, { 267, 20 } });
    auto& p = loosePage (1);

    EXPECT_EQ (control (Setp_Riff::songControl).getValue(), 4100);
    EXPECT_EQ (control (Setp_Riff::syncZoneControl).getValue(), 3);
    EXPECT_EQ (control (Setp_Riff::syncTypeControl).getValue(), 2);
    EXPECT_EQ (control (Setp_Riff::relSyncZoneControl).getValue(), 7);
    EXPECT_EQ (control (Setp_Riff::relSyncTypeControl).getValue(), 9);
    EXPECT_EQ (p.getTriggerStrip()->lowKey, 40);
    EXPECT_EQ (p.getTriggerStrip()->highKey, 50);
    // The root strip is a single key: both ends show root note 48.
    EXPECT_EQ (p.getRootStrip()->lowKey, 48);
    EXPECT_EQ (p.getRootStrip()->highKey, 48);

    // An edit of the release sync is sent where it is read from.
    EXPECT_EQ (toVector (riffEdit (control (Setp_Riff::relSyncZoneControl), 11)), toVector (riffSend (1, 24, 11)));

    // setZone reloads every control and strip and points each control's a1 at zone 2.
    p.setZone (2);
    EXPECT_EQ (control (Setp_Riff::songControl).getValue(), 12);
    EXPECT_EQ (control (Setp_Riff::syncZoneControl).getValue(), 5);
    EXPECT_EQ (control (Setp_Riff::relSyncZoneControl).getValue(), 0);
    EXPECT_EQ (p.getTriggerStrip()->lowKey, 10);

    for (int i = 0; i < Setp_Riff::numControls; ++i)
        EXPECT_EQ (control (i).a1, 2) << i;

    // Zones the buffer does not hold change nothing.
    p.setZone (16);
    p.setZone (-1);
    // Zones 16 and -1 were refused, so zone 2 is still shown.
    EXPECT_EQ (p.getZoneShown(), 2);
}

TEST_F (RiffPage, ActiveAndTempoSourceDecideWhatShows)
{
    // Indexes 0 to 20 cover every control but Tempo, which all appends last.
    const auto allButTempo = [] { std::vector<int> v; for (int i = 0; i < 21; ++i) v.push_back (i); return v; }();
    auto all = allButTempo;
    all.push_back (Setp_Riff::tempoControl);

    struct Case
    {
        int active, source;
        std::vector<int> shown;
    };

    // A reload with Active on shows Tempo whatever the source holds.
    const Case cases[] = {
        { 0, 1, { 0, 1 } }, { 0, -2, { 0, 1 } }, { 1, 1, all }, { 1, -1, all }, { 1, 0, all },
    };

    // Each case rewrites the fields and rebuilds the page, so visibility comes from loading rather
    // than an edit. With Active off, only Active and Song show and the strips hide.
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.active) + " " + juce::String (c.source));
        setRiff (0, { { 257, c.active }, { 276, c.source } });
        auto& p = loosePage (0);
        EXPECT_EQ (visibleControls(), c.shown);
        EXPECT_EQ (p.getTriggerStrip()->isVisible(), c.active != 0);
        EXPECT_EQ (p.getRootStrip()->isVisible(), c.active != 0);
    }

    // Changing the source decides; switching Active off and on shows all again.
    auto& source = control (Setp_Riff::tempoSourceControl);
    // An edited source of -1 hides only Tempo; an edited 1 shows it again.
    riffEdit (source, -1);
    EXPECT_EQ (visibleControls(), allButTempo);
    riffEdit (source, 1);
    EXPECT_EQ (visibleControls(), all);
    // Source is left at -2, a value that alone would hide Tempo, before Active goes off and on.
    riffEdit (source, -2);
    riffEdit (control (Setp_Riff::activeControl), 0);
    EXPECT_EQ (visibleControls(), (std::vector<int> { 0, 1 }));
    // The release strip hides along with the trigger strip when Active is off.
    EXPECT_FALSE (page->getReleaseStrip()->isVisible());
    riffEdit (control (Setp_Riff::activeControl), 1);
    EXPECT_EQ (visibleControls(), all);
}

TEST_F (RiffPage, PairsSendBothEndsWhenOneMovesTheOther)
{
    struct Case
    {
        int moved, value;
        int otherA4;
    };

    // (moved control, value): the other end follows and is sent after it.
    const Case cases[] = {
        { Setp_Riff::triggerLowControl, 70, 7 },
        { Setp_Riff::triggerHighControl, 50, 6 },
        { Setp_Riff::releaseLowControl, 70, 9 },
        { Setp_Riff::releaseHighControl, 50, 8 },
    };

    for (auto& c : cases)
    {
        // Fields are reset and the page rebuilt per case; both pairs start at 55 to 60.
        setRiff (4, { { 257, 1 }, { 266, 55 }, { 267, 60 }, { 268, 55 }, { 269, 60 } });
        auto& p = loosePage (4);
        auto& moved = control (c.moved);
        SCOPED_TRACE (moved.getLabel());
        // Trigger Low and High sit at indexes 6 and 7, before the release pair at 8 and 9.
        const bool trigger = c.moved <= Setp_Riff::triggerHighControl;
        const int lowIndex = trigger ? Setp_Riff::triggerLowControl : Setp_Riff::releaseLowControl;

        // Low moved to 70 passes high 60, and high moved to 50 passes low 55, so the other end
        // takes the same value. The moved end is sent first, then the other end on otherA4.
        EXPECT_EQ (toVector (riffEdit (moved, c.value)), toVector (join ({ riffSend (4, moved.a4, c.value), riffSend (4, c.otherA4, c.value) })));
        EXPECT_EQ (control (lowIndex).getValue(), c.value);
        // lowIndex + 1 is the pair's high control, following the table order.
        EXPECT_EQ (control (lowIndex + 1).getValue(), c.value);

        auto* strip = trigger ? p.getTriggerStrip() : p.getReleaseStrip();
        EXPECT_EQ (strip->lowKey, c.value);
        EXPECT_EQ (strip->highKey, c.value);

        // Within the pair's order only the moved end goes out.
        const int inside = trigger ? 58 : 57;
        // 48 and 47 lie below every collapsed value (50 or 70), so the pair stays ordered and only
        // the low end is sent.
        EXPECT_EQ (toVector (riffEdit (control (lowIndex), inside - 10)), toVector (riffSend (4, control (lowIndex).a4, inside - 10)));
    }
}

TEST_F (RiffPage, StripsSendTheirKeysLowFirst)
{
    setRiff (3, { { 257, 1 }, { 266, 36 }, { 267, 48 }, { 268, 60 }, { 269, 72 }, { 265, 40 } });
    auto& p = loosePage (3);

    // Sets the range and posts the change message. Pumping lets the page receive it and send
    // inside the capture.
    auto drag = [this] (ZoneKeyClass& strip, int low, int high)
    {
        return capture ([&] {
            strip.setKeyRange (low, high);
            strip.sendChangeMessage();
            pumpMessages (20);
        });
    };

    // The trigger strip sends a4 6 then 7, low end first.
    EXPECT_EQ (toVector (drag (*p.getTriggerStrip(), 38, 50)), toVector (join ({ riffSend (3, 6, 38), riffSend (3, 7, 50) })));
    EXPECT_EQ (control (Setp_Riff::triggerLowControl).getValue(), 38);
    EXPECT_EQ (control (Setp_Riff::triggerHighControl).getValue(), 50);
    EXPECT_EQ (toVector (drag (*p.getReleaseStrip(), 61, 73)), toVector (join ({ riffSend (3, 8, 61), riffSend (3, 9, 73) })));
    // The root strip with equal ends sends the root note alone on a4 5.
    EXPECT_EQ (toVector (drag (*p.getRootStrip(), 45, 45)), toVector (riffSend (3, 5, 45)));
    EXPECT_EQ (control (Setp_Riff::rootNoteControl).getValue(), 45);

    // A real drag on the trigger strip moves the range and sends it.
    auto& strip = *p.getTriggerStrip();
    const auto sent = capture ([&] {
        // A 40-pixel drag from x 200 moves the whole range. The low key rises past 38 and the
        // 12-key width from 38 to 50 is kept.
        strip.mouseDown (mouseEventAt (strip, { 200.0f, 10.0f }));
        strip.mouseDrag (mouseEventAt (strip, { 240.0f, 10.0f }));
        pumpMessages (20);
    });
    EXPECT_GT (strip.lowKey, 38);
    EXPECT_EQ (strip.highKey - strip.lowKey, 12);
    EXPECT_EQ (toVector (sent), toVector (join ({ riffSend (3, 6, strip.lowKey), riffSend (3, 7, strip.highKey) })));
}

TEST_F (RiffPage, PopupRequestsGoToTheScreenWithTheirControl)
{
    setRiff (0, { { 257, 1 } });
    auto& p = loosePage (0);
    auto& song = control (Setp_Riff::songControl);
    // The page records one kind 19 word indexed by the control's parameter 260. It also remembers
    // the control and its index, while the control itself keeps no event.
    song.requestValuePopup();
    pumpMessages (20);

    ASSERT_EQ (p.events.size(), 1);
    EXPECT_EQ (EventWords::eventKind (p.events[0]), 19);
    EXPECT_EQ (EventWords::eventIndex (p.events[0]), 260);
    EXPECT_EQ (p.getPopupIndex(), Setp_Riff::songControl);
    EXPECT_EQ (p.getPopupControl(), &song);
    EXPECT_TRUE (song.events.isEmpty());
}

TEST_F (RiffPage, IsReachedByItsTabAndRendersToPng)
{
    // The instrument's zone 2 plays a riff at a set tempo, zone 3 plays none.
    for (auto [z, active] : { std::pair<int, int> { 1, 1 }, { 2, 0 } })
    {
        // Each zone record is edited through subObjZone and written back to the instrument setup
        // before the editor opens.
        subObjZone zone;
        zone.setImage (instrumentSetup.getZone (z));
        zone.setRiffParameter (257, active);
        zone.setRiffParameter (276, 12000);
        for (auto [id, value] : { std::pair<int, int> { 266, 36 }, { 267, 59 }, { 268, 60 }, { 269, 84 }, { 265, 48 } })
            zone.setRiffParameter (id, value);
        juce::MemoryBlock record;
        zone.getImage (record);
        instrumentSetup.setZone (z, record);
    }

    // The editor is opened on setup 4107 and settled before the riff tab is pressed.
    openEditor (4107);
    settle();
    editor->getTabForPage (SetupEdit::riffPage)->notifyButtonListeners();

    for (auto [z, name] : { std::pair<int, const char*> { 1, "setup_riff_page" }, { 2, "setup_riff_page_off" } })
    {
        SCOPED_TRACE (name);
        const int zone = z; // lambdas cannot capture structured bindings in C++17 (clang refuses)
        // Pressing a zone button must produce a request (2, z) among those heard.
        const auto heard = requestsOf ([&] { editor->getZoneButton (zone)->notifyButtonListeners(); });
        EXPECT_NE (std::find (heard.begin(), heard.end(), Request (2, z)), heard.end());

        auto* riff = dynamic_cast<Setp_Riff*> (editor->getPage());
        ASSERT_NE (riff, nullptr);
        EXPECT_EQ (riff->getZoneShown(), z);
        EXPECT_EQ (riff->isActive(), z == 1);
        EXPECT_EQ (riff->getTriggerStrip()->isVisible(), z == 1);
        if (z == 1)
        {
            // After 12000 was written to field 276, the Tempo control reads 120.
            EXPECT_EQ (riff->getControl (Setp_Riff::tempoControl)->getValue(), 120);
        }

        // Saves a rendered image of the editor under each case's name.
        saveRender (renderComponent (*editor), name);
    }
}
