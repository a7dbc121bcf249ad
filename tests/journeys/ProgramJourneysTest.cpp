#include "journeys/JourneyFixture.h"
#include "live_screens/KeyBrd.h"
#include "live_screens/MixButt.h"
#include "live_screens/NameSlot.h"
#include "selectors/iPrgSelClass.h"
#include "widgets/DovGrid_Prg.h"
#include "widgets/LCD_Comp.h"

using namespace testsupport;

namespace
{
struct ProgramJourney : public JourneyFixture
{
    /** The mixer strip's name of a channel's program, both lines. */
    juce::String stripName (int channel)
    {
        const auto& slot = hub().getMixer()->getHeader().getProgramSlot (channel);
        return (slot.getNameLine1() + " " + slot.getNameLine2()).trim();
    }

    juce::String programName (int program) { return engine().model.programBank->getProgramName (program).trim(); }

    /** Clicks the card of the n-th listed program, scrolled into view by the list's own means. */
    ::testing::AssertionResult clickCard (JourneyDriver& app, DovGrid_Prg& grid, int listedIndex)
    {
        constexpr int cardHeight = 58;
        const int row = listedIndex - grid.getTopRow();
        if (row < 0 || row >= grid.getVisibleRows())
            return ::testing::AssertionFailure() << "card " << listedIndex << " is not in view";
        return app.click (grid, { 100, row * cardHeight + cardHeight / 2 });
    }
};
} // namespace

// 3. A program for channel 3 picked in the program selector: the mixer and the
// display show it and the instrument plays it.
TEST_F (ProgramJourney, APickedProgramOnChannelThreeIsShownAndPlayed)
{
    auto& app = startConnected ("journey3");
    ASSERT_TRUE (app.waitFor ([&] { return hub().isMixerShown(); }));
    app.screenshot ("online");

    // Channel 3's strip opens the program selector on that channel.
    ASSERT_TRUE (app.click (hub().getMixer()->getHeader().getProgramSlot (2)));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isProgramListShown() && hub().getProgramList()->getFollowedChannel() == 2; }));
    auto& list = *hub().getProgramList();
    app.screenshot ("program_selector_channel3");

    auto& grid = list.getGrid();
    const int picked = grid.getListedIds()[grid.getTopRow() + 3];
    ASSERT_NE (picked, instrument->getChannelProgram (2));
    ASSERT_TRUE (clickCard (app, grid, grid.getTopRow() + 3));

    ASSERT_TRUE (app.waitFor ([&] { return instrument->getChannelProgram (2) == picked; }));
    EXPECT_EQ (engine().getChannelProgram (2), picked);
    EXPECT_EQ (list.getDisplay().number, picked);
    EXPECT_EQ (list.getDisplay().name.trim(), programName (picked));
    ASSERT_TRUE (app.waitFor ([&] { return stripName (2) == programName (picked); })) << stripName (2);
    app.screenshot ("program_picked");

    // The selection went to channel 3 alone, and that channel's buffer holds the program.
    const auto selects = instrument->midi().getReceived (SimulatedInstrument::Kind::programSelect);
    ASSERT_EQ (selects.size(), 1u);
    EXPECT_EQ (selects[0].channel, 2);
    EXPECT_EQ (selects[0].value, picked);
    EXPECT_EQ (instrument->programs().getProgram (2), instrument->getObject (138, picked));

    // A key of the on-screen keyboard plays it: a note on channel 3.
    ASSERT_TRUE (app.click (*hub().getAppBar()->getButtonWithId (AppBar::keysButton)));
    auto* keyboard = hub().getKeyboardPanel();
    ASSERT_TRUE (app.waitFor ([&] { return hub().isKeyboardShown() && keyboard->getKeys()[0]->isShowing(); }));
    auto& key = *keyboard->getKeys()[24];
    ASSERT_TRUE (app.click (key, { key.getWidth() / 2, key.getHeight() * 7 / 8 }));
    ASSERT_TRUE (instrument->midi().waitForReceived (SimulatedInstrument::Kind::noteOn));
    ASSERT_TRUE (instrument->midi().waitForReceived (SimulatedInstrument::Kind::noteOff));
    EXPECT_EQ (instrument->midi().getReceived (SimulatedInstrument::Kind::noteOn)[0].channel, 2);
    app.screenshot ("keyboard_played");
}
