// The setup editor's receiving run over a 16-zone setup (the MIX page's
// fetch of every zone), with the simulated instrument answering at once and
// no port in between: the system's own cost per run (requests built, replies
// unpacked and stored, update codes applied to the screen) against the time
// the same bytes take on the MIDI wire (31,250 baud, 10 bits per byte).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjMultiClass.h"
#include "setup_editor/SetupEdit.h"
#include "support/InstrumentSetup.h"
#include "transfer/progBarSM.h"

#include <ctime>

namespace
{
constexpr int numZones = 16;
constexpr double wireBytesPerSecond = 31250.0 / 10.0;
constexpr double requestBytes = 13.0;

void BM_SetupReceivingRun (benchmark::State& state)
{
    benchsupport::usePrivateHome();
    static juce::ScopedJuceInitialiser_GUI juce;

    MidiCntrState engine (std::make_shared<benchsupport::NoDevices>());
    auto& multi = *engine.model.multiEdit;

    testsupport::InstrumentSetup instrument;
    instrument.loadBuiltSetup ("BENCH", numZones, 5);

    // The local copy has the instrument's zone count, so the run covers 16 zones.
    engine.model.multiEdit->takeUpdateCodes();
    engine.handleSysexMessage (instrument.answer (0, 0));
    multi.dispatchPendingMessages();

    SetupEdit editor (&engine);
    editor.setBounds (0, 0, 1024, 704);

    auto answer = [&] (int subCode, int zone)
    {
        const auto reply = instrument.answer (subCode, zone);
        engine.handleSysexMessage (reply);
        multi.dispatchPendingMessages();
        return requestBytes + (double) reply.getSize();
    };

    double wireBytes = 0, cpuSeconds = 0;
    juce::int64 runs = 0;

    for (auto _ : state)
    {
        wireBytes = 0;
        const auto cpuStart = std::clock();

        editor.createPage (0, SetupEdit::mixPage);

        // The run's zones in order, then the current zone's other data.
        for (int zone = 0; zone < numZones; ++zone)
            wireBytes += answer (2, zone);

        wireBytes += answer (5, 0) + answer (1, 0) + answer (51, 0);

        cpuSeconds += double (std::clock() - cpuStart) / CLOCKS_PER_SEC;
        ++runs;

        if (editor.getProgressBox() == nullptr || editor.getProgressBox()->getProgress() != numZones)
            state.SkipWithError ("the run did not take every zone");

        // The finished run's box goes with the message loop, outside the timing.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    const double cpuPerRun = cpuSeconds / (double) runs;
    const double wirePerRun = wireBytes / wireBytesPerSecond;

    state.counters["cpu_ms_per_run"] = cpuPerRun * 1e3;
    state.counters["wire_ms_per_run"] = wirePerRun * 1e3;
    state.counters["cpu_to_wire_ratio"] = cpuPerRun / wirePerRun;
    state.counters["wire_bytes_per_run"] = wireBytes;
}
} // namespace

BENCHMARK (BM_SetupReceivingRun)->Unit (benchmark::kMillisecond);
