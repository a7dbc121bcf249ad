/*
 * Connects the peer to a simulated instrument by installing handlers. Object protocol messages and
 * object requests are unframed and passed to answer(), and each reply is framed and sent back.
 * Other object messages are tried as a name write and then as a multi info write. Program
 * parameters go to takeParameter().
 */
#include "support/ObjectProtocolPeer.h"
#include "support/SimulatedInstrument.h"

// Kept apart from the peer so that code without the simulated instrument
// (the benchmarks) can use the peer alone.
namespace testsupport
{
void ObjectProtocolPeer::attach (SimulatedInstrument& instrument)
{
    auto respond = [this] (SimulatedInstrument& inst, const SimulatedInstrument::Message& message)
    {
        for (auto& reply : answer (unframe (message.bytes)))
            inst.reply (frame (reply));
    };

    instrument.setHandler (SimulatedInstrument::Kind::objectProtocol, respond);
    instrument.setHandler (SimulatedInstrument::Kind::objectRequest, respond);
    instrument.setHandler (SimulatedInstrument::Kind::objectMessage,
                           [this] (SimulatedInstrument&, const SimulatedInstrument::Message& message)
                           {
                               const auto block = unframe (message.bytes);
                               // Whenever the name write stores nothing, the same block is offered
                               // as a multi info write.
                               if (! takeNameWrite (block))
                                   takeMultiInfoWrite (block);
                           });
    instrument.setHandler (SimulatedInstrument::Kind::parameter,
                           [this] (SimulatedInstrument&, const SimulatedInstrument::Message& message)
                           { takeParameter (message.channel, message.address, message.value); });
}
} // namespace testsupport
