#include "live_screens/FxEditClass.h"
#include "live_screens/KeyBrd.h"
#include "live_screens/VinfoPclass.h"
#include "live_screens/VptTestProgram.h"
#include "live_screens/kontrols.h"
#include "shell/HubTestFixture.h"
#include "support/WidgetRender.h"

using namespace testsupport;
using Kind = SimulatedInstrument::Kind;

namespace
{
struct LiveHub : public ConnectedHubFixture
{
    void start() { hub = &makeHubAndInstrument(); }

    MainComp* hub = nullptr;
};
} // namespace

TEST_F (LiveHub, ControlsOpensTheControllersPageOnChannelOneWithTheStoredValues)
{
    start();
    const int bassRow = ChannelParamMap::controllerRow (0, 71);
    engine().getParamMap().setValue (bassRow, 88);

    hub->getAppBar()->getButtonWithId (AppBar::controlsButton)->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub->isControlsPageShown(); }));
    auto& page = *hub->getControlsPage();
    EXPECT_TRUE (page.isVisible());
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 64, 1024, 768 - 64 - 24));
    EXPECT_EQ (engine().currentScreenId, 111);
    EXPECT_EQ (page.getShownChannel(), 0);
    EXPECT_EQ (page.getKnob (0).getValue(), 88);
    saveRender (renderComponent (*hub), "live_window_controls");

    // A move reaches the instrument as one controller; an incoming one moves the page.
    wheelOver (page.getKnob (0), 1.0f);
    const auto controllers = heard (*instrument, Kind::controller, 1);
    ASSERT_EQ (controllers.size(), 1u);
    EXPECT_EQ (controllers[0].channel, 0);
    EXPECT_EQ (controllers[0].number, 71);
    EXPECT_EQ (controllers[0].value, 89);

    instrument->send (juce::MidiMessage::controllerEvent (1, 22, 101));
    ASSERT_TRUE (pumpUntil ([&] { return page.getFader (2).getValue() == 101; }));
    instrument->send (juce::MidiMessage::controllerEvent (4, 12, 55));
    ASSERT_TRUE (pumpUntil ([&] { return page.getStrip (3).getState (0) == 55; }));

    // The modulation wheel, from the instrument and from the keyboard.
    instrument->send (juce::MidiMessage::controllerEvent (6, 1, 70));
    ASSERT_TRUE (pumpUntil ([&] { return page.getStrip (5).getState (12) == 70; }));
    engine().currentChannel = 3;
    hub->getKeyboardPanel()->getModWheel()->setValue (40.0f, false);
    hub->sendKeyboardModWheel();
    EXPECT_EQ (page.getStrip (2).getState (12), 40);

    // Reopening shows channel 1 again, after another channel was shown.
    page.setChannel (5);
    hub->handleBarRequest (AppBar::mixerButton);
    EXPECT_FALSE (page.isVisible());
    hub->handleBarRequest (AppBar::controlsButton);
    EXPECT_EQ (page.getShownChannel(), 0);
    EXPECT_TRUE (page.getChannelButton (0).isLit());
}

TEST_F (LiveHub, TheFxRoutingPanelOpensFromTheChainSelectorsEditAndItsExitAlwaysShows)
{
    start();
    const auto* chains = engine().model.getBankOfType (156);
    int chain = 0;
    for (int n : chains->listObjects (4, 0))
        if (chain == 0 && chains->getObjectName (n).isNotEmpty())
            chain = n;
    ASSERT_GT (chain, 0);

    hub->handleBarRequest (AppBar::mixerButton);
    engine().currentScreenId = 117; // the FX-chain selector, which asks for the panel
    hub->handleFxcSelEvent (EventWords::build (15, 3, 3, 5, chain), false);

    ASSERT_TRUE (hub->isFxEditShown());
    auto& panel = *hub->getFxEditPanel();
    EXPECT_EQ (engine().currentScreenId, 1171);
    EXPECT_EQ (engine().previousScreenId, 117);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 64, 1024, 768 - 64 - 24));
    EXPECT_EQ (panel.getDisplay().name, chains->getObjectName (chain));
    EXPECT_EQ (panel.getDisplay().line3, "Ch. 6   AUX 1");

    // EXIT lies inside the panel, whatever the window's size.
    EXPECT_TRUE (panel.getLocalBounds().contains (panel.getExitButton().getBounds()));
    saveRender (renderComponent (*hub), "live_window_fx_routing");

    panel.getExitButton().notifyButtonListeners();
    ASSERT_EQ (panel.events.size(), 1);
    EXPECT_EQ (panel.events[0], EventWords::build (13, 0, 0, 0, 0));
    ASSERT_TRUE (pumpUntil ([&] { return ! hub->isFxEditShown(); }));
    pumpMessages (20);
    EXPECT_EQ (hub->getFxEditPanel(), nullptr);

    // A hidden panel paints nothing of its own (its display still draws itself).
    FxEditClass hidden (&engine());
    hidden.setBounds (0, 0, 300, 300);
    EXPECT_EQ (renderComponent (hidden, juce::Colours::red).getPixelAt (250, 250), juce::Colours::red);
}

TEST_F (LiveHub, TheViewerEditsThroughThePopupAndThePopupNeverOutlivesIt)
{
    start();
    hub->handleBarRequest (AppBar::mixerButton);
    const int channel = 4;
    {
        auto& program = *engine().model.programEdits[channel];
        ASSERT_TRUE (program.setProgramImage (virtualTableProgram()));
        program.decodeVirtualParameters();
    }

    // A program selector's INFO opens it for the channel, over the screen shown.
    hub->prgSelEvent (EventWords::build (16, 11, 0, channel, 1));
    ASSERT_TRUE (hub->isVptScreenShown());
    auto* viewer = hub->getVptScreen();
    EXPECT_EQ (viewer->getChannel(), channel);
    EXPECT_EQ (engine().currentScreenId, 113);

    // A press on row 2's controller number: the popup opens over the window on
    // the viewer's control, and its choice reaches the instrument and the row.
    auto& grid = viewer->getGrid();
    grid.mouseDown (mouseEventAt (grid, { 700.0f, 2 * 36 + 10.0f }));
    ASSERT_TRUE (pumpUntil ([&] { return hub->isValuePopupShown(); }));
    EXPECT_EQ (hub->getValuePopup()->getControl(), &viewer->getNumberControl());
    EXPECT_EQ (viewer->getNumberControl().getValue(), 73);

    hub->getValuePopup()->applyValue (33);
    const auto sent = heard (*instrument, Kind::parameter, 1);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].channel, channel);
    EXPECT_EQ (sent[0].address, (std::array<int, 5> { 1, 0, 9, 2, 2 }));
    EXPECT_EQ (sent[0].value, 33);
    ASSERT_TRUE (pumpUntil ([&] { return grid.cellText (2, 4) == "# 33"; }));
    saveRender (renderComponent (*hub), "live_window_vpt_popup");

    // Another screen deletes the viewer; the popup lets go of its control first.
    hub->handleBarRequest (AppBar::controlsButton);
    EXPECT_FALSE (hub->isVptScreenShown());
    EXPECT_FALSE (hub->isValuePopupShown());
    EXPECT_EQ (hub->getValuePopup()->getControl(), nullptr);
    pumpMessages (20);
    EXPECT_EQ (hub->getVptScreen(), nullptr);

    // INFO again builds a fresh one; EXIT hides it and the screen under it stays current.
    hub->prgSelEvent (EventWords::build (16, 11, 0, channel, 1));
    ASSERT_TRUE (hub->isVptScreenShown());
    hub->getVptScreen()->getButton (2).notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return ! hub->isVptScreenShown(); }));
    EXPECT_FALSE (hub->getVptScreen()->isVisible());
    EXPECT_EQ (engine().currentScreenId, 111);
}
