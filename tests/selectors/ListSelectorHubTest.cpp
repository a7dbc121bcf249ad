#include "selectors/ListSelector.h"
#include "selectors/SelectorTestSupport.h"
#include "shell/HubTestFixture.h"
#include "support/WidgetRender.h"

using namespace testsupport;

namespace
{
struct ListSelectorHub : public ConnectedHubFixture
{
    static constexpr int types[] = { 787, 133, 103, 163, 164 };

    static int screenIdOf (int type)
    {
        switch (type)
        {
            case 787:
                return 116;
            case 133:
                return 118;
            case 103:
                return 119;
            case 163:
                return 120;
            default:
                return 121;
        }
    }

    /** The selector area of a window of that size. */
    static juce::Rectangle<int> areaFor (int w, int h) { return { 0, 64 + 88, w, h - 64 - 88 - 24 }; }
};
} // namespace

TEST_F (ListSelectorHub, EachOpensByItsObjectTypeListsThatBankAndSendsNothing)
{
    auto& hub = makeHubAndInstrument();

    for (int type : types)
    {
        SCOPED_TRACE (type);
        const auto existing = hub.getEngine().model.getBankOfType (type == 787 ? 149 : type)->listObjects (4, 0);
        ASSERT_GT (existing.size(), 1);

        hub.openScreen (0, true, type, 4, existing[1]);
        auto* selector = hub.getListSelector (type);
        ASSERT_NE (selector, nullptr);
        EXPECT_TRUE (selector->isVisible());
        EXPECT_EQ (selector->getBounds(), areaFor (1024, 768));
        EXPECT_EQ (engine().currentScreenId, screenIdOf (type));
        EXPECT_EQ (selector->getGrid()->getCurrentId(), existing[1]);

        // A click on a row, a step and OK: the hub empties the list and acts on
        // none of them; the selector stays.
        auto* grid = selector->getGrid();
        clickAt (*grid, { 60.0f, 17.0f });
        selector->handleKeypad (201);
        selector->dovButtonClicked (selector->getOkButton(), 0);
        pumpMessages (30);
        EXPECT_TRUE (selector->events.isEmpty());
        EXPECT_TRUE (selector->isVisible());
        EXPECT_EQ (engine().currentScreenId, screenIdOf (type));
    }

    instrument->waitUntilIdle();
    EXPECT_TRUE (instrument->getReceived().empty());

    // Each selector was built once and only the last opened is shown.
    for (int type : types)
        EXPECT_EQ (hub.getListSelector (type)->isVisible(), type == 164);
}

TEST_F (ListSelectorHub, ClosingAfterAResizeReturnsToTheScreenBefore)
{
    auto& hub = makeHub();
    auto* window = &hub;

    hub.openScreen (0, true, 787, 0, 1);
    auto* algorithms = hub.getListSelector (787);

    // The keymap selector opens over it: the algorithm selector is parked, not
    // brought back underneath.
    hub.openScreen (0, true, 133, 0, 1);
    auto* keymaps = hub.getListSelector (133);
    EXPECT_FALSE (algorithms->isVisible());
    EXPECT_EQ (algorithms->getBounds(), juce::Rectangle<int> (-3100, -3000, 50, 50));
    EXPECT_EQ (engine().previousScreenId, 116);

    // The window changes size: the keymap selector follows, and it does not
    // become its own predecessor.
    window->setSize (1200, 800);
    EXPECT_EQ (keymaps->getBounds(), areaFor (1200, 800));
    EXPECT_EQ (keymaps->getContentArea().getX(), (1200 - 950) / 2);
    EXPECT_EQ (engine().previousScreenId, 116);

    // Closing it brings back the algorithm selector, fitted to the window.
    hub.openScreen (0, false, 133, 0, 0);
    EXPECT_FALSE (keymaps->isVisible());
    EXPECT_TRUE (algorithms->isVisible());
    EXPECT_EQ (algorithms->getBounds(), areaFor (1200, 800));
    EXPECT_EQ (engine().currentScreenId, 116);

    const auto image = renderComponent (hub);
    saveRender (image, "algorithm_selector_in_hub");
}

TEST_F (ListSelectorHub, AThousandOpeningsAndClosingsKeepOneScreenAndOneGridEach)
{
    auto& hub = makeHub();

    for (int type : types)
    {
        hub.openScreen (0, true, type, 0, 1);
        hub.openScreen (0, false, type, 0, 0);
    }

    const int children = hub.getNumChildComponents();

    for (int round = 0; round < 1000; ++round)
    {
        const int type = types[round % 5];
        hub.openScreen (0, true, type, round % 16, 1 + round % 20);
        hub.openScreen (0, false, type, 0, 0);
    }

    pumpMessages (20);
    EXPECT_EQ (hub.getNumChildComponents(), children);

    for (int type : types)
    {
        auto* selector = hub.getListSelector (type);
        ASSERT_NE (selector, nullptr);
        EXPECT_FALSE (selector->isShown());
        int grids = 0;
        for (auto* child : selector->getChildren())
            grids += dynamic_cast<DovGrid*> (child) != nullptr ? 1 : 0;
        EXPECT_EQ (grids, 1);
    }
}
