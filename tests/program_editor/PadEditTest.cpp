/*
 * Tests for the program edit screen's pads panel. Pressing button 5 with padsId sends a request
 * for object 11 and shows the pad block held by the simulated instrument. Byte 19 is the pads
 * control, 22–23 the program (high, low), 27 the pads channel, 287 the velocity mode and 291
 * single pad mode. Notes start at byte 28 and velocities at 156, eight per pad, so pad p slot s
 * sits at 28 + 8p + s. The fixture seeds the instrument before opening, and each test settles so
 * the answer is taken in before it reads the controls.
 */
#include "ProgramEditorFixture.h"

#include "support/InstrumentObjects.h"

using namespace testsupport;

namespace
{
// The pad block is seeded in the simulated instrument before the screen opens, so the panel only
// gets it through its own request.
struct PadsPanel : public ProgramEditorFixture
{
    /** A 400-byte pad block with a few bytes set. */
    static juce::MemoryBlock padBlockWith (std::initializer_list<std::pair<int, int>> bytes)
    {
        // The true flag zero-fills the block, so every byte not listed reads as 0.
        juce::MemoryBlock block (400, true);

        for (const auto& [position, value] : bytes)
            block[position] = (char) value;

        return block;
    }

    /** The program edit screen on the channel with the pads panel opened and
        the instrument's pads answer taken in. */
    Pad_Edit& openPads (int channel, const juce::MemoryBlock& block)
    {
        // The program image is set in the instrument too, so the screen's program request on
        // opening gets a matching answer.
        engine().copyBankProgramToChannel (channel, 3002);
        programs->setProgram (channel, program (channel).getProgramImage());
        programs->setPadBlock (channel, block);
        openAndSettle (channel);
        // Button 5 with padsId opens the pads panel, and the settle that follows lets the object
        // 11 answer arrive.
        screen->dovButtonClicked (screen->getButton (5), ProgramEdit::padsId);
        settle();
        return *screen->getPadsPanel();
    }

    // Card controls 0 to 7 are the pad's notes and 8 to 15 its velocities, so velocity slot s is
    // control 8 + s.
    static TavCont& note (Pad_Edit& panel, int pad, int slot) { return *panel.getCard (pad)->getControl (slot); }
    static TavCont& velocity (Pad_Edit& panel, int pad, int slot) { return *panel.getCard (pad)->getControl (8 + slot); }
};
} // namespace

TEST_F (PadsPanel, PadsAsksForThePadBlockAndShowsItsBytes)
{
    // Pad 1 slot 0 is 28 + 8 = 36, velocity pad 0 slot 0 is 156, velocity pad 15 slot 7 is 156 +
    // 127 = 283, and note pad 15 slot 7 is 155, set to 0xff, which reads "None". Byte 27 = 0xff
    // reads "Current" and 287 = 0xff reads "Per Note".
    const auto block = padBlockWith ({ { 19, 2 }, { 22, 0 }, { 23, 5 }, { 27, 0xff }, { 287, 0xff }, { 291, 1 },
                                       { 36, 61 }, { 156, 90 }, { 283, 33 }, { 28 + 8 * 15 + 7, 0xff } });
    engine().copyBankProgramToChannel (2, 3002);
    programs->setProgram (2, program (2).getProgramImage());
    programs->setPadBlock (2, block);
    openAndSettle (2);

    // Only the click is captured, so the request it sends can be compared before settle() lets the
    // answer arrive.
    const auto sent = capture ([&] { screen->dovButtonClicked (screen->getButton (5), ProgramEdit::padsId); });
    EXPECT_EQ (toHex (sent), toHex (programRequest (2, 11)));
    settle();
    auto& panel = *screen->getPadsPanel();
    EXPECT_EQ (panel.getBounds(), screen->getLocalBounds());
    // The panel covers the whole screen, and the screen's button 0 is hidden while it is open.
    EXPECT_FALSE (screen->getButton (0)->isVisible()); // the panel's own EXIT stands there

    EXPECT_EQ (panel.getControl (Pad_Edit::padsControl)->getValueText(), "Note/Chords");
    EXPECT_EQ (panel.getControl (Pad_Edit::padsChannel)->getValueText(), "Current");
    // Bytes 22 and 23 are 0 and 5, so the program reads (0 << 8) | 5 = 5.
    EXPECT_EQ (panel.getControl (Pad_Edit::padsProgram)->getValue(), 5);
    EXPECT_EQ (panel.getControl (Pad_Edit::velocityMode)->getValueText(), "Per Note");
    EXPECT_EQ (panel.getControl (Pad_Edit::singlePadMode)->getValueText(), "On");
    EXPECT_EQ (note (panel, 1, 0).getValue(), 61);
    EXPECT_EQ (note (panel, 15, 7).getValueText(), "None");
    EXPECT_EQ (velocity (panel, 0, 0).getValue(), 90);
    EXPECT_EQ (velocity (panel, 15, 7).getValue(), 33);

    // Note/Chords with the current channel: no program to choose; the cards
    // with their velocity rows ("Per Note") and the scroll bar are there.
    EXPECT_TRUE (panel.getControl (Pad_Edit::padsChannel)->isVisible());
    EXPECT_FALSE (panel.getControl (Pad_Edit::padsProgram)->isVisible());
    EXPECT_TRUE (panel.getScrollBar()->isVisible());

    for (int i = 0; i < Pad_Edit::numCards; ++i)
    {
        EXPECT_TRUE (panel.getCard (i)->isVisible()) << i;
        EXPECT_TRUE (panel.getCard (i)->areVelocityRowsVisible()) << i;
    }

    saveRender (renderComponent (*screen), "ProgramEditPads");

    // A channel of its own brings the program ("Auto" for 0); a velocity
    // mode other than "Per Note" takes every card's velocity rows away.
    panel.getControl (Pad_Edit::padsChannel)->userSetValue (0);
    // A pads channel of 0 reads "Auto", and velocity mode 0 is a mode other than "Per Note".
    panel.getControl (Pad_Edit::velocityMode)->userSetValue (0);
    pumpMessages (30);
    EXPECT_TRUE (panel.getControl (Pad_Edit::padsProgram)->isVisible());
    EXPECT_EQ (panel.getControl (Pad_Edit::padsChannel)->getValueText(), "Auto");

    for (int i = 0; i < Pad_Edit::numCards; ++i)
        EXPECT_FALSE (panel.getCard (i)->areVelocityRowsVisible()) << i;
}

TEST_F (PadsPanel, PadsControlCyclesAndOnlyNoteChordsShowsTheCards)
{
    // Byte 19 = 0xff gives pads control value -1, "Switch"; byte 27 = 3 is a channel of its own,
    // so the program row shows once the cards do.
    auto& panel = openPads (1, padBlockWith ({ { 19, 0xff }, { 27, 3 } }));
    auto* control = panel.getControl (Pad_Edit::padsControl);
    EXPECT_EQ (control->getValue(), -1);
    EXPECT_FALSE (panel.getControl (Pad_Edit::padsChannel)->isVisible());
    EXPECT_FALSE (panel.getCard (0)->isVisible());
    EXPECT_FALSE (panel.getScrollBar()->isVisible());

    const struct
    {
        int value;
        const char* text;
    } steps[] = { { 0, "Arp" }, { 1, "CC Sequencer" }, { 2, "Note/Chords" }, { -1, "Switch" } };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.text);
        // Each clickStep advances one value (-1, 0, 1, 2, then back to -1) and sends it at
        // parameter 32; MIDI channel 2 carries channel index 1.
        const auto sent = capture ([&]
                                   {
                                       control->clickStep();
                                       pumpMessages (20);
                                   });
        // The fourth address word is 0 for pad-wide parameters.
        EXPECT_EQ (toHex (sent), toHex (sequence (2, { 1, 0, 7, 0, 32 }, step.value)));
        EXPECT_EQ (control->getValueText(), step.text);

        const bool notes = step.value == 2;
        EXPECT_EQ (panel.getCard (15)->isVisible(), notes);
        EXPECT_EQ (panel.getScrollBar()->isVisible(), notes);
        EXPECT_EQ (panel.getControl (Pad_Edit::singlePadMode)->isVisible(), notes);
        EXPECT_EQ (panel.getControl (Pad_Edit::padsProgram)->isVisible(), notes); // channel 3
    }
}

TEST_F (PadsPanel, EachCardWritesItsOwnPadAndTheValuesComeBack)
{
    // Byte 287 = 0xff keeps the velocity rows visible, so the velocity control of pad 3 can be
    // edited.
    auto& panel = openPads (2, padBlockWith ({ { 19, 2 }, { 287, 0xff } }));

    // Slot 1 of pad 1 and of pad 3, and a velocity of pad 3: the pad goes in a3.
    const auto sent = capture ([&]
                               {
                                   note (panel, 0, 0).userSetValue (60);
                                   note (panel, 2, 0).userSetValue (64);
                                   velocity (panel, 2, 3).userSetValue (100);
                                   panel.getControl (Pad_Edit::padsProgram)->userSetValue (300);
                                   pumpMessages (30);
                               });
    // The fourth address word carries the pad index (0 or 2). Note slot 0 is parameter 37,
    // velocity slot 3 is 48 and the program is 33, all on MIDI channel 3.
    EXPECT_EQ (toHex (sent), toHex (SendingFixture::join ({ sequence (3, { 1, 0, 7, 0, 37 }, 60), sequence (3, { 1, 0, 7, 2, 37 }, 64),
                                                             sequence (3, { 1, 0, 7, 2, 48 }, 100),
                                                             sequence (3, { 1, 0, 7, 0, 33 }, 300) })));
    settle();

    const auto held = programs->getPadBlock (2);
    EXPECT_EQ ((int) (juce::uint8) held[28], 60);
    EXPECT_EQ ((int) (juce::uint8) held[28 + 16], 64);
    EXPECT_EQ ((int) (juce::uint8) held[156 + 16 + 3], 100);
    // 300 is 0x012C, so held[22] must be 1 and held[23] 0x2C.
    EXPECT_EQ (((int) (juce::uint8) held[22] << 8) | (juce::uint8) held[23], 300);
    // Every sent address was one the instrument simulation knows.
    EXPECT_EQ (programs->getUnknownParameterCount(), 0);

    // Closed and opened again: the instrument's answer shows the edits.
    screen->dovButtonClicked (panel.getExitButton(), 1111);
    settle();
    ASSERT_EQ (screen->getPadsPanel(), nullptr);
    EXPECT_TRUE (screen->getButton (0)->isVisible());
    screen->dovButtonClicked (screen->getButton (5), ProgramEdit::padsId);
    settle();
    // Reopening requests the block again, so these values come from the instrument's copy and not
    // the closed panel.
    auto& again = *screen->getPadsPanel();
    EXPECT_EQ (note (again, 0, 0).getValue(), 60);
    EXPECT_EQ (note (again, 1, 0).getValue(), 0);
    EXPECT_EQ (note (again, 2, 0).getValue(), 64);
    EXPECT_EQ (velocity (again, 2, 3).getValue(), 100);
    EXPECT_EQ (again.getControl (Pad_Edit::padsProgram)->getValue(), 300);
}

TEST_F (PadsPanel, APopupRequestNamesTheCardControlAndExitClosesAfterTheClick)
{
    auto& panel = openPads (0, padBlockWith ({ { 19, 2 }, { 287, 0xff } }));

    // The fourth velocity control of pad 3.
    auto& asking = velocity (panel, 2, 3);
    asking.requestValuePopup();
    pumpMessages (30);
    // The card control is reported with the code 1211, and the screen posts an event of kind 19
    // for it.
    EXPECT_EQ (panel.popupControlCode, 1211);
    EXPECT_EQ (screen->popupControl, &asking);
    ASSERT_FALSE (screen->events.isEmpty());
    EXPECT_EQ (EventWords::eventKind (screen->events.getLast()), 19);

    panel.getControl (Pad_Edit::padsChannel)->requestValuePopup();
    pumpMessages (30);
    // A panel-level control reports its own control index as the code.
    EXPECT_EQ (panel.popupControlCode, Pad_Edit::padsChannel);
    EXPECT_EQ (screen->popupControl, panel.getControl (Pad_Edit::padsChannel));

    // EXIT from inside the button's own notification: the panel goes once the
    // click is over; a late pads answer then changes nothing.
    juce::Component::SafePointer<Pad_Edit> gone (&panel);
    // The click is fired synchronously, as from inside a listener. The screen forgets the panel at
    // once, but the component is only deleted after the message pump runs, which the SafePointer
    // shows.
    panel.getExitButton()->notifyButtonListeners();
    EXPECT_EQ (screen->getPadsPanel(), nullptr);
    pumpMessages (30);
    EXPECT_EQ (gone.getComponent(), nullptr);
    // A pad block update for channel 0 with the panel gone must not bring a panel back.
    program (0).setPadBlock (padBlockWith ({ { 19, 1 } }), true);
    pumpMessages (30);
    EXPECT_EQ (screen->getPadsPanel(), nullptr);
}

TEST_F (PadsPanel, APadsAnswerOfAnyLengthFillsThePanel)
{
    // Pads Control "Note/Chords", Pads Channel 5, a note of pad 2, and behind
    // them Velocity Mode "Per Note", Single Pad Mode on and byte 399 set.
    const std::pair<int, int> bytes[] = { { 19, 2 }, { 27, 5 }, { 36, 61 }, { 287, 0xff }, { 291, 1 }, { 399, 9 } };

    // Lengths fall before and after bytes 19, 36, 287, 291 and 399; 520 is longer than the 400
    // bytes kept.
    for (int length : { 60, 120, 288, 400, 520 })
    {
        SCOPED_TRACE (length);
        juce::MemoryBlock block ((size_t) length, true);
        for (auto [position, value] : bytes)
            if (position < length)
                block[position] = (char) value;

        const int channel = 3;
        programs->setPadBlock (channel, block);

        // Only the first round finds no screen; later rounds reuse it, since EXIT closes just the
        // panel.
        if (screen == nullptr)
        {
            engine().copyBankProgramToChannel (channel, 3002);
            programs->setProgram (channel, program (channel).getProgramImage());
            openAndSettle (channel);
        }

        screen->dovButtonClicked (screen->getButton (5), ProgramEdit::padsId);
        settle();
        auto& panel = *screen->getPadsPanel();

        // What the answer holds is shown; what lies behind its end reads as 0.
        EXPECT_EQ ((int) program (channel).getPadBlock().getSize(), juce::jmin (length, 400));
        // At length 60, 120, 288 or 400, bytes 19, 36, 287 and 291 are all inside the answer. Only
        // a length of 60 leaves 287 and 291 outside, where they read as 0, so velocity mode is 0
        // and single pad mode is 0.
        EXPECT_EQ (panel.getControl (Pad_Edit::padsControl)->getValueText(), length > 19 ? "Note/Chords" : "Arp");
        EXPECT_EQ (panel.getControl (Pad_Edit::padsChannel)->getValue(), 5);
        EXPECT_EQ (note (panel, 1, 0).getValue(), length > 36 ? 61 : 0);
        EXPECT_EQ (panel.getControl (Pad_Edit::velocityMode)->getValue(), length > 287 ? -1 : 0);
        EXPECT_EQ (panel.getControl (Pad_Edit::singlePadMode)->getValue(), length > 291 ? 1 : 0);

        // An edit behind the end of a short answer is kept, so a reload shows it.
        panel.getControl (Pad_Edit::singlePadMode)->userSetValue (length > 291 ? 0 : 1);
        pumpMessages (20);
        // Reloading from the channel's block shows whether an edit past the answer's end was kept.
        panel.loadProgram (channel);
        EXPECT_EQ (panel.getControl (Pad_Edit::singlePadMode)->getValue(), length > 291 ? 0 : 1);

        screen->dovButtonClicked (panel.getExitButton(), 1111);
        settle();
    }
}

TEST_F (PadsPanel, ScrollingMovesTheCardsByBands)
{
    auto& panel = openPads (0, padBlockWith ({ { 19, 2 } }));
    auto* bar = panel.getScrollBar();
    // Cards come four to a band, so card 4 × band is the first card of that band.
    const auto bandTop = [&] (int band) { return panel.getCard (4 * band)->getY(); };

    // position, pressed (else released), where bands 0 to 2 lie then
    const struct
    {
        int position;
        bool pressed;
        int band0, band1, band2;
    } cases[] = { { 375, false, 110, 392, 674 }, { 376, false, -3000, 110, 392 }, { 399, true, 110, 392, 674 },
                  { 800, true, -3000, -2000, 110 }, { 1300, false, -3000, -2000, 110 }, { 0, false, 110, 392, 674 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        // The panel is driven directly with a position and last action (7 pressed, 6 released)
        // instead of through mouse events.
        bar->position = c.position;
        bar->lastAction = c.pressed ? 7 : 6;
        panel.changeListenerCallback (bar);
        // Bands sit 282 pixels apart from y 110, and a band scrolled away is parked at -3000 or
        // -2000. 1300 gives the same layout as 800, so no more than two bands are scrolled away.
        EXPECT_EQ (bandTop (0), c.band0);
        EXPECT_EQ (bandTop (1), c.band1);
        EXPECT_EQ (bandTop (2), c.band2);
    }

    // The fourth card of a band starts at x 684.
    EXPECT_EQ (panel.getCard (3)->getX(), 684);
}

TEST_F (PadsPanel, PadAnswersArrivingWhileThePanelReadsLeaveTheBlockWhole)
{
    auto& panel = openPads (4, padBlockWith ({ { 19, 2 } }));

    // The instrument keeps answering on the MIDI thread while the panel reads.
    for (int round = 0; round < 20; ++round)
    {
        // Each round changes byte 28, the note of pad 1 slot 0, to the round number.
        programs->setPadBlock (4, padBlockWith ({ { 19, 2 }, { 28, round } }));
        // The reply is delivered as the instrument would deliver it while the panel reads the
        // block.
        instrument->reply (InstrumentObjects::objectReply (2, 0, 4, 11, 0, programs->getPadBlock (4)));
        panel.loadProgram (4);
    }

    settle();
    EXPECT_EQ ((int) program (4).getPadBlock().getSize(), 400);
    // The last round wrote 19 into byte 28, so the panel shows that round's block in full.
    EXPECT_EQ (note (panel, 0, 0).getValue(), 19);
}
