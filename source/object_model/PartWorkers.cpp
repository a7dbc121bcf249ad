#include "object_model/PartWorkers.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace
{
class Workers
{
public:
    ~Workers()
    {
        {
            const std::lock_guard<std::mutex> sl (mutex);
            quitting = true;
        }

        wake.notify_all();

        for (auto& t : threads)
            t.join();
    }

    void run (int numParts, const std::function<void (int)>& part)
    {
        numParts = std::clamp (numParts, 1, PartWorkers::maxParts);

        if (numParts == 1)
        {
            part (0);
            return;
        }

        const std::lock_guard<std::mutex> turn (runTurn);
        {
            const std::lock_guard<std::mutex> sl (mutex);

            while ((int) threads.size() < PartWorkers::maxParts - 1)
                threads.emplace_back ([this, index = (int) threads.size() + 1]
                                      { workLoop (index); });

            job = &part;
            partsInJob = numParts;
            partsLeft = numParts - 1;
            failure = nullptr;
            ++generation;
        }

        wake.notify_all();

        // The threads use part and whatever its frame holds until they are
        // done: a part that throws here must not unwind the caller before that.
        std::exception_ptr failed;

        try
        {
            part (0);
        }
        catch (...)
        {
            failed = std::current_exception();
        }

        std::unique_lock<std::mutex> sl (mutex);
        keepFirst (failed);
        done.wait (sl, [this]
                   { return partsLeft == 0; });
        job = nullptr;
        failed = std::exchange (failure, nullptr);
        sl.unlock();

        if (failed != nullptr)
            std::rethrow_exception (failed);
    }

private:
    void workLoop (int index)
    {
        unsigned long seen = 0;

        for (;;)
        {
            const std::function<void (int)>* part = nullptr;
            {
                std::unique_lock<std::mutex> sl (mutex);
                wake.wait (sl, [&]
                           { return quitting || generation != seen; });

                if (quitting)
                    return;

                seen = generation;

                if (index >= partsInJob)
                    continue;

                part = job;
            }

            // Thrown out of a thread, it would end the program: the caller gets it.
            std::exception_ptr failed;

            try
            {
                (*part) (index);
            }
            catch (...)
            {
                failed = std::current_exception();
            }

            const std::lock_guard<std::mutex> sl (mutex);
            keepFirst (failed);

            if (--partsLeft == 0)
                done.notify_one();
        }
    }

    /** Keeps a part's exception unless an earlier one is kept; mutex held. */
    void keepFirst (std::exception_ptr& failed) noexcept
    {
        if (failed != nullptr && failure == nullptr)
            failure = std::move (failed);

        failed = nullptr;
    }

    std::mutex runTurn, mutex;
    std::condition_variable wake, done;
    std::vector<std::thread> threads;
    const std::function<void (int)>* job = nullptr;
    std::exception_ptr failure; // the first a part of the job threw
    unsigned long generation = 0;
    int partsInJob = 0, partsLeft = 0;
    bool quitting = false;
};
} // namespace

void PartWorkers::run (int numParts, const std::function<void (int)>& part)
{
    static Workers workers;
    workers.run (numParts, part);
}
