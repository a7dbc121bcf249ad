#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/RenameCnt.h"

TEST (RenameCnt, LaysOutTheEditorAndItsThreeButtons)
{
    RenameCnt panel (40, 60, "Grand Piano");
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
    EXPECT_EQ (img.getPixelAt (100, 25), juce::Colour (0xff221414)) << "between the editor and the buttons";
}

TEST (RenameCnt, TypingStopsAtSixteenCharactersAndReturnAddsNothing)
{
    RenameCnt panel (10, 10, "ABCDEFGHIJKLMNOP");

    auto& editor = *panel.editor;
    editor.moveCaretToEnd();
    editor.keyPressed (juce::KeyPress ('Q', 0, 'Q'));
    EXPECT_EQ (editor.getText(), "ABCDEFGHIJKLMNOP");

    editor.setText ("Name", false);
    editor.moveCaretToEnd();
    editor.keyPressed (juce::KeyPress ('x', 0, 'x'));
    EXPECT_EQ (editor.getText(), "Namex");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (editor.getText(), "Namex");
    EXPECT_EQ (editor.getText().indexOfChar ('\n'), -1);

    // a longer text set by the owner is not cut
    RenameCnt longer (0, 0, "Seventeen chars!!");
    EXPECT_EQ (longer.editor->getText().length(), 17);
}
