#pragma once

#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "Main_Class/MainComp.h"
#include "journeys/JourneyDriver.h"
#include "journeys/JourneyInstrument.h"
#include "librarian/FileMan.h"
#include "live_screens/ChMixerComp.h"
#include "live_screens/MixButt.h"
#include "live_screens/NameSlot.h"
#include "selectors/iPrgSelClass.h"
#include "widgets/DovGrid_Prg.h"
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
        program keeps it after the first connection; the program started,
        on-line and listening, with the splash gone. */
    JourneyDriver& startConnected (const juce::String& journeyName,
                                   const std::function<void (JourneyInstrument&)>& prepare = {})
    {
        const juce::String port ("V7310-61 MIDI");
        offerPorts ({ port });
        connectInstrument (port);
        if (prepare)
            prepare (*instrument);

        juce::MemoryBlock names;
        for (auto part : { port, juce::String ("\x0f"), port, juce::String ("\x10NONE\x11") })
            names.append (part.toRawUTF8(), part.getNumBytesAsUTF8());
        FileMan().getPortFile().getParentDirectory().createDirectory();
        FileMan().getPortFile().replaceWithData (names.getData(), names.getSize());

        auto& app = journey (journeyName);
        app.start();
        EXPECT_TRUE (app.waitFor ([this] { return hub().getAppFoot()->getStatusText().endsWith (": ON-LINE"); }));
        EXPECT_TRUE (app.waitFor ([this] { return hub().getAboutPanel() == nullptr; }));

        // The end of the splash switches the instrument to program mode, and
        // the program hears nothing from it for a moment after.
        EXPECT_TRUE (app.waitFor ([this] { return ! engine().inputMuted.load(); }));
        return app;
    }

    /** Waits until the instrument has answered all it heard and the program
        has taken in the answers. */
    void untilInstrumentAnswered()
    {
        instrument->midi().waitUntilIdle();
        fake->waitUntilInputDelivered();
        JourneyDriver::settle();
    }

    /** Each channel of the instrument on another stored program. */
    static void playDistinctPrograms (JourneyInstrument& keys)
    {
        const auto stored = JourneyInstrument::storedPrograms();
        for (int channel = 0; channel < 16; ++channel)
            keys.playProgram (channel, stored[(1 + 2 * channel) % stored.size()]);
    }

    /** Clicks the card of the n-th listed program of the program selector. */
    static ::testing::AssertionResult clickCard (JourneyDriver& app, DovGrid_Prg& grid, int listedIndex)
    {
        constexpr int cardHeight = 58;
        const int row = listedIndex - grid.getTopRow();
        if (row < 0 || row >= grid.getVisibleRows())
            return ::testing::AssertionFailure() << "card " << listedIndex << " is not in view";
        return app.click (grid, { 100, row * cardHeight + cardHeight / 2 });
    }

    /** Channel 1's strip, then EDIT: the program editor of its program, shown. */
    ::testing::AssertionResult openChannelOneProgramEditor (JourneyDriver& app)
    {
        if (auto clicked = app.click (hub().getMixer()->getHeader().getProgramSlot (0)); ! clicked)
            return clicked;
        if (! app.waitFor ([this] { return hub().isProgramListShown(); }))
            return ::testing::AssertionFailure() << "the program selector did not open";
        if (auto clicked = app.click (*hub().getProgramList()->getEditButton()); ! clicked)
            return clicked;
        if (! app.waitFor ([this] { return hub().getProgramEditor() != nullptr && hub().getProgramEditor()->isShowing(); }))
            return ::testing::AssertionFailure() << "the program editor did not open";
        return ::testing::AssertionSuccess();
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
