/*
 * Exercises the modal message box: where its text band and two buttons go for a given size, the
 * dark layer it paints over its owner, wrapping and scrolling of long text, and how answers reach
 * listeners. BoxRecorder appends each callback as name:answer:id to a shared list, so tests can
 * check which listeners were called, in what order and with which box id. Answers and time-outs
 * are delivered through the message loop, so tests pump messages until the log fills before
 * checking it; the later tests also restart or delete the box from inside a callback.
 */
#include <gtest/gtest.h>

#include "support/MessageBoxChecks.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/Message_Box.h"

using testsupport::mouseEventAt;
using testsupport::pumpUntil;

namespace
{
// Every callback appends an entry to the shared log and then runs onCall, which tests use to act
// on the box from inside the answer.
struct BoxRecorder : MSGBListener
{
    BoxRecorder (juce::String n, juce::StringArray& l) : name (std::move (n)), log (&l) {}
    void msgBoxOk (Message_Box*, int id) override { record ("ok", id); }
    void msgBoxCancel (Message_Box*, int id) override { record ("cancel", id); }
    void msgBoxTimedOut (Message_Box*, int id) override { record ("timeout", id); }

    void record (const char* what, int id)
    {
        log->add (name + ":" + what + ":" + juce::String (id));
        if (onCall)
            onCall();
    }

    juce::String name;
    juce::StringArray* log;
    // Runs after the entry is logged, so it can read the log's size to tell which call it is in.
    std::function<void()> onCall;
};

// A press and a release at the same point inside the button, as a click gives.
void pressButton (DovBut* button)
{
    button->mouseDown (mouseEventAt (*button, { 5.0f, 5.0f }));
    button->mouseUp (mouseEventAt (*button, { 5.0f, 5.0f }));
}
} // namespace

TEST (MessageBox, ButtonsAreCentredUnderTheTextBand)
{
    struct Case
    {
        int w, h, textTop, cancelX, okX, buttonY;
    };
    // The band is 30 high and centred, textTop = (768 - 30) / 2 = 369; buttons are 80 x 30, 46
    // below textTop, 50 either side of the centred x: (1024 - 80) / 2 = 472 gives 422 and 522, the
    // odd width 1023 rounds down to 421 and 521, and a box 100 wide puts Cancel at -40.
    for (auto c : { Case { 1024, 768, 369, 422, 522, 415 }, Case { 1023, 768, 369, 421, 521, 415 }, Case { 100, 100, 35, -40, 60, 81 } })
    {
        Message_Box box ("Question", 1, 0, 0, c.w, c.h);
        EXPECT_EQ (box.getTextTop(), c.textTop) << c.w;
        EXPECT_EQ (box.getCancelButton()->getBounds(), juce::Rectangle<int> (c.cancelX, c.buttonY, 80, 30)) << c.w;
        EXPECT_EQ (box.getOkButton()->getBounds(), juce::Rectangle<int> (c.okX, c.buttonY, 80, 30)) << c.w;
        EXPECT_EQ (box.getCancelButton()->getCaption(), "CANCEL");
        EXPECT_EQ (box.getOkButton()->getCaption(), "OK");
        EXPECT_TRUE (box.getOkButton()->isVisible());
    }
}

TEST (MessageBox, PaintsADarkLayerWithTheTextAndTheButtons)
{
    Message_Box box ("Duplicate Zone 3  ?", 29, 0, 0, 400, 300);
    // Rendered over mid grey so the box's dark layer can be told from the background.
    const auto image = testsupport::renderComponent (box, juce::Colour (0xff808080));
    testsupport::saveRender (image, "message_box");

    // the panel colour shows through, darkened
    const auto dark = image.getPixelAt (5, 5);
    // Dark but with some red left: the grey behind is darkened, not painted over.
    EXPECT_LT (dark.getBrightness(), 0.1f);
    EXPECT_GT (dark.getRed(), 0);

    // Counts near-white pixels in the 30-row band as a sign that the text was drawn there.
    int whiteInBand = 0;
    for (int y = box.getTextTop(); y < box.getTextTop() + 30; ++y)
        for (int x = 0; x < 400; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.9f)
                ++whiteInBand;
    EXPECT_GT (whiteInBand, 30);

    // a text wider than the box is wrapped onto lines growing upwards from
    // the band's foot, inside the box and clear of the buttons
    box.setText ("NO ANSWER from the instrument for zone 3. The page shows the setup as held on this computer.");
    EXPECT_GT (box.getNumTextLines(), 1);
    const auto area = box.getTextArea();
    // The area's foot stays at the band's foot, so added lines go upward.
    EXPECT_EQ (area.getBottom(), box.getTextTop() + 30);
    EXPECT_TRUE (box.getLocalBounds().contains (area));
    EXPECT_LE (area.getBottom(), box.getOkButton()->getY());
    const auto longText = testsupport::renderComponent (box, juce::Colour (0xff808080));
    testsupport::saveRender (longText, "message_box_long_text");

    // Every bright pixel above the buttons must lie inside the text area; those above the band are
    // the extra lines.
    int whiteAboveBand = 0, whiteBesideText = 0;
    for (int y = 0; y < box.getOkButton()->getY(); ++y)
        for (int x = 0; x < 400; ++x)
            if (longText.getPixelAt (x, y).getBrightness() > 0.9f)
                ++(area.contains (x, y) ? (y < box.getTextTop() ? whiteAboveBand : whiteInBand) : whiteBesideText);
    EXPECT_GT (whiteAboveBand, 30);
    EXPECT_EQ (whiteBesideText, 0);

    // With the buttons hidden the box can only end by timing out.
    box.hideButtonsAndStartTimer (60000);
    EXPECT_FALSE (box.getOkButton()->isVisible());
    EXPECT_FALSE (box.getCancelButton()->isVisible());
}

// The box is made at its owner's size and covers it again when shown and
// whenever the window changes size: at each size it lays out as a box made at
// that size. A short text keeps its place above the buttons; a long one uses
// the whole height, and one longer still scrolls, so each is read whole.
TEST (MessageBox, ATextOfAnyLengthIsReadWholeAtTheSizeItIsShownAt)
{
    struct Case
    {
        const char* name;
        juce::String text;
        bool keepsItsPlace, scrollsAtTheSmallest;
    };
    // tenBankNotices gives a long text; twenty notices doubles it so that it overflows even the
    // whole height at the smaller size.
    const auto ten = testsupport::tenBankNotices();
    const Case cases[] = {
        { "one_line", "Could not save Favorites.dat.", true, false },
        { "few_lines", "tavripv73xx.dat could not be read: the default settings are in use. Changes to the settings in this run are not saved over the file.\n\n"
                       "v7310ports.dat could not be read: the saved MIDI ports are not opened.",
          true, false },
        { "ten_notices", ten, false, false },
        { "twenty_notices", ten + "\n\n" + ten, false, true },
    };
    const juce::Point<int> sizes[] = { { 1010, 758 }, { 1280, 1024 } };

    for (const auto& c : cases)
    {
        // Made small and resized below, to be compared with a box made directly at each size.
        Message_Box box (c.text, 5102, 0, 0, 400, 300);
        box.showOkOnly();

        for (auto size : sizes)
        {
            const auto name = juce::String ("message_box_") + c.name + "_" + juce::String (size.x) + "x" + juce::String (size.y);
            box.setBounds (0, 0, size.x, size.y);

            Message_Box made (c.text, 5102, 0, 0, size.x, size.y);
            made.showOkOnly();
            // Layout and the whole render must match the fresh box, so a resize keeps nothing from
            // the earlier size.
            EXPECT_EQ (box.getTextArea(), made.getTextArea()) << name;
            EXPECT_EQ (box.getOkButton()->getBounds(), made.getOkButton()->getBounds()) << name;
            EXPECT_TRUE (testsupport::sameImage (testsupport::renderComponent (box), testsupport::renderComponent (made))) << name;

            if (c.keepsItsPlace)
            {
                // At 1010 x 758 the band top is 364 and its foot 394, and OK sits at ((1010 - 80)
                // / 2, 364 + 46) = (465, 410).
                const int bandTop = (size.y - 30) / 2;
                EXPECT_EQ (box.getTextArea().getBottom(), bandTop + 30) << name;
                EXPECT_EQ (box.getOkButton()->getBounds(), juce::Rectangle<int> ((size.x - 80) / 2, bandTop + 46, 80, 30)) << name;
            }

            // Scrolling is checked only at the smaller size, where only the twenty-notice text
            // needs it.
            if (size == sizes[0])
            {
                EXPECT_EQ (box.getScrollBar().isVisible(), c.scrollsAtTheSmallest) << name;
            }

            testsupport::expectReadWhole (box, box, name);
        }
    }
}

TEST (MessageBox, AnswersReachTheListenersLastAddedFirstOnce)
{
    juce::StringArray log;
    BoxRecorder a ("A", log), b ("B", log);
    Message_Box box ("Delete Zone 2 ?", 27, 0, 0, 1024, 768);
    box.addListener (&a);
    box.addListener (&b);
    box.addListener (&a); // once only

    // Cancel reaches b before a because the listener added last is called first, and the repeated
    // addListener gave a no second call.
    pressButton (box.getCancelButton());
    ASSERT_TRUE (pumpUntil ([&]
                            { return log.size() >= 2; }));
    testsupport::pumpMessages (30);
    EXPECT_EQ (log, juce::StringArray ({ "B:cancel:27", "A:cancel:27" }));

    log.clear();
    box.removeListener (&b);
    box.removeListener (&b); // not there: nothing changes
    // Listeners get boxId as it stands when the answer is given, so changing it after construction
    // changes what they receive.
    box.boxId = 29;
    pressButton (box.getOkButton());
    ASSERT_TRUE (pumpUntil ([&]
                            { return log.size() >= 1; }));
    testsupport::pumpMessages (30);
    EXPECT_EQ (log, juce::StringArray ({ "A:ok:29" }));

    // the dark area does nothing
    log.clear();
    box.mouseDown (mouseEventAt (box, { 5.0f, 5.0f }));
    box.mouseUp (mouseEventAt (box, { 5.0f, 5.0f }));
    testsupport::pumpMessages (50);
    EXPECT_TRUE (log.isEmpty());
}

TEST (MessageBox, ARestartedTimerTimesOutOnceAfterTheNewInterval)
{
    juce::StringArray log;
    BoxRecorder a ("A", log);
    Message_Box box ("Duplicating...", 29, 0, 0, 400, 300);
    box.addListener (&a);

    // The second call replaces the first interval: the time-out must come after about 500 ms, well
    // before 2000, and only once even when waiting past the end of the first interval.
    box.hideButtonsAndStartTimer (2000);
    const auto start = juce::Time::getMillisecondCounter();
    box.hideButtonsAndStartTimer (500);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! log.isEmpty(); },
                            3000));
    const auto elapsed = juce::Time::getMillisecondCounter() - start;
    EXPECT_GE (elapsed, 450u);
    EXPECT_LT (elapsed, 1800u);
    testsupport::pumpMessages (2200);
    EXPECT_EQ (log, juce::StringArray ({ "A:timeout:29" })) << "one-shot";
}

TEST (MessageBox, AListenerMayMoveToTheNextStageInsideTheTimeOut)
{
    juce::StringArray log;
    BoxRecorder a ("A", log);
    Message_Box box ("Duplicating...", 29, 0, 0, 400, 300);
    // On the first time-out the listener moves the box on, with a new id, text and timer; the
    // second time-out then carries id 28, so a timer restarted inside its own callback fires
    // again.
    a.onCall = [&]
    {
        if (log.size() == 1)
        {
            box.boxId = 28;
            box.setText ("Receiving...");
            box.hideButtonsAndStartTimer (50);
        }
    };
    box.addListener (&a);
    box.hideButtonsAndStartTimer (50);
    ASSERT_TRUE (pumpUntil ([&]
                            { return log.size() >= 2; }));
    EXPECT_EQ (log, juce::StringArray ({ "A:timeout:29", "A:timeout:28" }));
    EXPECT_EQ (box.getText(), "Receiving...");
}

TEST (MessageBox, AListenerMayDeleteTheBoxOnCancelOrTimeOut)
{
    // Path 0 answers with Cancel and path 1 lets a short timer run out; both must survive a
    // listener destroying the box.
    for (int path = 0; path < 2; ++path)
    {
        juce::StringArray log;
        BoxRecorder first ("first", log), last ("last", log);
        auto box = std::make_unique<Message_Box> ("Delete Zone 1 ?", 27, 0, 0, 400, 300);
        juce::Component owner;
        owner.setSize (400, 300);
        owner.addAndMakeVisible (*box);
        box->addListener (&first);
        box->addListener (&last);
        // last was added second so it is called first; it deletes the box, and first must then
        // never be called.
        last.onCall = [&]
        {
            box->removeListener (&last);
            box = nullptr; // the owner removes the box from inside the answer
        };

        // SafePointer turns null once the button is deleted, which shows when the button goes.
        juce::Component::SafePointer<DovBut> cancel (box->getCancelButton());
        if (path == 0)
        {
            pressButton (cancel);
            EXPECT_NE (cancel, nullptr) << "the button is not deleted inside its own click";
        }
        else
        {
            box->hideButtonsAndStartTimer (20);
        }

        ASSERT_TRUE (pumpUntil ([&]
                                { return box == nullptr; }));
        testsupport::pumpMessages (50);
        EXPECT_EQ (cancel, nullptr) << "the box's buttons go with it";
        EXPECT_EQ (log.size(), 1) << "nobody is called after the box is gone";
        // Destroying the box also takes it out of owner.
        EXPECT_EQ (owner.getNumChildComponents(), 0);
    }
}
