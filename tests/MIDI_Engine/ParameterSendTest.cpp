/*
 * Checks how the engine sends parameters. A value travels in a controller sequence whose CC
 * 118/119 pair carries the value plus 8192 as two 7-bit halves, clamped to -8192..8191. Rows of
 * the parameter map choose among that sequence, plain controllers, pan's extra CC 10 and program
 * or setup selects. Tests compare captured bytes and the simulated instrument's decoded reading.
 * They also check the local side: program bytes written by local echo, the map, posted parameter
 * events, delayed sends, two threads sending at once, and sends with the output closed or the
 * engine shut down.
 */
#include <gtest/gtest.h>

#include "support/SendingFixture.h"

#include <climits>
#include <thread>

using namespace testsupport;
using Kind = SimulatedInstrument::Kind;

namespace
{
// One parameter edit and the CC 118/119 pair it must produce. The value plus 8192 is split into a
// high half (quotient by 128) and a low half (remainder).
struct SequenceCase
{
    int channel;
    std::array<int, 5> address;
    // For example, -1 gives 8191, so high 63 and low 127, and -96 gives 8096 = 63 * 128 + 32.
    // Values are clamped first, so 8192 and 40000 both send 127/127 and INT_MIN sends 0/0.
    int value;
    int high, low; // CC 118 and CC 119 on the wire
    int understood; // the value the instrument decodes
};

// Edits with literal wire values; the last four lie outside what the
// sequence carries and arrive clamped, never wrapped.
const SequenceCase sequenceCases[] = {
    { 0, { 1, 0, 5, 0, 2 }, 0, 64, 0, 0 },
    { 0, { 1, 0, 1, 0, 20 }, -1, 63, 127, -1 },
    { 2, { 1, 0, 5, 0, 2 }, 100, 64, 100, 100 },
    { 3, { 1, 0, 1, 0, 20 }, -96, 63, 32, -96 },
    { 15, { 12, 0, 0, 0, 11 }, 8191, 127, 127, 8191 },
    { 9, { 4, 1, 2, 3, 127 }, -8192, 0, 0, -8192 },
    { 1, { 1, 0, 5, 0, 1 }, 8192, 127, 127, 8191 },
    { 1, { 1, 0, 5, 0, 1 }, 40000, 127, 127, 8191 },
    { 1, { 1, 0, 5, 0, 1 }, -8193, 0, 0, -8192 },
    { 1, { 1, 0, 5, 0, 1 }, INT_MIN, 0, 0, -8192 },
};
} // namespace

// sendParameterAddressDirect takes a 0-based channel index, and the expected bytes use channel +
// 1, so index 15 goes out on MIDI channel 16. Besides the wire bytes, the instrument must decode
// the same address and value, and the engine must remember where it last sent.
TEST_F (SendingFixture, AddressSendsCarryTheSequenceByteForByte)
{
    for (const auto& c : sequenceCases)
    {
        const auto& a = c.address;
        const auto sent = capture ([&]
                                   { engine->sendParameterAddressDirect (c.channel, a[0], a[1], a[2], a[3], a[4], c.value); });

        EXPECT_EQ (toHex (sent), toHex (sequenceBytes (c.channel + 1, a, c.high, c.low))) << "value " << c.value;

        ASSERT_EQ (decoded.size(), 1u) << "value " << c.value;
        EXPECT_EQ (decoded[0].kind, Kind::parameter);
        EXPECT_EQ (decoded[0].channel, c.channel);
        EXPECT_EQ (decoded[0].address, a);
        EXPECT_EQ (decoded[0].value, c.understood);

        // lastParameterAddress holds the channel index followed by the five address fields.
        const std::array<int, 6> remembered { engine->lastParameterAddress[0], engine->lastParameterAddress[1], engine->lastParameterAddress[2], engine->lastParameterAddress[3], engine->lastParameterAddress[4], engine->lastParameterAddress[5] };
        EXPECT_EQ (remembered, (std::array<int, 6> { c.channel, a[0], a[1], a[2], a[3], a[4] }));
    }

    // The triples as built for chain 8192: (channel, 118, high), (channel, 119, low).
    const auto triples = engine->buildParamAddressSequence (4, 1, 0, 5, 0, 1, 8192);
    // The sequence is returned as flat (channel, controller, value) triples. Indices 15 to 17 form
    // the sixth triple and index 20 ends the seventh; both values are 127 because 8192 is clamped
    // to 8191. The channel stays the 0-based index 4.
    EXPECT_EQ (triples[15], 4);
    EXPECT_EQ (triples[16], 118);
    EXPECT_EQ (triples[17], 127);
    EXPECT_EQ (triples[20], 127);

    // A channel index outside 0..15 has no MIDI channel: nothing leaves.
    EXPECT_TRUE (capture ([&]
                          { engine->sendParameterAddressDirect (16, 1, 0, 5, 0, 2, 5); })
                     .isEmpty());
}

//==============================================================================
namespace
{
struct RowCase
{
    const char* what;
    int row;
    int value;
    juce::MemoryBlock expected;
};
} // namespace

// Rows are numbered by what they drive. Rows 0 to 255 are 16 strip slots per channel (row =
// channel * 16 + slot), and 256 to 2303 are controllers (256 + channel * 128 + controller). Row
// 2304 is the selected setup and 2305 the edit mode. Slots 2 and 12 to 15, rows 2306 to 2313, edit
// mode 3, and rows -1 and 2314 send nothing.
TEST_F (SendingFixture, RowsSendByTheirKind)
{
    const auto seq = &SendingFixture::sequenceBytes;
    const auto strip = [] (int channel, int slot)
    { return channel * 16 + slot; };

    // Insert chain 258 on channel index 2 gives 258 + 8192 = 8450 = 66 * 128 + 2, sent on MIDI
    // channel 3. Pan first sends CC 10 with value + 63, clamped to 0..127 (-64 gives 0, 64 gives
    // 127). A program select carries 14 bits, high half first, clamped to 0..16383: 129 is 01 01
    // and 20000 is 7f 7f. Row 250 is 15 * 16 + 10, the level slot of channel 16.
    const RowCase cases[] = {
        { "insert chain 258, channel 3", strip (2, 0), 258, seq (3, { 1, 0, 5, 0, 1 }, 66, 2) },
        { "insert out", strip (0, 1), 1, seq (1, { 1, 0, 5, 0, 0 }, 64, 1) },
        { "aux 1 chain", strip (5, 3), 17, seq (6, { 1, 0, 5, 1, 1 }, 64, 17) },
        { "aux 1 level", strip (0, 4), 100, seq (1, { 1, 0, 5, 0, 2 }, 64, 100) },
        { "aux 2 chain", strip (0, 6), 8191, seq (1, { 1, 0, 5, 2, 1 }, 127, 127) },
        { "aux 2 chain 8192 is clamped", strip (0, 6), 8192, seq (1, { 1, 0, 5, 2, 1 }, 127, 127) },
        { "aux 2 level", strip (15, 7), 120, seq (16, { 1, 0, 5, 0, 3 }, 64, 120) },
        { "pan -64", strip (1, 9), -64, join ({ bytesOf ({ 0xb1, 10, 0 }), seq (2, { 1, 0, 1, 0, 22 }, 63, 64) }) },
        { "pan 0", strip (1, 9), 0, join ({ bytesOf ({ 0xb1, 10, 63 }), seq (2, { 1, 0, 1, 0, 22 }, 64, 0) }) },
        { "pan 64", strip (1, 9), 64, join ({ bytesOf ({ 0xb1, 10, 127 }), seq (2, { 1, 0, 1, 0, 22 }, 64, 64) }) },
        { "level -96", strip (3, 10), -96, seq (4, { 1, 0, 1, 0, 20 }, 63, 32) },
        { "identity follow-up: row 250 = -1", 250, -1, seq (16, { 1, 0, 1, 0, 20 }, 63, 127) },
        { "program 129 on channel index 2", strip (2, 11), 129, bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x20, 0x02, 0x01, 0x01, 0xf7 }) },
        { "program -5 stays 7-bit", strip (2, 11), -5, bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x20, 0x02, 0x00, 0x00, 0xf7 }) },
        { "program 20000 stays 7-bit", strip (2, 11), 20000, bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x20, 0x02, 0x7f, 0x7f, 0xf7 }) },
        { "selected setup 1", 2304, 1, bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x11, 0x00, 0x01, 0xf7 }) },
        { "selected setup 300", 2304, 300, bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x11, 0x02, 0x2c, 0xf7 }) },
        { "edit mode 2", 2305, 2, seq (1, { 12, 0, 0, 0, 11 }, 64, 2) },
        { "edit mode 1", 2305, 1, seq (1, { 12, 0, 0, 0, 11 }, 64, 1) },
        { "edit mode 3", 2305, 3, {} },
        { "controller 7 on channel 1", 256 + 7, 100, bytesOf ({ 0xb0, 7, 100 }) },
        { "controller 74 on channel 16", 256 + 15 * 128 + 74, 5, bytesOf ({ 0xbf, 74, 5 }) },
        { "controller value 200 is clamped", 256 + 7, 200, bytesOf ({ 0xb0, 7, 127 }) },
        { "controller value -3 is clamped", 256 + 7, -3, bytesOf ({ 0xb0, 7, 0 }) },
        { "fx alloc", strip (0, 2), 1, {} },
        { "solo", strip (0, 12), 1, {} },
        { "mute", strip (0, 13), 1, {} },
        { "program bank", strip (0, 14), 3, {} },
        { "program number", strip (0, 15), 3, {} },
        { "row 2306", 2306, 1, {} },
        { "row 2313", 2313, 1, {} },
        { "row -1", -1, 1, {} },
        { "row 2314", 2314, 1, {} },
    };

    for (const auto& c : cases)
    {
        const auto valueBefore = engine->getParamMap().getValue (c.row);
        const auto sent = capture ([&]
                                   { engine->sendParameter (c.row, c.value, 0, 0); });
        EXPECT_EQ (toHex (sent), toHex (c.expected)) << c.what;
        EXPECT_EQ (engine->getParamMap().getValue (c.row), valueBefore) << c.what << ": sending leaves the map alone";
    }
}

// Some slots share one program byte. The three output switches live in the FX flags byte 108, and
// each Aux level shares its byte with an output flag in bit 7. A send for any of them writes its
// part into channel 3's program and sends the whole byte, so a switch never clears its neighbours.
TEST_F (SendingFixture, SwitchesAndSendLevelsGoOutAsTheWholeByteTheyShare)
{
    // Channel 3's program: Aux 1 and Aux 2 send types set (FX flags bits 1, 2),
    // Aux 1 level 37 pre, Aux 2 level 90 post.
    auto& program = *engine->model.programEdits[2];
    program.setByte (108, 0x06);
    program.setByte (111, 37);
    program.setByte (112, 0x80 | 90);

    const auto strip = [] (int slot) { return 2 * 16 + slot; };
    // The whole byte goes out as a sequence value; for example, 0x80 | 37 = 165 gives 8357 = 65 *
    // 128 + 37.
    const auto seq = [] (int a4, int byte) { return sequenceBytes (3, { 1, 0, 5, 0, a4 }, (byte + 8192) / 128, (byte + 8192) % 128); };

    const RowCase cases[] = {
        { "insert out keeps the send types", strip (1), 1, seq (0, 0x07) },
        { "aux 1 out sets bit 7 of the level", strip (5), 1, seq (2, 0x80 | 37) },
        { "aux 1 level keeps the output", strip (4), 50, seq (2, 0x80 | 50) },
        { "aux 2 out clears bit 7", strip (8), 0, seq (3, 90) },
        { "aux 2 level keeps the output", strip (7), 120, seq (3, 120) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (toHex (capture ([&] { engine->sendParameter (c.row, c.value, 0, 0); })), toHex (c.expected)) << c.what;

    // The program holds what was sent.
    EXPECT_EQ (program.getFxFlagsByte(), 0x07);
    EXPECT_EQ (program.getAux1SendByte(), 0x80 | 50);
    EXPECT_EQ (program.getAux2SendByte(), 120);
}

// Five row sends make six messages because the pan send puts CC 10 ahead of its sequence. Pan -10
// reads as CC 10 value 53 (-10 + 63) and then as the parameter -10. Controller row 256 + 128 + 1
// is CC 1 on channel index 1.
TEST_F (SendingFixture, TheInstrumentUnderstandsEveryRowSend)
{
    // Pan of channel 3, its program, the setup, the edit mode and modulation on channel 2.
    capture ([&]
             {
                 engine->sendParameter (2 * 16 + 9, -10);
                 engine->sendParameter (2 * 16 + 11, 300);
                 engine->sendParameter (2304, 42);
                 engine->sendParameter (2305, 2);
                 engine->sendParameter (256 + 128 + 1, 99); });

    ASSERT_EQ (decoded.size(), 6u);
    EXPECT_EQ (decoded[0].kind, Kind::controller);
    EXPECT_EQ (decoded[0].channel, 2);
    EXPECT_EQ (decoded[0].number, 10);
    EXPECT_EQ (decoded[0].value, 53);

    EXPECT_EQ (decoded[1].kind, Kind::parameter);
    EXPECT_EQ (decoded[1].channel, 2);
    EXPECT_EQ (decoded[1].address, (std::array<int, 5> { 1, 0, 1, 0, 22 }));
    EXPECT_EQ (decoded[1].value, -10);

    EXPECT_EQ (decoded[2].kind, Kind::programSelect);
    EXPECT_EQ (decoded[2].channel, 2);
    EXPECT_EQ (decoded[2].value, 300);

    EXPECT_EQ (decoded[3].kind, Kind::setupSelect);
    EXPECT_EQ (decoded[3].value, 42);

    EXPECT_EQ (decoded[4].kind, Kind::parameter);
    EXPECT_EQ (decoded[4].channel, 0);
    EXPECT_EQ (decoded[4].address, (std::array<int, 5> { 12, 0, 0, 0, 11 }));
    EXPECT_EQ (decoded[4].value, 2);

    EXPECT_EQ (decoded[5].kind, Kind::controller);
    EXPECT_EQ (decoded[5].channel, 1);
    EXPECT_EQ (decoded[5].number, 1);
    EXPECT_EQ (decoded[5].value, 99);
}

// With a third argument of 0 the controller leaves during the capture; with 150 it leaves later.
// The check allows 10 ms of slack, measured from before the first send. pumpUntil runs messages
// for up to 3000 ms until the fake port records the send.
TEST_F (SendingFixture, DelayedRowSendsLeaveLater)
{
    const auto start = fake->getMillisecondCounterHiRes();
    const auto sent = capture ([&]
                               { engine->sendParameter (256 + 7, 64, 0, 0); });
    EXPECT_EQ (toHex (sent), toHex (bytesOf ({ 0xb0, 7, 64 })));

    // Clears the first send so that the message read below is the delayed one.
    fake->clearRecords();
    engine->sendParameter (256 + 7, 65, 150, 0);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! fake->getSentTo (outputId).empty(); },
                            3000));
    const auto message = fake->getSentTo (outputId)[0];
    EXPECT_EQ (message.bytes, bytesOf ({ 0xb0, 7, 65 }));
    EXPECT_GE (message.timeMs - start, 140.0);
}

// Both threads send: the MIDI thread's row-250 follow-up must never land
// inside a sequence the message thread is handing over.
TEST_F (SendingFixture, SequencesFromTwoThreadsStayWhole)
{
    constexpr int perThread = 200;

    capture ([&]
             {
                 std::thread midiThread ([&]
                                         {
                                             for (int i = 0; i < perThread; ++i)
                                                 engine->sendParameter (250, -1);
                                         });

                 for (int i = 0; i < perThread; ++i)
                     engine->sendParameterAddress (0, 1, 0, 0, 0, 5, 0, 2, i % 100);

                 midiThread.join(); });

    // Each thread sends 200 sequences, so a whole run must decode to exactly 400 parameter
    // messages. A controller interleaved from the other thread would change the count or produce a
    // pair other than channel index 15 with -1 or channel 0 with 0 to 99.
    ASSERT_EQ ((int) decoded.size(), 2 * perThread);

    for (const auto& m : decoded)
    {
        ASSERT_EQ (m.kind, Kind::parameter);
        EXPECT_TRUE ((m.channel == 15 && m.value == -1) || (m.channel == 0 && m.value >= 0 && m.value < 100));
    }
}

//==============================================================================
namespace
{
struct EchoCase
{
    const char* what;
    int target;
    std::array<int, 5> address;
    int value;
    int high, low;
};
} // namespace

// sendParameterAddress also applies the edit to the program of the channel in its fourth argument
// (index 2 here, MIDI channel 3). Its first argument, the target, decides what goes out: the
// value, a changed value, or a whole shared byte.
TEST_F (SendingFixture, LocalEchoWritesTheProgramAndDecidesTheValue)
{
    auto& program = *engine->model.programEdits[2];
    const auto otherChannel = engine->model.programEdits[3]->getProgramImage();
    const auto send = [&] (int target, std::array<int, 5> a, int value)
    {
        return capture ([&]
                        { engine->sendParameterAddress (target, a[0], 7, 2, a[1], a[2], a[3], a[4], value); });
    };

    // Pitch Bend Range Dn: -12 goes out, the program is untouched.
    const auto imageBefore = program.getProgramImage();
    // -12 goes out as 8180 = 63 * 128 + 116.
    EXPECT_EQ (toHex (send (6, { 1, 0, 1, 0, 19 }, 12)), toHex (sequenceBytes (3, { 1, 0, 1, 0, 19 }, 63, 116)));
    EXPECT_EQ (program.getProgramImage(), imageBefore);

    // The same address without target 6 goes out unchanged.
    EXPECT_EQ (toHex (send (3, { 1, 0, 1, 0, 19 }, 12)), toHex (sequenceBytes (3, { 1, 0, 1, 0, 19 }, 64, 12)));

    // Globals (bit 2 of byte 61) off, then on: only that bit changes and the
    // whole byte goes out.
    program.setMonophonicFlag (1);
    // Monophonic is also on, so the byte has another bit set that must survive the globals toggle;
    // flags & ~4 clears only bit 2.
    program.setGlobalsFlag (1);
    const auto flags = program.getModeFlagsByte();
    // decoded.at (0) is the value the instrument read from this send, the whole flags byte.
    send (3, { 1, 0, 1, 0, 2 }, 0);
    EXPECT_EQ (program.getModeFlagsByte(), flags & ~4);
    EXPECT_EQ (decoded.at (0).value, flags & ~4);
    send (3, { 1, 0, 1, 0, 2 }, 1);
    EXPECT_EQ (program.getModeFlagsByte(), flags);
    EXPECT_EQ (decoded.at (0).value, flags);

    // Every common flag target sets its own bit.
    for (int target = 1; target <= 5; ++target)
    {
        // All five flags are cleared first, so the low five bits show only the one the target
        // sets: target 1 gives 1, target 5 gives 16.
        program.setMonophonicFlag (0);
        program.setPortamentoFlag (0);
        program.setGlobalsFlag (0);
        program.setPortamentoAttackFlag (0);
        program.setLegatoPlayFlag (0);
        send (target, { 1, 0, 1, 0, 2 }, 1);
        EXPECT_EQ (program.getModeFlagsByte() & 0x1f, 1 << (target - 1)) << "target " << target;
    }

    // The flags with an address of their own (a4 24 to 28) go out as 0/1 and
    // set only their own flag, whatever target the row carries (Legato Play and
    // Mono Sample Xfade share target 5).
    struct FlagCase
    {
        int target, a4, bit; // bit -1: the flag held beside the image
    };

    // Byte 61 starts at 0x04 (globals on), so a write that touched the globals bit would show. a4
    // 28 changes only the flag held beside the image, which leaves byte 61 at 0x04.
    for (const auto& c : { FlagCase { 1, 24, 0 }, FlagCase { 2, 25, 1 }, FlagCase { 4, 26, 3 }, FlagCase { 5, 27, 4 }, FlagCase { 5, 28, -1 } })
    {
        program.setByte (61, 0x04);
        program.setMonoSampleXfadeFlag (0);
        EXPECT_EQ (toHex (send (c.target, { 1, 0, 1, 0, c.a4 }, 1)), toHex (sequenceBytes (3, { 1, 0, 1, 0, c.a4 }, 64, 1)));
        EXPECT_EQ (program.getModeFlagsByte(), c.bit < 0 ? 0x04 : 0x04 | (1 << c.bit)) << "a4 " << c.a4;
        EXPECT_EQ (program.getMonoSampleXfadeFlag(), c.bit < 0 ? 1 : 0) << "a4 " << c.a4;
        send (c.target, { 1, 0, 1, 0, c.a4 }, 0);
        EXPECT_EQ (program.getModeFlagsByte(), 0x04) << "a4 " << c.a4;
        EXPECT_EQ (program.getMonoSampleXfadeFlag(), 0);
    }

    // Aux 1 send 100 with the pre/post bit set: byte 111 = 228 goes out.
    program.setAux1SendPrePost (1);
    // With bit 7 already set, level 100 makes byte 111 = 128 + 100 = 228, which is sent as 8420 =
    // 65 * 128 + 100.
    EXPECT_EQ (toHex (send (1, { 1, 0, 5, 0, 2 }, 100)), toHex (sequenceBytes (3, { 1, 0, 5, 0, 2 }, 65, 100)));
    EXPECT_EQ (program.getAux1SendByte(), 228);
    EXPECT_EQ (decoded.at (0).value, 228);

    // Any layer field addresses the same send; target 2 is the pre/post bit.
    send (2, { 1, 3, 5, 0, 2 }, 0);
    EXPECT_EQ (program.getAux1SendByte(), 100);
    // Aux 2 gets level 77 through target 1, then bit 7 through target 2, giving 205.
    send (1, { 1, 0, 5, 0, 3 }, 77);
    send (2, { 1, 0, 5, 0, 3 }, 1);
    EXPECT_EQ (program.getAux2SendByte(), 128 + 77);
    EXPECT_EQ (decoded.at (0).value, 128 + 77);

    // FX output flags: targets 1-3 set bits 0-2 of byte 108; target 4 writes
    // nothing and sends the byte as it stands.
    program.setInsertOutputMainSec (0);
    program.setAux1SendType (0);
    program.setAux2SendType (0);
    // Target 2 sets bit 1, then target 3 adds bit 2, so the low bits read 2 and then 6.
    send (2, { 1, 0, 5, 0, 0 }, 1);
    EXPECT_EQ (program.getFxFlagsByte() & 7, 2);
    send (3, { 1, 0, 5, 0, 0 }, 1);
    EXPECT_EQ (program.getFxFlagsByte() & 7, 6);
    const auto fxByte = program.getFxFlagsByte();
    send (4, { 1, 0, 5, 0, 0 }, 1);
    EXPECT_EQ (program.getFxFlagsByte(), fxByte);
    EXPECT_EQ (decoded.at (0).value, fxByte);

    // Only the edited channel's program changed.
    EXPECT_EQ (engine->model.programEdits[3]->getProgramImage(), otherChannel);
}

// With target 1, this address treats the value as a clock source: 0 sends the master tempo in its
// place and 1 sends 0. tempoSend returns -99999 when the capture does not decode to exactly one
// message, so a missing or extra send fails the comparison.
TEST_F (SendingFixture, ClockSourceSendsTheMasterTempoAsTheSetupTempo)
{
    const auto tempoSend = [&] (int clockSource)
    {
        capture ([&]
                 { engine->sendParameterAddress (1, 5, 0, 0, 0, 5, 0, 24, clockSource); });
        return decoded.size() == 1 ? decoded[0].value : -99999;
    };

    // No master tempo known yet: 120 (CC 118 = 64, CC 119 = 120).
    const auto sent = capture ([&]
                               { engine->sendParameterAddress (1, 5, 0, 0, 0, 5, 0, 24, 0); });
    EXPECT_EQ (toHex (sent), toHex (sequenceBytes (1, { 5, 0, 5, 0, 24 }, 64, 120)));
    EXPECT_EQ (tempoSend (1), 0);

    juce::MemoryBlock image3 (200, true);
    static_cast<juce::uint8*> (image3.getData())[23] = 9000 / 256;
    static_cast<juce::uint8*> (image3.getData())[24] = 9000 % 256;
    // The test writes 9000, high byte first, into bytes 23 and 24 of image 3; the master then
    // reports a tempo of 90.
    engine->model.master->storeImage3 (image3, false);
    ASSERT_EQ (engine->model.master->getTempo(), 90);

    EXPECT_EQ (tempoSend (0), 90);
    EXPECT_EQ (tempoSend (1), 0);

    // The Tempo control sends the same address without a target: unchanged.
    capture ([&]
             { engine->sendParameterAddress (0, 5, 0, 0, 0, 5, 0, 24, 133); });
    EXPECT_EQ (decoded.at (0).value, 133);
}

// Nine controllers go out on channel 1 in a fixed order: 115, 111, 112, 113, 114, 116, 117, 118,
// 119. The arguments 4, 9 and 3 land on CC 115, 112 and 114, and CC 118/119 send 64/0, the value 0
// under the 8192 offset. With 255 as the fifth argument, CC 113 turns from 64 to 65 and CC 114
// sends 127.
TEST_F (SendingFixture, ZoneCommandControllers)
{
    const auto sent = capture ([&]
                               { engine->sendCommandControllers (0, 4, 0, 9, 3, 0, 0); });
    EXPECT_EQ (toHex (sent), toHex (bytesOf ({ 0xb0, 115, 4, 0xb0, 111, 0, 0xb0, 112, 9, 0xb0, 113, 64, 0xb0, 114, 3, 0xb0, 116, 64, 0xb0, 117, 0, 0xb0, 118, 64, 0xb0, 119, 0 })));

    const auto remove = capture ([&]
                                 { engine->sendCommandControllers (0, 4, 0, 10, 255, 0, 0); });
    EXPECT_EQ (toHex (remove), toHex (bytesOf ({ 0xb0, 115, 4, 0xb0, 111, 0, 0xb0, 112, 10, 0xb0, 113, 65, 0xb0, 114, 127, 0xb0, 116, 64, 0xb0, 117, 0, 0xb0, 118, 64, 0xb0, 119, 0 })));
}

//==============================================================================
TEST_F (SendingFixture, RowSettersStoreSendAndPost)
{
    auto& map = engine->getParamMap();
    // Drains events left over from setup, so each check sees only the events of the call before
    // it.
    engine->takeParameterEvents();

    // Channel 2's Aux 1 chain row: stored, sent, posted.
    const auto chainSent = capture ([&]
                                    { engine->setParameter (19, 7, true, false, false, true); });
    EXPECT_EQ (map.getValue (19), 7);
    EXPECT_EQ (toHex (chainSent), toHex (sequenceBytes (2, { 1, 0, 5, 1, 1 }, 64, 7)));
    EXPECT_EQ (engine->takeParameterEvents(), juce::Array<juce::int64> ({ (1LL << 48) + (19LL << 32) + 7 }));

    // Without send and notify only the value changes.
    EXPECT_TRUE (capture ([&]
                          { engine->setParameter (20, 55, false, false, false, false); })
                     .isEmpty());
    EXPECT_EQ (map.getValue (20), 55);
    EXPECT_TRUE (engine->takeParameterEvents().isEmpty());

    // A negative value posts as its 16-bit pattern.
    engine->setParameterAndSend (16 + 10, -12, false);
    // -12 as 16 bits is 0xfff4; row 26 is the level slot of channel index 1.
    EXPECT_EQ (engine->takeParameterEvents(), juce::Array<juce::int64> ({ (1LL << 48) + (26LL << 32) + 0xfff4 }));

    // setSelectedSetupValue without sending: stored and posted, nothing leaves.
    EXPECT_TRUE (capture ([&]
                          { engine->sendSelectedSetupValue (5, false); })
                     .isEmpty());
    EXPECT_EQ (map.getValue (2304), 5);
    EXPECT_EQ (engine->takeParameterEvents(), juce::Array<juce::int64> ({ (1LL << 48) + (2304LL << 32) + 5 }));

    const auto setupSent = capture ([&]
                                    { engine->sendSelectedSetup (6, true, false, false, false); });
    // The select goes out, with setup 6 as 00 06, but no event is posted.
    EXPECT_EQ (toHex (setupSent), toHex (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x11, 0x00, 0x06, 0xf7 })));
    EXPECT_TRUE (engine->takeParameterEvents().isEmpty());
}

TEST_F (SendingFixture, ProgramRowsLoadTheProgramAndSendTheSelect)
{
    auto& map = engine->getParamMap();
    // The program row of channel index 4 is 4 * 16 + 11 = 75; the fixture starts that channel on
    // program 1.
    const auto programRow = 4 * 16 + 11;
    engine->takeParameterEvents();

    ASSERT_EQ (engine->loadedProgram[4], 1);

    // The program the channel has: nothing is loaded, the select still goes out.
    auto& program = *engine->model.programEdits[4];
    // Toggling the globals flag changes the edit buffer, so a reload of program 1 would show as a
    // changed image.
    program.setGlobalsFlag (1 - program.getGlobalsFlag());
    const auto edited = program.getProgramImage();
    const auto sameSent = capture ([&]
                                   { engine->setChannelProgramAndSend (programRow, 1, true); });
    EXPECT_EQ (toHex (sameSent), toHex (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x20, 0x04, 0x00, 0x01, 0xf7 })));
    EXPECT_EQ (program.getProgramImage(), edited);
    EXPECT_EQ (engine->takeParameterEvents(), juce::Array<juce::int64> ({ (1LL << 48) + ((juce::int64) programRow << 32) + 1 }));

    // setParameter on a program row goes the same way and loads program 2.
    const auto otherSent = capture ([&]
                                    { engine->setParameter (programRow, 2, true, false, false, true); });
    EXPECT_EQ (toHex (otherSent), toHex (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x20, 0x04, 0x00, 0x02, 0xf7 })));
    EXPECT_EQ (engine->loadedProgram[4], 2);
    EXPECT_EQ (map.getValue (programRow), 2);
    ASSERT_EQ (decoded.size(), 1u);
    EXPECT_EQ (decoded[0].kind, Kind::programSelect);
    EXPECT_EQ (decoded[0].channel, 4);
    EXPECT_EQ (decoded[0].value, 2);

    // Program 0 loads nothing but is still sent when asked.
    const auto zeroSent = capture ([&]
                                   { engine->setChannelProgram (programRow, 0, true, false, false, false); });
    EXPECT_EQ (toHex (zeroSent), toHex (bytesOf ({ 0xf0, 0x07, 0x46, 0x07, 0x00, 0x20, 0x04, 0x00, 0x00, 0xf7 })));
    EXPECT_EQ (engine->loadedProgram[4], 2);

    // A row that is not a program row names no channel program.
    EXPECT_TRUE (capture ([&]
                          { engine->setChannelProgram (4 * 16 + 10, 3, true, false, false, true); })
                     .isEmpty());
    EXPECT_EQ (engine->loadedProgram[4], 2);
    EXPECT_EQ (engine->takeParameterEvents().size(), 1); // the load of program 2 only
}

// Channels here are 1-based: 1 gives 0x90, 3 gives 0xb2 and 16 gives 0xef. Notes 128 and -1 are
// refused, the controller call with false in fourth place sends nothing, and value 300 is clamped
// to 127. The pitch wheel value 16256 = 127 * 128 goes out low 7 bits first, as 00 7f.
TEST_F (SendingFixture, NoteControllerAndWheelWrappers)
{
    const auto sent = capture ([&]
                               {
                                   engine->sendNoteOn (1, 60, 100, true, false);
                                   engine->sendNoteOff (1, 60, true, true);
                                   engine->sendController (3, 1, 64, true, false);
                                   engine->sendPitchWheel (16, 127 * 128, true, false);
                                   engine->sendNoteOn (1, 128, 100, true, false);
                                   engine->sendNoteOn (1, -1, 100, true, false);
                                   engine->sendNoteOff (1, 128, true, false);
                                   engine->sendController (1, 7, 100, false, true);
                                   engine->sendController (2, 7, 300, true, false); });

    EXPECT_EQ (toHex (sent), toHex (bytesOf ({ 0x90, 60, 100, 0x80, 60, 0, 0xb2, 1, 64, 0xef, 0x00, 0x7f, 0xb1, 7, 127 })));
    // Five of the nine calls reach the wire, and the pitch wheel is the fourth of them.
    ASSERT_EQ (decoded.size(), 5u);
    EXPECT_EQ (decoded[3].kind, Kind::pitchWheel);
    EXPECT_EQ (decoded[3].value, 127 * 128);
}

TEST_F (SendingFixture, NothingLeavesWithTheOutputClosedButLocalEffectsStay)
{
    // No output is open after this, so nothing reaches the fake port. Local effects remain: the
    // globals flag of channel index 0's program, the stored value of row 19 and the FIFO mode
    // primed for one object.
    engine->selectOutputPort (0);
    fake->clearRecords();

    engine->sendParameterAddress (3, 1, 0, 0, 0, 1, 0, 2, 1);
    engine->setParameter (19, 9, true, false, false, false);
    engine->sendParameter (250, -1);
    engine->requestObject (2, 300);
    // Lets any queued or delayed sends run before the port is checked.
    pumpMessages (50);

    EXPECT_TRUE (fake->getSent().empty());
    EXPECT_EQ (engine->model.programEdits[0]->getGlobalsFlag(), 1);
    EXPECT_EQ (engine->getParamMap().getValue (19), 9);
    EXPECT_EQ (engine->model.fifo->transferMode, FIFO_Class::modeGetOne);

    // After shut-down there is no port object at all.
    engine->shutdownEngine();
    engine->sendParameterAddress (0, 1, 0, 0, 0, 1, 0, 20, 0);
    engine->sendParameter (250, -1);
    engine->sendObjectNameWrite (2, 1, 0, 0, 0, "x");
    EXPECT_TRUE (fake->getSent().empty());
}
