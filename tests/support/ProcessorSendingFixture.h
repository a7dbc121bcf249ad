#pragma once

#include "processor/MivaroAudioProcessor.h"
#include "support/SendingFixture.h"

namespace testsupport
{
/** A processor (and so an engine) whose ports are open on the fake backend;
    capture() returns exactly the bytes an action put on the output port. */
struct ProcessorSendingFixture : public EngineFixture
{
    void SetUp() override
    {
        EngineFixture::SetUp();
        offerInstrumentPorts();

        processor = std::make_unique<MivaroAudioProcessor> (fake);
        ASSERT_NE (engine().getPorts(), nullptr);
        ASSERT_TRUE (engine().getPorts()->isOutputOpen());
        fake->clearRecords();
    }

    void TearDown() override
    {
        processor.reset();
        EngineFixture::TearDown();
    }

    MidiCntrState& engine() { return processor->getEngine(); }

    juce::MemoryBlock capture (const std::function<void()>& action)
    {
        return SendingFixture::captureSent (*fake, engine(), outputId, action);
    }

    std::unique_ptr<MivaroAudioProcessor> processor;
};
} // namespace testsupport
