#include <gtest/gtest.h>

#include "object_model/PartWorkers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

TEST (PartWorkers, EveryPartRunsOnceAndIsDoneOnReturnWhileCallersTakeTurns)
{
    // Two callers at once, with part counts below, at and above the most: each
    // run must see each of its parts once and all of them finished on return
    // (plain writes, read after the run: the run is the only fence).
    auto caller = [] (int seed, std::atomic<int>& faults)
    {
        for (int round = 0; round < 300; ++round)
        {
            const int asked = (round + seed) % (PartWorkers::maxParts + 3);
            const int expected = std::max (1, std::min (asked, PartWorkers::maxParts));
            std::array<int, PartWorkers::maxParts> calls {};

            PartWorkers::run (asked, [&calls] (int part)
                              { ++calls[(size_t) part]; });

            for (int part = 0; part < PartWorkers::maxParts; ++part)
                if (calls[(size_t) part] != (part < expected ? 1 : 0))
                    ++faults;
        }
    };

    std::atomic<int> faults { 0 };
    std::thread other (caller, 1, std::ref (faults));
    caller (0, faults);
    other.join();

    EXPECT_EQ (faults.load(), 0);
}
