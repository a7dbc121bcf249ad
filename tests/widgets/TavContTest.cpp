/*
 * Drives TavCont controls through mouse, wheel and direct value calls and checks three results:
 * the event words queued in the control's events list, the controller bytes the fake backend
 * records for the engine's output, and the pixels of the rendered component. Controls come from
 * makeControl with parameter 7, context 0x102 and channel 2, so expected bytes are built with
 * parameterSequence on channel 2 unless a test changes the address. Rendering checks compare
 * marker pixels or brightness sums, and some save their images for inspection.
 */
#include <gtest/gtest.h>

#include "widgets/SkinImages.h"
#include "widgets/SkinMarker.h"
#include "TavContFixture.h"


using namespace tavconttest;

TEST_F (TavContFixture, KnobDragSendsEachNewValueAndQueuesEditWords)
{
    auto c = makeControl (TavCont::knobStyle, 0, 127);
    c->setValue (60);

    c->mouseDown (mouseEventAt (*c, { 40, 40 }));
    EXPECT_TRUE (c->dragging);
    // 10 pixels up and 4 left with sensitivity 2: +5 - 2
    c->mouseDrag (mouseEventAt (*c, { 36, 30 }));
    c->mouseDrag (mouseEventAt (*c, { 36, 30 })); // no change: nothing more
    // Moving back down and to the right lowers the value to 62, which is sent as a second step.
    c->mouseDrag (mouseEventAt (*c, { 40, 36 }));
    c->mouseUp (mouseEventAt (*c, { 40, 36 }));
    EXPECT_FALSE (c->dragging);

    EXPECT_EQ (c->getValue(), 62);
    // One word per distinct value: the repeated drag to the same point queued nothing, and the
    // setValue before the press queued nothing either.
    ASSERT_EQ (c->events.size(), 2);
    const auto word = c->events[0];
    // Kind 17 is what these tests expect for a changed value; the word also carries the parameter
    // number, the context and channel given to setSendAddress, and the new value.
    EXPECT_EQ (EventWords::eventKind (word), 17);
    EXPECT_EQ (EventWords::eventIndex (word), 7);
    EXPECT_EQ (EventWords::eventContext (word), 0x102);
    EXPECT_EQ (EventWords::eventChannel (word), 2);
    EXPECT_EQ (EventWords::eventValue (word), 63);
    EXPECT_EQ (EventWords::eventValue (c->events[1]), 62);

    // The backend must have received exactly these two sends in order, with the value bytes for 63
    // and then 62.
    const auto expected = joined ({ parameterSequence (2, addressOf (*c), 63), parameterSequence (2, addressOf (*c), 62) });
    EXPECT_EQ (sentHex (expected.getSize()), toHex (expected));
}

TEST_F (TavContFixture, AValuePopupRequestNamesTheParameterAndTheChannelOnly)
{
    // A press on a list box of a large range, and a double-click on any style.
    struct Case
    {
        int style;
        int clicks;
    };

    for (const auto& k : { Case { TavCont::listStyle, 1 }, Case { TavCont::barStyle, 1 }, Case { TavCont::knobStyle, 2 },
                           Case { TavCont::ledStyle, 2 } })
    {
        // Tags any failure with the style of the case it came from.
        SCOPED_TRACE (k.style);
        auto c = makeControl (k.style, 0, 127);
        c->setValue (33);

        if (k.clicks == 2)
            c->mouseDoubleClick (mouseEventAt (*c, { 5, 5 }, 2));
        else
            c->mouseDown (mouseEventAt (*c, { 5, 5 }));

        ASSERT_FALSE (c->events.isEmpty());
        // Kind 19, the parameter number, group = the channel byte (no model page), value 0.
        EXPECT_EQ (c->events.getLast(), EventWords::build (19, 0, 7, 2, 0));
        // Asking for the popup leaves the value at 33.
        EXPECT_EQ (c->getValue(), 33);
    }
}

TEST_F (TavContFixture, WheelStepsWithinTheRangeAndALockedControlKeepsItsValue)
{
    auto c = makeControl (TavCont::listStyle, -64, 63);
    c->setValue (62);

    // A positive wheel delta steps up by one: 62 becomes 63, and the second move at the maximum
    // neither changes the value nor queues a word.
    c->mouseWheelMove (mouseEventAt (*c, { 5, 5 }), wheel (0.2f));
    c->mouseWheelMove (mouseEventAt (*c, { 5, 5 }), wheel (0.2f)); // at the maximum: nothing
    EXPECT_EQ (c->getValue(), 63);
    c->setValue (-63);
    // From -63 the first move down reaches the minimum -64 and the second is ignored.
    c->mouseWheelMove (mouseEventAt (*c, { 5, 5 }), wheel (-0.2f));
    c->mouseWheelMove (mouseEventAt (*c, { 5, 5 }), wheel (-0.2f));
    EXPECT_EQ (c->getValue(), -64);

    // Only the two wheel moves that changed the value queued words; the setValue calls did not.
    ASSERT_EQ (c->events.size(), 2);
    EXPECT_EQ (EventWords::eventValue (c->events[1]), -64);
    // -64 is offset to 8128, so its value bytes are 63 then 64.
    const auto expected = joined ({ parameterSequence (2, addressOf (*c), 63), parameterSequence (2, addressOf (*c), -64) });
    EXPECT_EQ (sentHex (expected.getSize()), toHex (expected));

    // locked: the wheel changes nothing, a press only broadcasts, a double-click asks for no popup
    fake->clearRecords();
    c->events.clear();
    c->clickOnly = true;
    c->mouseWheelMove (mouseEventAt (*c, { 5, 5 }), wheel (0.2f));
    c->mouseDown (mouseEventAt (*c, { 5, 5 }));
    // The drag after the press must not change the value either.
    c->mouseDrag (mouseEventAt (*c, { 5, -40 }));
    EXPECT_EQ (c->getValue(), -64);
    EXPECT_TRUE (c->events.isEmpty());
    c->mouseDoubleClick (mouseEventAt (*c, { 5, 5 }, 2));
    EXPECT_TRUE (c->events.isEmpty());
    pumpMessages (50);
    // getSent covers every port, so after pumping the locked control must have sent nothing
    // anywhere.
    EXPECT_TRUE (fake->getSent().empty());
}

TEST_F (TavContFixture, PressClickStepsSmallRangesAndAsksForThePopupOtherwise)
{
    struct Case
    {
        int style, minimum, maximum, start, expectedValue, expectedKind;
    };
    // Each case reads as style, range, start value, value after the click and expected event kind,
    // with -1 for none. A four-value list steps up and wraps from 3 to 0, while a five-value list
    // and the 0 to 100 bar ask for the popup with kind 19 and keep their value; two-value styles
    // toggle, the text style wraps from 1 to -2, a three-value knob list wraps, and one of 21
    // values begins a drag.
    const Case cases[] = {
        { TavCont::listStyle, 0, 3, 2, 3, 17 },   { TavCont::listStyle, 0, 3, 3, 0, 17 },
        { TavCont::listStyle, 0, 4, 2, 2, 19 },   { TavCont::barStyle, 0, 100, 5, 5, 19 },
        { TavCont::textStyle, -2, 1, 1, -2, 17 }, { TavCont::ledStyle, 0, 1, 0, 1, 17 },
        { TavCont::ledBelowStyle, 0, 1, 1, 0, 17 }, { TavCont::abSwitchStyle, 0, 1, 0, 1, 17 },
        { TavCont::prePostSwitchStyle, 0, 1, 1, 0, 17 }, { TavCont::knobListStyle, 0, 2, 2, 0, 17 },
        { TavCont::knobListStyle, 0, 20, 2, 2, -1 }, // starts a drag
    };

    for (const auto& k : cases)
    {
        auto c = makeControl (k.style, k.minimum, k.maximum);
        c->a0 = 0; // never sends, still reports
        c->setValue (k.start);
        c->mouseDown (mouseEventAt (*c, { 5, 5 }));
        // The checks come after the release, so what counts is the state after the whole press and
        // release.
        c->mouseUp (mouseEventAt (*c, { 5, 5 }));
        EXPECT_EQ (c->getValue(), k.expectedValue) << k.style << " " << k.maximum;
        if (k.expectedKind < 0)
        {
            EXPECT_TRUE (c->events.isEmpty());
        }
        else
        {
            ASSERT_EQ (c->events.size(), 1) << k.style;
            EXPECT_EQ (EventWords::eventKind (c->events[0]), k.expectedKind) << k.style;
        }
    }

    // a real click through the component sends the stepped value
    auto c = makeControl (TavCont::ledStyle, 0, 1);
    // A click through the component on an led at 0 toggles it to 1.
    clickAt (*c, { 5, 5 });
    EXPECT_EQ (c->getValue(), 1);
    const auto expected = parameterSequence (2, addressOf (*c), 1);
    EXPECT_EQ (sentHex (expected.getSize()), toHex (expected));

    pumpMessages (50);
    // After more pumping the byte count is still one sequence, so the click sent its value once.
    EXPECT_EQ (fake->getBytesSentTo (out).getSize(), expected.getSize());
}

TEST_F (TavContFixture, AllChannelPairedAndTargetedSends)
{
    auto c = makeControl (TavCont::listStyle, 0, 127);
    c->allChannels = true;
    c->pairedSend = true; // not after an all-channel send
    // With allChannels set, userSetValue sends one sequence for each second address part from 0 to
    // 15, all on message channel 2, and pairedSend adds nothing after it.
    c->userSetValue (100);

    juce::MemoryBlock expected;
    for (int i = 0; i < 16; ++i)
    {
        auto one = parameterSequence (2, { 5, i, 3, 9, 0 }, 100);
        expected.append (one.getData(), one.getSize());
    }
    EXPECT_EQ (sentHex (expected.getSize()), toHex (expected));

    struct Case
    {
        int a3, secondA4;
    };
    // Each case gives the third address part and the last address part of the paired second send:
    // 0 when a3 is 9, and 1 for 12 and 3.
    for (auto k : { Case { 9, 0 }, Case { 12, 1 }, Case { 3, 1 } })
    {
        fake->clearRecords();
        c->allChannels = false;
        // Context and channel are 0 here, so the sequences go out on channel 0 with the second
        // address part 1.
        c->setSendAddress (5, 0, 0, 1, 3, k.a3, 0);
        c->setValueAndNotify (100, false, true); // unchanged still sends
        // The paired send repeats the value with only the last address part changed.
        const auto pair = joined ({ parameterSequence (0, { 5, 1, 3, k.a3, 0 }, 100),
                                    parameterSequence (0, { 5, 1, 3, k.a3, k.secondA4 }, 100) });
        EXPECT_EQ (sentHex (pair.getSize()), toHex (pair)) << k.a3;
    }

    // the target code reaches the engine's local echo, which sends pitch-bend down negated
    fake->clearRecords();
    c->pairedSend = false;
    c->setup (19, "PB Down", 0, 24, 0);
    c->setSendAddress (1, 0, 0, 0, 1, 0, 19);
    c->targetCode = 6;
    c->userSetValue (12);
    // The echo carries -12 for the 12 set, offset to 8180 and sent as 63 and 116.
    const auto echoed = parameterSequence (0, { 1, 0, 1, 0, 19 }, -12);
    EXPECT_EQ (sentHex (echoed.getSize()), toHex (echoed));
}

TEST_F (TavContFixture, FaderDragFollowsThePointerAndTheCapRunsFromTopToBottom)
{
    auto c = makeControl (TavCont::faderStyle, 0, 127, 60, 190);
    // For these 60 by 190 bounds the position runs from 1 at the maximum to 133 at the minimum, by
    // the formula given in the frame test.
    EXPECT_EQ (c->handleSize, 14);
    c->setValue (127);
    EXPECT_EQ (c->faderPosition, 1);
    c->setValue (0);
    EXPECT_EQ (c->faderPosition, 133);

    c->mouseDown (mouseEventAt (*c, { 20, 100 }));
    // Dragging up to y 27 reaches the maximum 127, and dragging to y 500, far below the control,
    // clamps at 0.
    c->mouseDrag (mouseEventAt (*c, { 20, 27 }));
    EXPECT_EQ (c->getValue(), 127);
    c->mouseDrag (mouseEventAt (*c, { 20, 500 }));
    EXPECT_EQ (c->getValue(), 0);
    c->mouseUp (mouseEventAt (*c, { 20, 500 }));

    // Exactly the two drag values arrive; the press and the release added no bytes.
    const auto expected = joined ({ parameterSequence (2, addressOf (*c), 127), parameterSequence (2, addressOf (*c), 0) });
    EXPECT_EQ (sentHex (expected.getSize()), toHex (expected));
}

TEST_F (TavContFixture, AnEmptyRangeNeitherDividesNorMoves)
{
    for (int style : { TavCont::knobStyle, TavCont::faderStyle, TavCont::listStyle, TavCont::ledStyle })
    {
        // A one-value range: setValue(9) must clamp to 5, and the click step, wheel and drag below
        // must leave it there.
        auto c = makeControl (style, 5, 5, 60, 190);
        c->setValue (9);
        EXPECT_EQ (c->getValue(), 5);
        EXPECT_EQ (c->knobFrame, 0);
        c->clickStep();
        c->mouseWheelMove (mouseEventAt (*c, { 5, 5 }), wheel (1.0f));
        c->mouseDown (mouseEventAt (*c, { 20, 100 }));
        c->mouseDrag (mouseEventAt (*c, { 20, 10 }));
        EXPECT_EQ (c->getValue(), 5) << style;
        if (style == TavCont::faderStyle)
        {
            // With an empty range the fader rests at position 1, the position of the maximum.
            EXPECT_EQ (c->faderPosition, 1);
        }
        renderComponent (*c); // paints without failing
    }
    pumpMessages (50);
    // None of the four controls sent anything to the backend.
    EXPECT_TRUE (fake->getSent().empty());
}

TEST_F (TavContFixture, KnobAndFaderPaintTheFrameOfTheirValue)
{
    struct Case
    {
        int value, knobFrame, faderPosition;
    };
    // frame = round-half-even(value x 290 / 127 / 4.6); position = trunc((127 - value) / (127 / 132) + 1)
    const Case cases[] = { { 0, 0, 133 }, { 1, 0, 131 }, { 32, 16, 99 }, { 64, 32, 66 }, { 100, 50, 29 }, { 127, 63, 1 } };

    auto knob = makeControl (TavCont::knobStyle, 0, 127, 80, 80);
    auto fader = makeControl (TavCont::faderStyle, 0, 127, 60, 190);
    // Centring a 54-wide knob in 80 and a 36-wide cap in 60 gives x 13 and 12.
    const int knobX = (80 - 54) / 2, faderX = (60 - 36) / 2;

    for (const auto& k : cases)
    {
        knob->setValue (k.value);
        fader->setValue (k.value);
        EXPECT_EQ (knob->knobFrame, k.knobFrame) << k.value;
        EXPECT_EQ (fader->faderPosition, k.faderPosition) << k.value;

        const auto knobImage = renderComponent (*knob);
        // The pixel one in from the corner of the knob, drawn 10 down, must show the expected
        // frame of the marked knob strip.
        EXPECT_EQ (SkinMarker::indexOf (knobImage.getPixelAt (knobX + 1, 10 + 1), SkinMarker::knobStrip), k.knobFrame)
            << k.value;

        // the cap (design 0, the third picture) sits where its position says
        const auto faderImage = renderComponent (*fader);
        // The cap's top row lies 18 below the position value.
        const int capTop = k.faderPosition + 18;
        EXPECT_EQ (SkinMarker::indexOf (faderImage.getPixelAt (faderX + 1, capTop + 1), SkinMarker::faderCaps), 2) << k.value;
        // Four rows lower the same column matches no cap marker, so the earlier match pins the
        // cap's top row.
        EXPECT_EQ (SkinMarker::indexOf (faderImage.getPixelAt (faderX + 1, capTop + 5), SkinMarker::faderCaps), -1);

        // Only the middle value saves its images.
        if (k.value == 64)
        {
            saveRender (knobImage, "tavcont_knob");
            saveRender (faderImage, "tavcont_fader");
        }
    }

    // a range change keeps the old knob geometry until setRange
    knob->setValue (127);
    knob->setup (7, "Cutoff", 0, 254, 0);
    knob->setValue (127);
    // Still 63: with the old geometry, 127 maps as it did on the 0 to 127 range.
    EXPECT_EQ (knob->knobFrame, 63);
    knob->setRange (0, 254);
    knob->setValue (128);
    // After setRange, 128 on 0 to 254 gives 128 x 290 / 254 / 4.6 = 31.8, so frame 32.
    EXPECT_EQ (knob->knobFrame, 32);
}

TEST_F (TavContFixture, LedsSwitchesAndTextStylesPaintTheirState)
{
    // Sums pixel brightness over an area, so lit and unlit renders can be compared without exact
    // colours.
    auto brightness = [] (const juce::Image& img, juce::Rectangle<int> area)
    {
        float sum = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += img.getPixelAt (x, y).getBrightness();
        return sum;
    };

    for (int style : { TavCont::ledStyle, TavCont::ledBelowStyle })
    {
        auto c = makeControl (style, 0, 1, 60, 40);
        c->labelHidden = false;
        // The led area is at the left edge for ledStyle and 18 pixels in for ledBelowStyle, both
        // 24 by 16.
        const auto ledArea = style == TavCont::ledStyle ? juce::Rectangle<int> (0, 12, 24, 16)
                                                        : juce::Rectangle<int> (18, 16, 24, 16);
        const auto off = renderComponent (*c);
        c->setValue (1);
        const auto on = renderComponent (*c);
        // Lit must be more than half again as bright as unlit.
        EXPECT_GT (brightness (on, ledArea), brightness (off, ledArea) * 1.5f) << style;
        saveRender (on, "tavcont_led_" + juce::String (style));
    }

    for (int style : { TavCont::abSwitchStyle, TavCont::prePostSwitchStyle })
    {
        auto c = makeControl (style, 0, 1, 34, 11);
        const auto first = renderComponent (*c);
        c->setValue (1);
        const auto second = renderComponent (*c);
        // A switch only has to look different between its two values.
        EXPECT_NE (brightness (first, { 0, 0, 34, 11 }), brightness (second, { 0, 0, 34, 11 })) << style;
        saveRender (second, "tavcont_switch_" + juce::String (style));
    }

    // value texts: the box styles show the format's text of the value
    for (int style : { TavCont::listStyle, TavCont::knobListStyle, TavCont::textStyle, TavCont::barStyle })
    {
        auto c = makeControl (style, -64, 63, 181, 40);
        c->labelHidden = false;
        c->setValue (-12);
        // For a -64 to 63 range the value text is the plain number.
        EXPECT_EQ (c->getValueText(), "-12");
        const auto img = renderComponent (*c);
        EXPECT_GT (brightness (img, img.getBounds()), 0.0f);
        saveRender (img, "tavcont_style_" + juce::String (style));
    }

    auto c = makeControl (TavCont::listStyle, 0, 127, 181, 24);
    // Colour scheme 1 switches the value text to bold.
    c->applyStyleColours (1);
    EXPECT_EQ (c->valueFontStyle, (int) juce::Font::bold);
    saveRender (renderComponent (*c), "tavcont_highlight");
}

// A bar narrower than its picture (the mix page's Program Assign and the FX
// panel's chains are 160 wide) ends in the picture's own rounded end at its
// right edge instead of a cut-off bar; one as wide as the picture is drawn as
// before.
TEST_F (TavContFixture, ABarNarrowerThanItsPictureEndsInThePicturesEnd)
{
    struct Case
    {
        const char* picture;
        bool framed;
        int width;
    };

    for (const auto& c : { Case { "bar", false, 160 }, Case { "value_field", true, 160 }, Case { "value_field", true, 140 },
                           Case { "value_field", true, 180 } })
    {
        SCOPED_TRACE (juce::String (c.picture) + " " + juce::String (c.width));
        auto control = makeControl (TavCont::barStyle, 0, 100, (float) c.width, 38);
        control->labelHidden = false;
        // applyStyleColours(1) gives these cases the framed value_field picture.
        if (c.framed)
            control->applyStyleColours (1);
        control->setValue (1);
        const auto shown = renderComponent (*control);

        const auto picture = SkinImages::get (c.picture);
        // The picture alone over an opaque 0xff191919 fill, so it can be compared pixel for pixel
        // with the render.
        juce::Image alone (juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true);
        {
            juce::Graphics g (alone);
            g.fillAll (juce::Colour (0xff191919));
            g.drawImageAt (picture, 0, 0);
        }

        // The control's last columns are the picture's last ones, or, at the
        // picture's width, its column 180 and those before it.
        const int last = juce::jmin (c.width, 180), pictureLast = c.width >= 180 ? 180 : picture.getWidth();
        const int y0 = 16; // under the label
        for (int k = 1; k <= TavCont::barEndWidth; ++k)
            for (int y = 0; y < picture.getHeight(); ++y)
                ASSERT_EQ (shown.getPixelAt (last - k, y0 + y), alone.getPixelAt (pictureLast - k, y)) << "column " << k << " from the end, row " << y;

        // And its first columns are the picture's first ones.
        for (int y = 0; y < picture.getHeight(); ++y)
            ASSERT_EQ (shown.getPixelAt (2, y0 + y), alone.getPixelAt (2, y)) << "row " << y;

        saveRender (shown, "tavcont_bar_" + juce::String (c.picture) + "_" + juce::String (c.width));
    }
}

TEST_F (TavContFixture, ValueListHoldsEveryNamedValue)
{
    auto c = makeControl (TavCont::listStyle, -3, 2);
    juce::StringArray names;
    juce::Array<int> values;
    c->buildValueList (names, values);
    // One entry per value in the range, -3 to 2 in order, each named by its number.
    EXPECT_EQ (values, juce::Array<int> ({ -3, -2, -1, 0, 1, 2 }));
    EXPECT_EQ (names[0], "-3");
}
