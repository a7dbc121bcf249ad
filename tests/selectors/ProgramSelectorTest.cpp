/*
 * Exercises the program selector against a started engine. SetUp adds two user programs to the
 * program bank, 4100 with category byte 1 and 4101 with category byte 14. It then builds the
 * selector and attaches a recorder that keeps every event word the selector sends. Each test calls
 * open to set the grid's object type, bank mode and selection and to show the selector at a given
 * width. It then drives buttons, keypad, wheel or display and checks layout, lit filters and the
 * words collected by heard.
 */
#include "selectors/SelectorTestSupport.h"
#include "selectors/iPrgSelClass.h"
#include "support/WidgetRender.h"

using namespace selectortest;

namespace
{
// Keeps each event word in arrival order until heard takes and clears them.
struct ProgramEventRecorder : public iPrgSelListener
{
    void prgSelEvent (juce::uint64 word) override { words.add (word); }
    EventList words;
};

struct ProgramSelector : public EngineTest
{
    void SetUp() override
    {
        EngineTest::SetUp();
        auto& bank = engine->model.programBank->getBank();
        // Both are 400-byte user objects. Their category bytes 1 and 14 put 4100 in the
        // PIANO-filter checks and 4101 in the FM list.
        bank.insertObject (4100, selectorObject ("User Keys", 400, 1));
        bank.insertObject (4101, selectorObject ("User FM Bell", 400, 14));
        selector = std::make_unique<iPrgSelClass> (engine.get());
        // The recorder is attached before any open, so the word sent on opening is caught.
        selector->addListener (&recorder);
    }

    void TearDown() override
    {
        // The selector was built on engine.get(), so it is destroyed before the engine base tears
        // down.
        selector = nullptr;
        EngineTest::TearDown();
    }

    /** The hub's opening for a channel, at the hub's selector area of a window that wide. */
    void open (int channel, int program, int width = 1024)
    {
        // Bank mode 4 with argument 0 is the listing the filter test calls ALL. The program is
        // selected with false before show places the selector at y 152, height 596.
        selector->getGrid().setObjectType (11, channel);
        selector->setBankMode (4, 0);
        selector->getGrid().selectId (program, false);
        selector->show (channel, 0, 152, width, 596);
        // Called explicitly so the layout for this width exists before the checks run.
        selector->resized();
    }

    /** The grid's words delivered, then everything the hub heard, taken. */
    EventList heard()
    {
        // Grid words wait in its message queue until dispatched; without this the recorder would
        // miss them.
        selector->getGrid().dispatchPendingMessages();
        auto words = recorder.words;
        // Clearing makes each call return only what arrived since the previous call.
        recorder.words.clear();
        return words;
    }

    // Calls the click handler directly with the button's own id, with no mouse handling.
    void press (DovBut* button) { selector->dovButtonClicked (button, button->getButtonId()); }

    DovBut* key (int id)
    {
        for (auto* k : selector->getKeypadButtons())
            if (k->getButtonId() == id)
                return k;
        // Returns nullptr when no keypad button has that id, and callers dereference the result.
        return nullptr;
    }

    ObjectBank& bank() { return engine->model.programBank->getBank(); }

    ProgramEventRecorder recorder;
    std::unique_ptr<iPrgSelClass> selector;
};
} // namespace

TEST_F (ProgramSelector, LayoutFollowsTheWidth)
{
    struct Case
    {
        int width, offset;
    };
    // The offsets fit (width - 984) / 2 rounded down, never below 10. So 1028 gives 22, 1006 gives
    // 11, 1400 gives 208, and 1005 (10.5) and 640 both give 10.
    for (auto c : { Case { 1028, 22 }, Case { 1005, 10 }, Case { 640, 10 }, Case { 1006, 11 }, Case { 1400, 208 } })
    {
        SCOPED_TRACE (c.width);
        open (0, 1, c.width);
        EXPECT_EQ (selector->getLayoutOffset(), c.offset);
        EXPECT_EQ (selector->getDisplay().getBounds(), juce::Rectangle<int> (c.offset + 360, 22, 280, 150));
        EXPECT_EQ (selector->getInfoPanel().getBounds(), juce::Rectangle<int> (c.offset + 360, 176, 620, 20));
        // Nine grid rows of 58 pixels each.
        EXPECT_EQ (selector->getGrid().getBounds(), juce::Rectangle<int> (c.offset, 22, 320, 9 * 58));
        EXPECT_EQ (key (100)->getPosition(), juce::Point<int> (930 + c.offset, 136));
        EXPECT_EQ (selector->getEditButton()->getBounds(), juce::Rectangle<int> (516 + c.offset, 200, 86, 36));
        EXPECT_EQ (selector->getDataWheel().getBounds(), juce::Rectangle<int> (680 + c.offset, 28, 120, 110));
    }

    // Opened this way, no exit button shows and the engine's current screen id becomes 122.
    EXPECT_FALSE (selector->getExitButton()->isVisible());
    EXPECT_EQ (engine->currentScreenId, 122);
}

TEST_F (ProgramSelector, BankAndCategoryButtonsLightOneFilterAtATime)
{
    open (0, 1);
    const auto& banks = selector->getBankButtons();
    const auto& categories = selector->getCategoryButtons();
    ASSERT_EQ (categories.size(), 17);

    // After an opening nothing is lit although the list shows ALL.
    for (auto* b : banks)
        EXPECT_FALSE (b->isLit());

    // The PIANO list must equal what the bank lists for mode 2, argument 1.
    press (categories[1]); // PIANO
    EXPECT_TRUE (categories[1]->isLit());
    EXPECT_EQ (numbersOf (selector->getGrid().getListedIds()), numbersOf (bank().listObjects (2, 1)));

    // USER is mode 1, argument 1. Lighting it unlights the category, and its list holds the 4100
    // added in SetUp.
    press (banks[1]); // USER
    EXPECT_FALSE (categories[1]->isLit());
    EXPECT_TRUE (banks[1]->isLit());
    EXPECT_EQ (numbersOf (selector->getGrid().getListedIds()), numbersOf (bank().listObjects (1, 1)));
    EXPECT_TRUE (selector->getGrid().getListedIds().contains (4100));

    // FM has its button like the others, beside MISC.
    auto* fm = categories[14];
    EXPECT_EQ (fm->getCaption(), "FM");
    EXPECT_TRUE (fm->isVisible());
    EXPECT_EQ (fm->getPosition(), juce::Point<int> (516 + selector->getLayoutOffset(), 432));
    // FM is category 14, so its list holds 4101, whose category byte is 14.
    press (fm);
    EXPECT_FALSE (banks[1]->isLit());
    EXPECT_TRUE (fm->isLit());
    EXPECT_TRUE (numbersOf (selector->getGrid().getListedIds()) == numbersOf (bank().listObjects (2, 14)));
    EXPECT_TRUE (selector->getGrid().getListedIds().contains (4101));

    // Category 0 stands off the screen; 15 and 16 are never shown.
    EXPECT_LT (categories[0]->getX(), 0);
    EXPECT_FALSE (categories[15]->isVisible() || categories[16]->isVisible());
    // ORGAN's caption is white like the others: only a lit face reads as chosen.
    for (auto* category : categories)
        EXPECT_EQ (category->textColour, 0xffffffffu) << category->getCaption();
}

TEST_F (ProgramSelector, KeypadStepsAndWheelPickThroughTheGrid)
{
    open (3, 1);
    EXPECT_EQ (kindsOf (heard()), (std::vector<int> { 14 }));

    // Digits 4, 1, 0, 0 followed by key 100 pick 4100. This yields a kind 14 word, then a kind 7
    // word built from 11, 11, channel 3 and 4100.
    for (int id : { 4, 1, 0, 0, 100 })
        press (key (id));
    auto words = heard();
    ASSERT_EQ (kindsOf (words), (std::vector<int> { 14, 7 }));
    EXPECT_EQ (words[1], EventWords::build (7, 11, 11, 3, 4100));

    // One wheel position: the next row.
    selector->getDataWheel().setPosition (1);
    // The wheel's change is queued too, so it is dispatched before heard delivers the grid's
    // words.
    selector->getDataWheel().dispatchPendingMessages();
    words = heard();
    EXPECT_EQ (kindsOf (words), (std::vector<int> { 14, 7 }));
    EXPECT_EQ (EventWords::eventValue (words.getLast()), 4101);

    // "+" past the last row keeps it and reports it again.
    ASSERT_EQ (selector->getGrid().getListedIds().getLast(), 4101);
    // Key 201 steps past the last row 4101. Only a kind 7 word repeating 4101 arrives, with no
    // kind 14 before it.
    press (key (201));
    words = heard();
    EXPECT_EQ (kindsOf (words), (std::vector<int> { 7 }));
    EXPECT_EQ (EventWords::eventValue (words.getLast()), 4101);
}

TEST_F (ProgramSelector, CommandsAllNameTheFollowedChannel)
{
    // The third stored program becomes channel 5's program-slot value, so the selector follows
    // channel 5 with a program the bank holds.
    const int program = bank().listObjects (4, 0)[2];
    engine->getParamMap().setValue (ChannelParamMap::stripRow (5, ChannelParamMap::programSlot), program);
    open (5, program);
    heard();

    press (selector->getEditButton());
    press (selector->getInfoButton());
    press (selector->getParametersButton());
    selector->prGridEvent (&selector->getGrid(), DovGrid_Prg::doubleClickCode, program);

    // EDIT gives kind 15 with value 0, and INFO gives kind 16 carrying the program. PARAMETERS and
    // the grid double click each give kind 25, and every word carries channel 5.
    EXPECT_EQ (heard(), (EventList { EventWords::build (15, 11, 0, 5, 0), EventWords::build (16, 11, program, 5, 0), EventWords::build (25, 11, 0, 5, 0), EventWords::build (25, 11, 0, 5, 0) }));

    // Each press and release of the display asks for the parameters page.
    selector->getDisplay().mouseDown (testsupport::mouseEventAt (selector->getDisplay(), { 10.0f, 10.0f }));
    selector->getDisplay().dispatchPendingMessages();
    selector->getDisplay().mouseUp (testsupport::mouseEventAt (selector->getDisplay(), { 10.0f, 10.0f }));
    selector->getDisplay().dispatchPendingMessages();
    EXPECT_EQ (kindsOf (heard()), (std::vector<int> { 25, 25 }));

    // A channel whose program the bank does not hold: EDIT and INFO say nothing.
    bank().removeObject (program);
    press (selector->getEditButton());
    press (selector->getInfoButton());
    EXPECT_TRUE (heard().isEmpty());
}

TEST_F (ProgramSelector, TheDisplayShowsTheFollowedChannelsProgram)
{
    open (2, 1);
    const auto& programs = *engine->model.programBank;
    const int program = bank().listObjects (4, 0)[1];

    // showProgramInfo ignores any channel other than the opened channel 2.
    selector->showProgramInfo (3, program); // another channel: nothing
    EXPECT_NE (selector->getDisplay().number, program);

    selector->showProgramInfo (2, program);
    const auto& display = selector->getDisplay();
    EXPECT_EQ (display.number, program);
    EXPECT_EQ (display.name, programs.getProgramName (program));
    EXPECT_EQ (display.line2, ObjectBank::getProgramCategoryName (programs.getCategory (program)));
    // Channel index 2 is shown one-based.
    EXPECT_EQ (display.line3, "Ch. 3");
    EXPECT_EQ (display.line4, programs.getProgramTypeName (program));
    EXPECT_EQ (selector->getInfoPanel().getInfoText(), bank().getProgramDescription (program, true));

    // A program change arriving from elsewhere: only the followed channel's program row counts.
    selector->updateFromParameter (ChannelParamMap::stripRow (2, ChannelParamMap::programSlot), 4100);
    EXPECT_EQ (display.number, 4100);
    selector->updateFromParameter (ChannelParamMap::stripRow (4, ChannelParamMap::programSlot), 4101);
    selector->updateFromParameter (ChannelParamMap::stripRow (2, ChannelParamMap::levelSlot), 4101);
    EXPECT_EQ (display.number, 4100);

    // Writes a rendered image of the selector under the name program_selector.
    testsupport::saveRender (testsupport::renderComponent (*selector), "program_selector");
}

TEST_F (ProgramSelector, AWrittenUserProgramIsSelectedInTheUserList)
{
    open (0, 1);
    heard();

    // The selector switches to USER (mode 1, argument 1) and lights that button. It leaves no grid
    // row selected with the top row at 0, and emits kind 14 then kind 7 carrying 4100.
    selector->selectUserObject (4100);
    EXPECT_TRUE (selector->getBankButtons()[1]->isLit());
    EXPECT_EQ (selector->getBankMode(), 1);
    EXPECT_EQ (selector->getBankArgument(), 1);
    EXPECT_EQ (selector->getGrid().getSelectedRow(), -1);
    EXPECT_EQ (selector->getGrid().getTopRow(), 0);

    const auto words = heard();
    ASSERT_EQ (kindsOf (words), (std::vector<int> { 14, 7 }));
    EXPECT_EQ (EventWords::eventValue (words[1]), 4100);
}
