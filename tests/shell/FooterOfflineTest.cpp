// The footer's device status follows the output port: with no output open
// nothing reaches the instrument, so it is off-line whatever it said before
// and whatever answer comes in late; the port open again asks the
// instrument, and its answer brings it back on-line.
#include "shell/HubTestFixture.h"
#include "support/WidgetRender.h"

#include "Main_Class/AppBar.h"
#include "MIDI_Folder/MIDI_PORTS_IO.h"
#include "MIDI_Folder/MIDI_Setup.h"

using namespace testsupport;

namespace
{
struct FooterOffline : public ConnectedHubFixture
{
    inline static const juce::String onLine { "TAVRENIK V7310/61: ON-LINE" };

    juce::String footer() { return ownedHub->getAppFoot()->getStatusText(); }

    MIDI_Setup& openMidiPage()
    {
        ownedHub->getAppBar()->getButtonWithId (AppBar::midiButton)->notifyButtonListeners();
        EXPECT_TRUE (pumpUntil ([this] { return ownedHub->isMidiSetupShown(); }));
        return *ownedHub->getMidiSetupPage();
    }

    /** The MIDI page's output list, an item picked as a click picks it
        (0 "NONE", 1 the first port). */
    static void pickOutput (MIDI_Setup& page, int item)
    {
        page.menuRunner = [item] (const juce::PopupMenu&, juce::LookAndFeel*) { return item + 1; };
        clickAt (page, { 400.0f, 330.0f });
    }

    /** The text holds for that long: no late answer turns it over. */
    bool footerStays (const juce::String& text, int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
            pumpMessages (10);
            if (footer() != text)
                return false;
        }
        return true;
    }

    /** The output chosen again: the identity request leaves and the
        instrument's answer brings the footer and the page back on-line. */
    void outputBackBringsOnLine (MIDI_Setup& page)
    {
        instrument->clearReceived();
        pickOutput (page, 1);
        ASSERT_TRUE (engine().isOutputOpen());
        EXPECT_FALSE (heard (*instrument, SimulatedInstrument::Kind::identityRequest, 1).empty());
        EXPECT_TRUE (pumpUntil ([this] { return footer() == onLine; }, 3000)) << footer();
        EXPECT_EQ (page.getStatusLabel().getText(), onLine);
        EXPECT_TRUE (engine().deviceFound);
    }
};
} // namespace

TEST_F (FooterOffline, OutputSetToNoneSaysOffLineAndTheOutputBackBringsOnLine)
{
    auto& hub = makeHubAndInstrument();
    auto& page = openMidiPage();
    ASSERT_TRUE (pumpUntil ([&] { return footer() == onLine; }, 3000));
    instrument->waitUntilIdle();
    pumpMessages (50);

    pickOutput (page, 0); // NONE
    ASSERT_FALSE (engine().isOutputOpen());
    EXPECT_TRUE (pumpUntil ([&] { return footer() == "OFF-LINE"; }, 1000)) << footer();
    EXPECT_TRUE (footerStays ("OFF-LINE", 500)) << footer();
    EXPECT_EQ (page.getStatusLabel().getText(), "OFF-LINE");
    EXPECT_FALSE (engine().deviceFound);
    saveRender (renderComponent (hub), "footer_output_none_offline");

    outputBackBringsOnLine (page);
}

// The instrument answers the MIDI page's request only after the output has
// been set to NONE: the answer is heard, yet nothing can reach the
// instrument any more, so the footer stays off-line.
TEST_F (FooterOffline, AnAnswerArrivingAfterTheOutputClosedLeavesItOffLine)
{
    constexpr int answerDelayMs = 400;
    makeHubAndInstrument();
    engine().sendIdentityRequest();
    ASSERT_TRUE (pumpUntil ([&] { return footer() == onLine; }, 3000));
    instrument->waitUntilIdle();

    instrument->setReplyDelay (answerDelayMs);
    const int repliesBefore = instrument->getNumReplies();
    auto& page = openMidiPage(); // asks the instrument
    pickOutput (page, 0);        // NONE, before the answer
    ASSERT_FALSE (engine().isOutputOpen());
    ASSERT_EQ (instrument->getNumReplies(), repliesBefore) << "the answer came before the close";

    ASSERT_TRUE (pumpUntil ([&] { return instrument->getNumReplies() > repliesBefore; }, answerDelayMs + 2000));
    EXPECT_TRUE (footerStays ("OFF-LINE", 300)) << footer();
    EXPECT_EQ (page.getStatusLabel().getText(), "OFF-LINE");
    EXPECT_FALSE (engine().deviceFound);

    instrument->setReplyDelay (0);
    outputBackBringsOnLine (page);
}
