#pragma once

#include <functional>

/** A few threads kept asleep for work that splits into parts done at once,
    such as reading one large file in pieces: waking a kept thread costs a
    fraction of starting one.

    run hands parts 1 to n - 1 to the threads, does part 0 itself and returns
    when all are done, so that everything the parts wrote is then visible to
    the caller. Calls from several threads take turns. The threads start on the
    first call that has parts for them. */
class PartWorkers
{
public:
    /** The most parts one run does at once: the caller and three threads. */
    static constexpr int maxParts = 4;

    /** Calls part (0) to part (numParts - 1), numParts clamped to 1..maxParts.
        A part may throw: run still waits for every other part to finish and
        then throws the first exception any part threw, on the caller's
        thread; the threads stay ready for the next call. Throws before any
        part has run when a thread cannot be started. */
    static void run (int numParts, const std::function<void (int)>& part);
};
