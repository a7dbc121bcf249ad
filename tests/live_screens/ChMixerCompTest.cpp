/*
 * Tests the channel mixer page. Gestures on strip controls must send exact parameter byte
 * sequences, store the value and post it, and incoming values must update only the right strip,
 * with the right text. The page must also lay out, show, hide and render as expected. MixerFixture
 * builds a laid-out ChMixerComp for each test, drains pending parameter events so each check sees
 * only its own, and offers helpers to store a value, perform a gesture and build the expected
 * sequence. The backdrop tests compare a page painted normally with one whose background was
 * prepared in slices before or between paints.
 */
#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "live_screens/ChMixerComp.h"
#include "support/ProcessorSendingFixture.h"
#include "support/WidgetRender.h"

using namespace testsupport;

namespace
{
// The four ways a test works a control; perform maps each to mouse calls.
enum class Gesture
{
    wheelUp,
    wheelDown,
    click,
    dragToTop
};

struct MixerFixture : public ProcessorSendingFixture
{
    void SetUp() override
    {
        ProcessorSendingFixture::SetUp();
        page = std::make_unique<ChMixerComp> (processor.get());
        page->layout (0, 64, 1024, 704);
        page->show();
        page->refreshProgramSlots();
        // Discards the parameter events raised during setup, so a test's first take sees only its
        // own.
        engine().takeParameterEvents();
    }

    void TearDown() override
    {
        // Released before the base teardown, since the page was built on the fixture's processor.
        page.reset();
        ProcessorSendingFixture::TearDown();
    }

    DovCont& control (int channel, int slot) { return page->getStrip (channel).getControl (slot); }

    /** A stored strip value, shown as the page shows values that come back. */
    void store (int channel, int slot, int value)
    {
        // Sets both the map and the display, so the control starts from the same value the engine
        // holds.
        const int row = ChannelParamMap::stripRow (channel, slot);
        engine().getParamMap().setValue (row, value);
        page->updateStripValue (row, value);
    }

    static void perform (DovCont& c, Gesture gesture)
    {
        // Presses at 5,5 inside the control; the drag goes to y = -200, far above it, which
        // carries the value to its top.
        const auto at = mouseEventAt (c, { 5.0f, 5.0f });

        switch (gesture)
        {
            case Gesture::wheelUp:
            case Gesture::wheelDown:
                // Half a wheel notch up or down; the cases expect one step each way.
                wheelOver (c, gesture == Gesture::wheelUp ? 0.5f : -0.5f);
                break;
            case Gesture::click:
                clickAt (c, { 5.0f, 5.0f });
                break;
            case Gesture::dragToTop:
                c.mouseDown (at);
                c.mouseDrag (mouseEventAt (c, { 5.0f, -200.0f }));
                c.mouseUp (mouseEventAt (c, { 5.0f, -200.0f }));
                break;
        }
    }

    /** The parameter sequence of a value on a MIDI channel (1-16). */
    static juce::MemoryBlock sequence (int midiChannel, std::array<int, 5> address, int value)
    {
        // The value is offset by 8192 and split into two 7-bit halves: 6 gives 8198 → 64 and 6,
        // and -64 gives 8128 → 63 and 64. 8191 gives 127 and 127, the most the pair can carry.
        return SendingFixture::sequenceBytes (midiChannel, address, (value + 8192) / 128, (value + 8192) % 128);
    }

    std::unique_ptr<ChMixerComp> page;
};
} // namespace

TEST_F (MixerFixture, EachKindOfStripControlSendsItsRowByteForByte)
{
    struct Case
    {
        const char* what;
        int channel, slot, start;
        Gesture gesture;
        int shown;
        juce::MemoryBlock bytes;
        int postedContext; // -1: no request to the owner
    };

    // Channel 1's program: both send types set, Aux 1 level 40 pre, Aux 2 level 100 post.
    const int flags = 0x06, aux1 = 40, aux2 = 0x80 | 100;

    // Output clicks write the whole byte: bit 0 added to 0x06 gives 0x07, bit 7 set on 40, bit 7
    // cleared from 0x80 | 100. Sends change the level but keep bit 7. A chain already at 8191
    // sends and posts nothing. Only chain changes ask the owner, with context 0 for the insert and
    // 6 for aux 2. Pan on MIDI channel 3 sends a control change (0xb2) before its sequence.
    const Case cases[] = {
        { "insert chain, wheel up", 4, 0, 5, Gesture::wheelUp, 6, sequence (5, { 1, 0, 5, 0, 1 }, 6), 0 },
        { "aux 2 chain past 2048", 4, 6, 2048, Gesture::wheelUp, 2049, sequence (5, { 1, 0, 5, 2, 1 }, 2049), 6 },
        { "aux 1 chain at the top", 1, 3, 8191, Gesture::wheelUp, 8191, {}, -1 },
        { "insert chain down to none", 1, 0, 1, Gesture::wheelDown, 0, sequence (2, { 1, 0, 5, 0, 1 }, 0), 0 },
        { "insert output keeps the send types", 0, 1, 0, Gesture::click, 1, sequence (1, { 1, 0, 5, 0, 0 }, 0x07), -1 },
        { "aux 1 output sets bit 7", 0, 5, 0, Gesture::click, 1, sequence (1, { 1, 0, 5, 0, 2 }, 0x80 | 40), -1 },
        { "aux 2 output steps back to 0", 0, 8, 1, Gesture::click, 0, sequence (1, { 1, 0, 5, 0, 3 }, 100), -1 },
        { "aux 1 send keeps its output", 0, 4, 40, Gesture::wheelDown, 39, sequence (1, { 1, 0, 5, 0, 2 }, 39), -1 },
        { "aux 2 send keeps its output", 0, 7, 100, Gesture::wheelUp, 101, sequence (1, { 1, 0, 5, 0, 3 }, 0x80 | 101), -1 },
        { "pan to the left end", 2, 9, -63, Gesture::wheelDown, -64,
          SendingFixture::join ({ bytesOf ({ 0xb2, 10, 0 }), sequence (3, { 1, 0, 1, 0, 22 }, -64) }), -1 },
        { "level dragged to the top", 15, 10, 0, Gesture::dragToTop, 24, sequence (16, { 1, 0, 1, 0, 20 }, 24), -1 },
        { "the allocation lamp only shows", 0, 2, 0, Gesture::click, 0, {}, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case resets channel 1's program bytes, so a byte changed by an earlier click does
        // not carry over.
        auto& program = *engine().model.programEdits[0];
        program.setByte (108, flags);
        program.setByte (111, aux1);
        program.setByte (112, aux2);
        store (c.channel, c.slot, c.start);
        // Clears the posts and echoes left by store, so only the gesture's own remain.
        page->events.clear();
        engine().takeParameterEvents();

        const auto sent = capture ([&] { perform (control (c.channel, c.slot), c.gesture); });

        EXPECT_EQ (toHex (sent), toHex (c.bytes));
        EXPECT_EQ (control (c.channel, c.slot).getValue(), c.shown);

        const int row = ChannelParamMap::stripRow (c.channel, c.slot);
        const auto echoes = engine().takeParameterEvents();

        // When nothing was sent, nothing may be stored either: the map still holds the start
        // value.
        if (c.bytes.isEmpty())
        {
            EXPECT_TRUE (echoes.isEmpty());
            EXPECT_EQ (engine().getParamMap().getValue (row), c.start);
        }
        else
        {
            // Stored, and posted for the screens as kind 1 on the row.
            EXPECT_EQ (engine().getParamMap().getValue (row), c.shown);
            ASSERT_EQ (echoes.size(), 1);
            EXPECT_EQ (MidiCntrState::eventIndex ((EventWord) echoes[0]), row);
            EXPECT_EQ (MidiCntrState::eventValue ((EventWord) echoes[0]), c.shown);
        }

        if (c.postedContext < 0)
            EXPECT_TRUE (page->events.isEmpty());
        else
            EXPECT_EQ (page->events, EventList ({ EventWords::build (12, c.postedContext, 0, c.channel, 0) }));
    }
}

TEST_F (MixerFixture, ValuesComingBackAreShownWithTheirTextsOnTheRightStrip)
{
    struct Case
    {
        int channel, slot, value, shown;
        const char* text;
    };
    // The texts depend on the slot: pan shows 'L: 64', '< 0 >' or 'R: 12', and slot 7 maps 96 to
    // '0 dB' and 0 to 'OFF'. 8192 would be offset to 16384, which needs a fifteenth bit.
    const Case cases[] = {
        { 3, 9, -64, -64, "L: 64" },  { 3, 9, 0, 0, "< 0 >" },     { 3, 9, 12, 12, "R: 12" },
        { 7, 10, -96, -96, "-96 dB" }, { 7, 7, 96, 96, "0 dB" },    { 7, 7, 0, 0, "OFF" },
        { 9, 4, 55, 55, "55%" },       { 9, 5, 1, 1, "ON" },        { 12, 3, 0, 0, "NONE" },
        { 12, 0, 8192, 8191, "" },     // a chain the sequence cannot carry: the box stops at 8191
    };

    for (const auto& c : cases)
    {
        // Reads the same slot on the next channel, wrapping 15 to 0, to show that the update
        // touches one strip only.
        const auto before = control ((c.channel + 1) % 16, c.slot).getValue();
        page->updateStripValue (ChannelParamMap::stripRow (c.channel, c.slot), c.value);

        const auto& shown = control (c.channel, c.slot);
        EXPECT_EQ (shown.getValue(), c.shown) << c.channel << "/" << c.slot;

        // An empty text means only the value is checked.
        if (*c.text != 0)
        {
            EXPECT_EQ (shown.getValueText(), juce::String (c.text)) << c.channel << "/" << c.slot;
        }

        EXPECT_EQ (control ((c.channel + 1) % 16, c.slot).getValue(), before) << "the neighbour strip stays";
    }

    // A proposal applied without sending changes nothing at all.
    page->applyParameterEvent (EventWords::build (1, 15, 9, 3, -20), false);
    EXPECT_EQ (control (3, 9).getValue(), 12);
    EXPECT_TRUE (engine().takeParameterEvents().isEmpty());
}

TEST_F (MixerFixture, AProgramEventShowsTheProgramAndRefreshesItsStrip)
{
    auto& edit = *engine().model.programEdits[3];
    const auto name = edit.getProgramName();
    ASSERT_TRUE (name.isNotEmpty());

    engine().getParamMap().setValue (ChannelParamMap::stripRow (3, 9), 17);
    // Row 3 × 16 + 11 = 59 is taken here as channel 3's program number; 7 shows as the four-digit
    // '0007'.
    page->updateStripValue (3 * 16 + 11, 7);

    auto& slot = page->getHeader().getProgramSlot (3);
    EXPECT_EQ (slot.getNumberText(), "0007");
    // The expected name lines come from a NameSlot given the same name, so the test follows its
    // line splitting rather than restating it.
    NameSlot expected (NameSlot::programMode, 3);
    expected.setNameLines (name);
    EXPECT_EQ (slot.getNameLine1(), expected.getNameLine1());
    EXPECT_EQ (slot.getNameLine2(), expected.getNameLine2());
    EXPECT_EQ (slot.getCategory(), edit.getCategory());
    EXPECT_EQ (page->getStrip (3).getCaptionSlot().getCaption(), ObjectBank::getProgramCategoryName (edit.getCategory()));
    // After the program refresh, the strip's control still shows the stored 17.
    EXPECT_EQ (control (3, 9).getValue(), 17);
    // Numbers longer than four digits are shown in full.
    EXPECT_EQ (ChMixerComp::programNumberText (12345), "12345");

    // Slots without a control of their own change nothing.
    page->updateStripValue (3 * 16 + 14, 5);
    page->updateStripValue (3 * 16 + 15, 5);
    page->updateStripValue (2000, 5);
}

TEST_F (MixerFixture, HeaderSlotClicksArePassedToTheOwner)
{
    clickAt (page->getHeader().getProgramSlot (15), { 10.0f, 10.0f });
    // The callback is called directly to deliver the slot's change. The page posts kind 12 with
    // context 11 for channel 15 and leaves the slot's own list empty.
    page->changeListenerCallback (&page->getHeader().getProgramSlot (15));

    EXPECT_EQ (page->events, EventList ({ EventWords::build (12, 11, 0, 15, 0) }));
    EXPECT_TRUE (page->getHeader().getProgramSlot (15).events.isEmpty());
}

TEST_F (MixerFixture, LaysItsContentOutCentredAndNeverLeftOfTheEdge)
{
    struct Case
    {
        int width, x0;
    };
    // The content is 974 wide and centred: x0 = (width − 974) / 2, so 1280 gives 153, and 1029
    // gives 27 after rounding down. Narrower pages clamp at 0.
    for (auto c : { Case { 974, 0 }, Case { 900, 0 }, Case { 1028, 27 }, Case { 1029, 27 }, Case { 1280, 153 } })
    {
        page->layout (0, 64, c.width, 704);
        EXPECT_EQ (page->getContentX(), c.x0) << c.width;
        EXPECT_EQ (page->getHeader().getBounds(), juce::Rectangle<int> (c.x0, 0, c.width - c.x0, 88)); // within the page
        EXPECT_EQ (page->getStrip (0).getBounds(), juce::Rectangle<int> (c.x0, 88, 58, 570));
        // Strips are 58 wide at a 61-pixel pitch: strip 15 starts at 15 × 61 = 915.
        EXPECT_EQ (page->getStrip (15).getBounds(), juce::Rectangle<int> (c.x0 + 915, 88, 58, 570));
    }

    // Showing records the screen; hiding parks it and restoring brings it back.
    engine().currentScreenId = 115;
    page->layout (0, 64, 1024, 704);
    // Showing sets the current screen to 113 and keeps the one before, 115, as previous.
    page->show();
    EXPECT_EQ (engine().currentScreenId, 113);
    EXPECT_EQ (engine().previousScreenId, 115);
    page->hide();
    // A second hide changes nothing: the parked bounds remain.
    page->hide();
    EXPECT_FALSE (page->isVisible());
    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (-4000, 50, 50, 50));
    // Restoring returns the bounds from the last layout and makes the page visible again.
    page->restoreBounds();
    EXPECT_TRUE (page->isVisible());
    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 64, 1024, 704));
}

TEST_F (MixerFixture, RendersItsStripsAndTheCurrentChannel)
{
    // Channel 2 becomes current, and the refresh picks up the change so its label is drawn filled.
    engine().setChannelIndex (2);
    page->refreshProgramSlots();
    page->getStrip (4).getMeter().setLevel (100);

    auto image = renderComponent (*page);
    saveRender (image, "mixer_1024x768");

    // The current channel's label is filled; a strip's slice of the frames is drawn.
    const int x0 = page->getContentX();
    // x0 + 2 × 61 + 4 lies inside channel 2's label at y = 9; the same point on channel 1 must
    // differ.
    EXPECT_EQ (image.getPixelAt (x0 + 2 * 61 + 4, 9), juce::Colour (0xff50575f));
    EXPECT_NE (image.getPixelAt (x0 + 1 * 61 + 4, 9), juce::Colour (0xff50575f));

    // The narrowest layout and the 88-pixel band of the program selection.
    page->layout (0, 64, 974, 704);
    saveRender (renderComponent (*page), "mixer_974_wide");
    // A height of 88 leaves only the header band.
    page->layout (0, 64, 1024, 88);
    image = renderComponent (*page);
    saveRender (image, "mixer_header_band");
    EXPECT_EQ (image.getHeight(), 88);
}

TEST_F (MixerFixture, ABackdropPreparedAheadDrawsAsOneRenderedAtTheFirstPaint)
{
    // A second page on the same processor, laid out like the fixture's, so the two renders can be
    // compared.
    ChMixerComp prepared (processor.get());
    prepared.layout (0, 64, 1024, 704);
    prepared.show();
    prepared.refreshProgramSlots();

    // Building renders nothing; preparing gives every strip its slice.
    EXPECT_FALSE (prepared.getStrip (0).hasBackground());
    prepared.prepareBackground();
    for (int c = 0; c < ChannelParamMap::numChannels; ++c)
        EXPECT_TRUE (prepared.getStrip (c).hasBackground()) << c;

    // A backdrop prepared ahead and one painted at first render must give identical images.
    EXPECT_TRUE (sameImage (renderComponent (*page), renderComponent (prepared)));
}

TEST_F (MixerFixture, ABackdropPreparedInPartsDrawsAsOneRenderedAtTheFirstPaintWhereverThePageIsShown)
{
    // The page may be painted before its backdrop's parts are all done, or
    // after: the strips look the same either way, and the parts left do not
    // change them.
    const auto rendered = renderComponent (*page);

    // painted counts the slices done before the first paint, from none to all of them.
    for (int painted = 0; painted <= ChMixerComp::backgroundSlices; ++painted)
    {
        SCOPED_TRACE (painted);
        ChMixerComp prepared (processor.get());
        prepared.layout (0, 64, 1024, 704);
        prepared.show();
        prepared.refreshProgramSlots();

        int slice = 0;
        for (; slice < painted; ++slice)
            EXPECT_EQ (prepared.prepareBackgroundSlice (slice), slice + 1 < ChMixerComp::backgroundSlices);

        EXPECT_TRUE (sameImage (rendered, renderComponent (prepared)));

        // Finishing the remaining slices after the paint must not change what the strips show.
        for (; slice < ChMixerComp::backgroundSlices; ++slice)
            prepared.prepareBackgroundSlice (slice);

        for (int c = 0; c < ChannelParamMap::numChannels; ++c)
            EXPECT_TRUE (prepared.getStrip (c).hasBackground()) << c;

        const auto shown = renderComponent (prepared);
        EXPECT_TRUE (sameImage (rendered, shown));

        if (painted == 1)
            saveRender (shown, "mixer_backdrop_painted_between_parts");
    }
}
