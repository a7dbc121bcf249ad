/*
 * Tests InfoDescClass on its own, with no engine: showing program and setup info, painting,
 * listener notification, and the editor's OK and Cancel paths. As the tests use them, the first
 * constructor argument picks program or setup kind and the third picks multi-line display. Program
 * panels take their text from description segments built by programSegment. Setup panels take
 * theirs from blocks built by InfoText. Button clicks go through clickButton, which fires the real
 * button and waits for the posted click, so the panel's own handler has run before the next check.
 */
#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/InfoDescClass.h"
#include "widgets/InfoText.h"

using testsupport::mouseEventAt;

namespace
{
// Uses the same entry layout as the engine tests, but can leave out either entry, and the header
// count follows. Passing nullptr gives a segment with no info entry, and reading that clears the
// shown text.
juce::MemoryBlock programSegment (const char* info, bool withOther = true)
{
    juce::MemoryOutputStream out;
    const char header[] = { 1, 2, 3, 4, 5, 6 };
    out.write (header, 6);
    const int n = (withOther ? 1 : 0) + (info != nullptr ? 1 : 0);
    out.writeShortBigEndian ((short) n);
    if (withOther)
    {
        out.writeIntBigEndian (7);
        out.writeShortBigEndian (3);
        out.writeShortBigEndian (2);
        out.write ("vp", 2);
    }
    if (info != nullptr)
    {
        out.writeIntBigEndian (128);
        out.writeShortBigEndian (0);
        out.writeShortBigEndian ((short) strlen (info));
        out.write (info, strlen (info));
    }
    return out.getMemoryBlock();
}

// Prefixes each message with the recorder's name in a shared log, so the order and number of
// notifications across listeners can be compared.
struct InfoRecorder : infoListener
{
    InfoRecorder (juce::String n, juce::StringArray& l) : name (std::move (n)), log (&l) {}
    void infoMessage (InfoDescClass*, juce::String message) override { log->add (name + ":" + message); }
    juce::String name;
    juce::StringArray* log;
};

void clickButton (DovBut& button)
{
    // the click arrives as one posted message, so both the panel and this
    // watcher have run once the flag is seen
    struct Watcher : juce::Button::Listener
    {
        bool done = false;
        void buttonClicked (juce::Button*) override { done = true; }
    } watcher;
    button.getTextButton()->addListener (&watcher);
    button.getTextButton()->triggerClick();
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return watcher.done; }));
    // The watcher lives on the stack, so it must be detached before it goes out of scope.
    button.getTextButton()->removeListener (&watcher);
}
} // namespace

TEST (InfoDescClass, ShowsAProgramInfoOnOneOrSeveralLines)
{
    InfoDescClass oneLine (InfoDescClass::programKind, false, false);
    InfoDescClass severalLines (InfoDescClass::programKind, false, true);
    for (auto* panel : { &oneLine, &severalLines })
        panel->readProgramInfo (programSegment ("Soft@keys"));
    // The stored "@" becomes a space on a one-line panel and a CRLF break on a multi-line one.
    EXPECT_EQ (oneLine.getInfoText(), "Soft keys");
    EXPECT_EQ (severalLines.getInfoText(), "Soft\r\nkeys");
    // the editor may keep its line breaks in its own form: compare what would be stored
    EXPECT_EQ (InfoText::encode (severalLines.getEditor().getText(), InfoText::Kind::program).toString(), "Soft@keys");
    EXPECT_TRUE (severalLines.getEditor().isMultiLine());

    oneLine.readProgramInfo (programSegment (nullptr));
    EXPECT_EQ (oneLine.getInfoText(), "");

    // a setup panel takes no program info, a program panel no setup text
    InfoDescClass setupPanel (InfoDescClass::setupKind, true, true);
    setupPanel.setInfoText (4, "kept");
    // A setup panel ignores a program segment entirely and keeps the text set before.
    setupPanel.readProgramInfo (programSegment ("ignored"));
    EXPECT_EQ (setupPanel.getInfoText(), "kept");
    // Character 200 and the line break both survive the setup block's encoding and decoding.
    setupPanel.readMultiInfo (InfoText::buildSetupInfoBlock (juce::String ("Split") + juce::String::charToString (200) + "\r\nlayer"));
    EXPECT_EQ (setupPanel.getInfoText(), juce::String ("Split") + juce::String::charToString (200) + "\r\nlayer");
    setupPanel.readMultiInfo ({});
    EXPECT_EQ (setupPanel.getInfoText(), "");

    const auto block = InfoText::buildSetupInfoBlock ("x");
    oneLine.setInfoText (2, "program text");
    // A program panel keeps its own text when given a setup block, but it stores a copy of the
    // block, which getSetupInfoCopy returns unchanged.
    oneLine.readMultiInfo (block);
    EXPECT_EQ (oneLine.getInfoText(), "program text");
    EXPECT_EQ (oneLine.getSetupInfoCopy(), block);
}

TEST (InfoDescClass, PaintsTheTextOnItsBackground)
{
    InfoDescClass oneLine (InfoDescClass::programKind, false, false);
    oneLine.setPanelBounds (0, 0, 604, 20);
    oneLine.backgroundColour = 0xff222222;
    oneLine.setInfoText (1, "Program Description");
    // Rendering over a grey backdrop shows where the panel's own fill ends. The pixel at y 18 is
    // still grey, while the pixel at y 8 has the panel colour.
    const auto a = testsupport::renderComponent (oneLine, juce::Colour (0xff808080));
    testsupport::saveRender (a, "info_one_line");
    EXPECT_EQ (a.getPixelAt (300, 8), juce::Colour (0xff222222));
    EXPECT_EQ (a.getPixelAt (300, 18), juce::Colour (0xff808080)) << "the box is 16 high";
    // Bright pixels in this strip can only come from the white text, so more than 20 of them shows
    // the text was drawn.
    int white = 0;
    for (int x = 6; x < 150; ++x)
        for (int y = 0; y < 16; ++y)
            white += a.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;
    EXPECT_GT (white, 20);

    InfoDescClass severalLines (InfoDescClass::setupKind, true, true);
    severalLines.setPanelBounds (0, 0, 238, 80);
    severalLines.backgroundColour = 0xff222222;
    severalLines.setInfoText (3, "First line\r\nSecond line\r\nThird line");
    const auto b = testsupport::renderComponent (severalLines, juce::Colour (0xff808080));
    testsupport::saveRender (b, "info_multi_line");
    // Reports whether any bright pixel lies in rows y0 to y1. The three text lines should fall
    // into the first three bands and leave the area from 45 down empty.
    auto rowHasText = [&b] (int y0, int y1)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = 6; x < 120; ++x)
                if (b.getPixelAt (x, y).getBrightness() > 0.8f)
                    return true;
        return false;
    };
    EXPECT_TRUE (rowHasText (0, 12));
    EXPECT_TRUE (rowHasText (14, 25));
    EXPECT_TRUE (rowHasText (27, 38));
    EXPECT_FALSE (rowHasText (45, 80));
}

TEST (InfoDescClass, APressAsksTheListenersToOpenTheEditorOnlyWhileShowing)
{
    juce::StringArray log;
    InfoRecorder first ("first", log), second ("second", log);
    juce::Component dialog;
    dialog.setSize (320, 400);
    InfoDescClass panel (InfoDescClass::setupKind, false, true);
    dialog.addAndMakeVisible (panel);
    panel.setPanelBounds (10, 200, 320, 100);
    panel.addListener (&first);
    panel.addListener (&second);
    // The listener "first" is added twice. The log below shows it is still told only once.
    panel.addListener (&first);

    panel.mouseDown (mouseEventAt (panel, { 20.0f, 20.0f }));
    EXPECT_EQ (log, juce::StringArray ({ "second:ShowInfoInput", "first:ShowInfoInput" }));
    EXPECT_EQ (panel.getLastMessage(), "ShowInfoInput");

    panel.openEditor (320, 400);
    EXPECT_EQ (panel.getMode(), InfoDescClass::editingMode);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 320, 400));
    EXPECT_TRUE (panel.getEditor().isVisible());
    // In editing mode the panel fills the whole 320 by 400 dialog, with the editor and the two 100
    // by 20 buttons placed inside that area.
    EXPECT_EQ (panel.getEditor().getBounds(), juce::Rectangle<int> (-90, 140, 500, 140));
    EXPECT_EQ (panel.getCancelButton().getBounds(), juce::Rectangle<int> (45, 300, 100, 20));
    EXPECT_EQ (panel.getOkButton().getBounds(), juce::Rectangle<int> (175, 300, 100, 20));
    const auto img = testsupport::renderComponent (panel, juce::Colour (0xff808080));
    testsupport::saveRender (img, "info_editing");
    // The top-left corner, outside the editor, is drawn nearly black over the grey backdrop.
    EXPECT_LT (img.getPixelAt (2, 2).getBrightness(), 0.15f) << "the dialog is dimmed";

    log.clear();
    panel.mouseDown (mouseEventAt (panel, { 5.0f, 5.0f }));
    // While the editor is open, a press tells no listener.
    EXPECT_TRUE (log.isEmpty());

    clickButton (panel.getCancelButton());
    EXPECT_EQ (panel.getMode(), InfoDescClass::showingMode);
    // Cancel restores the bounds the panel had before the editor opened.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (10, 200, 320, 100));
    EXPECT_FALSE (panel.getEditor().isVisible());
}

TEST (InfoDescClass, OkRebuildsTheProgramSegmentAndCancelKeepsTheOldText)
{
    InfoDescClass panel (InfoDescClass::programKind, false, true);
    panel.setSize (320, 100);

    // OK before any description segment: nothing to send, the text is kept
    panel.openEditor (320, 400);
    panel.getEditor().setText ("Typed early");
    clickButton (panel.getOkButton());
    EXPECT_EQ (panel.getInfoText(), "Typed early");
    // OK before any segment is received keeps the typed text but has no segment to rebuild.
    EXPECT_TRUE (panel.getRebuiltSegment().isEmpty());

    panel.readProgramInfo (programSegment ("Old@info"));
    EXPECT_EQ (panel.getInfoText(), "Old\r\ninfo");

    panel.openEditor (320, 400);
    // The editor opens with the current text, whose line break encodes back to "@".
    EXPECT_EQ (InfoText::encode (panel.getEditor().getText(), InfoText::Kind::program).toString(), "Old@info");
    panel.getEditor().setText ("Changed");
    clickButton (panel.getCancelButton());
    // Cancel throws away the typed "Changed".
    EXPECT_EQ (panel.getInfoText(), "Old\r\ninfo");

    // an unchanged text goes back with its line break as "@"
    panel.openEditor (320, 400);
    clickButton (panel.getOkButton());
    EXPECT_EQ (panel.getRebuiltSegment(), programSegment ("Old@info"));

    panel.openEditor (320, 400);
    panel.getEditor().setText ("New\r\ntext");
    clickButton (panel.getOkButton());
    // The rebuilt segment keeps the "vp" entry because programSegment includes it by default.
    EXPECT_EQ (panel.getRebuiltSegment(), programSegment ("New@text"));
}

TEST (InfoDescClass, ASetupPanelSendsTheConfirmedTextOnly)
{
    InfoDescClass panel (InfoDescClass::setupKind, false, true);
    panel.setSize (320, 100);
    // Before any block is read or any text confirmed, a setup panel has no setup info to build.
    EXPECT_TRUE (panel.buildSetupInfo().isEmpty());

    panel.readMultiInfo (InfoText::buildSetupInfoBlock ("Shown@before"));
    panel.openEditor (320, 400);
    panel.getEditor().setText ("typed, then cancelled");
    clickButton (panel.getCancelButton());
    // Cancel leaves the block built from the last text read.
    EXPECT_EQ (panel.buildSetupInfo(), InfoText::buildSetupInfoBlock ("Shown@before"));
    // The setup text never feeds the program segment, so that segment stays empty.
    EXPECT_TRUE (panel.getRebuiltSegment().isEmpty()) << "a setup panel rebuilds no program segment";

    panel.openEditor (320, 400);
    panel.getEditor().setText ("Confirmed");
    clickButton (panel.getOkButton());
    EXPECT_EQ (panel.buildSetupInfo(), InfoText::buildSetupInfoBlock ("Confirmed"));
}
