// Start-up beside an empty JUCE window: the program and an empty JUCE window
// built the same way are started one after the other under the same display,
// several times each, and timed from launch to their window being mapped. Each
// is then left running until 4 s after its launch: the CPU time it used by then
// (all threads), what of it came after the window was mapped, and its resident
// memory at that point (the program then shows its first screen, the mixer, at
// rest) are reported beside each other.
// Each start of the program finds an empty data folder. Needs a display (run it
// under xvfb-run); without one it is skipped. V7310_BENCH_PROGRAM names another
// build of the program to start instead (e.g. a copy kept from before a change).
#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

extern char** environ;

namespace
{
constexpr int startsEach = 7;
constexpr double startTimeoutMs = 20000.0;
constexpr double settledMs = 4000.0;

struct Start
{
    double mappedMs = -1.0;
    double cpuAtMapMs = 0.0;
    double cpuMs = 0.0; // in the first 4 s
    double residentAtMapMiB = 0.0;
    double residentMiB = 0.0; // 4 s after the launch
};

/** The process that owns a window (its _NET_WM_PID), 0 when it does not say. */
long windowOwner (Display* display, Window window)
{
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", True);

    if (pidAtom == None)
        return 0;

    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    long pid = 0;

    if (XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &left, &data) == Success
        && data != nullptr)
    {
        if (format == 32 && items == 1)
            pid = *reinterpret_cast<long*> (data);

        XFree (data);
    }

    return pid;
}

double residentMiB (pid_t pid)
{
    const auto status = juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString();

    for (const auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith ("VmRSS:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue() / 1024.0;

    return 0.0;
}

/** CPU time of every thread the process has now, in milliseconds. */
double threadsCpuMs (pid_t pid)
{
    double ns = 0.0;

    for (const auto& task : juce::File ("/proc/" + juce::String (pid) + "/task").findChildFiles (juce::File::findDirectories, false))
        ns += task.getChildFile ("schedstat").loadFileAsString().upToFirstOccurrenceOf (" ", false, false).getDoubleValue();

    return ns / 1.0e6;
}

/** Starts the binary with the given home folder and waits for its first
    top-level window to be mapped, then until 4 s after the launch; the process
    is ended afterwards. */
Start startUntilMapped (Display* display, const juce::String& binary, const juce::File& home)
{
    const auto root = DefaultRootWindow (display);
    XSelectInput (display, root, SubstructureNotifyMask);
    XSync (display, True);

    juce::StringArray environment;
    for (auto** e = environ; *e != nullptr; ++e)
        if (! juce::String (*e).startsWith ("HOME=") && ! juce::String (*e).startsWith ("XDG_CONFIG_HOME="))
            environment.add (*e);
    environment.add ("HOME=" + home.getFullPathName());

    std::vector<char*> envp;
    for (auto& s : environment)
        envp.push_back (const_cast<char*> (s.toRawUTF8()));
    envp.push_back (nullptr);

    auto path = binary.toStdString();
    char* argv[] = { path.data(), nullptr };

    Start result;
    pid_t pid = 0;
    const auto started = std::chrono::steady_clock::now();
    const auto elapsedMs = [&started]
    { return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - started).count(); };

    if (posix_spawn (&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return result;

    pollfd connection { ConnectionNumber (display), POLLIN, 0 };

    while (result.mappedMs < 0.0 && elapsedMs() < startTimeoutMs)
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);

            if (event.type != MapNotify || event.xmap.override_redirect)
                continue;

            const auto owner = windowOwner (display, event.xmap.window);

            if (owner == 0 || owner == pid)
            {
                result.mappedMs = elapsedMs();
                result.residentAtMapMiB = residentMiB (pid);
                result.cpuAtMapMs = threadsCpuMs (pid);
                break;
            }
        }

        if (result.mappedMs < 0.0)
            poll (&connection, 1, 5);
    }

    if (result.mappedMs >= 0.0)
    {
        if (const auto left = settledMs - elapsedMs(); left > 0.0)
            juce::Thread::sleep ((int) std::ceil (left));

        result.residentMiB = residentMiB (pid);
    }

    kill (pid, SIGKILL);

    rusage usage {};
    int status = 0;
    wait4 (pid, &status, 0, &usage);

    auto toMs = [] (const timeval& t)
    { return (double) t.tv_sec * 1000.0 + (double) t.tv_usec / 1000.0; };
    result.cpuMs = toMs (usage.ru_utime) + toMs (usage.ru_stime);
    return result;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

void BM_StartupBesideEmptyWindow (benchmark::State& state)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        state.SkipWithError ("no display (run it under xvfb-run)");
        return;
    }

    const auto home = juce::File::createTempFile ("v7310-startup-home");
    const auto other = juce::SystemStats::getEnvironmentVariable ("V7310_BENCH_PROGRAM", {});
    const auto programBinary = other.isNotEmpty() ? other : juce::String (V7310_PROGRAM_BINARY);

    struct Figures
    {
        std::vector<double> mapped, cpu, cpuAfterMap, residentAtMap, resident;

        void add (const Start& s)
        {
            mapped.push_back (s.mappedMs);
            cpu.push_back (s.cpuMs);
            cpuAfterMap.push_back (s.cpuMs - s.cpuAtMapMs);
            residentAtMap.push_back (s.residentAtMapMiB);
            resident.push_back (s.residentMiB);
        }
    };

    Figures program, empty;

    for (auto _ : state)
    {
        for (int i = 0; i < startsEach; ++i)
        {
            // Alternate which one goes first, so neither always follows the other.
            for (int which = 0; which < 2; ++which)
            {
                const bool isProgram = (which == (i % 2));
                home.deleteRecursively();
                home.createDirectory();

                const auto start = startUntilMapped (display, isProgram ? programBinary : juce::String (V7310_EMPTY_WINDOW_BINARY), home);

                if (start.mappedMs < 0.0)
                {
                    state.SkipWithError (isProgram ? "the program's window was not mapped" : "the empty window was not mapped");
                    break;
                }

                (isProgram ? program : empty).add (start);
            }
        }
    }

    home.deleteRecursively();
    XCloseDisplay (display);

    if (program.mapped.empty() || empty.mapped.empty())
        return;

    const auto programMin = *std::min_element (program.mapped.begin(), program.mapped.end());
    const auto emptyMin = *std::min_element (empty.mapped.begin(), empty.mapped.end());
    state.counters["program_min_ms"] = programMin;
    state.counters["program_median_ms"] = median (program.mapped);
    state.counters["empty_min_ms"] = emptyMin;
    state.counters["empty_median_ms"] = median (empty.mapped);
    state.counters["ratio_min"] = programMin / emptyMin;
    state.counters["ratio_median"] = median (program.mapped) / median (empty.mapped);

    // Medians over the starts: CPU time in the first 4 s, the share of it after
    // the window was mapped, and resident memory at the window and at 4 s.
    state.counters["program_cpu4s_ms"] = median (program.cpu);
    state.counters["empty_cpu4s_ms"] = median (empty.cpu);
    state.counters["cpu4s_ratio"] = median (program.cpu) / median (empty.cpu);
    state.counters["program_cpu_after_map_ms"] = median (program.cpuAfterMap);
    state.counters["empty_cpu_after_map_ms"] = median (empty.cpuAfterMap);
    state.counters["program_rss_map_MiB"] = median (program.residentAtMap);
    state.counters["program_rss_MiB"] = median (program.resident);
    state.counters["empty_rss_MiB"] = median (empty.resident);
}
} // namespace

BENCHMARK (BM_StartupBesideEmptyWindow)->Iterations (1)->Unit (benchmark::kMillisecond);
