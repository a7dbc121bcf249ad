/*
 * Tests the organ program screen `ProgramDW5Edit` and its drawbar panel `W5drawers`. The nine
 * drawbars take their values from the program's controller assignments, clamped to 127. Odd counts
 * and very large assignment segments are read correctly or safely skipped. Dragging a drawbar
 * sends its controller on the channel and writes the parameter map, and rows of the map move the
 * matching drawbar back. The fixture builds organ programs from factory plan 3009 with chosen
 * assignments and creates the screen on first use.
 */
#include "ProgramEditorFixture.h"

#include "program_editor/ProgramDW5Edit.h"
#include "support/InstrumentObjects.h"

using namespace testsupport;

namespace
{
struct OrganEdit : public ProgramEditorFixture
{
    // The screen is released before the base teardown runs, since it was built from the fixture's
    // processor.
    void TearDown() override
    {
        organ = nullptr;
        ProgramEditorFixture::TearDown();
    }

    /** The organ program of the factory plan with the given assignments (value, controller). */
    void putOrgan (int channel, std::vector<std::pair<int, int>> assignments)
    {
        auto plan = planOf (3009);
        // The plan's own assignments are cleared, so only the listed pairs reach the image. Each
        // is stored with the first two fields fixed at 1 and 40.
        plan.assignments.clear();

        for (const auto& [value, controller] : assignments)
            plan.assignments.push_back ({ 1, 40, value, controller });

        putProgram (channel, factorygen::buildProgramImage (plan).bytes);
        // As an assertion in a helper, a failure here ends only `putOrgan`, not the calling test.
        ASSERT_TRUE (program (channel).isDW5Program());
    }

    // The screen is created once and reused on later calls, so each call only reshows it for the
    // channel.
    ProgramDW5Edit& openOrgan (int channel, int width = 1024)
    {
        if (organ == nullptr)
            organ = std::make_unique<ProgramDW5Edit> (processor.get());

        organ->showScreen (channel, 0, 64, width, 684);
        settle();
        return *organ;
    }

    // Collects the nine values in drawbar order, from 16' down to 1'.
    static std::array<int, 9> shown (W5drawers& panel)
    {
        std::array<int, 9> values {};

        for (int k = 0; k < 9; ++k)
            values[(size_t) k] = panel.getDrawbar (k)->getValue();

        return values;
    }

    std::unique_ptr<ProgramDW5Edit> organ;
};
} // namespace

TEST_F (OrganEdit, DrawbarsShowTheProgramsAssignments)
{
    // (value, controller) entries; the drawbars 16' .. 1' are CC 12, 13, 22 .. 28.
    const struct
    {
        const char* what;
        std::vector<std::pair<int, int>> assignments;
        std::array<int, 9> expected;
    } cases[] = {
        { "a single entry is read", { { 90, 24 } }, { 0, 0, 0, 0, 90, 0, 0, 0, 0 } },
        { "the last entry is read", { { 10, 12 }, { 20, 28 } }, { 10, 0, 0, 0, 0, 0, 0, 0, 20 } },
        { "above 127 shows 127", { { 200, 22 } }, { 0, 0, 127, 0, 0, 0, 0, 0, 0 } },
        { "sources 0 and 128 are no controllers", { { 50, 0 }, { 60, 128 }, { 70, 13 } }, { 0, 70, 0, 0, 0, 0, 0, 0, 0 } },
        { "the first entry of a controller counts", { { 33, 12 }, { 44, 12 } }, { 33, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "no entries", {}, { 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    };

    // One panel serves every case, so each `loadProgram` must replace the previous case's values.
    // The zeros in the expected arrays check this.
    W5drawers panel (processor.get());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        putOrgan (3, c.assignments);
        panel.loadProgram (3);
        EXPECT_EQ (shown (panel), c.expected);

        // The parameter map holds what the drawbars show, at channel 3's rows.
        for (int k = 0; k < 9; ++k)
        {
            // `controllerRow` maps channel and controller to a row of the parameter map. Each
            // drawbar must watch exactly that row, and the map must hold the shown value.
            const auto row = ChannelParamMap::controllerRow (3, W5drawers::drawbarController (k));
            EXPECT_EQ (panel.getDrawbarRow (k), row);
            EXPECT_EQ (engine().getParamMap().getValue (row), c.expected[(size_t) k]) << k;
        }
    }
}

TEST_F (OrganEdit, DrawbarsReadTheLargestSegmentsWhole)
{
    // 65,535 descriptions in front; assignments to other controllers, and
    // sources 0 and 128, everywhere but at a few entries.
    const auto organWith = [] (int count)
    {
        auto plan = planOf (3009);
        plan.descriptions.clear();
        plan.assignments.clear();

        // 65,535 descriptions are placed before the assignment segment, so it starts far into the
        // image.
        for (int d = 0; d < 65535; ++d)
            plan.descriptions.push_back ({ d % 300, 0xffff, {} });

        for (int a = 0; a < count; ++a)
            plan.assignments.push_back ({ 1, 40, 64, a % 3 == 0 ? 0 : a % 3 == 1 ? 128 : 1 + a % 11 });

        // (entry counted from the end, value, controller)
        const std::array<int, 3> placed[] = { { 3, 5, 12 }, { 2, 77, 12 }, { 1, 200, 28 }, { count / 2, 64, 22 } };

        for (const auto& [back, value, controller] : placed)
            plan.assignments[(size_t) (count - back)] = { 1, 40, value, controller };

        return factorygen::buildProgramImage (plan);
    };

    const std::array<int, 9> lastEntriesRead { 5, 0, 64, 0, 0, 0, 0, 0, 127 }, noneRead {};
    const auto largest = organWith (32767);
    // A count of 32,768 or more is taken as signed, so it reads as negative and yields no entries.
    const auto signedCount = organWith (32768);
    const auto thousand = organWith (1000);
    auto countPastTheEnd = thousand;
    // The count is stored big-endian at +2 and +3. Writing 1100 (bytes 4 and 76) claims 100
    // entries more than the image holds.
    static_cast<juce::uint8*> (countPastTheEnd.bytes.getData())[countPastTheEnd.assignmentStart + 2] = 1100 >> 8;
    static_cast<juce::uint8*> (countPastTheEnd.bytes.getData())[countPastTheEnd.assignmentStart + 3] = 1100 & 0xff;
    auto countShort = largest;
    // 0x7ffd is 32,765, two under the real count. This leaves the 77 on CC 12 and the 200 on CC 28
    // unread, so the 1' drawbar shows 0 while 16' still shows 5.
    static_cast<juce::uint8*> (countShort.bytes.getData())[countShort.assignmentStart + 2] = 0x7f;
    static_cast<juce::uint8*> (countShort.bytes.getData())[countShort.assignmentStart + 3] = 0xfd;

    const struct
    {
        const char* what;
        // A reference is enough here because every image lives in a local that outlasts the loop.
        const juce::MemoryBlock& image;
        std::array<int, 9> expected;
    } cases[] = {
        { "32,767 entries, every one read", largest.bytes, lastEntriesRead },
        { "a count from 32,768 up reads as none", signedCount.bytes, noneRead },
        { "a count past the image: no segment", countPastTheEnd.bytes, noneRead },
        { "1,000 entries", thousand.bytes, lastEntriesRead },
        { "a count two short: the last two entries unread", countShort.bytes, { 5, 0, 64, 0, 0, 0, 0, 0, 0 } },
    };

    W5drawers panel (processor.get());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        putProgram (3, c.image);
        panel.loadProgram (3);
        EXPECT_EQ (shown (panel), c.expected);
    }
}

TEST_F (OrganEdit, ADragSendsItsControllerAndValuesOfItsChannelMoveIt)
{
    putOrgan (3, { { 5, 22 } });
    W5drawers panel (processor.get());
    panel.loadProgram (3);
    auto* eight = panel.getDrawbar (2);

    // The 8' drawbar of channel index 3: CC 22 on MIDI channel 4, row 278 + 384.
    const auto sent = capture ([&] { eight->notifyListeners (DovCont::proposedKind, 100); });
    EXPECT_EQ (toHex (sent), toHex (bytesOf ({ 0xb3, 22, 100 })));
    EXPECT_EQ (panel.getDrawbarRow (2), 662);
    EXPECT_EQ (engine().getParamMap().getValue (662), 100);
    EXPECT_EQ (eight->getValue(), 100);
    EXPECT_EQ (eight->getValueText(), "100");

    // Values of its own rows move it; other channels and controllers do not.
    const struct
    {
        int row, value, expected8, expected16;
    } updates[] = { { 662, 64, 64, 0 },
                    { ChannelParamMap::controllerRow (2, 22), 9, 64, 0 },
                    { ChannelParamMap::controllerRow (3, 7), 9, 64, 0 },
                    { ChannelParamMap::controllerRow (3, 12), 99, 64, 99 } };

    // Only rows of channel 3 for the drawbar's own controller move it: row 662 moves 8', and CC 12
    // moves 16'. Channel 2's CC 22 and channel 3's CC 7 change nothing.
    for (const auto& u : updates)
    {
        panel.updateDrawbar (u.row, u.value);
        EXPECT_EQ (eight->getValue(), u.expected8) << u.row;
        EXPECT_EQ (panel.getDrawbar (0)->getValue(), u.expected16) << u.row;
    }
}

TEST_F (OrganEdit, TheScreenShowsOnlyOrganProgramsAndLaysOut)
{
    // An ordinary program: nothing shows, nothing is asked.
    engine().copyBankProgramToChannel (1, 3002);
    organ = std::make_unique<ProgramDW5Edit> (processor.get());
    // `copyBankProgramToChannel` loaded an ordinary program on channel 1, so the screen sends no
    // request and stays hidden.
    const auto nothing = capture ([&] { organ->showScreen (1, 0, 64, 1028, 684); });
    EXPECT_EQ (nothing.getSize(), 0u);
    EXPECT_FALSE (organ->isShown());
    EXPECT_FALSE (organ->isVisible());

    putOrgan (1, { { 127, 12 }, { 100, 13 }, { 64, 22 }, { 30, 25 } });
    const auto asked = capture ([&] { organ->showScreen (1, 0, 64, 1028, 684); });
    EXPECT_TRUE (toHex (asked).startsWith (toHex (programRequest (1, 0)))) << toHex (asked);
    settle();
    EXPECT_TRUE (organ->isVisible());
    EXPECT_EQ (engine().currentScreenId, ProgramDW5Edit::screenId);
    EXPECT_EQ (organ->getLcd()->getBounds().getPosition(), juce::Point<int> (72, 6));
    EXPECT_EQ (organ->getFxPanel()->getPosition(), juce::Point<int> (32, 58));
    // The drawbars span the full 944-pixel width, from y 180 down to 64 pixels above the screen's
    // bottom edge.
    EXPECT_EQ (organ->getDrawbars()->getBounds(), juce::Rectangle<int> (32, 180, 944, organ->getHeight() - 180 - 64)); // above EXIT
    // The buttons are spaced 95 pixels apart.
    EXPECT_EQ (organ->getButton (1)->getX(), 387);
    EXPECT_EQ (organ->getButton (2)->getX(), 482);
    EXPECT_EQ (organ->getButton (3)->getX(), 577);
    // The assignments on CC 12, 13, 22 and 25 fill drawbars 0, 1, 2 and 5. CC 25 is index 5
    // because 22 to 28 run on from index 2.
    EXPECT_EQ (shown (*organ->getDrawbars()), (std::array<int, 9> { 127, 100, 64, 0, 0, 30, 0, 0, 0 }));
    saveRender (renderComponent (*organ), "ProgramDW5Edit");

    // A layer code changes nothing here; the common block reloads the FX
    // strip and leaves the drawbars as the instrument set them.
    organ->getDrawbars()->updateDrawbar (ChannelParamMap::controllerRow (1, 12), 3);
    program (1).setAux2Chain (55);
    organ->handleUpdateCode (1, 3);
    EXPECT_NE (organ->getFxPanel()->getControl (ProgComm_FXCont::aux2ChainRow)->getValue(), 55);
    // The common block reloads the FX strip with the program's new 55. The 16' drawbar keeps the 3
    // set through its parameter row.
    organ->handleUpdateCode (1, ObjProgramEditClass::commonBlockCode);
    EXPECT_EQ (organ->getFxPanel()->getControl (ProgComm_FXCont::aux2ChainRow)->getValue(), 55);
    EXPECT_EQ (organ->getDrawbars()->getDrawbar (0)->getValue(), 3);

    // EXIT posts kind 13 for the hub; hiding parks the screen.
    organ->dovButtonClicked (organ->getButton (0), ProgramDW5Edit::exitId);
    ASSERT_EQ (organ->events.size(), 1);
    EXPECT_EQ (EventWords::eventKind (organ->events[0]), ProgramDW5Edit::exitKind);
    organ->hideScreen();
    EXPECT_FALSE (organ->isVisible());
    // Hiding moves the screen to −4000, −3000 at 50 × 50.
    EXPECT_EQ (organ->getBounds(), juce::Rectangle<int> (-4000, -3000, 50, 50));
}
