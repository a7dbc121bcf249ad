#include "journeys/JourneyFixture.h"
#include "setup_editor/ControllerPage.h"
#include "setup_editor/ControllerRow.h"
#include "selectors/StpSelClass.h"
#include "setup_editor/SetupEdit.h"
#include "setup_editor/Setp_Zone.h"
#include "transfer/WriteSnd.h"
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

// 6. A zone's Key Zone Low changed on the setup editor's zone page, then the
// setup written to a user location: the instrument stores it as edited, the
// dialog reports the write as done, and the local bank reads back the same bytes.
TEST_F (SetupJourney, AnEditedSetupWrittenIsTheSameInTheInstrumentAndTheLocalBank)
{
    // The instrument plays the setup the program starts on, as both have it.
    constexpr int setupType = 155, startSetup = 1;
    const auto startImage = JourneyInstrument::factoryBank (setupType).extractObject (startSetup);
    auto& app = startConnected ("journey6", [&] (JourneyInstrument& keys) { keys.setup().loadImage (startImage); });
    ASSERT_EQ (engine().model.currentSetupNumber, startSetup);

    // The first zone that plays and has room to raise its low key.
    constexpr size_t statusByte = 2, keyZoneLowByte = 18;
    int zone = -1;
    for (int z = 0; z < instrument->setup().getZoneCount() && zone < 0; ++z)
        if (const auto record = instrument->setup().getZone (z);
            (int) record[statusByte] == 2 && (int) (juce::uint8) record[keyZoneLowByte] <= 100)
            zone = z;
    ASSERT_GE (zone, 0) << "no zone of setup " << startSetup << " plays";

    ASSERT_TRUE (app.click (*hub().getAppBar()->getButtonWithId (AppBar::multiButton)));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isSetupSelectorShown() && hub().getSetupSelector()->isShowing(); }));
    ASSERT_TRUE (app.click (*hub().getSetupSelector()->getEditButton()));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isSetupEditorShown() && hub().getSetupEditor()->isShowing(); }));
    auto& editor = *hub().getSetupEditor();
    ASSERT_TRUE (app.waitFor ([&] { return ! engine().inputMuted.load(); }));

    // That zone on the zone page, as the instrument has it.
    ASSERT_TRUE (app.click (*editor.getZoneButton (zone)));
    untilInstrumentAnswered();
    auto* page = dynamic_cast<Setp_Zone*> (editor.getPage());
    ASSERT_NE (page, nullptr) << "the zone page is not shown";
    auto& low = *page->getRow (Setp_Zone::keyLowRow);
    const auto instrumentsKeyZoneLow = [this, zone]
    {
        const auto record = instrument->setup().getZone (zone);
        return record.getSize() > keyZoneLowByte ? (int) (juce::uint8) record[keyZoneLowByte] : -1;
    };
    ASSERT_TRUE (app.waitFor ([&] { return low.isShowing() && low.getValue() == instrumentsKeyZoneLow(); }))
        << "shown " << (int) low.isShowing() << ", " << low.getValue() << " here, " << instrumentsKeyZoneLow() << " in the instrument";
    app.screenshot ("zone_page");

    // Key Zone Low dragged up: the instrument's zone follows.
    const int lowBefore = low.getValue();
    ASSERT_TRUE (app.drag (low, low.getLocalBounds().getCentre(), low.getLocalBounds().getCentre() - juce::Point<int> (0, 40)));
    ASSERT_NE (low.getValue(), lowBefore);
    ASSERT_TRUE (app.waitFor ([&] { return instrumentsKeyZoneLow() == low.getValue(); }))
        << "the instrument's zone " << zone + 1 << " did not take Key Zone Low " << low.getValue();
    app.screenshot ("key_zone_low_changed");

    // WRITE, to the first free user location.
    ASSERT_TRUE (app.click (*JourneyDriver::findButton (editor, SetupEdit::writeId)));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isWriteDialogShown() && hub().getWriteDialog()->isShowing(); }));
    auto& dialog = *hub().getWriteDialog();
    const int destination = dialog.getDestination();
    EXPECT_GE (destination, 4096);
    app.screenshot ("write_dialog");

    ASSERT_TRUE (app.click (*dialog.getButton (0))); // WRITE
    ASSERT_TRUE (app.waitFor ([&] { return ! hub().isWriteDialogShown() || dialog.getStatusText().isNotEmpty(); }, 8000));
    ASSERT_FALSE (hub().isWriteDialogShown()) << dialog.getStatusText();
    app.screenshot ("written");

    // The instrument stored its edit buffer with the new Key Zone Low; the
    // local bank holds the same bytes.
    const auto stored = instrument->getObject (155, destination);
    auto zoneStart = (size_t) 462;
    for (int z = 0; z < zone; ++z)
        zoneStart += instrument->setup().getZone (z).getSize();
    ASSERT_GT (stored.getSize(), zoneStart + keyZoneLowByte);
    EXPECT_EQ ((int) (juce::uint8) stored[zoneStart + keyZoneLowByte], low.getValue());
    EXPECT_EQ (engine().model.getBankOfType (155)->copyObject (destination), stored);
}

// A setup chosen in the selector, opened with EDIT and then written: the WRITE
// card starts from that setup (its name and categories), not from the setup
// the program started on, and the instrument stores it under that name.
TEST_F (SetupJourney, WriteStartsFromTheSetupTheSelectorShows)
{
    auto& app = startConnected ("setup_write_source");
    const auto& setups = engine().model.setupBank->getBank();
    constexpr int chosen = 3;
    ASSERT_EQ (setups.getObjectName (chosen).trimEnd(), "Organ Lead Split");
    ASSERT_NE (engine().getSelectedSetup(), chosen);

    ASSERT_TRUE (app.click (*hub().getAppBar()->getButtonWithId (AppBar::multiButton)));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isSetupSelectorShown() && hub().getSetupSelector()->isShowing(); }));
    auto& selector = *hub().getSetupSelector();
    auto& grid = selector.getGrid();
    const int row = grid.getListedIds().indexOf (chosen) - grid.getTopRow();
    ASSERT_GE (row, 0);
    ASSERT_LT (row, grid.getVisibleRows());
    ASSERT_TRUE (app.click (grid, { 60, row * grid.getRowHeight() + grid.getRowHeight() / 2 }));
    ASSERT_TRUE (app.waitFor ([&] { return selector.getDisplay().number == chosen; }));
    EXPECT_EQ (engine().model.currentSetupNumber.load(), chosen);
    app.screenshot ("setup_chosen");

    ASSERT_TRUE (app.click (*selector.getEditButton()));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isSetupEditorShown() && hub().getSetupEditor()->isShowing(); }));
    auto& editor = *hub().getSetupEditor();
    ASSERT_TRUE (app.waitFor ([&] { return ! engine().inputMuted.load(); }));
    untilInstrumentAnswered();

    ASSERT_TRUE (app.click (*JourneyDriver::findButton (editor, SetupEdit::writeId)));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isWriteDialogShown() && hub().getWriteDialog()->isShowing(); }));
    auto& dialog = *hub().getWriteDialog();
    const auto& card = *dialog.getDisplay();
    EXPECT_EQ (card.name, setups.getObjectName (chosen));
    EXPECT_EQ (card.category, setups.readCategoryByte (chosen));
    EXPECT_EQ (card.subType, setups.readSubCategoryByte (chosen));
    const int destination = dialog.getDestination();
    EXPECT_EQ (card.number, destination);
    app.screenshot ("write_card");

    ASSERT_TRUE (app.click (*dialog.getButton (0))); // WRITE
    ASSERT_TRUE (app.waitFor ([&] { return ! hub().isWriteDialogShown() || dialog.getStatusText().isNotEmpty(); }, 8000));
    ASSERT_FALSE (hub().isWriteDialogShown()) << dialog.getStatusText();
    EXPECT_EQ (setups.getObjectName (destination).trimEnd(), "Organ Lead Split");
    EXPECT_EQ (engine().model.getBankOfType (155)->copyObject (destination), instrument->getObject (155, destination));
}
