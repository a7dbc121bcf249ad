/*
 * Tests the controls page: knobs, faders and switches sending one control-change for the shown
 * channel and storing it in the engine's parameter map; values coming back moving only the
 * controls and strip lamps that show that row; channel buttons and strips choosing the shown
 * channel; a centred layout with a left floor; show and hide bookkeeping; and the rendered panel.
 * ControlsFixture builds the page on the processor, shows channel 0 at (0, 64, 1024, 704) and
 * loads every parameter. store writes a value to the map and then tells the page, as a value from
 * the instrument would arrive.
 */
#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "live_screens/kontrols.h"
#include "support/ProcessorSendingFixture.h"
#include "support/WidgetRender.h"
#include "widgets/SkinMarker.h"

using namespace testsupport;

namespace
{
struct ControlsFixture : public ProcessorSendingFixture
{
    void SetUp() override
    {
        ProcessorSendingFixture::SetUp();
        page = std::make_unique<kontrols> (processor.get());
        page->setChannel (0);
        page->layout (0, 64, 1024, 704);
        page->show();
        page->refreshAllParameters();
    }

    void TearDown() override
    {
        page.reset();
        ProcessorSendingFixture::TearDown();
    }

    // The parameter-map row holding the given channel's value for the given controller.
    static int row (int channel, int controller) { return ChannelParamMap::controllerRow (channel, controller); }

    // The map is written before the page is told, so the page sees the new value whichever source
    // it reads.
    void store (int channel, int controller, int value)
    {
        engine().getParamMap().setValue (row (channel, controller), value);
        page->updateParameter (row (channel, controller), value);
    }

    std::unique_ptr<kontrols> page;
};
} // namespace

// Each case stores a start value, makes one gesture and expects exactly one control-change; a sent
// value of -1 means nothing may go out. The indicator is the strip lamp showing the control:
// faders from 0, knobs from 20, switches from 30.
TEST_F (ControlsFixture, EachRowKindSendsOneControllerByteForByte)
{
    struct Case
    {
        const char* what;
        int channel, controller, start;
        std::function<DovCont&()> control;
        std::function<void (DovCont&)> gesture;
        int sent, indicator;
    };

    // A wheel step moves a control by one: fader 3 at 99 goes to 100, knob 8 at 127 sends nothing.
    // A click toggles a switch: 0 gives 127, and 127 or 64 give 0.
    const auto up = [] (DovCont& c) { wheelOver (c, 1.0f); };
    const auto down = [] (DovCont& c) { wheelOver (c, -1.0f); };
    const auto click = [] (DovCont& c) { clickAt (c, { 5.0f, 20.0f }); };

    const Case cases[] = {
        { "fader 3 to 100 on channel 2", 1, 22, 99, [&]() -> DovCont& { return page->getFader (2); }, up, 100, 2 },
        { "fader 1 down", 0, 12, 1, [&]() -> DovCont& { return page->getFader (0); }, down, 0, 0 },
        { "knob 1 (BASS)", 0, 71, 10, [&]() -> DovCont& { return page->getKnob (0); }, down, 9, 20 },
        { "knob 8 (DELAY) at its top", 5, 3, 127, [&]() -> DovCont& { return page->getKnob (7); }, up, -1, 27 },
        { "switch 1 off to on", 0, 80, 0, [&]() -> DovCont& { return page->getSwitch (0); }, click, 127, 30 },
        { "switch 1 on to off", 0, 80, 127, [&]() -> DovCont& { return page->getSwitch (0); }, click, 0, 30 },
        { "switch 9 at 64 from the instrument", 15, 90, 64, [&]() -> DovCont& { return page->getSwitch (8); }, click, 0, 38 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        page->setChannel (c.channel);
        store (c.channel, c.controller, c.start);

        const auto bytes = capture ([&] { c.gesture (c.control()); });

        if (c.sent < 0)
        {
            EXPECT_TRUE (bytes.isEmpty());
            continue;
        }

        // Channels here are zero-based, so channel 1 gives status 0xb1. Hex strings make a
        // mismatch readable.
        EXPECT_EQ (toHex (bytes), toHex (bytesOf ({ 0xb0 + c.channel, c.controller, c.sent })));
        EXPECT_EQ (engine().getParamMap().getValue (row (c.channel, c.controller)), c.sent);
        EXPECT_EQ (c.control().getValue(), c.sent);
        EXPECT_EQ (c.control().getValueText(), juce::String (c.sent));
        EXPECT_EQ (page->getStrip (c.channel).getState (c.indicator), c.sent);
    }
}

TEST_F (ControlsFixture, ValuesComingBackMoveOnlyWhatShowsThem)
{
    // Channel 1 shown: a knob row of channel 3 changes nothing, a fader row
    // moves strip 3's mark only, a controller the page does not carry nothing.
    const auto knob = page->getKnob (0).getValue();
    // Channel 0 is shown, so channel 2's knob row moves neither the knob nor the strip lamp.
    page->updateParameter (row (2, 71), 99);
    EXPECT_EQ (page->getKnob (0).getValue(), knob);
    EXPECT_EQ (page->getStrip (2).getState (20), 0);

    // Fader rows reach their strip's lamp even when another channel is shown.
    page->updateParameter (row (2, 12), 77);
    EXPECT_EQ (page->getStrip (2).getState (0), 77);
    EXPECT_NE (page->getFader (0).getValue(), 77);

    page->updateParameter (row (0, 7), 55);
    for (int j = 0; j < kontrols::columns; ++j)
        EXPECT_NE (page->getKnob (j).getValue(), 55);

    // With channel 3 shown the knob row moves knob 1 and lamp 20 of strip 3.
    page->setChannel (2);
    page->updateParameter (row (2, 71), 42);
    EXPECT_EQ (page->getKnob (0).getValue(), 42);
    EXPECT_EQ (page->getKnob (0).getValueText(), "42");
    EXPECT_EQ (page->getStrip (2).getState (20), 42);

    // Strip rows and global rows are not the page's.
    page->updateParameter (ChannelParamMap::stripRow (2, 9), 5);
    page->updateParameter (ChannelParamMap::playingModeRow, 2);
    EXPECT_EQ (page->getKnob (0).getValue(), 42);

    // Wheels reach the strips of channels 0 to 15 only.
    page->setPitchBend (15, 100);
    page->setModWheel (15, 30);
    EXPECT_EQ (page->getStrip (15).getState (11), 100);
    EXPECT_EQ (page->getStrip (15).getState (12), 30);
    // Channels 16 and -1 lie outside the 16 strips; these calls only need to change nothing.
    page->setPitchBend (16, 1);
    page->setModWheel (-1, 1);
}

TEST_F (ControlsFixture, ChannelButtonsAndStripsChooseTheShownChannel)
{
    store (6, 71, 33);
    store (6, 24, 90);

    // A button's listeners are called directly, as a click would.
    page->getChannelButton (6).notifyButtonListeners();
    EXPECT_EQ (page->getShownChannel(), 6);
    EXPECT_TRUE (page->getChannelButton (6).isLit());
    EXPECT_FALSE (page->getChannelButton (0).isLit());
    EXPECT_EQ (page->getKnob (0).getValue(), 33);
    EXPECT_EQ (page->getFader (4).getValue(), 90);

    // A strip's click does the same; choosing the shown channel sends nothing.
    const auto sent = capture ([&]
                               {
                                   // A strip's change callback chooses its channel as the button
                                   // does; pressing the now-shown channel's button again sends
                                   // nothing.
                                   page->changeListenerCallback (&page->getStrip (3));
                                   page->getChannelButton (3).notifyButtonListeners(); });
    EXPECT_TRUE (sent.isEmpty());
    EXPECT_EQ (page->getShownChannel(), 3);
    EXPECT_TRUE (page->getChannelButton (3).isLit());
    EXPECT_FALSE (page->getChannelButton (6).isLit());

    // The controls now report channel 4's rows.
    const auto bytes = capture ([&] { wheelOver (page->getKnob (1), 1.0f); });
    // Knob 2 on channel 3 sends status 0xb3, controller 73.
    ASSERT_EQ (bytes.getSize(), 3u);
    EXPECT_EQ (bytes[0], (char) 0xb3);
    EXPECT_EQ (bytes[1], (char) 73);
}

TEST_F (ControlsFixture, LaysThePanelOutCentredAndNeverLeftOfTheWindow)
{
    struct Case
    {
        int width, x0;
    };
    // The expected x fits half of what is left of the width after 950 pixels of content, floored
    // at 8: (1024 - 950) / 2 = 37, and (949 - 950) / 2 gives 8.
    for (auto c : { Case { 1028, 39 }, Case { 1024, 37 }, Case { 966, 8 }, Case { 949, 8 }, Case { 800, 8 } })
    {
        page->layout (0, 64, c.width, 700);
        EXPECT_EQ (page->getContentX(), c.x0) << c.width;
        EXPECT_EQ (page->getKnob (0).getPosition(), juce::Point<int> (c.x0 + 56, 34));
        EXPECT_EQ (page->getFader (8).getPosition(), juce::Point<int> (c.x0 + 70 + 8 * 66, 108));
        EXPECT_EQ (page->getChannelButton (15).getPosition(), juce::Point<int> (c.x0 + 694 + 180, 4 + 60 + 150));
        // Strips start 8 left of the content, so the floor of 8 keeps them inside the window.
        EXPECT_GE (page->getStrip (0).getX(), 0) << c.width;
        EXPECT_EQ (page->getStrip (5).getPosition(), juce::Point<int> (c.x0 - 8 + 244, 4 + 368 + 82));
    }

    engine().currentScreenId = 113;
    // show records the screen id it replaces as the previous one.
    page->show();
    EXPECT_EQ (engine().currentScreenId, 111);
    EXPECT_EQ (engine().previousScreenId, 113);
    page->layout (0, 64, 1024, 704);
    // Even after two hides, restoreBounds must bring back the laid-out rectangle, not the
    // off-screen one.
    page->hide();
    page->hide();
    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (-2000, -2000, 50, 50));
    page->restoreBounds();
    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 64, 1024, 704));
}

TEST_F (ControlsFixture, RendersBothLabelRowsAndTheStrips)
{
    EXPECT_EQ (kontrols::knobLabel (2), "MID FREQ");
    EXPECT_EQ (kontrols::drawbarLabel (4), "2 2/3'");
    EXPECT_EQ (kontrols::switchLabel (3), "FREEZE");
    EXPECT_EQ (kontrols::organSwitchLabel (8), "KEY CLICK");
    // Indexes past the last label give an empty string.
    EXPECT_EQ (kontrols::knobLabel (9), "");

    store (0, 71, 100);
    store (0, 80, 127);
    store (0, 22, 64);
    page->setPitchBend (0, 90);
    const auto image = renderComponent (*page);
    saveRender (image, "controls_1024x768");

    // Outside the panel the page is black.
    EXPECT_EQ (image.getPixelAt (2, 360), juce::Colour (0xff000000));

    // Over each channel button a strip of texture 1 from its top-left corner,
    // 10 pixels above the button (the texture's marker at half size).
    for (int c = 0; c < ChannelParamMap::numChannels; ++c)
    {
        const auto button = page->getChannelButton (c).getBounds();
        EXPECT_EQ (SkinMarker::indexOf (image.getPixelAt (button.getX() + 1, button.getY() - 10 + 1), SkinMarker::texture1), 0) << c;
    }

    // The panel painted again, the page moved right, is the same panel.
    page->layout (0, 64, 1224, 704);
    const auto moved = renderComponent (*page);
    const int shift = page->getContentX() - 37;
    // Every 7th row and 5th column is sampled to keep the comparison fast.
    for (int y = 4; y < 4 + kontrols::panelHeight; y += 7)
        for (int x = 37; x < 37 + kontrols::contentWidth; x += 5)
            ASSERT_EQ (moved.getPixelAt (x + shift, y), image.getPixelAt (x, y)) << x << "," << y;
}
