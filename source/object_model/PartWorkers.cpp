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
    ~Workers() { endThreads(); }

    void setThreadStartHook (PartWorkers::ThreadStartHook hook)
    {
        const std::lock_guard<std::mutex> turn (runTurn);
        endThreads();
        startHook = std::move (hook);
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
        int threadParts = 0;
        {
            const std::lock_guard<std::mutex> sl (mutex);
            startThreads();
            threadParts = std::min ((int) threads.size(), numParts - 1);
            job = &part;
            partsInJob = numParts;
            partsLeft = threadParts;
            failure = nullptr;
            ++generation;
        }

        wake.notify_all();

        // Part 0, then the parts no thread could take. The threads use part
        // and whatever its frame holds until they are done: a part that throws
        // here must not unwind the caller before that.
        for (int index = 0; index < numParts; index = index == 0 ? threadParts + 1 : index + 1)
        {
            try
            {
                part (index);
            }
            catch (...)
            {
                auto failed = std::current_exception();
                const std::lock_guard<std::mutex> sl (mutex);
                keepFirst (failed);
            }
        }

        std::unique_lock<std::mutex> sl (mutex);
        done.wait (sl, [this]
                   { return partsLeft == 0; });
        job = nullptr;
        auto failed = std::exchange (failure, nullptr);
        sl.unlock();

        if (failed != nullptr)
            std::rethrow_exception (failed);
    }

private:
    /** Starts the threads not running yet, in order, until one cannot be
        started (no thread or no memory to spare): its part and those behind
        it go to the caller, and the next run tries again. mutex held. */
    void startThreads()
    {
        while ((int) threads.size() < PartWorkers::maxParts - 1)
        {
            const int index = (int) threads.size() + 1;

            try
            {
                if (startHook != nullptr)
                    startHook (index);

                threads.emplace_back ([this, index, seen = generation]
                                      { workLoop (index, seen); });
            }
            catch (const std::exception&)
            {
                return;
            }
        }
    }

    /** Ends and forgets every thread; no run may be going on. */
    void endThreads()
    {
        {
            const std::lock_guard<std::mutex> sl (mutex);
            quitting = true;
        }

        wake.notify_all();

        for (auto& t : threads)
            t.join();

        const std::lock_guard<std::mutex> sl (mutex);
        threads.clear();
        quitting = false;
    }

    /** seen: the run the thread was started in, not yet under way. */
    void workLoop (int index, unsigned long seen)
    {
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
    PartWorkers::ThreadStartHook startHook; // set and used with runTurn held
    const std::function<void (int)>* job = nullptr;
    std::exception_ptr failure; // the first a part of the job threw
    unsigned long generation = 0;
    int partsInJob = 0, partsLeft = 0;
    bool quitting = false;
};

Workers& sharedWorkers()
{
    static Workers w;
    return w;
}
} // namespace

void PartWorkers::run (int numParts, const std::function<void (int)>& part)
{
    sharedWorkers().run (numParts, part);
}

void PartWorkers::setThreadStartHook (ThreadStartHook hook)
{
    sharedWorkers().setThreadStartHook (std::move (hook));
}
