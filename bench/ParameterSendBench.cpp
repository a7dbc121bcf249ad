// From a parameter edit to the bytes handed to the port, and the rate of
// edits the engine sustains to the output device. One edit is seven controller
// messages, 21 bytes: at MIDI's 31,250 baud (10 bits a byte) that is 6.72 ms on
// the wire, about 149 edits a second, so the engine must stay far below that.
#include <benchmark/benchmark.h>

#include "MIDI_Engine/MidiCntrState.h"

#include <atomic>
#include <thread>

namespace
{
/** An output that only counts what reaches it. */
struct CountingBackend : public MidiPortBackend
{
    struct Output : public MidiOutputDevice
    {
        explicit Output (std::atomic<juce::int64>& c) : count (c) {}
        void sendMessageNow (const juce::MidiMessage&) override { ++count; }
        void sendSysexPiecesNow (const juce::Array<juce::MemoryBlock>&) override { ++count; }
        std::atomic<juce::int64>& count;
    };

    juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) override
    {
        if (isInput)
            return {};

        return { juce::MidiDeviceInfo ("Bench Out", "bench:out") };
    }

    std::unique_ptr<MidiInputPort> openInput (const juce::String&, juce::MidiInputCallback*) override { return {}; }
    std::unique_ptr<MidiOutputDevice> openOutput (const juce::String&) override { return std::make_unique<Output> (messages); }
    double getMillisecondCounterHiRes() override { return juce::Time::getMillisecondCounterHiRes(); }

    std::atomic<juce::int64> messages { 0 };
};

struct BenchEngine
{
    BenchEngine()
    {
        engine = std::make_unique<MidiCntrState> (backend);
        engine->openOutputPort (1);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::shared_ptr<CountingBackend> backend = std::make_shared<CountingBackend>();
    std::unique_ptr<MidiCntrState> engine;
};

BenchEngine& benchEngine()
{
    static BenchEngine e;
    return e;
}

constexpr double wireMsPerEdit = 21.0 * 10.0 * 1000.0 / 31250.0;

/** One edit through the local echo (the Aux 1 send byte) to the port's queue. */
void BM_ParameterEditToPort (benchmark::State& state)
{
    auto& e = benchEngine();
    int value = 0;

    for (auto _ : state)
    {
        e.engine->sendParameterAddress (1, 1, 0, 2, 0, 5, 0, 2, value);
        value = (value + 1) % 100;
    }

    state.SetItemsProcessed (state.iterations());
    state.counters["wire_ms_per_edit"] = wireMsPerEdit;
}
BENCHMARK (BM_ParameterEditToPort);

/** Batches of edits until the output device has received every message. */
void BM_ParameterEditsDelivered (benchmark::State& state)
{
    auto& e = benchEngine();
    const auto edits = (int) state.range (0);

    for (auto _ : state)
    {
        const auto target = e.backend->messages.load() + 7 * edits;

        for (int i = 0; i < edits; ++i)
            e.engine->sendParameter (i % 256 / 16 * 16 + 10, i % 100 - 50);

        while (e.backend->messages.load() < target)
            std::this_thread::yield();
    }

    state.SetItemsProcessed (state.iterations() * edits);
    state.counters["edits_per_s"] = benchmark::Counter ((double) (state.iterations() * edits), benchmark::Counter::kIsRate);
    state.counters["wire_edits_per_s"] = 1000.0 / wireMsPerEdit;
}
BENCHMARK (BM_ParameterEditsDelivered)->Arg (1000)->UseRealTime();
} // namespace
