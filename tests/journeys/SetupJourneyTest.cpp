#include "journeys/JourneyFixture.h"
#include "setup_editor/ControllerPage.h"
#include "setup_editor/ControllerRow.h"
#include "selectors/StpSelClass.h"
#include "setup_editor/SetupEdit.h"
#include "widgets/DovBut.h"
#include "widgets/TavCont.h"
#include "widgets/ZoneKeyClass.h"

using namespace testsupport;

namespace
{
using SetupJourney = JourneyFixture;

// Parameter addresses of a setup start with 5, then the zone.
constexpr int setupParameterGroup = 5;

// The mode of a controller: a new mode makes the editor read the zone again.
constexpr int controllerModeFormat = 382;

// The last-byte addresses of a zone's key range ends.
constexpr int keyZoneLowA4 = 15, keyZoneHighA4 = 16;

/** The key-range edits of a zone the instrument heard, (a4, value), in order. */
std::vector<std::pair<int, int>> keyRangeEditsHeard (SimulatedInstrument& instrument, int zone)
{
    std::vector<std::pair<int, int>> heard;
    for (const auto& m : instrument.getReceived (SimulatedInstrument::Kind::parameter))
        if (m.address[0] == setupParameterGroup && m.address[1] == zone && m.address[2] == 0 && m.address[3] == 0
            && (m.address[4] == keyZoneLowA4 || m.address[4] == keyZoneHighA4))
            heard.emplace_back (m.address[4], m.value);
    return heard;
}

/** A shown control of the page, other than a mode, that a click steps on. */
std::pair<ControllerRow*, TavCont*> clickStepControl (ControllerPage& page)
{
    for (int r = 0; r < page.getNumRows(); ++r)
        for (int c = 0; c < page.getRow (r)->getNumControls(); ++c)
            if (auto* control = page.getRow (r)->getControl (c);
                control->isShowing() && control->hasSmallRange() && control->formatId != controllerModeFormat)
                return { page.getRow (r), control };
    return {};
}
} // namespace

// 5. A zone's key range dragged in the setup selector's zone map, then the setup opened in the
// setup editor and a controller of one of its zones changed on a controller page: the
// instrument hears each change for that zone.
TEST_F (SetupJourney, AZoneRangeAndAControllerChangedReachTheInstrument)
{
    auto& app = startConnected ("journey5", [] (JourneyInstrument& keys) { keys.setup().loadBuiltSetup ("JOURNEY MULTI", 4, 5); });

    // MULTI opens the setup selector on the selected setup; EDIT opens the editor.
    ASSERT_TRUE (app.click (*hub().getAppBar()->getButtonWithId (AppBar::multiButton)));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isSetupSelectorShown() && hub().getSetupSelector()->isShowing(); }));
    constexpr int zone = 1;
    auto& zoneMap = hub().getSetupSelector()->getZones();
    ASSERT_TRUE (app.waitFor ([&] { return zoneMap.getZoneCount() > zone && zoneMap.getKeyZoneLow (zone)->isShowing(); }));
    app.screenshot ("setup_selector");

    // Zone 2's Key Zone Low dragged 60 pixels up: 20 keys higher, below its High end, so
    // only the Low end goes out, each step as it is dragged.
    auto& low = *zoneMap.getKeyZoneLow (zone);
    auto& high = *zoneMap.getKeyZoneHigh (zone);
    const int lowBefore = low.getValue(), highBefore = high.getValue();
    ASSERT_LE (lowBefore + 20, highBefore) << "zone 2's range is too narrow to drag its Low end up";
    instrument->midi().clearReceived();
    const juce::Point<int> grip (low.getWidth() / 2, low.getHeight() / 2);
    ASSERT_TRUE (app.drag (low, grip, grip.translated (0, -60)));
    EXPECT_EQ (low.getValue(), lowBefore + 20);
    EXPECT_EQ (high.getValue(), highBefore);
    EXPECT_EQ (zoneMap.getKeyStrip (zone)->lowKey, lowBefore + 20);
    app.screenshot ("zone_range_dragged");

    ASSERT_TRUE (app.waitFor ([&]
                              {
                                  const auto heard = keyRangeEditsHeard (instrument->midi(), zone);
                                  return ! heard.empty() && heard.back() == std::make_pair (keyZoneLowA4, lowBefore + 20);
                              }))
        << "the instrument did not hear zone " << zone + 1 << "'s Key Zone Low become " << lowBefore + 20;
    for (auto [a4, value] : keyRangeEditsHeard (instrument->midi(), zone))
        EXPECT_EQ (a4, keyZoneLowA4) << "the High end went out though it did not move (" << value << ")";

    ASSERT_TRUE (app.click (*hub().getSetupSelector()->getEditButton()));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isSetupEditorShown() && hub().getSetupEditor()->isShowing(); }));
    auto& editor = *hub().getSetupEditor();

    // The switch to multi mode mutes the instrument's answers for a moment.
    ASSERT_TRUE (app.waitFor ([&] { return ! engine().inputMuted.load(); }));
    app.screenshot ("setup_editor");

    // Zone 2; the first controller page that shows a setting of a controller in use.
    ASSERT_TRUE (app.click (*editor.getZoneButton (zone)));
    ControllerRow* rowPtr = nullptr;
    TavCont* control = nullptr;
    for (int type : { SetupEdit::wheelPage, SetupEdit::sliderPage, SetupEdit::knobPage, SetupEdit::switchPage,
                      SetupEdit::swPedalPage, SetupEdit::ccPedalPage, SetupEdit::pressurePage })
    {
        ASSERT_TRUE (app.click (*editor.getTabForPage (type)));
        if (auto* page = dynamic_cast<ControllerPage*> (editor.getPage()))
            std::tie (rowPtr, control) = clickStepControl (*page);
        if (control != nullptr)
            break;
    }
    ASSERT_NE (control, nullptr) << "no controller of zone 2 is in use";
    auto& row = *rowPtr;
    untilInstrumentAnswered(); // the page's zone, as the instrument has it
    app.screenshot ("controller_page");

    instrument->midi().clearReceived();
    const int before = control->getValue();
    ASSERT_TRUE (app.click (*control));
    ASSERT_NE (control->getValue(), before);
    app.screenshot ("controller_changed");

    ASSERT_TRUE (app.waitFor ([&]
                              {
                                  for (const auto& m : instrument->midi().getReceived (SimulatedInstrument::Kind::parameter))
                                      if (m.address[0] == setupParameterGroup && m.address[1] == zone
                                          && m.address[3] == row.getControllerIndex() && m.address[4] == control->a4
                                          && m.value == control->getValue())
                                          return true;
                                  return false;
                              }))
        << "the instrument did not hear zone " << zone + 1 << "'s controller " << row.getControllerIndex() << " become "
        << control->getValue();
}
