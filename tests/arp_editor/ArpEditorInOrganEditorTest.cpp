// The organ-program editor's ARP opens the same arpeggiator editor for its channel.

#include "arp_editor/Arp_Cont.h"
#include "arp_editor/Edit_Arp.h"
#include "arp_editor/SeqArp_Cont.h"
#include "program_editor/ProgramDW5Edit.h"
#include "program_editor/ProgramEditorFixture.h"
#include "support/InstrumentArpSegment.h"

using namespace testsupport;

using ArpEditorInOrganEditor = ProgramEditorFixture;

TEST_F (ArpEditorInOrganEditor, ArpLoadsTheOrganChannelsSequenceAndExitClosesItAfterTheClick)
{
    putProgram (6, factorygen::buildProgramImage (planOf (3009)).bytes);
    ASSERT_TRUE (program (6).isDW5Program());
    // Builds a 12-step segment where each value is lane + step + 1.
    programs->setArpSegment (6, InstrumentArpSegment::build (12, [] (int lane, int step) { return lane + step + 1; }));

    auto organ = std::make_unique<ProgramDW5Edit> (processor.get());
    organ->showScreen (6, 0, 64, 1024, 684);
    settle();

    // Pressing button 2 opens the arpeggiator editor targeted at program 6.
    organ->getButton (2)->notifyButtonListeners();
    ASSERT_NE (organ->getArpEditor(), nullptr);
    EXPECT_EQ (engine().arpTargetIndex, 6);
    EXPECT_FALSE (organ->getButton (0)->isVisible());
    settle();

    auto& lanes = organ->getArpEditor()->getPanel().getLanes();
    ASSERT_EQ (lanes.getStepCount(), 12);
    // The beat lane is lane 3, so step 11 holds 3 + 11 + 1 = 15.
    EXPECT_EQ (lanes.getBeatLane().getValue (11), 3 + 11 + 1);
    saveRender (renderComponent (*organ), "ArpEditorInOrganEditor");

    juce::Component::SafePointer<Edit_Arp> arp (organ->getArpEditor());
    organ->getArpEditor()->getPanel().getExitButton().notifyButtonListeners();
    // The editor pointer clears at once, but the component itself is deleted only after pending
    // messages are pumped, so the click finishes on a live object.
    EXPECT_EQ (organ->getArpEditor(), nullptr);
    EXPECT_NE (arp, nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return arp == nullptr; }));
    EXPECT_TRUE (organ->getButton (0)->isVisible());
}
