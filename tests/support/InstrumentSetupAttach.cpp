#include "support/InstrumentSetup.h"
#include "support/SimulatedInstrument.h"

#include "object_model/ZoneRecordWalk.h"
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
                               if (m.number == 4 && m.channel == 0 && m.address[1] == 0)
                                   takeCommand (m.address[2], m.words[0]);
                           });

    instrument.setHandler (Kind::parameter,
                           [this] (SimulatedInstrument&, const SimulatedInstrument::Message& m)
                           {
                               const auto& a = m.address;
                               if (m.channel == 0)
                                   takeArpParameter (a[0], a[1], a[2], a[3], a[4], m.value);
                           });

    instrument.setHandler (Kind::objectMessage,
                           [this] (SimulatedInstrument&, const SimulatedInstrument::Message& m) { takeZoneWrite (m.bytes); });
}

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

    if (a2 == 0 && a3 == 0 && a4 == 37)
    {
        arpPresetsSent[zone] = value;
        return;
    }

    auto& record = zones[(size_t) zone];
    const int body = arpBodyOf (record);

    if (a2 == 5 && body >= 0)
        InstrumentArpSegment::write (record, body, a3, a4, value);
}

int InstrumentSetup::getArpPresetSent (int zone) const
{
    const juce::ScopedLock sl (lock);
    const auto found = arpPresetsSent.find (zone);
    return found == arpPresetsSent.end() ? 0 : found->second;
}
} // namespace testsupport
