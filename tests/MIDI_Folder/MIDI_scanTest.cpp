/*
 * Tests the port scan. The scan tries input/output port combinations one step at a time and sends
 * a request on each. It stops when an answer arrives; otherwise it shows a not-connected panel and
 * gives back the saved ports. ScanFixture runs an engine on a fake backend, optionally with a
 * simulated instrument on one output/input pair. It drives the scan by calling timerCallback
 * itself, so each step's request and answer can be awaited. Steps are counted from the off-line
 * status words the engine emits, and requests are read back from the fake's record of sent
 * messages.
 */
#include <gtest/gtest.h>

#include "MIDI_Folder/MIDI_scan.h"
#include "support/ChangeCounter.h"
#include "support/EngineFixture.h"
#include "support/SimulatedInstrument.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"

using namespace testsupport;

namespace
{
constexpr int statusOffline = 0x04000000;

// numbered ("In", 3) gives "In 1", "In 2", "In 3". A count of 0 gives an empty list.
juce::StringArray numbered (const juce::String& prefix, int count)
{
    juce::StringArray names;
    for (int n = 1; n <= count; ++n)
        names.add (prefix + " " + juce::String (n));
    return names;
}

/** An engine on a fake backend with "In n" / "Out n" devices, and a scan that
    the test can step the way its timer would, one step at a time. */
struct ScanFixture : public EngineFixture
{
    void useDevices (int inputs, int outputs)
    {
        fake->setDevices (true, numbered ("In", inputs));
        fake->setDevices (false, numbered ("Out", outputs));
    }

    void start()
    {
        // Destroys any previous engine first. Draining its status events and clearing the fake's
        // records lets step and request counts start from zero for the new scan.
        engine.reset();
        engine = startEngine();
        engine->takeStatusEvents();
        fake->clearRecords();
    }

    void placeInstrument (const juce::String& output, const juce::String& input)
    {
        // Device names get the "fake:" prefix the backend uses, while the tests speak in plain
        // port names.
        instrument = std::make_unique<SimulatedInstrument> (*fake, "fake:" + output, "fake:" + input);
    }

    juce::StringArray requestDestinations() const
    {
        juce::StringArray destinations;
        // Only messages matching the identity request count. The prefix is stripped so results
        // compare with plain names.
        for (auto& m : fake->getSent())
            if (sameBytes (m.bytes, SimulatedInstrument::identityRequest()))
                destinations.add (m.device.fromFirstOccurrenceOf ("fake:", false, false));
        return destinations;
    }

    /** Steps taken so far: every step's request first marks the device off-line. */
    int countSteps()
    {
        // takeStatusEvents drains the queue, so steps keeps a running total. It must be reset by
        // hand between cases.
        for (auto word : engine->takeStatusEvents())
            if (word == statusOffline)
                ++steps;
        return steps;
    }

    /** Waits until the step's request has reached its port and, unless told
        not to, until the instrument's answer has reached the engine. */
    void settle (int stepsBefore, int requestsBefore, bool waitForAnswer = true)
    {
        // A request goes out only when an output is open, so a step with no open output has
        // nothing to wait for.
        if (countSteps() > stepsBefore && engine->getPorts()->isOutputOpen())
        {
            ASSERT_TRUE (pumpUntil ([&]
                                    { return requestDestinations().size() > requestsBefore; }));
        }

        if (waitForAnswer && instrument != nullptr)
        {
            ASSERT_TRUE (instrument->waitUntilIdle());
            ASSERT_TRUE (fake->waitUntilInputDelivered());
        }
    }

    void begin (MIDI_scan& scan, bool waitForAnswer = true)
    {
        const auto before = requestDestinations().size();
        // The interval is passed, but the tests that use begin advance the scan by calling
        // timerCallback themselves.
        scan.startScan (200);
        settle (0, before, waitForAnswer);
    }

    /** Ends the step under way as the timer would. */
    void step (MIDI_scan& scan, bool waitForAnswer = true)
    {
        const auto stepsBefore = countSteps();
        const auto requestsBefore = requestDestinations().size();
        scan.timerCallback();
        settle (stepsBefore, requestsBefore, waitForAnswer);
    }

    juce::String openInput() const { return openName (true); }
    juce::String openOutput() const { return openName (false); }

    juce::String openName (bool isInput) const
    {
        auto* ports = engine->getPorts();
        const auto open = isInput ? ports->isInputOpen() : ports->isOutputOpen();
        const auto index = isInput ? ports->getInputIndex() : ports->getOutputIndex();
        const auto names = isInput ? ports->getInputNames() : ports->getOutputNames();
        // Gives the name at the open index, or "closed" when that direction has no open port.
        return open ? names[index] : juce::String ("closed");
    }

    std::unique_ptr<MidiCntrState> engine;
    std::unique_ptr<SimulatedInstrument> instrument;
    int steps = 0;
};
} // namespace

TEST_F (ScanFixture, FindsTheInstrumentOnTheThirdOfFivePortsAndSavesTheirNames)
{
    useDevices (5, 5);
    savePortNames ("In 1", "Out 1");
    placeInstrument ("Out 3", "In 3");
    start();
    ASSERT_EQ (openOutput(), "Out 1");

    MIDI_scan scan (engine.get());
    ChangeCounter reports (scan);
    // The scan is left to its own timer here, so the wait below allows up to 20000 for it to
    // finish.
    scan.startScan (100); // the real timer this time

    ASSERT_TRUE (pumpUntil ([&]
                            { return reports.count > 0; },
                            20000));
    pumpMessages (50);

    EXPECT_EQ (reports.count, 1);
    EXPECT_FALSE (scan.isNotConnected());
    EXPECT_FALSE (scan.isVisible());
    EXPECT_TRUE (engine->deviceFound.load());
    EXPECT_EQ (engine->getDeviceName(), "TAVRENIK V7310/61");
    // The last status word is expected to be on-line, after the off-line words of every step.
    EXPECT_EQ (engine->takeStatusEvents().getLast(), 0x03000000); // on-line after the off-lines of the steps
    EXPECT_EQ (openInput(), "In 3");
    EXPECT_EQ (openOutput(), "Out 3");
    EXPECT_EQ (engine->getPortNames(), juce::StringArray ({ "In 3", "Out 3", "NONE" }));
    EXPECT_EQ (fileBytes (FileMan().getPortFile()), portFileBytes ("In 3", "Out 3"));

    // The first request went to the output open before the scan, with input 1.
    ASSERT_FALSE (requestDestinations().isEmpty());
    EXPECT_EQ (requestDestinations()[0], "Out 1");
}

TEST_F (ScanFixture, WithoutAnInstrumentEndsNotConnectedAndKeepsTheSavedPorts)
{
    useDevices (5, 5);
    savePortNames ("In 2", "Out 4");
    start();
    const auto savedFile = fileBytes (FileMan().getPortFile());

    juce::Component owner;
    owner.setSize (1028, 730);
    MIDI_scan scan (engine.get());
    owner.addChildComponent (scan);
    ChangeCounter reports (scan);

    begin (scan);
    // The bound of 100 steps stops a scan that never ends from hanging the test.
    while (! scan.isNotConnected() && steps < 100)
    {
        EXPECT_FALSE (scan.isVisible());
        step (scan);
    }

    // Worked example: 5 inputs and 5 outputs give (5+1) x (5+3) = 48 steps.
    EXPECT_EQ (countSteps(), 6 * 8); // (I + 1) x (O + 3)
    EXPECT_TRUE (scan.isVisible());
    EXPECT_EQ (scan.getBounds(), juce::Rectangle<int> (214, 79, 600, 100));

    // The user's ports are back, by name and open, and survive the next save.
    EXPECT_EQ (engine->getPortNames(), juce::StringArray ({ "In 2", "Out 4", "NONE" }));
    EXPECT_EQ (openInput(), "In 2");
    EXPECT_EQ (openOutput(), "Out 4");
    // Rewriting the port file after the scan must give the same bytes as before it, so the scan
    // has not left its trial ports saved.
    engine->updatePortFile (1);
    EXPECT_EQ (fileBytes (FileMan().getPortFile()), savedFile);

    const auto image = renderComponent (scan);
    saveRender (image, "midi_scan_not_connected");
    const auto fill = juce::Colour (0xff191919).overlaidWith (juce::Colour (0xee15222a));
    const auto pixel = image.getPixelAt (300, 80);
    EXPECT_NEAR (pixel.getRed(), fill.getRed(), 2);
    EXPECT_NEAR (pixel.getGreen(), fill.getGreen(), 2);
    EXPECT_NEAR (pixel.getBlue(), fill.getBlue(), 2);

    pumpMessages (50);
    EXPECT_EQ (reports.count, 0);
    // No report is made before this click. The click on the not-connected panel yields exactly
    // one.
    clickAt (scan, { 300.0f, 50.0f });
    ASSERT_TRUE (pumpUntil ([&]
                            { return reports.count > 0; }));
    pumpMessages (50);
    EXPECT_EQ (reports.count, 1);
}

TEST_F (ScanFixture, StepsThroughEveryCombinationInOrder)
{
    struct Case
    {
        int inputs, outputs;
        juce::String savedOutput;
        int steps;
        juce::StringArray requests;
    };
    // Step counts follow (I+1) x (O+3): 0x0 gives 1 x 3 = 3, and 2x3 gives 3 x 6 = 18. There are
    // fewer requests than steps, because steps with no open output send none. A saved "Out 2"
    // receives the first request.
    const Case cases[] = {
        { 0, 0, "NONE", 3, {} },
        { 1, 1, "NONE", 8, { "Out 1", "Out 1" } },
        { 1, 2, "Out 2", 10, { "Out 2", "Out 1", "Out 2", "Out 1", "Out 2" } },
        { 2, 3, "NONE", 18, { "Out 1", "Out 2", "Out 3", "Out 1", "Out 2", "Out 3", "Out 1", "Out 2", "Out 3" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.inputs) + " x " + juce::String (c.outputs));
        useDevices (c.inputs, c.outputs);
        savePortNames ("NONE", c.savedOutput);
        start();
        steps = 0;

        MIDI_scan scan (engine.get());
        begin (scan);
        while (! scan.isNotConnected() && steps < 100)
            step (scan);

        EXPECT_EQ (countSteps(), c.steps);
        EXPECT_EQ (requestDestinations(), c.requests);
    }
}

TEST_F (ScanFixture, ALateAnswerDoesNotEndTheScanOnTheNextPort)
{
    useDevices (5, 5);
    placeInstrument ("Out 3", "In 3");
    // 300 is longer than the 200 interval passed by begin.
    instrument->setReplyDelay (300); // longer than a step
    start();

    MIDI_scan scan (engine.get());
    ChangeCounter reports (scan);
    begin (scan);

    // Advances to the step just before output 3 on input 3, where the instrument is.
    while (! (openInput() == "In 3" && openOutput() == "Out 2") && steps < 100)
        step (scan);

    // The step on output 3 ends before the answer is there; the answer
    // arrives while output 4 is in use.
    step (scan, false);
    ASSERT_EQ (openOutput(), "Out 3");
    step (scan, false);
    ASSERT_EQ (openOutput(), "Out 4");
    ASSERT_TRUE (instrument->waitUntilIdle());
    ASSERT_TRUE (fake->waitUntilInputDelivered());
    ASSERT_TRUE (engine->deviceFound.load());

    const auto stepsBefore = countSteps();
    // Lets the scan run on, capped at 20 more steps.
    while (scan.isScanning() && countSteps() < stepsBefore + 20)
        step (scan);

    ASSERT_TRUE (pumpUntil ([&]
                            { return reports.count > 0; }));
    // Even though the answer arrived while "Out 4" was open, the result must be the pair that was
    // asked, "In 3"/"Out 3".
    EXPECT_FALSE (scan.isNotConnected());
    EXPECT_EQ (openInput(), "In 3");
    EXPECT_EQ (openOutput(), "Out 3");
    EXPECT_EQ (engine->getPortNames(), juce::StringArray ({ "In 3", "Out 3", "NONE" }));
    EXPECT_EQ (fileBytes (FileMan().getPortFile()), portFileBytes ("In 3", "Out 3"));
}

TEST_F (ScanFixture, AScanDeletedHalfwayGivesBackTheSavedPorts)
{
    useDevices (3, 3);
    savePortNames ("In 1", "Out 2");
    start();

    {
        // The scan lives only inside this block, so its destructor runs at the closing brace.
        MIDI_scan scan (engine.get());
        begin (scan);
        for (int i = 0; i < 12; ++i)
            step (scan);
        // After 12 steps the ports differ from the saved ones. The checks below therefore prove
        // the destructor restored them.
        ASSERT_NE (engine->getPortNames(), juce::StringArray ({ "In 1", "Out 2", "NONE" }));
    }

    EXPECT_EQ (engine->getPortNames(), juce::StringArray ({ "In 1", "Out 2", "NONE" }));
    EXPECT_EQ (openInput(), "In 1");
    EXPECT_EQ (openOutput(), "Out 2");
    EXPECT_EQ (fileBytes (FileMan().getPortFile()), portFileBytes ("In 1", "Out 2"));
}
