/*
 * Tests that an engine-backed InfoDescClass turns a confirmed text into a SysEx message. A program
 * panel rebuilds its description segment and sends it to the channel it belongs to. A setup
 * panel's transmitInfo sends its confirmed setup block. Segments reach a panel through the
 * engine's programEdits and arrive later, so the tests pump messages before they check. Sent bytes
 * are gathered by the fixture's capture and compared with expectedMessage, which frames the
 * payload with the engine's own header. The last test checks that destroyed panels stop receiving
 * updates.
 */
#include <gtest/gtest.h>

#include "support/ByteBlocks.h"
#include "support/SendingFixture.h"
#include "transfer/WriteSnd.h"
#include "widgets/InfoDescClass.h"
#include "widgets/InfoText.h"

namespace
{
// Builds a description segment with six header bytes and a big-endian count of 2. Each entry is a
// 4-byte id, a 2-byte value, a 2-byte length and the text. The first entry is id 7, value 3, text
// "vp". The second is id 128 with the given info, which is the entry the panel reads and replaces.
juce::MemoryBlock segmentWithInfo (const char* info)
{
    juce::MemoryOutputStream out;
    const char header[] = { 1, 2, 3, 4, 5, 6 };
    out.write (header, 6);
    out.writeShortBigEndian (2);
    out.writeIntBigEndian (7);
    out.writeShortBigEndian (3);
    out.writeShortBigEndian (2);
    out.write ("vp", 2);
    out.writeIntBigEndian (128);
    out.writeShortBigEndian (0);
    out.writeShortBigEndian ((short) strlen (info));
    out.write (info, strlen (info));
    return out.getMemoryBlock();
}

// Calls dovButtonClicked directly instead of clicking the button, so OK runs at once inside the
// capture lambda and needs no message pumping.
void confirm (InfoDescClass& panel, const juce::String& text)
{
    panel.openEditor (320, 400);
    panel.getEditor().setText (text);
    panel.dovButtonClicked (&panel.getOkButton(), 1111);
}

/** The message as the engine frames it: its own header, the given fields and
    the payload in septets. */
juce::MemoryBlock expectedMessage (MidiCntrState& engine, std::initializer_list<int> fields, const juce::MemoryBlock& payload)
{
    auto bytes = engine.makeSysexHeader();
    for (auto f : fields)
    {
        const auto b = (juce::uint8) f;
        bytes.append (&b, 1);
    }
    juce::MemoryBlock packed;
    // The expectation uses RZ7Class's own packing, so it checks the header and field bytes without
    // restating the septet encoding.
    RZ7Class::packPayload (payload, packed, true);
    bytes.append (packed.getData(), packed.getSize());
    return bytes;
}
} // namespace

using InfoDescClassSending = testsupport::SendingFixture;

TEST_F (InfoDescClassSending, OkSendsTheRebuiltProgramInfoToTheCurrentChannel)
{
    engine->setChannelIndex (2);
    InfoDescClass panel (InfoDescClass::programKind, false, true, engine.get());
    panel.setSize (320, 100);

    // nothing arrived yet for the channel: OK sends nothing and keeps the text
    auto sent = capture ([&]
                         { confirm (panel, "Early"); });
    // With no segment received for channel 2 there is nothing to rebuild, so nothing is sent, yet
    // the typed text still replaces the shown one.
    EXPECT_TRUE (sent.isEmpty());
    EXPECT_EQ (panel.getInfoText(), "Early");

    // the segment of another channel is not shown; the current one's is
    engine->model.programEdits[5]->setInfoSegment (segmentWithInfo ("Other"), true);
    engine->model.programEdits[2]->setInfoSegment (segmentWithInfo ("Old@info"), true);
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return panel.getInfoText() == "Old\r\ninfo"; },
                                         2000));
    testsupport::pumpMessages (50);
    EXPECT_EQ (panel.getInfoText(), "Old\r\ninfo");

    sent = capture ([&]
                    { confirm (panel, "New\r\ntext"); });
    // The rebuilt segment keeps the "vp" entry and stores the typed line break as "@".
    EXPECT_EQ (panel.getRebuiltSegment(), segmentWithInfo ("New@text"));
    EXPECT_EQ (sent, expectedMessage (*engine, { 0x02, 0x00, 0x00, 0x02, 0x04, 0x00, 0x01 }, segmentWithInfo ("New@text")));
    // The header is five bytes, so sent[5] is the first field and sent[8] the fourth, which
    // carries the channel.
    ASSERT_GT (sent.getSize(), 9u);
    EXPECT_EQ (juce::String::toHexString (sent.getData(), 4), "f0 07 46 07");
    EXPECT_EQ ((int) sent[5], 0x02);
    EXPECT_EQ ((int) sent[8], 0x02) << "the current channel index";
}

// The WRITE dialog's panel belongs to the dialog's channel, whichever channel
// is current: it shows that channel's info and OK sends there.
TEST_F (InfoDescClassSending, WriteDialogsInfoGoesToTheDialogsChannel)
{
    engine->setChannelIndex (2);
    // The dialog is opened for channel 5 while channel 2 is current, so the expected fields carry
    // 0x05 where the first test had 0x02.
    WriteSnd dialog (engine.get(), WriteSnd::programContext, engine->getChannelProgram (5), 5);
    auto& panel = *dialog.getInfoPanel();

    engine->model.programEdits[5]->setInfoSegment (segmentWithInfo ("Dialog"), true);
    engine->model.programEdits[2]->setInfoSegment (segmentWithInfo ("Current"), true);
    testsupport::pumpMessages (100);
    EXPECT_EQ (panel.getInfoText(), "Dialog");

    const auto sent = capture ([&]
                               { confirm (panel, "Mine"); });
    EXPECT_EQ (sent, expectedMessage (*engine, { 0x02, 0x00, 0x00, 0x05, 0x04, 0x00, 0x01 }, segmentWithInfo ("Mine")));
}

TEST_F (InfoDescClassSending, TransmitInfoSendsTheConfirmedSetupInfo)
{
    InfoDescClass panel (InfoDescClass::setupKind, false, true, engine.get());
    panel.setSize (320, 100);

    // result starts true so that the EXPECT_FALSE proves transmitInfo really returned false when
    // nothing was confirmed.
    bool result = true;
    auto sent = capture ([&]
                         { result = panel.transmitInfo (200); });
    EXPECT_FALSE (result);
    EXPECT_TRUE (sent.isEmpty());

    confirm (panel, "Setup text");
    sent = capture ([&]
                    { result = panel.transmitInfo (200); });
    EXPECT_TRUE (result);
    // The 200 passed to transmitInfo is split into two 7-bit bytes, 200 / 128 = 1 and 200 % 128 =
    // 72.
    EXPECT_EQ (sent, expectedMessage (*engine, { 0x0b, 200 / 128, 200 % 128, 0x20, 0x33, 0x00, 0x01 }, InfoText::buildSetupInfoBlock ("Setup text")));
}

TEST_F (InfoDescClassSending, AGonePanelIsNoLongerTold)
{
    engine->setChannelIndex (0);
    {
        // Both panels register with the engine and are destroyed at the end of this block.
        InfoDescClass panel (InfoDescClass::programKind, false, false, engine.get());
        InfoDescClass setupPanel (InfoDescClass::setupKind, false, true, engine.get());
    }
    // a registration left behind would reach freed memory here
    engine->model.programEdits[0]->setInfoSegment (segmentWithInfo ("After"), true);
    testsupport::pumpMessages (100);
    // The test passes simply by not crashing once the update has been delivered.
    SUCCEED();
}
