// A bulk receive of 1,000 programs from the simulated instrument answering at
// once, without a port in between: the sequence's own cost per object (reply
// parsing, unpacking, the bank store) against the time the same bytes take on
// the MIDI wire (31,250 baud, 10 bits per byte).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "object_model/RZ7Class.h"
#include "support/ObjectProtocolPeer.h"
#include "transfer/BulkReceiveSequence.h"
#include "transfer/FIFO_Class.h"

#include <ctime>
#include <deque>

namespace
{
constexpr int numPrograms = 1000;
constexpr int firstId = 4096;

void BM_BulkReceivePrograms (benchmark::State& state)
{
    static juce::ScopedJuceInitialiser_GUI juce;

    RZ7Class model;
    model.loadFactoryBank (ObjectType::program);
    auto* bank = model.getBankOfType (ObjectType::program);

    // The instrument's programs: the factory ROM programs over and over,
    // each under a name of its own.
    testsupport::ObjectProtocolPeer peer;
    const auto romIds = bank->listObjects (1, 0);

    for (int i = 0; i < numPrograms; ++i)
    {
        auto bytes = bank->copyObject (romIds[i % romIds.size()]);
        const auto name = ("Program " + juce::String (firstId + i)).paddedRight (' ', 20);
        for (int k = 0; k < 20; ++k)
            bytes[(size_t) k] = (char) name[k];
        peer.addObject (ObjectType::program, firstId + i, bytes);
    }

    std::deque<juce::MemoryBlock> outgoing;
    BulkReceiveSequence sequence (model, [&outgoing] (const juce::MemoryBlock& b) { outgoing.push_back (b); });

    double wireBytes = 0, cpuSeconds = 0;
    juce::int64 runs = 0;

    for (auto _ : state)
    {
        wireBytes = 0;
        const auto cpuStart = std::clock();
        sequence.startRange (ObjectType::program, firstId, firstId + numPrograms - 1);

        while (! outgoing.empty())
        {
            const auto request = std::move (outgoing.front());
            outgoing.pop_front();
            wireBytes += (double) request.getSize() + 1.0; // F0 in front of the block

            for (auto& reply : peer.answer (request))
            {
                wireBytes += (double) reply.getSize() + 1.0;
                sequence.handleObjectReply (reply);
            }
        }

        cpuSeconds += double (std::clock() - cpuStart) / CLOCKS_PER_SEC;
        ++runs;

        if (sequence.getNumStored() != numPrograms)
            state.SkipWithError ("not every program was stored");
    }

    const double cpuPerObject = cpuSeconds / (double) runs / numPrograms;
    const double wirePerObject = wireBytes / benchsupport::wireBytesPerSecond / numPrograms;

    state.SetItemsProcessed (state.iterations() * numPrograms);
    state.counters["cpu_us_per_object"] = cpuPerObject * 1e6;
    state.counters["wire_ms_per_object"] = wirePerObject * 1e3;
    state.counters["cpu_to_wire_ratio"] = cpuPerObject / wirePerObject;
    state.counters["wire_bytes_per_object"] = wireBytes / numPrograms;
}
} // namespace

BENCHMARK (BM_BulkReceivePrograms)->Unit (benchmark::kMillisecond);
