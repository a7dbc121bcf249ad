/*
 * Simulates the instrument on a fake MIDI backend. An output observer queues the bytes the system
 * sends on one port, and a worker thread decodes them into Messages by kind, records each one, and
 * runs the handler registered for that kind. Handlers answer through reply(), which applies the
 * set delay and fault before injecting bytes on the return port. One lock guards the queue, the
 * received log, the handlers, the fault settings and the identity. Parsing state (running status,
 * partial SysEx, per-channel controller sequences) is touched only by the worker thread.
 */
#include "support/SimulatedInstrument.h"

namespace testsupport
{
SimulatedInstrument::SimulatedInstrument (FakeMidiBackend& b, juce::String from, juce::String to)
    : juce::Thread ("simulated instrument"), backend (b), fromSystem (std::move (from)), toSystem (std::move (to))
{
    // Identity requests are answered by default; setHandler can replace this.
    handlers[Kind::identityRequest] = [] (SimulatedInstrument& instrument, const Message&)
    {
        instrument.reply (instrument.identityReply());
    };

    // Only bytes sent to the fromSystem port are queued here; decoding happens later on this
    // object's thread.
    observerId = backend.addOutputObserver ([this] (const juce::String& identifier, const juce::MemoryBlock& bytes)
                                            {
                                                if (identifier == fromSystem)
                                                    hear (bytes);
                                            });
    // The thread starts after the observer is registered, and run() picks up anything already
    // queued.
    startThread();
}

SimulatedInstrument::~SimulatedInstrument()
{
    // The observer is removed first so nothing more is queued while the thread stops; stopThread
    // waits up to 5000 ms.
    backend.removeOutputObserver (observerId);
    stopThread (5000);
}

void SimulatedInstrument::setHandler (Kind kind, Handler handler)
{
    const juce::ScopedLock sl (lock);
    handlers[kind] = std::move (handler);
}

SimulatedInstrument::Handler SimulatedInstrument::getHandler (Kind kind) const
{
    const juce::ScopedLock sl (lock);
    const auto found = handlers.find (kind);
    // A copy, or an empty Handler when none is set for the kind.
    return found != handlers.end() ? found->second : Handler();
}

void SimulatedInstrument::setReplyFault (ReplyFault f)
{
    const juce::ScopedLock sl (lock);
    fault = f;
}

void SimulatedInstrument::setReplyDelay (int milliseconds)
{
    const juce::ScopedLock sl (lock);
    replyDelay = milliseconds;
}

void SimulatedInstrument::setIdentity (int familyLow, int familyHigh, int memberLow, int memberHigh)
{
    const juce::ScopedLock sl (lock);
    identity = { familyLow, familyHigh, memberLow, memberHigh };
}

juce::MemoryBlock SimulatedInstrument::identityRequest()
{
    return bytesOf ({ 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 });
}

juce::MemoryBlock SimulatedInstrument::identityReply() const
{
    // The identity values are inserted unchanged, so each must stay below 128 to remain a data
    // byte.
    const juce::ScopedLock sl (lock);
    // F0 7E <device> 06 02 <maker 07> <family lo hi> <member lo hi> <version x4> F7
    return bytesOf ({ 0xf0, 0x7e, 0x00, 0x06, 0x02, 0x07, identity[0], identity[1], identity[2], identity[3], 0x01, 0x00, 0x00, 0x00, 0xf7 });
}

std::vector<SimulatedInstrument::Message> SimulatedInstrument::getReceived() const
{
    const juce::ScopedLock sl (lock);
    return received;
}

// Filters a snapshot taken under the lock; messages received meanwhile are not included.
std::vector<SimulatedInstrument::Message> SimulatedInstrument::getReceived (Kind kind) const
{
    std::vector<Message> result;

    for (auto& m : getReceived())
        if (m.kind == kind)
            result.push_back (m);

    return result;
}

void SimulatedInstrument::clearReceived()
{
    const juce::ScopedLock sl (lock);
    received.clear();
}

int SimulatedInstrument::getNumReplies() const
{
    const juce::ScopedLock sl (lock);
    return replies;
}

// Idle means the queue is empty and no block is being decoded. busy covers a block's handlers,
// including any reply delay.
bool SimulatedInstrument::waitUntilIdle (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    for (;;)
    {
        {
            const juce::ScopedLock sl (lock);

            if (heard.empty() && ! busy)
                return true;
        }

        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::sleep (1);
    }
}

// Counts every message of the kind since the last clearReceived, not only the ones that arrive
// during the wait.
bool SimulatedInstrument::waitForReceived (Kind kind, int count, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while ((int) getReceived (kind).size() < count)
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}

//==============================================================================
void SimulatedInstrument::hear (const juce::MemoryBlock& bytes)
{
    {
        const juce::ScopedLock sl (lock);
        heard.push_back (bytes);
    }

    // Wakes run() from its wait instead of letting it time out.
    notify();
}

void SimulatedInstrument::run()
{
    while (! threadShouldExit())
    {
        juce::MemoryBlock next;
        bool got = false;

        {
            // busy is set in the same locked step as the pop, so waitUntilIdle never sees an empty
            // queue while a block is in flight.
            const juce::ScopedLock sl (lock);

            if (! heard.empty())
            {
                next = std::move (heard.front());
                heard.pop_front();
                busy = got = true;
            }
        }

        if (! got)
        {
            // Sleeps at most 50 ms so that an exit request is noticed even without notify().
            wait (50);
            continue;
        }

        decode (next);

        const juce::ScopedLock sl (lock);
        busy = false;
    }
}

void SimulatedInstrument::decode (const juce::MemoryBlock& bytes)
{
    // A message may be split across blocks: inSysex, sysex, runningStatus and pending carry over
    // between calls. For example, B0 6E 01 6F 02 yields two controllers, and the second reuses
    // running status B0.
    for (size_t i = 0; i < bytes.getSize(); ++i)
    {
        const auto b = (juce::uint8) bytes[i];

        if (b >= 0xf8)
            continue; // real-time bytes may fall anywhere

        if (inSysex)
        {
            if (b < 0x80)
            {
                sysex.append (&b, 1);
                continue;
            }

            // Any status byte other than F7 ends the SysEx. The bytes so far are reported as
            // incompleteSysex, and the status byte is then processed below.
            inSysex = false;

            if (b == 0xf7)
            {
                sysex.append (&b, 1);
                decodeSysex (sysex);
                continue;
            }

            Message cut;
            cut.kind = Kind::incompleteSysex;
            cut.bytes = sysex;
            handle (std::move (cut));
        }

        if (b == 0xf0)
        {
            inSysex = true;
            sysex = juce::MemoryBlock (&b, 1);
            // F0 also drops running status and any half-built channel message.
            runningStatus = 0;
            pending.reset();
            continue;
        }

        if (b >= 0x80)
        {
            // A system common byte clears running status but is still kept in pending and
            // completed by its own length.
            runningStatus = b < 0xf0 ? b : 0;
            pending = juce::MemoryBlock (&b, 1);
        }
        else
        {
            // Data bytes with no running status are dropped.
            if (runningStatus == 0)
                continue;

            // After a completed message, pending is empty, so the running status byte is put back
            // in front.
            if (pending.isEmpty())
            {
                const auto status = (juce::uint8) runningStatus;
                pending.append (&status, 1);
            }

            pending.append (&b, 1);
        }

        const auto* data = static_cast<const juce::uint8*> (pending.getData());

        // For example, C0 needs 2 bytes, so C0 05 completes here; B0 needs 3.
        if ((int) pending.getSize() >= juce::MidiMessage::getMessageLengthFromFirstByte (data[0]))
        {
            decodeChannelMessage (data, (int) pending.getSize());
            pending.reset();
        }
    }
}

void SimulatedInstrument::decodeChannelMessage (const juce::uint8* data, int size)
{
    const juce::MidiMessage m (data, size);
    Message message;
    message.bytes = juce::MemoryBlock (data, (size_t) size);
    message.channel = m.getChannel() - 1;

    if (m.isNoteOn())
    {
        message.kind = Kind::noteOn;
        message.number = m.getNoteNumber();
        message.value = m.getVelocity();
    }
    else if (m.isNoteOff())
    {
        message.kind = Kind::noteOff;
        message.number = m.getNoteNumber();
        message.value = m.getVelocity();
    }
    else if (m.isController())
    {
        const auto cc = m.getControllerNumber();
        const auto value = m.getControllerValue();
        // Controllers 110-119 build a sequence per channel: 110-114 set the five address values,
        // 118 the value's high 7 bits, and 119 the low bits, which ends the sequence.
        auto& seq = sequences[(size_t) juce::jlimit (0, 15, message.channel)];

        message.number = cc;
        message.value = value;

        // 115 starts a command and bit 6 of seen marks it; 116 and 117 then give its second word.
        // Only the closing 119 produces a Message; these steps return without recording anything.
        if (cc == 115)
        {
            seq = {};
            seq.command = value;
            seq.seen = 1 << 6;
            return;
        }

        if ((cc == 116 || cc == 117) && (seq.seen & (1 << 6)) != 0)
        {
            (cc == 116 ? seq.secondHigh : seq.secondLow) = value;
            return;
        }

        if (cc >= 110 && cc <= 114)
        {
            // 110 restarts the sequence, which also clears an open command's bit.
            if (cc == 110)
                seq = {};

            seq.address[(size_t) (cc - 110)] = value;
            seq.seen |= 1 << (cc - 110);
            return;
        }

        if (cc == 118)
        {
            seq.msb = value;
            seq.seen |= 1 << 5;
            return;
        }

        if (cc == 119)
        {
            message.address = seq.address;

            // Words are 14-bit values centred on 8192. For example, 118 = 64 and 119 = 5 give
            // 64*128+5-8192 = 5.
            if ((seq.seen & (1 << 6)) != 0)
            {
                message.kind = Kind::command;
                message.number = seq.command;
                message.words = { seq.address[3] * 128 + seq.address[4] - 8192,
                                  seq.secondHigh * 128 + seq.secondLow - 8192,
                                  seq.msb * 128 + value - 8192 };
            }
            else if (seq.seen == 0x3f)
            {
                // Reached only when 110-114 and 118 were all seen (seen == 0x3f); any gap gives
                // incompleteParameter.
                message.kind = Kind::parameter;
                message.value = seq.msb * 128 + value - 8192;
            }
            else
            {
                message.kind = Kind::incompleteParameter;
            }

            // Whatever the result, the sequence is cleared so the next one starts fresh.
            seq = {};
        }
        else
        {
            message.kind = Kind::controller;
        }
    }
    else if (m.isProgramChange())
    {
        message.kind = Kind::programChange;
        message.number = m.getProgramChangeNumber();
    }
    else if (m.isPitchWheel())
    {
        message.kind = Kind::pitchWheel;
        message.value = m.getPitchWheelValue();
    }
    else
    {
        message.kind = Kind::otherChannelMessage;
    }

    handle (std::move (message));
}

void SimulatedInstrument::decodeSysex (const juce::MemoryBlock& bytes)
{
    Message message;
    message.bytes = bytes;

    const auto* d = static_cast<const juce::uint8*> (bytes.getData());
    const auto n = (int) bytes.getSize();

    // The block holds F0 through F7. Frames 07 46 07 are classified by byte 5 and total size; an
    // unknown kind of exactly 13 bytes counts as an object request, and any other size as an
    // object message.
    if (n == 6 && d[1] == 0x7e && d[3] == 0x06 && d[4] == 0x01)
    {
        message.kind = Kind::identityRequest;
    }
    else if (n >= 7 && d[1] == 0x07 && d[2] == 0x46 && d[3] == 0x07)
    {
        const int kind = d[5];
        message.number = kind;

        if (kind == 0x20 && n == 10)
        {
            message.kind = Kind::programSelect;
            message.channel = d[6];
            // For example, bytes 01 05 give 133.
            message.value = d[7] * 128 + d[8];
        }
        else if (kind == 0x11 && n == 9)
        {
            message.kind = Kind::setupSelect;
            message.value = d[6] * 128 + d[7];
        }
        else if (kind == 0x40 && n == 8)
        {
            message.kind = Kind::channelSelect;
            message.channel = d[6];
        }
        else if (kind == 0x5a)
        {
            message.kind = Kind::objectProtocol;
            message.subCode = d[6];
        }
        else if (n == 13)
        {
            message.kind = Kind::objectRequest;
            message.objectId = d[6] * 128 + d[7];
            message.objectByte7 = d[8];
            message.subCode = d[9];
            message.zone = d[10];
        }
        else
        {
            message.kind = Kind::objectMessage;
        }
    }
    else
    {
        message.kind = Kind::otherSysex;
    }

    handle (std::move (message));
}

void SimulatedInstrument::handle (Message message)
{
    Handler handler;

    {
        const juce::ScopedLock sl (lock);
        // The message is recorded before its handler runs. The handler is copied out and called
        // without the lock held.
        received.push_back (message);

        auto found = handlers.find (message.kind);

        if (found != handlers.end())
            handler = found->second;
    }

    if (handler)
        handler (*this, message);
}

//==============================================================================
void SimulatedInstrument::reply (const juce::MemoryBlock& message)
{
    ReplyFault f;
    int delay = 0;

    {
        const juce::ScopedLock sl (lock);
        f = fault;
        delay = replyDelay;
    }

    // silent drops every reply; empty blocks are never sent.
    if (f == ReplyFault::silent || message.isEmpty())
        return;

    // The delay stops early once the thread is asked to exit.
    for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) delay;
         juce::Time::getMillisecondCounter() < end && ! threadShouldExit();)
        juce::Thread::sleep (1);

    auto bytes = message;

    if (f == ReplyFault::truncated)
    {
        // truncated keeps half the bytes, at least two. For example, a 15-byte identity reply
        // keeps 7 bytes and loses its F7.
        bytes.setSize (juce::jmax ((size_t) 2, message.getSize() / 2));
    }
    else if (f == ReplyFault::garbage)
    {
        const juce::ScopedLock sl (lock);

        // garbage replaces every byte between the first and the last with random 7-bit values.
        for (size_t i = 1; i + 1 < bytes.getSize(); ++i)
            bytes[i] = (char) garbage.nextInt (128);
    }

    sendToSystem (bytes);

    const juce::ScopedLock sl (lock);
    // Counts only replies actually sent, after the delay and any fault.
    ++replies;
}

void SimulatedInstrument::send (const juce::MidiMessage& message)
{
    backend.inject (toSystem, message);
}

void SimulatedInstrument::sendToSystem (const juce::MemoryBlock& bytes)
{
    // The bytes go in as one MidiMessage on the toSystem port.
    backend.inject (toSystem, juce::MidiMessage (bytes.getData(), (int) bytes.getSize()));
}

} // namespace testsupport
