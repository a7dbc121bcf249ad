#include "object_model/PartWorkers.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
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
            ++generation;
        }

        wake.notify_all();
        part (0);

        std::unique_lock<std::mutex> sl (mutex);
        done.wait (sl, [this]
                   { return partsLeft == 0; });
        job = nullptr;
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

            (*part) (index);

            const std::lock_guard<std::mutex> sl (mutex);

            if (--partsLeft == 0)
                done.notify_one();
        }
    }

    std::mutex runTurn, mutex;
    std::condition_variable wake, done;
    std::vector<std::thread> threads;
    const std::function<void (int)>* job = nullptr;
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
