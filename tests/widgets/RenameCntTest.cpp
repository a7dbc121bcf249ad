/*
 * Checks the rename panel: an editor over a row of Cancel, Keyboard and OK buttons at fixed sizes,
 * a 16-character limit on typing, and what Return and Escape typed into the editor do to the
 * buttons. Clicks are observed through a dovbutListener that records button ids; key effects are
 * posted, so the test pumps messages before reading them.
 */
#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/RenameCnt.h"

#include <vector>

TEST (RenameCnt, LaysOutTheEditorAndItsThreeButtons)
{
    RenameCnt panel (40, 60, "Grand Piano");
    // The button row starts at 26, two below the 24-pixel editor, and splits 216 as 50 + 2 + 112 +
    // 2 + 50.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (40, 60, 216, 44));
    EXPECT_EQ (panel.editor->getBounds(), juce::Rectangle<int> (0, 0, 216, 24));
    EXPECT_EQ (panel.cancelButton->getBounds(), juce::Rectangle<int> (0, 26, 50, 18));
    EXPECT_EQ (panel.keyboardButton->getBounds(), juce::Rectangle<int> (52, 26, 112, 18));
    EXPECT_EQ (panel.okButton->getBounds(), juce::Rectangle<int> (166, 26, 50, 18));
    EXPECT_EQ (panel.okButton->getButtonId(), 1111);
    EXPECT_EQ (panel.cancelButton->getButtonId(), 1113);
    EXPECT_EQ (panel.keyboardButton->getButtonId(), 1114);
    EXPECT_EQ (panel.keyboardButton->getCaption(), "Keyboard");
    EXPECT_EQ (panel.editor->getText(), "Grand Piano");
    EXPECT_FALSE (panel.editor->isMultiLine());

    const auto img = testsupport::renderComponent (panel);
    testsupport::saveRender (img, "rename_panel");
    // Row 25 lies in the 2-pixel gap, so the panel's own colour shows there.
    EXPECT_EQ (img.getPixelAt (100, 25), juce::Colour (0xff221414)) << "between the editor and the buttons";
}

TEST (RenameCnt, TypingStopsAtSixteenCharactersAndReturnAddsNothing)
{
    RenameCnt panel (10, 10, "ABCDEFGHIJKLMNOP");

    auto& editor = *panel.editor;
    editor.moveCaretToEnd();
    // At 16 characters further typing is refused.
    editor.keyPressed (juce::KeyPress ('Q', 0, 'Q'));
    EXPECT_EQ (editor.getText(), "ABCDEFGHIJKLMNOP");

    editor.setText ("Name", false);
    editor.moveCaretToEnd();
    editor.keyPressed (juce::KeyPress ('x', 0, 'x'));
    EXPECT_EQ (editor.getText(), "Namex");
    // The single-line editor takes Return without inserting a line break.
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (editor.getText(), "Namex");
    EXPECT_EQ (editor.getText().indexOfChar ('\n'), -1);

    // a longer text set by the owner is not cut
    RenameCnt longer (0, 0, "Seventeen chars!!");
    EXPECT_EQ (longer.editor->getText().length(), 17);
}

namespace
{
// Records the id of every button click, in order.
struct RenameButtonsHeard : public dovbutListener
{
    void dovButtonClicked (DovBut*, int buttonId) override { ids.push_back (buttonId); }
    std::vector<int> ids;
};
} // namespace

// The editor takes Return and ESCAPE (nothing above it sees them): Return
// reaches none of the buttons, ESCAPE is heard as Cancel.
TEST (RenameCnt, ReturnPressesNoButtonEscapeIsHeardAsCancel)
{
    struct Case
    {
        int keyCode;
        std::vector<int> heard;
    };

    for (const auto& c : { Case { juce::KeyPress::returnKey, {} }, Case { juce::KeyPress::escapeKey, { 1113 } } })
    {
        SCOPED_TRACE (juce::KeyPress (c.keyCode).getTextDescription().toStdString());
        RenameButtonsHeard heard;
        RenameCnt panel (10, 10, "Warm Strings");
        for (auto* b : { panel.okButton, panel.cancelButton, panel.keyboardButton })
            b->addListener (&heard);

        auto& editor = *panel.editor;
        editor.moveCaretToEnd();
        // The editor reports both keys as handled, so nothing above it acts on them.
        EXPECT_TRUE (editor.keyPressed (juce::KeyPress (c.keyCode)));
        testsupport::pumpMessages (50); // the editor posts what the key does

        EXPECT_EQ (heard.ids, c.heard);
        EXPECT_EQ (editor.getText(), "Warm Strings");
        // 12 is the length of Warm Strings: neither key edits the text or moves the caret.
        EXPECT_EQ (editor.getCaretPosition(), 12);
    }
}
