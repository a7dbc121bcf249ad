/*
 * Connects an InstrumentSetup to a simulated instrument, and adds the operations that need the
 * zone record walk or the zone model. attach registers four handlers that pass requests, zone
 * commands, parameters and object messages to answer, takeCommand, the two parameter takers and
 * takeZoneWrite. These run on the instrument's thread, and every path they reach takes the setup's
 * lock. loadImage finds the zone lengths by walking the records and then calls load.
 * takeZoneParameter runs a zone record through the shared zone model and copies back only the
 * bytes the setter changed.
 */
#include "support/InstrumentSetup.h"
#include "support/SimulatedInstrument.h"

#include "object_model/ZoneRecordWalk.h"
#include "object_model/subObjZone.h"
#include "support/InstrumentArpSegment.h"

// Kept apart from the setup so that code without the simulated instrument
// (the benchmarks) can use the setup alone.
namespace testsupport
{
void InstrumentSetup::attach (SimulatedInstrument& instrument)
{
    using Kind = SimulatedInstrument::Kind;

    instrument.setHandler (Kind::objectRequest,
                           [this] (SimulatedInstrument& i, const SimulatedInstrument::Message& m)
                           {
                               // Requests for any other object number are left unanswered by this
                               // handler, and so is an empty answer.
                               if (m.number != setupKind)
                                   return;

                               const auto reply = answer (m.subCode, m.zone);
                               if (! reply.isEmpty())
                                   i.reply (reply);
                           });

    // CC 115 4, CC 111 0, CC 112 operation, the zone in the first word, on MIDI channel 1.
    instrument.setHandler (Kind::command,
                           [this] (SimulatedInstrument&, const SimulatedInstrument::Message& m)
                           {
                               // Only command number 4 on channel 0 with address[1] at 0 counts
                               // here. address[2] carries the operation and the first word carries
                               // the zone.
                               if (m.number == 4 && m.channel == 0 && m.address[1] == 0)
                                   takeCommand (m.address[2], m.words[0]);
                           });

    instrument.setHandler (Kind::parameter,
                           [this] (SimulatedInstrument&, const SimulatedInstrument::Message& m)
                           {
                               const auto& a = m.address;
                               // Each channel-0 parameter goes to both takers, and each one
                               // ignores addresses it does not own.
                               if (m.channel == 0)
                               {
                                   takeArpParameter (a[0], a[1], a[2], a[3], a[4], m.value);
                                   takeZoneParameter (a[0], a[1], a[2], a[3], a[4], m.value);
                               }
                           });

    // Every object message is passed on; takeZoneWrite itself rejects anything that is not a zone
    // write.
    instrument.setHandler (Kind::objectMessage,
                           [this] (SimulatedInstrument&, const SimulatedInstrument::Message& m) { takeZoneWrite (m.bytes); });
}

void InstrumentSetup::loadImage (const juce::MemoryBlock& setupImage)
{
    // The walk may rotate a controller list; only the lengths are taken from it.
    ObjectImage walked (setupImage);
    // The count byte at offset 67 is capped at 16, so a count byte of 20 still walks at most 16
    // records.
    const int count = juce::jmin ((int) walked.readByte (commonBlockStart + commonBlockSize - 1), 16);
    std::vector<int> lengths;

    for (int i = 0, start = firstZoneOffset; i < count; ++i)
    {
        const auto walk = ZoneRecordWalk::walk (walked, start);
        // The walk stops at the first record that does not fit. The zones found so far are loaded,
        // everything after them becomes the tail, and load then writes the smaller count.
        if (! walk.fits)
            break;
        lengths.push_back (walk.getLength());
        start = walk.end;
    }

    load (setupImage, lengths);
}

// The record is walked from offset 0 as an image of its own.
int InstrumentSetup::arpBodyOf (const juce::MemoryBlock& record)
{
    ObjectImage image (record);
    const auto walk = ZoneRecordWalk::walk (image, 0);
    return walk.fits ? walk.arpStart + 1 : -1;
}

void InstrumentSetup::takeArpParameter (int a0, int zone, int a2, int a3, int a4, int value)
{
    const juce::ScopedLock sl (lock);

    if (a0 != 5 || ! juce::isPositiveAndBelow (zone, (int) zones.size()))
        return;

    // A preset is only remembered for getArpPresetSent; the record is left unchanged.
    if (a2 == 0 && a3 == 0 && a4 == 37)
    {
        arpPresetsSent[zone] = value;
        return;
    }

    auto& record = zones[(size_t) zone];
    const int body = arpBodyOf (record);

    // Only a2 5 edits the segment, and only when the record walks whole; any other a2 is dropped.
    if (a2 == 5 && body >= 0)
        InstrumentArpSegment::write (record, body, a3, a4, value);
}

void InstrumentSetup::takeZoneParameter (int a0, int zone, int a2, int a3, int a4, int value)
{
    // (a2, a4) of the editors' zone rows and the zone parameter (a2 0 and 1)
    // or riff parameter (a2 6) they name.
    struct Field
    {
        int a2, a4, id;
    };

    // Only the (a2, a4) pairs listed here are handled, and a pair not in the table changes
    // nothing. Entries with a2 6 go to the riff setter, all others to the zone setter.
    static constexpr Field fields[] = {
        { 0, 0, 2 },    { 0, 2, 4 },    { 0, 8, 11 },   { 0, 9, 12 },   { 0, 10, 13 },  { 0, 11, 14 },
        { 0, 14, 93 },  { 0, 15, 17 },  { 0, 16, 18 },  { 0, 17, 19 },  { 0, 18, 21 },  { 0, 19, 22 },
        { 0, 23, 26 },  { 0, 25, 28 },  { 1, 0, 31 },   { 1, 1, 33 },   { 1, 2, 34 },   { 1, 3, 35 },
        { 1, 4, 36 },   { 1, 5, 37 },   { 6, 0, 257 },  { 6, 1, 260 },  { 6, 2, 262 },  { 6, 3, 263 },
        { 6, 4, 264 },  { 6, 5, 265 },  { 6, 6, 266 },  { 6, 7, 267 },  { 6, 8, 268 },  { 6, 9, 269 },
        { 6, 10, 270 }, { 6, 11, 271 }, { 6, 12, 272 }, { 6, 13, 273 }, { 6, 14, 276 }, { 6, 16, 278 },
        { 6, 21, 288 }, { 6, 22, 290 }, { 6, 23, 291 }, { 6, 24, 274 }, { 6, 25, 275 },
    };

    const juce::ScopedLock sl (lock);

    // a3 must be 0 for every field in the table.
    if (a0 != 5 || a3 != 0 || ! juce::isPositiveAndBelow (zone, (int) zones.size()))
        return;

    for (const auto& f : fields)
    {
        if (f.a2 != a2 || f.a4 != a4)
            continue;

        // The model finds the field; only the field's bytes change here (the
        // model may tidy other parts of a record it reads).
        auto& held = zones[(size_t) zone];
        // A single model instance is reused for every zone and every call; the lock keeps the
        // calls from overlapping.
        auto& record = *zoneModel;
        record.setImage (held);
        juce::MemoryBlock before, after;
        // The baseline is taken from the model after it has read the record, so bytes the model
        // alters merely by reading are not copied back.
        record.getImage (before);

        if (a2 == 6)
            record.setRiffParameter (f.id, value);
        else
            record.setZoneParameter (f.id, value);

        record.getImage (after);

        // Only bytes the setter changed are written into the held record, and the held record
        // never grows.
        for (size_t i = 0; i < juce::jmin (held.getSize(), after.getSize()); ++i)
            if (before[i] != after[i])
                held[i] = after[i];

        // The first matching entry ends the search.
        return;
    }
}

int InstrumentSetup::getArpPresetSent (int zone) const
{
    const juce::ScopedLock sl (lock);
    const auto found = arpPresetsSent.find (zone);
    // A zone with no preset sent reads 0.
    return found == arpPresetsSent.end() ? 0 : found->second;
}
} // namespace testsupport
