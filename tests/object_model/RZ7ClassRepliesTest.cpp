/*
 * Tests how RZ7Class::handleObjectMessage takes instrument replies, built with the class's own
 * packer, and stores each in its program edit, multi edit, master, bank or FIFO object. The
 * fixture loads factory banks, puts setup 1 in the multi edit and registers a reader on each
 * object. takeCodes drains the update codes queued since its last call, and snapshot writes out
 * every byte a reply could change. With that, replies that don't fit can be shown to change
 * nothing. Other tests cover replies stored to banks, a megabyte description, the mailbox,
 * truncated and garbled replies, segment getters, and replies arriving on another thread.
 */
#include <gtest/gtest.h>

#include "SetupImageBuilder.h"
#include "object_model/RZ7Class.h"
#include "object_model/SeptetPacking.h"
#include "support/ByteBlocks.h"
#include "support/TestEnvironment.h"

#include <atomic>
#include <functional>
#include <thread>

using testsupport::bytes;

namespace
{
// Declared ahead because commonWithLayers, above its definition, calls it.
juce::MemoryBlock patterned (int size, int seed);

// A program's common block (image bytes 25-157) and name, as the instrument
// answers the program request, with the layer count at image byte 60.
juce::MemoryBlock commonWithLayers (int count)
{
    // 153 bytes: the 133-byte common block and the 20-byte name. Index 35 is image byte 60.
    auto block = patterned (153, 5);
    block[60 - 25] = (char) count;
    return block;
}

juce::MemoryBlock patterned (int size, int seed)
{
    juce::MemoryBlock block ((size_t) size);
    // Byte i is (i * 37 + seed * 11 + 5) & 0xff; seed 1 gives 16 at byte 0 and 53 at byte 1.
    for (int i = 0; i < size; ++i)
        block[i] = (char) ((i * 37 + seed * 11 + 5) & 0xff);
    return block;
}

/** An instrument reply in message-index form (F0 dropped, F7 kept), built the
    way the system builds its own data messages: header, septets, F7. */
juce::MemoryBlock reply (int kind, int id, int channel, int segment, int zone, const juce::MemoryBlock& payload, int endByte = 1)
{
    // A separate instance, used only to build packed messages the way the system builds its own.
    RZ7Class packer;
    juce::MemoryBlock message;
    packer.buildPackedMessage (id, kind, channel, segment, zone, payload, endByte, message);
    // The first four bytes are set to the same header the raw messages further down begin with, so
    // each reply carries that header whatever the packer wrote.
    message[0] = 0x07;
    message[1] = 0x46;
    message[2] = 0x07;
    message[3] = 0x00;
    return message;
}

/** A program info (description) segment as the instrument sends it: four bytes
    in front, then a segment holding one entry with the text. */
juce::MemoryBlock infoSegment (const juce::String& text)
{
    // The segment length is the entry's 12 bytes plus the text: "Bright@piano" gives 24. Bytes 2-3
    // carry it high byte first, and byte 15 carries the text length as one byte.
    const auto length = 12 + text.length();
    auto block = bytes ({ 0, 0, length / 256, length % 256, 0, 0, 0, 1, 0, 0, 0, 0x80, 0, 0, 0, text.length() });
    block.append (text.toRawUTF8(), (size_t) text.length());
    return block;
}

/** The setup common message: 20 raw name bytes, then the packed common block. */
juce::MemoryBlock setupCommonReply (const juce::String& name, const juce::MemoryBlock& common)
{
    // A kind 11, segment 0 reply with the packed common block. The 20 name bytes go in unpacked
    // between its 11-byte header and the septets.
    auto message = reply (11, 0, 0, 0, 0, common);
    juce::MemoryBlock withName;
    withName.append (message.getData(), 11);
    withName.append (name.paddedRight (' ', 20).toRawUTF8(), 20);
    withName.append (static_cast<const char*> (message.getData()) + 11, message.getSize() - 11);
    return withName;
}

juce::MemoryBlock withoutLastBytes (const juce::MemoryBlock& block, int count)
{
    // Drops the last count bytes, keeping the front, as a message cut short would arrive.
    return { block.getData(), block.getSize() - (size_t) count };
}

struct CodeReader : public juce::ChangeListener
{
    // Counts change broadcasts only; update codes are read through takeCodes.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

/** A model with the banks the id-named replies go to, and readers of every
    update code the decoders can queue. */
struct RepliesFixture : public ::testing::Test
{
    // Loads the banks the id-addressed replies need, so stored-object replies have a target.
    RepliesFixture()
    {
        model.loadFactoryBank (ObjectType::program);
        model.loadFactoryBank (ObjectType::multiInfo);
        model.loadFactoryBank (ObjectType::setup);
        // As at start-up, the edit buffer holds setup 1 before any reply comes.
        model.setupBank->loadSetupIntoMulti (1, *model.multiEdit);

        // editReader is registered on every edit both for update codes and for change broadcasts.
        for (auto* edit : model.programEdits)
        {
            edit->addUpdateListener (&editReader);
            edit->addChangeListener (&editReader);
        }

        model.multiEdit->addChangeListener (&multiReader);
        model.master->addChangeListener (&masterReader);
        model.programBank->addChangeListener (&bankReader);
        model.setupBank->addChangeListener (&bankReader);
        model.fifo->addChangeListener (&fifoReader);
    }

    // Removes each registration the constructor made, before the readers and the model are
    // destroyed.
    ~RepliesFixture() override
    {
        for (auto* edit : model.programEdits)
        {
            edit->removeUpdateListener (&editReader);
            edit->removeChangeListener (&editReader);
        }

        model.multiEdit->removeChangeListener (&multiReader);
        model.master->removeChangeListener (&masterReader);
        model.programBank->removeChangeListener (&bankReader);
        model.setupBank->removeChangeListener (&bankReader);
        model.fifo->removeChangeListener (&fifoReader);
    }

    /** Every code queued since the last call, as "channel:code" and "multi:code". */
    juce::StringArray takeCodes()
    {
        juce::StringArray codes;

        // All 16 channel edits are drained for editReader, each code tagged with its channel
        // index.
        for (int c = 0; c < 16; ++c)
            for (auto code : model.programEdits[c]->takeUpdateCodes (&editReader))
                codes.add (juce::String (c) + ":" + juce::String (code));

        // The multi edit's codes are taken with no reader argument.
        for (auto code : model.multiEdit->takeUpdateCodes())
            codes.add ("multi:" + juce::String (code));

        return codes;
    }

    /** Everything a reply can change, as one block. */
    juce::MemoryBlock snapshot()
    {
        juce::MemoryOutputStream out;
        // Each block is written after its size, so bytes moving from one block to the next still
        // change the snapshot.
        auto add = [&out] (const juce::MemoryBlock& b) { out.writeInt ((int) b.getSize()); out.write (b.getData(), b.getSize()); };

        for (auto* edit : model.programEdits)
        {
            add (edit->getInfoSegment());
            add (edit->getArpSegment());
            add (edit->getPadBlock());
            add (edit->getProgramImage());
            for (int l = 0; l < 32; ++l)
                add (edit->getLayer (l)->getImageBlock());
        }

        // The multi edit's lock is held while the common, zone, key table and description are
        // read.
        const juce::ScopedLock sl (model.multiEdit->getLock());
        add (model.multiEdit->getCommon().getImage().getBlock());
        for (int z = 0; z < 16; ++z)
        {
            juce::MemoryBlock zone;
            model.multiEdit->getZone (z)->getImage (zone);
            add (zone);
        }
        add (model.multiEdit->getSwitchKeyTable());
        add (model.multiEdit->getZoneTailBytes());
        add (model.multiEdit->getDescription());

        for (int i = 1; i <= 4; ++i)
            add (model.master->getImage (i));
        // Change codes are included, so a reply that sets a code without changing bytes still
        // shows up.
        out.writeInt (model.master->getChangeCode());

        add (model.programBank->getCurrentImage());
        out.writeInt (model.programBank->getChangeCode());
        add (model.setupBank->getCurrentImage());
        out.writeInt (model.setupBank->getCurrentCode());
        add (model.multiInfo.bank.getBankImage());
        add (model.fifo->getMailbox());
        out.writeInt (model.fifo->getMailboxState());

        return out.getMemoryBlock();
    }

    // The first program number above first in the program bank's listObjects (4, 0) list, or -1 if
    // there is none.
    int validProgramAbove (int first) const
    {
        for (auto n : model.programBank->getBank().listObjects (4, 0))
            if (n > first)
                return n;
        return -1;
    }

    RZ7Class model;
    CodeReader editReader, multiReader, masterReader, bankReader, fifoReader;
};
} // namespace

//==============================================================================
TEST_F (RepliesFixture, EachReplyLandsInItsObjectWithItsUpdateCode)
{
    // "Bright@piano" is a 24-byte segment; the '@' is part of the stored text.
    const auto info = infoSegment ("Bright@piano");
    const auto layer = patterned (318, 1);
    const auto kind2 = patterned (92, 2);
    const auto arp = patterned (120, 3);
    const auto pads = patterned (400, 4);
    const auto common = patterned (44, 5);
    auto commonWithCount = common;
    // 44 bytes plus a zone count of 2 make the 45-byte setup common block.
    commonWithCount.append ("\x02", 1); // the zone count is the last byte
    const auto arrays = patterned (394, 6);
    const auto zone = factorygen::SetupImageBuilder::buildZone (factorygen::ZonePlan());
    const auto description = patterned (77, 7);
    const auto master0 = patterned (60, 8);
    const auto master1 = patterned (33, 9);
    const auto master2 = patterned (10, 10);
    const auto master3 = patterned (200, 11);

    struct Case
    {
        const char* name;
        juce::MemoryBlock message;
        std::function<juce::MemoryBlock (RZ7Class&)> landed;
        juce::MemoryBlock expected;
        juce::StringArray codes;
    };

    // reply arguments are kind, id, channel index, segment, zone and payload: kind 2 is program
    // data, 11 setup, 4 master.
    const Case cases[] = {
        { "program info, channel index 3", reply (2, 0, 3, 4, 0, info),
          [] (RZ7Class& m) { return m.programEdits[3]->getInfoSegment(); }, info, { "3:33" } },
        { "layer 5, channel index 0", reply (2, 0, 0, 1, 5, layer),
          [] (RZ7Class& m) { return m.programEdits[0]->getLayer (5)->getImageBlock(); }, layer, { "0:5" } },
        { "layer 31, channel index 15", reply (2, 0, 15, 1, 31, layer),
          [] (RZ7Class& m) { return m.programEdits[15]->getLayer (31)->getImageBlock(); }, layer, { "15:31" } },
        { "segment kind 2 keeps no bytes", reply (2, 0, 7, 2, 0, kind2),
          [] (RZ7Class&) { return juce::MemoryBlock(); }, {}, { "7:35" } },
        { "arpeggiator segment", reply (2, 0, 9, 6, 0, arp),
          [] (RZ7Class& m) { return m.programEdits[9]->getArpSegment(); }, arp, { "9:36" } },
        { "pad block", reply (2, 0, 1, 11, 0, pads),
          [] (RZ7Class& m) { return m.programEdits[1]->getPadBlock(); }, pads, { "1:37" } },
        { "pad block of 399 bytes, taken as it came", reply (2, 0, 2, 11, 0, patterned (399, 4)),
          [] (RZ7Class& m) { return m.programEdits[2]->getPadBlock(); }, patterned (399, 4), { "2:37" } },
        { "program common block and name", reply (2, 0, 6, 0, 0, commonWithLayers (3)),
          [] (RZ7Class& m)
          {
              // Rebuilds common block then name from the image, the order the reply carried them.
              const auto image = m.programEdits[6]->getProgramImage();
              juce::MemoryBlock out;
              out.append (static_cast<const char*> (image.getData()) + 25, 133);
              out.append (image.getData(), 20);
              return out;
          },
          commonWithLayers (3), { "6:32" } },
        { "setup name and common block", setupCommonReply ("Warm Pad", commonWithCount),
          [] (RZ7Class& m)
          {
              juce::MemoryOutputStream out;
              // The multi name, then image bytes 23-67 (45 bytes), must equal the padded name
              // followed by the whole common block with its count.
              out << m.multiEdit->getCommon().getMultiName();
              const auto& image = m.multiEdit->getCommon().getImage().getBlock();
              for (int i = 23; i < 68; ++i)
                  out.writeByte ((char) readByteAt (image, i));
              return out.getMemoryBlock();
          },
          [&]
          {
              juce::MemoryOutputStream out;
              out << juce::String ("Warm Pad").paddedRight (' ', 20);
              out.write (commonWithCount.getData(), 45);
              return out.getMemoryBlock();
          }(),
          { "multi:16" } },
        { "zone arrays", reply (11, 0, 0, 1, 0, arrays),
          [] (RZ7Class& m)
          {
              const auto& image = m.multiEdit->getCommon().getImage().getBlock();
              juce::MemoryOutputStream out;
              // The zone arrays land at image bytes 68-461, 394 bytes.
              for (int i = 68; i < 68 + 394; ++i)
                  out.writeByte ((char) readByteAt (image, i));
              return out.getMemoryBlock();
          },
          arrays, { "multi:17" } },
        { "zone 1", reply (11, 0, 0, 2, 1, zone),
          [] (RZ7Class& m)
          {
              juce::MemoryBlock out;
              m.multiEdit->getZone (1)->getImage (out);
              return out;
          },
          zone, { "multi:1" } },
        { "setup description", reply (11, 0, 0, 51, 0, description),
          [] (RZ7Class& m) { return m.multiEdit->getDescription(); }, description, { "multi:200" } },
        { "master segment 0 is image 3", reply (4, 0, 0, 0, 0, master0),
          [] (RZ7Class& m) { return m.master->getImage (3); }, master0, {} },
        { "master segment 1 is image 2", reply (4, 0, 0, 1, 0, master1),
          [] (RZ7Class& m) { return m.master->getImage (2); }, master1, {} },
        { "master segment 2 is image 1", reply (4, 0, 0, 2, 0, master2),
          [] (RZ7Class& m) { return m.master->getImage (1); }, master2, {} },
        { "master segment 3 is image 4", reply (4, 0, 0, 3, 0, master3),
          [] (RZ7Class& m) { return m.master->getImage (4); }, master3, {} },
    };

    // All cases run on one model in order; takeCodes drains after each, so each case sees only its
    // own codes.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        model.handleObjectMessage (c.message);
        EXPECT_EQ (testsupport::toHex (c.landed (model)), testsupport::toHex (c.expected));
        EXPECT_EQ (takeCodes(), c.codes);
    }

    // After the last master case, segment 3 stored as image 4, the change code reads 4.
    EXPECT_EQ (model.master->getChangeCode(), 4);
    // The zone count comes from the last byte of the setup common block.
    EXPECT_EQ (model.multiEdit->getCommon().getZoneCount(), 2);

    // Each store broadcast its change, delivered on the message thread.
    EXPECT_TRUE (testsupport::pumpUntil ([this] { return editReader.changes > 0 && multiReader.changes > 0 && masterReader.changes > 0; }));
}

// A 318-byte layer packs into a 376-byte reply and is stored back byte for byte.
TEST_F (RepliesFixture, ReplyRoundTripsTheLayerCopyMessage)
{
    // The layer copy sends one layer as id 0, kind 2, segment 1, end byte 1; the
    // instrument's answer has the same form and must store exactly those bytes.
    const auto layer = patterned (318, 42);
    auto message = reply (2, 0, 4, 1, 12, layer);
    // 376 bytes: the reject list's 375- and 377-byte layers are one septet short or long.
    ASSERT_EQ ((int) message.getSize(), 376);

    model.handleObjectMessage (message);
    EXPECT_EQ (model.programEdits[4]->getLayer (12)->getImageBlock(), layer);
    EXPECT_EQ (takeCodes(), juce::StringArray ({ "4:12" }));
}

TEST_F (RepliesFixture, StoredObjectRepliesGoToTheBanks)
{
    // An id above 128 that the bank holds, so the reply has a stored program to address.
    const auto program = validProgramAbove (128);
    ASSERT_GT (program, 128);
    const auto info = infoSegment ("Stored text");

    // Channel index 32 sends the reply by id to the program bank rather than to an edit.
    model.handleObjectMessage (reply (2, program, 32, 4, 0, info));
    EXPECT_EQ (model.programBank->getCurrentImage(), info);
    EXPECT_EQ (model.programBank->getChangeCode(), 33);
    EXPECT_EQ (model.programBank->getChangeProgramNumber(), program);
    EXPECT_TRUE (takeCodes().isEmpty()); // no edit object is touched

    // A setup's description goes to the setup bank and into the multi info bank.
    const auto setup = model.multiInfo.bank.listObjects (4, 0).getLast();
    ASSERT_GT (setup, 0);
    // Bytes 8-9 are 0, 1 before the text; the single-line form expected below replaces the '@'
    // with a space.
    auto payload = patterned (10, 1);
    payload[8] = 0;
    payload[9] = 1;
    payload.append ("Two@lines", 9);
    model.handleObjectMessage (reply (11, setup, 32, 51, 0, payload));
    EXPECT_EQ (model.setupBank->getCurrentImage(), payload);
    EXPECT_EQ (model.setupBank->getCurrentCode(), 200);
    EXPECT_EQ (model.setupBank->getCurrentNumber(), setup);
    // The multi info bank holds the text too, read as one line.
    EXPECT_EQ (model.multiInfo.getInfoText (setup, true), "Two lines");

    EXPECT_TRUE (testsupport::pumpUntil ([this] { return bankReader.changes > 0; }));
}

// An 880,000-byte description in one message is kept whole, up to the byte under 20 that ends it.
TEST_F (RepliesFixture, AMegabyteSetupDescriptionGivesItsWholeText)
{
    // One message of about a megabyte: a text of 880,000 bytes, lines broken
    // by at signs, then a byte under 20 that ends it before more letters.
    const auto setup = model.multiInfo.bank.listObjects (4, 0).getLast();
    ASSERT_GT (setup, 0);
    auto payload = patterned (10, 3);
    // Bytes 8-9 are 1, 0 here, the reverse of the stored-description case above.
    payload[8] = 1;
    payload[9] = 0;
    constexpr int textLength = 880000;
    std::string text, lines, singleLine;

    for (int i = 0; i < textLength; ++i)
    {
        // Characters cycle through 0x20-0x7E, with '@' at every 70th place; the expected texts
        // turn it into CRLF or a space.
        const auto c = (char) (i % 70 == 69 ? '@' : 0x20 + i % 95);
        text += c;
        lines += c == '@' ? std::string ("\r\n") : std::string (1, c);
        singleLine += c == '@' ? ' ' : c;
    }

    payload.append (text.data(), text.size());
    // 0x13 is under 20, so the text ends there and "hidden" is not stored.
    payload.append ("\x13hidden", 7);
    const auto message = reply (11, setup, 32, 51, 0, payload);
    ASSERT_GT (message.getSize(), 1000000u);

    model.handleObjectMessage (message);
    // The bank copy is exactly the 880,000 text bytes.
    EXPECT_TRUE (sameBlock (model.multiInfo.bank.copyObject (setup), juce::MemoryBlock (text.data(), text.size())));
    EXPECT_TRUE (model.multiInfo.getInfoText (setup, false) == juce::String (lines.data(), lines.size()));
    EXPECT_TRUE (model.multiInfo.getInfoText (setup, true) == juce::String (singleLine.data(), singleLine.size()));
}

TEST_F (RepliesFixture, ObjectProtocolMessagesGoToTheMailbox)
{
    // This message is stored in the FIFO's mailbox whole, F7 included.
    const auto z = bytes ({ 0x07, 0x46, 0x07, 0x00, 0x5a, 0x01, 0x02, 0x03, 0xf7 });
    model.handleObjectMessage (z);
    EXPECT_EQ (model.fifo->getMailbox(), z);
    EXPECT_EQ (model.fifo->getMailboxState(), FIFO_Class::mailboxFilled);
    EXPECT_TRUE (testsupport::pumpUntil ([this] { return fifoReader.changes > 0; }));
}

TEST_F (RepliesFixture, RepliesThatDoNotFitChangeNothing)
{
    // Taken once; each refused reply must leave every object equal to it.
    const auto before = snapshot();
    const auto info = infoSegment ("Bright@piano");
    const auto layer = patterned (318, 1);

    auto statusByteInside = reply (2, 0, 3, 4, 0, info);
    // Byte 20, inside the septets, gets a byte with the top bit set.
    statusByteInside[20] = (char) 0x90;
    auto badSeptetRun = reply (2, 0, 3, 6, 0, patterned (56, 3)); // 64 septets
    badSeptetRun.insert ("\x01", 1, 11); // one septet more than any packing gives
    juce::MemoryBlock missingEnd (reply (2, 0, 1, 11, 0, patterned (400, 4)));
    // The last byte is no longer F7.
    missingEnd[missingEnd.getSize() - 1] = 0x11;

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "end byte 3", reply (2, 0, 3, 4, 0, info, 3) },
        { "end byte 0", reply (11, 0, 0, 51, 0, patterned (20, 1), 0) },
        { "375-byte layer", reply (2, 0, 0, 1, 5, patterned (317, 1)) },
        { "377-byte layer", reply (2, 0, 0, 1, 5, patterned (319, 1)) },
        { "layer index 32", reply (2, 0, 0, 1, 32, layer) },
        { "channel index 16", reply (2, 0, 16, 4, 0, info) },
        { "program common block of 152 bytes", reply (2, 0, 0, 0, 0, patterned (152, 1)) },
        { "program common block with 33 layers", reply (2, 0, 0, 0, 0, commonWithLayers (33)) },
        { "program common block with no layer", reply (2, 0, 0, 0, 0, commonWithLayers (0)) },
        { "segment kind 2 of 119 bytes", reply (2, 0, 7, 2, 0, patterned (93, 2)) },
        { "info segment whose entry runs past it", reply (2, 0, 3, 4, 0, withoutLastBytes (info, 3)) },
        { "setup common of 83 bytes", setupCommonReply ("Warm Pad", patterned (44, 5)) },
        { "setup common of 85 bytes", setupCommonReply ("Warm Pad", patterned (46, 5)) },
        { "zone arrays of 462 bytes", reply (11, 0, 0, 1, 0, patterned (393, 6)) },
        { "zone record that is no zone", reply (11, 0, 0, 2, 1, patterned (300, 6)) },
        { "zone index 16", reply (11, 0, 0, 2, 16, factorygen::SetupImageBuilder::buildZone (factorygen::ZonePlan())) },
        { "key segment of zone 40", reply (11, 0, 0, 5, 40, patterned (500, 7)) },
        { "master segment 3 too short for 16 channels", reply (4, 0, 0, 3, 0, patterned (127, 8)) },
        { "master segment 0 too short for the tempo", reply (4, 0, 0, 0, 0, patterned (24, 8)) },
        { "master segment 4", reply (4, 0, 0, 4, 0, patterned (60, 8)) },
        { "stored program that the bank lacks", reply (2, 8191, 32, 4, 0, info) },
        { "stored program, segment 6", reply (2, validProgramAbove (0), 32, 6, 0, patterned (60, 1)) },
        { "FX chain", reply (13, 5, 0, 0, 0, patterned (300, 9)) },
        { "FX chain by id", reply (13, 5, 32, 0, 0, patterned (300, 9)) },
        { "kind 3", reply (3, 0, 0, 0, 0, patterned (40, 9)) },
        { "kind 5", reply (5, 0, 0, 0, 0, patterned (40, 9)) },
        { "kind 5B", reply (0x5b, 0, 0, 0, 0, patterned (40, 9)) },
        { "12 bytes, no payload", reply (2, 0, 3, 4, 0, {}) },
        { "11 bytes", withoutLastBytes (reply (2, 0, 3, 4, 0, {}), 1) },
        { "4 bytes", bytes ({ 0x07, 0x46, 0x07, 0xf7 }) },
        { "empty", {} },
        { "a status byte inside", statusByteInside },
        { "a septet run no packing gives", badSeptetRun },
        { "no final F7", missingEnd },
    };

    // Each case runs on the same model; each must leave the snapshot and the code queues
    // unchanged.
    for (const auto& [name, message] : cases)
    {
        SCOPED_TRACE (name);
        model.handleObjectMessage (message);
        EXPECT_EQ (snapshot(), before);
        EXPECT_TRUE (takeCodes().isEmpty());
    }
}

TEST_F (RepliesFixture, TruncatedAndGarbledRepliesChangeNothing)
{
    const auto zone = factorygen::SetupImageBuilder::buildZone (factorygen::ZonePlan());
    // Replies of each kind the decoders store, each of which lands when sent whole.
    const juce::MemoryBlock good[] = {
        reply (2, 0, 3, 4, 0, infoSegment ("Bright@piano")),
        reply (2, 0, 0, 1, 5, patterned (318, 1)),
        reply (2, 0, 9, 6, 0, patterned (120, 3)),
        reply (2, 0, 1, 11, 0, patterned (400, 4)),
        setupCommonReply ("Warm Pad", patterned (45, 5)),
        reply (11, 0, 0, 2, 1, zone),
        reply (11, 0, 0, 5, 2, patterned (500, 7)),
        reply (11, 0, 0, 51, 0, patterned (77, 7)),
        reply (4, 0, 0, 0, 0, patterned (60, 8)),
        reply (4, 0, 0, 3, 0, patterned (200, 11)),
        reply (2, validProgramAbove (128), 32, 4, 0, infoSegment ("Stored")),
    };

    // Taken once for the whole test; a reply that lands at any point fails every later check too.
    const auto before = snapshot();
    // A fixed seed, so every run sends the same garbled bytes.
    juce::Random random (7310);

    for (const auto& message : good)
    {
        const auto size = (int) message.getSize();

        // Cut off anywhere behind the header, as a partial SysEx arrives.
        for (int keep : { 12, 13, size / 2, size - 2, size - 1 })
        {
            SCOPED_TRACE ("kept " + juce::String (keep) + " of " + juce::String (size));
            // Sizes 12 and 13 keep the header and at most one more byte; size - 1 loses only the
            // final F7.
            model.handleObjectMessage (withoutLastBytes (message, size - keep));
            ASSERT_EQ (snapshot(), before);
        }

        // The same length with random bytes behind the header.
        for (int round = 0; round < 20; ++round)
        {
            auto garbled = message;
            // Everything from byte 11 up to the last is randomised; the last byte is left as F7
            // about half the time.
            for (int i = 11; i < size - 1; ++i)
                garbled[i] = (char) random.nextInt (256);
            if (random.nextBool())
                garbled[size - 1] = (char) random.nextInt (256);

            // True if some byte past the header has its top bit set, other than an F7 in last
            // place.
            const auto anyStatusByte = [&]
            {
                for (int i = 11; i < size; ++i)
                    if ((juce::uint8) garbled[i] >= 0x80 && ! (i == size - 1 && (juce::uint8) garbled[i] == 0xf7))
                        return true;
                return false;
            }();

            // Without such a byte the garbled message can be a well-formed reply that stores, so
            // only those that have one are sent.
            if (! anyStatusByte)
                continue; // random bytes that happen to be data bytes form a valid reply

            model.handleObjectMessage (garbled);
            ASSERT_EQ (snapshot(), before);
        }
    }

    EXPECT_TRUE (takeCodes().isEmpty());
}

TEST_F (RepliesFixture, ProgramSegmentGettersCopyStoredPrograms)
{
    const auto program = validProgramAbove (0);
    // Starts with stale bytes, so each getter is shown to replace what out held.
    juce::MemoryBlock out ("stale", 5);

    // false gives the 133-byte common block alone; true adds the 20-byte name after it.
    model.getProgramCommonBlock (program, out, false);
    EXPECT_EQ (out.getSize(), 133u);
    juce::MemoryBlock common;
    model.programBank->copyCommonBlock (program, common);
    EXPECT_EQ (out, common);

    model.getProgramCommonBlock (program, out, true);
    ASSERT_EQ (out.getSize(), 153u);
    juce::MemoryBlock name;
    model.programBank->copyProgramName (program, name);
    EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (out.getData()) + 133, 20), name);

    juce::MemoryBlock expected;
    model.programBank->copyDescriptionSegment (program, expected, true);
    model.getProgramDescriptionSegment (program, out, true);
    EXPECT_EQ (out, expected);
    model.programBank->copyAssignmentSegment (program, expected, false);
    model.getProgramAssignmentSegment (program, out, false);
    EXPECT_EQ (out, expected);

    // Numbers 0, -1, 8191 and 9000 give no stored program here, so each getter leaves out empty.
    for (int missing : { 0, -1, 8191, 9000 })
    {
        model.getProgramCommonBlock (missing, out, true);
        EXPECT_TRUE (out.isEmpty());
        model.getProgramDescriptionSegment (missing, out, true);
        EXPECT_TRUE (out.isEmpty());
        model.getProgramAssignmentSegment (missing, out, true);
        EXPECT_TRUE (out.isEmpty());
    }
}

TEST_F (RepliesFixture, RepliesFromTheMidiThreadWhileTheScreensRead)
{
    // Replies arrive on the MIDI input thread while the editors read and take
    // their codes on the message thread.
    const juce::MemoryBlock replies[] = {
        reply (2, 0, 2, 4, 0, infoSegment ("One")),
        reply (2, 0, 2, 4, 0, infoSegment ("Two texts")),
        reply (2, 0, 2, 1, 3, patterned (318, 5)),
        reply (2, 0, 2, 11, 0, patterned (400, 6)),
        reply (11, 0, 0, 51, 0, patterned (50, 7)),
        reply (4, 0, 0, 3, 0, patterned (200, 8)),
    };
    constexpr int rounds = 60; // 240 codes for channel 3: within what an edit object holds for a reader
    std::atomic<bool> done { false };

    // The MIDI thread sends 60 rounds of six replies while the main loop reads the same objects.
    std::thread midi ([&]
                      {
                          for (int i = 0; i < rounds; ++i)
                              for (const auto& m : replies)
                                  model.handleObjectMessage (m);
                          done = true;
                      });

    int codes = 0;
    // Each read must give no info or one of the two whole texts, never a mix of both.
    while (! done)
    {
        const auto info = model.programEdits[2]->getInfoSegment();
        EXPECT_TRUE (info.isEmpty() || testsupport::sameBytes (info, infoSegment ("One")) || testsupport::sameBytes (info, infoSegment ("Two texts")));
        codes += takeCodes().size();
        model.master->getChannelProgram (15);
        model.multiEdit->getDescription();
    }

    midi.join();
    // A last drain after the join collects codes queued since the loop's final pass.
    codes += takeCodes().size();
    // Per round, channel index 2 queues four codes (two info, the layer, the pad block) and the
    // setup description one; the master reply adds none. So 60 rounds give 300.
    EXPECT_EQ (codes, rounds * 5); // every code of the edit objects and the setup buffer, none lost
    // The last info reply sent in each round is the one left.
    EXPECT_EQ (model.programEdits[2]->getInfoSegment(), infoSegment ("Two texts"));
}
