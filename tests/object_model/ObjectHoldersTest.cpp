/*
 * Tests the object holders: multi info texts read from a loaded bank and replaced by received
 * messages, the master object's tempo, channel programs and change notices, the other holders'
 * empty typed banks, and multi info stores racing with reads. The helpers build bank images and
 * received messages byte by byte, so each test can choose exactly which record holds which bytes.
 * loadInfos must run before a holder is read, because each check reads through the bank it fills.
 * Messages name their object by two number bytes, and the expected texts show how each text byte
 * is kept, dropped or turned into a line break.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "BankImageWriter.h"
#include "object_model/ObjMasterClass.h"
#include "object_model/ObjMultiInfoClass.h"
#include "object_model/ObjectHolders.h"
#include "object_model/SeptetPacking.h"
#include "support/TestEnvironment.h"

using factorygen::BankImageWriter;

namespace
{
// Copies strlen bytes, so the terminating zero never enters the block; texts that need a zero byte
// are built with append or testsupport::bytes instead.
juce::MemoryBlock textBlock (const char* t)
{
    return { t, std::strlen (t) };
}

/** A multi info bank with records 1 to 200 and the given texts. */
void loadInfos (ObjMultiInfoClass& infos, std::map<int, juce::MemoryBlock> texts)
{
    // Every record from 1 to 200 gets either the given text or an empty record, so a number with
    // no text still exists in the image and reads as an empty text.
    BankImageWriter w (ObjectType::multiInfo);
    for (int n = 1; n <= 200; ++n)
        if (texts.count (n) != 0)
            w.addObject (n, texts[n]);
        else
            w.addEmptyRecord (n);
    // The bank is loaded with 1 and 199 while the image holds records up to 200;
    // BadMessagesChangeNothing expects a message for 200 to leave the bank as it was.
    infos.bank.loadBank (ObjectType::multiInfo, w.getImage(), 1, 199);
}

/** A received multi info message, message-index form (F0 dropped, F7 kept). */
juce::MemoryBlock infoMessage (int high, int low, const juce::MemoryBlock& payload, bool withEnd = true)
{
    juce::MemoryBlock message;
    // Eleven header bytes, with the object number in high and low at bytes 5 and 6;
    // BadMessagesChangeNothing cuts a message to these 11 bytes as its header-only case.
    const juce::uint8 head[] = { 0x07, 0x46, 0x07, 0x00, 0x0b, (juce::uint8) high, (juce::uint8) low, 32, 51, 0, 1 };
    message.append (head, sizeof (head));
    // With withEnd false the packed payload has no end byte, like the truncated case, which drops
    // the last 3 bytes.
    const auto packed = packSeptets (payload, withEnd);
    message.append (packed.getData(), packed.getSize());
    return message;
}

juce::MemoryBlock payloadWithText (const juce::MemoryBlock& textBytes, int flag8 = 1, int flag9 = 0)
{
    juce::MemoryBlock payload;
    // Ten zeroed bytes come first: bytes 8 and 9 carry the two flags, and the text starts at
    // offset 10.
    payload.setSize (10, true);
    payload[8] = (char) flag8;
    payload[9] = (char) flag9;
    payload.append (textBytes.getData(), textBytes.getSize());
    return payload;
}
} // namespace

TEST (ObjMultiInfoClass, InfoTextBreaksLinesAtTheAtSign)
{
    ObjMultiInfoClass infos;
    // Bytes 0, 0x80 and 0xff sit between the text bytes; the expected "A\x01Z" shows they are
    // dropped while 0x01 is kept.
    juce::MemoryBlock odd = textBlock ("A\x01");
    const juce::uint8 high[] = { 0x00, 0x80, 0xff, 'Z' };
    odd.append (high, sizeof (high));
    loadInfos (infos, { { 1, textBlock ("Strings@Pads") }, { 2, odd } });

    EXPECT_EQ (infos.getInfoText (1, false), "Strings\r\nPads");
    EXPECT_EQ (infos.getInfoText (1, true), "Strings Pads");
    EXPECT_EQ (infos.getInfoText (2, true), juce::String ("A\x01Z"));
    // Record 3 was written as an empty record, so it reads as an empty text.
    EXPECT_EQ (infos.getInfoText (3, true), "");
}

TEST (ObjMultiInfoClass, InfoTextTakesEveryTextByteWhereverItStands)
{
    // Every byte value in order: 0 and the bytes from 0x80 up are passed over
    // (the text goes on behind them), every other one is its character.
    juce::MemoryBlock everyByte;
    // The two expected strings are built in step with the block: CRLF or a blank for '@', each
    // other byte from 1 to 0x7f as itself.
    std::string lines, singleLine;

    for (int b = 0; b < 256; ++b)
    {
        const auto c = (char) b;
        everyByte.append (&c, 1);

        if (b >= 1 && b < 0x80)
        {
            lines += b == '@' ? std::string ("\r\n") : std::string (1, c);
            singleLine += b == '@' ? ' ' : c;
        }
    }

    // A thousand zero bytes come before "Tail@", so the reader has to skip all of them before it
    // finds the text.
    juce::MemoryBlock zerosFirst (1000, true);
    zerosFirst.append ("Tail@", 5);

    const struct
    {
        const char* what;
        juce::MemoryBlock text;
        juce::String lines, singleLine;
    } cases[] = {
        { "every byte", everyByte, juce::String (lines.data(), lines.size()), juce::String (singleLine.data(), singleLine.size()) },
        { "only an at sign", textBlock ("@"), "\r\n", " " },
        { "at signs together and at both ends", textBlock ("@@A@"), "\r\n\r\nA\r\n", "  A " },
        { "line ends of its own beside one", textBlock ("\r\n@"), "\r\n\r\n", "\r\n " },
        { "zero and high bytes between", testsupport::bytes ({ 0, 0, 'A', 0, 0xff, 'B', 0x80, 0x7f }), juce::String ("AB\x7f"), juce::String ("AB\x7f") },
        { "a thousand zeros first", zerosFirst, "Tail\r\n", "Tail " },
        { "no text byte at all", testsupport::bytes ({ 0, 0x80, 0xc3, 0xff }), "", "" },
    };

    ObjMultiInfoClass infos;
    std::map<int, juce::MemoryBlock> texts;

    // Case i goes into record i + 1, leaving record 150 and the records beyond the last case with
    // no text.
    for (size_t i = 0; i < std::size (cases); ++i)
        texts[1 + (int) i] = cases[i].text;

    loadInfos (infos, texts);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        EXPECT_EQ (infos.getInfoText (1 + (int) i, false), cases[i].lines);
        EXPECT_EQ (infos.getInfoText (1 + (int) i, true), cases[i].singleLine);
    }

    // A number the bank has no text for, or outside it.
    EXPECT_EQ (infos.getInfoText (150, false), "");
    // 0 and -1 lie outside the records 1 to 200 that loadInfos writes.
    EXPECT_EQ (infos.getInfoText (0, true), "");
    EXPECT_EQ (infos.getInfoText (-1, true), "");
}

TEST (ObjMultiInfoClass, StoresReceivedMessagesByTheirNumber)
{
    ObjMultiInfoClass infos;
    loadInfos (infos, { { 1, textBlock ("Old first text") }, { 131, textBlock ("Neighbour text stays") } });
    // Record 131 is copied so the test can see that storing its neighbour 130 leaves it byte for
    // byte the same.
    const auto imageBefore = infos.bank.copyObject (131);

    // Bytes 5 and 6 are 1 and 2: object 130.
    infos.storeInfoMessage (infoMessage (1, 2, payloadWithText (textBlock ("Split bass@and piano"))));
    // The high byte 1 and the low byte 2 give 1 * 128 + 2 = 130.
    EXPECT_EQ (infos.getInfoText (130, true), "Split bass and piano");
    EXPECT_EQ (infos.bank.copyObject (131), imageBefore);

    // The text ends before a byte below 0x14.
    infos.storeInfoMessage (infoMessage (0, 1, payloadWithText (textBlock ("Kept\x13"
                                                                      "dropped"))));
    // Only "Kept" remains, so the new text replaces the old "Old first text" as a whole rather
    // than writing over its first bytes.
    EXPECT_EQ (infos.bank.copyObject (1), textBlock ("Kept"));

    // Payload bytes 8 and 9 both 0: an empty text, the object has no bytes.
    infos.storeInfoMessage (infoMessage (1, 2, payloadWithText (textBlock ("ignored"), 0, 0)));
    // Size 0 after both flags are cleared shows the stored text "ignored" is not written.
    EXPECT_EQ (infos.bank.getObjectSize (130), 0);
    EXPECT_EQ (infos.bank.copyObject (131), imageBefore);
}

TEST (ObjMultiInfoClass, BadMessagesChangeNothing)
{
    ObjMultiInfoClass infos;
    loadInfos (infos, { { 5, textBlock ("A stored description") } });
    // The whole bank image is kept, so one comparison at the end covers every record.
    const auto image = infos.bank.getBankImage();

    const auto good = infoMessage (0, 5, payloadWithText (textBlock ("New text")));
    auto truncated = good;
    // Dropping the last 3 bytes removes the end byte that packSeptets appends.
    truncated.setSize (good.getSize() - 3); // cut in flight: no F7

    const juce::MemoryBlock cases[] = {
        infoMessage (0x7f, 0x7f, payloadWithText (textBlock ("beyond the index"))),
        infoMessage (1, 72, payloadWithText (textBlock ("record 200 has no end"))),
        truncated,
        infoMessage (0, 5, textBlock ("short")), // payload too short for its header
        {},
        textBlock ("\x07\x46"),
        juce::MemoryBlock (good.getData(), 11), // header only
    };

    for (auto& message : cases)
        infos.storeInfoMessage (message);

    // None of the seven messages may change a single byte of the image, not even record 5, which
    // the good message would have rewritten.
    EXPECT_EQ (infos.bank.getBankImage(), image);
}

TEST (ObjMasterClass, TempoAndChannelPrograms)
{
    ObjMasterClass master;
    // A new master has tempo 0 and channel program 0, and image 3 already holds 200 bytes.
    EXPECT_EQ (master.getTempo(), 0);
    EXPECT_EQ (master.getChannelProgram (0), 0);
    EXPECT_EQ ((int) master.getImage (3).getSize(), 200);

    juce::MemoryBlock tempo (30, true);
    // Bytes 23 and 24 hold a big-endian value: 0x2ee0 is 12000, which reads as tempo 120.
    tempo[23] = (char) 0x2e;
    tempo[24] = (char) 0xe0;
    master.storeImage3 (tempo, false);
    EXPECT_EQ (master.getTempo(), 120);

    // 12099 also reads as 120, so the part below a whole hundred is dropped.
    tempo[23] = (char) (12099 >> 8);
    tempo[24] = (char) (12099 & 0xff);
    master.storeImage3 (tempo, false);
    EXPECT_EQ (master.getTempo(), 120);

    juce::MemoryBlock programs (128, true);
    // Each channel has 8 bytes, with its program big-endian at offsets 2 and 3: channel 15 starts
    // at 120, so 0x1f and 0xff give 0x1fff.
    programs[8 * 15 + 2] = (char) 0x1f;
    programs[8 * 15 + 3] = (char) 0xff;
    programs[2] = 0;
    programs[3] = 7;
    master.storeImage4 (programs, false);
    EXPECT_EQ (master.getChannelProgram (15), 0x1fff);
    EXPECT_EQ (master.getChannelProgram (0), 7);
    // Channel numbers 16 and -1 lie outside channels 0 to 15 and read 0.
    EXPECT_EQ (master.getChannelProgram (16), 0);
    EXPECT_EQ (master.getChannelProgram (-1), 0);

    // A short segment is stored whole and read safely.
    master.storeImage4 (textBlock ("abc"), false);
    master.storeImage3 ({}, false);
    EXPECT_EQ (master.getChannelProgram (15), 0);
    EXPECT_EQ (master.getTempo(), 0);
    // Neither store asked to notify, so the change code stays 0.
    EXPECT_EQ (master.getChangeCode(), 0);
}

TEST (ObjMasterClass, NotifyingStoreSetsTheCodeAndBroadcastsOnce)
{
    // Counts broadcasts so the test can tell one notice from several.
    struct Counter : juce::ChangeListener
    {
        int calls = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    } counter;

    ObjMasterClass master;
    master.addChangeListener (&counter);

    master.storeImage2 (textBlock ("segment"), true);
    // Broadcasts arrive on the message loop, so the test pumps until the first one lands, then
    // pumps 30 more times to catch any second one.
    testsupport::pumpUntil ([&]
                            { return counter.calls > 0; });
    testsupport::pumpMessages (30);
    EXPECT_EQ (counter.calls, 1);
    // Code 2 matches the storeImage2 that notified.
    EXPECT_EQ (master.getChangeCode(), 2);
    EXPECT_EQ (master.getImage (2), textBlock ("segment"));

    // A store that does not notify neither broadcasts nor changes the code, which stays 2 from the
    // last notifying store.
    master.storeImage1 (textBlock ("quiet"), false);
    testsupport::pumpMessages (30);
    EXPECT_EQ (counter.calls, 1);
    EXPECT_EQ (master.getChangeCode(), 2);
    EXPECT_EQ (master.getImage (1), textBlock ("quiet"));

    master.removeChangeListener (&counter);
}

TEST (ObjectHolders, BanksStartEmptyAndKnowTheirType)
{
    ObjAlgClass alg;
    ObjArpClass arp;
    ObjKeyMapClass keyMaps;
    ObjPatIntClass intonation;
    ObjPatShiftClass shift;
    ObjPatVelClass velocity;
    ObjSampleClass samples;
    ObjSongClass songs;

    // Each holder's bank is paired with its type so the loop can check all eight the same way.
    const std::pair<const ObjectBank*, int> holders[] = {
        { &alg.bank, ObjAlgClass::objectType },
        { &arp.bank, ObjArpClass::objectType },
        { &keyMaps.bank, ObjKeyMapClass::objectType },
        { &intonation.bank, ObjPatIntClass::objectType },
        { &shift.bank, ObjPatShiftClass::objectType },
        { &velocity.bank, ObjPatVelClass::objectType },
        { &samples.bank, ObjSampleClass::objectType },
        { &songs.bank, ObjSongClass::objectType },
    };

    juce::Array<int> types;
    for (auto& [bank, type] : holders)
    {
        // A bank that was never loaded lists no objects.
        EXPECT_TRUE (bank->listObjects (0, 0).isEmpty());
        EXPECT_NE (BankFormat::forType (type), nullptr);
        types.addIfNotAlreadyThere (type);
    }
    // Eight distinct types show that no two holders share a type.
    EXPECT_EQ (types.size(), 8);

    // A sample bank is never loaded, so a received sample is not stored.
    samples.bank.storeObject (1, textBlock ("sample data of some length"), textBlock ("name"));
    // The sample bank was never loaded, so storeObject leaves its image empty.
    EXPECT_EQ (samples.bank.getBankImageSize(), 0);
}

TEST (ObjMultiInfoClass, StoresFromTheMidiThreadWhileTheMessageThreadReads)
{
    ObjMultiInfoClass infos;
    loadInfos (infos, { { 1, textBlock ("First setup text") }, { 2, textBlock ("Second setup text") } });

    std::atomic<bool> done { false };
    // Records 1 to 3 are written in turn; the last three stores are i = 1997 to record 3, 1998 to
    // record 1 and 1999 to record 2.
    std::thread midiThread ([&]
                            {
        for (int i = 0; i < 2000; ++i)
        {
            const auto t = juce::String ("Text number ") + juce::String (i) + juce::String::repeatedString ("x", i % 50);
            infos.storeInfoMessage (infoMessage (0, 1 + i % 3, payloadWithText (textBlock (t.toRawUTF8()))));
        }
        done = true; });

    // At least one pass: on a busy machine the thread may be done before this
    // thread first looks.
    int reads = 0;
    do
    {
        // Record 4 is read too, although it is never written, so reads of a record with no text
        // also run while stores go on.
        for (int n = 1; n <= 4; ++n)
            reads += infos.getInfoText (n, true).length() + infos.bank.getObjectName (n).length();
        reads += infos.bank.listObjects (4, 0).size();
    } while (! done);
    midiThread.join();

    // 1997 % 3 is 2 and 1998 % 3 is 0, so records 3 and 1 end with those texts; startsWith allows
    // for the trailing x characters.
    EXPECT_TRUE (infos.getInfoText (3, true).startsWith ("Text number 1997"));
    EXPECT_TRUE (infos.getInfoText (1, true).startsWith ("Text number 1998"));
    EXPECT_GT (reads, 0);
}
