// A bulk receive through the real engine: requests leave through its own
// framing, and its input callback hands the replies to the mailbox while the
// transfer runs.
#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "support/EngineFixture.h"
#include "support/ObjectProtocolPeer.h"
#include "support/SimulatedInstrument.h"
#include "support/TestEnvironment.h"
#include "transfer/BulkReceiveSequence.h"

using namespace testsupport;

TEST_F (EngineFixture, BulkReceiveRunsThroughTheEngineAndLandsByteIdentical)
{
    offerInstrumentPorts();
    auto engine = startEngine();
    ASSERT_TRUE (engine->getPorts()->isOutputOpen());

    constexpr int programs = 138;
    auto* bank = engine->model.getBankOfType (programs);
    ASSERT_NE (bank, nullptr);

    ObjectProtocolPeer peer;
    {
        SimulatedInstrument instrument (*fake, "fake:V7310 Out", "fake:V7310 In");
        peer.attach (instrument);

        // The instrument's copies differ from the local ones behind the name.
        for (int id : { 4096, 4097, 4098 })
        {
            auto bytes = bank->copyObject (id - 4095);
            for (size_t i = 24; i < bytes.getSize(); i += 5)
                bytes[i] = (char) (((juce::uint8) bytes[i] + 1) & 0x7f);
            peer.addObject (programs, id, bytes);
        }

        BulkReceiveSequence sequence (engine->model, [&] (const juce::MemoryBlock& block) { engine->sendObjectMessage (block); });
        engine->transferRunning = true;
        sequence.startRange (programs, 4096, 4098);
        ASSERT_TRUE (pumpUntil ([&] { return sequence.isFinished(); }, 10000));
        engine->transferRunning = false;

        EXPECT_EQ (sequence.getNumStored(), 3);
        for (int id : { 4096, 4097, 4098 })
            EXPECT_EQ (bank->copyObject (id), peer.getObject (programs, id)) << "id " << id;
    }
    fake->waitUntilInputDelivered();
}
