// Loading and indexing the largest bank (programs, numbers 1 to 8191 all in
// use) against plain reading of the same bytes from disk.
#include <benchmark/benchmark.h>

#include "object_model/FactoryBanks.h"
#include "object_model/ObjectBank.h"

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
#endif
