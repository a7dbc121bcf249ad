#pragma once

#include <functional>

/** A few threads kept asleep for work that splits into parts done at once,
    such as reading one large file in pieces: waking a kept thread costs a
    fraction of starting one.

    run hands parts 1 to n - 1 to the threads, does part 0 itself and returns
    when all are done, so that everything the parts wrote is then visible to
    the caller. Calls from several threads take turns. The threads start on the
    first call that has parts for them; a thread the system cannot start leaves
    its part to the caller, and is tried again on the next call. */
class PartWorkers
{
public:
    /** The most parts one run does at once: the caller and three threads. */
    static constexpr int maxParts = 4;

    /** Calls part (0) to part (numParts - 1), numParts clamped to 1..maxParts.
        The caller does part 0 and, one after the other, the parts of threads
        that could not be started: a part must not wait for another. A part may
        throw: run still calls every other part, waits for all to finish and
        then throws the first exception any part threw, on the caller's
        thread; the threads stay ready for the next call. */
    static void run (int numParts, const std::function<void (int)>& part);

    /** Called with a thread's number (1 to maxParts - 1) before that thread is
        started; a hook that throws makes the start fail, as std::thread throws
        std::system_error when the system has no thread to give. Setting it ends
        the threads started so far, once no call is running, so that the next
        call starts them again through it. Null, as in normal use, costs
        nothing: tests fail thread starts with it. */
    using ThreadStartHook = std::function<void (int threadNumber)>;
    static void setThreadStartHook (ThreadStartHook hook);
};
