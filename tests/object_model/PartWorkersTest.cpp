#include <gtest/gtest.h>

#include "object_model/PartWorkers.h"
#include "support/BankLoads.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <set>
#include <stdexcept>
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

namespace
{
/** The exceptions a part throws in the tests: running out of memory and any other. */
enum class Thrown
{
    badAlloc,
    other
};

[[noreturn]] void throwAs (Thrown kind)
{
    if (kind == Thrown::badAlloc)
        throw std::bad_alloc();

    throw std::runtime_error ("part failed");
}

/** Runs parts that each wait until the thrower has thrown, then work on for a
    while, and counts the faults: run returning before a part is done, a part
    not called once, the wrong exception or none. */
int faultsOfAThrowingRun (int numParts, int thrower, Thrown kind)
{
    std::array<int, PartWorkers::maxParts> calls {};
    std::array<bool, PartWorkers::maxParts> finished {};
    std::atomic<int> running { 0 };
    std::atomic<bool> thrown { false };
    int faults = 0;

    try
    {
        PartWorkers::run (numParts, [&] (int part)
                          {
                              ++running;
                              ++calls[(size_t) part];

                              if (part == thrower)
                              {
                                  --running;
                                  thrown = true;
                                  throwAs (kind);
                              }

                              while (! thrown)
                                  std::this_thread::yield();

                              // Still at work well after the throw, on what the caller's frame holds.
                              std::this_thread::sleep_for (std::chrono::milliseconds (5));
                              finished[(size_t) part] = true;
                              --running;
                          });
        ++faults;
    }
    catch (const std::bad_alloc&)
    {
        faults += kind == Thrown::badAlloc ? 0 : 1;
    }
    catch (const std::runtime_error&)
    {
        faults += kind == Thrown::other ? 0 : 1;
    }

    faults += running != 0 ? 1 : 0;

    for (int part = 0; part < PartWorkers::maxParts; ++part)
    {
        faults += calls[(size_t) part] != (part < numParts ? 1 : 0) ? 1 : 0;
        faults += finished[(size_t) part] != (part < numParts && part != thrower) ? 1 : 0;
    }

    return faults;
}
} // namespace

TEST (PartWorkers, APartThatThrowsComesOutOnTheCallerOnceEveryOtherPartIsDone)
{
    // On the caller's part and on each thread's, with every part count; then
    // the threads must do whole runs again.
    for (auto kind : { Thrown::badAlloc, Thrown::other })
    {
        for (int numParts = 1; numParts <= PartWorkers::maxParts; ++numParts)
        {
            for (int thrower = 0; thrower < numParts; ++thrower)
            {
                SCOPED_TRACE (juce::String (numParts) + " parts, part " + juce::String (thrower) + " throws "
                              + (kind == Thrown::badAlloc ? "bad_alloc" : "runtime_error"));

                for (int round = 0; round < 3; ++round)
                    EXPECT_EQ (faultsOfAThrowingRun (numParts, thrower, kind), 0);

                std::array<std::atomic<int>, PartWorkers::maxParts> calls {};
                PartWorkers::run (PartWorkers::maxParts, [&calls] (int part)
                                  { ++calls[(size_t) part]; });

                for (auto& c : calls)
                    EXPECT_EQ (c.load(), 1);
            }
        }
    }
}

TEST (PartWorkers, ManyRunsWithThrowingPartsLeaveTheThreadsWorking)
{
    // Throwing and whole runs in turn, from two callers at once, with every
    // part throwing now and then and a part's throw landing anywhere in the
    // others' work.
    auto caller = [] (int seed, std::atomic<int>& faults)
    {
        for (int round = 0; round < 400; ++round)
        {
            const int numParts = 1 + (round + seed) % PartWorkers::maxParts;
            const int thrower = round % 3 == 0 ? -1 : (round / 3 + seed) % numParts;
            std::array<int, PartWorkers::maxParts> calls {};

            try
            {
                PartWorkers::run (numParts, [&calls, thrower, round] (int part)
                                  {
                                      ++calls[(size_t) part];

                                      if (part == thrower)
                                          throwAs (round % 2 == 0 ? Thrown::badAlloc : Thrown::other);
                                  });

                faults += thrower >= 0 ? 1 : 0;
            }
            catch (const std::exception&)
            {
                faults += thrower < 0 ? 1 : 0;
            }

            for (int part = 0; part < PartWorkers::maxParts; ++part)
                faults += calls[(size_t) part] != (part < numParts ? 1 : 0) ? 1 : 0;
        }
    };

    std::atomic<int> faults { 0 };
    std::thread other (caller, 1, std::ref (faults));
    caller (0, faults);
    other.join();

    EXPECT_EQ (faults.load(), 0);
}

TEST (PartWorkers, TheFirstExceptionThrownIsTheOneThatComesOut)
{
    // Two parts throw, the second well after the first: on the caller's part
    // and on a thread's, in either order.
    struct Case
    {
        int first, second;
    };

    for (auto c : { Case { 0, 2 }, Case { 2, 0 }, Case { 1, 3 }, Case { 3, 1 } })
    {
        SCOPED_TRACE (juce::String (c.first) + " before " + juce::String (c.second));
        std::atomic<bool> firstThrown { false };

        try
        {
            PartWorkers::run (PartWorkers::maxParts, [&] (int part)
                              {
                                  if (part == c.first)
                                  {
                                      firstThrown = true;
                                      throw std::bad_alloc();
                                  }

                                  if (part == c.second)
                                  {
                                      while (! firstThrown)
                                          std::this_thread::yield();

                                      std::this_thread::sleep_for (std::chrono::milliseconds (300));
                                      throw std::runtime_error ("second");
                                  }
                              });
            ADD_FAILURE() << "nothing thrown";
        }
        catch (const std::bad_alloc&)
        {
        }
        catch (const std::exception& e)
        {
            ADD_FAILURE() << "the second came out: " << e.what();
        }
    }
}

TEST (PartWorkers, AThreadThatCannotBeStartedLeavesItsPartToTheCaller)
{
    // The threads start in turn until one cannot: the parts of that one and
    // of those behind it run on the caller, once each, also when one of them
    // throws; the next run tries the start again, and once the system has
    // threads again they take their parts.
    struct Case
    {
        const char* name;
        std::set<int> failing; // thread numbers whose start fails
        int started; // the threads that run
    };

    const Case cases[] = { { "none starts", { 1, 2, 3 }, 0 }, { "the second fails", { 2 }, 1 }, { "the third fails", { 3 }, 2 } };
    const auto caller = std::this_thread::get_id();

    struct Run
    {
        std::array<int, PartWorkers::maxParts> calls {};
        std::array<std::thread::id, PartWorkers::maxParts> ranOn {};
        bool thrown = false;
    };

    auto runParts = [] (int thrower)
    {
        Run r;

        try
        {
            PartWorkers::run (PartWorkers::maxParts, [&r, thrower] (int part)
                              {
                                  ++r.calls[(size_t) part];
                                  r.ranOn[(size_t) part] = std::this_thread::get_id();

                                  if (part == thrower)
                                      throw std::bad_alloc();
                              });
        }
        catch (const std::bad_alloc&)
        {
            r.thrown = true;
        }

        return r;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        testsupport::FailingThreadStarts failing ([&c] (int number)
                                                  { return c.failing.count (number) > 0; });

        // A whole run, then one where the caller's own part throws, then one
        // where the last part (always one the caller took over) throws.
        for (const int thrower : { -1, 0, PartWorkers::maxParts - 1 })
        {
            SCOPED_TRACE ("part " + juce::String (thrower) + " throws");
            const auto triedBefore = failing.tried.load();
            const auto r = runParts (thrower);

            EXPECT_GT (failing.tried.load(), triedBefore) << "the start is tried again";
            EXPECT_EQ (r.thrown, thrower >= 0);

            for (int part = 0; part < PartWorkers::maxParts; ++part)
            {
                EXPECT_EQ (r.calls[(size_t) part], 1) << part;
                EXPECT_EQ (r.ranOn[(size_t) part] == caller, part == 0 || part > c.started) << part;
            }
        }
    }

    const auto r = runParts (-1);

    for (int part = 1; part < PartWorkers::maxParts; ++part)
    {
        EXPECT_EQ (r.calls[(size_t) part], 1);
        EXPECT_NE (r.ranOn[(size_t) part], caller) << part;
    }
}
