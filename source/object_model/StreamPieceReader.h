#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Reads a stream in pieces through a few buffers used again and again and
    hands each piece, in order, to a consumer (which copies it on while it is
    still in the cache).

    The pieces are the same whichever way they are read: each read asks for
    the rest or a piece's worth, whichever is less, and the first read that
    gives nothing ends it, so a stream that fails or ends early leaves exactly
    the bytes it gave. */
class StreamPieceReader
{
public:
    using Consumer = std::function<void (size_t position, const char* piece, size_t count)>;

    /** Reads up to numBytes and returns how many were read. From
        overlapFrom bytes on, the reading runs beside the consumer. */
    static size_t read (juce::InputStream& source, size_t numBytes, const Consumer& consumer);

    /** The same, overlapped or on the calling thread alone as asked. */
    static size_t read (juce::InputStream& source, size_t numBytes, const Consumer& consumer, bool overlapped);

    static constexpr size_t pieceSize = 256 * 1024;
    static constexpr size_t overlapFrom = 1024 * 1024;

private:
    static size_t readAlone (juce::InputStream& source, size_t numBytes, const Consumer& consumer);
    static size_t readOverlapped (juce::InputStream& source, size_t numBytes, const Consumer& consumer);
};
