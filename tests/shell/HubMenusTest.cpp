#include "shell/HubTestFixture.h"

#include <deque>

using namespace testsupport;

namespace
{
/** Menus and file dialogs answered from scripts, recording what was shown. */
struct HubMenus : public ConnectedHubFixture
{
    void SetUp() override
    {
        ConnectedHubFixture::SetUp();

        RZ7Class::setMenuRunner ([this] (juce::PopupMenu& menu)
                                 {
                                     juce::StringArray texts;
                                     for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                                         texts.add (it.getItem().isSeparator ? "-" : it.getItem().text);
                                     menusShown.add (texts.joinIntoString ("|"));
                                     const int pick = menuPicks.empty() ? 0 : menuPicks.front();
                                     if (! menuPicks.empty())
                                         menuPicks.pop_front();
                                     return pick;
                                 });

        FileMan::setDialogRunner ([this] (const FileMan::DialogRequest& request) -> std::optional<juce::File>
                                  {
                                      dialogs.push_back (request);
                                      if (dialogAnswers.empty())
                                          return std::nullopt;
                                      auto answer = dialogAnswers.front();
                                      dialogAnswers.pop_front();
                                      return answer;
                                  });
    }

    std::deque<int> menuPicks;
    juce::StringArray menusShown;
    std::deque<std::optional<juce::File>> dialogAnswers;
    std::vector<FileMan::DialogRequest> dialogs;
};

/** What an arrangement holds: the sixteen channel programs, the edit mode and the global rows. */
std::vector<int> arrangementValues (MidiCntrState& engine)
{
    std::vector<int> values;
    for (int channel = 0; channel < 16; ++channel)
        values.push_back (engine.getChannelProgram (channel));
    for (int row = 2304; row < 2314; ++row)
        values.push_back (engine.getParamMap().getValue (row));
    return values;
}
} // namespace

TEST_F (HubMenus, ArrangementSavedByTheMenuLoadsBackIdentically)
{
    auto& hub = makeHub();
    const auto folder = TestEnvironment::makeTempFolder ("arrangements");

    // A live arrangement: programs on several channels, multi mode, setup 3.
    const auto programs = storedPrograms (5);
    ASSERT_EQ (programs.size(), 5u);
    for (int channel : { 0, 4, 15 })
        engine().setChannelProgramAndSend (channel * 16 + 11, programs[(size_t) (channel % 5)], false);
    engine().getParamMap().setValue (2305, 2);
    engine().getParamMap().setValue (2304, 3);
    engine().getParamMap().setValue (2306, 700);
    const auto saved = arrangementValues (engine());

    // Save: the dialog is offered "Untitled"; the answer has no extension and gets the arrangement's.
    menuPicks = { 11 };
    dialogAnswers = { folder.getChildFile ("Live Set") };
    hub.showArrangementMenu();
    ASSERT_EQ (menusShown, juce::StringArray ("Save Current Arragement|Load Arragement"));
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_TRUE (dialogs[0].isSave);
    EXPECT_EQ (dialogs[0].title, "Save Arrangement");
    EXPECT_EQ (dialogs[0].initialLocation.getFileName(), "Untitled");

    const auto file = folder.getChildFile ("Live Set.v73xx_arr");
    ASSERT_TRUE (file.existsAsFile());
    const auto bytes = fileBytes (file);
    ASSERT_EQ (bytes.getSize(), 329u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), 19), "V73xxPluginSettings");

    // Change everything, then load the file back through the menu.
    for (int channel = 0; channel < 16; ++channel)
        engine().setChannelProgramAndSend (channel * 16 + 11, programs[1], false);
    engine().getParamMap().setValue (2305, 1);
    engine().getParamMap().setValue (2304, 9);
    engine().getParamMap().setValue (2306, 1);
    ASSERT_NE (arrangementValues (engine()), saved);

    menuPicks = { 21 };
    dialogAnswers = { file };
    hub.showArrangementMenu();
    ASSERT_EQ (dialogs.size(), 2u);
    EXPECT_FALSE (dialogs[1].isSave);
    EXPECT_EQ (dialogs[1].title, "Load Arrangement");
    EXPECT_EQ (arrangementValues (engine()), saved);

    // Saved again, the file is the same byte for byte.
    menuPicks = { 11 };
    dialogAnswers = { folder.getChildFile ("Again.v73xx_arr") };
    hub.showArrangementMenu();
    EXPECT_EQ (fileBytes (folder.getChildFile ("Again.v73xx_arr")), bytes);

    // The loaded multi mode differs from the play mode: the window returns to the mixer.
    ASSERT_TRUE (pumpUntil ([&] { return ! requests.empty(); }, 1000));
    EXPECT_EQ (requests.back(), (ConnectedHubFixture::ScreenRequest { 113, true, 0, 0, 0 }));
    EXPECT_TRUE (hub.getAppBar()->getButtons()[1]->isLit());
}

TEST_F (HubMenus, ArrangementMenuLeavesEverythingOnCancelOrAForeignFile)
{
    auto& hub = makeHub();
    const auto folder = TestEnvironment::makeTempFolder ("arrangements");
    const auto before = arrangementValues (engine());

    const auto foreign = folder.getChildFile ("notes.v73xx_arr");
    juce::MemoryBlock junk;
    junk.setSize (329, true);
    junk.copyFrom ("V73xxPluginSettingX", 0, 19);
    ASSERT_TRUE (foreign.replaceWithData (junk.getData(), junk.getSize()));

    // Dismissed menu, cancelled dialogs, a file that is gone, a file of another kind.
    menuPicks = { 0, 21, 11, 21, 21 };
    dialogAnswers = { std::nullopt, std::nullopt, folder.getChildFile ("missing.v73xx_arr"), foreign };
    for (int i = 0; i < 5; ++i)
        hub.showArrangementMenu();

    EXPECT_EQ (dialogs.size(), 4u);
    EXPECT_EQ (arrangementValues (engine()), before);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (HubMenus, ApplicationMenuAndChoosers)
{
    auto& hub = makeHub();
    engine().plugBank.setProgramName (processor->getCurrentProgram(), "Stage Set");

    menuPicks = { 1, 2, 3, 3, 10, 0 };
    for (int i = 0; i < 6; ++i)
    {
        hub.showAppMenu();

        if (i == 2)
        {
            EXPECT_TRUE (hub.isAboutShowing()); // "About" opens the panel, a second one closes it
        }
    }

    EXPECT_TRUE (menusShown[0].startsWith ("Load Arrangement|Save Stage Set"));
    EXPECT_TRUE (menusShown[0].endsWith ("|-|About|Quit"));
    EXPECT_FALSE (hub.isAboutShowing());
    EXPECT_EQ (quits, 1);
    EXPECT_TRUE (dialogs.empty()); // its load and save items act on nothing

    // The value chooser's last item is 127; the note chooser answers note numbers.
    menuPicks = { 128, 11, 0, 61, 1, 0 };
    EXPECT_EQ (hub.showValueMenu(), 127);
    EXPECT_EQ (hub.showValueMenu(), 10);
    EXPECT_EQ (hub.showValueMenu(), -1);
    EXPECT_EQ (hub.showNoteMenu(), 60);
    EXPECT_EQ (hub.showNoteMenu(), 0);
    EXPECT_EQ (hub.showNoteMenu(), -1);
    EXPECT_TRUE (menusShown[6].startsWith ("10|20|30|40|50|60|70|80|90|100|110|127"));
    EXPECT_TRUE (menusShown[9].startsWith ("C-1|C#-1|D-1"));
    EXPECT_TRUE (menusShown[9].endsWith ("|G9"));
}
