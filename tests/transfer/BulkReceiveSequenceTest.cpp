#include <gtest/gtest.h>

#include "MIDI_Folder/MIDI_PORTS_IO.h"
#include "object_model/RZ7Class.h"
#include "support/ChangeCounter.h"
#include "support/ObjectProtocolPeer.h"
#include "support/RecordingMidiCallback.h"
#include "support/SimulatedInstrument.h"
#include "support/TestEnvironment.h"
#include "transfer/BulkReceiveSequence.h"
#include "transfer/FIFO_Class.h"

using namespace testsupport;
using LoadFault = ObjectProtocolPeer::LoadFault;

namespace
{
/** The object model with the factory banks the tests receive into. */
std::unique_ptr<RZ7Class> loadedModel()
{
    auto model = std::make_unique<RZ7Class>();
    for (int type : { ObjectType::program, ObjectType::setup, ObjectType::fxChain, (int) ObjectType::multiInfo })
        model->loadFactoryBank (type);
    return model;
}

/** The instrument's own version of an object: another name (20 printable
    characters, as an Info reply carries them) and other bytes behind it. */
juce::MemoryBlock instrumentCopy (const juce::MemoryBlock& local, int id, int extraBytes = 0)
{
    auto bytes = local;
    if (bytes.getSize() < 40)
        bytes.setSize (40, true);

    const auto name = ("INSTR " + juce::String (id)).paddedRight (' ', 20);
    for (int i = 0; i < 20; ++i)
        bytes[(size_t) i] = (char) name[i];

    for (size_t i = 24; i < bytes.getSize(); i += 7)
        bytes[i] = (char) (((juce::uint8) bytes[i] + id) & 0xff);

    for (int i = 0; i < extraBytes; ++i)
    {
        const auto b = (juce::uint8) ((i * 31 + id) & 0xff);
        bytes.append (&b, 1);
    }

    return bytes;
}

/** The system side (port object, object model, sequence) against the
    simulated instrument over the fake backend. The MIDI callback hands every
    object-protocol SysEx to the mailbox, as the engine does while a transfer
    runs; requests leave through the port object's own framing. */
struct BulkReceiveFixture : public ::testing::Test
{
    void SetUp() override
    {
        fake->setDevices (false, juce::StringArray { "V7310 Out" });
        fake->setDevices (true, juce::StringArray { "V7310 In" });

        for (bool isInput : { true, false })
        {
            ports->updateDeviceList (isInput);
            ports->openDevice (isInput, 0, &input);
        }

        input.onMessage = [this] (const juce::MidiMessage& m)
        {
            auto* d = m.getRawData();
            if (m.isSysEx() && m.getRawDataSize() > 5 && d[1] == 0x07 && d[2] == 0x46 && d[3] == 0x07)
                model->fifo->storeReply (juce::MemoryBlock (d + 1, (size_t) m.getRawDataSize() - 1));
        };

        peer.attach (*instrument);
    }

    void TearDown() override
    {
        instrument.reset();
        fake->waitUntilInputDelivered();
        ports.reset();
    }

    /** Gives the instrument its own copy of every listed id. */
    void giveInstrument (int type, std::initializer_list<int> ids, int extraBytes = 0)
    {
        auto* bank = model->getBankOfType (type);
        for (int id : ids)
            peer.addObject (type, id, instrumentCopy (bank->copyObject (id), id, extraBytes));
    }

    bool runToEnd (int timeoutMs = 10000)
    {
        return pumpUntil ([this] { return sequence.isFinished(); }, timeoutMs);
    }

    void expectLanded (int type, std::initializer_list<int> ids)
    {
        for (int id : ids)
            EXPECT_EQ (model->getBankOfType (type)->copyObject (id), peer.getObject (type, id)) << type << " id " << id;
    }

    std::shared_ptr<FakeMidiBackend> fake = std::make_shared<FakeMidiBackend>();
    RecordingMidiCallback input;
    std::unique_ptr<MIDI_PORTS_Control> ports = std::make_unique<MIDI_PORTS_Control> (fake);
    std::unique_ptr<RZ7Class> model = loadedModel();
    std::unique_ptr<SimulatedInstrument> instrument = std::make_unique<SimulatedInstrument> (*fake, "fake:V7310 Out", "fake:V7310 In");
    ObjectProtocolPeer peer;
    BulkReceiveSequence sequence { *model, [this] (const juce::MemoryBlock& block)
                                   {
                                       // Body without placeholders and F7: the port object frames it.
                                       ports->wrapSysex (FIFO_Class::copyByteRange (block, 4, (int) block.getSize() - 1));
                                   } };
};
} // namespace

TEST_F (BulkReceiveFixture, RangesOfProgramsSetupsAndFxChainsLandByteIdentical)
{
    giveInstrument (ObjectType::program, { 4096, 4097, 4099, 4100 });
    giveInstrument (ObjectType::program, { 4101 }, 4200); // more than two pieces
    giveInstrument (ObjectType::setup, { 4096, 4097, 4098 });
    giveInstrument (ObjectType::fxChain, { 4096, 4098 });
    peer.setMultiInfo (4096, "First@multi");
    peer.setMultiInfo (4098, "Third multi");

    sequence.startRange (ObjectType::program, 4096, 4102);
    ASSERT_TRUE (runToEnd());
    expectLanded (ObjectType::program, { 4096, 4097, 4099, 4100, 4101 });
    EXPECT_FALSE (model->getBankOfType (ObjectType::program)->isValid (4098)); // the instrument has none
    EXPECT_EQ (sequence.getNumStored(), 5);

    // The long one in pieces of 2048, the last one the rest.
    const int size4101 = (int) peer.getObject (ObjectType::program, 4101).getSize() - 20;
    std::vector<std::pair<int, int>> pieces;
    for (int offset = 0; offset < size4101; offset += 2048)
        pieces.emplace_back (offset, juce::jmin (2048, size4101 - offset));

    const auto dumps = peer.getDumps();
    ASSERT_GE (pieces.size(), 3u);
    ASSERT_GE (dumps.size(), pieces.size());
    const std::vector<std::pair<int, int>> last (dumps.end() - (long) pieces.size(), dumps.end());
    EXPECT_EQ (last, pieces);

    peer.clearLog();
    sequence.startRange (ObjectType::setup, 4096, 4098);
    ASSERT_TRUE (runToEnd());
    expectLanded (ObjectType::setup, { 4096, 4097, 4098 });
    // One multi info request per stored setup, in order; a missing one is passed over.
    EXPECT_EQ (peer.getMultiInfoRequests(), (std::vector<int> { 4096, 4097, 4098 }));
    EXPECT_EQ (model->multiInfo.getInfoText (4096, false), "First\r\nmulti");
    EXPECT_EQ (model->multiInfo.getInfoText (4098, true), "Third multi");

    sequence.startRange (ObjectType::fxChain, 4096, 4098);
    ASSERT_TRUE (runToEnd());
    expectLanded (ObjectType::fxChain, { 4096, 4098 });
    EXPECT_EQ (model->fifo->getMailboxState(), FIFO_Class::mailboxEnded);
    EXPECT_FALSE (model->fifo->running);
}

TEST_F (BulkReceiveFixture, SlowAnswersAndOneObjectReadBack)
{
    giveInstrument (ObjectType::program, { 4096, 4097 });
    instrument->setReplyDelay (30);

    sequence.startOne (ObjectType::program, 4097);
    ASSERT_TRUE (runToEnd());
    expectLanded (ObjectType::program, { 4097 });
    EXPECT_EQ (peer.getOpened(), (std::vector<int> { 4097 }));
}

// Only "object not found" deletes the local copy; a busy or otherwise refusing
// instrument says nothing about it. Either way the range goes on.
TEST_F (BulkReceiveFixture, RefusedIdsAreSkippedAndOnlyMissingOnesDeleted)
{
    auto* bank = model->getBankOfType (ObjectType::program);
    for (int id : { 4097, 4098, 4099, 4100 })
        bank->insertObject (id, bank->copyObject (id - 4096));

    giveInstrument (ObjectType::program, { 4096, 4097, 4098, 4099, 4100 });
    const auto before4097 = bank->copyObject (4097), before4098 = bank->copyObject (4098);
    ASSERT_TRUE (bank->isValid (4097) && bank->isValid (4098) && bank->isValid (4099));

    peer.nackId (ObjectType::program, 4097, 9); // being edited
    peer.nackId (ObjectType::program, 4098, 8); // no memory
    peer.nackId (ObjectType::program, 4099, 4); // not found
    peer.nackId (ObjectType::program, 4100, 4); // the last id of the range

    juce::StringArray statuses;
    sequence.onProgress = [&] { statuses.add (sequence.getStatusText()); };
    sequence.startRange (ObjectType::program, 4096, 4100);
    ASSERT_TRUE (runToEnd());

    expectLanded (ObjectType::program, { 4096 });
    EXPECT_EQ (bank->copyObject (4097), before4097);
    EXPECT_EQ (bank->copyObject (4098), before4098);
    EXPECT_FALSE (bank->isValid (4099));
    EXPECT_FALSE (bank->isValid (4100));
    EXPECT_EQ (sequence.getNumRefused(), 4);
    EXPECT_EQ (peer.getOpened(), (std::vector<int> { 4096, 4097, 4098, 4099, 4100 }));
    EXPECT_TRUE (statuses.contains ("Checking...  ID#: 4099"));
    EXPECT_TRUE (statuses.contains ("Receiving ID#: 4096 INSTR 4096          "));
}

// An unanswered request ends the range after the time-out (not before), and
// everything stored until then stays.
TEST_F (BulkReceiveFixture, DroppedAnswerEndsTheRangeAfterTheTimeOutAndKeepsWhatArrived)
{
    giveInstrument (ObjectType::program, { 4096, 4097, 4098, 4099 });
    const auto local4099 = model->getBankOfType (ObjectType::program)->copyObject (4099);
    peer.dropAnswerTo (ObjectType::program, 4098);

    sequence.startRange (ObjectType::program, 4096, 4099);
    ASSERT_TRUE (pumpUntil ([this] { return peer.getOpened().size() == 3; }));
    const auto asked = juce::Time::getMillisecondCounterHiRes();
    pumpMessages (300);

    EXPECT_TRUE (sequence.isActive()) << "still waiting well inside the time-out";
    EXPECT_EQ (sequence.getCurrentId(), 4098);

    ASSERT_TRUE (runToEnd (BulkReceiveSequence::replyTimeoutMs + 3000));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - asked, BulkReceiveSequence::replyTimeoutMs - 20.0);
    EXPECT_TRUE (sequence.hasTimedOut());
    EXPECT_FALSE (sequence.wasCancelled());
    EXPECT_EQ (sequence.getUnansweredId(), 4098);
    EXPECT_FALSE (model->fifo->running);
    EXPECT_EQ (sequence.getNumStored(), 2);
    expectLanded (ObjectType::program, { 4096, 4097 });
    EXPECT_EQ (toHex (model->getBankOfType (ObjectType::program)->copyObject (4099)), toHex (local4099));
    EXPECT_EQ (peer.getOpened().size(), 3u) << "nothing asked after the time-out";

    // The late answer changes nothing and asks for nothing.
    instrument->clearReceived();
    ObjectProtocolPeer answering;
    answering.addObject (ObjectType::program, 4098, peer.getObject (ObjectType::program, 4098));
    model->fifo->storeReply (answering.answer (FIFO_Class::buildOpenObjectMessage (ObjectType::program, 4098))[0]);
    pumpMessages (100);
    instrument->waitUntilIdle();
    EXPECT_TRUE (instrument->getReceived().empty());
    EXPECT_EQ (toHex (model->getBankOfType (ObjectType::program)->copyObject (4099)), toHex (local4099));
}

// The instrument sends something else right behind every answer (here a
// Dack, as a busy instrument might): both reach the mailbox before the message
// thread does, and the answer must still move the range on.
TEST_F (BulkReceiveFixture, StrayMessageBehindEachAnswerDoesNotStallTheRange)
{
    giveInstrument (ObjectType::program, { 4096, 4097, 4098 });
    instrument->setHandler (SimulatedInstrument::Kind::objectProtocol,
                            [this] (SimulatedInstrument& inst, const SimulatedInstrument::Message& message)
                            {
                                auto stray = FIFO_Class::buildObjectHeader (FIFO_Class::dack, ObjectType::program, 1);
                                stray.append ("\xf7", 1);
                                for (auto& reply : peer.answer (ObjectProtocolPeer::unframe (message.bytes)))
                                {
                                    inst.reply (ObjectProtocolPeer::frame (reply));
                                    inst.reply (ObjectProtocolPeer::frame (stray));
                                }
                            });

    sequence.startRange (ObjectType::program, 4096, 4098);
    ASSERT_TRUE (runToEnd (BulkReceiveSequence::replyTimeoutMs - 500));
    EXPECT_FALSE (sequence.hasTimedOut());
    EXPECT_EQ (sequence.getNumStored(), 3);
    expectLanded (ObjectType::program, { 4096, 4097, 4098 });
}

// A Load that carries more than was asked for is cut to the request; one
// that carries two or more bytes less than it declares is broken, so its
// object is not kept and the range goes on; one for another offset is not an
// answer, so the transfer waits.
TEST_F (BulkReceiveFixture, LoadsOfTheWrongLength)
{
    giveInstrument (ObjectType::program, { 4096 }, 3000);
    giveInstrument (ObjectType::program, { 4097 }, 3000);
    giveInstrument (ObjectType::program, { 4098 });
    const auto local4097 = model->getBankOfType (ObjectType::program)->copyObject (4097);
    peer.setLoadFault (ObjectType::program, 4096, LoadFault::longerPiece);
    peer.setLoadFault (ObjectType::program, 4097, LoadFault::shorterPiece);
    peer.setLoadFault (ObjectType::program, 4098, LoadFault::wrongOffset);

    sequence.startRange (ObjectType::program, 4096, 4098);
    ASSERT_TRUE (pumpUntil ([this] { return peer.getOpened().size() == 3; }, 5000));
    pumpMessages (200);

    expectLanded (ObjectType::program, { 4096 });
    EXPECT_EQ (model->getBankOfType (ObjectType::program)->copyObject (4097), local4097);
    EXPECT_EQ (sequence.getNumStored(), 1);
    EXPECT_EQ (sequence.getNumNotKept(), 1);

    for (auto& [offset, length] : peer.getDumps())
        EXPECT_TRUE (offset >= 0 && length > 0 && length <= 2048) << offset << " " << length;

    EXPECT_TRUE (sequence.isActive());
    EXPECT_EQ (sequence.getCurrentId(), 4098);
    sequence.cancel();
}

// Driven by hand through the send function: only the answer to the one
// outstanding request moves the sequence.
TEST (BulkReceiveSequence, RepliesThatDoNotMatchTheRequestAreIgnored)
{
    auto loaded = loadedModel();
    auto& model = *loaded;
    std::vector<juce::MemoryBlock> sent;
    BulkReceiveSequence sequence (model, [&] (const juce::MemoryBlock& b) { sent.push_back (b); });
    ObjectProtocolPeer peer;
    const auto object = instrumentCopy (model.getBankOfType (ObjectType::program)->copyObject (4096), 4096);
    peer.addObject (ObjectType::program, 4096, object);
    const auto before4097 = model.getBankOfType (ObjectType::program)->copyObject (4097);

    sequence.startRange (ObjectType::program, 4096, 4096);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0], FIFO_Class::buildOpenObjectMessage (ObjectType::program, 4096));

    auto infoFor = [&] (int type, int id)
    {
        ObjectProtocolPeer other;
        other.addObject (type, id, object);
        return other.answer (FIFO_Class::buildOpenObjectMessage (type, id))[0];
    };

    sequence.handleObjectReply (infoFor (ObjectType::program, 4097)); // another id
    sequence.handleObjectReply (infoFor (ObjectType::setup, 4096));   // another type
    auto nackOther = FIFO_Class::buildObjectHeader (FIFO_Class::nack, ObjectType::program, 4097);
    nackOther.append ("\x04\xf7", 2);
    sequence.handleObjectReply (nackOther);
    EXPECT_EQ (sent.size(), 1u);
    EXPECT_EQ (model.getBankOfType (ObjectType::program)->copyObject (4097), before4097);

    const auto info = peer.answer (sent[0])[0];
    sequence.handleObjectReply (info);
    ASSERT_EQ (sent.size(), 2u);
    const int size = (int) object.getSize() - 20;
    EXPECT_EQ (sent[1], FIFO_Class::buildDumpMessage (ObjectType::program, 4096, 0, juce::jmin (2048, size)));

    sequence.handleObjectReply (info); // the same Info again: not an answer to a Dump
    EXPECT_EQ (sent.size(), 2u);

    sequence.handleObjectReply (peer.answer (sent[1])[0]);
    EXPECT_TRUE (sequence.isFinished());
    EXPECT_EQ (model.getBankOfType (ObjectType::program)->copyObject (4096), object);
}

TEST (BulkReceiveSequence, InfoNameReadsControlBytesAsBlanksAndEndsInsideTheField)
{
    auto loaded = loadedModel();
    auto& model = *loaded;
    std::vector<juce::MemoryBlock> sent;
    BulkReceiveSequence sequence (model, [&] (const juce::MemoryBlock& b) { sent.push_back (b); });
    sequence.startRange (ObjectType::program, 4096, 4096);

    auto info = FIFO_Class::buildObjectHeader (FIFO_Class::info, ObjectType::program, 4096);
    info.append ("\x10\x00\x00\x00" "AB\x0a" "C\xf7", 9); // size 16, then a name cut short
    sequence.handleObjectReply (info);

    EXPECT_EQ (sequence.getObjectName(), juce::String ("AB C ").paddedRight (' ', 20));
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[1], FIFO_Class::buildDumpMessage (ObjectType::program, 4096, 0, 16));
}

TEST (BulkReceiveSequence, MailboxKeepsTheLastMessageAndCoalescesTheWakeUps)
{
    FIFO_Class fifo;
    ChangeCounter counter (fifo);
    fifo.storeReply (bytesOf ({ 0, 0, 0, 0, 1, 0xf7 }));
    fifo.storeReply (bytesOf ({ 0, 0, 0, 0, 2, 0xf7 }));
    pumpMessages (50);

    EXPECT_EQ (counter.count, 1);
    EXPECT_EQ (fifo.getMailbox(), bytesOf ({ 0, 0, 0, 0, 2, 0xf7 }));
    fifo.endTransfer();
    EXPECT_EQ (fifo.getMailboxState(), FIFO_Class::mailboxEnded);
    EXPECT_EQ (fifo.getMailbox(), bytesOf ({ 0, 0, 0, 0, 2, 0xf7 }));
}

// Ids end at the 14-bit limit instead of wrapping onto low ids, and an empty
// object is passed over instead of stalling the range on a Dump of length 0.
TEST (BulkReceiveSequence, RangeStopsAtTheIdLimitAndPassesOverEmptyObjects)
{
    auto model = loadedModel();
    std::vector<juce::MemoryBlock> sent;
    BulkReceiveSequence sequence (*model, [&] (const juce::MemoryBlock& b) { sent.push_back (b); });

    sequence.startRange (ObjectType::program, 16383, 20000);
    auto nackLast = FIFO_Class::buildObjectHeader (FIFO_Class::nack, ObjectType::program, 16383);
    nackLast.append ("\x09\xf7", 2);
    sequence.handleObjectReply (nackLast);
    EXPECT_EQ (sent.size(), 1u);
    EXPECT_TRUE (sequence.isFinished());

    sent.clear();
    sequence.startRange (ObjectType::program, 4096, 4097);
    auto emptyInfo = FIFO_Class::buildObjectHeader (FIFO_Class::info, ObjectType::program, 4096);
    emptyInfo.append ("\x00\x00\x00\x00\xf7", 5);
    sequence.handleObjectReply (emptyInfo);
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[1], FIFO_Class::buildOpenObjectMessage (ObjectType::program, 4097));
}
