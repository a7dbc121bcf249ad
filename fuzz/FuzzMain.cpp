// The libFuzzer entry of one target; V7310_FUZZ_TARGET names it (see
// tests/fuzz/FuzzTarget.h).
#include "fuzz/FuzzTarget.h"
#include "support/TestEnvironment.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
const fuzz::Target* target = nullptr;

// JUCE stays initialised for the whole run; the targets keep engines alive
// between inputs.
juce::ScopedJuceInitialiser_GUI* juceInitialiser = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    std::signal (SIGPIPE, SIG_IGN);
    // Most targets write files on every input: in memory, no write waits for a disk.
    testsupport::TestEnvironment::setUpFreshHome (::access ("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    std::atexit ([] { testsupport::TestEnvironment::removeFreshHome(); });

    juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    target = fuzz::findTarget (V7310_FUZZ_TARGET);

    if (target == nullptr)
    {
        std::fprintf (stderr, "no fuzz target named %s\n", V7310_FUZZ_TARGET);
        std::abort();
    }

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    target->run (data, size);
    return 0;
}
