// Factory songs: a name, tempo, meter and a short list of note events
// (tick, note, velocity, length) that make a drum and bass groove.
#include "FactoryGenerator.h"

namespace factorygen
{
namespace
{
struct SongPlan
{
    const char* name;
    int tempo;
    int beatsPerBar;
    int bars;
    int swing; // percent of an eighth the offbeats are late
};

// clang-format off
const SongPlan songs[] =
{
    { "Pop Groove 100",   100, 4, 2,  0 },
    { "Rock Beat 120",    120, 4, 2,  0 },
    { "Shuffle Blues 92",  92, 4, 2, 33 },
    { "Funk Sixteenths",  104, 4, 1,  0 },
    { "Waltz 150",        150, 3, 4,  0 },
    { "Bossa 132",        132, 4, 2,  0 },
    { "Ballad 70",         70, 4, 2,  0 },
    { "House 124",        124, 4, 2,  0 },
    { "Hip Hop 90",        90, 4, 2, 20 },
    { "Six Eight 110",    110, 6, 2,  0 },
};
// clang-format on

constexpr int ticksPerBeat = 96;
constexpr int eventSize = 6;
constexpr int headerSize = 30;

juce::MemoryBlock makeSong (const SongPlan& s, int)
{
    // Kick on every beat, snare on the even beats, hats on the eighths, bass on one.
    struct Event
    {
        int tick, note, velocity, length;
    };
    juce::Array<Event> events;

    for (int bar = 0; bar < s.bars; ++bar)
    {
        for (int beat = 0; beat < s.beatsPerBar; ++beat)
        {
            const int t = (bar * s.beatsPerBar + beat) * ticksPerBeat;
            events.add ({ t, 36, beat == 0 ? 120 : 100, 24 });

            if (beat % 2 == 1)
                events.add ({ t, 38, 110, 24 });

            events.add ({ t, 42, 80, 12 });
            events.add ({ t + ticksPerBeat / 2 + s.swing * ticksPerBeat / 200, 42, 60, 12 });

            if (beat == 0)
                events.add ({ t, 28 + bar % 3 * 5, 100, ticksPerBeat });
        }
    }

    ObjectBytes b (headerSize + events.size() * eventSize);
    b.name (0, s.name)
        .be16 (20, s.tempo * 100)
        .byte (22, s.beatsPerBar)
        .byte (23, 4)
        .be16 (24, s.bars)
        .be16 (26, ticksPerBeat)
        .be16 (28, events.size());

    int e = headerSize;
    for (auto& ev : events)
    {
        b.be16 (e, ev.tick).byte (e + 2, ev.note).byte (e + 3, ev.velocity).be16 (e + 4, ev.length);
        e += eventSize;
    }

    return b.block();
}
} // namespace

GeneratedBank makeSongBank()
{
    BankImageWriter w (ObjectType::song);
    addObjects (w, 1, songs, makeSong);
    return w.finishWithEmptyRecordsTo (lastRecordNumber);
}
} // namespace factorygen
