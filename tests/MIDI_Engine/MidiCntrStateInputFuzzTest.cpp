#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "support/EngineFixture.h"

using namespace testsupport;

// Random bytes into the input callback: nothing may crash, hang or read
// outside a buffer (run under the address and undefined-behaviour sanitizers).
TEST_F (EngineFixture, RandomBytesIntoTheInputCallback)
{
    auto engine = startEngine();
    juce::Random random (73100);

    constexpr int totalBytes = 1'200'000;
    juce::HeapBlock<juce::uint8> piece (64);

    for (int fed = 0; fed < totalBytes;)
    {
        const auto size = 1 + random.nextInt (12);
        const auto shape = random.nextInt (16);

        for (int i = 0; i < size; ++i)
            piece[i] = (juce::uint8) random.nextInt (256);

        // Steer some pieces into the shapes the dispatch looks for, so the
        // decoders see damaged messages of every kind.
        if (shape < 3 && size >= 6)
        {
            const juce::uint8 kinds[] = { 2, 4, 11, 13, 0x5a, 0x5b };
            piece[0] = 0xf0;
            piece[1] = 0x07;
            piece[2] = 0x46;
            piece[3] = 0x07;
            piece[5] = kinds[random.nextInt (6)];
        }
        else if (shape == 3 && size >= 4)
        {
            piece[0] = 0xf0;
            piece[1] = 0x7e;
            piece[3] = 0x06;
        }
        else if (shape < 8)
        {
            for (int i = 0; i < size; ++i)
                piece[i] &= 0x7f; // SysEx continuation
            if (shape == 7)
                piece[size - 1] = 0xf7;
        }

        engine->handleIncomingMidiMessage (nullptr, juce::MidiMessage (piece.getData(), size));

        if (random.nextInt (64) == 0)
            engine->handlePartialSysexMessage (nullptr, piece.getData(), size, 0);

        fed += size;

        if ((fed & 0xffff) < 12)
        {
            engine->takeStatusEvents();
            engine->takeParameterEvents();
        }
    }

    EXPECT_LE ((int) engine->sysexBuffer.size(), MidiCntrState::maxSysexSize);
}
