// Factory keymaps: a name and one entry per MIDI note (sample, tuning, level).
#include "FactoryGenerator.h"

namespace factorygen
{
namespace
{
// clang-format off
const char* const keyMapNames[] =
{
    "Grand Piano", "Studio Piano", "Upright Piano", "Tine Piano", "Reed Piano",
    "Clavinet", "Harpsichord", "Celesta", "Drawbar Organ", "Combo Organ",
    "Pipe Organ", "String Section", "Analog Pad", "Vocal Choir", "Saw Wave",
    "Square Wave", "Brass Section", "Flute", "Mallets", "Nylon Guitar",
    "Electric Guitar", "Electric Bass", "Drum Kit", "Machine Kit",
};
// clang-format on

constexpr int numNotes = 128;
constexpr int entrySize = 4;
constexpr int entriesStart = 24;

juce::MemoryBlock makeKeyMap (const char* name, int index)
{
    ObjectBytes b (entriesStart + numNotes * entrySize);
    b.name (0, name).be16 (20, 1).be16 (22, numNotes);

    // Every sample covers a few notes; a new one starts each third of an octave.
    const int notesPerSample = 4 + index % 3;

    for (int note = 0; note < numNotes; ++note)
    {
        const int e = entriesStart + note * entrySize;
        b.be16 (e, index * 100 + note / notesPerSample).byte (e + 2, (note % notesPerSample) * 8).byte (e + 3, 100);
    }

    return b.block();
}
} // namespace

GeneratedBank makeKeyMapBank()
{
    BankImageWriter w (ObjectType::keyMap);
    addObjects (w, 1, keyMapNames, makeKeyMap);
    return w.finishWithEmptyRecordsTo (lastRecordNumber);
}
} // namespace factorygen
