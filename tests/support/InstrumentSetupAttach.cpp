#include "support/InstrumentSetup.h"
#include "support/SimulatedInstrument.h"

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

    instrument.setHandler (Kind::objectMessage,
                           [this] (SimulatedInstrument&, const SimulatedInstrument::Message& m) { takeZoneWrite (m.bytes); });
}
} // namespace testsupport
