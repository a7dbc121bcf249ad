#include "live_screens/ChMixerComp.h"
#include "shell/HubTestFixture.h"
#include "support/WidgetRender.h"

using namespace testsupport;
using Kind = SimulatedInstrument::Kind;
using Request = ConnectedHubFixture::ScreenRequest;

namespace
{
struct MixerHub : public ConnectedHubFixture
{
    void start()
    {
        hub = &makeHubAndInstrument();
        hub->getAppBar()->getButtonWithId (AppBar::mixerButton)->notifyButtonListeners();
        ASSERT_TRUE (pumpUntil ([&] { return hub->isMixerShown(); }));
        mixer = hub->getMixer();
        requests.clear();
    }

    DovCont& control (int channel, int slot) { return mixer->getStrip (channel).getControl (slot); }

    MainComp* hub = nullptr;
    ChMixerComp* mixer = nullptr;
};
} // namespace

TEST_F (MixerHub, TheMixerButtonShowsTheMixerOnTheLiveWindow)
{
    start();

    EXPECT_TRUE (mixer->isVisible());
    EXPECT_EQ (mixer->getBounds(), juce::Rectangle<int> (0, 64, 1024, 680)); // down to the footer
    EXPECT_EQ (engine().currentScreenId, 113);

    // The strips show the channels' programs and stored values.
    for (int c : { 0, 9, 15 })
    {
        EXPECT_EQ (mixer->getHeader().getProgramSlot (c).getNumberText(), ChMixerComp::programNumberText (engine().getChannelProgram (c)));
        const int level = engine().getParamMap().getValue (ChannelParamMap::stripRow (c, ChannelParamMap::levelSlot));
        EXPECT_EQ (control (c, ChannelParamMap::levelSlot).getValue(), level);
    }

    saveRender (renderComponent (*hub), "live_window_mixer");

    // Another screen hides it, parked; MIXER brings it back.
    hub->openScreen (MainComp::controlsScreen, true);
    EXPECT_FALSE (hub->isMixerShown());
    EXPECT_FALSE (mixer->isVisible());
    hub->handleBarRequest (AppBar::mixerButton);
    EXPECT_TRUE (mixer->isVisible());
}

TEST_F (MixerHub, AfterTheStartUpSplashTheMixerStandsAboveTheProgramSelection)
{
    auto& h = makeHub (true);
    ASSERT_TRUE (h.isAboutShowing());
    EXPECT_FALSE (h.isMixerShown());

    // The splash reports (the instrument answered, or the check gave up).
    h.changeListenerCallback (h.getAboutPanel());

    ASSERT_TRUE (h.isMixerShown());
    EXPECT_EQ (h.getMixer()->getBounds(), juce::Rectangle<int> (0, 64, 1024, 88));
    EXPECT_TRUE (h.getMixer()->isVisible());
    saveRender (renderComponent (h), "live_window_start");
}

TEST_F (MixerHub, StripEditsReachTheInstrumentAndValuesFromElsewhereMoveTheRightStrip)
{
    start();

    // Pan of channel 6, one notch left of where it stands.
    const int panRow = ChannelParamMap::stripRow (5, ChannelParamMap::panSlot);
    const int pan = control (5, ChannelParamMap::panSlot).getValue();
    wheelOver (control (5, ChannelParamMap::panSlot), -1.0f);

    const auto parameters = heard (*instrument, Kind::parameter, 1);
    ASSERT_EQ (parameters.size(), 1u);
    EXPECT_EQ (parameters[0].channel, 5);
    EXPECT_EQ (parameters[0].address, (std::array<int, 5> { 1, 0, 1, 0, 22 }));
    EXPECT_EQ (parameters[0].value, pan - 1);
    const auto controllers = instrument->getReceived (Kind::controller);
    ASSERT_EQ (controllers.size(), 1u);
    EXPECT_EQ (controllers[0].number, 10);
    EXPECT_EQ (engine().getParamMap().getValue (panRow), pan - 1);

    // The Aux 1 output switch of channel 2 now reaches the instrument too.
    clickAt (control (1, ChannelParamMap::aux1OutSlot), { 5.0f, 5.0f });
    const auto afterSwitch = heard (*instrument, Kind::parameter, 2);
    ASSERT_EQ (afterSwitch.size(), 2u);
    EXPECT_EQ (afterSwitch[1].channel, 1);
    EXPECT_EQ (afterSwitch[1].address, (std::array<int, 5> { 1, 0, 5, 0, 2 }));
    EXPECT_EQ (afterSwitch[1].value & 0x80, control (1, ChannelParamMap::aux1OutSlot).getValue() == 1 ? 0x80 : 0);

    // A value set elsewhere comes back as a parameter event and moves channel 7's fader.
    engine().setParameterAndSend (ChannelParamMap::stripRow (6, ChannelParamMap::levelSlot), -12, false);
    ASSERT_TRUE (pumpUntil ([&] { return control (6, ChannelParamMap::levelSlot).getValue() == -12; }));
    EXPECT_EQ (control (6, ChannelParamMap::levelSlot).getValueText(), "-12 dB");
    EXPECT_NE (control (7, ChannelParamMap::levelSlot).getValue(), -12);

    // A note from the instrument lights the meter of its channel's strip.
    instrument->send (juce::MidiMessage::noteOn (4, 60, (juce::uint8) 90));
    ASSERT_TRUE (pumpUntil ([&] { return mixer->getStrip (3).getMeter().getLevel() > 0; }));
    EXPECT_EQ (mixer->getStrip (2).getMeter().getLevel(), 0);
}

TEST_F (MixerHub, AProgramChangeFromTheInstrumentShowsOnItsChannelsSlot)
{
    start();
    const auto programs = storedPrograms (40);
    int program = 0;

    for (int p : programs)
        if (p < 128 && p != engine().getChannelProgram (3))
            program = p;

    ASSERT_GT (program, 0);
    instrument->send (juce::MidiMessage::programChange (4, program));

    auto& slot = mixer->getHeader().getProgramSlot (3);
    ASSERT_TRUE (pumpUntil ([&] { return slot.getNumberText() == ChMixerComp::programNumberText (program); }));

    NameSlot expected (NameSlot::programMode, 3);
    expected.setNameLines (engine().model.programEdits[3]->getProgramName());
    EXPECT_EQ (slot.getNameLine1(), expected.getNameLine1());
    EXPECT_EQ (slot.getNameLine2(), expected.getNameLine2());
}

TEST_F (MixerHub, AProgramPickedFromAStripSlotReachesTheInstrumentAndTheSlot)
{
    start();
    engine().model.editMode = 1;
    const auto programs = storedPrograms (6);
    ASSERT_EQ (programs.size(), 6u);
    const int picked = programs[5] != engine().getChannelProgram (2) ? programs[5] : programs[4];

    // The slot of channel 3 asks for the program selection of its channel.
    clickAt (mixer->getHeader().getProgramSlot (2), { 10.0f, 10.0f });
    ASSERT_TRUE (pumpUntil ([&] { return ! requests.empty(); }));
    EXPECT_EQ (requests.front(), (Request { 0, true, 11, 2, engine().getChannelProgram (2) }));
    EXPECT_EQ (engine().getChannelIndex(), 2);
    ASSERT_EQ (heard (*instrument, Kind::channelSelect, 1).size(), 1u);

    // In program mode the mixer stays as the band above the selection.
    EXPECT_TRUE (hub->isMixerShown());
    EXPECT_EQ (mixer->getHeight(), 88);

    // The selection picks a program for the channel.
    hub->prgSelEvent (EventWords::build (7, 11, 0, 2, picked));

    const auto selects = heard (*instrument, Kind::programSelect, 1);
    ASSERT_EQ (selects.size(), 1u);
    EXPECT_EQ (selects[0].channel, 2);
    EXPECT_EQ (selects[0].value, picked);

    auto& slot = mixer->getHeader().getProgramSlot (2);
    ASSERT_TRUE (pumpUntil ([&] { return slot.getNumberText() == ChMixerComp::programNumberText (picked); }));
    NameSlot expected (NameSlot::programMode, 2);
    expected.setNameLines (engine().model.getBankOfType (138)->getObjectName (picked));
    EXPECT_EQ (slot.getNameLine1(), expected.getNameLine1());
    EXPECT_EQ (slot.getNameLine2(), expected.getNameLine2());
}
