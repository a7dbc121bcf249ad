// A cold start as the application makes it: the processor with the whole
// engine (settings, parameter map, every object bank from the factory data,
// setup 1 and the sixteen channel programs), built with its writes held, then
// the hub at the window's size, up to its first paint, drawn into an image off
// screen so no display is needed. Each run starts from an empty data folder;
// what a first start writes there (the settings and port-name files, synced to
// the disk) comes after the first frame, as in the program, and is not timed.
// The resident memory after start-up is reported beside the time.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "Main_Class/MainComp.h"
#include "processor/MivaroAudioProcessor.h"
#include "librarian/FileMan.h"
#include "widgets/DefaultLook.h"

namespace
{
/** VmRSS of this process in kB, 0 when it cannot be read. */
double residentKilobytes()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();

    for (const auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith ("VmRSS:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue();

    return 0.0;
}

void BM_ColdStartToFirstPaint (benchmark::State& state)
{
    benchsupport::usePrivateHome();
    static juce::ScopedJuceInitialiser_GUI juce;
    static DefaultLook look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);

    const auto dataFolder = FileMan().getDataFolder();
    // The framework calls this function more than once: the first start of the
    // process is the one that shows what starting adds.
    static const double rssBeforeFirstStart = residentKilobytes();
    double rssAfter = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        dataFolder.deleteRecursively();
        state.ResumeTiming();

        auto processor = std::make_unique<MivaroAudioProcessor> (std::make_shared<benchsupport::NoDevices>(), MidiCntrState::Writes::held);
        auto hub = std::make_unique<MainComp> (*processor);
        hub->setSize (1024, 768);

        juce::Image frame (juce::Image::ARGB, hub->getWidth(), hub->getHeight(), true);
        {
            juce::Graphics g (frame);
            hub->paintEntireComponent (g, true);
        }
        benchmark::DoNotOptimize (frame.getPixelAt (0, 0));

        state.PauseTiming();
        processor->getEngine().startWriting();
        rssAfter = residentKilobytes();
        hub.reset();
        processor.reset();
        state.ResumeTiming();
    }

    dataFolder.deleteRecursively();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    // Resident after start-up, and what the first start added to the process.
    state.counters["rss_MiB"] = rssAfter / 1024.0;
    state.counters["rss_startup_MiB"] = (rssAfter - rssBeforeFirstStart) / 1024.0;
}
} // namespace

BENCHMARK (BM_ColdStartToFirstPaint)->Unit (benchmark::kMillisecond);
