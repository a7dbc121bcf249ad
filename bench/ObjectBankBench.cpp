// Loading and indexing the largest bank (programs, numbers 1 to 8191 all in
// use) against plain reading of the same bytes from disk.
#include <benchmark/benchmark.h>

#include "object_model/FactoryBanks.h"
#include "object_model/ObjectBank.h"

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <vector>

#if V7310_HAS_FACTORY_GEN
#include "BankImageWriter.h"
#include "FactoryGenerator.h"

namespace
{
/** A program bank the size of the instrument's own: every number holds a
    program of 880 bytes, about 7.2 MB in all. */
const juce::File& fullProgramBankFile()
{
    static const juce::TemporaryFile temporary (".bank");
    static const juce::File file = []
    {
        factorygen::BankImageWriter w (ObjectType::program);

        for (int n = 1; n <= factorygen::lastRecordNumber; ++n)
        {
            factorygen::ObjectBytes program (880);
            program.name (0, "Program " + juce::String (n)).byte (30, n % 15).byte (60, 1);

            for (int i = 40; i < program.size(); ++i)
                program.byte (i, (i * 31 + n) & 0xff);

            w.addObject (n, program.block());
        }

        const auto f = temporary.getFile();
        const auto image = w.getImage();
        f.replaceWithData (image.getData(), image.getSize());
        return f;
    }();
    return file;
}

void BM_ReadProgramBankFile (benchmark::State& state)
{
    const auto& file = fullProgramBankFile();

    for (auto _ : state)
    {
        auto bytes = FactoryBanks::readDataFile (file);
        benchmark::DoNotOptimize (bytes.getData());
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * file.getSize());
}

void BM_LoadAndIndexProgramBankFile (benchmark::State& state)
{
    const auto& file = fullProgramBankFile();
    ObjectBank bank;

    for (auto _ : state)
    {
        FactoryBanks::loadBank (bank, ObjectType::program, file);
        benchmark::DoNotOptimize (bank.getIndexEntry (8191));
    }

    state.counters["valid"] = (double) bank.listObjects (4, 0).size();
    state.SetBytesProcessed ((int64_t) state.iterations() * file.getSize());
}

/** The load beside reads of the same file, in turn and each timed alone so
    that all see the same machine: the plain read (one read straight into a
    block of the file's size, on one thread) and, for comparison with
    earlier figures, a read through a JUCE stream into a growing block. Reports
    the medians and the ratios to the plain read.
    With the argument 1 every large block is fresh memory from the system, as
    on a first load at start-up; with 0 the memory of the last round is reused. */
void BM_LoadAndIndexBesideRawRead (benchmark::State& state)
{
    const bool freshMemory = state.range (0) != 0;
    const auto& file = fullProgramBankFile();
    ObjectBank bank;
    std::vector<double> read, streamRead, load;

    auto timeMs = [freshMemory] (auto&& work)
    {
        // Free memory goes back to the system, so the next block is new to the process.
        if (freshMemory)
            malloc_trim (0);

        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    };

    for (auto _ : state)
    {
        bank.clear(); // so that every step finds the same memory free
        read.push_back (timeMs ([&]
                                {
                                    auto bytes = FactoryBanks::readDataFile (file);
                                    benchmark::DoNotOptimize (bytes.getData());
                                }));
        streamRead.push_back (timeMs ([&]
                                      {
                                          juce::MemoryBlock bytes;
                                          juce::FileInputStream in (file);
                                          in.readIntoMemoryBlock (bytes);
                                          benchmark::DoNotOptimize (bytes.getData());
                                      }));
        load.push_back (timeMs ([&]
                                {
                                    FactoryBanks::loadBank (bank, ObjectType::program, file);
                                    benchmark::DoNotOptimize (bank.getIndexEntry (8191));
                                }));
    }

    auto median = [] (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };

    state.counters["read_ms"] = median (read);
    state.counters["stream_read_ms"] = median (streamRead);
    state.counters["load_index_ms"] = median (load);
    state.counters["ratio"] = median (load) / median (read);
    state.counters["ratio_to_stream_read"] = median (load) / median (streamRead);
    state.counters["valid"] = (double) bank.listObjects (4, 0).size();
}

void BM_IndexProgramBankInMemory (benchmark::State& state)
{
    const auto image = FactoryBanks::readDataFile (fullProgramBankFile());
    ObjectBank bank;

    for (auto _ : state)
    {
        bank.loadBank (ObjectType::program, image, 1, 8191);
        benchmark::DoNotOptimize (bank.getIndexEntry (8191));
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) image.getSize());
}

void BM_LoadFactoryProgramBank (benchmark::State& state)
{
    const auto image = FactoryBanks::getFactoryImage (ObjectType::program);
    ObjectBank bank;

    for (auto _ : state)
    {
        bank.loadBank (ObjectType::program, image, 1, 8191);
        benchmark::DoNotOptimize (bank.getIndexEntry (8191));
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) image.getSize());
}
} // namespace

BENCHMARK (BM_ReadProgramBankFile)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LoadAndIndexProgramBankFile)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IndexProgramBankInMemory)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LoadFactoryProgramBank)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LoadAndIndexBesideRawRead)->Arg (0)->Iterations (300)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LoadAndIndexBesideRawRead)->Arg (1)->Iterations (60)->Unit (benchmark::kMillisecond);
#endif
