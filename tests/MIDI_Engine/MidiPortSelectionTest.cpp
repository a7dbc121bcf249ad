/*
 * Tests how MIDI ports are chosen and remembered: a small file of three names, each closed by its
 * own separator byte, is read and written, and devices are reopened by exact name. Each test works
 * against a FakeMidiBackend whose device lists it sets. MidiPortSelection is built on a recording
 * callback and that fake, and openMidiPorts reads the file and opens what it names. Selection
 * indices count from 1, with 0 meaning none, while the open port reports a zero-based device
 * index. The fixture deletes the port file after every test, so each one starts as a first run.
 */
#include <gtest/gtest.h>

#include "MIDI_Engine/MidiPortSelection.h"
#include "support/EngineFixture.h"
#include "support/FakeMidiBackend.h"
#include "support/RecordingMidiCallback.h"
#include "support/TestEnvironment.h"

using namespace testsupport;

namespace
{
juce::MemoryBlock portFileBytes (const juce::String& input, const juce::String& output)
{
    return EngineFixture::portFileBytes (input, output);
}

juce::MemoryBlock readPortFile()
{
    juce::MemoryBlock data;
    MidiPortSelection::getPortFile().loadFileAsData (data);
    return data;
}

void writePortFile (const juce::MemoryBlock& bytes)
{
    auto file = MidiPortSelection::getPortFile();
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

struct SelectionFixture : public ::testing::Test
{
    void TearDown() override { MidiPortSelection::getPortFile().deleteFile(); }

    // Builds a selection and opens the saved ports, as one run of the program would.
    std::unique_ptr<MidiPortSelection> startEngine()
    {
        auto selection = std::make_unique<MidiPortSelection> (callback, fake);
        selection->openMidiPorts();
        return selection;
    }

    std::shared_ptr<FakeMidiBackend> fake = std::make_shared<FakeMidiBackend>();
    RecordingMidiCallback callback;
};
} // namespace

TEST_F (SelectionFixture, FirstStartWritesNoneNamesAndOpensNothing)
{
    fake->setDevices (true, juce::StringArray { "In A" });
    fake->setDevices (false, juce::StringArray { "Out A" });

    auto selection = startEngine();

    EXPECT_EQ (MidiPortSelection::getPortFile(),
               TestEnvironment::applicationDataFolder().getChildFile ("Mivaro V7310").getChildFile ("v7310ports.dat"));
    // Three names, each followed by its own separator (0x0F for input, 0x10 for output, 0x11 for
    // the third): 3 × 4 + 3 = 15 bytes.
    EXPECT_EQ (readPortFile(), juce::MemoryBlock ("NONE\x0fNONE\x10NONE\x11", 15));
    EXPECT_EQ (selection->getPortNames(), juce::StringArray ({ "NONE", "NONE", "NONE" }));
    EXPECT_EQ (fake->getNumOpen (true) + fake->getNumOpen (false), 0);
    EXPECT_FALSE (selection->getPorts()->isInputOpen());
    EXPECT_FALSE (selection->getPorts()->isOutputOpen());
}

TEST_F (SelectionFixture, SavedPortsOpenByNameWhateverTheDeviceOrder)
{
    writePortFile (portFileBytes ("V7310 In", "V7310 Out"));

    const juce::StringArray orders[][2] = {
        { { "Other In", "V7310 In" }, { "Thru", "Other Out", "V7310 Out" } },
        { { "V7310 In", "Other In" }, { "V7310 Out", "Thru", "Other Out" } },
        { { "New In", "Other In", "V7310 In" }, { "Other Out", "V7310 Out" } },
    };

    for (auto& order : orders)
    {
        SCOPED_TRACE (order[1].joinIntoString (","));
        fake->setDevices (true, order[0]);
        fake->setDevices (false, order[1]);

        auto selection = startEngine(); // a new run
        auto* ports = selection->getPorts();

        EXPECT_TRUE (fake->isOpen (true, "fake:V7310 In"));
        EXPECT_TRUE (fake->isOpen (false, "fake:V7310 Out"));
        EXPECT_EQ (fake->getNumOpen (true), 1);
        EXPECT_EQ (fake->getNumOpen (false), 1);
        // The open port reports the device's zero-based position in the current list, wherever the
        // saved name now sits.
        EXPECT_EQ (ports->getInputIndex(), order[0].indexOf ("V7310 In"));
        EXPECT_EQ (ports->getOutputIndex(), order[1].indexOf ("V7310 Out"));
        EXPECT_TRUE (ports->isInputOpen() && ports->isOutputOpen());

        // The engine hears the instrument through the reopened input.
        const auto before = callback.getNumMessages();
        fake->inject ("fake:V7310 In", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1));
        // A message injected on the reopened input reaches the callback.
        EXPECT_TRUE (callback.waitForMessages (before + 1));

        selection->deletePorts();
        EXPECT_EQ (fake->getNumOpen (true) + fake->getNumOpen (false), 0);
    }
}

TEST_F (SelectionFixture, NameMatchingIsExactCaseSensitiveAndTakesTheFirstOfDuplicates)
{
    fake->setDevices (false, juce::StringArray { "Out", "Synth Port", "synth port", "Synth Port" });
    MidiPortSelection selection (callback, fake);

    struct Case
    {
        const char* name;
        int index;
    };

    // The result is the one-based position, or 0 for no match. "Synth Port" is at list position 1
    // and again at 3; the first wins, giving 2. Matching is exact, so case variants and prefixes
    // return 0.
    const Case cases[] = { { "Synth Port", 2 }, { "synth port", 3 }, { "SYNTH PORT", 0 }, { "Synth", 0 },
                           { "Out", 1 }, { "Ou", 0 }, { "", 0 }, { "NONE", 0 } };

    for (auto& c : cases)
        EXPECT_EQ (selection.findOutputDevice (c.name), c.index) << c.name;

    // No input devices were set, so even a name present among the outputs is not found.
    EXPECT_EQ (selection.findInputDevice ("Out"), 0);
}

TEST_F (SelectionFixture, SelectingClosesTheOpenPortBeforeOpeningAndRecordsTheName)
{
    fake->setDevices (true, juce::StringArray { "In A", "In B" });
    fake->setDevices (false, juce::StringArray { "Out A", "Out B" });
    auto selection = startEngine();

    selection->selectOutputPort (1);
    selection->selectOutputPort (2);
    // Reselecting the open port closes it and opens it again.
    selection->selectOutputPort (2); // the open one: closed and opened again
    EXPECT_EQ (fake->getEvents(), juce::StringArray ({ "open out fake:Out A", "close out fake:Out A", "open out fake:Out B",
                                                       "close out fake:Out B", "open out fake:Out B" }));
    EXPECT_EQ (selection->getPortNames()[1], "Out B");

    selection->selectInputPort (2);
    EXPECT_EQ (selection->getPortNames()[0], "In B");
    EXPECT_TRUE (fake->isOpen (true, "fake:In B"));

    // An index past the list closes the input but keeps the last recorded name.
    selection->selectInputPort (5); // past the list: name kept, input closed
    EXPECT_EQ (selection->getPortNames()[0], "In B");
    EXPECT_EQ (fake->getNumOpen (true), 0);

    selection->selectInputPort (1);
    selection->selectInputPort (0);
    EXPECT_EQ (selection->getPortNames()[0], "NONE");
    EXPECT_EQ (fake->getNumOpen (true), 0);
    EXPECT_FALSE (selection->getPorts()->isInputOpen());

    // Selecting does not write the file; saving does.
    EXPECT_EQ (readPortFile(), juce::MemoryBlock ("NONE\x0fNONE\x10NONE\x11", 15));
    selection->updatePortFile (1);
    // Only the output name is written: 4 + 1 + 5 + 1 + 4 + 1 = 16 bytes.
    EXPECT_EQ (readPortFile(), juce::MemoryBlock ("NONE\x0fOut B\x10NONE\x11", 16));
}

TEST_F (SelectionFixture, AnOutputThatFailsToOpenLeavesItClosedSilentAndItsNameSaved)
{
    writePortFile (portFileBytes ("Synth In", "Broken Out"));
    fake->setDevices (true, juce::StringArray { "Synth In" });
    fake->setDevices (false, juce::StringArray { "Broken Out", "Good Out" });
    fake->setFailsToOpen ("fake:Broken Out");

    auto selection = startEngine();
    auto* ports = selection->getPorts();

    EXPECT_TRUE (ports->isInputOpen());
    EXPECT_FALSE (ports->isOutputOpen());
    // A port that failed to open reports index −1.
    EXPECT_EQ (ports->getOutputIndex(), -1);

    ports->sendSysex (juce::MemoryBlock ("\xf0\x7e\x7f\x06\x01\xf7", 6));
    ports->sendController (1, 7, 100);
    // These sends go to a closed output and must neither fail nor reach any device; the single
    // record checked below proves nothing was sent.
    ports->sendProgramSelect (0, 0, 5);

    // The system goes on: the input still works and another output opens.
    fake->inject ("fake:Synth In", juce::MidiMessage::controllerEvent (1, 7, 1));
    EXPECT_TRUE (callback.waitForMessages (1));

    selection->updatePortFile (1);
    // The name of the output that failed to open is still saved.
    EXPECT_EQ (readPortFile(), portFileBytes ("Synth In", "Broken Out"));

    selection->selectOutputPort (2);
    ASSERT_TRUE (ports->isOutputOpen());
    ports->sendController (1, 7, 101);
    // Gives the send time to reach the fake before its records are read.
    juce::Thread::sleep (50);

    const auto sent = fake->getSent();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].device, "fake:Good Out");
    EXPECT_EQ (sent[0].bytes, bytesOf ({ 0xb0, 7, 101 }));
}

TEST_F (SelectionFixture, PortFileReading)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock file;
        juce::String input, output;
        juce::MemoryBlock fileAfter; // empty: unchanged
    };

    const juce::MemoryBlock none ("NONE\x0fNONE\x10NONE\x11", 15);

    // The input name runs to the last 0x0F. A 0x10 before the 0x0F, no separators at all, or a
    // 0x0F at offset 0 leave both names at "NONE" and the file untouched. Files of 2 bytes or
    // empty are rewritten with the defaults. Bytes that are not valid UTF-8 are read as
    // single-byte characters, so 0xE9 becomes é.
    const Case cases[] = {
        { "two 0x0F: the input runs to the last", juce::MemoryBlock ("In\x0fX\x0fOut\x10NONE\x11", 14), "In\x0fX", "Out", {} },
        { "0x10 before 0x0F: names kept", juce::MemoryBlock ("In\x10Out\x0fNONE\x11", 13), "NONE", "NONE", {} },
        { "no separators: names kept", juce::MemoryBlock ("garbage bytes", 13), "NONE", "NONE", {} },
        { "0x0F at 0: names kept", juce::MemoryBlock ("\x0fOut\x10NONE\x11", 10), "NONE", "NONE", {} },
        { "2 bytes: rewritten", juce::MemoryBlock ("ab", 2), "NONE", "NONE", none },
        { "empty: rewritten", juce::MemoryBlock(), "NONE", "NONE", none },
        { "UTF-8 names", portFileBytes (juce::CharPointer_UTF8 ("Caf\xc3\xa9 In"), juce::CharPointer_UTF8 ("\xc3\x9c" "ber Out")),
          juce::CharPointer_UTF8 ("Caf\xc3\xa9 In"), juce::CharPointer_UTF8 ("\xc3\x9c" "ber Out"), {} },
        { "single-byte names of an older file", juce::MemoryBlock ("Caf\xe9 In\x0fOut\x10NONE\x11", 17),
          juce::CharPointer_UTF8 ("Caf\xc3\xa9 In"), "Out", {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writePortFile (c.file);

        MidiPortSelection selection (callback, fake);
        // Argument 0 reads the file; argument 1 elsewhere writes it.
        selection.updatePortFile (0);

        EXPECT_EQ (selection.getPortNames()[0], c.input);
        EXPECT_EQ (selection.getPortNames()[1], c.output);
        EXPECT_EQ (selection.getPortNames()[2], "NONE");
        EXPECT_EQ (toHex (readPortFile()), toHex (c.fileAfter.isEmpty() ? c.file : c.fileAfter));
    }
}

TEST_F (SelectionFixture, NonAsciiNamesSurviveSaveAndLoadAndStillMatch)
{
    const juce::String name (juce::CharPointer_UTF8 ("Synth \xc3\xa9t\xc3\xa9 \xe2\x84\x96" "1"));
    fake->setDevices (false, juce::StringArray { "Other", name });

    {
        // The inner scope ends the first run before the second one reads the saved file.
        auto selection = startEngine();
        selection->selectOutputPort (2);
        selection->updatePortFile (1);
    }

    auto selection = startEngine();
    EXPECT_EQ (selection->getPortNames()[1], name);
    EXPECT_TRUE (fake->isOpen (false, "fake:" + name));
}

TEST_F (SelectionFixture, NamesHoldingTheFilesSeparatorBytesSurviveSaveAndLoad)
{
    // Whatever a device reports comes back; names without those bytes are
    // written as they always were.
    const juce::String names[] = { "Out\x0fput", "\x10In", "a\x11" "b", "x\x1by", "x\x1bOy", "\x0f\x10\x11\x1b", "Plain Out" };

    for (const auto& name : names)
    {
        SCOPED_TRACE (toHex (juce::MemoryBlock (name.toRawUTF8(), name.getNumBytesAsUTF8())));
        fake->setDevices (true, juce::StringArray { name + " In" });
        fake->setDevices (false, juce::StringArray { name });

        {
            auto selection = startEngine();
            selection->selectInputPort (1);
            selection->selectOutputPort (1);
            selection->updatePortFile (1);
        }

        auto selection = startEngine();
        EXPECT_EQ (selection->getPortNames()[0], name + " In");
        EXPECT_EQ (selection->getPortNames()[1], name);
        EXPECT_TRUE (fake->isOpen (false, "fake:" + name));
    }

    // The last name holds none of those bytes and is written plainly: 12 + 1 + 9 + 1 + 4 + 1 = 28
    // bytes.
    EXPECT_EQ (readPortFile(), juce::MemoryBlock ("Plain Out In\x0fPlain Out\x10NONE\x11", 28));
}

TEST_F (SelectionFixture, SavingReplacesTheFileWithoutLeavingTemporaries)
{
    fake->setDevices (false, juce::StringArray { "Out A" });
    auto selection = startEngine();
    selection->selectOutputPort (1);
    selection->updatePortFile (1);

    const auto folder = MidiPortSelection::getPortFile().getParentDirectory();
    // Only the port file remains in the folder after saving.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_EQ (readPortFile(), juce::MemoryBlock ("NONE\x0fOut A\x10NONE\x11", 16));
}

TEST_F (SelectionFixture, WithoutABackendGivenTheDefaultOneIsUsed)
{
    fake->setDevices (false, juce::StringArray { "Out A" });
    MidiPortBackend::setDefault (fake);

    MidiPortSelection selection (callback);
    selection.openMidiPorts();
    selection.selectOutputPort (1);
    // The default is reset before the check, so later tests do not inherit the fake; the selection
    // already holds it.
    MidiPortBackend::setDefault (nullptr);

    EXPECT_TRUE (fake->isOpen (false, "fake:Out A"));
}
