#pragma once

#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "librarian/FileMan.h"
#include "support/FakeMidiBackend.h"

#include "V7310Version.h"

namespace testsupport
{
/** A device-state object on a fake MIDI backend, started in an empty data folder. */
struct EngineFixture : public ::testing::Test
{
    void SetUp() override { dataFolder().deleteRecursively(); }
    void TearDown() override { dataFolder().deleteRecursively(); }

    static juce::File dataFolder() { return FileMan().getDataFolder(); }

    std::unique_ptr<MidiCntrState> startEngine() { return std::make_unique<MidiCntrState> (fake); }

    /** Starts an engine, shuts it down and destroys it, as one run of the program. */
    void runOnce()
    {
        auto engine = startEngine();
        engine->shutdownEngine();
    }

    static void writeDataFile (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        file.getParentDirectory().createDirectory();

        // replaceWithData deletes the file for an empty block; keep it, empty.
        if (bytes.isEmpty())
        {
            file.deleteFile();
            ASSERT_TRUE (file.create());
            return;
        }

        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    static void writeSettingsFile (const juce::String& text)
    {
        writeDataFile (FileMan().getSettingsFile(), juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    /** Item 0 of a new settings file: the build's version. */
    static juce::String versionText() { return juce::String (V7310_VERSION) + " - 0 0 0"; }

    static juce::StringArray defaultSettingsWith (int item, const juce::String& value)
    {
        juce::StringArray items;
        items.add (versionText());
        for (auto v : { "-1", "-1", "-1", "100", "0", "", "", "1" })
            items.add (v);
        while (items.size() < 55)
            items.add ("0");
        items.set (47, "1");
        items.set (item, value);
        return items;
    }

    static constexpr const char* outputId = "fake:V7310 Out";

    /** The fake offers the instrument's two ports and the port-name file names
        them, so the next start opens both. */
    void offerInstrumentPorts()
    {
        fake->setDevices (true, juce::StringArray { "V7310 In" });
        fake->setDevices (false, juce::StringArray { "V7310 Out" });
        savePortNames ("V7310 In", "V7310 Out");
    }

    /** The port-name file holding these input and output names. */
    static juce::MemoryBlock portFileBytes (const juce::String& input, const juce::String& output)
    {
        juce::MemoryBlock bytes;
        bytes.append (input.toRawUTF8(), input.getNumBytesAsUTF8());
        bytes.append ("\x0f", 1);
        bytes.append (output.toRawUTF8(), output.getNumBytesAsUTF8());
        bytes.append ("\x10NONE\x11", 6);
        return bytes;
    }

    static void savePortNames (const juce::String& input, const juce::String& output)
    {
        writeDataFile (FileMan().getPortFile(), portFileBytes (input, output));
    }

    static juce::MemoryBlock fileBytes (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }

    std::shared_ptr<FakeMidiBackend> fake = std::make_shared<FakeMidiBackend>();
};
} // namespace testsupport
