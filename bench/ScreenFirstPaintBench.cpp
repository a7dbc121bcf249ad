// Every screen's first paint in a new process, and a later paint with nothing
// changed: each screen is opened in several fresh processes of the
// screen-paint program (bench/screen_paint), each starting from an empty data
// folder with the simulated instrument connected and the hub at 1024 x 768.
// Medians are reported beside the budgets of one 60 Hz frame for the first
// paint and half of it for a repaint, with the time the opening took, the
// resident memory once the screen is shown and the longest the message thread
// was busy while the program waited for the click. Beside each paint's
// wall-clock time stands the processor time the message thread spent on it,
// which other programs on a busy machine disturb less. A second build of the
// screen-paint program can be measured in the same run, in turns with the
// first (V7310_SCREEN_PAINT_BESIDE=<its path>), to compare two versions on one
// machine state. Needs a display for the
// library manager's window (run it under xvfb-run); the other screens paint
// off screen.
#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include "screen_paint/ScreenPaintCases.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int processesPerScreen = 5;
constexpr double firstPaintBudgetMs = 16.0;
constexpr double repaintBudgetMs = 8.0;

double medianOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

/** The program to run: the one built beside this benchmark, or another build
    of it named by V7310_SCREEN_PAINT_BINARY. */
juce::String screenPaintProgram()
{
    return juce::SystemStats::getEnvironmentVariable ("V7310_SCREEN_PAINT_BINARY", V7310_SCREEN_PAINT_BINARY);
}

/** Another build to measure in the same run, its processes taking turns with
    the first one's, so both meet the same machine (V7310_SCREEN_PAINT_BESIDE;
    its figures are reported as beside_...). */
juce::String besideProgram()
{
    return juce::SystemStats::getEnvironmentVariable ("V7310_SCREEN_PAINT_BESIDE", {});
}

bool runOnce (const juce::String& program, const char* screen, const juce::File& home, screenpaint::Figures& figures,
              juce::String& failure)
{
    home.deleteRecursively();
    home.createDirectory();

    juce::ChildProcess child;

    if (! child.start (juce::StringArray { program, screen, home.getFullPathName() }, juce::ChildProcess::wantStdOut))
    {
        failure = "the screen-paint program did not start";
        return false;
    }

    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);

    for (const auto& line : juce::StringArray::fromLines (output))
    {
        if (! line.startsWith ("RESULT "))
            continue;

        auto fields = juce::StringArray::fromTokens (line.fromFirstOccurrenceOf ("RESULT ", false, false), " ", {});

        if (fields.size() < 7)
            break;

        figures = { fields[0].getDoubleValue(), fields[1].getDoubleValue(), fields[2].getDoubleValue(),
                    fields[3].getDoubleValue(), fields[4].getDoubleValue(), fields[5].getDoubleValue(),
                    fields[6].getDoubleValue() };
        return true;
    }

    failure = "no result (exit code " + juce::String ((int) child.getExitCode()) + ")";
    return false;
}

/** One build's figures over its processes. */
struct Series
{
    std::vector<double> open, first, repaint, resident, stall, firstCpu, repaintCpu;

    void add (const screenpaint::Figures& f)
    {
        open.push_back (f.openMs);
        first.push_back (f.firstPaintMs);
        repaint.push_back (f.repaintMs);
        resident.push_back (f.residentMiB);
        stall.push_back (f.stallMs);
        firstCpu.push_back (f.firstPaintCpuMs);
        repaintCpu.push_back (f.repaintCpuMs);
    }

    void report (benchmark::State& state, const std::string& prefix) const
    {
        state.counters[prefix + "open_ms"] = medianOf (open);
        state.counters[prefix + "first_paint_ms"] = medianOf (first);
        state.counters[prefix + "repaint_ms"] = medianOf (repaint);
        state.counters[prefix + "first_paint_cpu_ms"] = medianOf (firstCpu);
        state.counters[prefix + "repaint_cpu_ms"] = medianOf (repaintCpu);
        state.counters[prefix + "rss_MiB"] = medianOf (resident);
        state.counters[prefix + "idle_stall_ms"] = medianOf (stall);
    }
};

void BM_ScreenFirstPaint (benchmark::State& state, const char* screen)
{
    const auto home = juce::File::createTempFile ("v7310-screen-paint-home");
    const auto program = screenPaintProgram(), beside = besideProgram();
    Series own, other;

    for (auto _ : state)
    {
        for (int i = 0; i < processesPerScreen; ++i)
        {
            // With a second build, the two take turns, each going first every other time.
            for (int turn = 0; turn < (beside.isEmpty() ? 1 : 2); ++turn)
            {
                const bool isOwn = beside.isEmpty() || turn == (i % 2);
                screenpaint::Figures f;
                juce::String failure;

                if (! runOnce (isOwn ? program : beside, screen, home, f, failure))
                {
                    state.SkipWithError (failure.toRawUTF8());
                    home.deleteRecursively();
                    return;
                }

                (isOwn ? own : other).add (f);
            }
        }
    }

    home.deleteRecursively();

    if (own.first.empty())
        return;

    own.report (state, "");
    state.counters["first_budget_ms"] = firstPaintBudgetMs;
    state.counters["repaint_budget_ms"] = repaintBudgetMs;
    state.counters["processes"] = (double) own.first.size();

    if (! other.first.empty())
        other.report (state, "beside_");
}

const bool registered = []
{
    for (const auto* screen : screenpaint::screenNames)
        benchmark::RegisterBenchmark ((std::string ("BM_ScreenFirstPaint/") + screen).c_str(), BM_ScreenFirstPaint, screen)
            ->Iterations (1)
            ->Unit (benchmark::kMillisecond);
    return true;
}();
} // namespace
