/*
 * Tests the library's push button and its text-entry dialog. Small listener structs log each
 * callback as a "name:..." string into one shared array, so a single comparison checks the order,
 * the count and the values of every report. Buttons are pressed by calling mouseDown directly.
 * Dialog layout is checked through the bounds of its parts after each setRequest call.
 */
#include <gtest/gtest.h>

#include "librarian/LibBut.h"
#include "librarian/TextInputCont.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"

using namespace testsupport;

namespace
{
// Logs each click as "name:caption:id". It keeps a pointer to the array, so the array must outlive
// the listener.
struct LibButLog : LibButListener
{
    juce::String name;
    juce::StringArray* log;
    LibButLog (juce::String n, juce::StringArray& l) : name (std::move (n)), log (&l) {}
    void libButtonClicked (LibBut* b, int id) override { log->add (name + ":" + b->caption + ":" + juce::String (id)); }
};

// Logs each answer as "name:request/button" into the shared array.
struct TextAnswerLog : textmsgListener
{
    juce::String name;
    juce::StringArray* log;
    TextAnswerLog (juce::String n, juce::StringArray& l) : name (std::move (n)), log (&l) {}
    void textInputFinished (int request, int button) override { log->add (name + ":" + juce::String (request) + "/" + juce::String (button)); }
};

// Sends only a mouse-down at (5, 5) with the given mouse button and no release, because the press
// alone is what reports.
void pressLibBut (juce::Component& c, juce::ModifierKeys::Flags button)
{
    c.mouseDown (mouseEventAt (c, { 5.0f, 5.0f }, 1, juce::ModifierKeys (button)));
}
} // namespace

// Adding A twice must still give one report per press. Each press reports B before A, and left and
// right presses both report.
TEST (LibBut, EveryPressReportsOnceToEachListenerLastAddedFirst)
{
    juce::StringArray log;
    LibButLog a ("A", log), b ("B", log);
    LibBut button ("SAVE", 1209, 12.0f);
    // A new button is 60 by 40 before any bounds are set.
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 60, 40));

    button.addListener (&a);
    button.addListener (&b);
    button.addListener (&a);

    pressLibBut (button, juce::ModifierKeys::leftButtonModifier);
    pressLibBut (button, juce::ModifierKeys::rightButtonModifier);
    // The release, wherever it happens, reports nothing.
    button.mouseUp (mouseEventAt (button, { 500.0f, 500.0f }));

    // Four lines come from two presses reaching two distinct listeners.
    EXPECT_EQ (log, (juce::StringArray { "B:SAVE:1209", "A:SAVE:1209", "B:SAVE:1209", "A:SAVE:1209" }));
}

TEST (LibBut, DrawsBodyAndEndCapWithTheCaptionCentred)
{
    LibBut button ("A caption much too long for the button", 1, 12.0f);
    button.setButtonBounds (0, 0, 150, 34);
    const auto background = juce::Colour (0xff102030);
    const auto image = renderComponent (button, background);
    saveRender (image, "librarian_button");

    // With a height of 34, row 17 is the vertical middle. The over-long caption must not stop the
    // body being drawn.
    EXPECT_NE (image.getPixelAt (3, 17), background);   // body, 0 to 100, centred vertically
    EXPECT_EQ (image.getPixelAt (3, 3), background);    // above it: transparent
    EXPECT_EQ (image.getPixelAt (120, 17), background); // between body and cap
    // With a width of 150, the cap spans x = 145 to 149, so x = 147 lies inside it.
    EXPECT_NE (image.getPixelAt (147, 17), background); // the cap over the last 5 pixels

    LibBut empty ({}, 2, 12.0f);
    empty.setButtonBounds (0, 0, 100, 34);
    const auto plain = renderComponent (empty, background);
    empty.caption = "DONE";
    const auto captioned = renderComponent (empty, background);
    // Counts differing pixels along the middle row. Any difference shows the caption set after
    // construction was drawn.
    int differing = 0;
    for (int x = 0; x < 100; ++x)
        differing += plain.getPixelAt (x, 17) != captioned.getPixelAt (x, 17) ? 1 : 0;
    EXPECT_GT (differing, 0);
}

TEST (TextInputCont, RowsOfTwoOrThreeButtonsAreCentred)
{
    TextInputCont dialog;
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 600, 400));
    EXPECT_TRUE (dialog.getOkButton().isVisible());
    EXPECT_FALSE (dialog.getCancelButton().isVisible());
    EXPECT_FALSE (dialog.getNoButton().isVisible());

    dialog.setRequest ("Arrangement name:", "Untitled", "CANCEL", "OK", {}, 1207);
    // Two 100-wide buttons with a 20 gap span 220, so the row starts at (600 - 220) / 2 = 190 and
    // OK sits at 190 + 120 = 310.
    EXPECT_EQ (dialog.getCancelButton().getBounds(), juce::Rectangle<int> (190, 116, 100, 34));
    EXPECT_EQ (dialog.getOkButton().getBounds(), juce::Rectangle<int> (310, 116, 100, 34));
    EXPECT_FALSE (dialog.getNoButton().isVisible());
    EXPECT_EQ (dialog.getEditor().getBounds(), juce::Rectangle<int> (160, 64, 280, 24));
    EXPECT_EQ (dialog.getPrompt().getBounds(), juce::Rectangle<int> (20, 24, 560, 30));
    EXPECT_EQ (dialog.getEditor().getText(), "Untitled");
    EXPECT_EQ (dialog.getPrompt().getText(), "Arrangement name:");

    dialog.setRequest ("Save changes?", {}, "CANCEL", "YES", "NO", 1205);
    // Three buttons span 340, so the row starts at (600 - 340) / 2 = 130, giving 130, 250 and 370.
    EXPECT_EQ (dialog.getCancelButton().getX(), 130);
    EXPECT_EQ (dialog.getNoButton().getX(), 250);
    EXPECT_EQ (dialog.getOkButton().getX(), 370);
    EXPECT_EQ (dialog.getOkButton().caption, "YES");

    // A hidden Cancel leaves OK where the row puts it.
    dialog.setRequest ("Notice", {}, {}, "OK", {}, 1);
    EXPECT_FALSE (dialog.getCancelButton().isVisible());
    // 310 matches the two-button row, so the hidden Cancel still counts in the row's width.
    EXPECT_EQ (dialog.getOkButton().getX(), 310);

    // Too narrow: the row starts left of the edge.
    dialog.setSize (200, 200);
    // At width 200, (200 - 220) / 2 = -10.
    EXPECT_EQ (dialog.getCancelButton().getX(), -10);

    dialog.setSize (600, 400);
    dialog.setRequest ("Save changes?", {}, "CANCEL", "YES", "NO", 1205);
    saveRender (renderComponent (dialog), "librarian_text_entry");
}

TEST (TextInputCont, OnlyTheButtonsAnswerWithTheLastRequestId)
{
    juce::StringArray log;
    TextAnswerLog first ("first", log), second ("second", log);
    TextInputCont dialog;
    dialog.addListener (&first);
    dialog.addListener (&second);
    dialog.addListener (&first);
    dialog.setVisible (true);

    dialog.setRequest ("Rename Pad:", "Pad", "CANCEL", "OK", {}, 1203);
    // The second request replaces the first, so answers carry 1204 and never 1203.
    dialog.setRequest ("Delete Pad ?", {}, "CANCEL", "OK", {}, 1204);

    // Typing, Return and Escape neither answer nor close.
    dialog.getEditor().insertTextAtCaret ("x");
    dialog.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    dialog.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // The dialog returns false for Return, leaving the key unconsumed.
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    dialog.mouseDown (mouseEventAt (dialog, { 5.0f, 300.0f }));
    EXPECT_TRUE (log.isEmpty());
    EXPECT_TRUE (dialog.isVisible());

    pressLibBut (dialog.getOkButton(), juce::ModifierKeys::leftButtonModifier);
    pressLibBut (dialog.getOkButton(), juce::ModifierKeys::leftButtonModifier);
    pressLibBut (dialog.getCancelButton(), juce::ModifierKeys::leftButtonModifier);
    // OK answers 1201 and Cancel 1202. Each press reports to "second" then "first", once each,
    // even though "first" was added twice.
    EXPECT_EQ (log, (juce::StringArray { "second:1204/1201", "first:1204/1201", "second:1204/1201", "first:1204/1201", "second:1204/1202", "first:1204/1202" }));
    EXPECT_TRUE (dialog.isVisible());

    dialog.dismiss();
    EXPECT_FALSE (dialog.isVisible());
    // dismiss hides the dialog and parks it at (-100, -100) with a size of 50 by 50.
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (-100, -100, 50, 50));
}
