/*
 * Tests the on-screen piano panel: the layout of its 36 keys, labels, wheels and range strip; the
 * MIDI bytes its keys send as the pointer presses, crosses and leaves them; how the range strip
 * moves the octave and silences every note; the channel menu's system-exclusive message; dragging
 * by the top bar; and the rendered key images. KeyboardFixture builds a fresh 1024x460 panel on
 * the fixture's engine before each test and destroys it before the engine goes. Its mouse helpers
 * call a component's handlers directly with an event at a local position, and the bytes capture
 * returns for a lambda are compared with expected MIDI messages.
 */
#include <gtest/gtest.h>

#include "live_screens/KeyBrd.h"
#include "support/ChangeCounter.h"
#include "support/SendingFixture.h"
#include "support/WidgetRender.h"
#include "widgets/SkinMarker.h"

using namespace testsupport;

namespace
{
struct KeyboardFixture : public SendingFixture
{
    void SetUp() override
    {
        SendingFixture::SetUp();
        // The panel is handed the engine's raw pointer, so it must be destroyed before the engine,
        // which TearDown does.
        panel = std::make_unique<KeyBrd> (engine.get());
        panel->setSize (1024, 460);
        panel->setVisible (true);
    }

    void TearDown() override
    {
        // Reset first: SendingFixture::TearDown tears down the engine the panel was built on.
        panel.reset();
        SendingFixture::TearDown();
    }

    // Keys are in note order from the start note, white and black mixed: index 0 is the white C,
    // index 1 the black C sharp above it.
    PianoKey& key (int index) { return *panel->getKeys()[index]; }

    static void down (juce::Component& c, float x, float y) { c.mouseDown (mouseEventAt (c, { x, y })); }
    static void up (juce::Component& c, float x, float y) { c.mouseUp (mouseEventAt (c, { x, y })); }
    static void move (juce::Component& c, float x, float y) { c.mouseMove (mouseEventAt (c, { x, y })); }
    // The point (-5, -5) lies outside any component, like a real exit event.
    static void leave (juce::Component& c) { c.mouseExit (mouseEventAt (c, { -5.0f, -5.0f })); }

    // Channels here run from 1 to 16, so channel 3 gives status 0x92.
    static juce::MemoryBlock noteOn (int channel, int note, int velocity) { return bytesOf ({ 0x90 + channel - 1, note, velocity }); }
    // Note-offs are sent as 0x80 messages with velocity 0, not as note-ons of velocity 0.
    static juce::MemoryBlock noteOff (int channel, int note) { return bytesOf ({ 0x80 + channel - 1, note, 0 }); }

    // The 384 bytes expected after an octave change: one note-off for each note 0 to 127, in
    // rising order, on the given channel.
    static juce::MemoryBlock allNotesOff (int channel)
    {
        juce::MemoryBlock all;
        for (int n = 0; n < 128; ++n)
            all.append (noteOff (channel, n).getData(), 3);
        return all;
    }

    std::unique_ptr<KeyBrd> panel;
};
} // namespace

// A velocity of -1 means the height plays no note. White keys give 5 down to y 119, then rise one
// per pixel (150 gives 5 + 31 = 36) to 127 at 241, fall one per pixel after (300 gives 127 - 59 =
// 68), and stop at 370 of their 390 pixels. Black keys give the height itself from 5 to 127, then
// fall (200 gives 127 - 73 = 54).
TEST (PianoKey, VelocityRisesWithTheHeightToTheMiddleAndFallsBeyondIt)
{
    struct Case
    {
        int kind, y, velocity;
    };
    const Case cases[] = {
        { PianoKey::white, 0, 5 },    { PianoKey::white, 119, 5 },  { PianoKey::white, 150, 36 },
        { PianoKey::white, 241, 127 }, { PianoKey::white, 300, 68 }, { PianoKey::white, 363, 5 },
        { PianoKey::white, 370, 5 },   { PianoKey::white, 371, -1 }, { PianoKey::white, 389, -1 },
        { PianoKey::black, 0, 5 },     { PianoKey::black, 5, 5 },    { PianoKey::black, 100, 100 },
        { PianoKey::black, 127, 127 }, { PianoKey::black, 200, 54 }, { PianoKey::black, 236, 18 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PianoKey::velocityForHeight (c.kind, c.y), c.velocity) << c.kind << " y " << c.y;
}

TEST_F (KeyboardFixture, IsBuiltAsLaidOut)
{
    EXPECT_TRUE (panel->isOpaque());
    ASSERT_EQ (panel->getKeys().size(), 36);

    struct KeyCase
    {
        int index, x;
        bool black;
    };
    // White keys step by 60 from x 130: key 4 is the third white at 130 + 2 * 60 = 250, key 12 the
    // eighth at 550, and key 35 the twenty-first at 1330, beyond the 1024-pixel panel.
    for (auto c : { KeyCase { 0, 130, false }, { 1, 162, true }, { 3, 239, true }, { 4, 250, false }, { 11, 490, false },
                    { 12, 550, false }, { 22, 897, true }, { 35, 1330, false } })
    {
        const auto& k = key (c.index);
        EXPECT_EQ (k.getBounds(), juce::Rectangle<int> (c.x, 61, c.black ? 39 : 60, c.black ? 237 : 390)) << c.index;
        // Black keys are kept always on top so they are drawn and hit-tested over the white keys
        // they overlap.
        EXPECT_EQ (k.isAlwaysOnTop(), c.black) << c.index;
    }

    // Black keys lie over the white ones: the mouse finds them first.
    EXPECT_EQ (panel->getComponentAt (170, 100), &key (1));
    // y 300 is below the black key's bottom edge at 61 + 237 = 298, so the white key under it is
    // found.
    EXPECT_EQ (panel->getComponentAt (170, 300), &key (0));

    // One label for each white key, three octaves from the start octave 3.
    ASSERT_EQ (panel->getNoteLabels().size(), 21);
    EXPECT_EQ (panel->getNoteLabels()[0]->getText(), "C-3");
    EXPECT_EQ (panel->getNoteLabels()[6]->getText(), "B-3");
    EXPECT_EQ (panel->getNoteLabels()[7]->getText(), "C-4");
    EXPECT_EQ (panel->getNoteLabels()[20]->getText(), "B-5");
    // Labels sit in the 10 pixels between the top bar's bottom at 51 and the keys' top at 61.
    EXPECT_EQ (panel->getNoteLabels()[20]->getBounds(), juce::Rectangle<int> (1330, 51, 60, 10));

    EXPECT_EQ (panel->getRangeStrip()->getBounds(), juce::Rectangle<int> (360, 22, 322, 21));
    // Start note 36 is octave 3 times 12, matching the engine's keyboard octave.
    EXPECT_EQ (panel->getRangeStrip()->getStartNote(), 36);
    EXPECT_EQ (engine->keyboardOctave, 3);
    EXPECT_EQ (panel->getPitchWheel()->getBounds(), juce::Rectangle<int> (12, 160, 44, 200));
    EXPECT_EQ (panel->getPitchWheel()->getValue(), 64.0f);
    EXPECT_EQ (panel->getModWheel()->getBounds(), juce::Rectangle<int> (76, 160, 44, 200));
    EXPECT_EQ (panel->getModWheel()->getValue(), 0.0f);
    EXPECT_EQ (panel->getChannelLabel()->getBounds(), juce::Rectangle<int> (878, 20, 84, 24));
    EXPECT_EQ (panel->getChannelLabel()->getText(), "Channel  1");
    EXPECT_EQ (panel->getTouchButton()->getBounds(), juce::Rectangle<int> (8, 70, 106, 22));
    EXPECT_EQ (panel->getTouchButton()->getCaption(), "Touch Mode OFF");
    EXPECT_EQ (panel->getSidePanel()->getBounds(), juce::Rectangle<int> (0, 51, 129, 400));
    EXPECT_EQ (panel->getTopBar()->getBounds(), juce::Rectangle<int> (0, 0, 1024, 51));
    // The top bar follows the panel's width but never gets narrower than 1024.
    panel->setSize (1300, 460);
    EXPECT_EQ (panel->getTopBar()->getBounds(), juce::Rectangle<int> (0, 0, 1300, 51));
    panel->setSize (800, 460);
    EXPECT_EQ (panel->getTopBar()->getBounds(), juce::Rectangle<int> (0, 0, 1024, 51));
}

TEST_F (KeyboardFixture, KeysSendTheirNotesOnTheCurrentChannelWithTheVelocityOfTheHeight)
{
    // A white key struck at 241 plays 127; at its top edge 5; too low, nothing.
    EXPECT_EQ (capture ([&] { down (key (0), 30, 241); up (key (0), 30, 241); }), join ({ noteOn (1, 36, 127), noteOff (1, 36) }));
    // y 10 is in the top band of a white key, which always plays 5.
    EXPECT_EQ (capture ([&] { down (key (2), 30, 10); up (key (2), 30, 10); }), join ({ noteOn (1, 38, 5), noteOff (1, 38) }));
    // y 380 is below the 370 limit, so no note is sent at all.
    EXPECT_EQ (capture ([&] { down (key (4), 30, 380); up (key (4), 30, 380); }).getSize(), 0u);

    // A black key on channel 3, found by where the pointer is.
    engine->currentChannel = 3;
    // Panel point (180, 161) is key 1's local (18, 100), since the key sits at (162, 61); a black
    // key at y 100 plays velocity 100.
    auto* hit = panel->getComponentAt (180, 161);
    ASSERT_EQ (hit, &key (1));
    EXPECT_EQ (capture ([&] { down (*hit, 18, 100); up (*hit, 18, 100); }), join ({ noteOn (3, 37, 100), noteOff (3, 37) }));

    // At octave 10 only the notes up to 127 go out; the keys still move.
    panel->setOctave (10);
    // At octave 10 the start note is 120, so key 7 plays 127 and key 8 would be 128.
    EXPECT_EQ (capture ([&] { down (key (7), 30, 241); up (key (7), 30, 241); }), join ({ noteOn (3, 127, 127), noteOff (3, 127) }));
    EXPECT_EQ (capture ([&] { down (key (8), 18, 100); }).getSize(), 0u);
    EXPECT_TRUE (key (8).isPressed());
}

TEST_F (KeyboardFixture, TouchModeOffPlaysOneKeyFromButtonDownToButtonUp)
{
    // With touch mode off, dragging and moving over other keys start nothing; only the pressed
    // key's note is ended on release.
    const auto sent = capture ([&]
                               {
        down (key (0), 30, 200);
        key (0).mouseDrag (mouseEventAt (key (0), { 200.0f, 200.0f })); // dragged across other keys
        up (key (0), 200, 200);                                          // released elsewhere
        leave (key (0));                                                 // the framework's exit after the release
        move (key (2), 30, 200); });
    // y 200 on a white key gives 5 + (200 - 119) = 86.
    EXPECT_EQ (sent, join ({ noteOn (1, 36, 86), noteOff (1, 36) }));
    EXPECT_FALSE (engine->mouseKeyHeld);
}

TEST_F (KeyboardFixture, TouchModePlaysEveryKeyThePointerCrosses)
{
    // Each mouse-down on the touch button toggles the engine's touch mode and its caption.
    down (*panel->getTouchButton(), 10, 10);
    EXPECT_TRUE (engine->touchMode);
    EXPECT_EQ (panel->getTouchButton()->getCaption(), "Touch Mode ON");

    const auto hover = capture ([&]
                                {
        move (key (0), 30, 150);
        move (key (0), 30, 200); // moving within a key sends nothing more
        leave (key (0));
        move (key (1), 18, 100);
        leave (key (1));
        move (key (2), 30, 241);
        leave (key (2)); });
    // Entering a key plays it with the velocity of the entry height (36 at 150, 100 on the black
    // key, 127 at 241); leaving it ends the note.
    EXPECT_EQ (hover, join ({ noteOn (1, 36, 36), noteOff (1, 36), noteOn (1, 37, 100), noteOff (1, 37), noteOn (1, 38, 127), noteOff (1, 38) }));

    // Releasing the button over a key ends its note; the next movement starts it again.
    const auto press = capture ([&]
                                {
        move (key (2), 30, 150);
        down (key (2), 30, 150);
        up (key (2), 30, 150);
        move (key (2), 30, 160); });
    // Moving at 150 plays 36 and the press adds nothing; after the release, moving at 160 plays
    // again with 5 + 41 = 46.
    EXPECT_EQ (press, join ({ noteOn (1, 38, 36), noteOff (1, 38), noteOn (1, 38, 46) }));

    down (*panel->getTouchButton(), 10, 10);
    EXPECT_FALSE (engine->touchMode);
    EXPECT_EQ (panel->getTouchButton()->getCaption(), "Touch Mode OFF");
}

TEST (OctaveKeyClass, MapsNotesAndPositionsOfTheMiniature)
{
    struct NoteX
    {
        int note, x;
    };
    // The miniature puts 25 pixels to an octave: 36 is three octaves at 75, 60 five octaves at
    // 125.
    for (auto c : { NoteX { 0, 0 }, { 1, 4 }, { 11, 26 }, { 12, 25 }, { 36, 75 }, { 60, 125 }, { 127, 266 } })
        EXPECT_EQ (OctaveKeyClass::noteToX (c.note), c.x) << c.note;

    struct XNote
    {
        float x;
        int note;
    };
    // xToNote does not clamp: -10 gives -2, while setStartNote below clamps to 0 to 127.
    for (auto c : { XNote { 0.0f, 0 }, { 3.6f, 2 }, { 10.8f, 5 }, { 21.5f, 11 }, { 25.1f, 12 }, { 58.3f, 28 }, { -10.0f, -2 } })
        EXPECT_EQ (OctaveKeyClass::xToNote (c.x), c.note) << c.x;

    OctaveKeyClass strip;
    EXPECT_EQ (strip.getBounds().getWidth(), 269);
    strip.setStartNote (-5);
    EXPECT_EQ (strip.getStartNote(), 0);
    strip.setStartNote (200);
    EXPECT_EQ (strip.getStartNote(), 127);
    // The octave is the start note divided by 12: 127 gives 10.
    EXPECT_EQ (strip.getOctave(), 10);
    // Each value is scaled by 1.2 and truncated: 19 * 1.2 = 22.8 gives 22, 269 * 1.2 = 322.8 gives
    // 322.
    strip.setScaledBounds (1.2f, 300, 19, 269, 18);
    EXPECT_EQ (strip.getBounds(), juce::Rectangle<int> (360, 22, 322, 21));
}

TEST_F (KeyboardFixture, RangeStripMovesTheOctaveAndSilencesEveryNote)
{
    auto& strip = *panel->getRangeStrip();
    ChangeCounter changes (strip);

    // The pointer sits one unscaled octave right of the start note; the strip
    // stays within the note range and ignores presses outside itself.
    struct Case
    {
        float x;
        int startNote;
    };
    // x 100 is 83.3 unscaled; one 25-pixel octave to the left is 58.3, which maps to note 28. The
    // right end gives 117, and x 323 and -1 lie outside the strip and leave it there.
    for (auto c : { Case { 0.0f, 0 }, { 100.0f, 28 }, { 322.0f, 117 }, { 323.0f, 117 }, { -1.0f, 117 } })
    {
        strip.mouseDrag (mouseEventAt (strip, { c.x, 5.0f }));
        EXPECT_EQ (strip.getStartNote(), c.startNote) << c.x;
    }
    // Dragging moves the start note without broadcasting a change.
    EXPECT_EQ (changes.count, 0);

    // A key held over the octave change stays down and is released in the new octave.
    EXPECT_EQ (capture ([&] { down (key (0), 30, 241); }), noteOn (1, 36, 127));
    down (strip, 100, 5);
    EXPECT_EQ (strip.getStartNote(), 28);
    // The release sends every note-off and broadcasts asynchronously, so the message loop is
    // pumped until the change arrives.
    const auto sent = capture ([&]
                               {
        up (strip, 100, 5);
        pumpUntil ([&] { return changes.count > 0; }); });
    EXPECT_EQ (sent, allNotesOff (1));
    EXPECT_EQ (changes.count, 1);
    // On release the start note snaps down to a whole octave: 28 becomes 24, octave 2, and the
    // labels follow.
    EXPECT_EQ (strip.getStartNote(), 24);
    EXPECT_EQ (engine->keyboardOctave, 2);
    EXPECT_EQ (panel->getNoteLabels()[0]->getText(), "C-2");
    EXPECT_EQ (panel->getNoteLabels()[20]->getText(), "B-4");
    EXPECT_TRUE (key (0).isPressed());
    // The held key's note-off is sent for its note in the new octave, 24, not for the 36 it
    // started.
    EXPECT_EQ (capture ([&] { up (key (0), 30, 241); }), noteOff (1, 24));

    // A release without a press still broadcasts; the octave is re-applied.
    EXPECT_EQ (capture ([&]
                        {
        up (strip, 500, 5);
        pumpUntil ([&] { return changes.count > 1; }); }),
               allNotesOff (1));
}

TEST_F (KeyboardFixture, ChannelMenuSelectsTheChannelAndTellsTheInstrument)
{
    juce::StringArray items;
    int answer = 5;
    // The menu is never shown: this runner records each item's id, text and tick mark and answers
    // at once with the chosen id.
    panel->menuRunner = [&] (const juce::PopupMenu& menu, juce::Component* target)
    {
        EXPECT_EQ (target, panel->getChannelLabel());
        items.clear();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.add (juce::String (it.getItem().itemID) + " " + it.getItem().text + (it.getItem().isTicked ? " ticked" : ""));
        return answer;
    };

    const auto select = [&] (int channelIndex)
    {
        // The message is the engine's sysex header, 0x40, the zero-based channel index and the
        // 0xf7 end byte, so menu id 5 sends index 4.
        return join ({ engine->makeSysexHeader(), bytesOf ({ 0x40, channelIndex, 0xf7 }) });
    };
    auto clickLabel = [&]
    {
        // Waiting for the label's change broadcast lets the asynchronous menu handling finish
        // before capture returns.
        ChangeCounter clicks (*panel->getChannelLabel());
        down (*panel->getChannelLabel(), 40, 12);
        pumpUntil ([&] { return clicks.count > 0; });
    };

    EXPECT_EQ (capture (clickLabel), select (4));
    ASSERT_EQ (items.size(), 16);
    EXPECT_EQ (items[0], "1 Channel 1");
    EXPECT_EQ (items[15], "16 Channel 16");
    EXPECT_EQ (engine->currentChannel, 5);
    EXPECT_EQ (panel->getChannelLabel()->getText(), "Channel  5");

    // The current channel again is sent again; a dismissed menu changes nothing.
    EXPECT_EQ (capture (clickLabel), select (4));
    // An answer of 0 stands for a dismissed menu.
    answer = 0;
    EXPECT_EQ (capture (clickLabel).getSize(), 0u);
    EXPECT_EQ (engine->currentChannel, 5);

    // Notes follow the chosen channel.
    EXPECT_EQ (capture ([&] { down (key (0), 30, 241); }), noteOn (5, 36, 127));
}

TEST_F (KeyboardFixture, DraggingTheTopBarMovesThePanelAndReportsTheEnd)
{
    juce::Component window;
    window.setSize (1024, 768);
    // The panel needs a parent to move within while being dragged.
    window.addAndMakeVisible (*panel);
    panel->setBounds (0, 308, 1024, 460);
    auto& bar = *panel->getTopBar();
    ChangeCounter changes (*panel);

    // The grab band outside the strip shows the dragging hand, the rest the arrow.
    const juce::SharedResourcePointer<DragHandCursor> hand;
    // x 100 lies left of the range strip, which starts at 360, and y 10 is inside the grab band.
    panel->mouseMove (mouseEventAt (bar, { 100.0f, 10.0f }));
    EXPECT_TRUE (bar.getMouseCursor() == hand->cursor);
    panel->mouseMove (mouseEventAt (bar, { 500.0f, 10.0f }));
    EXPECT_TRUE (bar.getMouseCursor() == juce::MouseCursor::NormalCursor);

    // Presses over the strip's width or below the grab band start no drag.
    panel->mouseDown (mouseEventAt (bar, { 500.0f, 10.0f }));
    EXPECT_FALSE (panel->isDragging());
    panel->mouseDown (mouseEventAt (bar, { 100.0f, 46.0f }));
    EXPECT_FALSE (panel->isDragging());
    panel->mouseUp (mouseEventAt (bar, { 100.0f, 46.0f }));

    panel->mouseDown (mouseEventAt (bar, { 100.0f, 10.0f }));
    EXPECT_TRUE (panel->isDragging());
    // Dragging 50 pixels below the grab point moves the panel from y 308 to 358.
    panel->mouseDrag (mouseEventAt (bar, { 100.0f, 60.0f }));
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 358, 1024, 460));
    // The drag is measured from the panel's current position: local y 0 is 10 above the grab
    // point, so 358 - 10 = 348.
    panel->mouseDrag (mouseEventAt (bar, { 100.0f, 0.0f }));
    EXPECT_EQ (panel->getY(), 348);
    panel->mouseUp (mouseEventAt (bar, { 100.0f, 0.0f }));
    // Releasing a drag sets commandCode to 126 and broadcasts one change from the panel.
    EXPECT_EQ (panel->commandCode, 126);
    EXPECT_FALSE (panel->isDragging());
    pumpUntil ([&] { return changes.count > 0; });
    EXPECT_EQ (changes.count, 1);

    window.removeChildComponent (panel.get());
}

TEST_F (KeyboardFixture, RendersKeysFromTheSkinAndShowsPressedKeysAfterTheirQuietPeriod)
{
    auto image = renderComponent (*panel);
    saveRender (image, "keyboard_panel");

    // Uncovered panel below the keys, and the first key of each kind, up.
    EXPECT_EQ (image.getPixelAt (700, 456), juce::Colour (KeyBrd::backgroundColour));
    // Skin marker 0 is the white key up, 2 the black key up; pressed, they become 1 and 3.
    EXPECT_EQ (SkinMarker::indexOf (image.getPixelAt (132, 63), SkinMarker::pianoKeys), 0);
    EXPECT_EQ (SkinMarker::indexOf (image.getPixelAt (164, 63), SkinMarker::pianoKeys), 2);

    // A key repaints only when its 40 ms timer finds its look out of date.
    down (key (0), 30, 200);
    down (key (1), 18, 100);
    EXPECT_TRUE (key (0).isTimerRunning());
    EXPECT_EQ (key (0).getTimerInterval(), 40);
    // The timer callbacks are called directly instead of waiting 40 ms.
    key (0).timerCallback();
    key (1).timerCallback();
    // The timer stops once the painted look matches the key's state.
    EXPECT_FALSE (key (0).isTimerRunning());
    image = renderComponent (*panel);
    saveRender (image, "keyboard_panel_pressed");
    EXPECT_EQ (SkinMarker::indexOf (image.getPixelAt (132, 63), SkinMarker::pianoKeys), 1);
    EXPECT_EQ (SkinMarker::indexOf (image.getPixelAt (164, 63), SkinMarker::pianoKeys), 3);
    EXPECT_TRUE (key (0).isPaintedDown());
}
