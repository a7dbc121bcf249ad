/*
 * Tests the preset bank panel on a connected processor: each test builds a Plugin_Bank on the
 * fixture's processor, queues file-dialog answers through ScriptedFileDialogs and answers the
 * panel's own text dialog with answerDialog. Results are read back from the engine's PlugBank,
 * from the dialog's prompt and from files on disk. Several tests release and rebuild the panel to
 * drive the preset bank file: releasing it writes the file, and building one reads the file and
 * may raise a notice at once, so the order of those two steps decides what each test checks.
 */
#include "librarian/Plugin_Bank.h"
#include "librarian/PresetFileFormat.h"
#include "librarian/LibrarianTestSupport.h"
#include "shell/HubTestFixture.h"
#include "support/WidgetRender.h"

using namespace testsupport;

namespace
{
/** A processor, a preset bank panel on it and the file dialogs answered by script. */
struct PresetBankPanel : public ConnectedHubFixture, public PBM_Listener
{
    // The panel is built only after the hub fixture is up, because it needs the processor.
    // Registering the fixture as listener makes each presetBankChanged count in changes. The 900
    // by 550 size gives the layout whose list bounds the first test checks.
    void SetUp() override
    {
        ConnectedHubFixture::SetUp();
        panel = std::make_unique<Plugin_Bank> (*processor);
        panel->addListener (this);
        panel->setSize (900, 550);
    }

    void TearDown() override
    {
        // The panel is released before the hub fixture tears down, so it goes before the processor
        // it was built on and writes its file while that processor still exists.
        panel = nullptr;
        ConnectedHubFixture::TearDown();
    }

    void presetBankChanged (int) override { ++changes; }

    PlugBank& bank() { return engine().plugBank; }
    TextInputCont& dialog() { return *panel->getDialog(); }

    void answer (int button, const juce::String& text = {}) { answerDialog (dialog(), button, text); }

    std::unique_ptr<Plugin_Bank> panel;
    // This member is built with the fixture, before SetUp, so the panel's first file dialogs
    // already go to the script. Its destructor clears both hooks again.
    ScriptedFileDialogs scripted;
    // These references share scripted's queues, so tests can push answers and inspect requests
    // directly.
    std::vector<FileMan::DialogRequest>& dialogs = scripted.requests;
    std::vector<std::optional<juce::File>>& answers = scripted.answers;
    int changes = 0;
};

// Gives the parameter-map row of a channel's program slot, which the tests write to set the live
// arrangement.
int slotProgramRow (int channel) { return ChannelParamMap::stripRow (channel, ChannelParamMap::programSlot); }

juce::MemoryBlock presetBankFileBytes (const juce::File& file)
{
    juce::MemoryBlock content;
    file.loadFileAsData (content);
    return content;
}
} // namespace

// With no row selected, every slot operation must do nothing: no text dialog, no file dialog and
// no change to the bank.
TEST_F (PresetBankPanel, SlotOperationsNeedASelection)
{
    EXPECT_EQ (panel->getList().getBounds(), juce::Rectangle<int> (20, 10, 334, 510));
    const auto before = bank().getBankData();

    panel->askSlotName();
    panel->askRename();
    panel->loadPreset();
    panel->savePreset();
    panel->applySlot();
    EXPECT_FALSE (panel->isAsking());
    EXPECT_TRUE (dialogs.empty());
    EXPECT_EQ (bank().getBankData(), before);
}

TEST_F (PresetBankPanel, SetCurrentStoresTheLiveArrangementUnderAName)
{
    auto& list = panel->getList();
    list.selectRow (20, false);

    // A slot the factory leaves empty is named with dashes: "Untitled" is offered.
    panel->askSlotName();
    EXPECT_EQ (dialog().getPrompt().getText(), "Arrangement name: ");
    EXPECT_EQ (dialog().getEditor().getText(), "Untitled");
    answer (dialogCancel);
    EXPECT_FALSE (panel->isAsking());

    // Each channel gets program 100 + c, so the preview should show 0100 for channel 0 and 0115
    // for channel 15.
    for (int c = 0; c < 16; ++c)
        engine().getParamMap().setValue (slotProgramRow (c), 100 + c);

    panel->askSlotName();
    answer (dialogOk, "Live Set");
    EXPECT_EQ (bank().getProgramName (20).trimEnd(), "Live Set");
    EXPECT_TRUE (list.modified);
    EXPECT_EQ (panel->getPreview().getTitle().trimEnd(), "Live Set");
    EXPECT_EQ (panel->getPreview().getProgramNumbers()[0], "0100");
    EXPECT_EQ (panel->getPreview().getProgramNumbers()[15], "0115");

    // Blanks are a name: they are offered as they stand.
    bank().setProgramName (21, "");
    list.selectRow (21, false);
    panel->askSlotName();
    // An empty name comes back as 24 blanks, which shows that the name field is padded to that
    // width.
    EXPECT_EQ (dialog().getEditor().getText(), juce::String::repeatedString (" ", 24));
    answer (dialogCancel);

    // RENAME offers the name without its blanks; an empty answer keeps it.
    bank().setProgramName (22, "Piano");
    list.selectRow (22, false);
    panel->askRename();
    EXPECT_EQ (dialog().getPrompt().getText(), "Rename Piano:");
    EXPECT_EQ (dialog().getEditor().getText(), "Piano");
    // answerDialog only sets text when it is non-empty, so the editor is cleared here to send an
    // empty answer.
    dialog().getEditor().setText ({});
    answer (dialogOk);
    EXPECT_EQ (bank().getProgramName (22).trimEnd(), "Piano");
    panel->askRename();
    answer (dialogOk, "Grand Piano");
    EXPECT_EQ (bank().getProgramName (22).trimEnd(), "Grand Piano");
}

TEST_F (PresetBankPanel, ApplyMakesTheSlotTheCurrentProgram)
{
    // Slot 3 is given factory data, so the expected channel programs can be unpacked from the same
    // block.
    bank().setProgramData (3, PlugBank::getFactoryProgram (3));
    panel->getList().selectRow (3, false);
    panel->applySlot();
    EXPECT_EQ (processor->getCurrentProgram(), 3);

    juce::Array<int> expected;
    bank().unpackProgram (PlugBank::getFactoryProgram (3), expected);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ (engine().getChannelProgram (c), expected[c]);
}

TEST_F (PresetBankPanel, LoadBankAsksFirstWhenTheSlotsDifferFromThePresetBankFile)
{
    const auto folder = TestEnvironment::makeTempFolder ("banks");
    const auto saved = folder.getChildFile ("Saved");
    juce::MemoryBlock otherBank;
    processor->getStateInformation (otherBank);
    // XOR with 0x55 always changes the byte, so this state is certain to differ from the current
    // one.
    otherBank[27] = (char) (otherBank[27] ^ 0x55);

    struct Case
    {
        const char* what;
        std::function<void()> change;
        bool asks;
    };

    // However the slots came to differ from the file while the panel is
    // open, not only by its own edits, a load must not lose them.
    const Case cases[] = {
        { "the slots as the file holds them", [] {}, false },
        { "a slot renamed by a host", [this]
          { processor->changeProgramName (0, "Elsewhere"); },
          true },
        { "the bank replaced by a host", [this, &otherBank]
          { processor->setStateInformation (otherBank.getData(), (int) otherBank.getSize()); },
          true },
        { "no preset bank file", []
          { FileMan().getPresetBankFile().deleteFile(); },
          true },
    };

    // Each case rebuilds the panel so that the file matches the slots before the change is
    // applied. Clearing dialogs leaves only the requests made by askLoadBank.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        panel = nullptr; // writes the preset bank file
        panel = std::make_unique<Plugin_Bank> (*processor);
        panel->setSize (900, 550);
        c.change();
        dialogs.clear();

        panel->askLoadBank();
        ASSERT_EQ (panel->isAsking(), c.asks);
        if (c.asks)
        {
            EXPECT_EQ (dialog().getPrompt().getText(), "Save changes?");
            EXPECT_TRUE (dialogs.empty());
            answer (dialogCancel);
        }
        else
        {
            ASSERT_EQ (dialogs.size(), 1u);
            EXPECT_EQ (dialogs[0].title, "Load Arrangement Bank");
        }
    }

    // Edited on the panel: asked, and YES with the save dialog cancelled loads nothing.
    panel->getList().selectRow (0, false);
    panel->askRename();
    answer (dialogOk, "Edited Again");
    dialogs.clear();
    panel->askLoadBank();
    EXPECT_EQ (dialog().getPrompt().getText(), "Save changes?");
    // OK asks to save, but no answer is queued, so the save dialog is cancelled and no load dialog
    // follows.
    answer (dialogOk);
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (dialogs[0].title, "Save Arrangement Bank");

    // The first queued file answers the save dialog and the second answers the load dialog, which
    // makes three requests in all. The bank just saved is loaded back, so the name stays and
    // nothing is left modified.
    answers.push_back (saved);
    answers.push_back (saved.withFileExtension (".fxb"));
    panel->askLoadBank();
    answer (dialogOk);
    ASSERT_EQ (dialogs.size(), 3u);
    EXPECT_EQ (dialogs[2].title, "Load Arrangement Bank");
    // 19387 bytes is 187 plus 64 slots of 300 bytes.
    EXPECT_EQ (saved.withFileExtension (".fxb").getSize(), 19387);
    EXPECT_FALSE (panel->getList().modified);
    EXPECT_EQ (bank().getProgramName (0).trimEnd(), "Edited Again");

    // A file that is no bank is told, and the slots stay.
    const auto text = folder.getChildFile ("notes.fxb");
    ASSERT_TRUE (text.replaceWithText ("not a bank"));
    answers.push_back (text);
    panel->askLoadBank();
    // No declines the save question, so the load dialog runs and takes the queued text file.
    answer (dialogNo);
    EXPECT_EQ (dialog().getPrompt().getText(), "notes.fxb is not a bank file.");
    answer (dialogOk);
    EXPECT_EQ (bank().getProgramName (0).trimEnd(), "Edited Again");

    // A damaged one gives the slots it holds whole, and says how many.
    auto cut = presetBankFileBytes (saved.withFileExtension (".fxb"));
    // 187 + 10 * 300 + 150 keeps ten whole slots and half of the eleventh, hence "10 of 64".
    cut.setSize (187 + 10 * 300 + 150);
    const auto damaged = folder.getChildFile ("cut.fxb");
    ASSERT_TRUE (damaged.replaceWithData (cut.getData(), cut.getSize()));
    // These live names show which slots the load overwrote: slot 0 lies within the ten read, slot
    // 40 does not.
    bank().setProgramName (0, "Before Load");
    bank().setProgramName (40, "Stays");
    answers.push_back (damaged);
    panel->askLoadBank();
    ASSERT_TRUE (panel->isAsking());
    answer (dialogNo);
    EXPECT_EQ (dialog().getPrompt().getText(), "cut.fxb is damaged: 10 of 64 slots were read.");
    answer (dialogOk);
    EXPECT_EQ (bank().getProgramName (0).trimEnd(), "Edited Again");
    EXPECT_EQ (bank().getProgramName (40).trimEnd(), "Stays");
}

TEST_F (PresetBankPanel, ADamagedPresetBankFileIsToldReadAsFarAsItGoesAndKeptBeforeItIsWritten)
{
    bank().setProgramName (0, "Filed First");
    bank().setProgramName (50, "Filed Late");
    panel = nullptr; // writes the preset bank file
    const auto bankFile = FileMan().getPresetBankFile();
    auto damaged = presetBankFileBytes (bankFile);
    ASSERT_EQ (damaged.getSize(), 19387u);
    // The cut keeps 40 whole slots plus 17 bytes, so slot 0's filed name is read back while slot
    // 50's is lost.
    damaged.setSize (187 + 40 * 300 + 17);
    ASSERT_TRUE (bankFile.replaceWithData (damaged.getData(), damaged.getSize()));
    bank().setProgramName (0, "Live First");
    bank().setProgramName (50, "Live Late");

    // Building the panel reads the damaged file, so the notice is already up before any user
    // action.
    panel = std::make_unique<Plugin_Bank> (*processor);
    panel->setSize (900, 550);
    ASSERT_TRUE (panel->isAsking());
    EXPECT_EQ (dialog().getPrompt().getText(), "v7310PresetBank.dat is damaged: 40 of 64 slots were read. "
                                               "When the bank is saved, the old file is kept as v7310PresetBank.dat.damaged.");
    saveRender (renderComponent (*panel), "librarian_damaged_preset_bank_notice");
    answer (dialogOk);

    // The slots the file holds whole are read; the others stay as they were.
    EXPECT_EQ (bank().getProgramName (0).trimEnd(), "Filed First");
    EXPECT_EQ (bank().getProgramName (50).trimEnd(), "Live Late");

    panel = nullptr;
    // On release the damaged bytes are kept unchanged beside the file, and the newly written file
    // reads whole.
    EXPECT_EQ (presetBankFileBytes (bankFile.getSiblingFile ("v7310PresetBank.dat.damaged")), damaged);
    juce::MemoryBlock state;
    juce::String problem;
    const auto written = presetBankFileBytes (bankFile);
    EXPECT_EQ (PresetFileFormat::extractBank (written.getData(), written.getSize(), state, problem), PresetFileFormat::BankRead::whole);

    // Read cleanly now: nothing is told, and no second copy is made.
    panel = std::make_unique<Plugin_Bank> (*processor);
    EXPECT_FALSE (panel->isAsking());
    EXPECT_EQ (bank().getProgramName (50).trimEnd(), "Live Late");
    panel = nullptr;
    // Two files match: the bank file and the single .damaged copy.
    EXPECT_EQ (bankFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "v7310PresetBank*"), 2);
}

TEST_F (PresetBankPanel, PresetsLoadIntoAndSaveFromTheSelectedSlot)
{
    const auto folder = TestEnvironment::makeTempFolder ("presets");
    // The path-like name tests that the suggested file name drops separators and dots
    // ("EvilName"), while loading keeps the name whole.
    bank().setProgramName (7, "../../Evil/Name");
    panel->getList().selectRow (7, false);

    answers.push_back (folder.getChildFile ("Saved Slot"));
    panel->savePreset();
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (dialogs[0].title, "Save VST Program");
    EXPECT_EQ (dialogs[0].initialLocation.getFileName(), "EvilName");
    const auto savedFile = folder.getChildFile ("Saved Slot.fxp");
    ASSERT_EQ (savedFile.getSize(), 389);

    panel->getList().selectRow (8, false);
    answers.push_back (savedFile);
    panel->loadPreset();
    EXPECT_EQ (bank().getProgramName (8).trimEnd(), "../../Evil/Name");
    EXPECT_EQ (panel->getPreview().getTitle().trimEnd(), "../../Evil/Name");

    saveRender (renderComponent (*panel), "librarian_preset_bank_panel");
}
