// The arpeggiator editor reached from the live window through the program
// editor's ARP button, against the simulated instrument's channel program.

#include "arp_editor/APC_Container.h"
#include "arp_editor/Arp_Cont.h"
#include "arp_editor/Edit_Arp.h"
#include "arp_editor/SeqArp_Cont.h"
#include "program_editor/ProgramEdit.h"
#include "shell/HubTestFixture.h"
#include "support/InstrumentArpSegment.h"
#include "support/InstrumentPrograms.h"
#include "support/WidgetRender.h"
#include "widgets/ArpPGrid.h"
#include "widgets/TavCont.h"
#include "widgets/i_Control.h"

using namespace testsupport;

namespace
{
int programArpStep (int lane, int step)
{
    return lane == 0 ? step - 20 : (lane * 13 + step * 3) % 60 + 1;
}

struct ArpEditorInProgramEditor : public ConnectedHubFixture
{
    static constexpr int channel = 2;

    void SetUp() override
    {
        ConnectedHubFixture::SetUp();
        hub = &makeHubAndInstrument();
        programs = std::make_unique<InstrumentPrograms> (*instrument);
        engine().copyBankProgramToChannel (channel, 3002);
        programs->setProgram (channel, engine().model.programEdits[channel]->getProgramImage());
        programs->setArpSegment (channel, InstrumentArpSegment::build (48, programArpStep));

        // EDIT in the channel's program selection.
        hub->prgSelEvent (EventWords::build (15, 11, 0, channel, 0));
        editor = hub->getProgramEditor();
        ASSERT_NE (editor, nullptr);
        settle();
    }

    void TearDown() override
    {
        // The instrument's thread runs the handlers the programs gave it.
        instrument = nullptr;
        programs = nullptr;
        ConnectedHubFixture::TearDown();
    }

    Arp_Cont& panel() { return editor->getArpEditor()->getPanel(); }

    MainComp* hub = nullptr;
    ProgramEdit* editor = nullptr;
    std::unique_ptr<InstrumentPrograms> programs;
};
} // namespace

TEST_F (ArpEditorInProgramEditor, ArpLoadsTheChannelsSequenceAndEveryEditReachesTheInstrument)
{
    // ARP: the editor covers the program editor and asks for the channel's arpeggiator.
    editor->getButton (2)->notifyButtonListeners();
    ASSERT_NE (editor->getArpEditor(), nullptr);
    EXPECT_EQ (engine().arpTargetKind, 1);
    EXPECT_EQ (engine().arpTargetIndex, channel);
    EXPECT_EQ (editor->getArpEditor()->getBounds(), editor->getLocalBounds());
    EXPECT_FALSE (editor->getButton (0)->isVisible());
    settle();
    EXPECT_EQ (programs->getRequestCount (6), 1);

    // The instrument's 48 steps fill every lane.
    auto& lanes = panel().getLanes();
    ASSERT_EQ (panel().getLayout(), Arp_Cont::layoutStepSequencer);
    ASSERT_EQ (lanes.getStepCount(), 48);
    for (int i = 0; i < 48; ++i)
    {
        ASSERT_EQ (lanes.getNoteLane().getValue (i), programArpStep (0, i)) << i;
        ASSERT_EQ (lanes.getVelocityLane().getValue (i), programArpStep (1, i)) << i;
        ASSERT_EQ (lanes.getDurationLane().getValue (i), programArpStep (2, i)) << i;
        ASSERT_EQ (lanes.getBeatLane().getValue (i), programArpStep (3, i)) << i;
    }

    // A drag on a step: the instrument's copy follows.
    auto& note = lanes.getNoteLane();
    note.mouseDown (mouseEventAt (note, { 5.0f * 54 + 10, 150.0f }));
    note.mouseDrag (mouseEventAt (note, { 5.0f * 54 + 10, 150.0f - 44 }));
    EXPECT_EQ (note.getValue (5), -4); // -15 + 10.2, truncated toward zero
    ASSERT_TRUE (pumpUntil ([&] { return InstrumentArpSegment::readStep (programs->getArpSegment (channel), 4, 0, 5) == note.getValue (5); }));

    // A row's value popup opens in the hub, for that row.
    auto* latch = panel().getRow (Arp_Cont::latch);
    latch->mouseDown (mouseEventAt (*latch, { 20.0f, 20.0f }));
    ASSERT_TRUE (pumpUntil ([&] { return hub->isValuePopupShown(); }));
    EXPECT_EQ (hub->getValuePopup()->getControl(), latch);
    hub->openValuePopup (false, nullptr);

    saveRender (renderComponent (*hub), "ArpEditorInProgramEditor");

    // A preset picked in the chooser reaches the instrument, whose new data load.
    const auto presets = engine().model.arpPresets.bank.listObjects (4, 0);
    ASSERT_GT (presets.size(), 1);
    const int preset = presets[1];
    auto classic = InstrumentArpSegment::build (4, [] (int, int) { return 1; });
    classic[4 + 41] = 0; // Mode: Classic
    programs->setArpPreset (preset, classic);

    auto& presetRow = panel().getPresetRow();
    presetRow.mouseDown (mouseEventAt (presetRow, { 20.0f, 20.0f }));
    ASSERT_TRUE (pumpUntil ([&] { return editor->getArpEditor()->getChooser() != nullptr; }));
    auto& grid = editor->getArpEditor()->getChooser()->getGrid();
    saveRender (renderComponent (*hub), "ArpEditorInProgramEditor_chooser");
    grid.selectId (preset, true);
    settle();
    EXPECT_EQ (programs->getArpPresetSent (channel), preset);
    EXPECT_EQ (presetRow.getValue(), preset);
    EXPECT_EQ (programs->getRequestCount (6), 2);
    EXPECT_EQ (panel().getLayout(), Arp_Cont::layoutClassic);
    ASSERT_NE (editor->getArpEditor()->getChooser(), nullptr); // still open for another try

    // EXIT: gone once its click has been delivered; the editor's own EXIT is back.
    juce::Component::SafePointer<Edit_Arp> arp (editor->getArpEditor());
    auto& exit = panel().getExitButton();
    exit.notifyButtonListeners();
    EXPECT_EQ (editor->getArpEditor(), nullptr);
    EXPECT_NE (arp, nullptr);
    EXPECT_TRUE (editor->getButton (0)->isVisible());
    EXPECT_TRUE (pumpUntil ([&] { return arp == nullptr; }));
}
