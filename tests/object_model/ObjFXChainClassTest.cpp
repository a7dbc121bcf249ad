/*
 * Builds FX chain objects byte by byte in the instrument's layout with makeChain, and loads them
 * into a chain bank with loadChains. ObjFXChainClass then locates each chain's base, parses its
 * effect entries and description segment, lists chains by category from the algorithm code table,
 * and refuses received chains. Getter results depend on the last parse, so the tests call
 * parseChain, copyDescriptionSegment or readFxIds before reading them. Two engine tests use
 * EngineFixture to check that a channel's program decodes its chains' descriptions, and that it
 * follows the bank as chains change.
 */
#include <gtest/gtest.h>

#include "BankImageWriter.h"
#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjFXChainClass.h"
#include "support/EngineFixture.h"

#include <map>
#include <vector>

using factorygen::BankImageWriter;
using factorygen::ObjectBytes;

namespace
{
struct Effect
{
    // The id is written as a 16-bit big-endian value, both in the record in front and in the
    // entry.
    int id;
    // The number of 16-bit parameter values in the entry.
    int parameters;
};

struct Description
{
    int id;
    juce::String text;
};

/** A chain laid out as the instrument stores it: name, one 4-byte record per
    effect, four zero bytes, the base byte 0x14, 349 bytes of chain data, the
    effect count, the effect entries and the description segment. The count
    byte can be set apart from the records (the instrument's data never does). */
juce::MemoryBlock makeChain (const std::vector<Effect>& effects, const std::vector<Description>& descriptions = {},
                             int countByte = -1)
{
    const int k = (int) effects.size();
    // The name and word fill bytes 0 to 21, then come k records of 4 bytes and four zero bytes.
    // One effect gives a base of 30, which is what findChainBase returns.
    const int base = 26 + 4 * k;
    int entries = 0;
    for (auto& e : effects)
        entries += 8 + 2 * e.parameters;
    int descriptionLength = 4;
    // A 4-byte header plus, for each description, an 8-byte header and its text. "Feedback" alone
    // gives 20 bytes.
    for (auto& d : descriptions)
        descriptionLength += 8 + d.text.length();

    ObjectBytes b (base + 350 + entries + descriptionLength);
    b.name (0, "Test Chain").be16 (20, 0x000a);

    for (int i = 0; i < k; ++i)
        b.be16 (22 + 4 * i, effects[(size_t) i].id);

    // A countByte of -1 writes the real effect count.
    b.byte (base, 0x14).byte (base + 349, countByte >= 0 ? countByte : k);

    int p = base + 350;
    for (auto& e : effects)
    {
        // The id goes at the entry's start and the parameter count at byte 6. The parameter values
        // are 100, 101 and so on.
        b.be16 (p, e.id).be16 (p + 6, e.parameters);
        for (int j = 0; j < e.parameters; ++j)
            b.be16 (p + 8 + 2 * j, 100 + j);
        p += 8 + 2 * e.parameters;
    }

    // The description count sits in the low half of the segment's 4-byte header. Each description
    // has its id at +2, its text length at +6 and its text at +8.
    b.be16 (p + 2, (int) descriptions.size());
    p += 4;
    for (auto& d : descriptions)
    {
        b.be16 (p + 2, d.id).be16 (p + 6, d.text.length()).text (p + 8, d.text);
        p += 8 + d.text.length();
    }

    return b.block();
}

/** Loads the chains into the bank, each followed by the empty record that
    makes it valid. */
void loadChains (ObjFXChainClass& fx, const std::map<int, juce::MemoryBlock>& chains)
{
    // Adds each chain, followed by an empty record at n + 1 unless chain n + 1 is itself given.
    // For chains 1 and 3, this gives records 1, 2, 3 and 4. Later tests rely on a second call
    // replacing the whole bank.
    BankImageWriter writer (ObjectType::fxChain);
    for (auto it = chains.begin(); it != chains.end(); ++it)
    {
        writer.addObject (it->first, it->second);
        const auto next = std::next (it);
        if (next == chains.end() || next->first != it->first + 1)
            writer.addEmptyRecord (it->first + 1);
    }
    fx.bank.loadBank (ObjectType::fxChain, writer.getImage(), 1, ObjFXChainClass::lastChainNumber);
}
} // namespace

TEST (ObjFXChainClass, OneEffectChainParses)
{
    ObjFXChainClass fx;
    loadChains (fx, { { 1, makeChain ({ { 150, 3 } }, { { 7, "Feedback" } }) } });

    // One effect puts the base at 30.
    EXPECT_EQ (fx.findChainBase (1), 30);
    fx.parseChain (1);
    EXPECT_EQ (fx.getEffectCount(), 1);
    // The entry starts at base + 350, so 380, and is 8 + 2 × 3 = 14 bytes long. The descriptions
    // begin right behind it, at 394.
    EXPECT_EQ (fx.getEntryPositions(), juce::Array<int> ({ 380 }));
    EXPECT_EQ (fx.getEffectIds(), juce::Array<int> ({ 150 }));
    EXPECT_EQ (fx.getEntrySizes(), juce::Array<int> ({ 14 }));
    EXPECT_EQ (fx.getDescriptionStart(), 394);
    EXPECT_EQ (fx.getDescriptionSegmentLength (1), 20);
    EXPECT_EQ (fx.getDescriptionSegmentLength (1, 5), 20);

    const auto segment = fx.copyDescriptionSegment (1);
    ASSERT_EQ (segment.getSize(), 20u);
    // The text starts 12 bytes into the segment, after the 4-byte segment header and the 8-byte
    // description header.
    EXPECT_EQ (juce::String (static_cast<const char*> (segment.getData()) + 12, 8), "Feedback");

    // readFxIds keeps the ids and the start, not the positions.
    ObjFXChainClass other;
    loadChains (other, { { 1, makeChain ({ { 150, 3 }, { 1, 2 } }) } });
    other.readFxIds (1);
    EXPECT_EQ (other.getEffectIds(), juce::Array<int> ({ 150, 1 }));
    EXPECT_TRUE (other.getEntryPositions().isEmpty());
    // Two effects give a base of 34, with entries of 14 and 8 + 2 × 2 = 12 bytes.
    EXPECT_EQ (other.getDescriptionStart(), 34 + 350 + 14 + 12);
    // With no descriptions, the segment is just its 4-byte header.
    EXPECT_EQ (other.getDescriptionSegmentLength (1), 4);
}

TEST (ObjFXChainClass, BaseIsFoundForUpToEightEffects)
{
    std::vector<Effect> eight (8, { 200, 1 }), nine (9, { 200, 1 });
    ObjFXChainClass fx;
    loadChains (fx, { { 1, makeChain (eight) }, { 3, makeChain (nine) } });

    // Eight effects give a base of 26 + 32 = 58.
    EXPECT_EQ (fx.findChainBase (1), 58);
    fx.parseChain (1);
    EXPECT_EQ (fx.getEffectCount(), 8);

    // Nine effects put the base at 62, beyond the search: no effects at all.
    EXPECT_EQ (fx.findChainBase (3), -1);
    fx.parseChain (3);
    EXPECT_EQ (fx.getEffectCount(), 0);
    EXPECT_EQ (fx.getDescriptionStart(), 0);
    EXPECT_TRUE (fx.copyDescriptionSegment (3).isEmpty());
    // Chain 3 lists no category because no effect id was read for it.
    EXPECT_TRUE (fx.getChainsInCategory ("Chorus").contains (1));
    EXPECT_FALSE (fx.getChainsInCategory ("Chorus").contains (3));
}

TEST (ObjFXChainClass, ChainsThatDoNotHoldTogetherHaveNoEffects)
{
    // Byte 386 is the high byte of the entry's parameter count. 0x7f turns the count into 0x7f03,
    // far past the chain's end.
    auto runsPast = makeChain ({ { 150, 3 } });
    // A parameter count far beyond the chain's end.
    runsPast[380 + 6] = (char) 0x7f;

    ObjFXChainClass fx;
    loadChains (fx, { { 1, makeChain ({ { 150, 3 } }, {}, 0x80) }, { 3, runsPast }, { 5, makeChain ({}) } });

    // A count byte of 0x80 or more is negative: no entries.
    fx.parseChain (1);
    EXPECT_EQ (fx.getEffectCount(), 0);
    EXPECT_TRUE (fx.getEffectIds().isEmpty());

    fx.parseChain (3);
    EXPECT_EQ (fx.getEffectCount(), 0);
    EXPECT_EQ (fx.getDescriptionStart(), 0);
    EXPECT_TRUE (fx.copyDescriptionSegment (3).isEmpty());

    // Not in the bank at all.
    EXPECT_EQ (fx.findChainBase (2), -1);
    EXPECT_EQ (fx.findChainBase (9000), -1);
    fx.parseChain (-4);
    EXPECT_EQ (fx.getEffectCount(), 0);

    // A chain without effects has an empty description segment.
    fx.parseChain (5);
    // A chain without effects has its base at 26, so its descriptions begin at 376.
    EXPECT_EQ (fx.getDescriptionStart(), 26 + 350);
    EXPECT_EQ (fx.copyDescriptionSegment (5).getSize(), 4u);

    // Numbers 0 and -1 give offset 0, and an empty record gives -1. A stored chain gives its
    // object offset in the bank.
    EXPECT_EQ (fx.findChainOffset (0), 0);
    EXPECT_EQ (fx.findChainOffset (-1), 0);
    EXPECT_EQ (fx.findChainOffset (2), -1);
    EXPECT_GT (fx.findChainOffset (1), 0);
    EXPECT_EQ (fx.findChainOffset (1), fx.bank.getObjectOffset (1));
}

TEST (ObjFXChainClass, CategoriesFollowTheAlgorithmCodes)
{
    auto manyEffects = makeChain ({ { 1, 0 } }, {}, 16);
    // 16 entries behind the count byte, though only one record stands in front.
    manyEffects.setSize (manyEffects.getSize() + 15 * 8, true);

    ObjFXChainClass fx;
    loadChains (fx, {
                        { 1, makeChain ({ { 150, 2 }, { 1, 2 } }) },  // "Dly " then "Rvrb"
                        { 3, makeChain ({ { 1, 1 }, { 3, 1 } }) },    // "Rvrb" and "GRvb"
                        { 5, makeChain ({ { 400, 1 } }) },            // "CDly"
                        { 7, makeChain ({ { 350, 1 }, { 388, 1 } }) }, // "EQ  " and "Mod "
                        { 9, manyEffects },
                        { 8120, makeChain ({ { 1, 1 } }) },
                    });

    // Chain 3 appears twice because two of its effects fall into the Reverb category. Chains 9 and
    // 8120, both with effect id 1, are expected in no list.
    EXPECT_EQ (fx.getChainsInCategory ("Reverb"), juce::Array<int> ({ 1, 3, 3 }));
    EXPECT_EQ (fx.getChainsInCategory ("Delay"), juce::Array<int> ({ 1, 5 }));
    EXPECT_EQ (fx.getChainsInCategory ("Chorus"), juce::Array<int> ({ 5 }));
    EXPECT_EQ (fx.getChainsInCategory ("EQ"), juce::Array<int> ({ 7 }));
    EXPECT_TRUE (fx.getChainsInCategory ("Echo").isEmpty());
    EXPECT_TRUE (fx.getChainsInCategory ("Drums").isEmpty());
    // Category names are compared with their case, so "reverb" finds nothing.
    EXPECT_TRUE (fx.getChainsInCategory ("reverb").isEmpty());
    EXPECT_TRUE (fx.getChainsInCategory ("Nothing").isEmpty());

    // Chains received after the first listing are sorted in: the lists follow the bank.
    loadChains (fx, { { 1, makeChain ({ { 203, 1 } }) }, { 4, makeChain ({ { 1, 1 } }) } });
    EXPECT_EQ (fx.getChainsInCategory ("Chorus"), juce::Array<int> ({ 1 }));
    EXPECT_EQ (fx.getChainsInCategory ("Reverb"), juce::Array<int> ({ 4 }));
    EXPECT_TRUE (fx.getChainsInCategory ("Delay").isEmpty());
}

TEST (ObjFXChainClass, AlgorithmCodeTableMatchesItsListing)
{
    const auto& table = ObjFXChainClass::getAlgorithmCodeTable();
    // The table holds 1501 codes of 4 bytes (6004 bytes), for ids 0 to 1500.
    EXPECT_EQ (table.getSize(), 6004u);

    const std::pair<int, const char*> codes[] = {
        { 0, "    " },    { 1, "Rvrb" },    { 2, "Rvrb" },    { 3, "GRvb" },    { 4, "Rvrb" },    { 15, "Rvrb" },
        { 16, "    " },   { 49, "    " },   { 50, "RvCm" },   { 53, "Vocl" },   { 55, "Vocl" },   { 56, "RvCm" },
        { 57, "    " },   { 100, "Lvrb" },  { 104, "GLvb" },  { 106, "DlyR" },  { 149, "    " },  { 156, "Dly " },
        { 157, "    " },  { 170, "Dly " },  { 192, "Dly " },  { 203, "Chor" },  { 226, "Flng" },  { 252, "    " },
        { 259, "Phsr" },  { 272, "Trem" },  { 276, "Pan " },  { 283, "    " },  { 284, "Filt" },  { 285, "Guit" },
        { 293, "DW5 " },  { 297, "Roto" },  { 298, "DW5a" },  { 299, "DW5b" },  { 305, "Dist" },  { 307, "Shpr" },
        { 308, "QntA" },  { 309, "QntF" },  { 316, "Guit" },  { 317, "DstC" },  { 318, "DstF" },  { 319, "DstC" },
        { 320, "DstF" },  { 321, "FShp" },  { 322, "ShpR" },  { 323, "Dist" },  { 324, "    " },  { 327, "Guit" },
        { 337, "Cmpr" },  { 340, "Expd" },  { 342, "CmpX" },  { 344, "Gate" },  { 345, "Cmpr" },  { 346, "    " },
        { 348, "Cmpr" },  { 352, "EQ  " },  { 368, "Filt" },  { 371, "Enhc" },  { 372, "Stim" },  { 375, "Expd" },
        { 380, "RMod" },  { 382, "Pchr" },  { 383, "PchR" },  { 384, "FPch" },  { 386, "Freq" },  { 387, "PLFO" },
        { 389, "Mod " },  { 390, "Kaos" },  { 391, "    " },  { 396, "Snth" },  { 402, "CDly" },  { 403, "CDRv" },
        { 404, "CRvb" },  { 408, "CDRv" },  { 412, "PchC" },  { 424, "    " },  { 428, "CDRv" },  { 430, "PchC" },
        { 453, "FDRv" },  { 454, "FRvb" },  { 461, "PchF" },  { 474, "    " },  { 478, "FDRv" },  { 480, "PchF" },
        { 498, "Util" },  { 499, "Util" },  { 502, "TDst" },  { 503, "    " },  { 580, "DW5a" },  { 600, "Reso" },
        { 601, "    " },  { 1000, "    " }, { 1500, "    " },
    };

    for (const auto& [id, code] : codes)
        EXPECT_EQ (ObjFXChainClass::getAlgorithmCode (id), juce::String (code)) << id;

    // Ids from chain data are 16 bits; those beyond the table name nothing.
    for (int id : { -1, 1501, 65535 })
        EXPECT_EQ (ObjFXChainClass::getAlgorithmCode (id), "    ") << id;

    // Codes are compared whole, blanks and case included.
    EXPECT_EQ (ObjFXChainClass::getCategoriesOfCode ("EQ  "), juce::Array<int> ({ 17 }));
    // One code can belong to more than one category. "CDly" falls into both 2 and 8.
    EXPECT_EQ (ObjFXChainClass::getCategoriesOfCode ("CDly"), juce::Array<int> ({ 2, 8 }));
    for (auto* none : { "Mod ", "Stim", "Shpr", "QntA", "Expd", "    ", "EQ", "rvrb" })
        EXPECT_TRUE (ObjFXChainClass::getCategoriesOfCode (none).isEmpty()) << none;
}

TEST (ObjFXChainClass, ReceivedChainsAreNotKept)
{
    ObjFXChainClass fx;
    loadChains (fx, { { 1, makeChain ({ { 150, 3 } }) } });
    const auto before = fx.bank.getBankImage();

    // Both replies return 0, and the bank image stays byte for byte as it was.
    EXPECT_EQ (fx.takeChainReply (makeChain ({ { 1, 1 } }), 0, 3), 0);
    EXPECT_EQ (fx.takeChainPartReply (makeChain ({ { 1, 1 } }), 0, 3), 0);
    EXPECT_EQ (fx.bank.getBankImage(), before);
}

// A channel's program decodes its three chains' descriptions from the chain
// bank; a chain without any (none, empty, missing) leaves its group as it was.
namespace
{
// Adds nothing to EngineFixture. It only groups the engine tests under one name.
class ChainDescriptionsEngine : public testsupport::EngineFixture
{
};
} // namespace

TEST_F (ChainDescriptionsEngine, AChannelDecodesTheDescriptionsOfItsChains)
{
    auto engine = startEngine();
    // Chain 4 is the empty record that loadChains adds behind chain 3. Chain 5 has effects but no
    // descriptions.
    loadChains (*engine->model.fxChains, { { 1, makeChain ({ { 150, 3 } }, { { 7, "Feedback" }, { 9, "Mix" } }) },
                                           { 2, makeChain ({ { 151, 1 } }, { { 3, "Depth Amount" } }) },
                                           { 3, makeChain ({}, { { 4, "Rate" }, { 5, "Tone" }, { 6, "Width" } }) },
                                           { 5, makeChain ({ { 152, 2 } }) } });
    // This table belongs to the same index, 2, that applyChannelFxChains is given.
    const auto& table = engine->model.programEdits[2]->getVirtualParamTable();
    const juce::StringArray one { "Feedback", "Mix" }, two { "Depth Amount" }, three { "Rate", "Tone", "Width" };

    const struct
    {
        int insert, aux1, aux2;
        juce::StringArray insertTexts, aux1Texts, aux2Texts;
    } cases[] = {
        { 1, 2, 3, one, two, three },
        { 3, 1, 2, three, one, two },
        { 5, 0, 4, three, one, two }, // an empty segment, no chain, an empty record
    };

    for (const auto& c : cases)
    {
        engine->applyChannelFxChains (2, c.insert, c.aux1, c.aux2);

        const std::pair<int, const juce::StringArray*> groups[] = { { VirtualParamTable::insertGroup, &c.insertTexts },
                                                                    { VirtualParamTable::aux1Group, &c.aux1Texts },
                                                                    { VirtualParamTable::aux2Group, &c.aux2Texts } };

        for (const auto& [group, texts] : groups)
        {
            juce::StringArray decoded;
            for (int i = 0; i < table.getDescriptionCount (group); ++i)
                decoded.add (table.getDescriptionText (group, i));

            EXPECT_EQ (decoded, *texts) << "chains " << c.insert << " " << c.aux1 << " " << c.aux2 << ", group " << group;
        }
    }
}

// The segments are kept between loads: asked for in any order they are what a
// fresh parse gives, they leave that parse behind for the getters, and they
// follow the bank once it changes.
TEST (ObjFXChainClass, SegmentsAskedAgainAreTheChainsAsTheBankHoldsThem)
{
    ObjFXChainClass fx;
    loadChains (fx, { { 1, makeChain ({ { 150, 3 } }, { { 7, "Feedback" } }) },
                      { 2, makeChain ({ { 151, 1 }, { 1, 2 } }, { { 3, "Depth" }, { 4, "Rate" } }) },
                      { 4, makeChain ({}) },
                      { 6, makeChain ({ { 150, 3 } }, {}, 0x80) } });

    // Takes the getter values that copyDescriptionSegment leaves behind and compares them with a
    // new parseChain. The segment must equal the bank's bytes from the description start, or be
    // empty when the start is 0.
    const auto expectFreshParse = [&fx] (int chain, const juce::String& when)
    {
        const auto segment = fx.copyDescriptionSegment (chain);
        const auto count = fx.getEffectCount();
        const auto positions = fx.getEntryPositions();
        const auto ids = fx.getEffectIds();
        const auto sizes = fx.getEntrySizes();
        const auto start = fx.getDescriptionStart();

        fx.parseChain (chain);
        EXPECT_EQ (count, fx.getEffectCount()) << when;
        EXPECT_EQ (positions, fx.getEntryPositions()) << when;
        EXPECT_EQ (ids, fx.getEffectIds()) << when;
        EXPECT_EQ (sizes, fx.getEntrySizes()) << when;
        EXPECT_EQ (start, fx.getDescriptionStart()) << when;

        const auto length = start > 0 ? fx.getDescriptionSegmentLength (chain) : 0;
        EXPECT_EQ (segment, start > 0 ? fx.bank.copyObjectBytes (chain, start, length) : juce::MemoryBlock()) << when;
        return segment;
    };

    // Three rounds in a mixed order, including the empty record 3, number 9000 and -1. One chain's
    // kept segment must not show up for another.
    for (int round = 0; round < 3; ++round)
        for (int chain : { 1, 2, 3, 4, 6, 2, 1, 9000, -1, 1 })
            expectFreshParse (chain, "round " + juce::String (round) + ", chain " + juce::String (chain));

    const auto textOf = [] (const juce::MemoryBlock& segment)
    { return segment.getSize() > 12 ? juce::String (static_cast<const char*> (segment.getData()) + 12, (size_t) segment.getSize() - 12) : juce::String(); };
    EXPECT_EQ (textOf (fx.copyDescriptionSegment (1)), "Feedback");

    // A chain stored over the old one...
    ASSERT_TRUE (fx.bank.replaceObject (1, makeChain ({ { 152, 2 }, { 3, 1 } }, { { 9, "Level" } })));
    EXPECT_EQ (textOf (expectFreshParse (1, "stored")), "Level");
    EXPECT_EQ (fx.getEffectIds(), juce::Array<int> ({ 152, 3 }));

    // ...a whole bank loaded, a chain removed.
    loadChains (fx, { { 1, makeChain ({ { 153, 1 } }, { { 5, "Tone" } }) }, { 2, makeChain ({}) } });
    EXPECT_EQ (textOf (expectFreshParse (1, "loaded")), "Tone");
    EXPECT_EQ (expectFreshParse (2, "loaded").getSize(), 4u);
    // A removed chain gives an empty segment.
    fx.bank.removeObject (1);
    EXPECT_TRUE (expectFreshParse (1, "removed").isEmpty());
}

// Through the MIDI input: a chain stored or received after a program was
// loaded is what the next load of that program decodes. (A segment of under
// 20 bytes decodes to no entries, hence the longer texts.)
TEST_F (ChainDescriptionsEngine, TheNextLoadDecodesTheChainAsTheBankHoldsItNow)
{
    auto engine = startEngine();
    engine->inputMuted = false;
    auto& programs = engine->model.programBank->getBank();
    const auto& table = engine->model.programEdits[3]->getVirtualParamTable();

    const auto insertChainOf = [&programs] (int program)
    {
        const auto image = programs.extractObject (program);
        // Reads a 16-bit big-endian chain number from two bytes of the program's common segment.
        return (int) readByteAt (image, ProgramLayout::commonStart + 84) * 256 + readByteAt (image, ProgramLayout::commonStart + 85);
    };

    // Two stored programs of the first 128, the first naming an insert chain.
    int first = 0, second = 0;
    // Finds the first valid program from 1 to 127 that names an insert chain, then the next valid
    // program after it.
    for (int n = 1; n < 128 && second == 0; ++n)
        if (programs.isValid (n) && first == 0 && insertChainOf (n) > 0)
            first = n;
        else if (programs.isValid (n) && first != 0)
            second = n;
    ASSERT_GT (second, 0);
    const auto chain = insertChainOf (first);

    const auto load = [&] (int program)
    { engine->handleIncomingMidiMessage (nullptr, juce::MidiMessage::programChange (4, program)); };
    const auto insertTexts = [&table]
    {
        juce::StringArray texts;
        for (int i = 0; i < table.getDescriptionCount (VirtualParamTable::insertGroup); ++i)
            texts.add (table.getDescriptionText (VirtualParamTable::insertGroup, i));
        return texts;
    };

    auto& fx = *engine->model.fxChains;
    loadChains (fx, { { chain, makeChain ({ { 150, 3 } }, { { 7, "Before Storing" } }) } });
    // Loading the other program first makes each load of first a change of program.
    load (second);
    load (first);
    ASSERT_EQ (engine->getChannelProgram (3), first);
    EXPECT_EQ (insertTexts(), juce::StringArray ({ "Before Storing" }));

    // Stores new bytes over the chain that the program names. The next load must decode the new
    // descriptions.
    ASSERT_TRUE (fx.bank.replaceObject (chain, makeChain ({ { 150, 3 } }, { { 7, "Stored" }, { 8, "Since" } })));
    load (second);
    load (first);
    EXPECT_EQ (insertTexts(), juce::StringArray ({ "Stored", "Since" }));

    // Loading a whole bank replaces the chain again, this time with one description.
    loadChains (fx, { { chain, makeChain ({ { 151, 1 } }, { { 3, "Received" } }) } });
    load (second);
    load (first);
    EXPECT_EQ (insertTexts(), juce::StringArray ({ "Received" }));
}
