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
struct WriteJourney : public JourneyFixture
{
    /** RENAME clicked, and the box open with the keyboard, no click in it.
        The windowing system here sometimes hands in focus news late, and
        JUCE then gives the keyboard to the window itself: such an opening is
        closed with the box's Cancel and tried again (as typeInto clicks a
        field again). Without the box taking the keys no try succeeds. */
    RenameCnt* openBox (JourneyDriver& app, WriteSnd& dialog)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (! JourneyDriver::waitForFocus (app.getWindow()) || ! app.click (*dialog.getButton (2))
                || ! app.waitFor ([&] { return dialog.isRenamePanelOpen() && dialog.getRenamePanel()->isShowing(); }))
                return nullptr;

            auto* box = dialog.getRenamePanel();
            JourneyDriver::takeInWindowEvents (app.getWindow());

            if (app.waitFor ([box] { return box->editor->hasKeyboardFocus (false); }, 1000))
                return box;

            lostToWindow += juce::Component::getCurrentlyFocusedComponent() == &app.getWindow() ? 1 : 0;
            if (! app.click (*box->cancelButton) || ! app.waitFor ([&] { return ! dialog.isRenamePanelOpen(); }))
                return nullptr;
        }

        return nullptr;
    }

    /** Keys to the focused box; false when the focus left it on the way. */
    static bool typeIntoFocusedBox (JourneyDriver& app, RenameCnt& box, const juce::String& text)
    {
        for (auto character : text)
        {
            if (! box.editor->hasKeyboardFocus (false))
                return false;
            app.typeText (juce::String::charToString (character));
        }
        return true;
    }

    /** Return pressed in the box: the box stays open with the keyboard and
        its text as it was (no line added), and the WRITE dialog stays. Late
        focus news may hand the keyboard to the window itself on the way (see
        openBox): the box is then clicked to take it back and Return pressed
        again. Were it Return that gave the keyboard away, no try succeeds. */
    static ::testing::AssertionResult returnDoesNothing (JourneyDriver& app, WriteSnd& dialog, RenameCnt& box, const juce::String& text)
    {
        if (box.editor->getText() != text)
            return ::testing::AssertionFailure() << "the box holds \"" << box.editor->getText() << "\" before Return";

        for (int attempt = 0; attempt < 3; ++attempt)
        {
            const int caret = box.editor->getCaretPosition();
            app.pressKey (juce::KeyPress (juce::KeyPress::returnKey));

            // What a Return key does reaches the owner through a posted message: give it time.
            if (app.waitFor ([&] { return ! dialog.isRenamePanelOpen() || dialog.getRenamePanel() != &box; }, 300))
                return ::testing::AssertionFailure() << "Return closed the box";
            if (box.editor->getText() != text || box.editor->getCaretPosition() != caret)
                return ::testing::AssertionFailure() << "Return changed the text to \"" << box.editor->getText() << "\"";
            if (! dialog.isShowing())
                return ::testing::AssertionFailure() << "Return closed the WRITE dialog";
            if (box.isShowing() && box.editor->hasKeyboardFocus (false))
                return ::testing::AssertionSuccess();
            if (! box.isShowing() || juce::Component::getCurrentlyFocusedComponent() != &app.getWindow())
                return ::testing::AssertionFailure() << "the box lost the keyboard on Return";

            if (! app.click (*box.editor) || ! app.waitFor ([&] { return box.editor->hasKeyboardFocus (false); }))
                return ::testing::AssertionFailure() << "the box lost the keyboard to the window and did not take it back";
        }

        return ::testing::AssertionFailure() << "the box lost the keyboard to the window on Return, three times";
    }

    /** Channel 1's program, as the instrument has it, in the program editor,
        and its WRITE dialog opened from there; null when a step failed. */
    WriteSnd* openWriteDialogOfChannelOne (JourneyDriver& app)
    {
        if (! app.waitFor ([&] { return engine().getChannelProgram (0) == instrument->getChannelProgram (0); })
            || ! openChannelOneProgramEditor (app)
            || ! app.click (*JourneyDriver::findButton (*hub().getProgramEditor(), ProgramEdit::writeId))
            || ! app.waitFor ([&] { return hub().isWriteDialogShown() && hub().getWriteDialog()->isShowing(); }))
            return nullptr;

        return hub().getWriteDialog();
    }

    /** The journey started on-line with channel 1's WRITE dialog open (in written). */
    void startWithWriteDialog (const juce::String& journeyName)
    {
        startConnected (journeyName);
        written = openWriteDialogOfChannelOne (*driver);
        ASSERT_NE (written, nullptr);
    }

    /** openBox on the dialog, saying why when the box never had the keyboard. */
    ::testing::AssertionResult boxOpened (RenameCnt*& box)
    {
        box = openBox (*driver, *written);
        if (box != nullptr)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the box never had the keyboard (" << lostToWindow << " tries lost it to the window)";
    }

    /** The box opened anew on the text opensWith and the keys typed into it
        (after all of the old text when replacing). Focus news can also come
        late while typing; such an opening is cancelled and tried again, as
        openBox does. */
    ::testing::AssertionResult openAndType (RenameCnt*& box, const juce::String& opensWith, const juce::String& keys, bool replacing = false)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (auto opened = boxOpened (box); ! opened)
                return opened;
            if (box->editor->getText() != opensWith)
                return ::testing::AssertionFailure() << "the box opened on \"" << box->editor->getText() << "\"";
            if (replacing)
                driver->pressKey (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
            if (typeIntoFocusedBox (*driver, *box, keys))
                return ::testing::AssertionSuccess();
            if (! driver->click (*box->cancelButton) || ! driver->waitFor ([this] { return ! written->isRenamePanelOpen(); }))
                return ::testing::AssertionFailure() << "the box lost the keyboard and would not close";
        }

        return ::testing::AssertionFailure() << "the box lost the keyboard while typing, three times";
    }

    /** The name as the box opens on it: without the blanks it is held padded with. */
    static juce::String shownName (const LCD_Comp& display)
    {
        return display.name.substring (0, 16).trimCharactersAtEnd (" ");
    }

    WriteSnd* written = nullptr;
    int lostToWindow = 0;
};
} // namespace

// RENAME opens a box that has the keyboard at once: Return does nothing (OK
// or the key pad's Enter applies what was typed), ESCAPE leaves the name as
// it was, and the on-screen key pad does not take the keyboard away from the box.
TEST_F (WriteJourney, TheRenameBoxTakesTheKeysReturnDoesNothingEscapeCancels)
{
    ASSERT_NO_FATAL_FAILURE (startWithWriteDialog ("write_rename"));
    auto& app = *driver;
    auto& dialog = *written;
    auto& display = *dialog.getDisplay();
    const auto original = display.name;

    // RENAME, then keys: no click in the box.
    RenameCnt* box = nullptr;
    ASSERT_TRUE (openAndType (box, shownName (display), "Night Pad", true));
    EXPECT_EQ (box->editor->getText(), "Night Pad");
    app.screenshot ("typed");
    ASSERT_TRUE (returnDoesNothing (app, dialog, *box, "Night Pad"));
    EXPECT_EQ (display.name, original) << "Return applies nothing";
    app.screenshot ("return_pressed");
    ASSERT_TRUE (app.click (*box->okButton));
    ASSERT_TRUE (app.waitFor ([&] { return ! dialog.isRenamePanelOpen(); }));
    EXPECT_EQ (display.name, "Night Pad") << "OK applies";
    app.screenshot ("applied");

    ASSERT_TRUE (openAndType (box, "Night Pad", " Two"));
    EXPECT_EQ (box->editor->getText(), "Night Pad Two");
    app.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (app.waitFor ([&] { return ! dialog.isRenamePanelOpen(); }));
    EXPECT_EQ (display.name, "Night Pad") << "ESCAPE keeps the name";
    EXPECT_TRUE (hub().isWriteDialogShown()) << "ESCAPE closes the box only";

    // The key pad's keys and its Keyboard button leave the keys to the box.
    ASSERT_TRUE (boxOpened (box));
    ASSERT_TRUE (app.click (*box->keyboardButton));
    auto& pad = *dialog.getKeyPad();
    ASSERT_TRUE (app.waitFor ([&] { return pad.isShowing(); }));
    ASSERT_TRUE (app.click (*pad.findKey ("X")));
    ASSERT_TRUE (app.waitFor ([&] { return box->editor->getText() == "Night PadX"; })) << box->editor->getText();
    ASSERT_TRUE (app.waitFor ([&] { return box->editor->hasKeyboardFocus (false); }));
    ASSERT_TRUE (typeIntoFocusedBox (app, *box, "y"));
    EXPECT_EQ (box->editor->getText(), "Night PadXy");
    app.screenshot ("key_pad");
    ASSERT_TRUE (returnDoesNothing (app, dialog, *box, "Night PadXy"));
    EXPECT_TRUE (pad.isVisible()) << "Return leaves the key pad as it is";
    EXPECT_EQ (display.name, "Night Pad");
    ASSERT_TRUE (app.click (*pad.findKey ("Enter")));
    ASSERT_TRUE (app.waitFor ([&] { return ! dialog.isRenamePanelOpen(); }));
    EXPECT_EQ (display.name, "Night PadXy") << "the key pad's Enter applies";
    EXPECT_FALSE (pad.isVisible());
}

// The box opens on the name as it reads, without the blanks names are held
// padded with, so that keys typed add to it; WRITE sends it padded again.
TEST_F (WriteJourney, TypedKeysAddToTheNameAndTheInstrumentGetsItPadded)
{
    ASSERT_NO_FATAL_FAILURE (startWithWriteDialog ("write_rename_append"));
    auto& app = *driver;
    auto& dialog = *written;
    auto& display = *dialog.getDisplay();
    const auto shown = shownName (display);
    ASSERT_GE (display.name.length(), 16) << "the name is held padded";
    ASSERT_LE (shown.length(), 14) << display.name;

    RenameCnt* box = nullptr;
    ASSERT_TRUE (openAndType (box, shown, " X"));
    EXPECT_EQ (box->editor->getText(), shown + " X");
    app.screenshot ("typed_after_the_name");
    ASSERT_TRUE (returnDoesNothing (app, dialog, *box, shown + " X"));
    ASSERT_TRUE (app.click (*box->okButton));
    ASSERT_TRUE (app.waitFor ([&] { return ! dialog.isRenamePanelOpen(); }));
    EXPECT_EQ (display.name, shown + " X");

    const int destination = dialog.getDestination();
    instrument->midi().clearReceived();
    ASSERT_TRUE (app.click (*dialog.getButton (0))); // WRITE
    ASSERT_TRUE (app.waitFor ([&] { return ! hub().isWriteDialogShown() || dialog.getStatusText().isNotEmpty(); }, 8000));
    ASSERT_FALSE (hub().isWriteDialogShown()) << dialog.getStatusText();

    juce::MemoryBlock nameField;
    for (const auto& m : instrument->midi().getReceived (SimulatedInstrument::Kind::objectMessage))
        if (m.bytes.getSize() == 31 && (juce::uint8) m.bytes[11] == 0x11)
            nameField = juce::MemoryBlock (static_cast<const char*> (m.bytes.getData()) + 12, 18);
    const auto padded = (shown + " X").paddedRight (' ', 16);
    juce::MemoryBlock expected (padded.toRawUTF8(), 16);
    expected.append ("\0\0", 2);
    EXPECT_EQ (nameField, expected) << "the name field of the name write";
    EXPECT_EQ (engine().model.programBank->getBank().getObjectName (destination).trimEnd(), shown + " X");
}
