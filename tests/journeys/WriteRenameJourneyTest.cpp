// The WRITE dialog's RENAME box in the real window, typed into from the
// computer keyboard without a click in the box first.
#include "journeys/JourneyFixture.h"
#include "program_editor/ProgramEdit.h"
#include "transfer/WriteSnd.h"
#include "widgets/LCD_Comp.h"
#include "widgets/RenameCnt.h"

using namespace testsupport;

namespace
{
using WriteJourney = JourneyFixture;
} // namespace

// RENAME opens a box that has the keyboard at once: ENTER applies what was
// typed, ESCAPE leaves the name as it was, and the on-screen key pad does not
// take the keyboard away from the box.
TEST_F (WriteJourney, TheRenameBoxTakesTheKeysEnterAppliesEscapeCancels)
{
    auto& app = startConnected ("write_rename");
    ASSERT_TRUE (app.waitFor ([&] { return engine().getChannelProgram (0) == instrument->getChannelProgram (0); }));

    ASSERT_TRUE (app.click (hub().getMixer()->getHeader().getProgramSlot (0)));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isProgramListShown(); }));
    ASSERT_TRUE (app.click (*hub().getProgramList()->getEditButton()));
    ASSERT_TRUE (app.waitFor ([&] { return hub().getProgramEditor() != nullptr && hub().getProgramEditor()->isShowing(); }));
    ASSERT_TRUE (app.click (*JourneyDriver::findButton (*hub().getProgramEditor(), ProgramEdit::writeId)));
    ASSERT_TRUE (app.waitFor ([&] { return hub().isWriteDialogShown() && hub().getWriteDialog()->isShowing(); }));
    auto& dialog = *hub().getWriteDialog();
    auto& display = *dialog.getDisplay();
    const auto original = display.name;

    // RENAME, then keys: no click in the box.
    const auto openBox = [&]() -> RenameCnt*
    {
        if (! app.click (*dialog.getButton (2)) || ! app.waitFor ([&] { return dialog.isRenamePanelOpen() && dialog.getRenamePanel()->isShowing(); }))
            return nullptr;
        auto* box = dialog.getRenamePanel();
        EXPECT_TRUE (app.waitFor ([&] { return box->editor->hasKeyboardFocus (false); })) << "the box has the keyboard";
        return box;
    };

    auto* opened = openBox();
    ASSERT_NE (opened, nullptr);
    auto& box = *opened;
    app.pressKey (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0)); // all of the old name
    app.typeText ("Night Pad");
    EXPECT_EQ (box.editor->getText(), "Night Pad");
    app.screenshot ("typed");
    app.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (app.waitFor ([&] { return ! dialog.isRenamePanelOpen(); }));
    EXPECT_EQ (display.name, "Night Pad") << "ENTER applies";
    EXPECT_NE (display.name, original);
    app.screenshot ("applied");

    opened = openBox();
    ASSERT_NE (opened, nullptr);
    auto& second = *opened;
    EXPECT_EQ (second.editor->getText(), "Night Pad");
    app.typeText (" Two");
    EXPECT_EQ (second.editor->getText(), "Night Pad Two");
    app.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (app.waitFor ([&] { return ! dialog.isRenamePanelOpen(); }));
    EXPECT_EQ (display.name, "Night Pad") << "ESCAPE keeps the name";
    EXPECT_TRUE (hub().isWriteDialogShown()) << "ESCAPE closes the box only";

    // The key pad's keys and its Keyboard button leave the keys to the box.
    opened = openBox();
    ASSERT_NE (opened, nullptr);
    auto& third = *opened;
    ASSERT_TRUE (app.click (*third.keyboardButton));
    auto& pad = *dialog.getKeyPad();
    ASSERT_TRUE (app.waitFor ([&] { return pad.isShowing(); }));
    ASSERT_TRUE (app.click (*pad.findKey ("X")));
    ASSERT_TRUE (app.waitFor ([&] { return third.editor->getText() == "Night PadX"; })) << third.editor->getText();
    EXPECT_TRUE (app.waitFor ([&] { return third.editor->hasKeyboardFocus (false); }));
    app.typeText ("y");
    EXPECT_EQ (third.editor->getText(), "Night PadXy");
    app.screenshot ("key_pad");
    app.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (app.waitFor ([&] { return ! dialog.isRenamePanelOpen(); }));
    EXPECT_EQ (display.name, "Night PadXy");
    EXPECT_FALSE (pad.isVisible());
}
