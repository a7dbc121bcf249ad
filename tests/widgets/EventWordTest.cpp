/*
 * Tests the EventWords packing: build packs kind, context, index, channel and value into one
 * 64-bit EventWord, and each reader must give its field back. The table covers negative values,
 * the limits of the 16-bit value, values and fields too wide for their bits, and a context and
 * channel that fill their shared 16 bits. A second test shows that change messages sent in a row
 * collapse into one callback, so words must be queued in a list the listener drains.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/TestEnvironment.h"
#include "widgets/EventWord.h"

using namespace EventWords;

namespace
{
struct WordCase
{
    int kind, index, context, channel, value;
    EventWord word;
    // The read fields differ from the inputs only where a field was cut to its bits, and a value
    // of 40000 reads back as a negative number.
    int readKind, readIndex, readContext, readChannel, readValue;
};

// In 0x0011005607A20064 the top 16 bits hold kind 17, then index 86, then 122 * 16 + 2 = 0x07A2
// for context and channel, and the low 16 bits value 100.
const WordCase wordCases[] = {
    // the worked example of a parameter control and its negative twin
    { 17, 86, 122, 2, 100, 0x0011005607A20064ull, 17, 86, 122, 2, 100 },
    { 17, 86, 122, 2, -96, 0x0011005607A2FFA0ull, 17, 86, 122, 2, -96 },
    // -1 fills the low field alone; a close word stays a close word
    { 13, 0, 0, 0, -1, 0x000D00000000FFFFull, 13, 0, 0, 0, -1 },
    { 13, 5, 11, 3, -1, 0x000D000500B3FFFFull, 13, 5, 11, 3, -1 },
    // the limits of the value field
    { 6, 0, 0, 0, 32767, 0x0006000000007FFFull, 6, 0, 0, 0, 32767 },
    { 6, 0, 0, 0, -32768, 0x0006000000008000ull, 6, 0, 0, 0, -32768 },
    // a value outside the field keeps only its low 16 bits
    { 7, 1, 0, 0, 65536 + 5, 0x0007000100000005ull, 7, 1, 0, 0, 5 },
    { 7, 1, 0, 0, 40000, 0x0007000100009C40ull, 7, 1, 0, 0, 40000 - 65536 },
    // channel 15 with the largest context fills the group word without carrying
    { 19, 255, 4095, 15, 0, 0x001300FFFFFF0000ull, 19, 255, 4095, 15, 0 },
    { 1, 2304, 114, 15, -12, 0x00010900072FFFF4ull, 1, 2304, 114, 15, -12 },
    // oversized index and kind are cut to 16 bits
    { 0x12345, 0x1ABCD, 0, 0, 0, 0x2345ABCD00000000ull, 0x2345, 0xABCD, 0, 0, 0 },
};
} // namespace

TEST (EventWord, BuildsAndReadsBackEveryField)
{
    for (const auto& c : wordCases)
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) c.word).toStdString());
        // build takes context before index, unlike the order of the struct's fields.
        const auto w = build (c.kind, c.context, c.index, c.channel, c.value);
        EXPECT_EQ (w, c.word);
        EXPECT_EQ (eventKind (w), c.readKind);
        EXPECT_EQ (eventIndex (w), c.readIndex);
        EXPECT_EQ (eventContext (w), c.readContext);
        EXPECT_EQ (eventChannel (w), c.readChannel);
        EXPECT_EQ (eventValue (w), c.readValue);
    }
}

TEST (EventWord, ThreeAppendsBeforeTheCallbackArriveTogetherInOrder)
{
    // Each post appends to events before sending the change message, so words arrive queued before
    // any callback.
    struct Sender : juce::ChangeBroadcaster
    {
        EventList events;
        void post (EventWord w)
        {
            events.add (w);
            sendChangeMessage();
        }
    };
    struct Owner : juce::ChangeListener
    {
        Sender* sender = nullptr;
        int callbacks = 0;
        juce::Array<int> values;
        void changeListenerCallback (juce::ChangeBroadcaster* source) override
        {
            ++callbacks;
            // Callbacks from other broadcasters are counted but ignored.
            if (source != sender)
                return;
            for (auto w : sender->events)
                values.add (eventValue (w));
            // Clearing after reading means the next batch starts empty and no word is read twice.
            sender->events.clear();
        }
    };

    Sender sender;
    Owner owner;
    owner.sender = &sender;
    sender.addChangeListener (&owner);

    sender.post (build (17, 0, 1, 0, 10));
    sender.post (build (17, 0, 1, 0, -20));
    sender.post (build (17, 0, 1, 0, 30));
    testsupport::pumpUntil ([&]
                            { return owner.callbacks > 0; });
    // Pumping a little longer lets any extra callback arrive, so the count of one shows that the
    // three messages collapsed.
    testsupport::pumpMessages (30);

    EXPECT_EQ (owner.callbacks, 1);
    EXPECT_EQ (owner.values, juce::Array<int> ({ 10, -20, 30 }));
    EXPECT_TRUE (sender.events.isEmpty());
    sender.removeChangeListener (&owner);
}
