// Start-up files of random bytes (a damaged disk, another program's file under
// the name): the settings file and the port-name file at 128 KB, 1 MB and 8 MB.
// Loading must take time no faster-growing than the size; files far beyond
// what the formats hold are refused after reading only their size. The text
// decoding and the settings splitting themselves are timed on the same bytes,
// with no size limit, to show they are linear too (bytes/s stays level).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "MIDI_Engine/MidiCntrState.h"
#include "MIDI_Engine/MidiPortSelection.h"
#include "librarian/FileMan.h"

namespace
{
juce::MemoryBlock randomFileBytes (size_t size)
{
    juce::MemoryBlock bytes (size);
    juce::Random random (7310 + (juce::int64) size);

    for (size_t i = 0; i < size; ++i)
        bytes[i] = (char) random.nextInt (256);

    return bytes;
}

// The worst case of the old splitting: closing markers only, and bytes that
// are not UTF-8, so every item starts a search to the end of the text.
juce::MemoryBlock closingMarkersOnly (size_t size)
{
    juce::MemoryBlock bytes (size);

    for (size_t i = 0; i < size; ++i)
        bytes[i] = "|^\xff"[i % 3];

    return bytes;
}

MidiCntrState& engineForFiles()
{
    benchsupport::usePrivateHome();
    static juce::ScopedJuceInitialiser_GUI juce;
    static MidiCntrState state (std::make_shared<benchsupport::NoDevices>());
    return state;
}

void writeDamagedFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.getData(), bytes.getSize());
}

void BM_SettingsFileLoad (benchmark::State& state)
{
    auto& e = engineForFiles();
    const auto file = FileMan().getSettingsFile();
    writeDamagedFile (file, randomFileBytes ((size_t) state.range (0)));

    for (auto _ : state)
    {
        e.readWriteSettings (0);
        benchmark::DoNotOptimize (e.settings.size());
    }

    file.deleteFile();
    state.SetBytesProcessed ((juce::int64) state.iterations() * state.range (0));
}

void BM_PortNameFileLoad (benchmark::State& state)
{
    struct NoInput : public juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
    } input;

    engineForFiles();
    MidiPortSelection selection (input, std::make_shared<benchsupport::NoDevices>());
    const auto file = MidiPortSelection::getPortFile();
    writeDamagedFile (file, randomFileBytes ((size_t) state.range (0)));

    for (auto _ : state)
    {
        selection.updatePortFile (0);
        benchmark::DoNotOptimize (selection.getPortNames().size());
    }

    file.deleteFile();
    state.SetBytesProcessed ((juce::int64) state.iterations() * state.range (0));
}

template <juce::MemoryBlock (*makeBytes) (size_t)>
void BM_SettingsTextDecodeAndSplit (benchmark::State& state)
{
    const auto bytes = makeBytes ((size_t) state.range (0));

    for (auto _ : state)
    {
        const auto text = FileMan::textFromBytes (bytes.getData(), bytes.getSize());
        benchmark::DoNotOptimize (MidiCntrState::splitSettingsText (text).size());
    }

    state.SetBytesProcessed ((juce::int64) state.iterations() * state.range (0));
}

void damagedFileSizes (benchmark::internal::Benchmark* b)
{
    b->Arg (128 << 10)->Arg (1 << 20)->Arg (8 << 20)->Unit (benchmark::kMicrosecond);
}
} // namespace

BENCHMARK (BM_SettingsFileLoad)->Apply (damagedFileSizes);
BENCHMARK (BM_PortNameFileLoad)->Apply (damagedFileSizes);
BENCHMARK_TEMPLATE (BM_SettingsTextDecodeAndSplit, randomFileBytes)->Apply (damagedFileSizes);
BENCHMARK_TEMPLATE (BM_SettingsTextDecodeAndSplit, closingMarkersOnly)->Apply (damagedFileSizes);
