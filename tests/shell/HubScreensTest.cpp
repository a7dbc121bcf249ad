#include "shell/HubTestFixture.h"
#include "widgets/TavCont.h"

using namespace testsupport;

using HubScreens = ConnectedHubFixture;

TEST_F (HubScreens, EveryKindOpensAndClosesSafelyWhileItsScreenIsNotBuilt)
{
    auto& hub = makeHub();

    struct Case
    {
        int kind, objectType;
    };
    // The kinds and object types the routing uses whose screens are not built
    // here: mixer, controls, and kinds that open nothing. (The selectors,
    // which kind 1171 closes too, have tests of their own.)
    const Case cases[] = { { 113, 0 }, { 111, 0 }, { 110, 0 }, { 115, 0 }, { 0, 999 } };

    for (auto c : cases)
    {
        for (bool open : { true, false })
        {
            hub.toggleKeyboard (true); // lays a shown mixer out again, which records it
            engine().currentScreenId = 0;
            hub.openScreen (c.kind, open, c.objectType, 2, 5);

            // The other screens closed, the keyboard drawer with them; no
            // screen came but the live screens: the mixer (which the program
            // selection shows as its header in program mode) and the
            // controllers page.
            const bool mixerCame = open && (c.kind == 113 || (c.objectType == 11 && engine().model.editMode == 1));
            const bool controlsCame = open && c.kind == 111;
            EXPECT_FALSE (hub.isKeyboardShown()) << c.kind << "/" << c.objectType;
            EXPECT_EQ (engine().currentScreenId, mixerCame ? 113 : controlsCame ? 111 : 0) << c.kind << "/" << c.objectType;
            EXPECT_EQ (hub.isMixerShown(), mixerCame) << c.kind << "/" << c.objectType;
        }
    }

    // Restoring a screen that was never built brings back nothing.
    for (int id : { 111, 114, 115, 1151, 116, 117, 118, 119, 120, 121, 122, 123, 124, 1171 })
        hub.restoreScreen (id);

    for (bool go : { true, false })
    {
        hub.openSetupSelection (go);
        hub.openCurrentProgramSelection (go);
        hub.openMixerScreen (go);
        hub.openControlsScreen (go);
    }

    EXPECT_EQ (requests.size(), std::size (cases) * 2 + 4);
    EXPECT_EQ (requests.back(), (ConnectedHubFixture::ScreenRequest { 111, true, 0, 0, 0 }));
}

TEST_F (HubScreens, PanelsOverTheScreensLeaveTheOthersAlone)
{
    auto& hub = makeHub();

    TavCont control (&engine());
    control.setup (5, "Level", 0, 127, 0);
    hub.openValuePopup (true, &control);
    hub.toggleKeyboard (true);

    // About (102) and keyboard (105) do not close what is open.
    hub.openScreen (102, true);
    EXPECT_TRUE (hub.isAboutShowing());
    EXPECT_TRUE (hub.isKeyboardShown());
    hub.openScreen (105, false);
    EXPECT_FALSE (hub.isKeyboardShown());
    hub.openScreen (105, true);
    EXPECT_TRUE (hub.isKeyboardShown());

    // Any other kind closes the keyboard but not the panels over the screens.
    hub.openScreen (113, true);
    EXPECT_FALSE (hub.isKeyboardShown());
    EXPECT_TRUE (hub.isAboutShowing());
    EXPECT_TRUE (hub.isValuePopupShown());
    EXPECT_EQ (hub.getValuePopup()->getControl(), &control);

    // Closing the about panel deletes it once the current call has returned.
    hub.openScreen (102, false);
    EXPECT_FALSE (hub.isAboutShowing());
    EXPECT_EQ (hub.getAboutPanel(), nullptr);
    pumpMessages (20);

    hub.openValuePopup (false, nullptr);
    EXPECT_FALSE (hub.isValuePopupShown());
    EXPECT_FALSE (hub.getValuePopup()->isVisible());
}

TEST_F (HubScreens, LayoutPlacesBarFooterAndPanelsOverTheWindow)
{
    auto& hub = makeHub();
    hub.openScreen (102, true);

    TavCont control (&engine());
    control.setup (5, "Level", 0, 127, 0);
    hub.openValuePopup (true, &control);

    hub.setSize (1200, 900);
    EXPECT_EQ (hub.getAboutPanel()->getBounds(), juce::Rectangle<int> (0, 0, 1200, 900));
    EXPECT_EQ (hub.getAppFoot()->getBounds(), juce::Rectangle<int> (0, 876, 1200, 20));

    // A relayout puts the value popup away (its flag is the hub's record only).
    EXPECT_FALSE (hub.getValuePopup()->isVisible());
    EXPECT_EQ (hub.getValuePopup()->getBounds(), juce::Rectangle<int> (-500, -500, 50, 50));
}
