// Zone duplicate and zone delete against the simulated instrument: the
// confirmation, the command bytes, and that the instrument and the edit
// buffer hold the same zones afterwards.
#include "setup_editor/SetupEditFixture.h"

#include "transfer/progBarSM.h"
#include "widgets/Message_Box.h"

using namespace testsupport;

namespace
{
struct ZoneOps : public SetupEditFixture
{
    /** The instrument and the edit buffer start from the same setup. */
    void bothHold (int zones)
    {
        multi().setMultiImage (instrumentHolds (zones, 21));
        multi().takeUpdateCodes();
    }

    /** Both hold fifteen zones; the editor is open on zone 3. */
    void openOnZoneThreeOfFifteen()
    {
        bothHold (15);
        openEditor();
        settle();
        editor->selectZone (2);
        settle();
    }

    void press (int buttonId) { editor->getCommandButton (buttonId)->notifyButtonListeners(); }

    Message_Box& box()
    {
        auto* b = editor->getMessageBox();
        EXPECT_NE (b, nullptr);
        return *b;
    }

    /** The nine controllers of a zone command, on MIDI channel 1. */
    static std::vector<int> command (int operation, int zone)
    {
        std::vector<int> out;
        for (auto [cc, value] : std::vector<std::pair<int, int>> { { 115, 4 }, { 111, 0 }, { 112, operation }, { 113, 64 },
                                                                   { 114, zone }, { 116, 64 }, { 117, 0 }, { 118, 64 }, { 119, 0 } })
            for (int b : { 0xb0, cc, value })
                out.push_back (b);
        return out;
    }

    /** The instrument's zones and the buffer's agree, and so do their counts. */
    void expectAlike (int zones)
    {
        EXPECT_EQ (instrumentSetup.getZoneCount(), zones);
        EXPECT_EQ (multi().getZoneCount(), zones);

        for (int z = 0; z < zones; ++z)
            EXPECT_TRUE (sameBytes (localZone (z), instrumentSetup.getZone (z))) << "zone " << z;
    }
};
} // namespace

TEST_F (ZoneOps, DuplicateSendsTheCommandAndFetchesTheNewZone)
{
    openOnZoneThreeOfFifteen();

    press (SetupEdit::duplicateId);
    EXPECT_EQ (box().getText(), "Duplicate Zone 3  ?");
    EXPECT_EQ (box().getBounds(), editor->getLocalBounds());

    EXPECT_EQ (toVector (capture ([&] { box().getOkButton()->notifyButtonListeners(); pumpMessages (20); })), command (9, 2));
    EXPECT_EQ (box().getText(), "Duplicating...");
    EXPECT_FALSE (box().getOkButton()->isVisible());

    ASSERT_TRUE (pumpUntil ([&] { return editor->getMessageBox() != nullptr && editor->getMessageBox()->boxId == 28; }, 4000));
    EXPECT_EQ (box().getText(), "Receiving...");
    EXPECT_TRUE (editor->getZoneButton (15)->isVisible());
    EXPECT_FALSE (editor->getCommandButton (SetupEdit::duplicateId)->isVisible());
    EXPECT_TRUE (editor->getZoneButton (2)->isLit());

    ASSERT_TRUE (pumpUntil ([&] { return editor->getMessageBox() == nullptr; }, 2000));
    settle();
    EXPECT_EQ (instrumentSetup.getNumCommands(), 1);
    expectAlike (16);
    EXPECT_TRUE (sameBytes (localZone (15), instrumentSetup.getZone (15)));
}

// The instrument's own zone count can come back while the screen waits for it
// to duplicate or delete (the answer to a common request sent meanwhile): the
// buffer then changes once, not twice, and a duplicate that happened is not
// reported as failed; the instrument and the buffer end alike.
TEST_F (ZoneOps, ACountArrivingDuringTheWaitIsNotAppliedAgain)
{
    struct Case
    {
        int button, zones, zonesAfter;
        juce::StringArray texts;
    };

    const Case cases[] = { { SetupEdit::duplicateId, 15, 16, { "Duplicating...", "Receiving..." } },
                           { SetupEdit::duplicateId, 10, 11, { "Duplicating...", "Receiving..." } },
                           { SetupEdit::deleteZoneId, 8, 7, { "Deleting..." } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.zones) + " zones, " + c.texts[0]);
        bothHold (c.zones);
        openEditor();
        settle();
        editor->selectZone (2);
        settle();

        const int commandsBefore = instrumentSetup.getNumCommands();
        press (c.button);
        box().getOkButton()->notifyButtonListeners();
        ASSERT_TRUE (pumpUntil ([&] { return instrumentSetup.getNumCommands() == commandsBefore + 1; }, 1000));

        engine->requestEditCommon();
        ASSERT_TRUE (pumpUntil ([&] { return multi().getZoneCount() == c.zonesAfter; }, 1000));
        ASSERT_NE (editor->getMessageBox(), nullptr) << "the count came back before the wait was over";

        juce::StringArray shown;
        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    if (auto* b = editor->getMessageBox())
                                        shown.addIfNotAlreadyThere (b->getText());
                                    return editor->getMessageBox() == nullptr && editor->getProgressBox() == nullptr;
                                },
                                5000));
        EXPECT_EQ (shown, c.texts);

        settle();
        expectAlike (c.zonesAfter);
        EXPECT_EQ (visibleZoneButtons().size(), (size_t) c.zonesAfter);
    }
}

// A setup that filled up while the confirmation was open: OK tells the
// instrument nothing and says why.
TEST_F (ZoneOps, OkDecidesOnTheCountWhenItIsPressed)
{
    openOnZoneThreeOfFifteen();

    press (SetupEdit::duplicateId);
    instrumentSetup.takeCommand (9, 0); // the instrument's front panel, meanwhile
    engine->requestEditCommon();
    ASSERT_TRUE (pumpUntil ([&] { return multi().getZoneCount() == 16; }, 1000));

    const auto sent = capture ([&] { box().getOkButton()->notifyButtonListeners(); pumpMessages (20); });
    EXPECT_EQ (sent.getSize(), 0u);
    EXPECT_EQ (box().getText(), "Zone 3 cannot be duplicated: the setup has 16 zones.");
    ASSERT_TRUE (pumpUntil ([&] { return editor->getMessageBox() == nullptr; }, 3000));
    EXPECT_EQ (instrumentSetup.getNumCommands(), 1);
}

TEST_F (ZoneOps, CancelSendsNothingAndChangesNothing)
{
    bothHold (8);
    openEditor();
    settle();

    for (int button : { SetupEdit::duplicateId, SetupEdit::deleteZoneId })
    {
        press (button);
        const auto sent = capture ([&] { box().getCancelButton()->notifyButtonListeners(); pumpMessages (20); });
        EXPECT_EQ (sent.getSize(), 0u);
        ASSERT_TRUE (pumpUntil ([&] { return editor->getMessageBox() == nullptr; }));
    }

    settle();
    EXPECT_EQ (instrumentSetup.getNumCommands(), 0);
    expectAlike (8);
}

TEST_F (ZoneOps, DeleteFetchesTheZonesBehindTheDeletedOne)
{
    bothHold (8);
    openEditor();
    settle();
    editor->selectZone (2);
    settle();

    press (SetupEdit::deleteZoneId);
    EXPECT_EQ (box().getText(), "Delete Zone 3 ?");
    EXPECT_EQ (toVector (capture ([&] { box().getOkButton()->notifyButtonListeners(); pumpMessages (20); })), command (10, 2));
    EXPECT_EQ (box().getText(), "Deleting...");

    // 1200 ms later: seven buttons, and a run of five fetches zones 2 to 6.
    ASSERT_TRUE (pumpUntil ([&] { return editor->getMessageBox() == nullptr; }, 3000));
    EXPECT_EQ (visibleZoneButtons(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6 }));
    settle();

    std::vector<int> images;
    for (auto [subCode, zone] : requestsHeard())
        if (subCode == 2)
            images.push_back (zone);
    EXPECT_EQ (images, (std::vector<int> { 2, 3, 4, 5, 6 }));
    EXPECT_EQ (editor->getProgressBox(), nullptr);
    EXPECT_FALSE (editor->isReceiving());
    expectAlike (7);
    EXPECT_EQ (editor->getCurrentZone(), 2);
}

TEST_F (ZoneOps, DeletingTheLastZoneSelectsTheNewLastOne)
{
    bothHold (8);
    openEditor();
    settle();
    editor->selectZone (7);
    settle();

    press (SetupEdit::deleteZoneId);
    box().getOkButton()->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return editor->getMessageBox() == nullptr; }, 3000));
    EXPECT_EQ (editor->getProgressBox(), nullptr); // nothing behind it to fetch

    settle();
    EXPECT_EQ (editor->getCurrentZone(), 6);
    EXPECT_TRUE (editor->getZoneButton (6)->isLit());
    EXPECT_FALSE (editor->getZoneButton (7)->isVisible());
    expectAlike (7);
}

TEST_F (ZoneOps, FullOrSmallSetupsRefuseWithAMessage)
{
    struct Case
    {
        int zones, zone, button;
        const char* text;
    };

    for (auto c : { Case { 16, 4, SetupEdit::duplicateId, "Zone 5 cannot be duplicated: the setup has 16 zones." },
                    Case { 3, 1, SetupEdit::deleteZoneId, "Zone 2 cannot be deleted: the setup has 3 zones." },
                    Case { 4, 0, SetupEdit::deleteZoneId, "Zone 1 cannot be deleted: the setup has 4 zones." } })
    {
        SCOPED_TRACE (c.text);
        bothHold (c.zones);
        openEditor();
        settle();
        editor->selectZone (c.zone);
        settle();

        // The button is not offered; pressed all the same, it says why.
        EXPECT_FALSE (editor->getCommandButton (c.button)->isVisible());
        const auto sent = capture ([&] { press (c.button); });
        EXPECT_EQ (sent.getSize(), 0u);
        EXPECT_EQ (box().getText(), c.text);

        ASSERT_TRUE (pumpUntil ([&] { return editor->getMessageBox() == nullptr; }, 3000));
        settle();
        EXPECT_EQ (instrumentSetup.getNumCommands(), 0);
        expectAlike (c.zones);
    }
}

TEST_F (ZoneOps, RendersTheConfirmationToPng)
{
    bothHold (6);
    openEditor (4100);
    settle();
    editor->selectZone (1);
    press (SetupEdit::deleteZoneId);
    saveRender (renderComponent (*editor), "setup_edit_delete_confirmation");
    box().getCancelButton()->notifyButtonListeners();
    EXPECT_TRUE (pumpUntil ([&] { return editor->getMessageBox() == nullptr; }));
}
