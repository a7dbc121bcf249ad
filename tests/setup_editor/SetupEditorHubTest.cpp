// The setup editor reached from the live window: MULTI opens the setup
// selector and its EDIT the editor, the window may change size under it, and
// its words reach the hub.
#include "shell/HubTestFixture.h"

#include "selectors/StpSelClass.h"

#include "setup_editor/Setp_Zone.h"
#include "setup_editor/SetupEdit.h"

using namespace testsupport;

using SetupEditorHub = ConnectedHubFixture;

TEST_F (SetupEditorHub, MultiOpensTheEditorWhichKeepsItsZoneThroughAResize)
{
    auto& hub = makeHubAndInstrument();
    using Kind = SimulatedInstrument::Kind;

    const auto openEditor = [&hub]
    {
        hub.getAppBar()->getButtonWithId (302)->notifyButtonListeners();
        pumpUntil ([&] { return hub.isSetupSelectorShown(); });
        pumpMessages (20);
        hub.getSetupSelector()->getEditButton()->notifyButtonListeners();
        return pumpUntil ([&] { return hub.isSetupEditorShown(); });
    };

    ASSERT_TRUE (openEditor());

    auto& editor = *hub.getSetupEditor();
    EXPECT_TRUE (editor.isVisible());
    EXPECT_EQ (editor.getBounds(), hub.getContentArea());
    EXPECT_EQ (editor.getPageType(), SetupEdit::zonePage);
    EXPECT_EQ (editor.getShownNumber(), engine().getSelectedSetup());
    EXPECT_EQ (engine().currentScreenId, SetupEdit::screenId);
    EXPECT_FALSE (heard (*instrument, Kind::objectRequest, 4).empty()); // zone 1's data was asked for

    // A value popup from a page control opens over the editor.
    auto* row = dynamic_cast<Setp_Zone&> (*editor.getPage()).getRow (Setp_Zone::programAssignRow);
    row->requestValuePopup();
    ASSERT_TRUE (pumpUntil ([&] { return hub.isValuePopupShown(); }));
    hub.openValuePopup (false, nullptr);

    // The window grows: same zone and page, nothing asked again.
    editor.selectZone (2);
    pumpMessages (30);
    instrument->waitUntilIdle();
    instrument->clearReceived();
    hub.setSize (1200, 900);
    pumpMessages (50);
    instrument->waitUntilIdle();
    EXPECT_TRUE (instrument->getReceived (Kind::objectRequest).empty());
    EXPECT_EQ (editor.getBounds(), hub.getContentArea());
    EXPECT_EQ (editor.getCurrentZone(), 2);
    EXPECT_EQ (editor.getPageType(), SetupEdit::zonePage);

    // EXIT: the editor goes, the instrument stays in multi mode.
    editor.getExitButton()->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return ! hub.isSetupEditorShown(); }));
    EXPECT_FALSE (editor.isVisible());
    EXPECT_EQ (engine().model.editMode, 2);
    EXPECT_TRUE (hub.isSetupSelectorShown()); // back where it was opened from

    // PROGRAM after MULTI leaves it hidden.
    ASSERT_TRUE (openEditor());
    hub.getAppBar()->getButtonWithId (301)->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return ! hub.isSetupEditorShown(); }));
    EXPECT_FALSE (editor.isVisible());
}
