// The bulk receive dialog opened from the live window (MIDI, RECEIVE DATA,
// a type) stands centred on the panel it covers at every window size, as
// the other dialogs stand, and follows the window while it is open.
#include "shell/HubTestFixture.h"
#include "support/WidgetRender.h"

#include "Main_Class/AppBar.h"
#include "MIDI_Folder/MIDI_Setup.h"
#include "transfer/ProgBar.h"
#include "transfer/RecTrn.h"

using namespace testsupport;

using ReceiveDialogPlacement = ConnectedHubFixture;

TEST_F (ReceiveDialogPlacement, TheDialogIsCentredOnItsPanelAtAnyWindowSize)
{
    auto& hub = makeHubAndInstrument();
    hub.getAppBar()->getButtonWithId (AppBar::midiButton)->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub.isMidiSetupShown(); }));
    hub.getMidiSetupPage()->getReceiveButton().notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub.isTransferPanelShown(); }));
    auto& panel = *hub.getTransferPanel();
    panel.getButton (3)->notifyButtonListeners(); // Multi
    ASSERT_TRUE (pumpUntil ([&] { return panel.getProgressDialog() != nullptr; }));
    auto& dialog = *panel.getProgressDialog();
    dialog.getFromEditor().setText ("4200");

    for (auto size : placementSizes())
    {
        const auto sizeName = resizeHub (hub, size);
        SCOPED_TRACE (sizeName);

        // The panel over the content, the dialog over the whole panel.
        ASSERT_EQ (panel.getBounds(), hub.getContentArea());
        ASSERT_EQ (dialog.getBounds(), panel.getLocalBounds());
        ASSERT_TRUE (dialog.isVisible());

        // Its frame centred both ways, whole.
        const auto frame = dialog.getFrameArea();
        EXPECT_TRUE (dialog.getLocalBounds().contains (frame)) << frame.toString();
        EXPECT_NEAR (frame.getX(), dialog.getWidth() - frame.getRight(), 1);
        EXPECT_NEAR (frame.getY(), dialog.getHeight() - frame.getBottom(), 1);
        EXPECT_NEAR (frame.getCentreX(), hub.getContentArea().getCentreX(), 1);

        // Everything it shows on its frame.
        for (juce::Component* c : { (juce::Component*) &dialog.getFromEditor(), (juce::Component*) &dialog.getToEditor(),
                                    (juce::Component*) &dialog.getStartButton(), (juce::Component*) &dialog.getCancelButton(),
                                    (juce::Component*) &dialog.getStatusLabel() })
        {
            EXPECT_TRUE (frame.contains (c->getBounds())) << typeid (*c).name() << " " << c->getBounds().toString();
        }
        EXPECT_TRUE (frame.contains (dialog.getFillBounds().withWidth (ProgBar::barWidth)));
        EXPECT_EQ (dialog.getFillBounds().getPosition(), dialog.getOrigin());
        EXPECT_EQ (dialog.getStartButton().getPosition(), dialog.getOrigin() + juce::Point<int> (290, 40));

        // What was typed stays through the move.
        EXPECT_EQ (dialog.getFromEditor().getText(), "4200");
        EXPECT_EQ (dialog.getTitleText(), "Receive Multi");

        saveRender (renderComponent (hub), "receive_dialog_" + sizeName);
    }
}
