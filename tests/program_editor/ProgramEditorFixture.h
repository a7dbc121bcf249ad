#pragma once

#include "MIDI_Engine/MidiCntrState.h"
#include "ProgramFactory.h"
#include "processor/MivaroAudioProcessor.h"
#include "program_editor/ProgramEdit.h"
#include "support/InstrumentPrograms.h"
#include "support/ProcessorSendingFixture.h"
#include "support/SendingFixture.h"
#include "support/SimulatedInstrument.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"

namespace testsupport
{
/** A processor whose ports are open on the fake backend, the simulated
    instrument with its channel programs behind them, and the program edit
    screen built on the processor. */
struct ProgramEditorFixture : public ProcessorSendingFixture
{
    using Kind = SimulatedInstrument::Kind;

    void SetUp() override
    {
        ProcessorSendingFixture::SetUp();
        instrument = std::make_unique<SimulatedInstrument> (*fake, outputId, "fake:V7310 In");
        programs = std::make_unique<InstrumentPrograms> (*instrument);
    }

    void TearDown() override
    {
        screen = nullptr;
        // The instrument's thread runs the handlers the programs gave it.
        instrument = nullptr;
        programs = nullptr;
        fake->waitUntilInputDelivered();
        ProcessorSendingFixture::TearDown();
    }

    /** A program of the layout set the factory bank is built from. */
    static factorygen::ProgramPlan planOf (int number)
    {
        for (const auto& p : factorygen::layoutPrograms())
            if (p.number == number)
                return p.plan;

        return {};
    }

    /** The same program in the channel's edit object and in the instrument. */
    void putProgram (int channel, const juce::MemoryBlock& image)
    {
        ASSERT_TRUE (engine().model.programEdits[channel]->setProgramImage (image));
        programs->setProgram (channel, image);
    }

    ObjProgramEditClass& program (int channel) { return *engine().model.programEdits[channel]; }

    ProgramEdit& makeScreen()
    {
        screen = std::make_unique<ProgramEdit> (processor.get());
        return *screen;
    }

    /** Opens the screen on the channel and waits until the instrument's
        answers (common block, layers, info) have been taken in. */
    void openAndSettle (int channel, int width = 1024, int height = 684)
    {
        if (screen == nullptr)
            makeScreen();

        screen->showScreen (channel, 0, 64, width, height);
        settle();
    }

    /** Waits until what the instrument heard is answered and the answers are in. */
    void settle()
    {
        pumpMessages (30);
        instrument->waitUntilIdle();
        fake->waitUntilInputDelivered();
        pumpMessages (60);
    }

    /** The 13 bytes of a program request for a channel and sub-code. */
    static juce::MemoryBlock programRequest (int channel, int subCode)
    {
        return bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x02, 0x00, 0x00, channel, subCode, 0x00, 0x00, 0xf7 });
    }

    /** The parameter sequence of an address and value on a MIDI channel. */
    static juce::MemoryBlock sequence (int midiChannel, std::array<int, 5> a, int value)
    {
        const int v = value + 8192;
        return SendingFixture::sequenceBytes (midiChannel, a, v / 128, v % 128);
    }

    std::unique_ptr<SimulatedInstrument> instrument;
    std::unique_ptr<InstrumentPrograms> programs;
    std::unique_ptr<ProgramEdit> screen;
};
} // namespace testsupport
