/*
 * Sets up the parameter-control tests: an engine whose output is open on the fake backend, a
 * factory for controls that send to it, and helpers that build the byte sequences those sends
 * should produce. SetUp registers the fake ports, starts the engine and clears the backend's
 * records last, so each test sees only its own traffic. sentHex waits for the expected byte count
 * before reading what was sent.
 */
#pragma once

#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/FakeMidiBackend.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/TavCont.h"

/** An engine with its output open on the fake backend, and parameter controls
    that send to it. */
namespace tavconttest
{
using namespace testsupport;

struct Address
{
    int a0, a1, a2, a3, a4;
};

/** The controller sequence the instrument expects for one parameter send. */
inline juce::MemoryBlock parameterSequence (int channel, Address a, int value)
{
    // Seven controller messages on the channel: five carry the address parts, and the last two
    // carry the value offset by 8192 and split into high and low seven bits, so 63 becomes 8255
    // and is sent as 64 then 63.
    const int status = 0xb0 | channel;
    const int v = value + 8192;
    return bytesOf ({ status, 110, a.a0, status, 111, a.a1, status, 112, a.a2, status, 113, a.a3, status, 114, a.a4,
                      status, 118, (v >> 7) & 0x7f, status, 119, v & 0x7f });
}

inline juce::MemoryBlock joined (std::initializer_list<juce::MemoryBlock> blocks)
{
    juce::MemoryBlock out;
    for (auto& b : blocks)
        out.append (b.getData(), b.getSize());
    return out;
}

struct TavContFixture : public EngineFixture
{
    std::unique_ptr<MidiCntrState> engine;
    const juce::String out = "fake:V7310 Out";

    void SetUp() override
    {
        EngineFixture::SetUp();
        fake->setDevices (true, juce::StringArray { "V7310 In" });
        fake->setDevices (false, juce::StringArray { "V7310 Out" });
        savePortNames ("V7310 In", "V7310 Out");
        engine = startEngine();
        ASSERT_TRUE (engine->getPorts()->isOutputOpen());
        pumpMessages (50);
        fake->clearRecords();
    }

    void TearDown() override
    {
        engine->shutdownEngine();
        engine.reset();
        EngineFixture::TearDown();
    }

    std::unique_ptr<TavCont> makeControl (int style, int minimum, int maximum, float w = 80, float h = 80)
    {
        auto c = std::make_unique<TavCont> (engine.get());
        c->setup (7, "Cutoff", minimum, maximum, 0);
        c->setSendAddress (5, 0x102, 2, 1, 3, 9, 0);
        c->setBoundsAndStyle (0, 0, w, h, style);
        return c;
    }

    /** Everything sent so far, once at least the expected amount has arrived. */
    juce::String sentHex (size_t expectedBytes)
    {
        // Pumping 30 more after the expected count arrives lets any extra bytes reach the record,
        // so a surplus send fails the caller's comparison.
        pumpUntil ([&] { return fake->getBytesSentTo (out).getSize() >= expectedBytes; }, 2000);
        pumpMessages (30);
        return toHex (fake->getBytesSentTo (out));
    }

    // Ignores the control and returns the address parts makeControl passes, without the context
    // 0x102 and channel 2 that also go to setSendAddress.
    static Address addressOf (const TavCont&) { return { 5, 1, 3, 9, 0 }; }
};

inline juce::MouseWheelDetails wheel (float deltaY)
{
    juce::MouseWheelDetails w {};
    w.deltaY = deltaY;
    return w;
}
} // namespace tavconttest
