// Factory multi info texts: the descriptions of the factory setups, by setup
// number. The at sign marks a line break.
#include "FactoryGenerator.h"

namespace factorygen
{
namespace
{
// The setup the text belongs to, which here is also its record number.
struct InfoPlan
{
    int setupNumber;
    const char* text;
};

// clang-format off
const InfoPlan infos[] =
{
    { 1,  "Grand piano layered with warm strings@strings fade in on the mod wheel" },
    { 2,  "Finger bass below C3, grand piano above@sustain pedal on the piano only" },
    { 3,  "Drawbar organ left hand, saw lead right@rotary speed on the wheel" },
    { 4,  "Analog pad with bells on top@bells follow velocity" },
    { 5,  "Brass section stacked over a synth brass@swell with the expression pedal" },
    { 6,  "Drum kit on channel 10, bass and keys split" },
    { 7,  "Orchestral tutti across the whole keyboard" },
    { 8,  "Pluck arpeggio over a slow pad@arpeggiator latched" },
    { 9,  "Piano, upright bass split and brushes" },
    { 10, "Evolving pads and rain effects@long release" },
    { 11, "Pad under a soft grand" },
    { 12, "Clav right hand with finger bass left" },
    { 13, "Choir and strings layered" },
    { 14, "Three FM voices stacked" },
    { 15, "Nylon guitar split with electric piano" },
    { 16, "Default live setup@one zone per channel" },
    { 4096, "User split for the live set" },
    { 4097, "User layer" },
};
// clang-format on
} // namespace

GeneratedBank makeMultiInfoBank()
{
    BankImageWriter w (ObjectType::multiInfo);

    // Entries must stay in ascending setupNumber order. Records are written in the order added,
    // and the empty records in front of an entry cover only numbers not yet added.
    for (auto& info : infos)
    {
        // For setup 1 the range is empty; for setup 4096 it adds 17 to 4095.
        w.addEmptyRecords (1, info.setupNumber - 1);
        const auto text = juce::String (info.text);
        // The object is the text's bytes with no terminator. length() counts characters, which
        // equals the byte count for these ASCII texts.
        w.addObject (info.setupNumber, juce::MemoryBlock (text.toRawUTF8(), (size_t) text.length()));
    }

    // Pads the records after 4097 up to 8192, so finish() needs no range of its own.
    w.addEmptyRecords (1, lastRecordNumber);
    return w.finish();
}
} // namespace factorygen
