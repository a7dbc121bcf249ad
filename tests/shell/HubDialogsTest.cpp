#include "shell/HubTestFixture.h"

#include "MIDI_Folder/MIDI_PORTS_IO.h"
#include "support/WidgetRender.h"
#include "transfer/BulkReceiveSequence.h"
#include "transfer/RecTrn.h"

#include <tuple>

using namespace testsupport;
using Kind = SimulatedInstrument::Kind;
using Request = ConnectedHubFixture::ScreenRequest;

namespace
{
struct HubDialogs : public ConnectedHubFixture
{
    void SetUp() override
    {
        ConnectedHubFixture::SetUp();
        hub = &makeHubAndInstrument();
    }

    MainComp* hub = nullptr;
};
} // namespace

TEST_F (HubDialogs, MidiButtonOpensAFilledPageAndAnyBarButtonOnlyClosesIt)
{
    FileMan().getPortFile().deleteFile();

    hub->handleBarRequest (77);
    ASSERT_TRUE (hub->isMidiSetupShown());
    EXPECT_EQ (requests, (std::vector<Request> { { 104, true, 0, 0, 0 } }));
    requests.clear();
    auto* page = hub->getMidiSetupPage();
    EXPECT_EQ (page->getInputList(), juce::StringArray ({ "NONE", "V7310 In" }));
    EXPECT_EQ (page->getOutputList(), juce::StringArray ({ "NONE", "V7310 Out" }));
    EXPECT_EQ (page->selectedInput, 1);
    EXPECT_EQ (page->selectedOutput, 1);
    EXPECT_EQ (page->selectedThird, 0);
    EXPECT_TRUE (page->inputOpen);
    EXPECT_TRUE (page->outputOpen);
    EXPECT_EQ (page->getBounds(), hub->getContentArea()); // down to the footer
    EXPECT_TRUE (page->isVisible());
    EXPECT_EQ (heard (*instrument, Kind::identityRequest, 1).size(), 1u);

    // The status line follows the device's state while the page is up.
    ASSERT_TRUE (pumpUntil ([&] { return page->getStatusLabel().getText().endsWith ("ON-LINE"); }));
    EXPECT_EQ (page->getStatusLabel().getText(), "TAVRENIK V7310/61: ON-LINE");
    engine().postEvent (0x04000000);
    ASSERT_TRUE (pumpUntil ([&] { return page->getStatusLabel().getText() == "OFF-LINE"; }));

    // A relayout keeps it over the content above the footer.
    hub->setSize (1100, 800);
    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 64, 1100, 800 - 88));

    // MIXER while the page is up only closes it, and the port names are saved.
    hub->handleBarRequest (816);
    EXPECT_FALSE (hub->isMidiSetupShown());
    EXPECT_TRUE (requests.empty());
    EXPECT_TRUE (FileMan().getPortFile().existsAsFile());
    pumpMessages (20);
    EXPECT_EQ (hub->getMidiSetupPage(), nullptr);

    hub->handleBarRequest (816);
    EXPECT_EQ (requests, (std::vector<Request> { { 113, true, 0, 0, 0 } }));
}

TEST_F (HubDialogs, PageCommands)
{
    hub->handleBarRequest (77);
    auto* page = hub->getMidiSetupPage();
    ASSERT_NE (page, nullptr);
    const auto settingsFile = FileMan().getSettingsFile();
    settingsFile.deleteFile();

    // NONE for the input: the port closes, the page shows it closed, the settings are saved.
    page->notifySetupListeners (300, 0);
    EXPECT_FALSE (engine().getPorts()->isInputOpen());
    EXPECT_EQ (page->selectedInput, 0);
    EXPECT_FALSE (page->inputOpen);
    EXPECT_TRUE (settingsFile.existsAsFile());

    page->notifySetupListeners (300, 1);
    EXPECT_TRUE (engine().getPorts()->isInputOpen());
    EXPECT_TRUE (page->inputOpen);

    page->notifySetupListeners (206, 1);
    EXPECT_TRUE (engine().sendMidiClock);
    EXPECT_EQ (engine().settings[43], "1");
    page->notifySetupListeners (206, 0);
    EXPECT_FALSE (engine().sendMidiClock);
    EXPECT_EQ (engine().settings[43], "0");

    // Each of these asked the instrument again.
    EXPECT_EQ (heard (*instrument, Kind::identityRequest, 5).size(), 5u); // opening, 300 twice, 206 twice

    // OK from the page's own button: it closes inside its own click and is deleted afterwards.
    instrument->clearReceived();
    page->getOkButton().notifyButtonListeners();
    EXPECT_FALSE (hub->isMidiSetupShown());
    EXPECT_EQ (heard (*instrument, Kind::identityRequest, 1).size(), 1u);
    pumpMessages (20);
    EXPECT_EQ (hub->getMidiSetupPage(), nullptr);

    // A command with no page shown does nothing.
    hub->midiSetupCommand (300, 0);
    EXPECT_TRUE (engine().getPorts()->isInputOpen());
}

TEST_F (HubDialogs, ReceiveDataOpensTheTransferPanelWhichHoldsTheBarUntilExit)
{
    hub->handleBarRequest (77);
    auto* page = hub->getMidiSetupPage();
    FileMan().getSettingsFile().deleteFile();
    requests.clear();

    page->getReceiveButton().notifyButtonListeners();
    EXPECT_FALSE (hub->isMidiSetupShown());
    EXPECT_TRUE (FileMan().getSettingsFile().existsAsFile());
    ASSERT_TRUE (hub->isTransferPanelShown());
    auto* panel = hub->getTransferPanel();
    EXPECT_EQ (panel->getDirection(), 2012);
    EXPECT_EQ (panel->getBounds(), hub->getContentArea());
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (requests, (std::vector<Request> { { 104, false, 0, 0, 0 } }));

    // Every bar request is ignored while it is up, the drag included.
    for (int code : { 816, 77, 888, 301, 123 })
        hub->handleBarRequest (code);
    EXPECT_EQ (requests.size(), 1u);
    EXPECT_FALSE (hub->isAboutShowing());
    EXPECT_EQ (hub->getPlayMode(), 0);

    // EXIT closes it through the hub; it is deleted after its broadcast.
    panel->getButton (0)->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return ! hub->isTransferPanelShown(); }));
    pumpMessages (20);
    EXPECT_EQ (hub->getTransferPanel(), nullptr);

    hub->handleBarRequest (816);
    EXPECT_EQ (requests.back(), (Request { 113, true, 0, 0, 0 }));

    // Opened again, it is a new panel, here for transmitting.
    hub->openTransferPanel (true, 2013);
    ASSERT_NE (hub->getTransferPanel(), nullptr);
    EXPECT_EQ (hub->getTransferPanel()->getDirection(), 2013);
}

TEST_F (HubDialogs, WriteRequestsOpenTheDialogAndItsEndRefreshesOrNot)
{
    const auto programs = storedPrograms (1);
    ASSERT_FALSE (programs.empty());

    // A program editor's WRITE on channel 3: the dialog for that channel's program.
    hub->handleProgramEditEvents ({ EventWords::build (20, 11, 0, 2, programs[0]) }, nullptr);
    ASSERT_TRUE (hub->isWriteDialogShown());
    auto* dialog = hub->getWriteDialog();
    EXPECT_EQ (dialog->getObjectType(), 11);
    EXPECT_EQ (dialog->getChannel(), 2);
    EXPECT_EQ (dialog->getMode(), 20);
    EXPECT_TRUE (dialog->isVisible());

    // CANCEL: the dialog goes and nothing follows.
    dialog->postEvent (13, 0, 0, 0, 0);
    ASSERT_TRUE (pumpUntil ([&] { return ! hub->isWriteDialogShown(); }));
    pumpMessages (30);
    EXPECT_EQ (hub->getWriteDialog(), nullptr);
    EXPECT_TRUE (modesHeard (*instrument, 0).empty());

    // A setup written (kind 26): the dialog goes and the window switches to multi mode.
    hub->handleSetupEditEvents ({ EventWords::build (20, 114, 0, 0, 4100) }, nullptr);
    ASSERT_TRUE (hub->isWriteDialogShown());
    EXPECT_EQ (hub->getWriteDialog()->getObjectType(), 114);
    hub->setSize (1100, 820);
    EXPECT_EQ (hub->getWriteDialog()->getBounds().getWidth(), 1100);
    hub->getWriteDialog()->postEvent (18, 0, 0, 0, 0); // a picked control: nothing
    hub->getWriteDialog()->postEvent (26, 114, 0, 0, 4100);
    ASSERT_TRUE (pumpUntil ([&] { return ! hub->isWriteDialogShown(); }));
    EXPECT_EQ (modesHeard (*instrument, 1), (std::vector<int> { 2 }));
    EXPECT_EQ (engine().model.editMode, 2);

    // From the virtual parameter table: the group word carries type and channel.
    hub->handleVptEvents ({ EventWords::build (20, 11, 0, 5, programs[0]) }, nullptr);
    ASSERT_TRUE (hub->isWriteDialogShown());
    EXPECT_EQ (hub->getWriteDialog()->getChannel(), 5);
}

namespace
{
struct PaintProbe : public juce::Component
{
    void paint (juce::Graphics&) override { painted = true; }
    bool painted = false;
};
} // namespace

// The WRITE dialog's panel is opaque: the program editor beneath is painted
// only where the shade shows it, and the window looks as it would with all
// of the editor painted.
TEST_F (HubDialogs, TheWriteDialogKeepsTheScreenBeneathFromPaintingUnderItsPanel)
{
    hub->setSize (1024, 768);
    const int program = engine().getChannelProgram (0);
    hub->openScreen (MainComp::anyScreen, true, 11, 0, program);
    hub->prgSelEvent (EventWords::build (15, 11, 0, 0, 0)); // the selector's EDIT
    auto* editor = hub->getProgramEditor();
    ASSERT_TRUE (editor != nullptr && editor->isVisible());

    PaintProbe under, around; // under the panel, and in the shade left of it
    for (auto [probe, x, y] : { std::tuple (&under, 400, 300), std::tuple (&around, 10, 400) })
    {
        editor->addAndMakeVisible (*probe);
        probe->setBounds (editor->getLocalArea (hub, juce::Rectangle<int> (x, y, 20, 20)));
    }

    const int childrenBefore = hub->getNumChildComponents();
    hub->handleProgramEditEvents ({ EventWords::build (20, 11, 0, 0, program) }, nullptr);
    ASSERT_TRUE (hub->isWriteDialogShown());
    auto* dialog = hub->getWriteDialog();

    const auto shown = renderComponent (*hub);
    saveRender (shown, "hub_write_dialog_over_the_program_editor");
    EXPECT_FALSE (under.painted);
    EXPECT_TRUE (around.painted);

    // What stands behind the panel only keeps the editor from painting there.
    auto* cover = hub->getChildComponent (hub->getIndexOfChildComponent (dialog) - 1);
    ASSERT_NE (cover, nullptr);
    EXPECT_TRUE (cover->isOpaque());
    cover->setVisible (false);
    const auto allPainted = renderComponent (*hub);
    EXPECT_TRUE (under.painted);
    EXPECT_TRUE (sameImage (shown, allPainted));
    cover->setVisible (true);

    // It follows the dialog's size, and goes with it.
    hub->setSize (1100, 820);
    EXPECT_EQ (cover->getWidth(), dialog->getWidth() - 100);
    EXPECT_TRUE (sameImage (renderComponent (*hub), [&] { cover->setVisible (false); return renderComponent (*hub); }()));
    cover->setVisible (true);

    dialog->postEvent (13, 0, 0, 0, 0); // CANCEL
    ASSERT_TRUE (pumpUntil ([&] { return ! hub->isWriteDialogShown(); }));
    pumpMessages (30);
    EXPECT_EQ (hub->getNumChildComponents(), childrenBefore);

    for (auto* probe : { &under, &around })
        editor->removeChildComponent (probe);
}

// The MIDI page lies solid over the screen it opens on and shows an open port
// with a green lamp; RECEIVE DATA opens a screen that says what it is for, and
// its dialog is one framed panel whose end report is read whole.
TEST_F (HubDialogs, MidiPageAndReceiveScreenReadAsTheyAre)
{
    hub->handleBarRequest (77);
    auto* page = hub->getMidiSetupPage();
    ASSERT_NE (page, nullptr);
    ASSERT_TRUE (page->inputOpen && page->outputOpen);
    pumpMessages (20);

    auto shot = renderComponent (*hub);
    saveRender (shot, "midi_setup_over_the_hub");
    const auto origin = page->getPosition();
    const auto frame = MIDI_Setup::getFrameArea() + origin;

    // A spot of the frame with nothing on it shows the panel alone.
    EXPECT_EQ (shot.getPixelAt (frame.getX() + 30, frame.getY() + 330), juce::Colour (MIDI_Setup::panelColour));

    for (int top : { 220, 310 })
    {
        const auto lamp = shot.getPixelAt (MIDI_Setup::ledArea (top).getCentreX() + origin.x, MIDI_Setup::ledArea (top).getCentreY() + origin.y);
        EXPECT_EQ (lamp, juce::Colour (MIDI_Setup::openLedColour)) << top;
    }

    page->getReceiveButton().notifyButtonListeners();
    ASSERT_TRUE (hub->isTransferPanelShown());
    auto& panel = *hub->getTransferPanel();
    EXPECT_EQ (panel.getHeading(), "RECEIVE DATA");
    EXPECT_TRUE (panel.getHint().contains ("START"));

    // Programs: the dialog over the screen; the screen's corner holds nothing of it.
    panel.getButton (2)->notifyButtonListeners();
    ASSERT_NE (panel.getProgressDialog(), nullptr);
    auto& dialog = *panel.getProgressDialog();
    pumpMessages (10);
    auto open = renderComponent (panel);
    EXPECT_EQ (open.getPixelAt (60, 12), open.getPixelAt (60, 500));
    const auto dialogFrame = dialog.getFrameArea();
    EXPECT_EQ (open.getPixelAt (dialogFrame.getRight() - 12, dialogFrame.getBottom() - 12), juce::Colour (0xff15222a));

    // A run that gets no answer ends with its report, whole on its lines; the
    // longest also says that the output port has closed meanwhile.
    instrument->setReplyFault (SimulatedInstrument::ReplyFault::silent);
    dialog.getStartButton().notifyButtonListeners();
    auto& ports = *engine().getPorts();
    for (int i = 0; i < ports.getNumDevices (false); ++i)
        ports.closeDevice (false, i);

    ASSERT_TRUE (pumpUntil ([&] { return dialog.getStatusText().startsWith ("Stopped"); }, BulkReceiveSequence::replyTimeoutMs + 3000));
    EXPECT_TRUE (dialog.getStatusText().endsWith ("no output port is open")) << dialog.getStatusText();
    EXPECT_TRUE (labelShowsWholeText (dialog.getStatusLabel())) << dialog.getStatusText();
    saveRender (renderComponent (panel), "receive_programs_without_output_port");
}
