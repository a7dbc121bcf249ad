// SysEx reassembly and dispatch through the engine's MIDI input callback,
// reported as bytes per second and as a multiple of MIDI's wire rate.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/SeptetPacking.h"

namespace
{
MidiCntrState& engine()
{
    benchsupport::usePrivateHome();
    static juce::ScopedJuceInitialiser_GUI juce;
    static MidiCntrState state (std::make_shared<benchsupport::NoDevices>());
    return state;
}

juce::MemoryBlock objectMessage (int kind, int segment, const juce::MemoryBlock& data)
{
    const juce::uint8 header[] = { 0xf0, 0x07, 0x46, 0x07, 0x00, (juce::uint8) kind, 0, 0, 0, (juce::uint8) segment, 0, 1 };
    juce::MemoryBlock message (header, sizeof (header));
    const auto packed = packSeptets (data, true);
    message.append (packed.getData(), packed.getSize());
    return message;
}

std::vector<juce::MidiMessage> inPieces (const juce::MemoryBlock& message, int pieceSize)
{
    std::vector<juce::MidiMessage> pieces;
    const auto* d = static_cast<const juce::uint8*> (message.getData());

    for (int at = 0; at < (int) message.getSize(); at += pieceSize)
        pieces.emplace_back (d + at, juce::jmin (pieceSize, (int) message.getSize() - at));

    return pieces;
}

void feed (benchmark::State& state, const std::vector<juce::MidiMessage>& pieces, int messageSize)
{
    auto& e = engine();

    for (auto _ : state)
        for (auto& m : pieces)
            e.handleIncomingMidiMessage (nullptr, m);

    e.takeStatusEvents();
    e.takeParameterEvents();

    const auto bytes = (double) state.iterations() * messageSize;
    state.SetBytesProcessed ((int64_t) bytes);
    state.counters["xWireRate"] = benchmark::Counter (bytes / benchsupport::wireBytesPerSecond, benchmark::Counter::kIsRate);
}

// A master reply with the channels' programs: decoded and adopted (the programs
// equal the channels' own, so nothing reloads).
void BM_MasterReplyDispatch (benchmark::State& state)
{
    juce::MemoryBlock image (8 * 16, true);
    for (int c = 0; c < 16; ++c)
        image[(size_t) (8 * c + 3)] = 1;

    const auto message = objectMessage (4, 3, image);
    feed (state, inPieces (message, (int) state.range (0)), (int) message.getSize());
}
BENCHMARK (BM_MasterReplyDispatch)->Arg (256)->Arg (16);

// A long FX chain message, which the model does not keep: reassembly and the
// reply checks alone.
void BM_LongSysexReassembly (benchmark::State& state)
{
    juce::MemoryBlock data (8000);
    for (size_t i = 0; i < data.getSize(); ++i)
        data[i] = (char) (i * 7);

    const auto message = objectMessage (13, 0, data);
    feed (state, inPieces (message, (int) state.range (0)), (int) message.getSize());
}
BENCHMARK (BM_LongSysexReassembly)->Arg (256)->Arg (4096);
} // namespace
