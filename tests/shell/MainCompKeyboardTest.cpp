#include <gtest/gtest.h>

#include "Main_Class/MainComp.h"
#include "live_screens/KeyBrd.h"
#include "support/ChangeCounter.h"
#include "support/ProcessorSendingFixture.h"
#include "support/WidgetRender.h"

using namespace testsupport;

namespace
{
struct HubKeyboardFixture : public ProcessorSendingFixture
{
    void SetUp() override
    {
        ProcessorSendingFixture::SetUp();
        hub = std::make_unique<MainComp> (*processor);
        hub->setSize (1024, 768);
        panel = hub->getKeyboardPanel();
        ASSERT_NE (panel, nullptr);

        // The identity request the hub sends at start must not fall into a capture.
        capture ([] {});
    }

    void TearDown() override
    {
        hub.reset();
        ProcessorSendingFixture::TearDown();
    }

    /** Drags the panel by its grab bar by dy and lets go; the hub acts on the
        panel's report when the message loop delivers it. */
    void dragPanelBy (int dy)
    {
        auto& bar = *panel->getTopBar();
        ChangeCounter reports (*panel);
        panel->mouseDown (mouseEventAt (bar, { 100.0f, 10.0f }));
        panel->mouseDrag (mouseEventAt (bar, { 100.0f, 10.0f + (float) dy }));
        panel->mouseUp (mouseEventAt (bar, { 100.0f, 10.0f + (float) dy }));
        ASSERT_TRUE (pumpUntil ([&] { return reports.count > 0; }));
    }

    /** Drags a wheel by dy pixels (upwards negative) and lets the hub send it. */
    void dragWheel (WheelCnt& wheel, int dy, bool release)
    {
        ChangeCounter moves (wheel);
        wheel.mouseDown (mouseEventAt (wheel, { 20.0f, 100.0f }));
        wheel.mouseDrag (mouseEventAt (wheel, { 20.0f, 100.0f + (float) dy }));
        pumpUntil ([&] { return moves.count > 0; });

        if (release)
        {
            wheel.mouseUp (mouseEventAt (wheel, { 20.0f, 100.0f + (float) dy }));
            pumpUntil ([&] { return moves.count > 1; });
        }
    }

    std::unique_ptr<MainComp> hub;
    KeyBrd* panel = nullptr;
};
} // namespace

TEST_F (HubKeyboardFixture, BuildsItsKeyboardHiddenAndTheFooterItsNotePlayer)
{
    EXPECT_FALSE (panel->isVisible());
    EXPECT_TRUE (panel->isAlwaysOnTop());
    EXPECT_EQ (panel->getParentComponent(), hub.get());
    EXPECT_EQ (panel->getRangeStrip()->getStartNote(), 12 * engine().keyboardOctave);
    EXPECT_EQ (panel->getRangeStrip()->getStartNote(), 36);

    auto* player = hub->getAppFoot()->getNotePlayer();
    ASSERT_NE (player, nullptr);
    EXPECT_TRUE (player->isVisible());
    EXPECT_EQ (player->getBounds(), juce::Rectangle<int> (400, 0, 200, 20));
    EXPECT_EQ (player->backgroundColour, 0x000a0a0au);
    EXPECT_EQ (player->textColour, 0xffffffffu);

    // KEYS opens it along the bottom edge, naming the current channel.
    engine().currentChannel = 7;
    hub->toggleKeyboard (true);
    EXPECT_TRUE (hub->isKeyboardShown());
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 768 - 460, 1024, 460));
    EXPECT_EQ (panel->getChannelLabel()->getText(), "Channel  7");

    saveRender (renderComponent (*hub), "main_comp_keyboard_open");

    hub->toggleKeyboard (false);
    EXPECT_FALSE (panel->isVisible());
}

TEST_F (HubKeyboardFixture, GrabBarDragClosesTheDrawerLowEnoughElseSnapsBack)
{
    hub->toggleKeyboard (true);
    ASSERT_EQ (panel->getY(), 308);

    // Released with its top at 449: back at the bottom, still open.
    dragPanelBy (141);
    EXPECT_TRUE (hub->isKeyboardShown());
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 308, 1024, 460));

    // Pulled up, it snaps back too.
    dragPanelBy (-100);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 308, 1024, 460));
    EXPECT_TRUE (hub->isKeyboardShown());

    // Released with its top at 450: closed, and parked at the bottom.
    dragPanelBy (142);
    EXPECT_FALSE (hub->isKeyboardShown());
    EXPECT_FALSE (panel->isVisible());
    EXPECT_EQ (panel->getY(), 308);

    // The footer opens it again by a pull of more than 170 pixels.
    hub->handleFooterDrag (124);
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->getY(), 768 - 24);
    hub->getAppFoot()->dragPosition = { 10, -171 };
    hub->handleFooterDrag (125);
    EXPECT_EQ (panel->getY(), 768 - 24 - 171 - 20);
    hub->handleFooterDrag (126);
    EXPECT_TRUE (hub->isKeyboardShown());
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 308, 1024, 460));
}

TEST_F (HubKeyboardFixture, WheelsGoToTheInstrumentOnTheCurrentChannel)
{
    // Hidden, the keyboard's wheels send nothing.
    EXPECT_EQ (capture ([&] { dragWheel (*panel->getModWheel(), -10, false); }).getSize(), 0u);

    hub->toggleKeyboard (true);
    panel->getModWheel()->setValue (0.0f, false);

    EXPECT_EQ (capture ([&] { dragWheel (*panel->getModWheel(), -30, false); }), bytesOf ({ 0xb0, 1, 30 }));

    // The pitch wheel sends 128 times its value and springs back to the centre.
    engine().currentChannel = 3;
    EXPECT_EQ (capture ([&] { dragWheel (*panel->getPitchWheel(), -10, true); }),
               bytesOf ({ 0xe2, 0x00, 0x4a, 0xe2, 0x00, 0x40 }));
    EXPECT_EQ (panel->getPitchWheel()->getValue(), 64.0f);
}

TEST_F (HubKeyboardFixture, InstrumentWheelsOfTheCurrentChannelMoveTheKeyboardsWheels)
{
    auto& pitch = *panel->getPitchWheel();
    auto& mod = *panel->getModWheel();
    engine().currentChannel = 2;

    auto post = [&] (int status, int channel, int data1, int data2)
    {
        engine().postMidiEvent (status, channel, data1, data2);
        pumpMessages (30);
    };

    struct Case
    {
        int status, channel, data1, data2;
        float pitch, mod;
    };
    const Case cases[] = {
        { 0xe0, 1, 0, 16383, 127.0f, 0.0f }, // the wheel's upper seven bits
        { 0xe0, 1, 0, 8192, 64.0f, 0.0f },
        { 0xe0, 0, 0, 0, 64.0f, 0.0f },      // another channel
        { 0xb0, 1, 1, 90, 64.0f, 90.0f },
        { 0xb0, 1, 7, 20, 64.0f, 90.0f },    // not the modulation wheel
        { 0xb0, 5, 1, 10, 64.0f, 90.0f },
    };

    // The wheels move without notifying, so nothing is sent back.
    const auto sent = capture ([&]
                               {
        for (const auto& c : cases)
        {
            post (c.status, c.channel, c.data1, c.data2);
            EXPECT_EQ (pitch.getValue(), c.pitch) << c.status << " " << c.data2;
            EXPECT_EQ (mod.getValue(), c.mod) << c.status << " " << c.data2;
        } });
    EXPECT_EQ (sent.getSize(), 0u);
}
