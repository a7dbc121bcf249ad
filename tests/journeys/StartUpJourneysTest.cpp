#include "MIDI_Folder/MIDI_Setup.h"
#include "Main_Class/AboutPanel.h"
#include "journeys/JourneyFixture.h"
#include "live_screens/MixButt.h"
#include "live_screens/NameSlot.h"

using namespace testsupport;

namespace
{
using StartUpJourney = JourneyFixture;

AppFoot& footerOf (MainComp& hub) { return *hub.getAppFoot(); }

bool showsNotConnected (MainComp& hub)
{
    auto* about = hub.getAboutPanel();
    auto* scan = about != nullptr ? about->getScanPanel() : nullptr;
    return scan != nullptr && scan->isNotConnected() && scan->isShowing();
}

juce::StringArray settingsFileItems()
{
    const auto file = FileMan().getSettingsFile();
    return MidiCntrState::splitSettingsText (MidiCntrState::readSettingsText (file));
}
} // namespace

// 1. No instrument anywhere: the program says so and keeps working, and what
// the musician set up is there again after a restart.
TEST_F (StartUpJourney, WithoutTheInstrumentItEndsOnNotConnectedAndKeepsItsSettings)
{
    offerPorts ({ "USB MIDI Interface" });
    auto& app = journey ("journey1");
    app.start();

    ASSERT_TRUE (app.waitFor ([&] { return footerOf (hub()).getStatusText() == "OFF-LINE"; }));
    app.screenshot ("splash_offline");

    // The splash gives way to the connection check, which tries every port and gives up.
    ASSERT_TRUE (app.waitFor ([&] { return showsNotConnected (hub()); }, 8000));
    EXPECT_EQ (footerOf (hub()).getStatusText(), "OFF-LINE");
    EXPECT_FALSE (engine().deviceFound.load());
    app.screenshot ("not_connected");

    // A click puts it away; the mixer is there to work with.
    ASSERT_TRUE (app.click (*hub().getAboutPanel()->getScanPanel()));
    ASSERT_TRUE (app.waitFor ([&] { return hub().getAboutPanel() == nullptr && hub().isMixerShown(); }));
    EXPECT_EQ (footerOf (hub()).getStatusText(), "OFF-LINE");
    app.screenshot ("mixer_offline");

    // The musician picks the interface's ports on the MIDI page and closes it.
    ASSERT_TRUE (app.click (*hub().getAppBar()->getButtonWithId (AppBar::midiButton)));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isMidiSetupShown(); }));
    auto* page = hub().getMidiSetupPage();
    app.screenshot ("midi_page");

    app.chooseInNextMenu ("USB MIDI Interface");
    ASSERT_TRUE (app.click (*page, { 500, 240 }));
    ASSERT_TRUE (app.menuItemWasChosen());
    app.chooseInNextMenu ("USB MIDI Interface");
    ASSERT_TRUE (app.click (*page, { 500, 330 }));
    ASSERT_TRUE (app.menuItemWasChosen());
    EXPECT_TRUE (fake->isOpen (true, "fake:USB MIDI Interface"));
    EXPECT_TRUE (fake->isOpen (false, "fake:USB MIDI Interface"));
    app.screenshot ("midi_page_ports_chosen");

    ASSERT_TRUE (app.click (page->getOkButton()));
    ASSERT_TRUE (app.waitFor ([&] { return ! hub().isMidiSetupShown(); }));
    EXPECT_EQ (footerOf (hub()).getStatusText(), "OFF-LINE");

    // Quitting from the window's close icon writes the settings.
    app.quitByCloseIcon();

    const auto savedSettings = settingsFileItems();
    ASSERT_GT (savedSettings.size(), 40);
    fake->clearRecords();

    // The next start opens the chosen ports by name and reads the same settings.
    app.start();
    EXPECT_TRUE (fake->getEvents().contains ("open in fake:USB MIDI Interface"));
    EXPECT_TRUE (fake->getEvents().contains ("open out fake:USB MIDI Interface"));
    EXPECT_EQ (engine().settings, savedSettings);
    ASSERT_TRUE (app.waitFor ([&] { return footerOf (hub()).getStatusText() == "OFF-LINE"; }));
    app.screenshot ("restarted");

    // This time the musician clicks the splash away at once.
    ASSERT_NE (hub().getAboutPanel(), nullptr);
    ASSERT_TRUE (app.click (*hub().getAboutPanel()));
    ASSERT_TRUE (app.waitFor ([&] { return hub().getAboutPanel() == nullptr; }));

    ASSERT_TRUE (app.click (*hub().getAppBar()->getButtonWithId (AppBar::midiButton)));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isMidiSetupShown(); }));
    EXPECT_EQ (hub().getMidiSetupPage()->getInputList()[hub().getMidiSetupPage()->selectedInput], "USB MIDI Interface");
    EXPECT_EQ (hub().getMidiSetupPage()->getOutputList()[hub().getMidiSetupPage()->selectedOutput], "USB MIDI Interface");
    app.screenshot ("midi_page_after_restart");
    app.quit();

    EXPECT_EQ (settingsFileItems(), savedSettings);
}

// 2. The instrument answers on the third of the system's ports: the check
// finds it there and the program takes over what each channel plays.
TEST_F (StartUpJourney, TheInstrumentOnTheThirdPortIsFoundAndItsChannelsRead)
{
    offerPorts ({ "Midi Through Port-0", "USB MIDI Interface", "V7310-61 MIDI" });
    auto& keys = connectInstrument ("V7310-61 MIDI");
    const auto stored = JourneyInstrument::storedPrograms();
    ASSERT_GT (stored.size(), 40);
    for (int channel = 0; channel < 16; ++channel)
        keys.playProgram (channel, stored[1 + 2 * channel]);

    auto& app = journey ("journey2");
    app.start();
    app.screenshot ("splash");

    ASSERT_TRUE (app.waitFor ([&] { return footerOf (hub()).getStatusText().endsWith (": ON-LINE"); }, 10000))
        << footerOf (hub()).getStatusText();
    EXPECT_TRUE (engine().deviceFound.load());
    EXPECT_TRUE (fake->isOpen (true, "fake:V7310-61 MIDI"));
    EXPECT_TRUE (fake->isOpen (false, "fake:V7310-61 MIDI"));

    // The instrument was asked for its master object, and every channel took its program.
    ASSERT_TRUE (app.waitFor ([&]
                              {
                                  for (int channel = 0; channel < 16; ++channel)
                                      if (engine().getChannelProgram (channel) != keys.getChannelProgram (channel))
                                          return false;
                                  return true;
                              }));
    bool masterAsked = false;
    for (const auto& m : keys.midi().getReceived (SimulatedInstrument::Kind::objectRequest))
        masterAsked = masterAsked || m.number == InstrumentObjects::masterKind;
    EXPECT_TRUE (masterAsked);

    ASSERT_TRUE (app.waitFor ([&] { return hub().getAboutPanel() == nullptr && hub().isMixerShown(); }));

    // The mixer's strips name the programs the instrument plays.
    auto& header = hub().getMixer()->getHeader();
    const auto& programs = *engine().model.programBank;
    for (int channel = 0; channel < 16; ++channel)
    {
        const auto& slot = header.getProgramSlot (channel);
        EXPECT_EQ ((slot.getNameLine1() + " " + slot.getNameLine2()).trim(),
                   programs.getProgramName (keys.getChannelProgram (channel)).trim())
            << channel;
    }
    app.screenshot ("mixer_online");
}
