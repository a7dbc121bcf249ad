#include "MIDI_Engine/MidiCntrState.h"
#include "object_model/ObjMultiClass.h"
#include "selectors/SelectorTestSupport.h"
#include "setup_editor/ZonesArray.h"
#include "support/ChangeCounter.h"
#include "support/InstrumentSetup.h"
#include "support/WidgetRender.h"

using namespace testsupport;

namespace
{
struct ZonesArrayTest : public selectortest::EngineTest
{
    /** A four-zone setup in the edit buffer, zone 2 muted there. */
    ObjMultiClass& fourZones()
    {
        InstrumentSetup built;
        auto& edit = *engine->model.multiEdit;
        edit.setMultiImage (built.loadBuiltSetup ("Four Zones", 4));
        edit.indexZones();

        for (int zone = 0; zone < 4; ++zone)
            edit.setParameter (43, zone, 2, zone == 2 ? 1 : 2);

        return edit;
    }
};
} // namespace

TEST_F (ZonesArrayTest, RowsBeyondTheZoneCountHideAndMutedZonesAreVeiled)
{
    ZonesArray zones (engine.get(), false);
    zones.setArea (0, 0, 670, 460);
    auto& setup = fourZones();
    zones.showSetup (&setup);

    EXPECT_EQ (zones.getZoneCount(), 4);

    for (int r = 0; r < ZonesArray::numRows; ++r)
    {
        const bool used = r < 4;
        EXPECT_EQ (zones.getProgramAssign (r).isVisible(), used) << r;
        EXPECT_EQ (zones.getKeyZoneLow (r).isVisible(), used) << r;
        EXPECT_EQ (zones.getKeyStrip (r).isVisible(), used) << r;
        EXPECT_FALSE (zones.getStatus (r).isVisible()) << r;

        // Only the muted zone is covered; the others' veils are parked.
        const auto veil = zones.getOverlay (r).getBounds();
        EXPECT_EQ (veil, r == 2 ? juce::Rectangle<int> (25, 28 * 2 + 8, 564, 26) : juce::Rectangle<int> (-10, -10, 5, 5)) << r;

        // The control keeps the program within what it can show.
        if (used)
            EXPECT_EQ (zones.getProgramAssign (r).getValue(), juce::jlimit (0, 8191, setup.getZone (r)->getProgramAssign())) << r;
    }

    // refreshRows shows all sixteen until the next showSetup.
    zones.refreshRows();
    EXPECT_TRUE (zones.getKeyZoneHigh (15).isVisible());
    zones.showSetup (&setup);
    EXPECT_FALSE (zones.getKeyZoneHigh (15).isVisible());

    saveRender (renderComponent (zones), "zones_array_edit_mode");
}

TEST_F (ZonesArrayTest, SelectModeOnlySelectsTheRowItIsClickedOn)
{
    ZonesArray zones (engine.get(), true);
    zones.setArea (0, 0, 670, 460);
    zones.showSetup (&fourZones());
    testsupport::ChangeCounter changes (zones);

    // A press on a key value selects its row and changes nothing.
    auto& low = zones.getKeyZoneLow (1);
    const int before = low.getValue();
    EXPECT_TRUE (low.clickOnly);
    zones.changeListenerCallback (&low);
    EXPECT_EQ (zones.selectedRow, 1);
    EXPECT_EQ (low.getValue(), before);

    zones.changeListenerCallback (&zones.getOverlay (2));
    EXPECT_EQ (zones.selectedRow, 2);
    zones.dispatchPendingMessages();
    EXPECT_GE (changes.count, 1);

    saveRender (renderComponent (zones), "zones_array_select_mode");
}
