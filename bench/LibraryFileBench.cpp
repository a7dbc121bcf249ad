// Loading and saving an arrangement library of 10,000 entries (6.3 MB), beside
// reading and writing the same bytes raw: what the checks and the safe write
// cost over the disk itself. Reading it damaged, beside reading it whole.
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "BenchSupport.h"
#include "librarian/LibraryImages.h"
#include "librarian/ArrangementLibrary.h"
#include "librarian/DovFile.h"
#include "librarian/FileMan.h"
#include "processor/PlugBank.h"

namespace
{
constexpr int numEntries = 10000;

struct LibraryFiles
{
    juce::File folder, library, raw;
    juce::MemoryBlock image;
};

const LibraryFiles& libraryFiles()
{
    static const LibraryFiles files = []
    {
        benchsupport::usePrivateHome();
        static juce::ScopedJuceInitialiser_GUI juce;

        LibraryFiles f;
        f.folder = FileMan().getDataFolder().getChildFile ("bench");
        f.folder.createDirectory();
        f.library = f.folder.getChildFile ("Ten thousand.v73xx_arrlib");
        f.raw = f.folder.getChildFile ("raw.bin");

        juce::MemoryBlock state;
        state.append (PlugBank::programChunkTag, (size_t) PlugBank::programChunkTagSize);
        state.append (PlugBank::chunkVersion, (size_t) PlugBank::chunkVersionSize);
        state.append (juce::MemoryBlock ((size_t) PlugBank::recordSize, true).getData(), (size_t) PlugBank::recordSize);

        DovFile list (f.library);
        for (int i = 0; i < numEntries; ++i)
            list.addEntry ("Arrangement " + juce::String (i + 1), state);

        f.image = buildLibraryImage (list);
        writeLibraryFile (list, f.library);
        f.raw.replaceWithData (f.image.getData(), f.image.getSize());
        return f;
    }();
    return files;
}

/** The ten thousand entries in a list, as the panel holds them after a load. */
void loadTenThousand (DovFile& list)
{
    juce::String problem;
    loadLibraryFile (list, libraryFiles().library, problem);
}

void BM_LibraryLoad (benchmark::State& state)
{
    const auto& files = libraryFiles();
    DovFile list (files.library);
    juce::String problem;

    for (auto _ : state)
        benchmark::DoNotOptimize (loadLibraryFile (list, files.library, problem));

    state.counters["entries"] = list.getNumEntries();
    state.SetBytesProcessed (state.iterations() * (int64_t) files.image.getSize());
}
BENCHMARK (BM_LibraryLoad)->Unit (benchmark::kMillisecond);

void BM_RawRead (benchmark::State& state)
{
    const auto& files = libraryFiles();

    for (auto _ : state)
    {
        juce::MemoryBlock content;
        benchmark::DoNotOptimize (files.raw.loadFileAsData (content));
    }

    state.SetBytesProcessed (state.iterations() * (int64_t) files.image.getSize());
}
BENCHMARK (BM_RawRead)->Unit (benchmark::kMillisecond);

void BM_LibrarySave (benchmark::State& state)
{
    const auto& files = libraryFiles();
    DovFile list (files.library);
    loadTenThousand (list);

    for (auto _ : state)
    {
        list.modified = true;
        benchmark::DoNotOptimize (writeLibraryFile (list, files.library));
    }

    state.SetBytesProcessed (state.iterations() * (int64_t) files.image.getSize());
}
BENCHMARK (BM_LibrarySave)->Unit (benchmark::kMillisecond);

// What every change of the library panel costs: one entry added, and the
// whole library written through the safe write at once.
void BM_LibraryChangeStored (benchmark::State& state)
{
    const auto& files = libraryFiles();
    const auto file = files.folder.getChildFile ("Changed.v73xx_arrlib");
    DovFile list (file);
    loadTenThousand (list);
    const juce::MemoryBlock added (*list.getEntry (0));

    for (auto _ : state)
    {
        list.addEntry ("Added", entryState (added));
        benchmark::DoNotOptimize (writeLibraryFile (list, file));
        list.selectRow (list.getNumEntries() - 1, false);
        list.deleteSelected();
    }

    state.counters["entries"] = list.getNumEntries();
    state.SetBytesProcessed (state.iterations() * (int64_t) files.image.getSize());
}
BENCHMARK (BM_LibraryChangeStored)->Unit (benchmark::kMillisecond);

// The look DONE, LOAD and the quit take before they write: the file read and
// compared with the list.
void BM_LibraryFileMatches (benchmark::State& state)
{
    const auto& files = libraryFiles();
    DovFile list (files.library);
    loadTenThousand (list);

    for (auto _ : state)
        benchmark::DoNotOptimize (libraryFileMatches (list, files.library));

    state.SetBytesProcessed (state.iterations() * (int64_t) files.image.getSize());
}
BENCHMARK (BM_LibraryFileMatches)->Unit (benchmark::kMillisecond);

// The library's image read whole, read damaged (one length field in the
// middle lies and the file is cut in its last entry), and a damaged image of
// the same size whose lengths point into a tail of short records, each a
// little further back than the one before.
enum class LibraryImageKind
{
    whole,
    damaged,
    crafted
};

void BM_LibraryImageRead (benchmark::State& state)
{
    const auto kind = (LibraryImageKind) state.range (0);
    auto image = libraryFiles().image;

    if (kind == LibraryImageKind::damaged)
    {
        const auto middle = (size_t) lengthFieldSize + (size_t) (numEntries / 2) * (size_t) (lengthFieldSize + wholeEntrySize);
        image.copyFrom (encodeRecordLength (700).getData(), (int) middle, lengthFieldSize);
        image.setSize (image.getSize() - 100);
    }
    else if (kind == LibraryImageKind::crafted)
    {
        image = testsupport::craftedDamagedLibrary (image.getSize());
    }

    juce::OwnedArray<juce::MemoryBlock> entries;
    juce::String problem;

    for (auto _ : state)
        benchmark::DoNotOptimize (readLibraryImage (image.getData(), image.getSize(), entries, problem));

    state.SetLabel (kind == LibraryImageKind::whole ? "whole" : kind == LibraryImageKind::damaged ? "damaged, cut short" : "crafted lengths");
    state.counters["entries"] = entries.size();
    state.SetBytesProcessed (state.iterations() * (int64_t) image.getSize());
}
BENCHMARK (BM_LibraryImageRead)->Arg ((int) LibraryImageKind::whole)->Arg ((int) LibraryImageKind::damaged)->Arg ((int) LibraryImageKind::crafted)->Unit (benchmark::kMillisecond);

// The crafted damaged library at sizes four times apart, each beside a whole
// library of the same size and one whose every arrangement's length field is
// wrong (each read up to the next one's tag, some over empty entries): the
// time grows as the size does.
enum class CraftedKind
{
    whole,
    crafted,
    everyFieldWrong
};

juce::MemoryBlock everyFieldWrong (size_t size)
{
    static const juce::int64 lies[] = { 0, 1, 100, 328, 565, 600, 620, 628, 630, 639, 640, 648, 700, 757, 885, 1653, 5000 };
    std::vector<juce::MemoryBlock> entries;
    for (size_t i = 0; i < size / (size_t) (lengthFieldSize + wholeEntrySize); ++i)
        entries.push_back (i % 5 == 4 ? juce::MemoryBlock() : testsupport::libraryEntryOf ("Lied about"));

    auto image = testsupport::libraryOfEntries (entries);
    for (size_t i = 0; i < entries.size(); ++i)
        if (! entries[i].isEmpty())
            image.copyFrom (encodeRecordLength (lies[i % std::size (lies)]).getData(), (int) testsupport::recordOffset (entries, i), lengthFieldSize);
    return image;
}

void BM_CraftedLibraryRead (benchmark::State& state)
{
    const auto size = (size_t) state.range (0);
    const auto kind = (CraftedKind) state.range (1);
    juce::MemoryBlock image;

    if (kind == CraftedKind::crafted)
    {
        image = testsupport::craftedDamagedLibrary (size);
    }
    else if (kind == CraftedKind::everyFieldWrong)
    {
        image = everyFieldWrong (size);
    }
    else
    {
        std::vector<juce::MemoryBlock> entries (size / (size_t) (lengthFieldSize + wholeEntrySize), testsupport::libraryEntryOf ("Whole"));
        image = testsupport::libraryOfEntries (entries);
    }

    juce::OwnedArray<juce::MemoryBlock> entries;
    juce::String problem;

    for (auto _ : state)
        benchmark::DoNotOptimize (readLibraryImage (image.getData(), image.getSize(), entries, problem));

    state.SetLabel (kind == CraftedKind::crafted ? "crafted" : kind == CraftedKind::everyFieldWrong ? "every field wrong" : "whole");
    state.counters["entries"] = entries.size();
    state.SetBytesProcessed (state.iterations() * (int64_t) image.getSize());
}
BENCHMARK (BM_CraftedLibraryRead)->ArgsProduct ({ { 1600000, 6400000, 25600000 }, { 0, 1, 2 } })->Unit (benchmark::kMillisecond);

void BM_RawWrite (benchmark::State& state)
{
    const auto& files = libraryFiles();

    for (auto _ : state)
    {
        juce::FileOutputStream out (files.raw);
        out.setPosition (0);
        out.truncate();
        out.write (files.image.getData(), files.image.getSize());
        out.flush();
    }

    state.SetBytesProcessed (state.iterations() * (int64_t) files.image.getSize());
}
BENCHMARK (BM_RawWrite)->Unit (benchmark::kMillisecond);
} // namespace
