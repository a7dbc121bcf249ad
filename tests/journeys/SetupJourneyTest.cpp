#include "journeys/JourneyFixture.h"
#include "setup_editor/ControllerPage.h"
#include "setup_editor/ControllerRow.h"
#include "selectors/StpSelClass.h"
#include "setup_editor/SetupEdit.h"
#include "widgets/DovBut.h"
#include "widgets/TavCont.h"

using namespace testsupport;

namespace
{
using SetupJourney = JourneyFixture;

// Parameter addresses of a setup start with 5, then the zone.
constexpr int setupParameterGroup = 5;

// The mode of a controller: a new mode makes the editor read the zone again.
constexpr int controllerModeFormat = 382;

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

// 5. A setup opened from the setup selector in the setup editor; a controller of one of its zones
// changed on a controller page: the instrument hears the change for that zone.
// (The zone map is not part of the setup editor yet: its key-range step follows
// once it is.)
TEST_F (SetupJourney, AControllerChangedOnAControllerPageReachesTheInstrument)
{
    auto& app = startConnected ("journey5", [] (JourneyInstrument& keys) { keys.setup().loadBuiltSetup ("JOURNEY MULTI", 4, 5); });

    // MULTI opens the setup selector on the selected setup; EDIT opens the editor.
    ASSERT_TRUE (app.click (*hub().getAppBar()->getButtonWithId (AppBar::multiButton)));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isSetupSelectorShown() && hub().getSetupSelector()->isShowing(); }));
    app.screenshot ("setup_selector");
    ASSERT_TRUE (app.click (*hub().getSetupSelector()->getEditButton()));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isSetupEditorShown() && hub().getSetupEditor()->isShowing(); }));
    auto& editor = *hub().getSetupEditor();

    // The switch to multi mode mutes the instrument's answers for a moment.
    ASSERT_TRUE (app.waitFor ([&] { return ! engine().inputMuted.load(); }));
    app.screenshot ("setup_editor");

    // Zone 2; the first controller page that shows a setting of a controller in use.
    constexpr int zone = 1;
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
