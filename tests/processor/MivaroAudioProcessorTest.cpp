/*
 * Tests the plugin processor on top of the engine fixture. It covers program and bank chunk save
 * and restore, the default bank file, program recall and renaming, edit mode and parameter edits,
 * host parameter values and clamping, MIDI exchange with the host, and editor lifetime. Each test
 * builds its own processor through startProcessor and reads results back from the engine's
 * parameter map and its parameter and status event queues. Several tests first drain those queues
 * with takeParameterEvents or takeStatusEvents, so that later checks see only the events of the
 * call under test.
 */
#include <gtest/gtest.h>

#include <limits>

#include "MIDI_Engine/ChannelParamMap.h"
#include "Main_Class/MainComp.h"
#include "processor/MivaroAudioProcessor.h"
#include "processor/MivaroAudioProcessorEditor.h"
#include "support/EngineFixture.h"
#include "support/TestEnvironment.h"

using namespace testsupport;

namespace
{
// Gives the map row that holds a channel's program, using the strip-row layout with the program
// slot.
int programRow (int channel) { return ChannelParamMap::stripRow (channel, ChannelParamMap::programSlot); }

struct ProcessorFixture : public EngineFixture
{
    // Each call builds a new processor from the fixture's fake member. Tests that need two
    // independent banks call it twice.
    std::unique_ptr<MivaroAudioProcessor> startProcessor() { return std::make_unique<MivaroAudioProcessor> (fake); }

    // Builds a zero-filled block of size bytes with the tag at its start. A negative size gives an
    // empty block and the tag is cut to the size, so chunkOf ("V73xxPluginSettings", 19) is the 19
    // tag bytes and nothing else.
    static juce::MemoryBlock chunkOf (const char* tag, int size)
    {
        juce::MemoryBlock block ((size_t) juce::jmax (0, size), true);
        block.copyFrom (tag, 0, (size_t) juce::jmin (size, (int) std::strlen (tag)));
        return block;
    }
};
} // namespace

TEST_F (ProcessorFixture, ProgramChunkRoundTripsThroughTheEngineMap)
{
    auto processor = startProcessor();
    auto& map = processor->getEngine().getParamMap();

    // Puts programs 20..35 on channels 0..15, one per channel, so a restore that shifted or
    // swapped channels would show.
    for (int channel = 0; channel < 16; ++channel)
        map.setValue (programRow (channel), 20 + channel);
    // Rows 2304 and 2305 travel in the program chunk too. The value 2 in row 2305 is what later
    // mutes the input.
    map.setValue (2304, 7);
    map.setValue (2305, 2);
    // Renaming slot 3 also makes it current, so its name is the one the chunk carries.
    processor->changeProgramName (3, "Split Strings");

    juce::MemoryBlock chunk;
    processor->getCurrentProgramStateInformation (chunk);
    // A program chunk is a 29-byte header (the 19-byte settings tag and the 10-byte version)
    // followed by the record, whose first bytes are the name.
    ASSERT_EQ ((int) chunk.getSize(), PlugBank::programChunkSize);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) chunk.getData(), 29), "V73xxPluginSettingsVersion100");
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) chunk.getData() + 29, 13), "Split Strings");

    // Overwrites every value the chunk holds with 1, so the restore must bring each one back.
    for (int channel = 0; channel < 16; ++channel)
        map.setValue (programRow (channel), 1);
    map.setValue (2304, 1);
    map.setValue (2305, 1);
    // Drains both event queues so the status check below sees only what the restore posts.
    processor->getEngine().takeParameterEvents();
    processor->getEngine().takeStatusEvents();

    processor->setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());

    for (int channel = 0; channel < 16; ++channel)
        EXPECT_EQ (map.getValue (programRow (channel)), 20 + channel);
    EXPECT_EQ (map.getValue (2304), 7);
    EXPECT_EQ (map.getValue (2305), 2);
    EXPECT_TRUE (processor->getEngine().inputMuted.load()); // the multi switch mutes the input
    // The queue was emptied above, so this status word can only have been posted by
    // setCurrentProgramStateInformation.
    EXPECT_TRUE (processor->getEngine().takeStatusEvents().contains (0x0B000000));

    // Packing again gives the same bytes.
    juce::MemoryBlock again;
    processor->getCurrentProgramStateInformation (again);
    EXPECT_EQ (again, chunk);
}

TEST_F (ProcessorFixture, MalformedProgramChunksChangeNothing)
{
    auto processor = startProcessor();
    auto& map = processor->getEngine().getParamMap();
    for (int channel = 0; channel < 16; ++channel)
        map.setValue (programRow (channel), 5);

    juce::MemoryBlock good;
    processor->getCurrentProgramStateInformation (good);
    // One byte less than a valid chunk, to show the length is checked before any value is applied.
    juce::MemoryBlock shortChunk (good.getData(), good.getSize() - 1);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    // Every case must be refused: no bytes, a tag too short for a record, the bank header at bank
    // size, and a tag that differs only in its last letter.
    const Case cases[] = { { "empty", {} },
                           { "tag only", chunkOf ("V73xxPluginSettings", 19) },
                           { "one byte short", shortChunk },
                           { "bank tag", chunkOf ("V73xx_Plugin_BankVersion100", PlugBank::bankChunkSize) },
                           { "wrong tag", chunkOf ("V73xxPluginSettingz", PlugBank::programChunkSize) } };

    for (const auto& c : cases)
    {
        // Resets before each case, so a case that wrongly applied earlier values would show as a
        // change from 9.
        for (int channel = 0; channel < 16; ++channel)
            map.setValue (programRow (channel), 9);

        processor->setCurrentProgramStateInformation (c.bytes.getData(), (int) c.bytes.getSize());

        for (int channel = 0; channel < 16; ++channel)
            EXPECT_EQ (map.getValue (programRow (channel)), 9) << c.name;
    }
}

TEST_F (ProcessorFixture, BankChunkRoundTripsAndShortChunksKeepTheBank)
{
    auto processor = startProcessor();

    juce::MemoryBlock factory;
    processor->getStateInformation (factory);
    // The bank state is the 27-byte bank header followed by every slot record.
    ASSERT_EQ ((int) factory.getSize(), PlugBank::bankChunkSize);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) factory.getData(), 27), "V73xx_Plugin_BankVersion100");

    processor->changeProgramName (10, "Renamed");
    juce::MemoryBlock edited;
    processor->getStateInformation (edited);

    // A second processor starts from its own bank, so the name can only reach it through the
    // chunk.
    auto other = startProcessor();
    other->setStateInformation (edited.getData(), (int) edited.getSize());
    EXPECT_EQ (other->getProgramName (10).trimEnd(), "Renamed");

    juce::MemoryBlock back;
    other->getStateInformation (back);
    EXPECT_EQ (back, edited);

    // Too short to hold a header: the bank stays as it was.
    other->setStateInformation (edited.getData(), 26);
    juce::MemoryBlock unchanged;
    other->getStateInformation (unchanged);
    EXPECT_EQ (unchanged, edited);
}

TEST_F (ProcessorFixture, DefaultBankFileFillsTheBankAndAnEmptyOneStillGivesAllPrograms)
{
    const auto bankFile = MivaroAudioProcessor::getDefaultBankFile();
    EXPECT_EQ (bankFile.getFileName(), "preset bank.v73xx_arrbank");
    EXPECT_EQ (bankFile.getParentDirectory().getFileName(), "Mivaro V7310");

    juce::MemoryBlock factory;
    {
        auto processor = startProcessor(); // no file: the factory programs
        EXPECT_TRUE (processor->getEngine().plugBank.holdsAllSlots());
        processor->getStateInformation (factory);
        processor->changeProgramName (0, "From File");
        // Leaving this scope destroys the processor after the bank is saved. The next processor
        // reads that file when it is built.
        ASSERT_TRUE (processor->saveBankToFile (bankFile));
    }

    {
        auto processor = startProcessor();
        EXPECT_EQ (processor->getProgramName (0).trimEnd(), "From File");
    }

    // Files of 0, 5 and 27 bytes (27 being a header with no slots) must all leave the full factory
    // bank. It must equal, byte for byte, the state taken before any file existed.
    for (int size : { 0, 5, 27 })
    {
        writeDataFile (bankFile, juce::MemoryBlock ((size_t) size, true));
        auto processor = startProcessor();
        juce::MemoryBlock bank;
        processor->getStateInformation (bank);
        EXPECT_EQ (bank, factory) << size;
    }
}

TEST_F (ProcessorFixture, RecallingFactorySlotZeroSelectsProgramsOneToSixteenInProgramMode)
{
    auto processor = startProcessor();
    auto& engine = processor->getEngine();
    auto& map = engine.getParamMap();
    // Sets program 100 everywhere, so each restored 1..16 proves a write.
    for (int channel = 0; channel < 16; ++channel)
        map.setValue (programRow (channel), 100);
    // Drains the queue so the event count below covers only the recall.
    engine.takeParameterEvents();

    processor->setCurrentProgram (0);

    EXPECT_EQ (processor->getCurrentProgram(), 0);
    // Factory slot 0 puts row 2305 at 1 and channel c on program c + 1.
    EXPECT_EQ (map.getValue (2305), 1);
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_EQ (map.getValue (programRow (channel)), channel + 1);

    // The mode goes first, then the sixteen programs in channel order.
    const auto events = engine.takeParameterEvents();
    // Exactly 17 events are expected: the mode row, then the sixteen channel programs.
    ASSERT_EQ (events.size(), 17);
    EXPECT_EQ (MidiCntrState::eventIndex ((EventWord) events[0]), 2305);
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_EQ (MidiCntrState::eventIndex ((EventWord) events[channel + 1]), programRow (channel));

    // A slot outside the bank changes nothing.
    processor->setCurrentProgram (64);
    // Both slots are outside 0..63, so getCurrentProgram stays at 0.
    processor->setCurrentProgram (-1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
}

TEST_F (ProcessorFixture, ChangeProgramNameMakesTheSlotCurrentWithoutLoadingIt)
{
    auto processor = startProcessor();
    auto& map = processor->getEngine().getParamMap();
    // A live value for channel 0, which the chunk must carry instead of slot 5's stored program.
    map.setValue (programRow (0), 77);

    processor->changeProgramName (5, "Live Set");
    EXPECT_EQ (processor->getCurrentProgram(), 5);
    EXPECT_EQ (map.getValue (programRow (0)), 77);

    juce::MemoryBlock chunk;
    processor->getCurrentProgramStateInformation (chunk);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) chunk.getData() + 29, 8), "Live Set");
    // Channel 0's program is the first two-byte field after the 24-byte name, high byte first: 0 *
    // 256 + 77 = 77.
    EXPECT_EQ (((const juce::uint8*) chunk.getData())[29 + 24] * 256 + ((const juce::uint8*) chunk.getData())[29 + 25], 77);
}

TEST_F (ProcessorFixture, EditModeAndParameterEditsStoreAndPost)
{
    auto processor = startProcessor();
    auto& engine = processor->getEngine();
    engine.takeParameterEvents();

    // Edit mode 2 both mutes the input and stores 2 in row 2305, posting one event for it.
    processor->setEditMode (2);
    EXPECT_TRUE (engine.inputMuted.load());
    EXPECT_EQ (engine.getParamMap().getValue (2305), 2);

    const int aux1Row = ChannelParamMap::stripRow (4, 3);
    processor->editParameter (aux1Row, 42, true, false, false, true);
    EXPECT_EQ (engine.getParamMap().getValue (aux1Row), 42);

    const auto events = engine.takeParameterEvents();
    ASSERT_EQ (events.size(), 2);
    EXPECT_EQ (MidiCntrState::eventIndex ((EventWord) events[0]), 2305);
    EXPECT_EQ (MidiCntrState::eventValue ((EventWord) events[0]), 2);
    EXPECT_EQ (MidiCntrState::eventIndex ((EventWord) events[1]), aux1Row);
    EXPECT_EQ (MidiCntrState::eventValue ((EventWord) events[1]), 42);

    // Rows outside the map are ignored.
    processor->editParameter (-1, 3, true, false, false, true);
    processor->editParameter (5000, 3, true, false, false, true);
    EXPECT_TRUE (engine.takeParameterEvents().isEmpty());
}

TEST_F (ProcessorFixture, HostParametersAndMidiExchange)
{
    auto processor = startProcessor();
    auto& engine = processor->getEngine();

    EXPECT_EQ (processor->getName(), "Tavrenik VST");
    // 2314 parameters means indices 0..2313. Index 2314 is out of range, so it reads as 0 with an
    // empty name, and -1 gives empty text.
    EXPECT_EQ (processor->getNumParameters(), 2314);
    engine.getParamMap().setValue (2305, 2);
    // Row 2305 is normalised so that value 2 reads 1.0 and value 1 reads 0.0.
    EXPECT_FLOAT_EQ (processor->getParameter (2305), 1.0f);
    engine.getParamMap().setValue (2305, 1);
    EXPECT_FLOAT_EQ (processor->getParameter (2305), 0.0f);
    EXPECT_FLOAT_EQ (processor->getParameter (2314), 0.0f);
    EXPECT_TRUE (processor->getParameterName (2314).isEmpty());
    EXPECT_TRUE (processor->getParameterText (-1).isEmpty());

    struct RateCase
    {
        int rate, code;
    };
    // The six listed rates give codes 0 to 5 in order. 22050, which is not in the list, gives code
    // 0 like 44100.
    for (auto c : { RateCase { 44100, 0 }, { 48000, 1 }, { 88200, 2 }, { 96000, 3 }, { 176400, 4 }, { 192000, 5 }, { 22050, 0 } })
        EXPECT_EQ (MivaroAudioProcessor::rateCodeFor (c.rate), c.code) << c.rate;

    // Output events at 100 and 300 spread over a 64-sample block.
    engine.hostMidiOut.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 100);
    engine.hostMidiOut.addEvent (juce::MidiMessage::noteOff (1, 60), 300);
    juce::MidiBuffer host;
    // Uses start offset 10 in a 64-sample block. The expected positions begin at 10 and end at 73,
    // which is 10 + 63, the block's last sample.
    processor->exchangeMidiBuffers (host, 10, 64);
    juce::Array<int> positions;
    for (const auto m : host)
        positions.add (m.samplePosition);
    EXPECT_EQ (positions, juce::Array<int> ({ 10, 73 }));
    EXPECT_TRUE (engine.hostMidiOut.isEmpty());

    // Host input is routed into the engine and the host buffer comes back empty.
    engine.takeStatusEvents();
    juce::MidiBuffer in;
    in.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 90), 0);
    // A note on with velocity 0 counts as a note off, leaving note 64 at 0 in the table.
    in.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 0), 1);
    // Controller 32 on MIDI channel 3 lands in bankSelectLsb index 2, and the program change on
    // channel 16 lands in index 15.
    in.addEvent (juce::MidiMessage::controllerEvent (3, 32, 5), 2);
    in.addEvent (juce::MidiMessage::programChange (16, 77), 3);
    processor->exchangeMidiBuffers (in, 0, 64);
    EXPECT_TRUE (in.isEmpty());
    EXPECT_EQ (engine.noteTable[64].load(), 0);
    EXPECT_EQ (engine.bankSelectLsb[2], 5);
    EXPECT_EQ (engine.receivedProgram[15], 77);
    const auto events = engine.takeStatusEvents();
    // Four messages give four status events, one each, in buffer order.
    ASSERT_EQ (events.size(), 4);
    EXPECT_EQ (events[3], (int) 0xc00f004d) << "program in the low byte, channel 16 as index 15";
}

TEST_F (ProcessorFixture, BrokenHostMidiIsDroppedAsTheInstrumentsInputIs)
{
    auto processor = startProcessor();
    auto& engine = processor->getEngine();
    engine.takeStatusEvents();

    // A status byte where data belongs, and messages cut short: none may
    // index the note table (note 0x82 would write past its 128 entries).
    juce::MidiBuffer in;
    // Each message takes its length from its first byte, so bad data bytes such as 0x82 or 0xff
    // are kept as given.
    const juce::uint8 broken[][3] = { { 0x80, 0x82, 0x40 }, { 0x90, 0x40, 0xff }, { 0xb0, 0x90, 0x01 }, { 0xc0, 0x85, 0 } };
    for (const auto& message : broken)
        in.addEvent (message, juce::MidiMessage::getMessageLengthFromFirstByte (message[0]), 0);
    const juce::uint8 shortNote[] = { 0x90, 0x40 };
    in.addEvent (shortNote, 2, 1);
    const juce::uint8 shortController[] = { 0xb0, 0x07 };
    in.addEvent (shortController, 2, 2);
    processor->exchangeMidiBuffers (in, 0, 64);

    // No status event and no received program are expected: every broken or cut message is dropped
    // whole.
    EXPECT_TRUE (engine.takeStatusEvents().isEmpty());
    EXPECT_EQ (engine.receivedProgram[0], 0);

    // A valid note on afterwards still sets its entry and posts one event, so the dropped messages
    // left no state behind.
    in.addEvent (juce::MidiMessage::noteOn (1, 0x40, (juce::uint8) 0x7f), 0);
    processor->exchangeMidiBuffers (in, 0, 64);
    EXPECT_EQ (engine.noteTable[0x40].load(), 1);
    EXPECT_EQ (engine.takeStatusEvents().size(), 1);
}

TEST_F (ProcessorFixture, ExtremeHostValuesAreClampedToTheRowBeforeAnyArithmetic)
{
    auto processor = startProcessor();
    auto& map = processor->getEngine().getParamMap();
    // The bank and number rows of channel 4's strip. Their ranges, 0-31 and 0-127, are applied
    // before the two are combined.
    const int bankRow = ChannelParamMap::stripRow (4, ChannelParamMap::programBankSlot);
    const int numberRow = ChannelParamMap::stripRow (4, ChannelParamMap::programNumberSlot);
    const int limits[] = { std::numeric_limits<int>::max(), std::numeric_limits<int>::min() };

    // A number within a bank shows as the whole number, its parts first
    // brought into their rows' ranges (bank 0-31, number 0-127).
    map.setValue (bankRow, 2);
    map.setValue (numberRow, 5);
    // The variable name records the expected whole number, 2 * 128 + 5 = 261.
    const auto text261 = processor->getParameterText (numberRow);
    map.setValue (bankRow, 31);
    map.setValue (numberRow, 127);
    const auto textHighest = processor->getParameterText (numberRow);
    map.setValue (bankRow, 0);
    map.setValue (numberRow, 0);
    const auto textLowest = processor->getParameterText (numberRow);
    EXPECT_NE (textHighest, textLowest);

    // int max and int min in both rows must read the same as the highest pair (31, 127) and the
    // lowest pair (0, 0). That holds only if each value is clamped before the multiply and add,
    // which could otherwise overflow.
    for (int bank : limits)
    {
        map.setValue (bankRow, bank);
        map.setValue (numberRow, bank);
        EXPECT_EQ (processor->getParameterText (numberRow), bank > 0 ? textHighest : textLowest) << bank;
    }

    // A host's value is stored within the row's range.
    map.setValue (bankRow, 2);
    // Host values are stored clamped: int max becomes 127 and int min becomes 0.
    processor->applyHostParameterChange (numberRow, std::numeric_limits<int>::max());
    EXPECT_EQ (map.getValue (numberRow), 127);
    processor->applyHostParameterChange (numberRow, std::numeric_limits<int>::min());
    EXPECT_EQ (map.getValue (numberRow), 0);
    processor->applyHostParameterChange (numberRow, 5);
    EXPECT_EQ (processor->getParameterText (numberRow), text261);

    for (int value : limits)
    {
        // Row 2312 has the range 0-31, so the two extremes store 31 and 0.
        processor->applyHostParameterChange (2312, value);
        EXPECT_EQ (map.getValue (2312), value > 0 ? 31 : 0);
    }
}

TEST_F (ProcessorFixture, ClosingAHostEditorLeavesTheEngineRunning)
{
    auto processor = startProcessor();
    // Deletes the settings file first, so its later appearance can only come from the processor
    // being destroyed.
    const auto settingsFile = FileMan().getSettingsFile();
    settingsFile.deleteFile();

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        auto* typed = dynamic_cast<MivaroAudioProcessorEditor*> (editor.get());
        ASSERT_NE (typed, nullptr);
        // A new editor opens at 1028 x 730 with its hub filling it, and resizing the editor
        // resizes the hub.
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1028, 730));
        EXPECT_EQ (typed->getHub()->getBounds(), editor->getLocalBounds());
        editor->setSize (900, 600);
        EXPECT_EQ (typed->getHub()->getBounds(), juce::Rectangle<int> (0, 0, 900, 600));
    }

    // Closing the editor must neither shut the engine down nor write the settings file.
    EXPECT_FALSE (processor->isEngineShutDown());
    EXPECT_FALSE (settingsFile.existsAsFile());

    std::unique_ptr<juce::AudioProcessorEditor> second (processor->createEditor());
    // The second editor opens at the size the first one was left at.
    EXPECT_EQ (second->getBounds(), juce::Rectangle<int> (0, 0, 900, 600));
    second = nullptr;

    processor = nullptr; // the processor's end saves the files
    EXPECT_TRUE (settingsFile.existsAsFile());
}
