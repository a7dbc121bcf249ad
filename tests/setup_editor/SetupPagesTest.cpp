// The MIX, COMMON and MULTI FX pages: what they show from the setup edit
// buffer and the instrument, what each edit sends, and that the buffer keeps
// what was sent.
#include "setup_editor/SetupEditFixture.h"

#include "object_model/ObjMasterClass.h"
#include "setup_editor/Setp_Common.h"
#include "setup_editor/Setp_FX.h"
#include "setup_editor/Setp_Mix.h"
#include "widgets/LscrollClass.h"
#include "support/WidgetRender.h"

using namespace testsupport;

namespace
{
// Parameter numbers of the MIX rows on model page 43; a status of 2 is the one under which a
// zone's strip is shown, while a status of 1 hides all of that zone's rows but Status.
constexpr int mixStatusId = 2, mixVolumeId = 26, mixTransposeId = 21;

struct SetupPages : public SetupEditFixture
{
    template <typename Page>
    Page& open (int type)
    {
        // The page is rebuilt for the zone that is already selected, so a test's earlier
        // selectZone call still decides which zone the page belongs to.
        editor->createPage (editor->getCurrentZone(), type);
        auto* page = dynamic_cast<Page*> (editor->getPage());
        EXPECT_NE (page, nullptr);
        return *page;
    }

    /** The instrument's zones are active, each with its own volume and transpose. */
    void instrumentHoldsMarkedZones (int zones)
    {
        // Each zone z is active, with volume 20 + z and transpose -z, so every value the page
        // shows also names the zone it came from: zone 6 reads volume 26 and transpose -6.
        instrumentHolds (zones, 13, [] (int z) -> ZoneFields
                         { return { { mixStatusId, 2 }, { mixVolumeId, 20 + z }, { mixTransposeId, -z } }; });
    }

    /** The parameter sequence on MIDI channel 1. */
    static juce::MemoryBlock sent (std::array<int, 5> address, int value)
    {
        // The value is offset by 8192 and split into two 7-bit bytes. For 99: 8291 gives 64 and
        // 99. For -1: 8191 gives 63 and 127. For 8191: 16383 gives 127 and 127, the largest pair
        // the sequence can carry.
        return sequenceBytes (1, address, (value + 8192) / 128, (value + 8192) % 128);
    }

    // Every column is checked, not only the shown group, so the result shows exactly which zones
    // the current placement leaves on the page.
    std::vector<int> visibleColumns (Setp_Mix& mix, int kind)
    {
        std::vector<int> out;
        for (int z = 0; z < Setp_Mix::numColumns; ++z)
            if (mix.getRow (kind, z)->isVisible())
                out.push_back (z);
        return out;
    }
};
} // namespace

TEST_F (SetupPages, MixShowsEveryZoneFromTheInstrumentAfterOneRequestEach)
{
    instrumentHoldsMarkedZones (16);
    localHolds (16);
    openEditor();
    settle();
    editor->selectZone (6);
    settle();

    Setp_Mix* mix = nullptr;
    // requestsOf records only the requests made while the page is being opened, so the zone-6
    // request sent by the earlier selectZone is not counted.
    const auto heard = requestsOf ([&] { mix = &open<Setp_Mix> (SetupEdit::mixPage); });

    std::vector<int> images;
    // Only sub-code 2 requests are kept. The expected list asks for one request per zone, in zone
    // order, with none repeated.
    for (auto [subCode, zone] : heard)
        if (subCode == 2)
            images.push_back (zone);
    EXPECT_EQ (images, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }));

    // Group g shows columns 4g to 4g + 3. For each group, the values of those columns must match
    // the marked values of the same zones.
    for (int group = 0; group < 4; ++group)
    {
        mix->placeRows (group);
        EXPECT_EQ (visibleColumns (*mix, Setp_Mix::volumeRow),
                   (std::vector<int> { 4 * group, 4 * group + 1, 4 * group + 2, 4 * group + 3 }));

        for (int z = 4 * group; z < 4 * group + 4; ++z)
        {
            EXPECT_EQ (mix->getRow (Setp_Mix::volumeRow, z)->getValue(), 20 + z);
            EXPECT_EQ (mix->getRow (Setp_Mix::transposeRow, z)->getValue(), -z);
            EXPECT_EQ (mix->getRow (Setp_Mix::statusRow, z)->getValue(), 2);
        }
    }

    // The group the user is on stays while zones arrive, and the switch shows it.
    auto& groupSwitch = *mix->getGroupSwitch();
    EXPECT_TRUE (groupSwitch.isVisible());
    // With sixteen zones there are four groups, so the last position is 3.
    EXPECT_EQ (groupSwitch.maximum, 3);
    groupSwitch.setPosition (2);
    pumpMessages (10);
    EXPECT_EQ (mix->getGroup(), 2);
    // An update code arriving from the instrument must leave the chosen group in place. Group 2
    // keeps showing columns 8 to 11.
    editor->handleUpdateCode (5);
    EXPECT_EQ (mix->getGroup(), 2);
    EXPECT_EQ (groupSwitch.position, 2);
    EXPECT_EQ (visibleColumns (*mix, Setp_Mix::statusRow), (std::vector<int> { 8, 9, 10, 11 }));
}

TEST_F (SetupPages, MixEditsAreSentAndWrittenIntoTheZone)
{
    localHolds (6);
    openEditor();
    settle();
    auto& mix = open<Setp_Mix> (SetupEdit::mixPage);
    settle();

    auto& volume = *mix.getRow (Setp_Mix::volumeRow, 2);
    // The row is first moved off 99 without notifying, so that the user's 99 is a real change and
    // goes out.
    volume.setValue (10);
    // In the address, the second element is the zone (2) and the last element is the row (23 for
    // volume).
    EXPECT_EQ (toVector (capture ([&] { volume.userSetValue (99); pumpMessages (20); })), toVector (sent ({ 5, 2, 0, 0, 23 }, 99)));
    EXPECT_EQ (multi().getParameter (43, 2, mixVolumeId), 99);

    // Muted: only its Status shows; Active again: written, sent, shown.
    auto& status = *mix.getRow (Setp_Mix::statusRow, 2);
    // A status of 1 mutes zone 2, which hides its pan row. Its status row stays visible so that
    // the zone can be made active again.
    status.userSetValue (1);
    pumpMessages (20);
    EXPECT_FALSE (mix.getRow (Setp_Mix::panRow, 2)->isVisible());
    EXPECT_TRUE (status.isVisible());
    // Status goes to the same zone address as volume, with row number 0 in the last element.
    EXPECT_EQ (toVector (capture ([&] { status.userSetValue (2); pumpMessages (20); })), toVector (sent ({ 5, 2, 0, 0, 0 }, 2)));
    EXPECT_EQ (multi().getParameter (43, 2, mixStatusId), 2);
    EXPECT_TRUE (mix.getRow (Setp_Mix::panRow, 2)->isVisible());

    // A value popup from that row names it.
    volume.requestValuePopup();
    pumpMessages (20);
    EXPECT_EQ (editor->getPopupControl(), &volume);
}

TEST_F (SetupPages, MixSwitchHasAGroupPerFourZones)
{
    struct Case
    {
        int zones, lastGroup;
        bool shown;
    };

    // The last group is (zones - 1) / 4, so 9 zones give 2 and 13 give 3. Four zones fit into a
    // single group, so no switch is shown for them.
    for (auto c : { Case { 4, 0, false }, Case { 5, 1, true }, Case { 8, 1, true }, Case { 9, 2, true },
                    Case { 13, 3, true }, Case { 16, 3, true } })
    {
        SCOPED_TRACE (c.zones);
        localHolds (c.zones);
        Setp_Mix mix (engine.get());
        mix.reloadZones();
        EXPECT_EQ (mix.getGroupSwitch()->isVisible(), c.shown);

        if (c.shown)
        {
            EXPECT_EQ (mix.getGroupSwitch()->maximum, c.lastGroup);
        }
    }

    // Six zones: the second group has the fifth and sixth only.
    localHolds (6);
    Setp_Mix mix (engine.get());
    // All six zones are made active so that every row kind is placed. Group 1 then holds only
    // zones 4 and 5.
    for (int z = 0; z < 6; ++z)
        multi().setParameter (43, z, mixStatusId, 2);
    mix.reloadZones();
    mix.placeRows (1);
    EXPECT_EQ (visibleColumns (mix, Setp_Mix::statusRow), (std::vector<int> { 4, 5 }));
    EXPECT_EQ (visibleColumns (mix, Setp_Mix::volumeRow), (std::vector<int> { 4, 5 }));
}

TEST_F (SetupPages, CommonLoadsTheClockFromTheFirstZonesTempoWord)
{
    localHolds (4);
    Setp_Common common (engine.get());

    // Page 4, zone 0, holds tempo (100), clock source (101) and fraction (102). The COMMON page
    // reads all three of them from the first zone.
    multi().setParameter (4, 0, 101, 0);   // internal
    multi().setParameter (4, 0, 100, 120);
    multi().setParameter (4, 0, 102, 50);
    common.reloadControls();
    EXPECT_EQ (common.getRow (Setp_Common::tempoRow)->getValue(), 120);
    EXPECT_EQ (common.getRow (Setp_Common::fractionRow)->getValue(), 50);
    EXPECT_EQ (common.getRow (Setp_Common::clockSourceRow)->getValue(), 0);
    EXPECT_TRUE (common.getRow (Setp_Common::tempoRow)->isVisible());

    // Under an external clock, the tempo row reads 20, and the tempo, fraction and mutes rows are
    // hidden.
    multi().setParameter (4, 0, 101, 1); // the word becomes 0: external
    common.reloadControls();
    EXPECT_EQ (common.getRow (Setp_Common::clockSourceRow)->getValue(), 1);
    EXPECT_EQ (common.getRow (Setp_Common::tempoRow)->getValue(), 20);
    EXPECT_FALSE (common.getRow (Setp_Common::tempoRow)->isVisible());
    EXPECT_FALSE (common.getRow (Setp_Common::fractionRow)->isVisible());
    EXPECT_FALSE (common.getRow (Setp_Common::mutesRow)->isVisible());
}

TEST_F (SetupPages, CommonRowsSendTheirValuesAndTheBufferKeepsThem)
{
    localHolds (4);
    openEditor();
    settle();
    auto& common = open<Setp_Common> (SetupEdit::commonPage);
    settle();

    // The lambda returns the bytes that one user edit of the row sends, after its messages have
    // been pumped.
    auto edit = [&] (int row, int value)
    {
        return toVector (capture ([&] { common.getRow (row)->userSetValue (value); pumpMessages (20); }));
    };

    // The buffer starts on an internal clock at tempo 100, so each of the following edits is a
    // change.
    multi().setParameter (4, 0, 101, 0);
    multi().setParameter (4, 0, 100, 100);
    common.reloadControls();

    // External is sent as tempo 0; Internal as the master tempo (120 without one).
    ASSERT_EQ (engine->model.master->getTempo(), 0);
    // Clock source has no address of its own; it goes out as the tempo word at address ending 24.
    // External is sent as 0. Internal, with a master tempo of 0, is sent as 120.
    EXPECT_EQ (edit (Setp_Common::clockSourceRow, 1), toVector (sent ({ 5, 0, 5, 0, 24 }, 0)));
    EXPECT_FALSE (common.isTempoVisible());
    EXPECT_EQ (edit (Setp_Common::clockSourceRow, 0), toVector (sent ({ 5, 0, 5, 0, 24 }, 120)));
    EXPECT_TRUE (common.isTempoVisible());

    EXPECT_EQ (edit (Setp_Common::tempoRow, 133), toVector (sent ({ 5, 0, 5, 0, 24 }, 133)));
    // Fraction sits next to tempo, at address ending 25. The aux FX channel and pads rows go to
    // the {4,0,0,0} address, at rows 9 and 11.
    EXPECT_EQ (edit (Setp_Common::fractionRow, 25), toVector (sent ({ 5, 0, 5, 0, 25 }, 25)));
    EXPECT_EQ (edit (Setp_Common::auxFxChannelRow, 5), toVector (sent ({ 4, 0, 0, 0, 9 }, 5)));
    EXPECT_EQ (edit (Setp_Common::padsControlRow, 7), toVector (sent ({ 4, 0, 0, 0, 11 }, 7)));

    // A click on the page reloads it from the buffer, which holds what was sent.
    common.getRow (Setp_Common::tempoRow)->setValue (20);
    common.mouseDown (mouseEventAt (common, { 700.0f, 400.0f }));
    EXPECT_EQ (common.getRow (Setp_Common::tempoRow)->getValue(), 133);
    EXPECT_EQ (common.getRow (Setp_Common::fractionRow)->getValue(), 25);
    EXPECT_EQ (common.getRow (Setp_Common::auxFxChannelRow)->getValue(), 5);

    // So does selecting a zone, which asks for the common part and the master.
    EXPECT_EQ (requestsOf ([&] { editor->selectZone (2); }), (std::vector<Request> { { 0, 0 }, { -4, 0 } }));
    EXPECT_EQ (common.getRow (Setp_Common::tempoRow)->getValue(), 133);
}

TEST_F (SetupPages, MultiFxShowsTheChannelsOfTheSetupsZones)
{
    // A channel counts only if its row is visible and has a non-negative x. A row placed left of
    // the page is treated as not shown.
    auto visible = [] (Setp_FX& fx, int first)
    {
        std::vector<int> out;
        for (int c = 0; c < Setp_FX::numChannels; ++c)
            if (fx.getRow (first + c)->isVisible() && fx.getRow (first + c)->getX() >= 0)
                out.push_back (c);
        return out;
    };

    struct Case
    {
        int zones;
        bool halfSwitch;
        std::vector<int> firstHalf, secondHalf;
    };

    // Eight zones already show the half switch, although the second half holds no channel. With
    // twelve zones, the second half of the aux 2 sends holds channels 8 to 11.
    for (auto& c : { Case { 5, false, { 0, 1, 2, 3, 4 }, {} },
                     Case { 8, true, { 0, 1, 2, 3, 4, 5, 6, 7 }, {} },
                     Case { 12, true, { 0, 1, 2, 3, 4, 5, 6, 7 }, { 8, 9, 10, 11 } } })
    {
        SCOPED_TRACE (c.zones);
        localHolds (c.zones);
        Setp_FX fx (engine.get());
        EXPECT_EQ (fx.getHalfSwitch()->isVisible(), c.halfSwitch);

        for (int first : { Setp_FX::allocationRows, Setp_FX::aux1SendRows, Setp_FX::aux2SendRows })
            EXPECT_EQ (visible (fx, first), c.firstHalf);

        // Position 1 selects the second half, and setPositionClamped keeps the position within the
        // switch's range.
        fx.getHalfSwitch()->setPositionClamped (1);
        pumpMessages (10);
        EXPECT_TRUE (fx.isSecondHalfShown());
        EXPECT_EQ (visible (fx, Setp_FX::aux2SendRows), c.secondHalf);

        // In every case, the aux position rows of every channel stay hidden.
        for (int c2 = 0; c2 < Setp_FX::numChannels; ++c2)
        {
            EXPECT_FALSE (fx.getRow (Setp_FX::aux1PositionRows + c2)->isVisible());
            EXPECT_FALSE (fx.getRow (Setp_FX::aux2PositionRows + c2)->isVisible());
        }
    }
}

TEST_F (SetupPages, MultiFxRowsSendTheirAddressesAndTheBufferKeepsThem)
{
    localHolds (12);
    openEditor();
    settle();
    auto& fx = open<Setp_FX> (SetupEdit::multiFxPage);
    settle();

    // Each row starts off the value it is given, so the change goes out.
    auto edit = [&] (int index, int value)
    {
        auto& row = *fx.getRow (index);
        // The row starts at the end of its range opposite to the target value: from the maximum
        // when the target is the minimum, and from the minimum otherwise. This way the user's
        // value is always a change and is always sent.
        row.setValue (value == row.getMinimum() ? row.getMaximum() : row.getMinimum());
        return toVector (capture ([&] { row.userSetValue (value); pumpMessages (20); }));
    };

    // Channel rows go to {6,0,1,channel,kind}, where kind 0 is allocation, 2 is aux 1 send and 3
    // is aux 2 send. The chain and output rows go to {6,0,0,0,row}.
    EXPECT_EQ (edit (Setp_FX::aux2SendRows + 2, 40), toVector (sent ({ 6, 0, 1, 2, 3 }, 40)));
    EXPECT_EQ (edit (Setp_FX::allocationRows + 9, 2), toVector (sent ({ 6, 0, 1, 9, 0 }, 2)));
    EXPECT_EQ (edit (Setp_FX::aux1SendRows + 0, -1), toVector (sent ({ 6, 0, 1, 0, 2 }, -1)));
    // 8191 is the top value of the offset pair: 8191 + 8192 = 16383, which gives 127 and 127.
    EXPECT_EQ (edit (Setp_FX::aux1Chain, 8191), toVector (sent ({ 6, 0, 0, 0, 0 }, 8191)));
    EXPECT_EQ (edit (Setp_FX::aux2Output, 2), toVector (sent ({ 6, 0, 0, 0, 5 }, 2)));

    // A chain beyond what the message carries is not offered.
    EXPECT_EQ (fx.getRow (Setp_FX::aux2Chain)->getMaximum(), 8191);

    // Reloading reads each row back from the buffer, so every value that was sent must still be
    // there.
    fx.reloadControls();
    EXPECT_EQ (fx.getRow (Setp_FX::aux2SendRows + 2)->getValue(), 40);
    EXPECT_EQ (fx.getRow (Setp_FX::allocationRows + 9)->getValue(), 2);
    EXPECT_EQ (fx.getRow (Setp_FX::aux1SendRows)->getValue(), -1);
    EXPECT_EQ (fx.getRow (Setp_FX::aux1Chain)->getValue(), 8191);
    EXPECT_EQ (fx.getRow (Setp_FX::aux2Output)->getValue(), 2);
}

TEST_F (SetupPages, RenderToPngs)
{
    instrumentHoldsMarkedZones (10);
    localHolds (10);
    openEditor (4101);
    settle();

    for (auto [type, name] : { std::pair<int, const char*> { SetupEdit::mixPage, "setup_edit_mix_page" },
                               { SetupEdit::commonPage, "setup_edit_common_page" },
                               { SetupEdit::multiFxPage, "setup_edit_multi_fx_page" } })
    {
        // Each page is built for the same current zone and rendered after the instrument's answers
        // have settled.
        editor->createPage (editor->getCurrentZone(), type);
        settle();
        ASSERT_NE (editor->getPage(), nullptr) << name;
        saveRender (renderComponent (*editor), name);
    }
}

// Ten zones, all playing: the group switch names the groups it switches
// between and lights the one shown; each column stands whole on the page.
TEST_F (SetupPages, TenZonesShowANamedGroupSwitchAndWholeColumns)
{
    localHolds (10);
    // All ten zones are made active so that every row kind of each column is placed.
    for (int z = 0; z < 10; ++z)
        multi().setParameter (43, z, mixStatusId, 2);

    Setp_Mix mix (engine.get());
    mix.setBounds (SetupEdit::pageArea());
    mix.reloadZones();

    auto& groupSwitch = *mix.getGroupSwitch();
    ASSERT_TRUE (groupSwitch.isVisible());
    // The last group names only the zones it holds, 9 and 10.
    EXPECT_EQ (groupSwitch.segmentNames, juce::StringArray ({ "Zones 1 - 4", "Zones 5 - 8", "Zones 9 - 10" }));

    for (int group : { 0, 2 })
    {
        groupSwitch.setPosition (group);
        pumpMessages (10);
        const auto image = testsupport::renderComponent (mix);
        testsupport::saveRender (image, "setup_mix_ten_zones_group_" + juce::String (group + 1));

        // The lit segment is the shown group's.
        const auto sw = groupSwitch.getBounds();
        // The switch is split into three equal segments. One pixel is sampled 8 px inside each
        // segment's left edge, at the switch's vertical centre. A segment counts as lit when its
        // blue exceeds its red by more than 60.
        const int segment = sw.getWidth() / 3;
        for (int i = 0; i < 3; ++i)
        {
            const auto pixel = image.getPixelAt (sw.getX() + segment * i + 8, sw.getCentreY());
            EXPECT_EQ (pixel.getBlue() > pixel.getRed() + 60, i == group) << "segment " << i << " in group " << group;
        }

        for (int kind = 0; kind < Setp_Mix::numRowKinds; ++kind)
            for (int z = 0; z < 10; ++z)
                if (auto* row = mix.getRow (kind, z); row->isVisible())
                {
                    // Every visible row of every kind must lie entirely inside the page's own
                    // bounds.
                    EXPECT_TRUE (mix.getLocalBounds().contains (row->getBounds())) << kind << "/" << z;
                }
    }
}
