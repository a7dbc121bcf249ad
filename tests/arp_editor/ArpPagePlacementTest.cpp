// The ARP page, opened from the live window in the program editor and in the
// setup editor, stands as the other screens do at every window size: at
// 1024 x 768 as drawn, on a maximised window its content centred with EXIT
// at the content's lower right corner, on the smallest window inside it.
#include "arp_editor/Arp_Cont.h"
#include "arp_editor/Edit_Arp.h"
#include "arp_editor/SeqArp_Cont.h"
#include "program_editor/ProgramEdit.h"
#include "selectors/StpSelClass.h"
#include "setup_editor/SetupEdit.h"
#include "shell/HubTestFixture.h"
#include "support/InstrumentArpSegment.h"
#include "support/InstrumentPrograms.h"
#include "support/InstrumentSetup.h"
#include "support/WidgetRender.h"
#include "widgets/LscrollClass.h"
#include "widgets/TavCont.h"
#include "widgets/ZoneKeyClass.h"

#include "SetupImageBuilder.h"

using namespace testsupport;

namespace
{
struct ArpPagePlacement : public ConnectedHubFixture
{
    void TearDown() override
    {
        // The instrument's thread answers from what the parts below hold.
        instrument = nullptr;
        programs = nullptr;
        setup = nullptr;
        ConnectedHubFixture::TearDown();
    }

    /** The window at each size a musician meets; the page, its screen and
        what it shows checked at each. `screen` is what the page covers. */
    void checkAtEverySize (MainComp& hub, juce::Component& screen, Edit_Arp& host, const juce::String& pictureName)
    {
        auto& panel = host.getPanel();

        // Scrolled on, so a move that laid the lanes out again would show.
        ASSERT_EQ (panel.getLayout(), Arp_Cont::layoutStepSequencer);
        panel.scrollLanes (12);
        const int firstStep = panel.getLanes().getFirstVisibleStep();
        ASSERT_EQ (firstStep, 12);

        for (auto size : placementSizes())
        {
            const auto sizeName = resizeHub (hub, size);
            SCOPED_TRACE (sizeName);

            // The page still covers its whole screen.
            ASSERT_EQ (screen.getBounds(), hub.getContentArea());
            ASSERT_EQ (host.getBounds(), screen.getLocalBounds());
            ASSERT_EQ (panel.getBounds(), host.getLocalBounds());

            const int w = panel.getWidth();
            const int left = panel.getContentLeft();

            if (w > 1100)
            {
                EXPECT_EQ (left, (w - 950) / 2);
            }
            else if (w <= 1024)
            {
                EXPECT_EQ (left, 0); // as drawn
            }

            // The same at every size, drawn from the content's left edge.
            EXPECT_EQ (panel.getRow (Arp_Cont::state)->getX(), left + 74);
            EXPECT_EQ (panel.getRow (Arp_Cont::latch)->getX(), left + (panel.isSetupMode() ? 840 : 700));
            EXPECT_EQ (panel.getRow (Arp_Cont::keyZoneHigh)->getX(), left + 605);
            EXPECT_EQ (panel.getPresetRow().getX(), left + 160);
            EXPECT_EQ (panel.getKeyStrip().getX(), left + 100);
            EXPECT_EQ (panel.getLanes().getX(), left + 14);
            EXPECT_EQ (panel.getStepScroller().getX(), left + 14);
            EXPECT_EQ (panel.getLanes().getFirstVisibleStep(), firstStep);

            // EXIT at the content's lower right corner, not in the far one.
            const auto exit = panel.getExitButton().getBounds();
            EXPECT_TRUE (panel.getExitButton().isVisible());
            EXPECT_TRUE (panel.getLocalBounds().contains (exit)) << exit.toString();
            EXPECT_LE (exit.getX(), left + 944);
            EXPECT_LE (exit.getBottom(), 634 + 36);

            if (size == juce::Point<int> (1024, 768))
            {
                EXPECT_EQ (exit, juce::Rectangle<int> (944, 634, 60, 36));
            }

            // Everything shown stands in the content (EXIT beside its
            // corner), inside the window, over nothing else.
            for (auto* child : panel.getChildren())
            {
                if (! child->isVisible() || child->getBounds().isEmpty())
                    continue;

                // Rows the layout parks off the panel draw nothing.
                const auto b = child->getBounds();
                if (! b.intersects (panel.getLocalBounds()))
                    continue;

                EXPECT_TRUE (panel.getLocalBounds().contains (b)) << typeid (*child).name() << " " << b.toString();
                EXPECT_GE (b.getX(), left) << typeid (*child).name() << " " << b.toString();
                EXPECT_LE (b.getRight(), juce::jmax (left + 950, exit.getRight())) << typeid (*child).name() << " " << b.toString();

                if (child != &panel.getExitButton())
                {
                    EXPECT_FALSE (b.intersects (exit)) << typeid (*child).name() << " " << b.toString();
                }
            }

            saveRender (renderComponent (hub), pictureName + "_" + sizeName);
        }
    }

    std::unique_ptr<InstrumentPrograms> programs;
    std::unique_ptr<InstrumentSetup> setup;
};

int sequenceStep (int lane, int step)
{
    return lane == 0 ? step - 20 : (lane * 13 + step * 3) % 60 + 1;
}
} // namespace

TEST_F (ArpPagePlacement, InTheProgramEditorAtAnyWindowSize)
{
    constexpr int channel = 2;
    auto& hub = makeHubAndInstrument();
    programs = std::make_unique<InstrumentPrograms> (*instrument);
    engine().copyBankProgramToChannel (channel, 3002);
    programs->setProgram (channel, engine().model.programEdits[channel]->getProgramImage());
    programs->setArpSegment (channel, InstrumentArpSegment::build (48, sequenceStep));

    // EDIT in the channel's program selection, then ARP.
    hub.prgSelEvent (EventWords::build (15, 11, 0, channel, 0));
    auto* editor = hub.getProgramEditor();
    ASSERT_NE (editor, nullptr);
    settle();
    editor->getButton (2)->notifyButtonListeners();
    ASSERT_NE (editor->getArpEditor(), nullptr);
    settle();

    checkAtEverySize (hub, *editor, *editor->getArpEditor(), "arp_page_program_editor");
    EXPECT_FALSE (editor->getButton (0)->isVisible()) << "the editor's own EXIT stays hidden under the page";
}

TEST_F (ArpPagePlacement, InTheSetupEditorAtAnyWindowSize)
{
    constexpr int zone = 1;
    auto& hub = makeHubAndInstrument();
    setup = std::make_unique<InstrumentSetup>();
    setup->loadBuiltSetup ("Arp Zones", 3, 5);
    setup->attach (*instrument);

    // MULTI, EDIT in the setup selector, zone 2, the ARP tab.
    hub.getAppBar()->getButtonWithId (302)->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub.isSetupSelectorShown(); }));
    pumpMessages (20);
    hub.getSetupSelector()->getEditButton()->notifyButtonListeners();
    ASSERT_TRUE (pumpUntil ([&] { return hub.isSetupEditorShown(); }));
    auto& editor = *hub.getSetupEditor();
    ASSERT_TRUE (pumpUntil ([&] { return ! engine().inputMuted.load(); }, 3000)); // after the change of mode
    settle();

    // The zone plays a 48-step sequence.
    auto plan = factorygen::SetupImageBuilder::defaultZonePlan (zone, 5);
    plan.arpModeOne = true;
    plan.arpLengths = { 48, 48, 48, 48 };
    setup->setZone (zone, factorygen::SetupImageBuilder::buildZone (plan));
    editor.getZoneButton (zone)->notifyButtonListeners();
    settle();
    editor.getTabForPage (SetupEdit::arpPage)->notifyButtonListeners();
    settle();
    auto* host = dynamic_cast<Edit_Arp*> (editor.getArpHost());
    ASSERT_NE (host, nullptr);
    ASSERT_EQ (editor.getCurrentZone(), zone);

    checkAtEverySize (hub, editor, *host, "arp_page_setup_editor");
    EXPECT_FALSE (editor.getExitButton()->isVisible()) << "the editor's own EXIT stays hidden under the page";
    EXPECT_EQ (editor.getCurrentZone(), zone);
    EXPECT_EQ (editor.getArpHost(), host);
}
