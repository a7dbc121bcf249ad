#include "live_screens/ChMixerComp.h"
#include "selectors/SelectorTestSupport.h"
#include "selectors/iPrgSelClass.h"
#include "shell/HubTestFixture.h"
#include "support/WidgetRender.h"

using namespace testsupport;

namespace
{
struct ProgramSelectorHub : public ConnectedHubFixture
{
    /** The hub with the instrument; the PROGRAM bar button pressed on channel. */
    iPrgSelClass& openFromBar (int channel)
    {
        hub = &makeHubAndInstrument();
        engine().setChannelIndex (channel);
        hub->getAppBar()->getButtonWithId (AppBar::programButton)->notifyButtonListeners();
        pumpMessages (40);
        instrument->waitUntilIdle();
        instrument->clearReceived();
        return *hub->getProgramList();
    }

    /** The program selects the instrument understood, once that many arrived. */
    std::vector<std::pair<int, int>> selects (size_t atLeast)
    {
        std::vector<std::pair<int, int>> heardSelects;
        for (const auto& m : heard (*instrument, SimulatedInstrument::Kind::programSelect, atLeast))
            heardSelects.push_back ({ m.channel, m.value });
        return heardSelects;
    }

    /** The channel's program as the engine, the list, the display and the
        mixer's band above the list have it. */
    void expectAllAgree (iPrgSelClass& list, int channel, int program)
    {
        const auto name = engine().model.programBank->getProgramName (program);
        EXPECT_EQ (engine().getChannelProgram (channel), program);
        EXPECT_EQ (list.getGrid().getCurrentId(), program);
        EXPECT_EQ (list.getDisplay().number, program);
        EXPECT_EQ (list.getDisplay().name, name);

        ASSERT_TRUE (hub->isMixerShown());
        const auto& strip = hub->getMixer()->getHeader().getProgramSlot (channel);
        EXPECT_EQ ((strip.getNameLine1() + " " + strip.getNameLine2()).trim(), name.trim());
    }

    int storedProgram (int index) { return storedPrograms ((size_t) index + 1)[(size_t) index]; }

    MainComp* hub = nullptr;
};
} // namespace

TEST_F (ProgramSelectorHub, TheProgramButtonOpensItOnTheCurrentChannelsProgram)
{
    auto& list = openFromBar (6);
    const int program = engine().getChannelProgram (6);

    EXPECT_TRUE (hub->isProgramListShown());
    EXPECT_TRUE (list.isVisible());
    EXPECT_EQ (list.getFollowedChannel(), 6);
    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (0, 152, 1024, 768 - 176));
    EXPECT_EQ (engine().currentScreenId, 122);
    EXPECT_EQ (list.getGrid().getCurrentId(), program);
    EXPECT_EQ (list.getDisplay().number, program);
    EXPECT_EQ (list.getDisplay().line3, "Ch. 7");

    // Opening selects nothing on the instrument.
    EXPECT_TRUE (selects (0).empty());

    saveRender (renderComponent (*hub), "program_selector_in_hub");
}

TEST_F (ProgramSelectorHub, AClickAKeyPadEntryAndAFavouriteEachSelectOnTheInstrument)
{
    auto& list = openFromBar (2);
    const int clicked = list.getGrid().getListedIds()[1];
    const int typed = storedProgram (5);
    const int favourite = storedProgram (7);

    // A click on the second row.
    clickAt (list.getGrid(), { 100.0f, 58.0f + 29.0f });
    pumpMessages (30);
    EXPECT_EQ (selects (1), (std::vector<std::pair<int, int>> { { 2, clicked } }));
    expectAllAgree (list, 2, clicked);

    // The key pad.
    instrument->clearReceived();
    for (auto digit : juce::String (typed))
        list.handleKeypad (digit - '0');
    list.handleKeypad (100);
    pumpMessages (30);
    EXPECT_EQ (selects (1), (std::vector<std::pair<int, int>> { { 2, typed } }));
    expectAllAgree (list, 2, typed);

    // A favourite, assigned through the hub's value popup after a hold.
    instrument->clearReceived();
    list.showFavorites();
    auto& panel = *list.getFavourites().getPanel();
    auto& slot = *panel.getSlot (3);
    slot.code = FavBut::longPressCode;
    list.getFavourites().changeListenerCallback (&slot);
    ASSERT_TRUE (hub->isValuePopupShown());
    EXPECT_EQ (hub->getValuePopup()->getControl(), &panel.getAssignControl());
    hub->getValuePopup()->applyValue (favourite);
    pumpMessages (30);
    EXPECT_EQ (engine().getFavourite (3).number, favourite);
    EXPECT_EQ (selects (1), (std::vector<std::pair<int, int>> { { 2, favourite } }));

    // Pressing the favourite later selects it again.
    instrument->clearReceived();
    slot.beginHold();
    slot.cancelHold();
    pumpMessages (30);
    EXPECT_EQ (selects (1), (std::vector<std::pair<int, int>> { { 2, favourite } }));
    expectAllAgree (list, 2, favourite);
    EXPECT_TRUE (slot.isSelected());

    saveRender (renderComponent (*hub), "program_favourites_in_hub");
}

TEST_F (ProgramSelectorHub, ANumberTheBankLacksSelectsNothingAndSaysSo)
{
    auto& list = openFromBar (2);
    const int program = engine().getChannelProgram (2);
    const int row = list.getGrid().getSelectedRow();
    ASSERT_GE (row, 0);
    ASSERT_FALSE (engine().model.programBank->isValidProgram (9999));

    auto press = [&list] (int id)
    {
        for (auto* key : list.getKeypadButtons())
            if (key->getButtonId() == id)
                key->notifyButtonListeners();
    };

    for (int digit : { 9, 9, 9, 9 })
        press (digit);
    EXPECT_EQ (list.getDisplay().typedText, "9999");
    press (SelectorParts::enterKey);
    pumpMessages (30);

    // The channel keeps its program, the list its place, the display its
    // program; the line under the display says why.
    EXPECT_TRUE (selects (0).empty());
    EXPECT_FALSE (list.getDisplay().typing);
    expectAllAgree (list, 2, program);
    EXPECT_EQ (list.getGrid().getSelectedRow(), row);
    EXPECT_EQ (list.getInfoPanel().getInfoText(), "Program 9999 does not exist");
    saveRender (renderComponent (list), "program_selector_unknown_number");

    // A number the bank has still selects it, and its description replaces the words.
    const int typed = storedProgram (4);
    for (auto digit : juce::String (typed))
        press (digit - '0');
    press (SelectorParts::enterKey);
    pumpMessages (30);
    EXPECT_EQ (selects (1), (std::vector<std::pair<int, int>> { { 2, typed } }));
    expectAllAgree (list, 2, typed);
    EXPECT_NE (list.getInfoPanel().getInfoText(), "Program 9999 does not exist");
}

// Favourites of programs and multis the local bank lacks (the instrument may
// hold them: a bank file replaced, an object deleted here) are the musician's:
// they are shown with their numbers, recalled without harm, and written back
// as they were. The file is not damaged.
TEST_F (ProgramSelectorHub, FavouritesOfNumbersTheBankLacksAreKeptShownAndWrittenBack)
{
    const int program = storedProgram (3);
    ASSERT_FALSE (engine().model.programBank->isValidProgram (4100));
    ASSERT_FALSE (engine().model.setupBank->getBank().isValid (4100));

    struct Entry
    {
        int slot, kind, number;
    };
    const Entry entries[] = { { 0, 0, 4100 }, { 1, 0, 65535 }, { 2, 1, 4100 }, { 3, 1, 65535 }, { 4, 0, program }, { 20, 0, 4100 } };
    juce::MemoryBlock stored (96, true);
    for (const auto& e : entries)
    {
        stored[(size_t) e.slot * 3] = (char) e.kind;
        stored[(size_t) e.slot * 3 + 1] = (char) (e.number / 256);
        stored[(size_t) e.slot * 3 + 2] = (char) (e.number % 256);
    }
    const auto favouritesFile = FileMan().getFavouritesFile();
    EngineFixture::writeDataFile (favouritesFile, stored);

    auto& list = openFromBar (2);
    const int channelProgram = engine().getChannelProgram (2);
    list.showFavorites();
    auto& panel = *list.getFavourites().getPanel();
    EXPECT_TRUE (panel.getDamageNotice().isEmpty()) << panel.getDamageNotice();

    for (const auto& e : entries)
    {
        SCOPED_TRACE (e.slot);
        auto& slot = *panel.getSlot (e.slot);
        EXPECT_EQ (slot.objectKind, e.kind);
        EXPECT_EQ (slot.objectNumber, e.number);
        EXPECT_EQ (slot.getDisplay().number, e.number);
        EXPECT_EQ (slot.getDisplay().style, e.kind);
        EXPECT_TRUE (slot.getDisplay().isVisible() || e.slot >= FavoriteCont::numShownSlots);
    }
    saveRender (renderComponent (*hub), "program_favourites_not_in_the_bank");

    // A program the bank lacks selects nothing; the info under the panel says
    // why, as for a typed number, and the channel keeps its program.
    panel.getSlot (0)->beginHold();
    panel.getSlot (0)->cancelHold();
    pumpMessages (40);
    EXPECT_EQ (list.getInfoPanel().getInfoText(), "Program 4100 does not exist");
    EXPECT_TRUE (panel.getSlot (0)->isSelected());
    EXPECT_EQ (engine().getChannelProgram (2), channelProgram);
    EXPECT_TRUE (selects (0).empty());
    saveRender (renderComponent (*hub), "program_favourite_not_in_the_bank_pressed");

    // A multi the bank lacks hands over to the setup selector, which finds nothing to select.
    panel.getSlot (3)->beginHold();
    panel.getSlot (3)->cancelHold();
    const auto multiPanel = [&]() -> FavoriteCont*
    { return hub->getPlayMode() == 2 && hub->getSetupSelector() != nullptr ? hub->getSetupSelector()->getFavourites().getPanel() : nullptr; };
    ASSERT_TRUE (pumpUntil ([&] { return multiPanel() != nullptr && multiPanel()->getSlot (3)->isSelected(); }, 3000));
    auto& multis = *multiPanel();
    EXPECT_EQ (multis.getSlot (3)->objectNumber, 65535);

    // ... and a program the bank lacks pressed there comes back to the
    // program list without becoming the channel's program.
    multis.getSlot (1)->beginHold();
    multis.getSlot (1)->cancelHold();
    ASSERT_TRUE (pumpUntil ([&] { return hub->getPlayMode() == 1 && hub->getProgramList()->getInfoPanel().getInfoText() == "Program 65535 does not exist"; }, 3000));
    EXPECT_EQ (engine().getChannelProgram (2), channelProgram);
    EXPECT_TRUE (selects (0).empty());

    // A favourite assigned through the hold and the popup: the others are
    // written back as the file held them, and nothing is kept as damaged.
    auto& slot = *panel.getSlot (7);
    slot.code = FavBut::longPressCode;
    list.getFavourites().changeListenerCallback (&slot);
    ASSERT_TRUE (hub->isValuePopupShown());
    hub->getValuePopup()->applyValue (program);
    pumpMessages (30);

    auto expected = stored;
    expected[22] = (char) (program / 256);
    expected[23] = (char) (program % 256);
    EXPECT_EQ (fileBytes (favouritesFile), expected);
    EXPECT_FALSE (favouritesFile.getSiblingFile ("Favorites.dat.damaged").exists());
}

TEST_F (ProgramSelectorHub, OpeningKeepsTheChannelsUnsavedEditUntilAProgramIsPicked)
{
    hub = &makeHubAndInstrument();
    const int program = engine().getChannelProgram (4);
    auto* edit = engine().model.programEdits[4];

    // An edit made in the program editor, not yet written.
    auto image = edit->getProgramImage();
    ASSERT_GT (image.getSize(), 40u);
    image[35] = (char) (image[35] ^ 0x5a);
    edit->setProgramImage (image);

    hub->openChannelProgramSelection (4);
    pumpMessages (30);
    EXPECT_EQ (hub->getProgramList()->getGrid().getCurrentId(), program);
    EXPECT_EQ (edit->getProgramImage(), image);

    // Picking another program loads it.
    const int other = storedProgram (3) == program ? storedProgram (4) : storedProgram (3);
    hub->getProgramList()->getGrid().selectId (other, true);
    pumpMessages (30);
    EXPECT_EQ (engine().getChannelProgram (4), other);
    EXPECT_EQ (edit->getProgramImage(), engine().model.programBank->getBank().extractObject (other));
}

TEST_F (ProgramSelectorHub, AMultiFavouriteSwitchesModesOnceAndIsNeverOverwrittenByAHold)
{
    auto& list = openFromBar (0);
    const int setup = engine().model.setupBank->getBank().listObjects (4, 0)[0];
    engine().loadFavourites();
    ASSERT_TRUE (engine().setFavourite (1, 1, setup));
    list.showFavorites();
    auto& slot = *list.getFavourites().getPanel()->getSlot (1);
    ASSERT_EQ (slot.objectKind, 1);

    // The press hands over to multi mode; keeping the button down past the
    // hold time opens no "Program Assign" popup under the setup selector.
    slot.beginHold();
    pumpMessages (40);
    EXPECT_EQ (hub->getPlayMode(), 2);
    pumpMessages (FavBut::holdMilliseconds + 200);
    slot.cancelHold();

    EXPECT_FALSE (hub->isValuePopupShown());
    EXPECT_EQ (engine().getFavourite (1).kind, 1);
    EXPECT_EQ (engine().getFavourite (1).number, setup);
    EXPECT_EQ (modesHeard (*instrument, 1), (std::vector<int> { 2 }));
}

TEST_F (ProgramSelectorHub, AProgramFavouritePressedInTheSetupSelectorIsPressedHereAMomentLater)
{
    hub = &makeHubAndInstrument();
    const int program = storedProgram (6);
    engine().loadFavourites();
    engine().setFavourite (9, 0, program);
    engine().setChannelIndex (1);

    hub->stpSelEvent (EventWords::build (24, 114, 9, 0, program));
    auto* list = hub->getProgramList();
    ASSERT_NE (list, nullptr);
    EXPECT_TRUE (list->getFavourites().isPanelVisible());

    pumpMessages (FavoriteCont::pressDelayMs + 100);
    EXPECT_EQ (selects (1), (std::vector<std::pair<int, int>> { { 1, program } }));
    EXPECT_TRUE (list->getFavourites().getPanel()->getSlot (9)->isSelected());
    expectAllAgree (*list, 1, program);
}

TEST_F (ProgramSelectorHub, ChannelCommandsAndWritesReachTheHub)
{
    auto& list = openFromBar (5);
    const int program = engine().getChannelProgram (5);

    // A program change from the instrument on the followed channel shows on the display.
    const int other = storedProgram (2) == program ? storedProgram (3) : storedProgram (2);
    engine().setChannelProgramAndSend (ChannelParamMap::stripRow (5, ChannelParamMap::programSlot), other, false);
    pumpMessages (30);
    EXPECT_EQ (list.getDisplay().number, other);

    // A written user program is selected in the user list and on the channel.
    auto& bank = engine().model.programBank->getBank();
    bank.insertObject (4100, selectortest::selectorObject ("Written", 400, 3));
    hub->openWriteDialog (true, 11, 5, 4100, 20);
    hub->openWriteDialog (false, 11, 5, 4100, 0);
    pumpMessages (30);
    EXPECT_TRUE (list.getBankButtons()[1]->isLit());
    EXPECT_EQ (engine().getChannelProgram (5), 4100);

    // Another screen closes it.
    hub->openScreen (MainComp::mixerScreen, true);
    EXPECT_FALSE (list.isVisible());
    EXPECT_FALSE (hub->isProgramListShown());
}

namespace
{
/** How the hub shows a button: the colour of its caption (of the pixels the
    caption changes, the one it changes most: a glyph's solid middle) and of
    its face beside the caption. */
struct ShownButton
{
    juce::uint32 caption, face; // ARGB
};

ShownButton shownButton (MainComp& hub, DovBut& button)
{
    const auto area = hub.getLocalArea (&button, button.getLocalBounds());
    const auto caption = button.getCaption();
    const auto shown = renderComponent (hub).getClippedImage (area);
    button.setText ({});
    const auto bare = renderComponent (hub).getClippedImage (area);
    button.setText (caption);

    juce::Colour strongest;
    int largest = 0;

    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
        {
            const auto a = shown.getPixelAt (x, y), b = bare.getPixelAt (x, y);
            const int change = std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());

            if (change > largest)
            {
                largest = change;
                strongest = a;
            }
        }

    return { strongest.getARGB(), shown.getPixelAt (6, shown.getHeight() / 2).getARGB() };
}
} // namespace

// ORGAN's caption is drawn as every other category's: it reads as chosen
// (lit) only while ORGAN is the chosen category, at every window size.
TEST_F (ProgramSelectorHub, TheOrganCaptionIsLitOnlyWhileOrganIsTheChosenCategory)
{
    auto& list = openFromBar (0);
    auto& categories = list.getCategoryButtons();
    auto& piano = *categories[1];
    auto& clav = *categories[3];
    auto& organ = *categories[4];
    ASSERT_EQ (organ.getCaption(), "ORGAN");

    for (const auto& [name, size] : hubSizes())
    {
        SCOPED_TRACE (name);
        hub->setSize (size.x, size.y);
        pumpMessages (20);
        ASSERT_TRUE (hub->isProgramListShown());

        // PIANO chosen: ORGAN is shown as plain as CLAV, in a white caption.
        clickAt (piano, { 10.0f, 17.0f });
        ASSERT_TRUE (piano.isLit());
        EXPECT_FALSE (organ.isLit());
        const auto plain = shownButton (*hub, clav);
        const auto lit = shownButton (*hub, piano);
        EXPECT_EQ (plain.caption, 0xffffffffu);
        EXPECT_NE (lit.face, plain.face);
        const auto organPlain = shownButton (*hub, organ);
        EXPECT_EQ (organPlain.caption, plain.caption);
        EXPECT_EQ (organPlain.face, plain.face);
        saveRender (renderComponent (*hub), "program_selector_piano_chosen_" + name);

        // ORGAN chosen: it is lit as PIANO was, and PIANO is plain again.
        clickAt (organ, { 10.0f, 17.0f });
        ASSERT_TRUE (organ.isLit());
        EXPECT_FALSE (piano.isLit());
        const auto organLit = shownButton (*hub, organ), pianoPlain = shownButton (*hub, piano);
        EXPECT_EQ (organLit.caption, lit.caption);
        EXPECT_EQ (organLit.face, lit.face);
        EXPECT_EQ (pianoPlain.caption, plain.caption);
        EXPECT_EQ (pianoPlain.face, plain.face);
        EXPECT_EQ (selectortest::numbersOf (list.getGrid().getListedIds()),
                   selectortest::numbersOf (engine().model.programBank->getBank().listObjects (2, 4)));
        saveRender (renderComponent (*hub), "program_selector_organ_chosen_" + name);
    }
}
