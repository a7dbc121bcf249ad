#pragma once

#include "support/EngineFixture.h"
#include "support/SimulatedInstrument.h"
#include "support/TestEnvironment.h"

#include <functional>

namespace testsupport
{
/** An engine whose ports are open on the fake backend, with the simulated
    instrument listening on its output. capture() runs an action and returns
    exactly the bytes that reached the output port because of it. */
struct SendingFixture : public EngineFixture
{
    using Kind = SimulatedInstrument::Kind;

    void SetUp() override
    {
        EngineFixture::SetUp();
        offerInstrumentPorts();

        engine = startEngine();
        ASSERT_NE (engine->getPorts(), nullptr);
        ASSERT_TRUE (engine->getPorts()->isOutputOpen());

        instrument = std::make_unique<SimulatedInstrument> (*fake, outputId, "fake:V7310 In");
        fake->clearRecords();
    }

    void TearDown() override
    {
        instrument.reset();
        fake->waitUntilInputDelivered();
        engine.reset();
        EngineFixture::TearDown();
    }

    /** Runs the action, then sends a marker behind it through the same port;
        everything before the marker is what the action sent (an empty block
        when it sent nothing). Also leaves in `decoded` what the instrument
        understood of those bytes. */
    juce::MemoryBlock capture (const std::function<void()>& action)
    {
        instrument->clearReceived();
        const auto sent = captureSent (*fake, *engine, outputId, action);

        EXPECT_TRUE (instrument->waitForReceived (Kind::otherSysex, 1, 3000));
        decoded.clear();

        for (auto& m : instrument->getReceived())
            if (! sameBytes (m.bytes, marker()))
                decoded.push_back (m);

        return sent;
    }

    /** Runs the action, then sends a marker behind it through the engine's
        port; returns what reached the output before the marker. */
    static juce::MemoryBlock captureSent (FakeMidiBackend& backend, MidiCntrState& sender, const juce::String& output,
                                          const std::function<void()>& action)
    {
        backend.clearRecords();
        action();

        const auto markerBytes = marker();
        sender.getPorts()->sendSysex (markerBytes);

        juce::MemoryBlock sent;
        const auto end = juce::Time::getMillisecondCounter() + 3000;

        while (juce::Time::getMillisecondCounter() < end)
        {
            sent = backend.getBytesSentTo (output);

            if (endsWith (sent, markerBytes))
                break;

            juce::Thread::sleep (1);
        }

        EXPECT_TRUE (endsWith (sent, markerBytes)) << "the marker never reached the port";
        sent.setSize (sent.getSize() >= markerBytes.getSize() ? sent.getSize() - markerBytes.getSize() : 0);
        return sent;
    }

    static juce::MemoryBlock marker() { return bytesOf ({ 0xf0, 0x7d, 0x55, 0xf7 }); }

    static bool endsWith (const juce::MemoryBlock& block, const juce::MemoryBlock& tail)
    {
        return block.getSize() >= tail.getSize()
               && std::memcmp (static_cast<const char*> (block.getData()) + block.getSize() - tail.getSize(),
                               tail.getData(),
                               tail.getSize())
                      == 0;
    }

    /** The controller sequence as the wire carries it, from literal values. */
    static juce::MemoryBlock sequenceBytes (int midiChannel, std::array<int, 5> a, int high, int low)
    {
        const auto status = 0xb0 + midiChannel - 1;
        return bytesOf ({ status, 110, a[0], status, 111, a[1], status, 112, a[2], status, 113, a[3], status, 114, a[4], status, 118, high, status, 119, low });
    }

    static juce::MemoryBlock join (std::initializer_list<juce::MemoryBlock> parts)
    {
        juce::MemoryBlock all;
        for (auto& p : parts)
            all.append (p.getData(), p.getSize());
        return all;
    }

    std::unique_ptr<MidiCntrState> engine;
    std::unique_ptr<SimulatedInstrument> instrument;
    std::vector<SimulatedInstrument::Message> decoded;
};
} // namespace testsupport
