/*
 * Tests for ObjProgramEditClass, the edit buffer that holds one program's image and its 32 layer
 * objects. Program images come from buildProgramImage, and the tests compare the edit's own
 * measurement of the description and assignment segments with the offsets the builder recorded.
 * Other tests store common blocks, layer images and received segments, then read fields back.
 * Update codes are observed through CodeListener, which drains its queue with takeUpdateCodes on
 * each change callback; tests pump the message loop until codes arrive. Refusal tests check that a
 * bad input leaves the previous image and layer count in place.
 */
#include "object_model/ObjProgramEditClass.h"

#include "ProgramFactory.h"
#include "support/ByteBlocks.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

using namespace factorygen;

namespace
{
// Looks a layout program up by number; an unknown number returns a default-constructed plan rather
// than failing, so a mistyped number shows up as an empty program.
ProgramPlan planOf (int number)
{
    for (const auto& p : layoutPrograms())
        if (p.number == number)
            return p.plan;

    return {};
}

// Fills a block with a repeatable byte ramp where byte i is (i * 7 + seed) & 0xff, so size 3 with
// seed 5 gives 5, 12, 19. Blocks with different seeds differ at byte 0, which lets a test tell
// which source a stored block came from.
juce::MemoryBlock seededBlock (int size, int seed)
{
    juce::MemoryBlock block ((size_t) size);

    for (int i = 0; i < size; ++i)
        block[i] = (char) ((i * 7 + seed) & 0xff);

    return block;
}

/** A received description segment: the message's 4 bytes, then the segment. */
juce::MemoryBlock infoBlock (const juce::String& text)
{
    // A one-layer program is built only so buildProgramImage lays the description segment out;
    // only that segment's bytes are kept from the image.
    ProgramPlan plan;
    plan.layers.resize (1);
    plan.descriptions = { { 128, 0, text } };
    const auto built = buildProgramImage (plan);

    juce::MemoryBlock block;
    // The length goes in the fourth byte as a single uint8, so this form only holds segments of up
    // to 255 bytes.
    const juce::uint8 head[] = { 0, 0, 0, (juce::uint8) built.descriptionLength };
    block.append (head, 4);
    block.append (built.bytes.begin() + built.descriptionStart, (size_t) built.descriptionLength);
    return block;
}

/** A listener with another base in front, as the screens have, so its this and
    its ChangeListener* differ. */
struct CodeListener : public juce::Timer,
                      public juce::ChangeListener
{
    // Registration and removal follow the listener's lifetime, so the edit it references must
    // outlive it, as it does in each test where both are locals.
    explicit CodeListener (ObjProgramEditClass& e) : edit (e) { edit.addUpdateListener (this); }
    ~CodeListener() override { edit.removeUpdateListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        ++callbacks;
        // Each callback appends everything queued for this listener. Broadcasts can merge, so one
        // callback may add several codes, which is why callbacks and codes are counted apart.
        codes.addArray (edit.takeUpdateCodes (this));
    }

    void timerCallback() override {}

    ObjProgramEditClass& edit;
    // Every code received, in the order takeUpdateCodes handed them over.
    juce::Array<int> codes;
    // Number of change callbacks, which can be lower than the number of codes.
    int callbacks = 0;
};
} // namespace

// For each layout program, the loaded image must yield the builder's name, layer count, organ
// flag, segment offsets, descriptions and assignments.
TEST (ProgramEdit, LayoutProgramsLoadAsBuilt)
{
    for (const auto& p : layoutPrograms())
    {
        SCOPED_TRACE (p.number);
        const auto built = buildProgramImage (p.plan);
        const auto layers = (int) p.plan.layers.size();
        ObjProgramEditClass edit;

        // The loop builds a fresh edit each time, so each program is read with no state left from
        // the previous one.
        ASSERT_TRUE (edit.setProgramImage (built.bytes));
        EXPECT_EQ (edit.getLayerCount(), layers);
        EXPECT_EQ (edit.getProgramName(), p.plan.name);
        EXPECT_EQ (edit.isDW5Program(), p.plan.organ);
        EXPECT_EQ (edit.getDescriptionSegmentStart(), built.descriptionStart);
        EXPECT_EQ (edit.getDescriptionSegmentLength(), built.descriptionLength);
        EXPECT_EQ (edit.getAssignmentSegmentStart(), built.assignmentStart);
        EXPECT_EQ (edit.getAssignmentSegmentLength(), built.assignmentLength);

        // Description segments under 20 bytes count as absent; every measured
        // assignment segment is read.
        const auto descriptions = built.descriptionLength >= 20 ? (int) p.plan.descriptions.size() : 0;
        // Assignments are compared entry by entry by source and value, in the plan's order.
        const auto assignments = (int) p.plan.assignments.size();
        EXPECT_EQ (edit.getVirtualParameterCount(), descriptions);
        EXPECT_EQ (edit.getVirtualAssignmentCount(), assignments);

        for (int i = 0; i < descriptions; ++i)
            EXPECT_EQ (edit.getVirtualParameterName (i), p.plan.descriptions[(size_t) i].text);

        for (int e = 0; e < assignments; ++e)
        {
            EXPECT_EQ (edit.getAssignmentSource (e), p.plan.assignments[(size_t) e].source);
            EXPECT_EQ (edit.getAssignmentValue (e), p.plan.assignments[(size_t) e].value);
        }

        // Layers lie one after another from image byte 249, 318 bytes each: layer 2 starts at 249
        // + 636 = 885. The layer object, the copy taken from the image and the raw bytes must all
        // agree.
        for (int i = 0; i < layers; ++i)
        {
            juce::MemoryBlock expected;
            edit.copyLayerFromImage (i, expected);
            EXPECT_EQ (edit.getLayer (i)->getImageBlock(), expected);
            EXPECT_EQ (expected.getSize(), 318u);
            EXPECT_EQ (0, memcmp (expected.getData(), built.bytes.begin() + 249 + 318 * i, 318));
        }

        // Loading a whole image leaves nothing queued for the null reader; only stored segments
        // queue codes.
        EXPECT_TRUE (edit.takeUpdateCodes (nullptr).isEmpty());
    }
}

// Only the layers the new program counts are overwritten; layer objects past its count keep their
// earlier images.
TEST (ProgramEdit, SetProgramImageFillsOnlyTheUsedLayers)
{
    ObjProgramEditClass edit;
    const auto old = seededBlock (318, 3);

    // All 32 layer objects get the same seeded image first, so any layer the load skips still
    // equals old.
    for (int i = 0; i < 32; ++i)
        edit.getLayer (i)->setImage (old);

    // Plan 3002 has four layers, so objects 0-3 take the new bytes and 4-31 keep old.
    ASSERT_TRUE (edit.setProgramImage (buildProgramImage (planOf (3002)).bytes));
    EXPECT_EQ (edit.getLayer (2)->getLayerName(), "LayerNameHere0123456");
    EXPECT_EQ (edit.getLayer (3)->getLayerName(), "Four 4              ");
    EXPECT_EQ (edit.getLayer (1)->getLayerName(), "Four 2              ");
    EXPECT_EQ (edit.getLayer (1)->getKeyMap2Flag(), 1);
    EXPECT_EQ (edit.getLayer (1)->getKeyMap2(), 201);
    EXPECT_NE (edit.getLayer (3)->getImageBlock(), old);
    EXPECT_EQ (edit.getLayer (4)->getImageBlock(), old);
    EXPECT_EQ (edit.getLayer (31)->getImageBlock(), old);
    // Valid layer indices are 0 to 31; 32 and -1 both give nullptr.
    EXPECT_EQ (edit.getLayer (32), nullptr);
    EXPECT_EQ (edit.getLayer (-1), nullptr);
}

// Images whose layer count at byte 60 is outside what the edit takes, or that are too short for
// their layers, are refused whole.
TEST (ProgramEdit, ProgramsWhoseLayerCountDoesNotFitAreRefused)
{
    ObjProgramEditClass edit;
    const auto good = buildProgramImage (planOf (3002)).bytes;
    ASSERT_TRUE (edit.setProgramImage (good));

    auto tooMany = buildProgramImage (planOf (3004)).bytes;
    // Byte 60 holds the layer count; 33 is one more than the 32 layer objects.
    tooMany[60] = 33;
    auto negative = good;
    // 0xf0 has its top bit set, which this case treats as a negative count.
    negative[60] = (char) 0xf0;
    auto none = good;
    none[60] = 0;
    auto cut = buildProgramImage (planOf (3004)).bytes;
    // Keeps the header and room for 31 layers, dropping the rest of 3004's image.
    cut.setSize (249 + 318 * 31);

    for (const auto* bad : { &tooMany, &negative, &none, &cut })
    {
        EXPECT_FALSE (edit.setProgramImage (*bad));
        // After each refusal the earlier image and its count of 4 are still in place.
        EXPECT_EQ (edit.getProgramImage(), good);
        EXPECT_EQ (edit.getLayerCount(), 4);
    }
}

TEST (ProgramEdit, CommonBlockFromTheInstrumentKeepsTheSegmentsReadable)
{
    // The instrument's common block may carry another layer count than the
    // local copy: the layers kept stay, the segments behind them move along.
    const auto plan = planOf (3002); // 4 layers, descriptions and assignments
    const auto original = buildProgramImage (plan).bytes;

    // Counts 4, 6, 2 and 32 cover an unchanged, grown, shrunk and full layer list.
    for (const int count : { 4, 6, 2, 32 })
    {
        SCOPED_TRACE (count);
        ObjProgramEditClass edit;
        CodeListener listener (edit);
        ASSERT_TRUE (edit.setProgramImage (original));
        const auto names = edit.getVirtualParameterName (0);
        const auto assignments = edit.getVirtualAssignmentCount();
        const auto received = seededBlock (318, 9);
        // Layer object 5 gets its own bytes first; when the count grows past 5, slot 5 in the
        // image must come from this object.
        edit.getLayer (5)->setImage (received);

        // The common block is image bytes 25-157 (133 bytes), followed by the 20-byte name, 153
        // bytes in all.
        juce::MemoryBlock common (original.begin() + 25, 133);
        common.append ("Renamed on the unit\0", 20);
        // Offsets inside the common block are image offsets minus 25, so image byte 60 is index
        // 35.
        common[60 - 25] = (char) count;
        common[62 - 25] = 7; // bend up

        // The second argument is true here, and the expected code 32 is checked below.
        ASSERT_TRUE (edit.setCommonBlock (common, true));
        EXPECT_EQ (edit.getLayerCount(), count);
        EXPECT_EQ (edit.getProgramName(), "Renamed on the unit");
        EXPECT_EQ (edit.getPitchBendRangeUp(), 7);
        // Descriptions and assignments must still read the same, which shows the segments moved
        // with the layer area.
        EXPECT_EQ (edit.getVirtualParameterName (0), names);
        EXPECT_EQ (edit.getVirtualAssignmentCount(), assignments);
        // The image grows or shrinks by 318 bytes per layer: count 6 gives the original size +
        // 636, count 2 gives the original − 636. At 32 layers the expected size is one byte less
        // than that.
        EXPECT_EQ (edit.getProgramImageSize(), (int) original.getSize() + 318 * (count - 4) - (count == 32 ? 1 : 0));

        // Layers kept from the original keep their bytes in the same slots.
        for (int k = 0; k < juce::jmin (count, 4); ++k)
            EXPECT_EQ (0, memcmp (edit.getProgramImage().begin() + 249 + 318 * k, original.begin() + 249 + 318 * k, 318));

        if (count > 5)
        {
            EXPECT_EQ (0, memcmp (edit.getProgramImage().begin() + 249 + 318 * 5, received.getData(), 318));
        }

        // The store is seen as exactly one update code, 32.
        testsupport::pumpUntil ([&] { return ! listener.codes.isEmpty(); });
        EXPECT_EQ (listener.codes, juce::Array<int> { 32 });
    }

    // A wrong size or a layer count outside 1-32 changes nothing.
    ObjProgramEditClass edit;
    ASSERT_TRUE (edit.setProgramImage (original));
    juce::MemoryBlock common (original.begin() + 25, 133);
    // The first 20 image bytes are taken as the name, so this block is the correct size before
    // each change.
    common.append (original.getData(), 20);
    auto tooMany = common;
    tooMany[60 - 25] = 33;
    auto none = common;
    none[60 - 25] = 0;
    auto shortBlock = common;
    // 152 bytes is one short of the 153 the block needs.
    shortBlock.setSize (152);

    for (const auto* bad : { &tooMany, &none, &shortBlock })
    {
        EXPECT_FALSE (edit.setCommonBlock (*bad, true));
        // Each refusal leaves the original image byte for byte.
        EXPECT_EQ (edit.getProgramImage(), original);
    }
}

// With no program loaded, setCommonBlock with false builds a whole image from the common block and
// the layer objects.
TEST (ProgramEdit, CommonBlockOnAnEmptyEditBuildsTheLayersFromTheLayerObjects)
{
    // No program taken yet: the header is the common block and name on zeros,
    // each layer comes from its layer object (a short or empty one padded with
    // zeros), and the byte after the layers is 0.
    ObjProgramEditClass edit;
    // Layer 0 gets a full 318-byte image and layer 1 only 100 bytes; layer 2 is never set and
    // should come out as zeros.
    const auto full = seededBlock (318, 5);
    const auto part = seededBlock (100, 6);
    edit.getLayer (0)->setImage (full);
    edit.getLayer (1)->setImage (part);

    auto common = seededBlock (133, 7);
    // A layer count of 3 at common index 35, which is image byte 60.
    common[60 - 25] = 3;
    const auto name = seededBlock (20, 8);
    common.append (name.getData(), name.getSize());

    ASSERT_TRUE (edit.setCommonBlock (common, false));
    const auto image = edit.getProgramImage();
    // Header 249 + 3 × 318 + 1 trailing byte = 1204 bytes.
    ASSERT_EQ ((int) image.getSize(), 249 + 3 * 318 + 1);

    // Starts from zeros, so bytes 20-24, 158-248, layer 1 past its 100 bytes, all of layer 2 and
    // the last byte must stay zero.
    juce::MemoryBlock expected ((size_t) image.getSize(), true);
    expected.copyFrom (name.getData(), 0, 20);
    expected.copyFrom (common.getData(), 25, 133);
    expected.copyFrom (full.getData(), 249, 318);
    expected.copyFrom (part.getData(), 249 + 318, 100);
    EXPECT_EQ (image, expected);
}

// Each flag or send setter changes only its own bits of the byte it shares with others.
TEST (ProgramEdit, FlagAndSendSettersKeepTheOtherBits)
{
    ObjProgramEditClass edit;
    auto plan = planOf (3002);
    plan.modeFlags = 0b00010001;
    plan.aux1Send = 0x80;
    plan.fxFlags = 0b101;
    ASSERT_TRUE (edit.setProgramImage (buildProgramImage (plan).bytes));

    // From 0b00010001, setting portamento gives 0b00010011, so portamento is bit 1; clearing
    // monophonic then clears bit 0.
    edit.setPortamentoFlag (1);
    EXPECT_EQ (edit.getModeFlagsByte(), 0b00010011);
    edit.setMonophonicFlag (0);
    EXPECT_EQ (edit.getModeFlagsByte(), 0b00010010);
    // The flag set here must read back as 1 both through getModeBit3 and through
    // getLegatoPlayFlag.
    edit.setPortamentoAttackFlag (1);
    EXPECT_EQ (edit.getModeBit3(), 1);
    EXPECT_EQ (edit.getLegatoPlayFlag(), 1);

    // The aux1 send byte starts at 0x80 (bit 7 set, level 0). Level 100 = 0x64 goes in the low
    // seven bits: 0x80 | 0x64 = 0xE4.
    edit.setAux1SendLevel (100);
    EXPECT_EQ (edit.getAux1SendByte(), 0xE4);
    // Clearing pre/post drops only bit 7, leaving level 0x64.
    edit.setAux1SendPrePost (0);
    EXPECT_EQ (edit.getAux1SendByte(), 0x64);
    // The plan gives aux2 a level of 20; setting its pre/post bit gives 0x80 | 20 and leaves the
    // level reading 20.
    edit.setAux2SendPrePost (1);
    EXPECT_EQ (edit.getAux2SendByte(), 0x80 | 20);
    EXPECT_EQ (edit.getAux2SendLevel(), 20);

    // fxFlags goes from 0b101 to 0b110: setting the aux1 send type sets bit 1, and clearing the
    // insert output clears bit 0.
    edit.setAux1SendType (1);
    edit.setInsertOutputMainSec (0);
    EXPECT_EQ (edit.getFxFlagsByte(), 0b110);

    // Setting the insert and aux2 chains leaves the aux1 chain at 4096, as loaded from the plan.
    edit.setInsertChain (8192);
    edit.setAux2Chain (300);
    EXPECT_EQ (edit.getInsertChain(), 8192);
    EXPECT_EQ (edit.getAux2Chain(), 300);
    EXPECT_EQ (edit.getAux1Chain(), 4096);

    // Category 14 has a name; 20 has none and comes back as the number in text.
    EXPECT_EQ (ObjProgramEditClass::getCategoryName (14), "FM");
    EXPECT_EQ (ObjProgramEditClass::getCategoryName (20), "20");
    // The plan's bend-down value reads back signed, as -2.
    EXPECT_EQ (edit.getPitchBendRangeDown(), -2);

    // Writes outside the image are dropped.
    const auto size = edit.getProgramImageSize();
    // A word at size - 1 would need a byte past the end, and a byte at size is past it; both
    // writes are dropped, and the image keeps its size.
    edit.setWord (size - 1, 0x1234);
    edit.setByte (size, 1);
    EXPECT_EQ (edit.getProgramImageSize(), size);
}

// A new edit with no image reads as empty or zero, and setters change nothing.
TEST (ProgramEdit, EmptyObjectReadsNeutral)
{
    ObjProgramEditClass edit;
    EXPECT_EQ (edit.getProgramName(), "");
    EXPECT_EQ (edit.getLayerCount(), 0);
    // The common segment is still 133 bytes long with no image loaded.
    EXPECT_EQ (edit.getCommonSegment().size(), 133);
    EXPECT_EQ (edit.getVirtualParameterCount(), 0);
    EXPECT_EQ (edit.getVirtualAssignmentCount(), 0);
    // -1 means no description segment was found.
    EXPECT_EQ (edit.getDescriptionSegmentStart(), -1);
    EXPECT_EQ (edit.getVirtualParameterName (0), "");
    // These setters have no image to write to, so the size stays 0.
    edit.setVirtualParameterName (0, "x");
    edit.setAssignmentSource (0, 5);
    EXPECT_EQ (edit.getProgramImageSize(), 0);
    EXPECT_EQ (ObjProgramEditClass::getDescriptionTitle(), "Program Description");
}

// Each received segment kind stores its block outside the program image and queues one code.
// Layers queue their index, info 33, kind 2 35, arpeggiator 36. Blocks one byte off, and empty
// blocks, are refused.
TEST (ProgramEdit, ReceivedSegmentsLandAndQueueTheirCodes)
{
    struct Case
    {
        const char* what;
        std::function<bool (ObjProgramEditClass&, const juce::MemoryBlock&)> store;
        std::function<juce::MemoryBlock (ObjProgramEditClass&)> read;
        juce::MemoryBlock good;
        int code;
    };

    // Each case holds a store function, a reader, a well-sized block and its code; kind 2 keeps no
    // bytes, so its reader returns an empty block.
    const Case cases[] = {
        { "layer 5", [] (auto& e, auto& b)
          { return e.setLayerImage (b, 5, true); },
          [] (auto& e)
          { return e.getLayer (5)->getImageBlock(); },
          seededBlock (318, 1),
          5 },
        { "layer 31", [] (auto& e, auto& b)
          { return e.setLayerImage (b, 31, true); },
          [] (auto& e)
          { return e.getLayer (31)->getImageBlock(); },
          seededBlock (318, 2),
          31 },
        { "info", [] (auto& e, auto& b)
          { return e.setInfoSegment (b, true); },
          [] (auto& e)
          { return e.getInfoSegment(); },
          infoBlock ("Bright@piano"),
          33 },
        { "kind 2", [] (auto& e, auto& b)
          { return e.notifySegmentKind2 (b, true); },
          [] (auto&)
          { return juce::MemoryBlock(); },
          seededBlock (92, 3),
          35 },
        { "arpeggiator", [] (auto& e, auto& b)
          { return e.setArpSegment (b, true); },
          [] (auto& e)
          { return e.getArpSegment(); },
          seededBlock (56, 4),
          36 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ObjProgramEditClass edit;
        // A fresh edit with the same program for each case, so codes and segments from one case
        // cannot reach the next.
        ASSERT_TRUE (edit.setProgramImage (buildProgramImage (planOf (3002)).bytes));
        const auto imageBefore = edit.getProgramImage();
        CodeListener listener (edit);

        ASSERT_TRUE (c.store (edit, c.good));
        EXPECT_TRUE (testsupport::pumpUntil ([&]
                                             { return listener.codes.size() == 1; }));
        EXPECT_EQ (listener.codes, juce::Array<int> ({ c.code }));

        // Kind 2 keeps no bytes, so there is nothing to read back.
        if (c.code != 35)
        {
            EXPECT_EQ (c.read (edit), c.good);
        }

        // The program image is never touched by a received segment.
        EXPECT_EQ (edit.getProgramImage(), imageBefore);

        // One byte more or less: nothing changes and nothing is queued.
        const auto stored = c.read (edit);
        juce::MemoryBlock longer (c.good);
        longer.append ("\x01", 1);
        juce::MemoryBlock shorter (c.good.getData(), c.good.getSize() - 1);

        EXPECT_FALSE (c.store (edit, shorter));

        if (c.code != 36) // an arpeggiator segment's steps follow its fixed part: no length above it is too long
        {
            EXPECT_FALSE (c.store (edit, longer));
        }

        // An empty block is refused for every kind.
        EXPECT_FALSE (c.store (edit, juce::MemoryBlock()));

        // Pumping 30 messages gives any code wrongly queued by a refused store time to arrive
        // before the count is checked.
        testsupport::pumpMessages (30);
        EXPECT_EQ (testsupport::toHex (c.read (edit)), testsupport::toHex (stored));
        EXPECT_EQ (listener.codes.size(), 1);
    }
}

// Layer stores outside 0-31 are refused, and a store without notification updates the layer but
// queues nothing.
TEST (ProgramEdit, LayerRepliesOutsideTheLayersAreIgnored)
{
    ObjProgramEditClass edit;
    CodeListener listener (edit);
    // Layer indices 32 and -1 are both refused.
    EXPECT_FALSE (edit.setLayerImage (seededBlock (318, 1), 32, true));
    EXPECT_FALSE (edit.setLayerImage (seededBlock (318, 1), -1, true));

    // Without notification the layer changes but nothing is queued.
    EXPECT_TRUE (edit.setLayerImage (seededBlock (318, 9), 0, false));
    // Messages are pumped so a wrongly queued code would have arrived by now.
    testsupport::pumpMessages (30);
    EXPECT_TRUE (listener.codes.isEmpty());
    EXPECT_EQ (edit.getLayer (0)->getImageBlock(), seededBlock (318, 9));
}

// Codes queued on another thread reach every registered listener, each in the order the stores
// happened.
TEST (ProgramEdit, EveryListenerSeesEveryCodeInArrivalOrder)
{
    ObjProgramEditClass edit;
    CodeListener editor (edit), infoPanel (edit);

    // Stored on another thread, as the MIDI input thread does.
    std::thread midi ([&edit]
                      {
                          edit.setLayerImage (seededBlock (318, 1), 4, true);
                          edit.setLayerImage (seededBlock (318, 2), 9, true);
                          edit.setInfoSegment (infoBlock ("Hello"), true); });
    // The thread is joined before pumping, so all three codes are queued when delivery starts.
    midi.join();

    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return editor.codes.size() == 3 && infoPanel.codes.size() == 3; }));
    EXPECT_EQ (editor.codes, juce::Array<int> ({ 4, 9, 33 }));
    EXPECT_EQ (infoPanel.codes, juce::Array<int> ({ 4, 9, 33 }));
    // Broadcasts may merge, so three codes may come in fewer than three callbacks.
    EXPECT_LE (editor.callbacks, 3);
}

// Renaming a description entry rewrites the image: the entry's length changes, and everything
// after it moves by the same number of bytes.
TEST (ProgramEdit, VirtualParameterNameRewritesTheImage)
{
    ObjProgramEditClass edit;
    const auto plan = planOf (3002);
    const auto built = buildProgramImage (plan);
    ASSERT_TRUE (edit.setProgramImage (built.bytes));

    const auto oldLength = edit.getDescriptionTextLength (1);
    ASSERT_EQ (oldLength, plan.descriptions[1].text.length());
    const auto assignmentsBefore = edit.getAssignmentSegmentStart();
    const auto sourceBefore = edit.getAssignmentSource (2);

    // 130 characters, two more than the 128 an entry keeps.
    const auto longName = juce::String::repeatedString ("ab", 65); // 130 characters
    edit.setVirtualParameterName (1, longName);

    // The name is cut to 128 characters, and the stored text length follows.
    EXPECT_EQ (edit.getDescriptionTextLength (1), 128);
    EXPECT_EQ (edit.getVirtualParameterName (1), longName.substring (0, 128));
    EXPECT_EQ (edit.getVirtualParameterName (2), plan.descriptions[2].text);
    // With an old length of 10, the assignment segment would move 128 − 10 = 118 bytes later, and
    // the image would grow by the same amount.
    EXPECT_EQ (edit.getAssignmentSegmentStart(), assignmentsBefore + 128 - oldLength);
    // The assignment entries are read at their new offset, so the source value is unchanged.
    EXPECT_EQ (edit.getAssignmentSource (2), sourceBefore);
    EXPECT_EQ (edit.getProgramImageSize(), (int) built.bytes.getSize() + 128 - oldLength);
    EXPECT_EQ (edit.getVirtualParameterCount(), (int) plan.descriptions.size());

    // Characters the instrument cannot store become blanks.
    edit.setVirtualParameterName (0, juce::CharPointer_UTF8 ("Caf\xc3\xa9 Mix"));
    EXPECT_EQ (edit.getVirtualParameterName (0), "Caf  Mix");
    // A character converts to its code, 'A' to 65; an empty string gives 32, a space.
    EXPECT_EQ (ObjProgramEditClass::toDeviceCharacter (juce::String ("A")), 65);
    EXPECT_EQ (ObjProgramEditClass::toDeviceCharacter (juce::String()), 32);

    // Entries past the count are refused, and nothing moves.
    const auto image = edit.getProgramImage();
    // Index size() is one past the last entry; it and the other out-of-range writes below leave
    // the image byte for byte.
    edit.setVirtualParameterName ((int) plan.descriptions.size(), "Too far");
    edit.setDescriptionTextLength (99, 3);
    edit.setAssignmentSource ((int) plan.assignments.size(), 1);
    edit.setAssignmentValue (-1, 1);
    EXPECT_EQ (edit.getProgramImage(), image);

    // In-range assignment writes read back the value set.
    edit.setAssignmentSource (0, 74);
    edit.setAssignmentValue (0, 3);
    EXPECT_EQ (edit.getAssignmentSource (0), 74);
    EXPECT_EQ (edit.getAssignmentValue (0), 3);
}

// copyAssignmentEntries must give the same entries as the one-at-a-time getters across normal,
// empty, largest, signed, patched and cut images.
TEST (ProgramEdit, AssignmentEntriesReadInOneGoAreTheGettersEntries)
{
    // What the entry getters give, entry by entry, for programs whose
    // segments are missing, short, cut or at their largest counts.
    const auto withCounts = [] (int descriptions, int assignments)
    {
        auto plan = planOf (3002);
        plan.descriptions.clear();
        plan.assignments.clear();

        for (int d = 0; d < descriptions; ++d)
            plan.descriptions.push_back ({ d % 200, 0xffff, d % 7 == 0 ? juce::String ("T") : juce::String() });

        for (int a = 0; a < assignments; ++a)
            plan.assignments.push_back ({ 1, a & 0xff, (a * 3) & 0xff, (a * 5) & 0xff });

        return buildProgramImage (plan);
    };

    // Writes the given bytes into a copy of the built image, starting at position.
    const auto patched = [] (BuiltProgram built, int position, std::initializer_list<int> bytes)
    {
        for (const auto b : bytes)
            static_cast<juce::uint8*> (built.bytes.getData())[position++] = (juce::uint8) b;

        return built.bytes;
    };

    const auto plain = withCounts (3, 5);
    // 65535 descriptions and 32767 assignments are the largest counts this test expects to be
    // read.
    const auto largest = withCounts (65535, 32767);
    // 32768 assignments are written, but the case below expects none to be read.
    const auto signedCount = withCounts (2, 32768);

    const struct
    {
        const char* what;
        juce::MemoryBlock image;
        int expectedCount;
    } cases[] = {
        { "a factory program", buildProgramImage (planOf (3002)).bytes, (int) planOf (3002).assignments.size() },
        { "a few entries", plain.bytes, 5 },
        { "no assignments", withCounts (3, 0).bytes, 0 },
        { "a description segment under 20 bytes", withCounts (0, 4).bytes, 4 },
        { "the largest counts that are read", largest.bytes, 32767 },
        { "an assignment count from 32,768 up", signedCount.bytes, 0 },
        { "an assignment count past the image", patched (plain, plain.assignmentStart + 2, { 0x10, 0 }), 0 },
        { "an assignment count short of the entries", patched (plain, plain.assignmentStart + 2, { 0, 2 }), 2 },
        { "a text length past the image", patched (plain, plain.descriptionStart + 4 + 6, { 0xff, 0xff }), 0 },
        { "the image cut inside the assignments", juce::MemoryBlock (plain.bytes.getData(), (size_t) plain.assignmentStart + 9), 0 },
    };

    ObjProgramEditClass edit;
    // Starts with one stale entry that each copy must replace, not append to.
    std::vector<ObjProgramEditClass::AssignmentEntry> entries { { 9, 9 } }; // storage used again

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (edit.setProgramImage (c.image));
        edit.copyAssignmentEntries (entries);
        // A negative count from the getter is taken as zero entries.
        ASSERT_EQ (edit.getVirtualAssignmentCount() < 0 ? 0 : edit.getVirtualAssignmentCount(), c.expectedCount);
        ASSERT_EQ ((int) entries.size(), c.expectedCount);

        for (int e = 0; e < c.expectedCount; ++e)
        {
            // Every entry of the small ones, a spread and the last of the largest.
            if (c.expectedCount > 1000 && e % 1021 != 0 && e != c.expectedCount - 1)
                continue;

            EXPECT_EQ (entries[(size_t) e].value, edit.getAssignmentValue (e)) << e;
            EXPECT_EQ (entries[(size_t) e].source, edit.getAssignmentSource (e)) << e;
        }
    }
}

// decodeVirtualParameters passes only the segments present to the shared table; the chain setters
// pass only blocks of more than 9 bytes.
TEST (ProgramEdit, DecodeVirtualParametersHandsOnlyPresentSegments)
{
    ObjProgramEditClass edit;
    // The table reference stays the same across loads, so rows left from an earlier program remain
    // visible.
    auto& table = edit.getVirtualParamTable();

    ASSERT_TRUE (edit.setProgramImage (buildProgramImage (planOf (3011)).bytes)); // 19 descriptions, 45 assignments
    // 3011 has 19 descriptions and 45 assignments, and both go to the table.
    edit.decodeVirtualParameters();
    EXPECT_EQ (table.getDescriptionCount (VirtualParamTable::programGroup), 19);
    EXPECT_EQ (table.getAssignmentCount(), 45);
    EXPECT_EQ (table.getParameterName (0), "Filter Cutoff");

    // 3005: no descriptions, so neither decoder runs and the table keeps 3011's rows.
    ASSERT_TRUE (edit.setProgramImage (buildProgramImage (planOf (3005)).bytes));
    edit.decodeVirtualParameters();
    EXPECT_EQ (table.getAssignmentCount(), 45);

    // 3006: descriptions but fewer than four assignments: only the descriptions.
    ASSERT_TRUE (edit.setProgramImage (buildProgramImage (planOf (3006)).bytes));
    edit.decodeVirtualParameters();
    EXPECT_EQ (table.getDescriptionCount (VirtualParamTable::programGroup), 4);
    EXPECT_EQ (table.getAssignmentCount(), 45);

    // Chain blocks of 9 bytes or fewer are not handed on.
    edit.setInsertChainParameters (seededBlock (9, 0));
    // The insert group keeps zero descriptions, since the 9-byte block was not passed on.
    EXPECT_EQ (table.getDescriptionCount (VirtualParamTable::insertGroup), 0);
    const auto organ = buildProgramImage (planOf (3009));
    // The organ program's description segment, used as aux1 chain parameters, gives 10
    // descriptions in that group.
    juce::MemoryBlock chainDescriptions (organ.bytes.begin() + organ.descriptionStart, (size_t) organ.descriptionLength);
    edit.setAux1ChainParameters (chainDescriptions);
    EXPECT_EQ (table.getDescriptionCount (VirtualParamTable::aux1Group), 10);
}

// A pad block is stored at the length it arrives with, up to padBlockSize, and each store queues
// code 37.
TEST (ProgramEdit, APadBlockIsTakenAtTheLengthItCameWithUpToTheFullBlock)
{
    for (int length : { 1, 120, 199, 200, 399, 400, 401, 1000 })
    {
        SCOPED_TRACE (length);
        ObjProgramEditClass edit;
        CodeListener listener (edit);
        const auto block = seededBlock (length, 6);

        ASSERT_TRUE (edit.setPadBlock (block, true));
        EXPECT_TRUE (testsupport::pumpUntil ([&] { return listener.codes.size() == 1; }));
        EXPECT_EQ (listener.codes, juce::Array<int> ({ 37 }));

        // Longer blocks are cut to padBlockSize; shorter ones keep their own length.
        const int kept = juce::jmin (length, ObjProgramEditClass::padBlockSize);
        EXPECT_EQ (edit.getPadBlock(), juce::MemoryBlock (block.getData(), (size_t) kept));
        // Parameter 134 reads byte 291, so blocks of 291 bytes or fewer read it as 0.
        EXPECT_EQ (edit.getPadParameter (134, 0, 0), length > 291 ? (int) (juce::uint8) block[291] : 0);

        // An edit behind the end of a short block grows it to the full block.
        edit.setPadParameter (134, 0, 0, 1);
        EXPECT_EQ (edit.getPadParameter (134, 0, 0), 1);
        EXPECT_EQ ((int) edit.getPadBlock().getSize(), length > 291 ? kept : ObjProgramEditClass::padBlockSize);
    }

    // Nothing arrived: nothing is taken, and no edit makes a block up.
    ObjProgramEditClass edit;
    // An empty pad block is refused, and a later write does not create one.
    EXPECT_FALSE (edit.setPadBlock ({}, true));
    edit.setPadParameter (134, 0, 0, 1);
    EXPECT_TRUE (edit.getPadBlock().isEmpty());
}

// Pad parameters read from fixed offsets, some as signed bytes, one as a word, some indexed by two
// numbers.
TEST (ProgramEdit, PadParameters)
{
    ObjProgramEditClass edit;
    // Reading with no block gives 0 and does not create one.
    EXPECT_EQ (edit.getPadParameter (131, 0, 0), 0); // no block yet: zeros
    EXPECT_TRUE (edit.getPadBlock().isEmpty()); // and reading does not grow it

    auto pads = seededBlock (400, 0);
    pads[19] = (char) 255;
    pads[22] = 0x01;
    pads[23] = 0x2C;
    pads[27] = (char) 128;
    pads[28 + 3 + 8 * 2] = 60;
    pads[164 + 1 + 8 * 4] = (char) 200;
    pads[287] = (char) 129;
    pads[291] = (char) 250;
    ASSERT_TRUE (edit.setPadBlock (pads, true));

    // 131 reads byte 19 signed: 255 gives -1.
    EXPECT_EQ (edit.getPadParameter (131, 0, 0), -1);
    // 2103 reads bytes 22-23 high byte first: 0x012C = 300.
    EXPECT_EQ (edit.getPadParameter (2103, 0, 0), 300);
    // 130 reads byte 27 unsigned: 128 stays 128.
    EXPECT_EQ (edit.getPadParameter (130, 0, 0), 128);
    // 132 reads byte 28 + first index + 8 × second index: (3, 2) gives byte 47, 60.
    EXPECT_EQ (edit.getPadParameter (132, 3, 2), 60);
    // 136 reads byte 164 + first + 8 × second, signed: (1, 4) gives byte 197, and 200 reads as
    // -56.
    EXPECT_EQ (edit.getPadParameter (136, 1, 4), -56);
    // 135 reads byte 287 signed: 129 gives -127.
    EXPECT_EQ (edit.getPadParameter (135, 0, 0), -127);
    EXPECT_EQ (edit.getPadParameter (134, 0, 0), 250);
    // Indices that run past the block, and unknown parameter ids, read 0.
    EXPECT_EQ (edit.getPadParameter (136, 300, 300), 0);
    EXPECT_EQ (edit.getPadParameter (999, 0, 0), 0);
}
