// The four step lanes and their container: what a step edit sends, how the
// values are kept and drawn, and how the lanes stack, expand and scroll.

#include "arp_editor/SeqArp_Cont.h"
#include "support/SendingFixture.h"
#include "support/WidgetRender.h"

using namespace testsupport;

namespace
{
struct ArpStepLanes : public SendingFixture
{
    void target (int kind, int number)
    {
        engine->arpTargetKind = (juce::uint8) kind;
        engine->arpTargetIndex = (juce::uint8) number;
    }

    static juce::MemoryBlock stepSend (int midiChannel, std::array<int, 5> a, int value)
    {
        return sequenceBytes (midiChannel, a, (value + 8192) / 128, (value + 8192) % 128);
    }

    template <typename Lane>
    static void press (Lane& lane, int x, int y) { lane.mouseDown (mouseEventAt (lane, { (float) x, (float) y })); }

    template <typename Lane>
    static void drag (Lane& lane, int x, int y) { lane.mouseDrag (mouseEventAt (lane, { (float) x, (float) y })); }

    /** The colour at a point of the lane's rendering. */
    template <typename Lane>
    static juce::Colour pixel (Lane& lane, int x, int y) { return renderComponent (lane).getPixelAt (x, y); }
};
} // namespace

TEST_F (ArpStepLanes, AStepEditSendsItsAddressForTheTargetByteForByte)
{
    struct Case
    {
        int kind, number, step, value;
        int laneCode;
        int midiChannel;
        std::array<int, 5> address;
    };

    const Case cases[] = {
        { 1, 0, 2, -5, 34, 1, { 1, 0, 6, 2, 34 } },   // a program on MIDI channel 1
        { 13, 3, 2, -5, 34, 1, { 5, 3, 5, 2, 34 } },  // zone 3 of the edited setup
        { 1, 9, 0, -128, 35, 10, { 1, 0, 6, 0, 35 } }, // the lowest velocity
        { 1, 9, 47, 100, 36, 10, { 1, 0, 6, 47, 36 } },
        { 13, 0, 5, 64, 37, 1, { 5, 0, 5, 5, 37 } },
    };

    SeqArp_Cont lanes (engine.get());

    for (const auto& c : cases)
    {
        target (c.kind, c.number);
        const auto sent = capture ([&]
                                   {
            switch (c.laneCode)
            {
                case 34: lanes.getNoteLane().setStepAndSend (c.step, c.value, true); break;
                case 35: lanes.getVelocityLane().setStepAndSend (c.step, c.value, true); break;
                case 36: lanes.getDurationLane().setStepAndSend (c.step, c.value, true); break;
                default: lanes.getBeatLane().setStepAndSend (c.step, c.value, true); break;
            } });

        EXPECT_EQ (toHex (sent), toHex (stepSend (c.midiChannel, c.address, c.value))) << "lane " << c.laneCode;
    }

    // -5 goes out as 63 / 123.
    target (1, 0);
    EXPECT_EQ (toHex (capture ([&] { lanes.getNoteLane().setStepAndSend (2, -5, true); })),
               toHex (sequenceBytes (1, { 1, 0, 6, 2, 34 }, 63, 123)));

    // A step outside the lane's 64 values sends nothing.
    EXPECT_TRUE (capture ([&] { lanes.getNoteLane().setStepAndSend (64, 1, true); }).isEmpty());
}

TEST_F (ArpStepLanes, LoadingClampsToEachLanesRangeAndAResetStaysInsideIt)
{
    SeqArp_Cont lanes (engine.get());
    auto& note = lanes.getNoteLane();
    auto& beat = lanes.getBeatLane();

    // After a reset every Beat step is 1/1, never 1/0, also beyond the count.
    for (int i = 0; i < ArpSeq_Beat::capacity; ++i)
        ASSERT_EQ (beat.getValue (i), 1) << i;
    EXPECT_EQ (lanes.getDurationLane().getValue (63), 0);
    EXPECT_EQ (note.getValue (0), 0);

    const auto sent = capture ([&]
                               {
        note.setSteps (3, { 200, -200, 7 });
        beat.setSteps (2, { 0, 65 }); });
    EXPECT_TRUE (sent.isEmpty());
    EXPECT_EQ (note.getValue (0), 127);
    EXPECT_EQ (note.getValue (1), -127);
    EXPECT_EQ (beat.getValue (0), 1);
    EXPECT_EQ (beat.getValue (1), 64);

    // A list shorter than the count leaves the steps beyond it as they were.
    note.setSteps (5, { -3 });
    EXPECT_EQ (note.getValue (0), -3);
    EXPECT_EQ (note.getValue (1), -127);
    EXPECT_EQ (note.getValue (2), 7);
    EXPECT_EQ (note.getStepCount(), 5);

    // Counts beyond the lane's storage are cut to it.
    juce::Array<int> many;
    for (int i = 0; i < 255; ++i)
        many.add (i % 100);
    lanes.getDurationLane().setSteps (255, many);
    EXPECT_EQ (lanes.getDurationLane().getStepCount(), ArpSeq_Dur::capacity);
    EXPECT_EQ (lanes.getDurationLane().getValue (63), 63);
}

TEST_F (ArpStepLanes, DraggingEditsThePressedStepOnlyAndSendsEveryDragEvent)
{
    target (1, 0);
    SeqArp_Cont lanes (engine.get());
    lanes.setLaneArea (0, 0, 864, 490);
    auto& note = lanes.getNoteLane(); // expanded: 294 px high, 48 steps

    // A press alone changes and sends nothing.
    EXPECT_TRUE (capture ([&] { press (note, 2 * 54 + 10, 150); }).isEmpty());
    EXPECT_TRUE (note.isPressed());
    EXPECT_EQ (note.getPressedStep(), 2);

    // 4 px to the right raise the value by one; the mouse may cross other steps.
    auto sent = capture ([&] { drag (note, 2 * 54 + 10 + 4, 150); });
    EXPECT_EQ (toHex (sent), toHex (stepSend (1, { 1, 0, 6, 2, 34 }, 1)));
    capture ([&] { drag (note, 5 * 54 + 10 + 2, 150); });
    EXPECT_EQ (note.getValue (2), 41);
    EXPECT_EQ (note.getValue (5), 0);

    // Far beyond the top: the maximum, sent again with every drag event.
    sent = capture ([&]
                    {
        drag (note, 2 * 54 + 10, -5000);
        drag (note, 2 * 54 + 10, -6000); });
    EXPECT_EQ (toHex (sent), toHex (join ({ stepSend (1, { 1, 0, 6, 2, 34 }, 127), stepSend (1, { 1, 0, 6, 2, 34 }, 127) })));
    EXPECT_EQ (note.getValue (2), 127);

    // Upward movement: one value per 4 (h - 20) / r pixels (about 4.31 in the Note lane).
    press (note, 10, 200);
    drag (note, 10, 200 - 44);
    EXPECT_EQ (note.getValue (0), 10);
}

TEST_F (ArpStepLanes, APressOnACollapsedLaneExpandsItAndEditsNothing)
{
    SeqArp_Cont lanes (engine.get());
    lanes.setLaneArea (0, 0, 864, 490);
    auto& beat = lanes.getBeatLane();
    ASSERT_TRUE (beat.collapsed);

    const auto sent = capture ([&]
                               {
        press (beat, 10, 10);
        drag (beat, 10, -300);
        beat.dispatchPendingMessages(); });
    EXPECT_TRUE (sent.isEmpty());
    EXPECT_FALSE (beat.collapsed);
    EXPECT_TRUE (lanes.getNoteLane().collapsed);
    EXPECT_EQ (beat.getValue (0), 1);
    EXPECT_EQ (beat.getHeight(), 314);
}

TEST_F (ArpStepLanes, TheContainerStacksTheLanesAndKeepsItsHeight)
{
    SeqArp_Cont lanes (engine.get());
    auto span = [] (juce::Component& c) { return std::make_pair (c.getY(), c.getBottom()); };
    using Span = std::pair<int, int>;

    EXPECT_EQ (lanes.getStepCount(), 48);
    EXPECT_EQ (lanes.getFirstVisibleStep(), 0);
    EXPECT_EQ (span (lanes.getNoteLane()), Span (36, 330));
    EXPECT_EQ (span (lanes.getVelocityLane()), Span (350, 370));
    EXPECT_EQ (span (lanes.getDurationLane()), Span (390, 430));
    EXPECT_EQ (span (lanes.getBeatLane()), Span (450, 490));
    EXPECT_EQ (lanes.getHeight(), SeqArp_Cont::naturalHeight);

    // The "Beat:" label gap expands the Beat lane; the height stays.
    lanes.setLaneArea (0, 0, 864, 528);
    lanes.mouseDown (mouseEventAt (lanes, { 10.0f, 440.0f }));
    EXPECT_EQ (span (lanes.getNoteLane()), Span (36, 56));
    EXPECT_EQ (span (lanes.getVelocityLane()), Span (76, 96));
    EXPECT_EQ (span (lanes.getDurationLane()), Span (116, 156));
    EXPECT_EQ (span (lanes.getBeatLane()), Span (176, 490));
    EXPECT_EQ (lanes.getLayoutEntry (12), 510);

    // The number row expands the Note lane again.
    lanes.mouseDown (mouseEventAt (lanes, { 10.0f, 5.0f }));
    EXPECT_EQ (span (lanes.getNoteLane()), Span (36, 330));

    // Area codes, both bounds inclusive, tested in order.
    const std::pair<int, int> areas[] = { { 0, 4 }, { 330, 4 }, { 331, 6 }, { 370, 6 }, { 430, 8 }, { 490, 10 },
                                          { 491, 0 }, { 509, 0 }, { 510, 12 }, { 528, 12 }, { 529, 0 } };
    for (auto [y, area] : areas)
        EXPECT_EQ (lanes.laneAtY (y), area) << "y " << y;
}

TEST_F (ArpStepLanes, StepCountAndScrollingMoveAllLanesTogether)
{
    SeqArp_Cont lanes (engine.get());
    lanes.setLaneArea (14, 130, 864, 490);

    lanes.setStepCount (8);
    EXPECT_EQ (lanes.getNoteLane().getWidth(), 432);
    EXPECT_EQ (lanes.getBeatLane().getWidth(), 432);
    EXPECT_EQ (lanes.stepAtX (8 * 54), -1);

    lanes.setStepCount (32);
    lanes.scrollToStep (16);
    for (juce::Component* lane : { (juce::Component*) &lanes.getNoteLane(), (juce::Component*) &lanes.getVelocityLane(),
                                   (juce::Component*) &lanes.getDurationLane(), (juce::Component*) &lanes.getBeatLane() })
        EXPECT_EQ (lane->getX(), -864);

    // The step under the mouse counts the scrolled steps; beyond the last, none.
    EXPECT_EQ (lanes.stepAtX (20), 16);
    EXPECT_EQ (lanes.stepAtX (15 * 54 + 3), 31);
    EXPECT_EQ (lanes.stepAtX (16 * 54), -1);

    // Expanding while scrolled keeps the lanes in line with the number row.
    lanes.expandLane (SeqArp_Cont::durationArea);
    EXPECT_EQ (lanes.getDurationLane().getX(), -864);
    EXPECT_EQ (lanes.getNoteLane().getX(), -864);

    // A new count starts at step 1 again.
    lanes.setStepCount (20);
    EXPECT_EQ (lanes.getFirstVisibleStep(), 0);
    EXPECT_EQ (lanes.getNoteLane().getX(), 0);

    // 0 steps: nothing to show or hit.
    lanes.setStepCount (0);
    EXPECT_EQ (lanes.getNoteLane().getWidth(), 0);
    EXPECT_EQ (lanes.stepAtX (0), -1);
    saveRender (renderComponent (lanes), "ArpStepLanes_zero_steps");
}

TEST_F (ArpStepLanes, EachLaneDrawsItsValueGraphic)
{
    SeqArp_Cont lanes (engine.get());
    lanes.setLaneArea (0, 0, 864, 490);
    lanes.setStepCount (3);
    const auto barFill = juce::Colour (0xff00496c);

    // Beat (collapsed, 40 px): the beat bar 6 px high at h - 35.
    auto& beat = lanes.getBeatLane();
    beat.setSteps (3, { 16, 1, 64 });
    EXPECT_EQ (pixel (beat, 24 + 3, 40 - 35 + 3), barFill);  // 1/16: 6 px wide at 24
    EXPECT_NE (pixel (beat, 24 - 2, 40 - 35 + 3), barFill);
    EXPECT_EQ (pixel (beat, 54 + 2, 40 - 35 + 3), barFill);  // 1/1: the whole 54 px
    EXPECT_EQ (pixel (beat, 54 + 51, 40 - 35 + 3), barFill);
    EXPECT_EQ (pixel (beat, 108 + 26, 40 - 35 + 3), juce::Colour (0xff0080c0)); // 1/64: 1 px at 26

    // Duration length bars: 2, 28 and 50 px wide from x 2.
    auto& duration = lanes.getDurationLane();
    duration.setSteps (3, { 0, 50, 100 });
    const int barY = 40 - 37 + 4;
    const auto lengthFill = juce::Colour (0xff003e5b);
    EXPECT_NE (pixel (duration, 2 + 2, barY), lengthFill);
    EXPECT_EQ (pixel (duration, 54 + 2 + 20, barY), lengthFill);
    EXPECT_NE (pixel (duration, 54 + 2 + 28, barY), lengthFill);
    EXPECT_EQ (pixel (duration, 108 + 2 + 40, barY), lengthFill);

    // Velocity 0, expanded to 294 px: a 1-px bar from y 136 to the zero line.
    lanes.expandLane (SeqArp_Cont::velocityArea);
    auto& velocity = lanes.getVelocityLane();
    velocity.setSteps (3, { 0, 127, -128 });
    EXPECT_EQ (pixel (velocity, 10, 136), juce::Colour (0xff006a9d));
    EXPECT_EQ (pixel (velocity, 10, 135), juce::Colour (0xff000000));
    EXPECT_EQ (pixel (velocity, 54 + 20, 60), juce::Colour (0xff003e5b)); // +127 reaches far up

    saveRender (renderComponent (lanes), "ArpStepLanes_value_graphics");
}
