#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** The program's outside inputs as fuzz targets. Each target takes one input
    of arbitrary bytes, drives the real code with it and checks what must hold
    for any input. libFuzzer runs them (fuzz/), and the corpus test replays
    every stored input in every build, so a fixed fault stays fixed. */
namespace fuzz
{
struct Target
{
    const char* name; // also the corpus folder under tests/fuzz_corpus/
    void (*run) (const juce::uint8* data, size_t size);
};

/** Every target, in the order the corpus test replays them. */
const std::vector<Target>& allTargets();
const Target* findTarget (const juce::String& name);

/** Releases what the targets keep between inputs (engines, processors), so
    they go before JUCE does. */
void releaseTargets();

/** A broken guarantee: aborts under libFuzzer, so the input is kept as a
    crash; the corpus test reports it as a failure instead. */
void fail (const juce::String& what);
void setFailureHandler (std::function<void (const juce::String&)> handler);

inline void check (bool condition, const char* what)
{
    if (! condition)
        fail (what);
}

/** Reads an input front to back; past its end every read gives zeros. */
class InputReader
{
public:
    InputReader (const juce::uint8* d, size_t n) noexcept : data (d), size (n) {}

    bool isEmpty() const noexcept { return position >= size; }
    size_t remaining() const noexcept { return isEmpty() ? 0 : size - position; }

    int byte() noexcept { return isEmpty() ? 0 : data[position++]; }
    int word() noexcept { return (byte() << 8) | byte(); }
    int int32() noexcept { return (int) (((juce::uint32) word() << 16) | (juce::uint32) word()); }

    /** Up to n bytes where they lie in the input, fewer at its end: for a
        callee that copies them anyway. */
    struct Piece
    {
        const juce::uint8* data;
        size_t size;
    };

    Piece piece (size_t n) noexcept
    {
        n = juce::jmin (n, remaining());
        const Piece p { data + position, n };
        position += n;
        return p;
    }

    /** Up to n bytes in a block of their own, fewer at the end of the input. */
    juce::MemoryBlock bytes (size_t n)
    {
        const auto p = piece (n);
        return juce::MemoryBlock (p.data, p.size);
    }

    juce::MemoryBlock rest() { return bytes (remaining()); }

private:
    const juce::uint8* data;
    size_t size;
    size_t position = 0;
};

/** The targets' shared set-up: the data folder of the running home is empty
    before every input that reads files. */
void clearDataFolder();

/** The same, the folder itself kept: for inputs whose file goes into it
    at once, which would only make it again. */
void emptyDataFolder();

/** Puts an input's bytes into a file as they are (an empty input makes an
    empty file), its folder made as needed. */
void writeInputFile (const juce::File& file, const void* data, size_t size);
} // namespace fuzz
