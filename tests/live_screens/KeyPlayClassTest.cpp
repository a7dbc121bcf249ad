#include <gtest/gtest.h>

#include "live_screens/KeyPlayClass.h"
#include "support/SendingFixture.h"

using namespace testsupport;

namespace
{
struct NotePlayerFixture : public SendingFixture
{
    void SetUp() override
    {
        SendingFixture::SetUp();
        player = std::make_unique<KeyPlayClass> (engine.get());
        player->isKeyDown = [this] (int code) { return held.contains (code); };
    }

    void TearDown() override
    {
        player.reset();
        SendingFixture::TearDown();
    }

    /** The key goes down (and stays down until lift). */
    bool hit (juce::juce_wchar character)
    {
        held.addIfNotAlreadyThere ((int) juce::CharacterFunctions::toUpperCase (character));
        return player->keyPressed (juce::KeyPress ((int) character));
    }

    bool lift (juce::juce_wchar character)
    {
        held.removeFirstMatchingValue ((int) juce::CharacterFunctions::toUpperCase (character));
        return player->keyStateChanged (false);
    }

    void typeTimes (juce::juce_wchar character, int times)
    {
        for (int i = 0; i < times; ++i)
        {
            hit (character);
            lift (character);
        }
    }

    static juce::MemoryBlock noteOn (int note, int velocity) { return bytesOf ({ 0x90, note, velocity }); }
    static juce::MemoryBlock noteOff (int note) { return bytesOf ({ 0x80, note, 0 }); }

    std::unique_ptr<KeyPlayClass> player;
    juce::Array<int> held;
};
} // namespace

TEST_F (NotePlayerFixture, NoteKeysPlayOneOctaveFromTheBaseNote)
{
    EXPECT_EQ (player->getVelocity(), 100);
    EXPECT_EQ (player->getBaseNote(), 36);
    EXPECT_TRUE (player->getWantsKeyboardFocus());

    // Letters arrive upper-case on some systems and lower-case on X11.
    const juce::String keys ("zsxdcvgbhnjm");
    const char* const names[] = { "C3", "C#3", "D3", "D#3", "E3", "F3", "F#3", "G3", "G#3", "A3", "A#3", "B3" };
    for (int s = 0; s < 12; ++s)
    {
        for (auto character : { keys[s], juce::CharacterFunctions::toUpperCase (keys[s]) })
        {
            SCOPED_TRACE (juce::String::charToString (character));
            bool handled = false;
            EXPECT_EQ (capture ([&] { handled = hit (character); }), noteOn (36 + s, 100));
            EXPECT_TRUE (handled);
            EXPECT_EQ (player->getStatus(), juce::String ("Play Chn: 1 Key: ") + names[s] + " Vel: 100");
            EXPECT_EQ (capture ([&] { EXPECT_TRUE (lift (character)); }), noteOff (36 + s));
        }
    }

    // The current channel is read at each note.
    engine->currentChannel = 4;
    EXPECT_EQ (capture ([&] { hit ('x'); }), bytesOf ({ 0x93, 38, 100 }));
    EXPECT_EQ (player->getStatus(), "Play Chn: 4 Key: D3 Vel: 100");
}

TEST_F (NotePlayerFixture, AHeldKeyPlaysOnceAndEachKeyEndsItsOwnNote)
{
    // Auto-repeat sends no second note-on.
    EXPECT_EQ (capture ([&] { hit ('z'); hit ('z'); hit ('z'); }), noteOn (36, 100));
    EXPECT_EQ (capture ([&] { hit ('v'); }), noteOn (41, 100));

    // Letting v go ends F and keeps C; then z ends C; nothing is left to end.
    EXPECT_EQ (capture ([&] { EXPECT_TRUE (lift ('v')); }), noteOff (41));
    EXPECT_TRUE (player->isNoteOn (36));
    EXPECT_EQ (capture ([&] { EXPECT_TRUE (lift ('z')); }), noteOff (36));
    EXPECT_EQ (capture ([&] { EXPECT_FALSE (player->keyStateChanged (false)); }).getSize(), 0u);

    // Two keys let go at once both end.
    EXPECT_EQ (capture ([&] { hit ('c'); hit ('b'); }), join ({ noteOn (40, 100), noteOn (43, 100) }));
    held.clear();
    EXPECT_EQ (capture ([&] { player->keyStateChanged (false); }), join ({ noteOff (40), noteOff (43) }));

    // A key held over an octave change still ends the note it started.
    EXPECT_EQ (capture ([&] { hit ('z'); }), noteOn (36, 100));
    EXPECT_EQ (capture ([&] { hit ('p'); hit ('z'); }).getSize(), 0u);
    EXPECT_EQ (player->getBaseNote(), 48);
    EXPECT_EQ (capture ([&] { lift ('z'); }), noteOff (36));

    // When the focus goes elsewhere the key-ups go too: held notes end then.
    EXPECT_EQ (capture ([&] { hit ('m'); }), noteOn (59, 100));
    EXPECT_EQ (capture ([&] { player->focusLost (juce::Component::focusChangedDirectly); }), noteOff (59));
    EXPECT_FALSE (player->isNoteOn (59));
}

TEST_F (NotePlayerFixture, VelocityAndOctaveStopAtTheirLimits)
{
    typeTimes ('i', 5);
    EXPECT_EQ (player->getVelocity(), 125);
    EXPECT_TRUE (hit ('i'));
    EXPECT_EQ (player->getVelocity(), 125);
    EXPECT_EQ (player->getStatus(), "Note Velocity: 125");

    // The softest is 5: a note-on of velocity 0 would be heard as a note-off.
    typeTimes ('u', 30);
    EXPECT_EQ (player->getVelocity(), 5);
    EXPECT_EQ (player->getStatus(), "Note Velocity: 5");
    EXPECT_EQ (capture ([&] { hit ('z'); }), noteOn (36, 5));
    EXPECT_EQ (capture ([&] { lift ('z'); }), noteOff (36));

    typeTimes ('p', 7);
    EXPECT_EQ (player->getBaseNote(), 120);
    EXPECT_EQ (player->getStatus(), "Octave 8");

    // Above 127 nothing is sent and nothing is held, but the status still tells.
    EXPECT_EQ (capture ([&] { EXPECT_TRUE (hit ('h')); }).getSize(), 0u);
    EXPECT_EQ (player->getStatus(), "Play Chn: 1 Key: G#10 Vel: 5");
    EXPECT_EQ (capture ([&] { lift ('h'); }).getSize(), 0u);
    EXPECT_EQ (capture ([&] { hit ('g'); }), noteOn (126, 5));
    EXPECT_EQ (capture ([&] { lift ('g'); }), noteOff (126));

    typeTimes ('o', 13);
    EXPECT_EQ (player->getBaseNote(), 0);
    EXPECT_EQ (player->getStatus(), "Octave -2");
}

TEST_F (NotePlayerFixture, SpaceSilencesEveryNoteAndOtherKeysPassOrAreConsumed)
{
    EXPECT_EQ (capture ([&] { hit ('z'); hit ('d'); }), join ({ noteOn (36, 100), noteOn (39, 100) }));
    juce::MemoryBlock all;
    for (int n = 0; n < 128; ++n)
        all.append (noteOff (n).getData(), 3);
    EXPECT_EQ (capture ([&] { EXPECT_TRUE (hit (' ')); }), all);
    EXPECT_EQ (player->getStatus(), "All Notes OFF");
    EXPECT_FALSE (player->isNoteOn (36));
    EXPECT_FALSE (player->isNoteOn (39));

    // Cursor keys, F5 and F6 are consumed and change nothing.
    player->setStatus ("before");
    const auto consumed = capture ([&]
                                   {
        for (int code : { juce::KeyPress::upKey, juce::KeyPress::leftKey, juce::KeyPress::downKey, juce::KeyPress::rightKey,
                          juce::KeyPress::F5Key, juce::KeyPress::F6Key })
            EXPECT_TRUE (player->keyPressed (juce::KeyPress (code))) << code; });
    EXPECT_EQ (consumed.getSize(), 0u);
    EXPECT_EQ (player->getStatus(), "before");

    // Keys outside the map are passed on.
    for (int code : { (int) 'q', (int) '1', juce::KeyPress::F1Key, juce::KeyPress::returnKey })
        EXPECT_FALSE (player->keyPressed (juce::KeyPress (code))) << code;
}

TEST_F (NotePlayerFixture, StatusLineClearsItself750MillisecondsAfterTheLastChange)
{
    hit ('i');
    EXPECT_TRUE (player->isTimerRunning());
    EXPECT_EQ (player->getTimerInterval(), 750);
    player->timerCallback();
    EXPECT_TRUE (player->getStatus().isEmpty());
    EXPECT_FALSE (player->isTimerRunning());

    hit ('u');
    ASSERT_TRUE (pumpUntil ([&] { return player->getStatus().isEmpty(); }, 3000));
}
