// The ZONE page: what each row sends, the range pairs, and which rows show.
#include "setup_editor/SetupEditFixture.h"

#include "setup_editor/Setp_Zone.h"
#include "widgets/LscrollClass.h"
#include "widgets/ZoneKeyClass.h"

using namespace testsupport;

namespace
{
constexpr int pageZone = 2;

struct ZonePage : public SetupEditFixture
{
    void SetUp() override
    {
        SetupEditFixture::SetUp();
        localHolds (6);
        page = std::make_unique<Setp_Zone> (engine.get());
        page->setScreenBounds (1.0f, 110, 160, 840, 500);
        page->setZone (pageZone);
    }

    void TearDown() override
    {
        page = nullptr;
        SetupEditFixture::TearDown();
    }

    TavCont& row (int index) { return *page->getRow (index); }

    /** The sequence of one value at a zone address, on MIDI channel 1. */
    static juce::MemoryBlock sent (int a0, int a2, int a4, int value)
    {
        return sequenceBytes (1, { a0, pageZone, a2, 0, a4 }, (value + 8192) / 128, (value + 8192) % 128);
    }

    /** A user change, and what the page does about it once told. */
    juce::MemoryBlock edit (int index, int value)
    {
        return capture ([&] {
            row (index).userSetValue (value);
            pumpMessages (20);
        });
    }

    std::unique_ptr<Setp_Zone> page;
};
} // namespace

TEST_F (ZonePage, EveryRowSendsItsOwnAddressOnChannelOneWithTheZone)
{
    // (row, a0, a2, a4) as the instrument knows the zone's parameters.
    const int addresses[Setp_Zone::numRows][4] = {
        { 0, 5, 0, 0 },   { 1, 5, 0, 1 },   { 2, 5, 0, 2 },   { 3, 5, 0, 8 },   { 4, 5, 0, 9 },   { 5, 5, 0, 10 },
        { 6, 5, 0, 11 },  { 7, 5, 0, 15 },  { 8, 5, 0, 16 },  { 9, 5, 0, 17 },  { 10, 5, 0, 18 }, { 11, 5, 0, 23 },
        { 12, 5, 0, 25 }, { 13, 5, 0, 14 }, { 14, 5, 0, 3 },  { 15, 5, 0, 34 }, { 16, 5, 1, 5 },  { 17, 5, 1, 6 },
        { 18, 5, 1, 0 },  { 19, 5, 1, 1 },  { 20, 5, 1, 4 },  { 21, 5, 1, 2 },  { 22, 5, 1, 3 },  { 23, 5, 0, 19 },
        { 24, 5, 0, 38 }, { 25, 5, 0, 5 },  { 26, 5, 0, 6 },  { 27, 5, 0, 13 }, { 28, 5, 0, 36 }, { 29, 6, 1, 6 },
    };

    // Ranges wide apart first, so no pair moves its other end.
    row (Setp_Zone::keyLowRow).setValue (0);
    row (Setp_Zone::keyHighRow).setValue (127);
    row (Setp_Zone::velocityLowRow).setValue (0);
    row (Setp_Zone::velocityHighRow).setValue (127);

    for (auto& a : addresses)
    {
        auto& r = row (a[0]);
        const bool upperEnd = a[0] == Setp_Zone::keyHighRow || a[0] == Setp_Zone::velocityHighRow;
        const int value = upperEnd ? r.getMaximum() - 1 : (r.getValue() == r.getMinimum() ? r.getMinimum() + 1 : r.getMinimum());
        EXPECT_EQ (toVector (edit (a[0], value)), toVector (sent (a[1], a[2], a[3], value))) << "row " << a[0];
    }

    // Nothing of it was written into the edit buffer.
    EXPECT_NE (multi().getParameter (43, pageZone, 26), row (Setp_Zone::volumeRow).getValue());
}

TEST_F (ZonePage, RangePairsSendTheEndTheyMove)
{
    row (Setp_Zone::keyLowRow).setValue (40);
    row (Setp_Zone::keyHighRow).setValue (60);

    // Low past High: High follows, and the instrument hears it.
    EXPECT_EQ (toVector (edit (Setp_Zone::keyLowRow, 70)), toVector (join ({ sent (5, 0, 15, 70), sent (5, 0, 16, 70) })));
    EXPECT_EQ (row (Setp_Zone::keyHighRow).getValue(), 70);
    EXPECT_EQ (page->getKeyStrip()->lowKey, 70);
    EXPECT_EQ (page->getKeyStrip()->highKey, 70);

    EXPECT_EQ (toVector (edit (Setp_Zone::keyHighRow, 50)), toVector (join ({ sent (5, 0, 16, 50), sent (5, 0, 15, 50) })));
    EXPECT_EQ (row (Setp_Zone::keyLowRow).getValue(), 50);

    // One key is a range; nothing else goes out.
    EXPECT_EQ (toVector (edit (Setp_Zone::keyHighRow, 55)), toVector (sent (5, 0, 16, 55)));

    // Velocity keeps Low below High.
    row (Setp_Zone::velocityLowRow).setValue (50);
    row (Setp_Zone::velocityHighRow).setValue (100);
    EXPECT_EQ (toVector (edit (Setp_Zone::velocityHighRow, 40)), toVector (join ({ sent (5, 1, 3, 40), sent (5, 1, 2, 39) })));
    EXPECT_EQ (row (Setp_Zone::velocityLowRow).getValue(), 39);
    EXPECT_EQ (toVector (edit (Setp_Zone::velocityLowRow, 126)), toVector (join ({ sent (5, 1, 2, 126), sent (5, 1, 3, 127) })));
    EXPECT_EQ (page->getVelocityStrip()->rangeLow, 126);
    EXPECT_EQ (page->getVelocityStrip()->rangeHigh, 127);

    // A strip sends both ends, changed or not.
    auto& keys = *page->getKeyStrip();
    keys.lowKey = 30;
    keys.highKey = 35;
    EXPECT_EQ (toVector (capture ([&] { keys.sendChangeMessage(); pumpMessages (30); })),
               toVector (join ({ sent (5, 0, 15, 30), sent (5, 0, 16, 35) })));

    auto& velocity = *page->getVelocityStrip();
    EXPECT_EQ (toVector (capture ([&] { velocity.sendChangeMessage(); pumpMessages (30); })),
               toVector (join ({ sent (5, 1, 2, 126), sent (5, 1, 3, 127) })));
}

TEST_F (ZonePage, StatusAndVelocityModeChooseTheRowsShown)
{
    auto visibleRows = [&]
    {
        std::vector<int> out;
        for (int i = 0; i < Setp_Zone::numRows; ++i)
            if (row (i).isVisible())
                out.push_back (i);
        return out;
    };

    multi().setParameter (43, pageZone, 2, 1);
    page->setZone (pageZone);
    EXPECT_EQ (visibleRows(), (std::vector<int> { 0 }));
    EXPECT_FALSE (page->getKeyStrip()->isVisible());
    EXPECT_FALSE (page->getVelocityStrip()->isVisible());

    edit (Setp_Zone::statusRow, 2);
    EXPECT_TRUE (page->isActive());
    EXPECT_TRUE (page->getKeyStrip()->isVisible());

    edit (Setp_Zone::velocityModeRow, 1);
    auto shown = visibleRows();
    EXPECT_EQ (std::count (shown.begin(), shown.end(), (int) Setp_Zone::fixedVelocityRow), 1);
    for (int hidden : { 18, 19, 20 })
        EXPECT_EQ (std::count (shown.begin(), shown.end(), hidden), 0) << hidden;

    edit (Setp_Zone::velocityModeRow, 0);
    shown = visibleRows();
    EXPECT_EQ (std::count (shown.begin(), shown.end(), (int) Setp_Zone::fixedVelocityRow), 0);
    for (int visible : { 18, 19, 20 })
        EXPECT_EQ (std::count (shown.begin(), shown.end(), visible), 1) << visible;
}

TEST_F (ZonePage, SinglePadAndOutputFollowOnlyTheirOwnReplies)
{
    // The controller table gives the single-pad byte, the zone arrays the output.
    multi().setParameter (50, pageZone, 0, 2);
    page->reloadFXChannel();
    EXPECT_EQ (row (Setp_Zone::outputRow).getValue(), 2);

    row (Setp_Zone::singlePadRow).setValue (0);
    page->setZone (pageZone);
    EXPECT_EQ (row (Setp_Zone::singlePadRow).getValue(), 0); // a zone load leaves it

    instrument->reply (InstrumentSetup::dataReply (5, pageZone, InstrumentSetup::controllerTableData ({}, 1)));
    ASSERT_TRUE (pumpUntil ([&] { return multi().takeUpdateCodes().contains (100 + pageZone); }));
    page->reloadSinglePad (pageZone);
    EXPECT_EQ (row (Setp_Zone::singlePadRow).getValue(), 1);

    // An index beyond the table reads nothing.
    page->reloadSinglePad (40);
    EXPECT_EQ (row (Setp_Zone::singlePadRow).getValue(), 1);
}
