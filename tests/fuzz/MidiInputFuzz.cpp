// MIDI from the instrument (the engine's input callback) and from a plug-in
// host (the processor's MIDI buffer).
#include "fuzz/FuzzTarget.h"
#include "fuzz/FuzzTargets.h"

#include "processor/MivaroAudioProcessor.h"
#include "support/FakeMidiBackend.h"

namespace fuzz
{
namespace
{
std::unique_ptr<MivaroAudioProcessor>& processorHolder()
{
    static std::unique_ptr<MivaroAudioProcessor> processor;
    return processor;
}

// Every note and controller event the engine queues carries 7-bit data,
// whatever came in.
void checkQueuedEvents (MidiCntrState& engine)
{
    for (auto word : engine.takeStatusEvents())
    {
        const auto status = (word >> 24) & 0xf0;

        if (status == 0x80 || status == 0x90 || status == 0xb0)
            check (((word >> 8) & 0xff) < 0x80 && (word & 0xff) < 0x80,
                   "a queued note or controller event holds a data byte of 0x80 or more");
    }
}
} // namespace

MivaroAudioProcessor& sharedProcessor()
{
    auto& processor = processorHolder();

    if (processor == nullptr)
        processor = std::make_unique<MivaroAudioProcessor> (std::make_shared<testsupport::FakeMidiBackend>());

    return *processor;
}

MidiCntrState& sharedEngine()
{
    return sharedProcessor().getEngine();
}

void releaseSharedProcessor()
{
    processorHolder().reset();
}

void settleEngine (MidiCntrState& engine)
{
    engine.inputMuted = false;
    engine.takeStatusEvents();
    engine.takeParameterEvents();
}

//==============================================================================
// Records of a header byte and its bytes: the low 6 bits give the length (63:
// a 16-bit length follows), the top 2 bits the route: a whole message, or
// (3) the partial-SysEx callback.
void fuzzMidiInput (const juce::uint8* data, size_t size)
{
    auto& engine = sharedEngine();
    settleEngine (engine);
    engine.sysexBuffer.clear();

    InputReader in (data, size);

    while (! in.isEmpty())
    {
        const auto header = in.byte();
        auto length = header & 0x3f;

        if (length == 0x3f)
            length = in.word();

        const auto piece = in.piece ((size_t) length + 1);

        if (piece.size == 0)
            break;

        if ((header >> 6) == 3)
        {
            // A block of its own, so a read past the piece is caught.
            const juce::MemoryBlock bytes (piece.data, piece.size);
            engine.handlePartialSysexMessage (nullptr, static_cast<const juce::uint8*> (bytes.getData()), (int) piece.size, 0.0);
        }
        else
        {
            engine.handleIncomingMidiMessage (nullptr, juce::MidiMessage (piece.data, (int) piece.size));
        }

        check (engine.sysexBuffer.size() <= (size_t) MidiCntrState::maxSysexSize, "the SysEx buffer grew past its limit");
    }

    checkQueuedEvents (engine);
    settleEngine (engine);
}

//==============================================================================
// Records of a header byte and its bytes: the low 4 bits give the length - 1,
// the top 4 the time step; the whole buffer goes through processBlock.
void fuzzHostMidi (const juce::uint8* data, size_t size)
{
    auto& processor = sharedProcessor();
    auto& engine = sharedEngine();
    settleEngine (engine);

    // The buffers are kept between inputs, as a host keeps its own between
    // blocks: made per input, they were allocated and grown again each time.
    static juce::MidiBuffer midi;
    static juce::AudioBuffer<float> audio;
    midi.clear();

    InputReader in (data, size);
    int time = 0;

    while (! in.isEmpty())
    {
        const auto header = in.byte();
        const auto piece = in.piece ((size_t) (header & 0x0f) + 1);
        time += header >> 4;

        if (piece.size > 0)
            midi.addEvent (piece.data, (int) piece.size, time);
    }

    const int channels = juce::jmax (1, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    audio.setSize (channels, 64, false, false, true);
    audio.clear();
    processor.processBlock (audio, midi);

    checkQueuedEvents (engine);
    settleEngine (engine);
}
} // namespace fuzz
