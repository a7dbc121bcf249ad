/*
 * Checks that the processor's MIDI clock switches on in prepareToPlay only when
 * engine.sendMidiClock is set, and off again in releaseResources. It also checks that the clock
 * keeps the standard MIDI real-time and song-position messages, that both spools stay empty, and
 * that nothing at or above 0xf8 is sent.
 */
#include <gtest/gtest.h>

#include "processor/MivaroAudioProcessor.h"
#include "support/EngineFixture.h"

using namespace testsupport;

TEST_F (EngineFixture, ClockFollowsTheEngineFlagAndSpoolsStayEmpty)
{
    fake->setDevices (false, juce::StringArray { "Out 1" });
    savePortNames ("NONE", "Out 1");
    MivaroAudioProcessor processor (fake);
    auto& engine = processor.getEngine();
    const auto& clock = processor.getMidiClock();

    EXPECT_FALSE (clock.isClockEnabled());
    EXPECT_EQ (toHex ({ clock.getTimingClock().getRawData(), 1 }), "f8");
    EXPECT_EQ (toHex ({ clock.getContinue().getRawData(), 1 }), "fb");
    EXPECT_EQ (toHex ({ clock.getStop().getRawData(), 1 }), "fc");
    EXPECT_EQ (toHex ({ clock.getSongPosition().getRawData(), 3 }), "f2 00 00");
    EXPECT_EQ (clock.getLastPlayPosition(), -999.0);
    EXPECT_EQ (clock.getPositionTolerance(), 0.001);

    fake->clearRecords();
    engine.sendMidiClock = true;
    processor.prepareToPlay (44100.0, 512);
    EXPECT_TRUE (clock.isClockEnabled());
    engine.sendMidiClock = false;
    processor.releaseResources();
    EXPECT_FALSE (clock.isClockEnabled());

    ASSERT_EQ (engine.spools.size(), 2);
    for (auto* spool : engine.spools)
        EXPECT_EQ (spool->getNumMessages(), 0);

    // The clock sends nothing of its own.
    juce::Thread::sleep (50);
    // Every byte sent must be below 0xf8, so no real-time message leaves the clock, even after a
    // 50 ms wait.
    for (auto& m : fake->getSent())
        EXPECT_LT ((juce::uint8) m.bytes[0], 0xf8) << toHex (m.bytes);
}
