// The arpeggiator editor host and its preset chooser: the first request, the
// chooser's life, what applying a preset sends, and safe deletion.

#include "arp_editor/APC_Container.h"
#include "arp_editor/Arp_Cont.h"
#include "arp_editor/Edit_Arp.h"
#include "support/SendingFixture.h"
#include "support/WidgetRender.h"
#include "widgets/ArpPGrid.h"
#include "widgets/TavCont.h"

using namespace testsupport;

namespace
{
struct ArpEditorHost : public SendingFixture
{
    Edit_Arp& makeHost (int kind, int number)
    {
        engine->arpTargetKind = (juce::uint8) kind;
        engine->arpTargetIndex = (juce::uint8) number;
        // Its own request is on the wire before the test's actions.
        capture ([&] { host = std::make_unique<Edit_Arp> (engine.get()); });
        host->setScreenBounds (1.0f, 0, 0, 1000, 700);
        return *host;
    }

    void TearDown() override
    {
        host = nullptr;
        pumpMessages (10);
        SendingFixture::TearDown();
    }

    /** A press on the preset row, its report delivered to the host. */
    void pressPresetRow()
    {
        auto& row = host->getPanel().getPresetRow();
        row.mouseDown (mouseEventAt (row, { 20.0f, 20.0f }));
        row.dispatchPendingMessages();
    }

    static EventWord gridWord (int kind, int number) { return ((EventWord) kind << 48) + (EventWord) number; }

    /** The grid reports words at once, as a burst of presses would. */
    void gridReports (std::initializer_list<EventWord> words)
    {
        auto& grid = host->getChooser()->getGrid();
        for (auto w : words)
            grid.events.add (w);
        grid.sendChangeMessage();
        grid.dispatchPendingMessages();
    }

    static juce::MemoryBlock send (int midiChannel, std::array<int, 5> a, int v) { return sequenceBytes (midiChannel, a, (v + 8192) / 128, (v + 8192) % 128); }
    static juce::MemoryBlock programArpRequest (int channel) { return bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x02, 0x00, 0x00, channel, 0x06, 0x00, 0x00, 0xf7 }); }
    static juce::MemoryBlock zoneRequest (int zone) { return bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x0b, 0x00, 0x00, 0x00, 0x02, zone, 0x00, 0xf7 }); }

    std::unique_ptr<Edit_Arp> host;
};
} // namespace

TEST_F (ArpEditorHost, BuildingAsksForTheTargetsDataOnceBeforeItIsPlaced)
{
    engine->arpTargetKind = 1;
    engine->arpTargetIndex = 3;
    const auto sent = capture ([&] { host = std::make_unique<Edit_Arp> (engine.get()); });
    EXPECT_EQ (toHex (sent), toHex (programArpRequest (3)));
    EXPECT_TRUE (host->getBounds().isEmpty());

    host->setScreenBounds (1.0f, 0, 0, 1024, 684);
    EXPECT_EQ (host->getPanel().getBounds(), juce::Rectangle<int> (0, 0, 1024, 684));
    EXPECT_EQ (&host->getHostComponent(), host.get());
    EXPECT_EQ (&host->getExitButton(), &host->getPanel().getExitButton());
}

TEST_F (ArpEditorHost, APresetIsSentShownAndItsDataAskedFor)
{
    makeHost (1, 3);
    auto& panel = host->getPanel();

    for (int round = 0; round < 2; ++round) // the same number is sent again
    {
        const auto sent = capture ([&] { host->applyPreset (12); });
        EXPECT_EQ (toHex (sent), toHex (join ({ send (4, { 1, 0, 10, 0, 2 }, 12), programArpRequest (3) })));
    }

    EXPECT_EQ (panel.getPresetRow().getValue(), 12);
    EXPECT_TRUE (panel.getPresetRow().events.isEmpty());
    EXPECT_EQ (toHex (capture ([&] { host->applyPreset (9000); })), toHex (join ({ send (4, { 1, 0, 10, 0, 2 }, 8191), programArpRequest (3) })));

    makeHost (13, 5);
    EXPECT_EQ (toHex (capture ([&] { host->applyPreset (12); })), toHex (join ({ send (1, { 5, 5, 0, 0, 37 }, 12), zoneRequest (5) })));
}

TEST_F (ArpEditorHost, TheChooserOpensOverTheEditorAndClosesAfterItsReport)
{
    makeHost (1, 0);

    // The preset row's press opens the chooser; its words are not left behind.
    pressPresetRow();
    auto* first = host->getChooser();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getBounds(), host->getLocalBounds());
    EXPECT_TRUE (first->isVisible());
    EXPECT_TRUE (host->getPanel().getPresetRow().events.isEmpty());

    // A second opening replaces it: one chooser at a time.
    juce::Component::SafePointer<APC_Container> old (first);
    pressPresetRow();
    EXPECT_NE (host->getChooser(), first);
    int choosers = 0;
    for (auto* child : host->getChildren())
        choosers += dynamic_cast<APC_Container*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (choosers, 1);
    EXPECT_TRUE (pumpUntil ([&] { return old == nullptr; }));

    // A pick applies and stays open; a double-click's 13 applies the pick before it and closes.
    auto sent = capture ([&] { gridReports ({ gridWord (14, 5), gridWord (7, 5) }); });
    EXPECT_EQ (toHex (sent), toHex (join ({ send (1, { 1, 0, 10, 0, 2 }, 5), programArpRequest (0) })));
    ASSERT_NE (host->getChooser(), nullptr);

    juce::Component::SafePointer<APC_Container> closing (host->getChooser());
    sent = capture ([&] { gridReports ({ gridWord (7, 3), gridWord (13, 3), gridWord (7, 9) }); });
    EXPECT_EQ (toHex (sent), toHex (join ({ send (1, { 1, 0, 10, 0, 2 }, 3), programArpRequest (0) })));
    EXPECT_EQ (host->getChooser(), nullptr);
    EXPECT_NE (closing, nullptr); // not deleted inside its own list's report
    EXPECT_TRUE (pumpUntil ([&] { return closing == nullptr; }));
    EXPECT_EQ (host->getPanel().getPresetRow().getValue(), 3);

    // A press on the backdrop closes without applying anything.
    pressPresetRow();
    auto* chooser = host->getChooser();
    ASSERT_NE (chooser, nullptr);
    sent = capture ([&]
                    {
        chooser->mouseDown (mouseEventAt (*chooser, { 5.0f, 5.0f }));
        chooser->dispatchPendingMessages(); });
    EXPECT_TRUE (sent.isEmpty());
    EXPECT_EQ (host->getChooser(), nullptr);
}

TEST_F (ArpEditorHost, TheChooserListsTheLocalPresetsCentred)
{
    APC_Container chooser (engine.get());
    auto& grid = chooser.getGrid();
    EXPECT_EQ (grid.getBounds(), juce::Rectangle<int> (120, -72, 360, 544));

    chooser.setSize (1000, 700);
    EXPECT_EQ (grid.getBounds(), juce::Rectangle<int> (320, 78, 360, 544));

    // Every existing preset of the bank, from number 1 up.
    const auto listed = grid.getListedIds();
    auto& bank = engine->model.arpPresets.bank;
    ASSERT_GT (listed.size(), 0);
    EXPECT_EQ (listed, bank.listObjects (4, 0));
    EXPECT_EQ (grid.listWidth, 330);

    // A press on a row posts the pick with the preset's number.
    grid.mouseDown (mouseEventAt (grid, { 50.0f, 34.0f + 17.0f }));
    ASSERT_FALSE (grid.events.isEmpty());
    EXPECT_EQ (EventWords::eventKind (grid.events.getLast()), 7);
    EXPECT_EQ ((int) (grid.events.getLast() & 0xffff), listed[1]);

    saveRender (renderComponent (chooser), "ArpEditorHost_preset_chooser");
}
