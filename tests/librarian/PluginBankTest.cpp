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
    void SetUp() override
    {
        ConnectedHubFixture::SetUp();
        panel = std::make_unique<Plugin_Bank> (*processor);
        panel->addListener (this);
        panel->setSize (900, 550);
    }

    void TearDown() override
    {
        panel = nullptr;
        ConnectedHubFixture::TearDown();
    }

    void presetBankChanged (int) override { ++changes; }

    PlugBank& bank() { return engine().plugBank; }
    TextInputCont& dialog() { return *panel->getDialog(); }

    void answer (int button, const juce::String& text = {}) { answerDialog (dialog(), button, text); }

    std::unique_ptr<Plugin_Bank> panel;
    ScriptedFileDialogs scripted;
    std::vector<FileMan::DialogRequest>& dialogs = scripted.requests;
    std::vector<std::optional<juce::File>>& answers = scripted.answers;
    int changes = 0;
};

int slotProgramRow (int channel) { return ChannelParamMap::stripRow (channel, ChannelParamMap::programSlot); }
} // namespace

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
    EXPECT_EQ (dialog().getEditor().getText(), juce::String::repeatedString (" ", 24));
    answer (dialogCancel);

    // RENAME offers the name without its blanks; an empty answer keeps it.
    bank().setProgramName (22, "Piano");
    list.selectRow (22, false);
    panel->askRename();
    EXPECT_EQ (dialog().getPrompt().getText(), "Rename Piano:");
    EXPECT_EQ (dialog().getEditor().getText(), "Piano");
    dialog().getEditor().setText ({});
    answer (dialogOk);
    EXPECT_EQ (bank().getProgramName (22).trimEnd(), "Piano");
    panel->askRename();
    answer (dialogOk, "Grand Piano");
    EXPECT_EQ (bank().getProgramName (22).trimEnd(), "Grand Piano");
}

TEST_F (PresetBankPanel, ApplyMakesTheSlotTheCurrentProgram)
{
    bank().setProgramData (3, PlugBank::getFactoryProgram (3));
    panel->getList().selectRow (3, false);
    panel->applySlot();
    EXPECT_EQ (processor->getCurrentProgram(), 3);

    juce::Array<int> expected;
    bank().unpackProgram (PlugBank::getFactoryProgram (3), expected);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ (engine().getChannelProgram (c), expected[c]);
}

TEST_F (PresetBankPanel, LoadBankAsksFirstWhenTheSlotsChanged)
{
    const auto folder = TestEnvironment::makeTempFolder ("banks");
    const auto saved = folder.getChildFile ("Saved");

    // Not modified: the open dialog at once.
    panel->askLoadBank();
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (dialogs[0].title, "Load Arrangement Bank");
    EXPECT_FALSE (panel->isAsking());

    bank().setProgramName (0, "Edited");
    panel->getList().selectRow (0, false);
    panel->askRename();
    answer (dialogOk, "Edited Again");
    ASSERT_TRUE (panel->getList().modified);

    panel->askLoadBank();
    EXPECT_EQ (dialog().getPrompt().getText(), "Save changes?");
    answer (dialogOk); // the save dialog is cancelled: nothing is loaded
    ASSERT_EQ (dialogs.size(), 2u);
    EXPECT_EQ (dialogs[1].title, "Save Arrangement Bank");

    answers.push_back (saved);
    answers.push_back (saved.withFileExtension (".fxb"));
    panel->askLoadBank();
    answer (dialogOk);
    ASSERT_EQ (dialogs.size(), 4u);
    EXPECT_EQ (dialogs[3].title, "Load Arrangement Bank");
    EXPECT_EQ (saved.withFileExtension (".fxb").getSize(), 19387);
    EXPECT_FALSE (panel->getList().modified);
    EXPECT_EQ (bank().getProgramName (0).trimEnd(), "Edited Again");

    // A file that is no bank is told, and the slots stay.
    const auto text = folder.getChildFile ("notes.fxb");
    ASSERT_TRUE (text.replaceWithText ("not a bank"));
    answers.push_back (text);
    panel->askLoadBank();
    EXPECT_EQ (dialog().getPrompt().getText(), "notes.fxb is not a bank file.");
    answer (dialogOk);
    EXPECT_EQ (bank().getProgramName (0).trimEnd(), "Edited Again");
}

TEST_F (PresetBankPanel, PresetsLoadIntoAndSaveFromTheSelectedSlot)
{
    const auto folder = TestEnvironment::makeTempFolder ("presets");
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
