#pragma once

#include "BankImageWriter.h"
#include "object_model/PartWorkers.h"
#include "object_model/RecordTagScanner.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <system_error>

namespace testsupport
{
/** A program bank of 3000 programs (about 2.7 MB): many of the loader's
    pieces, so that it is read on all the loader's threads and a failure can
    come in any piece. */
inline juce::MemoryBlock largeProgramBank()
{
    factorygen::BankImageWriter w (ObjectType::program);

    for (int n = 1; n <= 3000; ++n)
    {
        factorygen::ObjectBytes program (880);
        program.name (0, "Program " + juce::String (n)).byte (30, n % 15);

        for (int i = 40; i < program.size(); ++i)
            program.byte (i, (i * 31 + n) & 0xff);

        w.addObject (n, program.block());
    }

    return w.getImage();
}

/** Makes the scanners' tag lists fail to grow, after count growths, while it
    lasts (see RecordTagScanner): a bank load runs out of memory. */
struct FailingTagListGrowths
{
    explicit FailingTagListGrowths (int count) { RecordTagScanner::failTagListGrowthsAfter (count); }
    ~FailingTagListGrowths() { RecordTagScanner::failTagListGrowthsAfter (-1); }
};

/** While it lasts, the loader's threads that fails names cannot be started
    (std::system_error, as from a system out of threads); the threads already
    running are ended first. Counts the starts tried. */
struct FailingThreadStarts
{
    explicit FailingThreadStarts (std::function<bool (int threadNumber)> fails)
    {
        PartWorkers::setThreadStartHook ([this, fails = std::move (fails)] (int threadNumber)
                                         {
                                             ++tried;

                                             if (fails (threadNumber))
                                                 throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again));
                                         });
    }

    ~FailingThreadStarts() { PartWorkers::setThreadStartHook (nullptr); }

    std::atomic<int> tried { 0 };

    JUCE_DECLARE_NON_COPYABLE (FailingThreadStarts)
};
} // namespace testsupport
