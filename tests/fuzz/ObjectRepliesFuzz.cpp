// The instrument's answers to the object protocol while a bulk receive runs.
#include "fuzz/FuzzTarget.h"
#include "fuzz/FuzzTargets.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "transfer/BulkReceiveSequence.h"
#include "transfer/FIFO_Class.h"

namespace fuzz
{
//==============================================================================
// A type byte, a first id (16 bits) and a count byte start the sequence; then
// records of a route byte, a 16-bit length and the message. Route bit 0 puts
// the engine's 07 46 07 00 in front; bits 1-2 choose the sequence's own reply
// handler, the reply mailbox, or the model's handler outside a transfer.
void fuzzObjectReplies (const juce::uint8* data, size_t size)
{
    auto& engine = sharedEngine();
    auto& model = engine.model;

    InputReader in (data, size);
    const auto type = bankTypeOf (in.byte());
    const auto firstId = in.word();
    const auto count = in.byte();

    BulkReceiveSequence sequence (model, [] (const juce::MemoryBlock&) {});

    if (count == 0)
        sequence.startOne (type, firstId);
    else
        sequence.startRange (type, firstId, firstId + count % 8);

    while (! in.isEmpty())
    {
        const auto route = in.byte();
        const auto body = in.piece ((size_t) in.word());
        // One block of the message's own size, so a read past it is caught.
        const size_t prefix = (route & 1) != 0 ? 4 : 0;
        juce::MemoryBlock message (prefix + body.size);

        if (prefix > 0)
            message.copyFrom ("\x07\x46\x07\x00", 0, prefix);

        if (body.size > 0)
            message.copyFrom (body.data, (int) prefix, body.size);

        switch ((route >> 1) % 3)
        {
            case 0:
                sequence.handleObjectReply (message);
                break;

            case 1:
            {
                model.fifo->storeReply (message);
                juce::MemoryBlock mailbox;
                model.fifo->readMailbox (mailbox);
                sequence.handleObjectReply (mailbox);
                break;
            }

            default:
                model.handleObjectMessage (message);
                break;
        }
    }

    sequence.cancel();
    model.fifo->endTransfer();
    settleEngine (engine);
}
} // namespace fuzz
