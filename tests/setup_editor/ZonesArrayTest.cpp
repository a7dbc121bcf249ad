// The zone map: what it shows of the setup it is given, the dimming from the
// setup edit buffer, range edits in edit mode (both ends sent, the
// instrument agreeing with the screen) and row picking in select mode.
#include "setup_editor/SetupEditFixture.h"

#include "setup_editor/ZonesArray.h"
#include "support/ChangeCounter.h"
#include "support/SimulatedInstrument.h"
#include "widgets/ZoneKeyClass.h"

using namespace testsupport;

namespace
{
// Each test builds its map through makeMap, and the map lives in the fixture until TearDown. Tests
// that call makeMap again replace the earlier map.
struct ZoneMap : public SetupEditFixture
{
    void TearDown() override
    {
        // The map was given the raw pointer from engine.get(), so it is destroyed here, before the
        // base fixture's own teardown runs.
        map = nullptr;
        SetupEditFixture::TearDown();
    }

    // Assigning to the unique_ptr destroys any map built earlier in the same test, as happens in
    // the loop over both modes. With selectOnClick true the map picks rows; with false it is in
    // edit mode and sends edits. Its fixed 594-pixel width is what RendersToPng checks.
    ZonesArray& makeMap (bool selectOnClick)
    {
        map = std::make_unique<ZonesArray> (engine.get(), selectOnClick, false);
        map->setArea (0, 0, 594, 470);
        return *map;
    }

    // Builds the bytes expected for one sent zone parameter. The value is offset by 8192 and split
    // into two 7-bit bytes: 70 gives 8262, so 64 and 70; 0 gives 64 and 0.
    static juce::MemoryBlock zoneMapSend (int row, int a4, int value)
    {
        return sequenceBytes (1, { 5, row, 0, 0, a4 }, (value + 8192) / 128, (value + 8192) % 128);
    }

    // Reads a parameter of one zone from group 43 of a setup. The tests use id 2 for the status (1
    // dims), 17 and 18 for the low and high keys, and 93 for the program.
    int field (ObjMultiClass& setup, int zone, int id) { return setup.getParameter (43, zone, id); }

    /** The instrument takes key-range edits of its zones (a2 0, a4 15 and 16). */
    void instrumentTakesKeyRanges()
    {
        // The handler drops every other message. Of these, a4 15 lands in zone byte 18 and a4 16
        // in byte 19, the bytes that a later zone image brings back as fields 17 and 18.
        instrument->setHandler (SimulatedInstrument::Kind::parameter,
                                [this] (SimulatedInstrument&, const SimulatedInstrument::Message& m)
                                {
                                    if (m.address[0] != 5 || m.address[2] != 0 || (m.address[4] != 15 && m.address[4] != 16))
                                        return;
                                    auto zone = instrumentSetup.getZone (m.address[1]);
                                    zone[m.address[4] == 15 ? 18 : 19] = (char) m.value;
                                    instrumentSetup.setZone (m.address[1], zone);
                                });
    }

    std::unique_ptr<ZonesArray> map;
};
} // namespace

// The setup holds four zones. capture records what leaves for the instrument, so an empty block
// means showSetup sent nothing.
TEST_F (ZoneMap, ShowsTheRowsOfTheSetupItIsGivenAndSendsNothing)
{
    localHolds (4, 12);
    auto& m = makeMap (false);
    EXPECT_TRUE (capture ([&] { m.showSetup (&multi()); }).isEmpty());
    EXPECT_EQ (m.getZoneCount(), 4);

    // Rows at or past the zone count are hidden. The status is hidden on every row in this
    // edit-mode map. Rows are 28 pixels apart from y 10, so row 3 sits at 94.
    for (int r = 0; r < ZonesArray::numRows; ++r)
    {
        SCOPED_TRACE (r);
        const bool used = r < 4;
        EXPECT_EQ (m.getProgramAssign (r)->isVisible(), used);
        EXPECT_EQ (m.getKeyZoneLow (r)->isVisible(), used);
        EXPECT_EQ (m.getKeyZoneHigh (r)->isVisible(), used);
        EXPECT_EQ (m.getKeyStrip (r)->isVisible(), used);
        EXPECT_FALSE (m.getStatus (r)->isVisible());
        EXPECT_EQ (m.getKeyZoneLow (r)->getBounds().getY(), 28 * r + 10);

        if (used)
        {
            // The built zones hold any bytes: the controls show them within their ranges.
            const int low = juce::jlimit (0, 127, field (multi(), r, 17));
            // The controls clamp what they show: a low byte of 200 would show 127.
            const int high = juce::jlimit (0, 127, field (multi(), r, 18));
            EXPECT_EQ (m.getProgramAssign (r)->getValue(), juce::jlimit (0, 8191, field (multi(), r, 93)));
            EXPECT_EQ (m.getKeyZoneLow (r)->getValue(), low);
            EXPECT_EQ (m.getKeyZoneHigh (r)->getValue(), high);
            EXPECT_EQ (m.getKeyStrip (r)->lowKey, low);
            EXPECT_EQ (m.getKeyStrip (r)->highKey, high);
        }
        else
        {
            // Hidden covers are parked off-screen rather than only being made invisible.
            EXPECT_FALSE (m.getOverlay (r)->isVisible());
            EXPECT_EQ (m.getOverlay (r)->getBounds(), juce::Rectangle<int> (-10, -10, 5, 5));
        }
    }

    // refreshRows shows all sixteen rows until the next showSetup.
    m.refreshRows();
    for (int r = 0; r < ZonesArray::numRows; ++r)
        EXPECT_TRUE (m.getKeyStrip (r)->isVisible()) << r;
    // showSetup applies the zone count again, so row 4 hides once more.
    m.showSetup (&multi());
    EXPECT_FALSE (m.getKeyStrip (4)->isVisible());
}

TEST_F (ZoneMap, MutedZonesOfTheEditBufferAreDimmedWhateverSetupIsShown)
{
    localHolds (6, 12);
    ObjMultiClass other;
    other.setMultiImage (builtSetup (6, 40));

    for (int z = 0; z < 6; ++z)
    {
        // In the edit buffer only zone 1 is muted, while in the other setup only zone 2 is. The
        // expectations then show which one drives the dimming.
        multi().setParameter (43, z, 2, z == 1 ? 1 : 2);
        other.setParameter (43, z, 2, z == 2 ? 1 : 2);
    }

    auto& m = makeMap (true);

    // The other setup is shown first, so the checks cannot pass on state left over from showing
    // the edit buffer.
    for (auto* shown : { &other, &multi() })
    {
        m.showSetup (shown);

        for (int r = 0; r < 6; ++r)
        {
            SCOPED_TRACE (r);
            EXPECT_EQ (m.getStatus (r)->getValue(), r == 1 ? 1 : 2);
            EXPECT_EQ (m.getOverlay (r)->isVisible(), r == 1);
        }

        // The cover of row 1 starts at y 36, which is two pixels above its row's controls at 38.
        // It runs from x 25 to 589.
        EXPECT_EQ (m.getOverlay (1)->getBounds(), juce::Rectangle<int> (25, 36, 564, 26));
    }

    // A press on the cover picks its row.
    ChangeCounter picked (m);
    // The pick is reported through a change broadcast, so messages are pumped before the row and
    // the count are checked.
    m.getOverlay (1)->mouseDown (mouseEventAt (*m.getOverlay (1), { 5.0f, 5.0f }));
    pumpMessages (20);
    EXPECT_EQ (m.getSelectedRow(), 1);
    EXPECT_EQ (picked.count, 1);
}

TEST_F (ZoneMap, EditModeSendsBothEndsWhenOneMovesTheOther)
{
    localHolds (6, 12);
    multi().setParameter (43, 2, 17, 50);
    multi().setParameter (43, 2, 18, 60);
    auto& m = makeMap (false);
    m.showSetup (&multi());

    struct Case
    {
        bool low;
        int value;
        int expectedLow, expectedHigh;
        std::vector<std::pair<int, int>> sent; // (a4, value)
    };

    // The cases run in order from 50/60, each starting where the last one left off. Low 70 passes
    // high 60, so low is sent, then high. High 40 then falls below low 70, so high is sent first,
    // then low. High 64 is above low 40, so only high goes. Low 64 equals high 64, so only low
    // goes, because an equal end does not push the other.
    const Case cases[] = {
        { true, 70, 70, 70, { { 15, 70 }, { 16, 70 } } },
        { false, 40, 40, 40, { { 16, 40 }, { 15, 40 } } },
        { false, 64, 40, 64, { { 16, 64 } } },
        { true, 64, 64, 64, { { 15, 64 } } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.low ? "low " : "high ") + juce::String (c.value));
        auto& moved = c.low ? *m.getKeyZoneLow (2) : *m.getKeyZoneHigh (2);
        juce::MemoryBlock expected;
        for (auto [a4, value] : c.sent)
            expected.append (zoneMapSend (2, a4, value).getData(), zoneMapSend (2, a4, value).getSize());

        EXPECT_EQ (toVector (capture ([&] { moved.userSetValue (c.value); pumpMessages (20); })), toVector (expected));
        EXPECT_EQ (m.getKeyZoneLow (2)->getValue(), c.expectedLow);
        EXPECT_EQ (m.getKeyZoneHigh (2)->getValue(), c.expectedHigh);
        EXPECT_EQ (m.getKeyStrip (2)->lowKey, c.expectedLow);
        EXPECT_EQ (m.getKeyStrip (2)->highKey, c.expectedHigh);
    }

    // Nothing is written locally; the controls' lists do not grow.
    EXPECT_EQ (field (multi(), 2, 17), 50);
    EXPECT_TRUE (m.getKeyZoneLow (2)->events.isEmpty());
    EXPECT_TRUE (m.getKeyZoneHigh (2)->events.isEmpty());
}

TEST_F (ZoneMap, DraggingARangeSendsBothEndsAndTheInstrumentAgrees)
{
    // The instrument and the edit buffer hold the same zones.
    instrumentHolds (6, 44);
    instrumentTakesKeyRanges();
    localHolds (6, 44);
    for (int z = 0; z < 6; ++z)
    {
        // Each zone spans twenty keys, so zone 3 runs from 33 to 53.
        multi().setParameter (43, z, 17, 30 + z);
        multi().setParameter (43, z, 18, 50 + z);
        // The instrument is given the same zones after the handler is installed. Both sides then
        // start equal, and later differences can only come from what was sent.
        instrumentSetup.setZone (z, localZone (z));
    }
    auto& m = makeMap (false);
    m.showSetup (&multi());

    auto& strip = *m.getKeyStrip (3);
    ASSERT_EQ (strip.lowKey, 33);
    ASSERT_EQ (strip.highKey, 53);

    // 40 pixels right on the 341-pixel strip: the range moves up, its width kept.
    const auto sent = capture ([&] {
        strip.mouseDown (mouseEventAt (strip, { 100.0f, 7.0f }));
        strip.mouseDrag (mouseEventAt (strip, { 140.0f, 7.0f }));
        pumpMessages (20);
    });
    const int low = m.getKeyZoneLow (3)->getValue(), high = m.getKeyZoneHigh (3)->getValue();
    // The exact shift is not pinned here, only that the range moved up with its width kept. The
    // two ends are sent low first.
    EXPECT_GT (low, 33);
    EXPECT_EQ (high - low, 20);
    EXPECT_EQ (toVector (sent), toVector (join ({ zoneMapSend (3, 15, low), zoneMapSend (3, 16, high) })));

    // The Low end pushed past High: both ends go, so the instrument holds the range shown.
    capture ([&] { m.getKeyZoneLow (3)->userSetValue (high + 5); pumpMessages (20); });
    EXPECT_EQ (m.getKeyZoneHigh (3)->getValue(), high + 5);

    // The zone is read back from the instrument into the edit buffer. Matching fields prove that
    // both sent ends arrived and that the instrument agrees with the screen.
    engine->requestZoneImage (3);
    settle();
    EXPECT_EQ (field (multi(), 3, 17), high + 5);
    EXPECT_EQ (field (multi(), 3, 18), high + 5);
    EXPECT_EQ ((juce::uint8) instrumentSetup.getZone (3)[18], high + 5);
    EXPECT_EQ ((juce::uint8) instrumentSetup.getZone (3)[19], high + 5);
}

TEST_F (ZoneMap, SelectModePicksRowsAndChangesNothing)
{
    localHolds (5, 12);
    auto& m = makeMap (true);
    m.showSetup (&multi());
    ChangeCounter picked (m);

    // A wheel turn, a press and a wheel turn on the program all happen inside one capture. None of
    // them may send, change the value or pick a row.
    auto& high = *m.getKeyZoneHigh (3);
    const int before = high.getValue();
    const auto sent = capture ([&] {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 1.0f;
        high.mouseWheelMove (mouseEventAt (high, { 5.0f, 5.0f }), wheel);
        auto& program = *m.getProgramAssign (3);
        program.mouseDown (mouseEventAt (program, { 5.0f, 5.0f }));
        program.mouseWheelMove (mouseEventAt (program, { 5.0f, 5.0f }), wheel);
        pumpMessages (20);
    });
    EXPECT_TRUE (sent.isEmpty());
    EXPECT_EQ (high.getValue(), before);
    EXPECT_EQ (m.getSelectedRow(), -1);
    EXPECT_EQ (picked.count, 0);

    struct Case
    {
        const char* what;
        juce::Component* target;
        int row;
    };
    const Case cases[] = {
        { "low", m.getKeyZoneLow (2), 2 },
        { "high", m.getKeyZoneHigh (4), 4 },
        { "strip", m.getKeyStrip (0), 0 },
    };

    // In select mode a press on a key field or on the strip picks that control's row and sends
    // nothing. The count reaches 3, one pick for each case.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_TRUE (capture ([&] {
                         c.target->mouseDown (mouseEventAt (*c.target, { 5.0f, 5.0f }));
                         pumpMessages (20);
                     }).isEmpty());
        EXPECT_EQ (m.getSelectedRow(), c.row);
    }

    EXPECT_EQ (picked.count, 3);
    saveRender (renderComponent (m), "zone_map_select_mode");
}

TEST_F (ZoneMap, ProgramsAreShownAsTextOnTheMapNotAsButtons)
{
    localHolds (4, 12);
    // With status 2 no cover is drawn, so the pixels sampled below are those of the program
    // control itself.
    for (int z = 0; z < 4; ++z)
        multi().setParameter (43, z, 2, 2); // active: nothing dims the rows

    for (bool selectOnClick : { false, true })
    {
        SCOPED_TRACE (selectOnClick);
        auto& m = makeMap (selectOnClick);
        m.showSetup (&multi());
        const auto image = renderComponent (m, juce::Colours::red);

        for (int r = 0; r < 4; ++r)
        {
            // Around the text lies the map's own background, as around the row's number.
            const auto b = m.getProgramAssign (r)->getBounds();
            // The reference pixel is taken at x 2 on the same row. The red fill behind the render
            // would show through wherever the map left a pixel unpainted.
            const auto background = image.getPixelAt (2, b.getY() + 2);
            for (auto p : { b.getTopLeft() + juce::Point<int> (1, 1), b.getTopRight() + juce::Point<int> (-2, 1),
                            b.getBottomRight() + juce::Point<int> (-2, -2) })
                EXPECT_EQ (image.getPixelAt (p.x, p.y), background) << r << " " << p.toString();
        }

        // A press on it sends nothing and changes nothing.
        auto& program = *m.getProgramAssign (1);
        // This is checked in both modes, since makeMap replaced the map at the top of the loop.
        const int before = program.getValue();
        EXPECT_TRUE (capture ([&] {
                         program.mouseDown (mouseEventAt (program, { 5.0f, 5.0f }));
                         program.mouseUp (mouseEventAt (program, { 5.0f, 5.0f }));
                         pumpMessages (20);
                     }).isEmpty());
        EXPECT_EQ (program.getValue(), before);
    }
}

TEST_F (ZoneMap, RendersToPng)
{
    localHolds (16, 12);
    // Zones 3 and 9 are muted, so the saved picture shows two dimmed rows among sixteen.
    for (int z : { 3, 9 })
        multi().setParameter (43, z, 2, 1);

    auto& m = makeMap (false);
    m.showSetup (&multi());
    const auto image = renderComponent (m);
    saveRender (image, "zone_map_edit_mode");
    EXPECT_EQ (image.getWidth(), 594);
    EXPECT_TRUE (m.getOverlay (3)->isVisible());
    EXPECT_TRUE (m.getOverlay (9)->isVisible());
}
