#include "object_model/StreamPieceReader.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <condition_variable>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace
{
constexpr size_t ringPieces = 4;

void pauseOnce() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

/** Waits for the other side: a piece takes some microseconds, so a short spin
    first, then the core is given up between looks. */
template <typename Condition>
void spinUntil (Condition&& isDone)
{
    for (int spins = 0; ! isDone(); ++spins)
    {
        if (spins < 200)
            pauseOnce();
        else
            std::this_thread::yield();
    }
}

/** The buffers between the reading and the consuming side. Piece i goes into
    buffer i % count; `filled` and `emptied` count the pieces each side is done
    with, and hand the buffers and lengths over (release / acquire). */
struct PieceRing
{
    PieceRing (size_t pieces, size_t size) : count (pieces), pieceBytes (size), buffers (pieces * size), lengths ((size_t) pieces) {}

    char* buffer (size_t piece) const noexcept { return buffers.get() + (piece % count) * pieceBytes; }
    int& length (size_t piece) noexcept { return lengths[piece % count]; }

    const size_t count, pieceBytes;
    juce::HeapBlock<char> buffers;
    juce::HeapBlock<int> lengths;
    std::atomic<size_t> filled { 0 }, emptied { 0 };
    std::atomic<bool> abandoned { false }; // the other side failed: stop waiting
    std::exception_ptr helperFailure;
};

void fillPieces (juce::InputStream& source, size_t numBytes, PieceRing& ring)
{
    size_t total = 0;

    for (size_t i = 0;; ++i)
    {
        spinUntil ([&]
                   { return i < ring.emptied.load (std::memory_order_acquire) + ring.count
                            || ring.abandoned.load (std::memory_order_acquire); });

        if (ring.abandoned.load (std::memory_order_acquire))
            return;

        const auto got = source.read (ring.buffer (i), (int) std::min (ring.pieceBytes, numBytes - total));
        ring.length (i) = got;
        ring.filled.store (i + 1, std::memory_order_release);

        if (got <= 0)
            return;

        total += (size_t) got;

        if (total >= numBytes)
            return;
    }
}

size_t emptyPieces (size_t numBytes, PieceRing& ring, const StreamPieceReader::Consumer& consumer)
{
    size_t position = 0;

    for (size_t i = 0; position < numBytes; ++i)
    {
        spinUntil ([&]
                   { return ring.filled.load (std::memory_order_acquire) > i
                            || ring.abandoned.load (std::memory_order_acquire); });

        if (ring.filled.load (std::memory_order_acquire) <= i)
            break;

        const auto got = ring.length (i);

        if (got <= 0)
            break;

        consumer (position, ring.buffer (i), (size_t) got);
        position += (size_t) got;
        ring.emptied.store (i + 1, std::memory_order_release);
    }

    return position;
}

/** The one helper thread of the overlapped reads. Starting a thread costs
    far more here than a whole load, so it is started once, on the first large
    load, and sleeps between loads; a load finding it busy reads alone. */
class PieceHelper
{
public:
    static PieceHelper& instance()
    {
        static PieceHelper helper;
        return helper;
    }

    ~PieceHelper()
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            quitting = true;
        }

        wake.notify_one();

        if (thread.joinable())
            thread.join();
    }

    /** Hands the job to the helper; false when it is busy or cannot be started. */
    bool tryStart (std::function<void()> newJob)
    {
        if (busy.exchange (true, std::memory_order_acquire))
            return false;

        {
            const std::lock_guard<std::mutex> guard (mutex);

            if (! thread.joinable())
            {
                try
                {
                    thread = std::thread ([this] { run(); });
                }
                catch (const std::system_error&)
                {
                    busy.store (false, std::memory_order_release);
                    return false;
                }
            }

            job = std::move (newJob);
            done.store (false, std::memory_order_relaxed);
        }

        wake.notify_one();
        return true;
    }

    void waitUntilDone()
    {
        spinUntil ([this] { return done.load (std::memory_order_acquire); });
        busy.store (false, std::memory_order_release);
    }

private:
    PieceHelper() = default;

    void run()
    {
        std::unique_lock<std::mutex> guard (mutex);

        for (;;)
        {
            wake.wait (guard, [this] { return quitting || job != nullptr; });

            if (job == nullptr)
                return;

            auto current = std::move (job);
            job = nullptr;
            guard.unlock();
            current();
            done.store (true, std::memory_order_release);
            guard.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> job;
    bool quitting = false;
    std::thread thread;
    std::atomic<bool> busy { false }, done { false };
};
} // namespace

size_t StreamPieceReader::read (juce::InputStream& source, size_t numBytes, const Consumer& consumer)
{
    return read (source, numBytes, consumer, numBytes >= overlapFrom);
}

size_t StreamPieceReader::read (juce::InputStream& source, size_t numBytes, const Consumer& consumer, bool overlapped)
{
    if (numBytes == 0)
        return 0;

    return overlapped ? readOverlapped (source, numBytes, consumer) : readAlone (source, numBytes, consumer);
}

size_t StreamPieceReader::readAlone (juce::InputStream& source, size_t numBytes, const Consumer& consumer)
{
    const auto size = std::min (pieceSize, numBytes);
    juce::HeapBlock<char> piece (size);
    size_t bytesRead = 0;

    while (bytesRead < numBytes)
    {
        const auto got = source.read (piece, (int) std::min (size, numBytes - bytesRead));

        if (got <= 0)
            break;

        consumer (bytesRead, piece, (size_t) got);
        bytesRead += (size_t) got;
    }

    return bytesRead;
}

size_t StreamPieceReader::readOverlapped (juce::InputStream& source, size_t numBytes, const Consumer& consumer)
{
    // The helper reads the next pieces while this thread copies the last one
    // on, so that a large load costs about one of the two rather than both.
    PieceRing ring (ringPieces, pieceSize);
    size_t consumed = 0;

    const bool started = PieceHelper::instance().tryStart ([&]
                                                           {
                                                               try
                                                               {
                                                                   fillPieces (source, numBytes, ring);
                                                               }
                                                               catch (...)
                                                               {
                                                                   ring.helperFailure = std::current_exception();
                                                                   ring.abandoned.store (true, std::memory_order_release);
                                                               }
                                                           });

    if (! started)
        return readAlone (source, numBytes, consumer);

    try
    {
        consumed = emptyPieces (numBytes, ring, consumer);
    }
    catch (...)
    {
        ring.abandoned.store (true, std::memory_order_release);
        PieceHelper::instance().waitUntilDone();
        throw;
    }

    PieceHelper::instance().waitUntilDone();

    if (ring.helperFailure != nullptr)
        std::rethrow_exception (ring.helperFailure);

    return consumed;
}
