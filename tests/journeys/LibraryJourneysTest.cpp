/*
 * Three library journeys, each begun connected to the simulated instrument and driven with the
 * mouse through JourneyDriver, with results checked both in the program and on the instrument. An
 * arrangement of sixteen channel programs is stored, two channels are changed, and it is applied
 * back. Preset bank slots are saved to a bank file through a replaced file dialog, the program
 * restarts and the file is loaded back. A library with a stray trailing byte is read, kept beside
 * under another name, extended, then cleared, across restarts. Helpers open the manager, find
 * buttons by id, answer the name dialog and click list rows at computed positions.
 */
#include "journeys/JourneyFixture.h"
#include "librarian/ArrangementLibrary.h"
#include "librarian/DovFile.h"
#include "librarian/LibClass.h"
#include "librarian/LibBut.h"
#include "librarian/Lib_Manager_Comp.h"
#include "librarian/Lib_Manager_Win.h"
#include "librarian/Plugin_Bank.h"
#include "librarian/Plugin_File.h"
#include "librarian/TextInputCont.h"

using namespace testsupport;

namespace
{
struct LibraryJourney : public JourneyFixture
{
    void TearDown() override
    {
        // Journey 8 installs a dialog runner; removing it here keeps a later test from reusing
        // that file choice.
        FileMan::setDialogRunner (nullptr);
        JourneyFixture::TearDown();
    }

    /** The library manager, opened from the bar's icon. */
    Lib_Manager_Comp& openManager (JourneyDriver& app)
    {
        // Returning only once the manager is showing and focused means keys typed in later steps
        // reach its window, not the main one.
        EXPECT_TRUE (app.click (*hub().getAppBar()->getIcon()));
        EXPECT_TRUE (app.waitFor ([&] { return hub().getLibraryManager() != nullptr && hub().getLibraryManager()->isShowing(); }));
        // A new window takes the keyboard focus from the old one.
        auto* window = hub().getLibraryManager();
        EXPECT_TRUE (JourneyDriver::waitForFocus (*window));
        return *window->getManager();
    }

    static LibBut& buttonOf (const juce::OwnedArray<LibBut>& buttons, int id)
    {
        for (auto* b : buttons)
            if (b->getId() == id)
                return *b;
        // An unknown id records a failure but still returns a reference, the first button, so the
        // caller's expression goes on.
        ADD_FAILURE() << "no button " << id;
        return *buttons.getFirst();
    }

    /** Answers the name dialog: the text typed over what it proposes, then OK. */
    static void answerName (JourneyDriver& app, TextInputCont& dialog, const juce::String& name)
    {
        // These ASSERTs return only from this helper; the calling test keeps running after one
        // fails.
        ASSERT_TRUE (app.waitFor ([&] { return dialog.isShowing(); }));
        ASSERT_TRUE (app.typeInto (dialog.getEditor(), name));
        ASSERT_TRUE (app.click (dialog.getOkButton()));
        ASSERT_TRUE (app.waitFor ([&] { return ! dialog.isShowing(); }));
    }

    static ::testing::AssertionResult clickRow (JourneyDriver& app, LibraryRowList& list, int row)
    {
        // For example, first visible row 3, wanted row 5, height 20: visible 2, so the click lands
        // at x 60, y 2*20+10 = 50.
        const int visible = row - list.getFirstVisibleRow();
        if (visible < 0 || visible >= list.getVisibleRows())
            return ::testing::AssertionFailure() << "row " << row << " is not in view";
        return app.click (list, { 60, visible * list.getRowHeight() + list.getRowHeight() / 2 });
    }

    std::array<int, 16> channelPrograms()
    {
        std::array<int, 16> programs {};
        for (int channel = 0; channel < 16; ++channel)
            programs[(size_t) channel] = engine().getChannelProgram (channel);
        return programs;
    }

    std::array<int, 16> instrumentPrograms()
    {
        std::array<int, 16> programs {};
        for (int channel = 0; channel < 16; ++channel)
            programs[(size_t) channel] = instrument->getChannelProgram (channel);
        return programs;
    }
};
} // namespace

// 7. The sixteen channels stored as an arrangement, changed, and the
// arrangement applied again: the instrument plays the stored programs.
TEST_F (LibraryJourney, AStoredArrangementAppliedBackSetsTheInstrumentsChannels)
{
    // Distinct programs per channel make a change on two channels show as a different array.
    auto& app = startConnected ("journey7", playDistinctPrograms);
    const auto stored = channelPrograms();
    // The program and the instrument must agree before the arrangement is stored, or the final
    // check would prove nothing.
    ASSERT_EQ (stored, instrumentPrograms());

    auto& manager = openManager (app);
    auto& page = *manager.getLibraryPage();
    auto& list = page.getList();
    const int entriesBefore = list.getNumEntries();
    app.screenshot ("library");

    ASSERT_TRUE (app.click (buttonOf (manager.getLibraryButtons(), LibClass::addCurrentRequest)));
    ASSERT_NE (page.getDialog(), nullptr);
    answerName (app, *page.getDialog(), "Journey Set");
    ASSERT_EQ (list.getNumEntries(), entriesBefore + 1);
    // The row is remembered here and clicked again after the manager is reopened.
    const int row = list.getNumEntries() - 1; // a new entry comes last
    EXPECT_EQ (entryName (*list.getEntry (row)).trim(), "Journey Set");
    app.screenshot ("arrangement_stored");

    ASSERT_TRUE (app.click (*manager.getTabButtons()[0])); // DONE
    ASSERT_TRUE (app.waitFor ([&] { return hub().getLibraryManager() == nullptr; }));

    // Two channels get other programs in the program selector.
    for (int channel : { 0, 5 })
    {
        ASSERT_TRUE (app.click (hub().getMixer()->getHeader().getProgramSlot (channel)));
        ASSERT_TRUE (app.waitFor ([&] { return hub().isProgramListShown() && hub().getProgramList()->getFollowedChannel() == channel; }));
        auto& grid = hub().getProgramList()->getGrid();
        // The first listed program from the top row that differs from the stored one is chosen, so
        // the click really changes the channel.
        int index = grid.getTopRow();
        while (grid.getListedIds()[index] == stored[(size_t) channel])
            ++index;
        const int other = grid.getListedIds()[index];
        ASSERT_TRUE (clickCard (app, grid, index));
        // The wait is on the instrument, so it passes only once the program change has reached it.
        ASSERT_TRUE (app.waitFor ([&] { return instrument->getChannelProgram (channel) == other; }));
    }
    ASSERT_NE (instrumentPrograms(), stored);
    app.screenshot ("channels_changed");

    // The stored arrangement, selected and applied.
    auto& again = openManager (app);
    auto& againList = again.getLibraryPage()->getList();
    ASSERT_TRUE (clickRow (app, againList, row));
    // Applying the selected row must set every channel again, the two changed ones included.
    ASSERT_TRUE (app.click (buttonOf (again.getLibraryButtons(), 1206))); // APPLY
    ASSERT_TRUE (app.waitFor ([&] { return instrumentPrograms() == stored; })) << "the instrument plays the stored programs";
    EXPECT_EQ (channelPrograms(), stored);
    app.screenshot ("arrangement_applied");
}

// 8. Slots of the preset bank saved as a bank file, the program quit and
// started again, the file loaded: the slots are back.
TEST_F (LibraryJourney, ASavedPresetBankLoadedAfterARestartBringsItsSlotsBack)
{
    const auto bankFile = TestEnvironment::makeTempFolder ("bank").getChildFile ("Journey.fxb");
    // Every file dialog is answered with the same temporary file, so saving and loading both use
    // it without a window.
    FileMan::setDialogRunner ([bankFile] (const FileMan::DialogRequest&) { return std::optional<juce::File> (bankFile); });

    auto& app = startConnected ("journey8", playDistinctPrograms);

    // The preset bank page has no tab in this program (its tab stays hidden):
    // it is opened here as that tab would open it, and used with the mouse.
    auto& manager = openManager (app);
    manager.showPresetBankPage (true);
    auto* page = manager.getPresetBankPage();
    ASSERT_NE (page, nullptr);
    auto* slots = &page->getList();

    // Slots 0 and 3 take the current program under a typed name; the others stay as they are.
    for (auto [slot, name] : { std::pair<int, const char*> { 0, "Journey Slot A" }, { 3, "Journey Slot D" } })
    {
        ASSERT_TRUE (clickRow (app, *slots, slot));
        ASSERT_TRUE (app.click (buttonOf (manager.getPresetBankButtons(), 1216))); // SET CURRENT
        answerName (app, *page->getDialog(), name);
        EXPECT_EQ (slots->getSlotName (slot).trim(), name);
    }
    app.screenshot ("slots_set");

    const auto& bank = engine().plugBank;
    // The slot data is read before saving so the reloaded bank can be compared byte for byte.
    juce::MemoryBlock savedA, savedD;
    ASSERT_TRUE (bank.getProgramData (0, savedA));
    ASSERT_TRUE (bank.getProgramData (3, savedD));

    ASSERT_TRUE (app.click (buttonOf (manager.getPresetBankButtons(), 1209))); // SAVE BANK
    ASSERT_TRUE (app.waitFor ([&] { return bankFile.existsAsFile(); }));

    ASSERT_TRUE (app.click (*manager.getTabButtons()[0])); // DONE
    ASSERT_TRUE (app.waitFor ([&] { return hub().getLibraryManager() == nullptr; }));
    // The fake backend and the instrument outlive the window, so the next start finds the same
    // instrument.
    app.quitByCloseIcon();

    // Started again; the slots are renamed, then the bank file loaded.
    app.start();
    ASSERT_TRUE (app.waitFor ([&] { return hub().getAboutPanel() == nullptr; }));
    auto& reopened = openManager (app);
    reopened.showPresetBankPage (true);
    page = reopened.getPresetBankPage();
    ASSERT_NE (page, nullptr);
    slots = &page->getList();

    // Renaming slot 0 first gives loading something to undo, and makes the bank unsaved so LOAD
    // BANK asks.
    ASSERT_TRUE (clickRow (app, *slots, 0));
    ASSERT_TRUE (app.click (buttonOf (reopened.getPresetBankButtons(), 1203))); // RENAME
    answerName (app, *page->getDialog(), "Something Else");
    EXPECT_EQ (slots->getSlotName (0).trim(), "Something Else");

    // LOAD BANK asks first whether the renamed slot is to be saved: NO.
    ASSERT_TRUE (app.click (buttonOf (reopened.getPresetBankButtons(), 1211))); // LOAD BANK
    ASSERT_TRUE (app.waitFor ([&] { return page->getDialog()->isShowing(); }));
    EXPECT_EQ (page->getDialog()->getPrompt().getText(), "Save changes?");
    app.screenshot ("save_changes_question");
    ASSERT_TRUE (app.click (page->getDialog()->getNoButton()));
    // Declining the save keeps the rename out, and loading the file brings the saved name back.
    ASSERT_TRUE (app.waitFor ([&] { return slots->getSlotName (0).trim() == "Journey Slot A"; })) << slots->getSlotName (0);
    EXPECT_EQ (slots->getSlotName (3).trim(), "Journey Slot D");

    juce::MemoryBlock loadedA, loadedD;
    ASSERT_TRUE (engine().plugBank.getProgramData (0, loadedA));
    ASSERT_TRUE (engine().plugBank.getProgramData (3, loadedD));
    EXPECT_EQ (loadedA, savedA);
    EXPECT_EQ (loadedD, savedD);
    app.screenshot ("bank_loaded");
}

// 9. One stray byte after the default library's arrangements: the library
// shows them all and says so, a new one is added, and after a restart all
// six are there with the old file beside. Cleared, it stays cleared.
TEST_F (LibraryJourney, ADamagedLibraryLosesNothingAndAClearedOneStaysClearedAfterARestart)
{
    // The damaged image is written before the program starts, so it is read at start-up.
    auto damaged = getBuiltInLibraryImage();
    damaged.append ("x", 1);
    const auto library = getLibraryFile (FileMan());
    ASSERT_TRUE (library.getParentDirectory().createDirectory());
    ASSERT_TRUE (library.replaceWithData (damaged.getData(), damaged.getSize()));

    auto& app = startConnected ("journey9");
    const auto names = [] (LibClass& page)
    {
        juce::StringArray n;
        for (const auto* entry : page.getList().getEntries())
            n.add (entryName (*entry));
        return n;
    };

    {
        auto& manager = openManager (app);
        auto& page = *manager.getLibraryPage();
        // Five entries still arrive despite the stray byte, and the page asks with its notice
        // before anything else.
        EXPECT_EQ (page.getList().getNumEntries(), 5);
        ASSERT_TRUE (page.isAsking());
        EXPECT_TRUE (page.getDialog()->getPrompt().getText().startsWith ("Library.v73xx_arrlib is damaged: 5 arrangements were read."));
        app.screenshot ("damaged_library_told");
        ASSERT_TRUE (app.click (page.getDialog()->getOkButton()));
        ASSERT_TRUE (app.waitFor ([&] { return ! page.isAsking(); }));

        ASSERT_TRUE (app.click (buttonOf (manager.getLibraryButtons(), LibClass::addCurrentRequest)));
        answerName (app, *page.getDialog(), "Journey Set");
        ASSERT_TRUE (app.click (*manager.getTabButtons()[0])); // DONE
        ASSERT_TRUE (app.waitFor ([&] { return hub().getLibraryManager() == nullptr; }));
    }
    app.quitByCloseIcon();

    juce::MemoryBlock kept;
    // Quitting saved the library afresh and kept the damaged one beside it, unchanged byte for
    // byte.
    ASSERT_TRUE (library.getSiblingFile ("Library (damaged).v73xx_arrlib").loadFileAsData (kept));
    EXPECT_EQ (kept, damaged);

    app.start();
    ASSERT_TRUE (app.waitFor ([&] { return hub().getAboutPanel() == nullptr; }));
    {
        auto& manager = openManager (app);
        auto& page = *manager.getLibraryPage();
        EXPECT_FALSE (page.isAsking());
        // Five read from the damaged file plus the one added, the added one last.
        ASSERT_EQ (page.getList().getNumEntries(), 6);
        EXPECT_EQ (names (page)[5], "Journey Set");

        ASSERT_TRUE (app.click (buttonOf (manager.getLibraryButtons(), LibClass::clearAllRequest)));
        ASSERT_TRUE (app.waitFor ([&] { return page.isAsking(); }));
        ASSERT_TRUE (app.click (page.getDialog()->getNoButton()));
        // Only an empty list passes this wait, whatever the question's answer otherwise does.
        ASSERT_TRUE (app.waitFor ([&] { return page.getList().getNumEntries() == 0; }));
        ASSERT_TRUE (app.click (*manager.getTabButtons()[0])); // DONE
        ASSERT_TRUE (app.waitFor ([&] { return hub().getLibraryManager() == nullptr; }));
    }
    app.quitByCloseIcon();

    app.start();
    ASSERT_TRUE (app.waitFor ([&] { return hub().getAboutPanel() == nullptr; }));
    auto& manager = openManager (app);
    EXPECT_FALSE (manager.getLibraryPage()->isAsking());
    // After a restart the cleared library reads as empty, without a question, and is not filled
    // again with the built-in arrangements.
    EXPECT_EQ (manager.getLibraryPage()->getList().getNumEntries(), 0);
    app.screenshot ("cleared_library_after_restart");
}
