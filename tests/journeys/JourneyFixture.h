#pragma once

#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "Main_Class/MainComp.h"
#include "journeys/JourneyDriver.h"
#include "journeys/JourneyInstrument.h"
#include "librarian/FileMan.h"
#include "live_screens/ChMixerComp.h"
#include "processor/MivaroAudioProcessor.h"
#include "support/TestEnvironment.h"

namespace testsupport
{
/** One musician's journey: the program started on a fake backend whose ports
    the journey chooses, with the simulated instrument on one of them. */
struct JourneyFixture : public ::testing::Test
{
    void SetUp() override
    {
        SKIP_WITHOUT_DISPLAY();
        FileMan().getDataFolder().deleteRecursively();
    }

    void TearDown() override
    {
        driver = nullptr;
        instrument = nullptr;
        FileMan().getDataFolder().deleteRecursively();
    }

    /** The system's MIDI ports, the same names for inputs and outputs. */
    void offerPorts (const juce::StringArray& names)
    {
        fake->setDevices (true, names);
        fake->setDevices (false, names);
    }

    /** The instrument on the port of that name. */
    JourneyInstrument& connectInstrument (const juce::String& portName)
    {
        instrument = std::make_unique<JourneyInstrument> (*fake, "fake:" + portName, "fake:" + portName);
        return *instrument;
    }

    /** The instrument on its own port, named in the port-name file as the
        program keeps it after the first connection; the program started and
        on-line with the splash gone. */
    JourneyDriver& startConnected (const juce::String& journeyName)
    {
        const juce::String port ("V7310-61 MIDI");
        offerPorts ({ port });
        connectInstrument (port);

        juce::MemoryBlock names;
        for (auto part : { port, juce::String ("\x0f"), port, juce::String ("\x10NONE\x11") })
            names.append (part.toRawUTF8(), part.getNumBytesAsUTF8());
        FileMan().getPortFile().getParentDirectory().createDirectory();
        FileMan().getPortFile().replaceWithData (names.getData(), names.getSize());

        auto& app = journey (journeyName);
        app.start();
        EXPECT_TRUE (app.waitFor ([this] { return hub().getAppFoot()->getStatusText().endsWith (": ON-LINE"); }));
        EXPECT_TRUE (app.waitFor ([this] { return hub().getAboutPanel() == nullptr; }));
        return app;
    }

    /** The driver for this journey; the window opens on start(). */
    JourneyDriver& journey (const juce::String& name)
    {
        driver = std::make_unique<JourneyDriver> (fake, name);
        return *driver;
    }

    MainComp& hub() { return driver->hub(); }
    MidiCntrState& engine() { return hub().getEngine(); }

    std::shared_ptr<FakeMidiBackend> fake = std::make_shared<FakeMidiBackend>();
    std::unique_ptr<JourneyInstrument> instrument;
    std::unique_ptr<JourneyDriver> driver;
};
} // namespace testsupport
