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
                               {
                                   takeArpParameter (a[0], a[1], a[2], a[3], a[4], m.value);
                                   takeZoneHeaderParameter (a[0], a[1], a[2], a[3], a[4], m.value);
                               }
                           });

    instrument.setHandler (Kind::objectMessage,
                           [this] (SimulatedInstrument&, const SimulatedInstrument::Message& m) { takeZoneWrite (m.bytes); });
}

void InstrumentSetup::loadImage (const juce::MemoryBlock& setupImage)
{
    // The walk may rotate a controller list; only the lengths are taken from it.
    ObjectImage walked (setupImage);
    const int count = juce::jmin ((int) walked.readByte (commonBlockStart + commonBlockSize - 1), 16);
    std::vector<int> lengths;

    for (int i = 0, start = firstZoneOffset; i < count; ++i)
    {
        const auto walk = ZoneRecordWalk::walk (walked, start);
        if (! walk.fits)
            break;
        lengths.push_back (walk.getLength());
        start = walk.end;
    }

    load (setupImage, lengths);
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

void InstrumentSetup::takeZoneHeaderParameter (int a0, int zone, int a2, int a3, int a4, int value)
{
    // (a4, record byte) of the header fields the instrument takes here.
    constexpr std::pair<int, int> headerBytes[] = { { 15, 18 }, { 16, 19 } };
    const juce::ScopedLock sl (lock);

    if (a0 != 5 || a2 != 0 || a3 != 0 || ! juce::isPositiveAndBelow (zone, (int) zones.size()))
        return;

    for (auto [address, byte] : headerBytes)
        if (a4 == address && byte < (int) zones[(size_t) zone].getSize())
            zones[(size_t) zone][(size_t) byte] = (char) value;
}

int InstrumentSetup::getArpPresetSent (int zone) const
{
    const juce::ScopedLock sl (lock);
    const auto found = arpPresetsSent.find (zone);
    return found == arpPresetsSent.end() ? 0 : found->second;
}
} // namespace testsupport
