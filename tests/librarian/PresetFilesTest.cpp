/*
 * Checks the bank and program preset files against their fixed layout: the templates' header
 * fields, round trips through Plugin_File between files and the processor's bank state, and
 * refusal or partial reading of damaged and foreign images. Byte helpers read big-endian words,
 * text and slices at fixed offsets. patternState gives every slot a distinct byte pattern, so a
 * shifted record shows up as a mismatch. The tests rely on this layout: a bank file is a 187-byte
 * header followed by 64 records of 300 bytes, and the processor's bank state is a 27-byte tag and
 * version followed by the same records.
 */
#include "librarian/FileMan.h"
#include "librarian/Plugin_File.h"
#include "librarian/PresetFileFormat.h"
#include "shell/HubTestFixture.h"
#include "support/ByteBlocks.h"

#if V7310_HAS_FACTORY_GEN
#include "FactoryGenerator.h"
#endif

using namespace testsupport;

namespace
{
// Reads the 32-bit big-endian word at offset; the caller keeps offset + 4 within the block, as the
// pointer arithmetic here does no checking.
juce::uint32 fileWordAt (const juce::MemoryBlock& block, int offset)
{
    return juce::ByteOrder::bigEndianInt (static_cast<const juce::uint8*> (block.getData()) + offset);
}

// Reads at most length characters and stops at the first zero byte, so a zero-padded name field
// compares equal to the bare name.
juce::String fileTextAt (const juce::MemoryBlock& block, int offset, int length)
{
    return juce::String (static_cast<const char*> (block.getData()) + offset, (size_t) length);
}

// Copies length bytes from offset into a new block, so regions of files and states can be compared
// with EXPECT_EQ.
juce::MemoryBlock bytesPart (const juce::MemoryBlock& block, int offset, int length)
{
    return { static_cast<const char*> (block.getData()) + offset, (size_t) length };
}

// The block comes by value, so the caller's image stays intact and each case gets its own altered
// copy.
juce::MemoryBlock withByteSet (juce::MemoryBlock block, int index, int value)
{
    block[index] = (char) value;
    return block;
}

juce::MemoryBlock joinPresetBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    auto all = a;
    all.append (b.getData(), b.getSize());
    return all;
}

/** A bank state whose record byte b of slot s is (31 s + b) mod 251: any shift
    of a slot or of the bytes in it shows. */
juce::MemoryBlock patternState()
{
    juce::MemoryBlock state;
    // The tag and version take the first 27 bytes, which is why every later slice of a state
    // starts its records at 27.
    state.append (PlugBank::bankChunkTag, (size_t) PlugBank::bankChunkTagSize);
    state.append (PlugBank::chunkVersion, (size_t) PlugBank::chunkVersionSize);
    for (int s = 0; s < PlugBank::numSlots; ++s)
        for (int b = 0; b < PlugBank::recordSize; ++b)
        {
            // Example: slot 1, byte 2 gives 33 and slot 2, byte 2 gives 64, so neighbouring slots
            // differ at every position; the modulus keeps each value within a byte.
            const auto v = (juce::uint8) ((31 * s + b) % 251);
            state.append (&v, 1);
        }
    return state;
}

// Together these overloads let one helper serve extractProgram, which answers with a bool, and
// extractBank, which answers with a BankRead; only refused counts, so a damaged result fails the
// check.
bool presetReadRefused (bool accepted) { return ! accepted; }
bool presetReadRefused (PresetFileFormat::BankRead result) { return result == PresetFileFormat::BankRead::refused; }

/** Each image is refused for its reason, and the output is left as it was. */
template <size_t numCases, typename Extract>
void expectPresetRefused (const std::tuple<const char*, juce::MemoryBlock, const char*> (&cases)[numCases], Extract extract)
{
    for (const auto& [name, image, problem] : cases)
    {
        // The output starts as four marker bytes, so any write by a refused read shows in the last
        // check.
        juce::MemoryBlock output ("kept", 4);
        juce::String reason;
        EXPECT_TRUE (presetReadRefused (extract (image.getData(), image.getSize(), output, reason))) << name;
        EXPECT_EQ (reason, juce::String (problem)) << name;
        EXPECT_EQ (output, juce::MemoryBlock ("kept", 4)) << name;
    }
}

// Fixture on a connected hub, with a temporary folder for the files each test writes.
struct PresetFiles : public ConnectedHubFixture
{
    juce::MemoryBlock bankState()
    {
        juce::MemoryBlock state;
        // The processor's own state is the bank state: tag and version, then the 64 records.
        processor->getStateInformation (state);
        return state;
    }

    juce::MemoryBlock slotRecord (int slot)
    {
        juce::MemoryBlock record;
        // A slot's record as the bank hands it out, compared byte for byte with regions of the
        // files.
        engine().plugBank.getProgramData (slot, record);
        return record;
    }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock content;
        file.loadFileAsData (content);
        return content;
    }

    juce::File folder = TestEnvironment::makeTempFolder ("presets");
};
} // namespace

TEST (PresetFileFormat, TemplatesFollowThePublishedLayout)
{
    const auto bank = PresetFileFormat::bankTemplate();
    const auto program = PresetFileFormat::programTemplate();
#if V7310_HAS_FACTORY_GEN
    // If these fail, regenerate resources/factory (see tools/factory_gen/README.md).
    EXPECT_EQ (bank, factorygen::makeBankTemplate());
    EXPECT_EQ (program, factorygen::makeProgramTemplate());
#endif

    // 19387 = 187-byte header + 64 × 300-byte records; the word at 4 is the size less the 8 bytes
    // of tag and size field, 19379.
    ASSERT_EQ (bank.getSize(), 19387u);
    EXPECT_EQ (fileTextAt (bank, 0, 4), "CcnK");
    EXPECT_EQ (fileWordAt (bank, 4), 19379u);
    EXPECT_EQ (fileTextAt (bank, 8, 4), "FBCh");
    EXPECT_EQ (fileWordAt (bank, 12), 1u);
    EXPECT_EQ (fileTextAt (bank, 16, 4), "V731");
    EXPECT_EQ (fileWordAt (bank, 24), 64u);
    EXPECT_EQ (bytesPart (bank, 28, 128), juce::MemoryBlock (128, true));
    // 19227 = 27 tag and version bytes + 19200 record bytes, so the 27-character tag at 160 ends
    // the header at 187.
    EXPECT_EQ (fileWordAt (bank, 156), 19227u);
    EXPECT_EQ (fileTextAt (bank, 160, 27), "V73xx_Plugin_BankVersion100");

    // 389 = 89-byte header + one 300-byte record; 381 is again the size less 8.
    ASSERT_EQ (program.getSize(), 389u);
    EXPECT_EQ (fileTextAt (program, 0, 4), "CcnK");
    EXPECT_EQ (fileWordAt (program, 4), 381u);
    EXPECT_EQ (fileTextAt (program, 8, 4), "FPCh");
    EXPECT_EQ (fileWordAt (program, 12), 1u);
    EXPECT_EQ (fileTextAt (program, 16, 4), "V731");
    EXPECT_EQ (fileWordAt (program, 24), 2314u);
    // 329 = the 29-byte settings tag at 60 plus the 300-byte record, which therefore starts at 89.
    EXPECT_EQ (fileWordAt (program, 56), 329u);
    EXPECT_EQ (fileTextAt (program, 60, 29), "V73xxPluginSettingsVersion100");
}

TEST_F (PresetFiles, ABankWrittenByTheListLoadsBackIdentically)
{
    const auto pattern = patternState();
    // With the pattern loaded, every record is distinct, so the record area of the written file
    // can be matched to the state.
    processor->setStateInformation (pattern.getData(), (int) pattern.getSize());
    ASSERT_EQ (bankState(), pattern);

    Plugin_File list (*processor);
    const auto file = folder.getChildFile ("Pattern.fxb");
    ASSERT_TRUE (list.writeBank (file));

    // The header is the template's, the records follow the chunk's tag.
    const auto written = bytesOf (file);
    ASSERT_EQ (written.getSize(), 19387u);
    EXPECT_EQ (bytesPart (written, 0, 187), bytesPart (PresetFileFormat::bankTemplate(), 0, 187));
    // The file's records at 187 line up with the state's records at 27: 19200 bytes, all 64 slots.
    EXPECT_EQ (bytesPart (written, 187, 19200), bytesPart (pattern, 27, 19200));

    // Byte 19226 is the state's very last byte. Zeroing it and renaming slot 0 both change the
    // bank before the read, so an equal state afterwards means the read replaced every record to
    // the end.
    processor->setStateInformation (withByteSet (pattern, 19226, 0).getData(), (int) pattern.getSize());
    engine().plugBank.setProgramName (0, "Changed");
    juce::String problem;
    ASSERT_EQ (list.readBank (file, problem), PresetFileFormat::BankRead::whole) << problem;
    EXPECT_EQ (bankState(), pattern); // the last two bytes of slot 64 included
    // After a whole bank read the list reports no unsaved change, unlike the program read below.
    EXPECT_FALSE (list.modified);

    // The processor's bare bank state loads as a bank file does.
    const auto bare = folder.getChildFile ("bare");
    ASSERT_TRUE (bare.replaceWithData (pattern.getData(), pattern.getSize()));
    // Byte 200 falls inside slot 0's record, which spans 27 to 326, so the bare read must rewrite
    // it.
    processor->setStateInformation (withByteSet (pattern, 200, 0).getData(), (int) pattern.getSize());
    ASSERT_EQ (list.readBank (bare, problem), PresetFileFormat::BankRead::whole);
    EXPECT_EQ (bankState(), pattern);
}

TEST_F (PresetFiles, AProgramFileRoundTripsWithItsNameInTheNameField)
{
    Plugin_File list (*processor);
    auto& bank = engine().plugBank;
    const auto pattern = patternState();
    processor->setStateInformation (pattern.getData(), (int) pattern.getSize());

    // 'V' at 0 and 's' 18 places later: the name once moved the record over the header.
    bank.setProgramName (5, "Vocal Choir Strings");
    const auto record = slotRecord (5);
    const auto file = folder.getChildFile ("Vocal.fxp");
    ASSERT_TRUE (list.writeProgram (file, 5));

    const auto written = bytesOf (file);
    ASSERT_EQ (written.getSize(), 389u);
    EXPECT_EQ (bytesPart (written, 0, 28), bytesPart (PresetFileFormat::programTemplate(), 0, 28));
    // The name field is 28 bytes at 28; the 19-character name leaves 9 zero bytes to fill it.
    EXPECT_EQ (fileTextAt (written, 28, 28), "Vocal Choir Strings");
    EXPECT_EQ (bytesPart (written, 28 + 19, 9), juce::MemoryBlock (9, true));
    EXPECT_EQ (bytesPart (written, 56, 33), bytesPart (PresetFileFormat::programTemplate(), 56, 33));
    // The record follows the 89-byte header, after the settings tag that ends at 89.
    EXPECT_EQ (bytesPart (written, 89, 300), record);

    juce::String problem;
    // Reading into slot 9 copies both record and name, and unlike a bank read it marks the list
    // modified.
    ASSERT_TRUE (list.readProgram (file, 9, problem)) << problem;
    EXPECT_EQ (slotRecord (9), record);
    EXPECT_EQ (bank.getProgramName (9).trimEnd(), "Vocal Choir Strings");
    // Slot 10 starts at 27 + 3000 and must still hold the pattern, so the read wrote nothing past
    // its own slot.
    EXPECT_EQ (bytesPart (bankState(), 27 + 10 * 300, 300), bytesPart (pattern, 27 + 10 * 300, 300)); // the others stay
    EXPECT_TRUE (list.modified);

    // An arrangement file (the bare single-program state) loads as a program.
    const auto arrangement = folder.getChildFile ("Live.v73xx_arr");
    ASSERT_TRUE (processor->saveCurrentProgramToFile (arrangement));
    ASSERT_TRUE (list.readProgram (arrangement, 10, problem));
    // In the bare program state the record sits after a 29-byte tag, so bytes 29 to 328 are what
    // slot 10 receives.
    EXPECT_EQ (slotRecord (10), bytesPart (bytesOf (arrangement), 29, 300));

    // A name longer than the field keeps its last byte zero.
    const auto longName = PresetFileFormat::makeProgramFile (record, juce::String::repeatedString ("n", 40));
    // The 27 characters fill bytes 28 to 54, so byte 55 is left for the terminator.
    EXPECT_EQ (fileTextAt (longName, 28, 28), juce::String::repeatedString ("n", 27));
    EXPECT_EQ ((int) longName[55], 0);
}

TEST_F (PresetFiles, DamagedAndForeignFilesAreRefusedAndChangeNothing)
{
    const auto pattern = patternState();
    const auto good = PresetFileFormat::makeBankFile (pattern);
    ASSERT_EQ (good.getSize(), 19387u);
    auto program = PresetFileFormat::makeProgramFile (bytesPart (pattern, 27, 300), "Piano");
    ASSERT_EQ (program.getSize(), 389u);

    auto olderTag = good;
    // The bank tag starts at 160; only its first 17 bytes are replaced, so the version text after
    // them stays.
    olderTag.copyFrom ("V8150_Plugin_Bank", 160, 17);

    // Foreign images are 'not a bank file': a bad first tag byte, or a leading zero that moves
    // every field one place on, is enough. An image whose tag is recognised but that holds no
    // whole record is 'damaged', for example 187 + 299 bytes, or 27 + 299 = 326 bytes of bare
    // state.
    const std::tuple<const char*, juce::MemoryBlock, const char*> banks[] = {
        { "empty", {}, "is not a bank file" },
        { "text", juce::MemoryBlock ("hello there", 11), "is not a bank file" },
        { "a program file", program, "is not a bank file" },
        { "another plug-in's bank", withByteSet (good, 160, 'W'), "is not a bank file" },
        { "tag one place on", joinPresetBytes (juce::MemoryBlock (1, true), bytesPart (good, 0, 19386)), "is not a bank file" },
        { "no whole record", bytesPart (good, 0, 187 + 299), "is damaged" },
        { "bare state without a record", bytesPart (pattern, 0, 326), "is damaged" },
    };

    expectPresetRefused (banks, PresetFileFormat::extractBank);

    // Damaged bank files give the header and every record they hold whole.
    const std::tuple<const char*, juce::MemoryBlock, int> damagedBanks[] = {
        { "truncated", bytesPart (good, 0, 19386), 63 },
        { "one byte more", joinPresetBytes (good, bytes ({ 0 })), 64 },
        { "byte size field", withByteSet (good, 7, 0), 64 },
        { "chunk size field", withByteSet (good, 159, 0), 64 },
        { "32 programs", withByteSet (good, 27, 32), 64 },
        { "bare state cut", bytesPart (pattern, 0, 19226), 63 },
        { "one record", bytesPart (good, 0, 187 + 300), 1 },
    };

    // One byte short leaves 63 whole records, and 187 + 300 bytes hold exactly one. An extra byte,
    // or a zeroed low byte of the file size (7), the chunk size (159) or the program count (27,
    // turning 64 into 32), still yields all 64, yet each is reported damaged.
    for (const auto& [name, image, records] : damagedBanks)
    {
        SCOPED_TRACE (name);
        juce::MemoryBlock state;
        juce::String reason;
        EXPECT_EQ (PresetFileFormat::extractBank (image.getData(), image.getSize(), state, reason), PresetFileFormat::BankRead::damaged);
        EXPECT_EQ (reason, "is damaged: " + juce::String (records) + " of 64 slots were read");
        // 27 + 300 × records: 63 records give 18927 bytes, the tag and version followed by whole
        // records only.
        EXPECT_EQ (state.getSize(), 27u + 300u * (size_t) records);
        EXPECT_EQ (bytesPart (state, 27, 300 * records), bytesPart (pattern, 27, 300 * records));
    }

    // Files of earlier versions carry another tag, still read as ours.
    juce::MemoryBlock state;
    juce::String reason;
    // The result keeps the file's own 17-byte tag and takes the pattern from byte 17 on: 17 +
    // 19210 = 19227, a full state.
    EXPECT_EQ (PresetFileFormat::extractBank (olderTag.getData(), olderTag.getSize(), state, reason), PresetFileFormat::BankRead::whole);
    EXPECT_EQ (state, joinPresetBytes (juce::MemoryBlock ("V8150_Plugin_Bank", 17), bytesPart (pattern, 17, 19210)));

    auto movedRecord = program; // the record written at 29, over the chunk's tag
    // Placed at 29, the 300 bytes reach 329 and overwrite the settings tag at 60 to 88, so the
    // image is no longer recognised.
    movedRecord.copyFrom (bytesPart (pattern, 27, 300).getData(), 29, 300);

    // Once the tag ending at 89 is intact, a short or altered image is 'damaged': 299 or 388
    // bytes, a zeroed low byte of the chunk size at 59, or 328 bytes of bare chunk (29 + 299). At
    // 70 bytes the image ends inside the tag and reads as foreign.
    const std::tuple<const char*, juce::MemoryBlock, const char*> programs[] = {
        { "299 bytes", bytesPart (program, 0, 299), "is damaged" },
        { "70 bytes", bytesPart (program, 0, 70), "is not a program file" },
        { "388 bytes", bytesPart (program, 0, 388), "is damaged" },
        { "record over the tag", movedRecord, "is not a program file" },
        { "a bank file", good, "is not a program file" },
        { "chunk size field", withByteSet (program, 59, 0), "is damaged" },
        { "bare chunk cut", bytesPart (juce::MemoryBlock (program.getData(), 389), 60, 328), "is damaged" },
    };

    expectPresetRefused (programs, PresetFileFormat::extractProgram);

    // Through the list: refused files leave the bank and the slot as they were.
    Plugin_File list (*processor);
    const auto before = bankState();
    const auto damaged = folder.getChildFile ("damaged.fxb");
    // 19000 bytes: (19000 − 187) / 300 leaves 62 whole records, plus 213 bytes of the 63rd.
    ASSERT_TRUE (damaged.replaceWithData (good.getData(), 19000));
    juce::String problem;
    // A bank file is refused as a program, so slot 3 stays as it was.
    EXPECT_FALSE (list.readProgram (damaged, 3, problem));
    EXPECT_EQ (list.readBank (folder.getChildFile ("none.fxb"), problem), PresetFileFormat::BankRead::refused);
    EXPECT_EQ (problem, "does not exist");
    EXPECT_EQ (bankState(), before);
    EXPECT_FALSE (list.modified);

    // A damaged bank file replaces the slots whose records it holds whole.
    EXPECT_EQ (list.readBank (damaged, problem), PresetFileFormat::BankRead::damaged);
    EXPECT_EQ (problem, "is damaged: 62 of 64 slots were read");
    EXPECT_EQ (bytesPart (bankState(), 27, 62 * 300), bytesPart (pattern, 27, 62 * 300));
    // Slots 62 and 63, the 600 bytes after the records that were read, keep the state from before
    // the read.
    EXPECT_EQ (bytesPart (bankState(), 27 + 62 * 300, 600), bytesPart (before, 27 + 62 * 300, 600));
    EXPECT_TRUE (list.modified);
}

TEST_F (PresetFiles, ThePresetBankFileKeepsTheBankBetweenLists)
{
    const auto bankFile = FileMan().getPresetBankFile();
    EXPECT_EQ (bankFile.getFileName(), "v7310PresetBank.dat");

    {
        // After a name change, destroying the list leaves the preset bank file holding a full
        // 19387-byte bank.
        Plugin_File list (*processor);
        engine().plugBank.setProgramName (12, "Kept Between Runs");
    }
    EXPECT_EQ (bankFile.getSize(), 19387);

    engine().plugBank.setProgramName (12, "Something Else");
    // A new list loads that file, replacing the name that was set after it was written.
    Plugin_File list (*processor);
    EXPECT_EQ (engine().plugBank.getProgramName (12).trimEnd(), "Kept Between Runs");

    // The slot list: 64 rows, ten in 340 pixels, scrolled from 0 to 54.
    list.setListBounds (20, 10, 334, 340);
    EXPECT_EQ (list.getRowCount(), 64);
    EXPECT_EQ (list.getVisibleRows(), 10);
    // 100 is past the end; the position stops at 64 − 10 = 54, so the last page of rows stays
    // full.
    list.scrollTo (100);
    EXPECT_EQ (list.getScrollPosition(), 54);
    list.selectRow (12, true);
    EXPECT_EQ (list.getSelectedSlot(), 12);
}
