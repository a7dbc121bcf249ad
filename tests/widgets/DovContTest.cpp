/*
 * Tests DovCont by calling its mouse and wheel handlers directly and reading what it reports to a
 * listener as log lines of the form name:kind:value. The Control fixture owns the log, one
 * recording listener and the control, runs setup with a starting value, and take() hands back and
 * empties the log so each expectation sees only the latest events. Drags, wheel turns and presses
 * are expected only to propose values through listeners; the shown value moves only when the test
 * calls setValueWithText. Later tests cover listener order, event word fields, colours, knob
 * frames and rendered images for several styles.
 */
#include <gtest/gtest.h>

#include "processor/MivaroAudioProcessor.h"
#include "support/FakeMidiBackend.h"

#include "support/WidgetRender.h"
#include "widgets/DovCont.h"
#include "widgets/DovResor.h"

namespace
{
// Keeps every raw word in words and appends "name:kind:value" to a shared log, so recorders
// sharing one log show the order in which the control called them.
struct ContRecorder : DovContListener
{
    juce::String name;
    juce::StringArray* log;
    std::vector<juce::int64> words;
    ContRecorder (juce::String n, juce::StringArray& l) : name (std::move (n)), log (&l) {}
    void dovContChanged (DovCont*, juce::int64 word) override
    {
        words.push_back (word);
        // Kind and value are read back through EventWords, so the log shows fields rather than the
        // packed 64-bit number.
        log->add (name + ":" + juce::String (EventWords::eventKind ((EventWord) word)) + ":"
                  + juce::String (EventWords::eventValue ((EventWord) word)));
    }
};

struct Control
{
    juce::StringArray log;
    ContRecorder listener { "L", log };
    DovCont control;

    // The listener is attached before setup and the first value, so every later word reaches the
    // log; processor stays null except in the rendering loop.
    Control (int style, int minimum, int maximum, int value, const juce::String& label = {}, int w = 60, int h = 80,
             MivaroAudioProcessor* processor = nullptr)
        : control (processor)
    {
        control.addListener (&listener);
        control.setup (3, label, 0, 0, w, h, minimum, maximum, style);
        // setValueWithText is the only way these tests change the shown value; proposals never do.
        control.setValueWithText (value, juce::String (value));
    }

    // Each pointer helper calls the handler directly with an event built at the given point,
    // without a real mouse.
    void press (int x, int y) { control.mouseDown (testsupport::mouseEventAt (control, { (float) x, (float) y })); }
    void drag (int x, int y) { control.mouseDrag (testsupport::mouseEventAt (control, { (float) x, (float) y })); }
    void release (int x, int y) { control.mouseUp (testsupport::mouseEventAt (control, { (float) x, (float) y })); }
    void wheel (float delta)
    {
        juce::MouseWheelDetails d {};
        d.deltaY = delta;
        control.mouseWheelMove (testsupport::mouseEventAt (control, { 5.0f, 5.0f }), d);
    }
    // Returns the log so far and empties it, so each expectation covers only the events since the
    // previous take.
    juce::StringArray take()
    {
        auto l = log;
        log.clear();
        return l;
    }
};
} // namespace

TEST (DovCont, DragsProposeValuesWithoutChangingTheShownOne)
{
    Control knob (3, 0, 127, 60);
    knob.press (30, 50);
    knob.drag (30, 40); // 10 pixels up
    // Ten pixels up from value 60 proposes 65, kind 1.
    EXPECT_EQ (knob.take(), juce::StringArray ({ "L:1:65" }));
    EXPECT_EQ (knob.control.getValue(), 60) << "only the listener changes the value";
    knob.drag (30, 40); // same proposal against the unchanged value: again
    EXPECT_EQ (knob.take(), juce::StringArray ({ "L:1:65" }));
    // Once 65 is shown, the same drag position proposes 65 again, which equals the shown value and
    // is not sent.
    knob.control.setValueWithText (65, "65");
    knob.drag (30, 40);
    EXPECT_TRUE (knob.take().isEmpty()) << "equal to the shown value";
    knob.drag (36, 50); // rightwards raises too
    // 63 is 60 plus 3 for a 6-pixel offset from the press point: the drag counts from the press
    // and the value held then, not from the 65 set since.
    EXPECT_EQ (knob.take(), juce::StringArray ({ "L:1:63" }));
    knob.release (36, 50);

    // With the range 0..12, a 14-pixel drag proposes nothing and 15 pixels proposes one step, 6 to
    // 7.
    Control small (3, 0, 12, 6);
    small.press (30, 50);
    small.drag (30, 36); // 14 pixels
    EXPECT_TRUE (small.take().isEmpty());
    small.drag (30, 35); // 15 pixels: one step
    EXPECT_EQ (small.take(), juce::StringArray ({ "L:1:7" }));
}

TEST (DovCont, FaderDrawbarAndWheelLimits)
{
    // On this 52 x 170 fader the maximum value 127 sits at position 1; value 0 sits at 134, as
    // checked below.
    Control fader (4, 0, 127, 127, {}, 52, 170);
    EXPECT_EQ (fader.control.getFaderPosition(), 1);
    fader.press (20, 10);
    fader.drag (20, 6); // maps to the maximum: the shown value
    EXPECT_TRUE (fader.take().isEmpty());
    fader.drag (20, 300); // past the end: the minimum once
    fader.control.setValueWithText (0, "0");
    fader.drag (20, 400);
    // Only one word is logged: after 0 is shown, the drag to 400 proposes the minimum again, which
    // equals the shown value.
    EXPECT_EQ (fader.take(), juce::StringArray ({ "L:1:0" }));
    EXPECT_EQ (fader.control.getFaderPosition(), 134);

    // a label moves the mapping 14 higher
    Control unlabelled (4, 0, 127, 0, {}, 52, 170), labelled (4, 0, 127, 0, "Level", 52, 184);
    // Both controls are pressed and dragged at y 60; the labelled one is 14 pixels taller and must
    // propose a value exactly 14 higher.
    for (auto* c : { &unlabelled, &labelled })
    {
        c->press (20, 60);
        c->drag (20, 60);
    }
    const int plain = unlabelled.take()[0].fromLastOccurrenceOf (":", false, false).getIntValue();
    const int withLabel = labelled.take()[0].fromLastOccurrenceOf (":", false, false).getIntValue();
    EXPECT_EQ (withLabel, plain + 14);

    // Style 77 on a 35 x 178 control proposes the maximum, 127, for a drag at y 20.
    Control drawbar (77, 0, 127, 0, {}, 35, 178);
    drawbar.press (17, 20);
    drawbar.drag (17, 20);
    EXPECT_EQ (drawbar.take(), juce::StringArray ({ "L:1:127" }));

    // At its maximum of 5, a wheel turn up proposes nothing and a turn down proposes 4.
    Control atMaximum (202, 0, 5, 5);
    atMaximum.wheel (1.0f);
    EXPECT_TRUE (atMaximum.take().isEmpty());
    atMaximum.wheel (-1.0f);
    EXPECT_EQ (atMaximum.take(), juce::StringArray ({ "L:1:4" }));
}

TEST (DovCont, PressesToggleStepAndArm)
{
    // A press proposes the other end of the range with kind 6 while the shown value stays 0 until
    // set; after 127 is set, a press proposes 0.
    Control switch13 (13, 0, 127, 0, "Brake", 52, 34);
    switch13.press (20, 20);
    EXPECT_EQ (switch13.take(), juce::StringArray ({ "L:6:127" }));
    EXPECT_EQ (switch13.control.getValue(), 0);
    switch13.release (20, 20);
    switch13.control.setValueWithText (127, "On");
    switch13.press (20, 20);
    EXPECT_EQ (switch13.take(), juce::StringArray ({ "L:6:0" }));

    // With the range 0..1 and value 1, a press proposes 0.
    Control led (1, 0, 1, 1);
    led.press (5, 5);
    EXPECT_EQ (led.take(), juce::StringArray ({ "L:6:0" }));

    // At its maximum, style 203 proposes nothing on press; the release, even far outside the
    // control, proposes kind 7 with the minimum 0.
    Control stepper (203, 0, 3, 3, {}, 34, 11);
    stepper.press (5, 5);
    EXPECT_TRUE (stepper.take().isEmpty());
    stepper.release (500, 500); // wherever the release happens
    EXPECT_EQ (stepper.take(), juce::StringArray ({ "L:7:0" }));

    // With the label "Bar", kind 4 with the current value 4 is sent only when the press is below y
    // 10 and the release below y 13, as the three pairs show.
    Control bar (0, 0, 10, 4, "Bar", 100, 34);
    bar.press (5, 10);
    bar.release (5, 20);
    EXPECT_TRUE (bar.take().isEmpty()) << "pressed at y 10";
    bar.press (5, 11);
    bar.release (5, 13);
    EXPECT_TRUE (bar.take().isEmpty()) << "released at y 13";
    bar.press (5, 11);
    bar.release (5, 14);
    EXPECT_EQ (bar.take(), juce::StringArray ({ "L:4:4" }));
}

TEST (DovCont, ListenersAndEventWords)
{
    juce::StringArray log;
    // a is added twice and b once; each hover event must reach each listener once, b before a.
    ContRecorder a ("A", log), b ("B", log);
    DovCont control (nullptr);
    control.addListener (&a);
    control.addListener (&b);
    control.addListener (&a);
    control.setup (21, "Pan", 0, 0, 60, 80, -1, 5, 3);
    // The index, context and channel set here are the fields read back from the word below.
    control.setEventAddress (21, 9, 15);
    control.hoverEvents = true;

    control.mouseEnter (testsupport::mouseEventAt (control, { 1.0f, 1.0f }));
    EXPECT_EQ (log, juce::StringArray ({ "B:2:0", "A:2:0" }));

    // the value shows minimum - 1 until set; a proposal of -1 fills only the value field
    EXPECT_EQ (control.getValue(), -2);
    // A value of -1 sets all 16 value bits to 0xffff and leaves index 21, context 9 and channel 15
    // intact.
    control.notifyListeners (1, -1);
    const auto word = (EventWord) a.words.back();
    EXPECT_EQ (word & 0xffff, 0xffffu);
    EXPECT_EQ (EventWords::eventKind (word), 1);
    EXPECT_EQ (EventWords::eventIndex (word), 21);
    EXPECT_EQ (EventWords::eventContext (word), 9);
    EXPECT_EQ (EventWords::eventChannel (word), 15);

    log.clear();
    control.mouseExit (testsupport::mouseEventAt (control, { 1.0f, 1.0f }));
    EXPECT_EQ (log, juce::StringArray ({ "B:3:0", "A:3:0" }));
}

TEST (DovCont, ColoursKnobFramesAndPaint)
{
    // After setup every listed style starts with the same text and value colours, and
    // applyStyleColours(80) changes the text colour the same way for each.
    for (int style : { 0, 3, 13, 202, 203 })
    {
        DovCont c (nullptr);
        c.setup (0, "L", 0, 0, 60, 80, 0, 127, style);
        EXPECT_EQ (c.getTextColour(), 0xddffffffu) << style;
        EXPECT_EQ (c.getValueColour(), 0xffffffffu) << style;
        c.applyStyleColours (80);
        EXPECT_EQ (c.getTextColour(), 0xaacacacau);
    }

    // Knob frames run from 0 at the minimum to 63 at the maximum, and 500 is clamped to the
    // maximum of 127.
    Control knob (3, 0, 127, 0, "Cutoff", 60, 80);
    EXPECT_EQ (knob.control.getKnobFrame(), 0);
    knob.control.setValueWithText (127, "127");
    EXPECT_EQ (knob.control.getKnobFrame(), 63);
    knob.control.setValueWithText (500, "500");
    EXPECT_EQ (knob.control.getValue(), 127) << "clamped";

    // a control whose range is a single value neither divides by zero nor moves
    Control single (4, 5, 5, 5, {}, 52, 170);
    EXPECT_EQ (single.control.getFaderPosition(), 1);
    Control singleKnob (3, 5, 5, 5);
    EXPECT_EQ (singleKnob.control.getKnobFrame(), 0);

    // Each style is rendered with a processor, label, caption and value names and saved for
    // inspection; style 4 gets the 184-pixel height of the labelled fader above.
    MivaroAudioProcessor processor (std::make_shared<testsupport::FakeMidiBackend>());
    for (int style : { 0, 1, 101, 3, 4, 13, 77, 202, 203 })
    {
        Control c (style, 0, 127, 64, "Label", 60, style == 4 ? 184 : 80, &processor);
        c.control.switchCaption = "ON";
        c.control.valueNames = { "A", "B" };
        auto image = testsupport::renderComponent (c.control);
        testsupport::saveRender (image, "dovcont_style" + juce::String (style));
    }
}
