#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "widgets/DefaultLook.h"

namespace
{
// The benchmarks keep JUCE initialised in function-local statics, whose
// destruction at exit walks JUCE's list of objects deleted at shutdown. That
// list is itself a static made on first use: make it before main, so it
// outlives them all.
const bool shutdownListFirst = []
{
    struct Probe : public juce::DeletedAtShutdown
    {
    };
    delete new Probe();
    return true;
}();

// The font folder goes into the environment as the application puts it there,
// before any thread starts.
const bool fontFolderFirst = []
{
    DefaultLook::useFontFolder();
    return true;
}();
} // namespace

BENCHMARK_MAIN();
