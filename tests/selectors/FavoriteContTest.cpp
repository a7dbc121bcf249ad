/*
 * Tests the favourites panel against the engine's shared favourites store and the file behind it.
 * The file holds 32 three-byte entries: a kind byte, then the number's high and low bytes. The
 * tests cover whole, damaged and unreadable files, failed saves, slot display, layout and
 * scheduled presses. Each test writes raw bytes with fileWith, then resets or restarts the engine
 * so the store is read again, and builds one or two FavoriteCont panels over that engine. A panel
 * takes the store's entries when shown, and storeFavourite writes the whole file.
 */
#include "selectors/FavoriteCont.h"
#include "selectors/SelectorTestSupport.h"
#include "support/ChangeCounter.h"
#include "support/FailingReads.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/WidgetRender.h"

using namespace selectortest;
using testsupport::EngineFixture;

namespace
{
// Helpers that write favourites files byte by byte and pick existing bank numbers, so that entries
// name real programs and setups.
struct Favourites : public EngineTest
{
    static juce::File favouritesFile() { return FileMan().getFavouritesFile(); }

    /** A favourites file whose entry i is (kind, number) as given, the rest 0. */
    static juce::MemoryBlock fileWith (std::initializer_list<std::tuple<int, int, int>> entries, size_t size = 96)
    {
        // Zero-filled, so every slot not named keeps kind 0 and number 0. With the default size
        // that is 32 slots of 3 bytes.
        juce::MemoryBlock bytes (size, true);
        for (auto [slot, kind, number] : entries)
        {
            // Slot s starts at byte 3*s. For example, slot 5 with number 300 fills bytes 15 to 17
            // with the kind, 1 and 44.
            bytes[(size_t) slot * 3] = (char) kind;
            bytes[(size_t) slot * 3 + 1] = (char) (number / 256);
            bytes[(size_t) slot * 3 + 2] = (char) (number % 256);
        }
        return bytes;
    }

    /** The engine started again over the files it left. */
    void restart()
    {
        // The old engine is shut down before the new one starts, so the new one reads the files as
        // they stand on disk.
        engine->shutdownEngine();
        engine = startEngine();
    }

    // listObjects (4, 0) is the full listing used as the reference throughout these tests.
    int firstProgram() const { return engine->model.programBank->getBank().listObjects (4, 0)[0]; }
    int lastProgram() const { return engine->model.programBank->getBank().listObjects (4, 0).getLast(); }
    int firstSetup() const { return engine->model.setupBank->getBank().listObjects (4, 0)[0]; }
};
} // namespace

TEST_F (Favourites, AStoredFavouriteIsWrittenWholeAndSurvivesARestart)
{
    // Entries in the hidden slots 20 to 31 are kept as they are.
    EngineFixture::writeDataFile (favouritesFile(), fileWith ({ { 20, 1, firstSetup() }, { 31, 0, firstProgram() } }));
    // The restart makes the engine load the file just written rather than keep the store it
    // already held.
    restart();
    const int user = lastProgram();
    // A number of at least 256 makes the high byte non-zero, so the byte order is actually
    // checked.
    ASSERT_GE (user, 256);

    {
        // The panel is scoped so it is gone before the file is read back. storeFavourite returns
        // whether the save succeeded.
        FavoriteCont panel (engine.get(), 0);
        EXPECT_TRUE (panel.storeFavourite (5, 0, user));
    }

    const auto saved = fileBytes (favouritesFile());
    ASSERT_EQ (saved.getSize(), 96u);
    EXPECT_EQ (saved, fileWith ({ { 5, 0, user }, { 20, 1, firstSetup() }, { 31, 0, firstProgram() } }));
    // Slot 5 occupies bytes 15 to 17, so the high byte sits at 16 and the low byte at 17.
    EXPECT_EQ ((juce::uint8) saved[16], user / 256);
    EXPECT_EQ ((juce::uint8) saved[17], user % 256);
    // A well-formed file gets no kept copy beside it.
    EXPECT_FALSE (FileMan().getDataFile ("Favorites.dat.damaged").exists());

    restart();
    // A panel of kind 1 reads the same store. Slots 20 and 31 are reachable through getSlot even
    // though only 20 slots are laid out visible.
    FavoriteCont panel (engine.get(), 1);
    panel.show (0, 0, 1024, 700);
    EXPECT_TRUE (panel.getDamageNotice().isEmpty());
    EXPECT_EQ (panel.getSlot (5)->objectNumber, user);
    EXPECT_EQ (panel.getSlot (5)->objectKind, 0);
    EXPECT_EQ (panel.getSlot (20)->objectNumber, firstSetup());
    EXPECT_EQ (panel.getSlot (31)->objectNumber, firstProgram());
}

TEST_F (Favourites, DamagedFilesOfEverySizeLoadTheirWholeEntriesAndAreSavedWhole)
{
    const int program = firstProgram(), setup = firstSetup();

    // The sizes sit around the 3-byte boundaries and around 96: empty, partial entries, one or two
    // bytes short or over, and far over.
    for (size_t size : { 0u, 1u, 2u, 3u, 4u, 50u, 94u, 95u, 97u, 98u, 200u, 4096u })
    {
        SCOPED_TRACE ((int) size);
        juce::MemoryBlock content (size);
        for (size_t i = 0; i < size; ++i)
        {
            // Entries alternate between program kind 0 and setup kind 1, each written as kind,
            // high, low. A size that is not a multiple of 3 ends in a partial entry.
            const auto entry = i / 3;
            const int number = entry % 2 == 0 ? program : setup;
            const int bytes[] = { (int) (entry % 2), number / 256, number % 256 };
            content[i] = (char) bytes[i % 3];
        }

        EngineFixture::writeDataFile (favouritesFile(), content);
        // Dropping the loaded store makes the next panel read the file again.
        engine->favourites.reset();

        FavoriteCont panel (engine.get(), 0);
        panel.show (0, 0, 1024, 700);
        // Only whole entries count, capped at 32. Size 95 gives 31, 97 gives 32, and 4096 gives
        // 32.
        const int whole = (int) juce::jmin ((size_t) 32, size / 3);

        for (int slot = 0; slot < 32; ++slot)
            EXPECT_EQ (panel.getSlot (slot)->objectNumber, slot < whole ? (slot % 2 == 0 ? program : setup) : 0) << slot;

        // Told; the next save keeps the old file beside and writes the proper 96 bytes.
        const auto keep = FileMan::keptCopyNameFor (favouritesFile());
        EXPECT_EQ (panel.getDamageNotice(), "Favorites.dat is damaged. The old file is kept as " + keep.getFileName() + " at the next save.");
        // Storing a favourite triggers the save that keeps the damaged file beside the new one.
        ASSERT_TRUE (panel.storeFavourite (0, 0, program));
        EXPECT_EQ (fileBytes (keep), content);
        const auto saved = fileBytes (favouritesFile());
        ASSERT_EQ (saved.getSize(), 96u);
        // Slot 0 was just overwritten, so the comparison starts at byte 3. For example, size 50
        // keeps 16 whole entries, and bytes 3 to 47 must match the old content.
        const size_t kept = (size_t) whole * 3;
        if (kept > 3)
        {
            EXPECT_EQ (juce::MemoryBlock (saved.begin() + 3, kept - 3), juce::MemoryBlock (content.begin() + 3, kept - 3));
        }
        // Everything after the whole entries, including any partial last entry, is written back as
        // zero.
        for (size_t i = juce::jmax ((size_t) 3, kept); i < 96; ++i)
            EXPECT_EQ (saved[i], 0) << i;
    }
}

TEST_F (Favourites, EveryEntryIsKeptAndOnlyAnUnknownKindIsDamage)
{
    const int program = firstProgram(), setup = firstSetup();
    // The case relies on 12572 not being a valid program, so that entry names a number the bank
    // lacks.
    ASSERT_FALSE (engine->model.programBank->isValidProgram (12572));
    // Unknown numbers with known kinds are not damage. Kinds 7 and 9 are, and the notice counts
    // them as 2.
    const auto lacking = fileWith ({ { 0, 0, 12572 }, { 1, 0, program }, { 3, 1, 8000 }, { 4, 1, setup }, { 5, 0, 65535 } });
    const auto unknownKinds = fileWith ({ { 1, 0, program }, { 2, 7, 3 }, { 4, 1, setup }, { 5, 9, 0 } });

    struct Case
    {
        const char* what;
        juce::MemoryBlock content;
        juce::String notice;
    };
    const Case cases[] = {
        { "numbers the banks lack", lacking, {} },
        { "kinds of neither sort", unknownKinds,
          "Favorites.dat is damaged: 2 favorites are neither a Program nor a Multi. "
          "The old file is kept as Favorites.dat.damaged at the next save." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clearing the data folder removes the kept copy from the previous case, so the file
        // counts at the end belong to this case alone.
        FileMan().getDataFolder().deleteRecursively();
        EngineFixture::writeDataFile (favouritesFile(), c.content);
        // Forces the panels below to read this case's file instead of the previous store.
        engine->favourites.reset();

        FavoriteCont programs (engine.get(), 0), multis (engine.get(), 1);
        programs.show (0, 0, 1024, 700);

        for (int slot = 0; slot < 32; ++slot)
        {
            // Each expected entry is read straight from the written bytes, with number = high*256
            // + low. For example, bytes 255, 255 give 65535.
            const auto* entry = static_cast<const juce::uint8*> (c.content.getData()) + slot * 3;
            EXPECT_EQ (programs.getSlot (slot)->objectKind, entry[0]) << slot;
            EXPECT_EQ (programs.getSlot (slot)->objectNumber, entry[1] * 256 + entry[2]) << slot;
        }

        EXPECT_EQ (programs.getDamageNotice(), c.notice);
        // The render's file name is the case text with spaces turned into underscores.
        testsupport::saveRender (testsupport::renderComponent (programs), juce::String ("favourites_") + juce::String (c.what).replace (" ", "_"));

        // Once: neither the other panel nor the next showing tells it again.
        multis.show (0, 0, 1024, 700);
        EXPECT_TRUE (multis.getDamageNotice().isEmpty());
        programs.show (0, 0, 1024, 700);
        EXPECT_TRUE (programs.getDamageNotice().isEmpty());

        // The next save writes every entry back as it was; a damaged file is kept beside, once.
        ASSERT_TRUE (multis.storeFavourite (6, 1, setup));
        auto expected = c.content;
        expected[18] = 1;
        expected[19] = (char) (setup / 256);
        expected[20] = (char) (setup % 256);
        EXPECT_EQ (fileBytes (favouritesFile()), expected);
        // The kept copy exists only when the case reported damage.
        EXPECT_EQ (FileMan().getDataFile ("Favorites.dat.damaged").exists(), c.notice.isNotEmpty());

        if (c.notice.isNotEmpty())
        {
            EXPECT_EQ (fileBytes (FileMan().getDataFile ("Favorites.dat.damaged")), c.content);
        }

        ASSERT_TRUE (multis.storeFavourite (7, 1, setup));
        // A second save must not keep another copy. A clean case leaves one matching file, a
        // damaged one leaves the file plus its single kept copy.
        EXPECT_EQ (FileMan().getDataFolder().getNumberOfChildFiles (juce::File::findFiles, "Favorites*"), c.notice.isEmpty() ? 1 : 2);
    }
}

// A favourites file that cannot be opened is told in the panel as one that
// could not be read, not as damage. A favourite stored in this run shows, and
// is not written over the file: no failed save is told, nothing kept beside.
TEST_F (Favourites, AFavouritesFileThatCannotBeOpenedIsToldAndNotWrittenOver)
{
    const auto content = fileWith ({ { 0, 1, firstSetup() }, { 1, 0, firstProgram() } });
    EngineFixture::writeDataFile (favouritesFile(), content);
    engine->favourites.reset();
    // The panel is created inside the scope where reads fail and used after that scope ends.
    std::unique_ptr<FavoriteCont> panel;

    {
        // While this object lives, opening the named file fails, and its counter records that the
        // attempt was made.
        const testsupport::FailingReads refused (juce::StringArray (favouritesFile().getFileName()));
        panel = std::make_unique<FavoriteCont> (engine.get(), 0);
        // Proves the panel really tried to read the file rather than skipping it.
        ASSERT_GT (refused.failed.load(), 0);
    }

    panel->show (0, 0, 1024, 700);
    EXPECT_EQ (panel->getDamageNotice(), "Favorites.dat could not be read: no favorites are shown. "
                                         "Changes to the favorites in this run are not saved over the file.");

    for (int slot = 0; slot < 32; ++slot)
        EXPECT_EQ (panel->getSlot (slot)->objectNumber, 0) << slot;

    testsupport::saveRender (testsupport::renderComponent (*panel), "favourites_not_read");

    // The store succeeds in memory and reports no failed save, although the file is left
    // untouched.
    EXPECT_TRUE (panel->storeFavourite (5, 0, lastProgram()));
    EXPECT_FALSE (panel->didLastSaveFail());
    EXPECT_EQ (panel->getSlot (5)->objectNumber, lastProgram());
    EXPECT_EQ (fileBytes (favouritesFile()), content) << "written over";
    // With nothing pending, the shutdown below also leaves the file as it was.
    EXPECT_FALSE (engine->hasUnsavedFavourites());
    EXPECT_EQ (FileMan().getDataFolder().getNumberOfChildFiles (juce::File::findFiles, "Favorites*"), 1);

    engine->shutdownEngine();
    EXPECT_EQ (fileBytes (favouritesFile()), content);
}

// Numbers the banks lack show as numbers, whatever the readers give for them.
TEST_F (Favourites, ANumberTheBankLacksShowsItsNumber)
{
    // setBounds is used without show, so the slot is set directly instead of being read from the
    // store.
    FavoriteCont panel (engine.get(), 0);
    panel.setBounds (0, 0, 1024, 700);

    // Each kind is paired with numbers outside the banks, including the largest two-byte value.
    for (auto [kind, number] : { std::pair { 0, 4100 }, std::pair { 0, 65535 }, std::pair { 1, 4100 }, std::pair { 1, 65535 } })
    {
        SCOPED_TRACE (juce::String (kind) + " " + juce::String (number));
        panel.setSlot (0, kind, number);
        const auto& display = panel.getSlot (0)->getDisplay();
        EXPECT_TRUE (display.isVisible());
        EXPECT_EQ (display.number, number);
        EXPECT_EQ (display.style, kind);
        // A number the bank lacks has no name, only whitespace at most.
        EXPECT_TRUE (display.name.trim().isEmpty()) << display.name;
        testsupport::renderComponent (panel);
    }
}

TEST_F (Favourites, ASaveThatFailsKeepsTheOldFileAndSaysSoUntilOneSucceeds)
{
    FavoriteCont panel (engine.get(), 0);
    // A first successful save gives a file to compare against.
    ASSERT_TRUE (panel.storeFavourite (1, 0, 300));
    const auto before = fileBytes (favouritesFile());

    {
        // An 8-byte file size limit makes the 96-byte write fail while this object lives.
        testsupport::ScopedFileSizeLimit fullDisk (8);
        EXPECT_FALSE (panel.storeFavourite (2, 0, 301));
    }

    EXPECT_TRUE (panel.didLastSaveFail());
    EXPECT_EQ (fileBytes (favouritesFile()), before);
    EXPECT_EQ (panel.getSlot (2)->objectNumber, 301); // kept for the next save

    panel.show (0, 0, 1024, 700);
    const auto failed = testsupport::renderComponent (panel);
    testsupport::saveRender (failed, "favourites_save_failed");

    // The next successful save writes every entry held in memory, including the one whose save had
    // failed.
    EXPECT_TRUE (panel.storeFavourite (3, 1, 5));
    EXPECT_FALSE (panel.didLastSaveFail());
    EXPECT_EQ (fileBytes (favouritesFile()), fileWith ({ { 1, 0, 300 }, { 2, 0, 301 }, { 3, 1, 5 } }));
}

TEST_F (Favourites, SlotsShowTheirKindAndPaintingReadsNoFile)
{
    const int program = firstProgram();
    const int setup = firstSetup();
    EngineFixture::writeDataFile (favouritesFile(), fileWith ({ { 0, 0, program }, { 1, 1, setup } }));

    FavoriteCont panel (engine.get(), 0);
    panel.setBounds (0, 0, 1024, 700);
    // Kind 2 is set in the store directly, and reloadFavourites then copies it into the slots.
    engine->setFavourite (2, 2, 9); // a kind of neither sort, set in memory
    panel.reloadFavourites();

    const auto& programs = *engine->model.programBank;
    auto& programDisplay = panel.getSlot (0)->getDisplay();
    EXPECT_TRUE (programDisplay.isVisible());
    EXPECT_EQ (programDisplay.number, program);
    EXPECT_EQ (programDisplay.name, programs.getProgramName (program));
    EXPECT_EQ (programDisplay.category, programs.getCategory (program));
    // The program's second line is the category name derived from its category, and the fourth
    // line is its type name.
    EXPECT_EQ (programDisplay.line2, ObjectBank::getProgramCategoryName (programs.getCategory (program)));
    EXPECT_EQ (programDisplay.line4, programs.getProgramTypeName (program));
    EXPECT_EQ (programDisplay.style, 0);

    auto& setupDisplay = panel.getSlot (1)->getDisplay();
    EXPECT_EQ (setupDisplay.name, engine->model.setupBank->getSetupName (setup));
    EXPECT_EQ (setupDisplay.style, 1);
    // A setup slot fills only its name. The category and type lines stay empty.
    EXPECT_TRUE (setupDisplay.line2.isEmpty() && setupDisplay.line4.isEmpty());

    // An unknown kind leaves the display as it was; an empty slot hides it.
    EXPECT_EQ (panel.getSlot (2)->getDisplay().number, 0);
    EXPECT_EQ (panel.getSlot (2)->objectNumber, 9);
    // Kind 2 leaves the previously shown program in place, while number 0 hides the display.
    panel.setSlot (0, 2, 44);
    EXPECT_EQ (programDisplay.number, program);
    panel.setSlot (0, 0, 0);
    EXPECT_FALSE (programDisplay.isVisible());

    // The file changing under the panel reaches no slot at paint time.
    EngineFixture::writeDataFile (favouritesFile(), fileWith ({ { 1, 0, 77 } }));
    testsupport::renderComponent (panel);
    // Slot 1 still holds the setup, not the 77 from the newly written file.
    EXPECT_EQ (panel.getSlot (1)->objectNumber, setup);
}

TEST_F (Favourites, BothPanelsShareOneStore)
{
    // The two panels differ in their assign control: its label, its format id and, for multis, a
    // maximum of 8191.
    FavoriteCont programs (engine.get(), 0), multis (engine.get(), 1);
    EXPECT_EQ (programs.getAssignControl().getLabel(), "Program Assign");
    EXPECT_EQ (programs.getAssignControl().formatId, 2100);
    EXPECT_EQ (multis.getAssignControl().getLabel(), "Multi Assign");
    EXPECT_EQ (multis.getAssignControl().formatId, 2800);
    EXPECT_EQ (multis.getAssignControl().getMaximum(), 8191);

    ASSERT_TRUE (multis.storeFavourite (4, 1, firstSetup()));
    EXPECT_EQ (programs.getSlot (4)->objectNumber, 0); // not shown yet

    // Showing the panel pulls the entry stored through the other panel.
    programs.show (0, 0, 1024, 700);
    EXPECT_EQ (programs.getSlot (4)->objectNumber, firstSetup());
    EXPECT_EQ (programs.getSlot (4)->objectKind, 1);
}

TEST_F (Favourites, LayoutShowsTwentySlotsAndPlacesExit)
{
    FavoriteCont panel (engine.get(), 0);

    struct Case
    {
        int width, dx;
    };
    // dx is the horizontal shift of the whole slot grid for each width. Only the widest case moves
    // it.
    for (auto c : { Case { 1028, 2 }, Case { 1029, 2 }, Case { 1024, 2 }, Case { 800, 2 }, Case { 1200, 88 } })
    {
        SCOPED_TRACE (c.width);
        panel.show (0, 0, c.width, 700);
        for (int i = 0; i < 32; ++i)
        {
            // Slot i sits in column i%4 and row i/4, on a pitch of 224 by 110. For example, slot 5
            // is at x = 236+dx, y = 144. Slots 20 and up keep their places but are hidden.
            EXPECT_EQ (panel.getSlot (i)->getBounds(),
                       juce::Rectangle<int> (12 + 224 * (i % 4) + c.dx, 34 + 110 * (i / 4), 214, 105))
                << i;
            EXPECT_EQ (panel.getSlot (i)->isVisible(), i < 20) << i;
        }
        // The exit button sits 80 pixels in from the right edge at every width.
        EXPECT_EQ (panel.getExitButton().getBounds(), juce::Rectangle<int> (c.width - 80, 640, 60, 36));
    }

    EXPECT_TRUE (panel.isVisible());
    // The assign control stays hidden until a hold asks for it.
    EXPECT_FALSE (panel.getAssignControl().isVisible());
    testsupport::saveRender (testsupport::renderComponent (panel), "favourites_panel");
}

TEST_F (Favourites, AScheduledPressIsOnePressWithoutTheHold)
{
    FavoriteCont panel (engine.get(), 0);
    auto& slot = *panel.getSlot (6);
    std::vector<int> codes;
    testsupport::ChangeCounter changes (slot);
    // Records the slot's code each time its change broadcast arrives.
    changes.onChange = [&]
    { codes.push_back (slot.code); };

    // Scheduling starts the panel's timer. Calling the callback by hand fires the press, stops the
    // timer and leaves no hold running.
    panel.schedulePress (6);
    EXPECT_TRUE (panel.isTimerRunning());
    panel.timerCallback();
    EXPECT_FALSE (panel.isTimerRunning());
    EXPECT_FALSE (slot.isHolding());

    // The press reaches listeners only when pending messages are delivered, and it arrives as
    // exactly one pressCode.
    slot.dispatchPendingMessages();
    EXPECT_EQ (codes, (std::vector<int> { FavBut::pressCode }));
}
