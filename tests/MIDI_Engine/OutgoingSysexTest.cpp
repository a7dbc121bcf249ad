/*
 * Checks the SysEx the engine sends: object name writes, object requests that prime the FIFO, the
 * framing of built object messages, edit-buffer requests, channel select, program segment writes
 * and zone sends. Each test runs engine calls inside SendingFixture's capture and compares the
 * captured bytes, as hex, against literal messages. It then reads decoded, which the tests treat
 * as the simulated instrument's reading of that capture. Refused calls must leave the capture
 * empty and, where the test checks it, leave program, zone or transfer state as it was.
 */
#include <gtest/gtest.h>

#include "object_model/SeptetPacking.h"
#include "support/SendingFixture.h"

using namespace testsupport;
using Kind = SimulatedInstrument::Kind;

namespace
{
// Appends count copies of one byte, so a count of zero or less gives an empty block. The tests use
// it for the space padding that fills a name field to 16 characters, e.g. repeated (0x20, 11)
// after the five letters of "Piano".
juce::MemoryBlock repeated (int byte, int count)
{
    juce::MemoryBlock block;
    for (int i = 0; i < count; ++i)
        block.append (&byte, 1);
    return block;
}

// Read-only byte view of a block, so single bytes can be compared as numbers.
const juce::uint8* data (const juce::MemoryBlock& b) { return static_cast<const juce::uint8*> (b.getData()); }

/** The name an instrument reads from a name write: bytes 12 to 27. */
juce::String nameOfWrite (const juce::MemoryBlock& message)
{
    // Reads at most 16 characters and stops early at the end of the message, so the 00 00 F7 tail
    // at bytes 28 to 30 of a 31-byte name write never becomes part of the name.
    juce::String name;
    for (int i = 12; i < 28 && i < (int) message.getSize(); ++i)
        name += juce::String::charToString ((juce::juce_wchar) data (message)[i]);
    return name;
}

/** Splits captured bytes into SysEx messages. */
std::vector<juce::MemoryBlock> sysexMessages (const juce::MemoryBlock& bytes)
{
    // Bytes collect in current until an F7 closes it. Bytes after the last F7 never become a
    // message, so a message cut before its end byte shows up as a missing message rather than a
    // short one.
    std::vector<juce::MemoryBlock> messages;
    juce::MemoryBlock current;

    for (size_t i = 0; i < bytes.getSize(); ++i)
    {
        const auto b = data (bytes)[i];
        current.append (&b, 1);

        if (b == 0xf7)
        {
            messages.push_back (current);
            current.reset();
        }
    }

    return messages;
}
} // namespace

//==============================================================================
TEST_F (SendingFixture, NameWriteOfAProgram)
{
    // Id 300 travels as two 7-bit halves at bytes 6 and 7, high half first: 300 = 2 * 128 + 44, so
    // 0x02 0x2c. The third argument, 2, lands at byte 8.
    const auto sent = capture ([&]
                               { engine->sendObjectNameWrite (2, 300, 2, 0, 0, "Piano"); });

    const auto expected = join ({ bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x02, 0x02, 0x2c, 0x02, 0x00, 0x00, 0x11, 0x50, 0x69, 0x61, 0x6e, 0x6f }),
                                  repeated (0x20, 11),
                                  bytesOf ({ 0x00, 0x00, 0xf7 }) });
    // 31 bytes: 12 before the name, 16 name characters, then 00 00 F7.
    EXPECT_EQ (sent.getSize(), 31u);
    EXPECT_EQ (toHex (sent), toHex (expected));

    ASSERT_EQ (decoded.size(), 1u);
    EXPECT_EQ (decoded[0].kind, Kind::objectMessage);
    EXPECT_EQ (decoded[0].number, 2);
    // The instrument reads back the five letters and eleven spaces of padding.
    EXPECT_EQ (nameOfWrite (decoded[0].bytes), "Piano           ");
}

// Whatever a name holds, it must go out as 31 bytes whose bytes between F0 and F7 stay below 0x80,
// since in MIDI a byte with bit 7 set inside SysEx breaks the message. Printable ASCII passes, and
// every other character becomes one space: é, the emoji and the CJK sign each take one position,
// not one per UTF-8 byte. Longer names are cut to 16 characters and shorter ones padded with
// spaces.
TEST_F (SendingFixture, NameWritesKeepEveryCharacterSevenBitClean)
{
    struct Case
    {
        const char* what;
        juce::String name;
        juce::String understood;
    };

    const Case cases[] = {
        { "printable ASCII, both ends", juce::String (" !~09AZaz{|}_@#"), juce::String (" !~09AZaz{|}_@# ") },
        { "20 characters: only 16 go", "Grand Piano Layer 12", "Grand Piano Laye" },
        { "empty", "", juce::String::repeatedString (" ", 16) },
        { "e acute (U+00E9)", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")), "Caf             " },
        { "C1 controls 0x80..0x9F", juce::String::charToString (0x80) + juce::String::charToString (0x9f) + "X", "  X             " },
        { "control codes 0x14..0x1F and DEL", juce::String::charToString (0x14) + juce::String::charToString (0x1f) + juce::String::charToString (0x7f) + "Y", "   Y            " },
        { "tab and line break", "A\tB\r\nC", "A B  C          " },
        { "beyond the BMP and CJK", juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xb9\xe9\x9f\xb3Z")), "  Z             " },
    };

    for (const auto& c : cases)
    {
        const auto sent = capture ([&]
                                   { engine->sendObjectNameWrite (11, 5, 0, 0, 0, c.name); });
        ASSERT_EQ (sent.getSize(), 31u) << c.what;

        // Bytes 0 and 30 are F0 and F7 themselves, so only 1 to 29 are checked.
        for (int i = 1; i < 30; ++i)
            EXPECT_LT (data (sent)[i], 0x80) << c.what << ": byte " << i;

        ASSERT_EQ (decoded.size(), 1u) << c.what;
        // objectMessage means the simulated instrument parsed the bytes as one complete message; a
        // byte of 0x80 or more in the body would have cut it.
        EXPECT_EQ (decoded[0].kind, Kind::objectMessage) << c.what << ": the message must arrive whole";
        EXPECT_EQ (nameOfWrite (decoded[0].bytes), c.understood) << c.what;
    }
}

// Ids 0 and below are refused, as are values no 7-bit field can carry: id 16384 = 128 * 128 needs
// a third half, and kind 200 and channel 128 both exceed 127.
TEST_F (SendingFixture, NameWritesThatCannotTravelAreNotSent)
{
    EXPECT_TRUE (capture ([&]
                          { engine->sendObjectNameWrite (2, 0, 0, 0, 0, "Zero"); })
                     .isEmpty());
    EXPECT_TRUE (capture ([&]
                          { engine->sendObjectNameWrite (2, -4, 0, 0, 0, "Negative"); })
                     .isEmpty());
    EXPECT_TRUE (capture ([&]
                          { engine->sendObjectNameWrite (2, 16384, 0, 0, 0, "Too high"); })
                     .isEmpty());
    EXPECT_TRUE (capture ([&]
                          { engine->sendObjectNameWrite (200, 1, 0, 0, 0, "Kind"); })
                     .isEmpty());
    EXPECT_TRUE (capture ([&]
                          { engine->sendObjectNameWrite (2, 1, 128, 0, 0, "Channel"); })
                     .isEmpty());

    // The largest values that still fit: id 16383 = 127 * 128 + 127 fills both halves with 0x7f,
    // and channel 15 lands at byte 8.
    const auto highest = capture ([&]
                                  { engine->sendObjectNameWrite (2, 16383, 15, 0, 0, "Top"); });
    ASSERT_EQ (highest.getSize(), 31u);
    EXPECT_EQ (data (highest)[6], 0x7f);
    EXPECT_EQ (data (highest)[7], 0x7f);
    EXPECT_EQ (data (highest)[8], 15);
}

// getNameCharacterCode and toDeviceCharacter follow one rule. A single character from 32 to 126
// keeps its code, and everything else maps to a space (32): two characters, no character, 200,
// 0x14, 0x9f and DEL. toDeviceCharacter is only checked on one-character strings.
TEST (NameCharacterCodes, OneRuleForEveryName)
{
    const std::pair<juce::String, int> cases[] = {
        { "A", 65 },
        { "~", 126 },
        { " ", 32 },
        { "AB", 32 },
        { "", 32 },
        { juce::String::charToString (200), 32 },
        { juce::String::charToString (0x14), 32 },
        { juce::String::charToString (0x9f), 32 },
        { juce::String::charToString (0x7f), 32 },
    };

    for (const auto& [text, code] : cases)
    {
        EXPECT_EQ (MidiCntrState::getNameCharacterCode (text), code) << "U+" << juce::String::toHexString ((int) text[0]);

        if (text.length() == 1)
        {
            EXPECT_EQ (ObjProgramEditClass::toDeviceCharacter (text), code);
        }
    }

    // The field is the 18 bytes that a name write carries from byte 12 on: seven letters, nine
    // spaces to reach 16, then two zero bytes.
    const auto field = MidiCntrState::encodeNameField ("Strings");
    ASSERT_EQ (field.getSize(), 18u);
    EXPECT_EQ (toHex (field), toHex (SendingFixture::join ({ bytesOf ({ 'S', 't', 'r', 'i', 'n', 'g', 's' }), repeated (0x20, 9), bytesOf ({ 0, 0 }) })));
}

//==============================================================================
TEST_F (SendingFixture, OpenObjectRequestPrimesTheTransfer)
{
    // A request for one object goes out and sets up the FIFO to expect exactly that object: the
    // first, last and current id are all 300, and no reply has been seen yet.
    auto& fifo = *engine->model.fifo;

    const auto program = capture ([&]
                                  { engine->requestObject (2, 300); });
    // Here the id goes low half first: 300 appears as 0x2c 0x02 at bytes 10 and 11, the opposite
    // order to the name write. Kind 2 puts 0x0a at byte 8.
    EXPECT_EQ (toHex (program), toHex (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x5a, 0x20, 0x00, 0x0a, 0x01, 0x2c, 0x02, 0xf7 })));
    EXPECT_TRUE (fifo.running);
    EXPECT_EQ (fifo.currentId, 300);
    EXPECT_EQ (fifo.firstId, 300);
    EXPECT_EQ (fifo.lastId, 300);
    // objectType 138 is 0x8a, the request's byte 8 (0x0a) with bit 7 set. For kind 11, byte 8 is
    // 0x1b and objectType is 155 = 0x9b.
    EXPECT_EQ (fifo.objectType, 138);
    EXPECT_EQ (fifo.transferMode, FIFO_Class::modeGetOne);
    EXPECT_FALSE (fifo.replySeen);
    ASSERT_EQ (decoded.size(), 1u);
    EXPECT_EQ (decoded[0].kind, Kind::objectProtocol);
    EXPECT_EQ (decoded[0].subCode, 0x20);

    const auto setup = capture ([&]
                                { engine->requestObject (11, 5); });
    EXPECT_EQ (toHex (setup), toHex (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x5a, 0x20, 0x00, 0x1b, 0x01, 0x05, 0x00, 0xf7 })));
    EXPECT_EQ (fifo.objectType, 155);

    // Refused: another kind, id 0, an id two halves cannot carry. The
    // transfer state is left as it was.
    fifo.running = false;
    fifo.transferMode = 0;
    fifo.currentId = 77;

    // Kind 4, id 0 and id 16384 each send nothing. After each one, the values set above must still
    // hold, which shows the request was refused before the FIFO was primed.
    for (const auto& [kind, id] : { std::pair { 4, 300 }, std::pair { 2, 0 }, std::pair { 11, 16384 } })
    {
        // Lambdas cannot capture structured bindings in C++17 (clang refuses).
        const int requestKind = kind, requestId = id;
        EXPECT_TRUE (capture ([&]
                              { engine->requestObject (requestKind, requestId); })
                         .isEmpty())
            << kind << "/" << id;
        EXPECT_FALSE (fifo.running);
        EXPECT_EQ (fifo.transferMode, 0);
        EXPECT_EQ (fifo.currentId, 77);
    }
}

// sendObjectMessage puts the five-byte header in place of the four placeholder bytes at the front
// of a built request, so the wire message is one byte longer than the block: this 12-byte request
// goes out as 13 bytes. Placeholders holding 0x99, or even F7, must not reach the wire.
TEST_F (SendingFixture, ObjectMessagesAreFramedWhateverTheirPlaceholdersHold)
{
    auto request = FIFO_Class::buildRequest (0, 2, 3, 4, 0);
    data (request); // bytes 0-3 are placeholders
    static_cast<juce::uint8*> (request.getData())[0] = 0x99;
    static_cast<juce::uint8*> (request.getData())[3] = 0xf7;

    const auto sent = capture ([&]
                               { engine->sendObjectMessage (request, false); });
    EXPECT_EQ (toHex (sent), toHex (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x02, 0x00, 0x00, 0x03, 0x04, 0x00, 0x00, 0xf7 })));
    ASSERT_EQ (decoded.size(), 1u);
    EXPECT_EQ (decoded[0].kind, Kind::objectRequest);
    EXPECT_EQ (decoded[0].objectByte7, 3);
    EXPECT_EQ (decoded[0].subCode, 4);

    // makeSysexHeader gives exactly the five bytes that replaced the placeholders above.
    EXPECT_EQ (toHex (engine->makeSysexHeader()), toHex (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00 })));

    // A message that would not arrive whole is not sent at all.
    auto highByte = request;
    // One copy gets a data byte with bit 7 set; the other is cut to 11 bytes, which drops its
    // closing F7.
    static_cast<juce::uint8*> (highByte.getData())[6] = 0x80;
    auto noEnd = request;
    noEnd.setSize (11);

    // Also refused: a block of four placeholder bytes only, and an empty block.
    for (const auto& bad : { highByte, noEnd, bytesOf ({ 0, 0, 0, 0 }), juce::MemoryBlock() })
        EXPECT_TRUE (capture ([&]
                              { engine->sendObjectMessage (bad); })
                         .isEmpty())
            << toHex (bad);

    // A long message goes out whole, in 256-byte pieces.
    juce::MemoryBlock payload (1000);
    for (int i = 0; i < 1000; ++i)
        static_cast<juce::uint8*> (payload.getData())[i] = (juce::uint8) i;
    juce::MemoryBlock packed;
    // The payload holds every byte value from 0 to 255 several times, including values with bit 7
    // set, which septet packing must carry as 7-bit bytes.
    engine->model.buildPackedMessage (0, 2, 1, 1, 2, payload, 1, packed);
    const auto longSent = capture ([&]
                                   { engine->sendObjectMessage (packed); });
    // Even when sent in pieces, it arrives as one block that is one byte longer than the packed
    // message, five header bytes for four placeholders. Unpacking everything from byte 12 on
    // restores the 1000 bytes.
    EXPECT_EQ (longSent.getSize(), packed.getSize() + 1);
    EXPECT_EQ (unpackSeptets (copyBytesFrom (12, longSent)), payload);
}

// Each sender produces a fixed seven-byte body after the five-byte header. The channel program
// request puts its channel index in the fourth body byte. The zone senders take a 0-based index
// that lands in the sixth body byte, so zone 4 is 0x03 and zone 16 is 0x0f.
TEST_F (SendingFixture, EditBufferRequestSendersPutTheirRequestOnTheWire)
{
    struct Case
    {
        const char* what;
        std::function<void()> send;
        juce::MemoryBlock body; // the bytes between F0 07 46 07 <device id> and F7
    };

    const Case cases[] = {
        { "program of channel 3", [&] { engine->requestChannelProgram (2); }, bytesOf ({ 0x02, 0x00, 0x00, 0x02, 0x04, 0x00, 0x00 }) },
        { "program of channel 16", [&] { engine->requestChannelProgram (15); }, bytesOf ({ 0x02, 0x00, 0x00, 0x0f, 0x04, 0x00, 0x00 }) },
        { "master", [&] { engine->requestEditMaster(); }, bytesOf ({ 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }) },
        { "setup common part", [&] { engine->requestEditCommon(); }, bytesOf ({ 0x0b, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }) },
        { "setup zone array", [&] { engine->requestEditZones(); }, bytesOf ({ 0x0b, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00 }) },
        { "setup multi info", [&] { engine->requestEditMultiInfo(); }, bytesOf ({ 0x0b, 0x00, 0x00, 0x00, 0x33, 0x00, 0x00 }) },
        { "zone 4 image", [&] { engine->requestZoneImage (3); }, bytesOf ({ 0x0b, 0x00, 0x00, 0x00, 0x02, 0x03, 0x00 }) },
        { "zone 16 image", [&] { engine->requestZoneImage (15); }, bytesOf ({ 0x0b, 0x00, 0x00, 0x00, 0x02, 0x0f, 0x00 }) },
        { "zone 4 controller table", [&] { engine->requestZoneControllerTable (3); }, bytesOf ({ 0x0b, 0x00, 0x00, 0x00, 0x05, 0x03, 0x00 }) },
    };

    for (const auto& c : cases)
    {
        const auto expected = join ({ bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00 }), c.body, bytesOf ({ 0xf7 }) });
        EXPECT_EQ (toHex (capture (c.send)), toHex (expected)) << c.what;
        ASSERT_EQ (decoded.size(), 1u) << c.what;
        EXPECT_EQ (decoded[0].kind, Kind::objectRequest) << c.what;
    }
}

// A channel select leaves only while editMode is 1. The channel is a 0-based index, so 16 is
// refused, and with editMode 2 the same call sends nothing.
TEST_F (SendingFixture, ChannelSelectOnlyInProgramMode)
{
    engine->model.editMode = 1;
    EXPECT_EQ (toHex (capture ([&]
                               { engine->sendChannelSelect (2); })),
               toHex (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x40, 0x02, 0xf7 })));
    ASSERT_EQ (decoded.size(), 1u);
    EXPECT_EQ (decoded[0].kind, Kind::channelSelect);
    EXPECT_EQ (decoded[0].channel, 2);

    EXPECT_TRUE (capture ([&]
                          { engine->sendChannelSelect (16); })
                     .isEmpty());

    engine->model.editMode = 2;
    EXPECT_TRUE (capture ([&]
                          { engine->sendChannelSelect (2); })
                     .isEmpty());
}

//==============================================================================
TEST_F (SendingFixture, StoredProgramGoesToTheChannelsEditBuffer)
{
    // The expected payloads are read from program 1 in the bank, so the sends are checked against
    // the stored segments rather than against fixed bytes.
    juce::MemoryBlock common, description, assignments;
    engine->model.getProgramCommonBlock (1, common, true);
    engine->model.getProgramDescriptionSegment (1, description, true);
    engine->model.getProgramAssignmentSegment (1, assignments, true);
    ASSERT_EQ (common.getSize(), 153u);

    const auto sent = capture ([&]
                               { engine->writeBankProgram (1, 2); });
    // writeBankProgram sends three messages in a fixed order: the description (segment code 4),
    // the assignments (5), then the 153-byte common block (0). The channel, 2 here, sits at byte
    // 8.
    const auto messages = sysexMessages (sent);
    ASSERT_EQ (messages.size(), 3u);

    const int segmentCodes[] = { 4, 5, 0 };
    const int endBytes[] = { 3, 3, 1 };
    const juce::MemoryBlock* payloads[] = { &description, &assignments, &common };

    for (size_t i = 0; i < 3; ++i)
    {
        const auto& m = messages[i];
        // The first 12 bytes are the framing; the packed segment starts at byte 12.
        const auto head = juce::MemoryBlock (m.getData(), 12);
        EXPECT_EQ (toHex (head), toHex (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x02, 0x00, 0x00, 0x02, segmentCodes[i], 0x00, endBytes[i] })));
        EXPECT_EQ (unpackSeptets (copyBytesFrom (12, m)), *payloads[i]) << "message " << i;
    }

    // 188 = 12 framing bytes + 175 packed bytes for the 153-byte common block + F7. In the
    // packing, 21 full groups of 7 bytes become 168 bytes and the 6 bytes left over become 7.
    EXPECT_EQ (messages[2].getSize(), 188u);

    // A program the bank does not hold: nothing, rather than three empty
    // segments that would blank the instrument's edit buffer.
    ASSERT_TRUE (engine->model.programBank->getProgramOffset (8000) == -1);
    EXPECT_TRUE (capture ([&]
                          { engine->writeBankProgram (8000, 2); })
                     .isEmpty());
    // A channel index of 16 is refused the same way.
    EXPECT_TRUE (capture ([&]
                          { engine->writeBankProgram (1, 16); })
                     .isEmpty());

    // A program cut short after its common block: its segments cannot be
    // read, so nothing goes out, not a common block between empty segments.
    auto& bank = engine->model.programBank->getBank();
    // Object 1 is cut to 200 bytes and stored as 8000: its 153-byte common block still fits, but
    // the segments after it are gone.
    auto cut = bank.extractObject (1);
    cut.setSize (200);
    bank.storeObject (8000, cut, {});
    engine->model.getProgramCommonBlock (8000, common, true);
    engine->model.getProgramDescriptionSegment (8000, description, true);
    ASSERT_FALSE (common.isEmpty());
    ASSERT_TRUE (description.isEmpty());
    EXPECT_TRUE (capture ([&]
                          { engine->writeBankProgram (8000, 2); })
                     .isEmpty());
}

TEST_F (SendingFixture, ProgramInfoSegmentOfTheTableScreen)
{
    EXPECT_EQ (toHex (capture ([&]
                               { engine->sendProgramInfoSegment (0, 5, 3); })),
               toHex (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x02, 0x00, 0x00, 0x05, 0x04, 0x00, 0x03, 0xf7 })));
    EXPECT_TRUE (capture ([&]
                          { engine->sendProgramInfoSegment (1, 5, 3); })
                     .isEmpty());
}

// sendMultiZone writes the image into the multi edit first and then sends the stored result, so
// what leaves is the zone as kept, not the image passed in.
TEST_F (SendingFixture, ZoneSendStoresTheZoneAndSendsWhatWasStored)
{
    auto& multi = *engine->model.multiEdit;
    const auto zones = multi.getZoneCount();
    ASSERT_GE (zones, 2) << "setup 1 of the factory data needs two zones";

    juce::MemoryBlock source, target;
    multi.getZoneImage (0, source);
    multi.getZoneImage (1, target);
    ASSERT_FALSE (source.isEmpty());

    // The imported zone plays on another channel than zone 1 does.
    const auto keptChannel = (int) data (target)[3];
    // (keptChannel + 5) % 16 is a valid channel that differs from zone 1's, so keeping the target
    // zone's channel is visible.
    static_cast<juce::uint8*> (source.getData())[3] = (juce::uint8) ((keptChannel + 5) % 16);
    // Drains update codes left over from setup, so the later check sees only codes raised by this
    // send.
    multi.takeUpdateCodes();

    const auto sent = capture ([&]
                               { engine->sendMultiZone (source, 1); });

    juce::MemoryBlock stored;
    multi.getZoneImage (1, stored);
    // The stored zone keeps its own channel byte (byte 3) even though the source carried another;
    // the size still matches the source.
    EXPECT_EQ ((int) data (stored)[3], keptChannel);
    EXPECT_EQ (stored.getSize(), source.getSize());
    EXPECT_TRUE (multi.takeUpdateCodes().contains (1));

    // Byte 10 holds the zone index 1, and the packed stored image follows from byte 12.
    EXPECT_EQ (toHex (juce::MemoryBlock (sent.getData(), 12)),
               toHex (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x0b, 0x00, 0x00, 0x00, 0x02, 0x01, 0x01 })));
    EXPECT_EQ (unpackSeptets (copyBytesFrom (12, sent)), stored);

    // Refused: an index at the zone count, an empty image, a damaged record.
    EXPECT_TRUE (capture ([&]
                          { engine->sendMultiZone (source, zones); })
                     .isEmpty());
    EXPECT_TRUE (capture ([&]
                          { engine->sendMultiZone (juce::MemoryBlock(), 0); })
                     .isEmpty());

    // A 200-byte image counts as a damaged record: it is refused, and zone 0 keeps its old image.
    juce::MemoryBlock damaged (source.getData(), 200);
    juce::MemoryBlock zone0Before;
    multi.getZoneImage (0, zone0Before);
    EXPECT_TRUE (capture ([&]
                          { engine->sendMultiZone (damaged, 0); })
                     .isEmpty());
    juce::MemoryBlock zone0After;
    multi.getZoneImage (0, zone0After);
    EXPECT_EQ (zone0After, zone0Before);

    // No output: the zone is not stored either, or the editor would show a
    // zone the instrument never got.
    engine->getPorts()->closeDevice (false, engine->getPorts()->getOutputIndex());
    ASSERT_FALSE (engine->getPorts()->isOutputOpen());
    multi.takeUpdateCodes();
    // sendMultiZone returns false when nothing could be sent; it then stores nothing and raises no
    // update code.
    EXPECT_FALSE (engine->sendMultiZone (source, 0));
    multi.getZoneImage (0, zone0After);
    EXPECT_EQ (zone0After, zone0Before);
    EXPECT_TRUE (multi.takeUpdateCodes().isEmpty());
}
