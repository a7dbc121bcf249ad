/*
 * Keeps outgoing messages packed end to end in one memory block, with parallel arrays of start
 * offsets, lengths, labels and tags indexed by message number. start() prepares message 0, reports
 * the count as progress and then clears the queue. advance() prepares the message at the position,
 * hands the position to the progress hook and steps on, then stops and clears once every message
 * has gone. A halt request takes effect inside prepareMessage() and leaves the position where it
 * is until resume().
 */
#include "transfer/SpoolClass.h"

#include "object_model/ObjectImage.h"

void SpoolClass::addMessage (const juce::MemoryBlock& message, const juce::String& label, int tag)
{
    if (message.isEmpty())
        return;

    // The offset is taken before appending, so it is where this message begins: after messages of
    // 10 and 6 bytes, the third starts at 16.
    startOffsets.add ((int) block.getSize());
    lengths.add ((int) message.getSize());
    block.append (message.getData(), message.getSize());
    labels.add (label);
    tags.add (tag);
    ++count;
}

void SpoolClass::clear()
{
    count = 0;
    position = 0;
    startOffsets.clearQuick();
    lengths.clearQuick();
    block.reset();
    labels.clearQuick();
    tags.clearQuick();
}

void SpoolClass::stop()
{
    running = false;
    clear();
}

void SpoolClass::start()
{
    if (count == 0)
        return;

    running = true;
    position = 0;
    prepareMessage (0);
    progressHook (count);
    position = 1;
    running = false;
    clear();
}

void SpoolClass::startWithLabels()
{
    if (count == 0)
        return;

    labelHook (labels[0]);
    start();
}

void SpoolClass::advance()
{
    if (position < 0)
        return;

    if (position >= count)
    {
        stop();
        return;
    }

    prepareMessage (position);

    // The position is not moved, so resume() prepares the same message again.
    if (halted)
        return;

    progressHook (position);
    ++position;

    if (position == count)
        stop();
    else
        labelHook (labels[position - 1]);
}

void SpoolClass::resume()
{
    haltRequest = false;
    halted = false;
    advance();
}

juce::String SpoolClass::composeErrorText (const juce::MemoryBlock& reply)
{
    auto at = [&reply] (int i) { return (int) readByteAt (reply, i); };

    // The ID joins two 7-bit bytes: bytes 6 = 2 and 7 = 5 give 2 * 128 + 5 = 261.
    return "Error  ID#" + juce::String (at (6) * 128 + at (7)) + " D: " + juce::String (at (5)) + " M: "
           + juce::String (at (8)) + " S: " + juce::String (at (9)) + " I: " + juce::String (at (10)) + " F: "
           + juce::String (at (11));
}

void SpoolClass::reportError (const juce::MemoryBlock& statusReply)
{
    labelHook (composeErrorText (statusReply));
}

void SpoolClass::prepareMessage (int)
{
    // The message's fields would go to the sending side; nothing is sent here.
    halted = haltRequest;
}

juce::MemoryBlock SpoolClass::getMessage (int index) const
{
    if (! juce::isPositiveAndBelow (index, count))
        return {};

    return { static_cast<const char*> (block.getData()) + startOffsets[index], (size_t) lengths[index] };
}
