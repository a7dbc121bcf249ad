// The zone import screen: choosing a source setup, the destination buttons,
// copying a zone into the setup edit buffer and to the instrument, and what
// the status line reports.
#include "setup_editor/SetupEditFixture.h"

#include "object_model/RZ7Class.h"
#include "setup_editor/Stp_Copy.h"
#include "setup_editor/ZonesArray.h"
#include "widgets/DovGrid.h"

using namespace testsupport;

namespace
{
struct ZoneImport : public SetupEditFixture
{
    static constexpr int editedZones = 16;

    void SetUp() override
    {
        SetupEditFixture::SetUp();
        const auto image = instrumentHolds (editedZones, 51);
        multi().setMultiImage (image);
        multi().takeUpdateCodes();

        // Two stored setups to copy from: 16 zones and 4 zones.
        auto& bank = engine->model.setupBank->getBank();
        const auto listed = bank.listObjects (4, 0);
        ASSERT_GE (listed.size(), 2);
        sixteen = listed[0];
        four = listed[1];
        ASSERT_TRUE (bank.replaceObject (sixteen, builtSetup (16, 61)));
        ASSERT_TRUE (bank.replaceObject (four, builtSetup (4, 62)));
    }

    void TearDown() override
    {
        screen = nullptr;
        SetupEditFixture::TearDown();
    }

    /** The screen as the hub opens it, for the destination zone. */
    Stp_Copy& openImport (int destinationZone)
    {
        screen = std::make_unique<Stp_Copy> (engine.get(), destinationZone, 0);
        screen->getGrid().setObjectType (114, 0);
        screen->setBankMode (4, 0);
        screen->showScreen (0, 0, 1024, 768);
        return *screen;
    }

    void chooseSource (int number)
    {
        screen->getGrid().selectId (number, true);
        pumpMessages (20);
    }

    /** A click on a source row's Key Zone Low value. */
    juce::MemoryBlock clickRow (int row)
    {
        auto& low = *screen->getZoneMap().getKeyZoneLow (row);
        return capture ([&] {
            low.mouseDown (mouseEventAt (low, { 5.0f, 5.0f }));
            pumpMessages (20);
        });
    }

    juce::MemoryBlock sourceZone (int zone)
    {
        juce::MemoryBlock out;
        screen->getSourceSetup().getZoneImage (zone, out);
        return out;
    }

    std::vector<int> visibleDestinations() const
    {
        std::vector<int> out;
        for (int z = 0; z < 16; ++z)
            if (screen->getZoneButton (z)->isVisible())
                out.push_back (z);
        return out;
    }

    int sixteen = 0, four = 0;
    std::unique_ptr<Stp_Copy> screen;
};
} // namespace

TEST_F (ZoneImport, BeforeASourceOnlyTheHeadingTheGridAndExitShow)
{
    auto& s = openImport (4);
    EXPECT_FALSE (s.getZoneMap().isVisible());
    EXPECT_FALSE (s.getStatusLine().isVisible());
    EXPECT_TRUE (visibleDestinations().empty());
    EXPECT_TRUE (s.getButton (Stp_Copy::exitId)->isVisible());
    EXPECT_FALSE (s.getButton (Stp_Copy::cancelId)->isVisible());
    EXPECT_EQ (s.getGrid().getBounds().getTopLeft(), juce::Point<int> (67, 40));
    EXPECT_TRUE (s.getZoneButton (4)->isLit());

    // The heading names the setup the zone goes into.
    EXPECT_EQ (s.headingText(), "Copy to SETUP 16 Zone 5 From:");
    saveRender (renderComponent (s), "zone_import_empty");
}

TEST_F (ZoneImport, ASourceShowsItsZonesAndTheDestinationsItHas)
{
    auto& s = openImport (4);
    chooseSource (four);

    EXPECT_EQ (s.getSourceNumber(), four);
    EXPECT_EQ (s.getSourceName(), "SETUP 4");
    EXPECT_TRUE (s.getZoneMap().isVisible());
    EXPECT_EQ (s.getZoneMap().getZoneCount(), 4);
    EXPECT_EQ (s.getZoneMap().getBounds(), juce::Rectangle<int> (s.getContentArea().getX() + 342, 74, 594, 136));
    EXPECT_EQ (visibleDestinations(), (std::vector<int> { 0, 1, 2, 3 }));

    chooseSource (sixteen);
    EXPECT_EQ (s.getZoneMap().getBounds(), juce::Rectangle<int> (s.getContentArea().getX() + 342, 74, 594, 28 * 16 + 20));
    EXPECT_EQ (visibleDestinations().size(), 16u);
    EXPECT_TRUE (s.getZoneButton (4)->isLit());

    // Another destination: one lit button, the heading follows.
    s.getZoneButton (11)->notifyButtonListeners();
    EXPECT_FALSE (s.getZoneButton (4)->isLit());
    EXPECT_TRUE (s.getZoneButton (11)->isLit());
    EXPECT_EQ (s.getDestinationZone(), 11);
    EXPECT_TRUE (s.headingText().endsWith (" Zone 12 From:"));

    // A row picked, then another source: no row, an empty status line.
    clickRow (2);
    EXPECT_EQ (s.getZoneMap().getSelectedRow(), 2);
    EXPECT_TRUE (s.getStatusLine().getText().startsWith ("SETUP 16: zone 3: "));
    chooseSource (four);
    EXPECT_EQ (s.getZoneMap().getSelectedRow(), -1);
    EXPECT_TRUE (s.getStatusLine().getText().isEmpty());
}

TEST_F (ZoneImport, TheLastZoneOfASixteenZoneSourceLandsByteIdentical)
{
    auto& s = openImport (15);
    chooseSource (sixteen);
    const auto source = sourceZone (15);
    const int destinationChannel = (juce::uint8) localZone (15)[3];

    const auto sent = clickRow (15);
    settle();

    // The buffer holds the source zone with the destination's channel; the
    // instrument got exactly that.
    auto expected = source;
    expected[3] = (char) destinationChannel;
    EXPECT_EQ (toVector (localZone (15)), toVector (expected));
    EXPECT_EQ (toVector (instrumentSetup.getZone (15)), toVector (expected));

    ASSERT_GT (sent.getSize(), 12u);
    EXPECT_EQ (toVector (juce::MemoryBlock (sent.getData(), 12)), toVector (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x0b, 0, 0, 0, 2, 15, 1 })));
    EXPECT_TRUE (s.getStatusLine().getText().endsWith (" - Copied."));
    EXPECT_TRUE (s.getStatusLine().getText().startsWith ("SETUP 16: zone 16: "));

    // Asked for again, the instrument's zone is the edit buffer's, byte for byte.
    engine->requestZoneImage (15);
    settle();
    EXPECT_EQ (toVector (localZone (15)), toVector (expected));

    // The same row again copies again.
    EXPECT_FALSE (clickRow (15).isEmpty());
}

// A copy that cannot reach the instrument is refused whole: the edited setup
// stays as it was, nothing is sent, and the status line says why.
TEST_F (ZoneImport, ACopyThatCannotGoOutChangesNothingAndSaysWhy)
{
    localHolds (6, 70); // the edited setup has zones 1 to 6 only
    auto& s = openImport (9);
    chooseSource (sixteen);

    struct Case
    {
        const char* what;
        int destination;
        bool outputOpen;
        const char* status;
    };

    const Case cases[] = { { "a zone the setup does not have", 9, true, "Zone 4 not copied: the setup has no zone 10." },
                           { "no output port", 2, false, "Zone 4 not copied: no MIDI output port is open." } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        s.getZoneButton (c.destination)->notifyButtonListeners();

        if (! c.outputOpen)
        {
            engine->getPorts()->closeDevice (false, engine->getPorts()->getOutputIndex());
            ASSERT_FALSE (engine->getPorts()->isOutputOpen());
        }

        const auto before = editBufferBytes();
        multi().takeUpdateCodes();
        const auto heardBefore = instrument->getReceived().size();
        auto& low = *s.getZoneMap().getKeyZoneLow (3);
        low.mouseDown (mouseEventAt (low, { 5.0f, 5.0f }));
        pumpMessages (20);
        instrument->waitUntilIdle();
        EXPECT_EQ (instrument->getReceived().size(), heardBefore) << "nothing reached the instrument";
        EXPECT_EQ (s.getStatusLine().getText(), c.status);
        EXPECT_EQ (toVector (editBufferBytes()), toVector (before));
        EXPECT_TRUE (multi().takeUpdateCodes().isEmpty()) << "the editor is told of no change";
    }

    saveRender (renderComponent (s), "zone_import_refused");
}

TEST_F (ZoneImport, AClickOnAProgramValueCopiesNothing)
{
    auto& s = openImport (0);
    chooseSource (sixteen);
    auto& program = *s.getZoneMap().getProgramAssign (5);
    const auto sent = capture ([&] {
        program.mouseDown (mouseEventAt (program, { 5.0f, 5.0f }));
        pumpMessages (20);
    });
    EXPECT_TRUE (sent.isEmpty());
    EXPECT_EQ (s.getZoneMap().getSelectedRow(), -1);
    EXPECT_TRUE (s.getStatusLine().getText().isEmpty());
}

TEST_F (ZoneImport, RendersWithASourceAndACopy)
{
    auto& s = openImport (2);
    chooseSource (sixteen);
    clickRow (6);
    const auto image = renderComponent (s);
    saveRender (image, "zone_import_copied");
    EXPECT_EQ (image.getWidth(), 1024);
    EXPECT_EQ (image.getHeight(), 768);
}
