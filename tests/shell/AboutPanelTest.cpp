#include "Main_Class/RZ8EditorApplication.h"
#include "shell/HubTestFixture.h"
#include "support/WidgetRender.h"
#include "widgets/SkinImages.h"

using namespace testsupport;
using Request = ConnectedHubFixture::ScreenRequest;

namespace
{
using AboutPanelFixture = ConnectedHubFixture;

bool isBlack (juce::Colour c)
{
    return c.getRed() < 4 && c.getGreen() < 4 && c.getBlue() < 4;
}
} // namespace

TEST_F (AboutPanelFixture, SplashClosesAfterASecondWhenTheInstrumentHasAnswered)
{
    instrument = std::make_unique<SimulatedInstrument> (*fake, outId, inId);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto& hub = makeHub (true);

    ASSERT_TRUE (hub.isAboutShowing());
    ASSERT_NE (hub.getAboutPanel(), nullptr);
    EXPECT_TRUE (hub.getAboutPanel()->splash);
    EXPECT_TRUE (hub.getAboutPanel()->isCurrentlyModal());
    EXPECT_EQ (hub.getAboutPanel()->getBounds(), hub.getLocalBounds());

    ASSERT_TRUE (pumpUntil ([&] { return ! hub.isAboutShowing(); }, 3000));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 990.0);
    EXPECT_TRUE (engine().deviceFound);
    EXPECT_FALSE (engine().portScanRunning);

    // The splash's end switches to program mode twice: the mode is sent twice
    // and the program selection of the current channel is asked for twice.
    const int channel = engine().getChannelIndex();
    const Request selection { 122, true, 11, channel, engine().getChannelProgram (channel) };
    EXPECT_EQ (requests, (std::vector<Request> { { 102, false, 0, 0, 0 }, selection, selection }));
    EXPECT_EQ (modesHeard (*instrument, 2), (std::vector<int> { 1, 1 }));
    EXPECT_EQ (hub.getPlayMode(), 1);

    // The panel is deleted after the callback that closed it.
    pumpMessages (20);
    EXPECT_EQ (hub.getAboutPanel(), nullptr);
}

TEST_F (AboutPanelFixture, AClickEndsTheSplashAtOnceAndItsTimerNeverFires)
{
    auto& hub = makeHub (true);
    auto* panel = hub.getAboutPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isSplashTimerRunning());

    panel->mouseDown (mouseEventAt (*panel, { 300.0f, 300.0f }));
    ASSERT_TRUE (pumpUntil ([&] { return ! hub.isAboutShowing(); }, 500));
    EXPECT_EQ (hub.getPlayMode(), 1);

    pumpMessages (1200);
    EXPECT_FALSE (engine().portScanRunning);
    EXPECT_EQ (requests.front(), (Request { 102, false, 0, 0, 0 }));
    EXPECT_EQ (requests.size(), 3u);
}

TEST_F (AboutPanelFixture, AboutPanelStaysCentredUntilClicked)
{
    const auto picture = SkinImages::get ("about");
    EXPECT_EQ (picture.getWidth(), 2048);
    EXPECT_EQ (picture.getHeight(), 1536);

    auto& hub = makeHub();
    hub.setSize (1280, 800);
    hub.handleBarRequest (888);
    auto* panel = hub.getAboutPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_FALSE (panel->splash);
    EXPECT_TRUE (panel->isVisible());

    // On a window larger than 1024 x 768 the picture, label and link stay centred.
    EXPECT_EQ (panel->getPictureArea(), juce::Rectangle<int> (128, 16, 1024, 768));
    EXPECT_EQ (panel->getVersionLabel().getBounds(), juce::Rectangle<int> (178, 46, 150, 20));
    EXPECT_EQ (panel->getLink().getBounds(), juce::Rectangle<int> (178, 66, 150, 30));
    // One version, the build's: the one the application gives, 1.0.2.
    EXPECT_EQ (panel->getVersionLabel().getText(), "Version: 1.0.2 - 0 0 0");
    EXPECT_EQ (panel->getVersionLabel().getText(),
               "Version: " + juce::String (RZ8EditorApplication::applicationVersion) + " - 0 0 0");
    EXPECT_EQ (panel->getLink().getButtonText(), "Visit Webpage");

    const auto image = renderComponent (*panel, juce::Colours::magenta);
    saveRender (image, "about_panel_1280x800");
    EXPECT_TRUE (isBlack (image.getPixelAt (60, 400)));   // left margin
    EXPECT_TRUE (isBlack (image.getPixelAt (1220, 400))); // right margin
    EXPECT_FALSE (isBlack (image.getPixelAt (640, 20)));  // the picture

    // No timer, no connection check: it stays until clicked.
    pumpMessages (1200);
    EXPECT_TRUE (hub.isAboutShowing());
    EXPECT_EQ (panel->getScanPanel(), nullptr);
    panel->mouseDown (mouseEventAt (*panel, { 10.0f, 10.0f }));
    ASSERT_TRUE (pumpUntil ([&] { return ! hub.isAboutShowing(); }, 500));
    EXPECT_EQ (hub.getPlayMode(), 0); // only the splash switches the mode
}

TEST_F (AboutPanelFixture, PictureKeptAtItsShownSizeLooksAsTheWholePictureDrawnThere)
{
    auto& hub = makeHub();
    hub.setSize (1280, 800);
    hub.handleBarRequest (888);
    auto* panel = hub.getAboutPanel();
    ASSERT_NE (panel, nullptr);

    const auto shown = renderComponent (*panel, juce::Colours::magenta);

    // The whole 2048 x 1536 picture drawn at half size, as the panel once drew it.
    const int left = (1280 - 1024) / 2, top = (800 - 768) / 2;
    juce::Image expected (juce::Image::RGB, 1280, 800, true);
    {
        juce::Graphics g (expected);
        g.fillAll (juce::Colours::black);
        const auto whole = SkinImages::get ("about");
        g.drawImage (whole, left, top, 1024, 768, 0, 0, whole.getWidth(), whole.getHeight());
    }

    // Below the label and the link, left of the small print: the picture alone.
    int differing = 0;
    for (int y = top + 90; y < top + 768; ++y)
        for (int x = left; x < left + 560; ++x)
            if (shown.getPixelAt (x, y) != expected.getPixelAt (x, y))
                ++differing;

    EXPECT_EQ (differing, 0);

    // Around the picture: black, every pixel of it painted.
    const juce::Rectangle<int> picture (left, top, 1024, 768);
    int notBlack = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1280; ++x)
            if (! picture.contains (x, y) && shown.getPixelAt (x, y) != expected.getPixelAt (x, y))
                ++notBlack;

    EXPECT_EQ (notBlack, 0);
}

TEST_F (AboutPanelFixture, WithoutAnAnswerTheSplashShowsNotConnectedAndKeepsTheSavedPorts)
{
    const auto savedNames = engine().getPortNames();
    const auto portFile = fileBytes (FileMan().getPortFile());
    auto& hub = makeHub (true);
    auto* panel = hub.getAboutPanel();
    ASSERT_NE (panel, nullptr);

    // After a second the check starts inside the splash, then gives up.
    ASSERT_TRUE (pumpUntil ([&] { return panel->getScanPanel() != nullptr; }, 2000));
    EXPECT_TRUE (engine().portScanRunning);
    EXPECT_TRUE (hub.isAboutShowing());
    ASSERT_TRUE (pumpUntil ([&] { return panel->getScanPanel()->isNotConnected(); }, 5000));

    auto* scan = panel->getScanPanel();
    EXPECT_TRUE (scan->isVisible());
    EXPECT_EQ (scan->getBounds(), juce::Rectangle<int> (214, 79, 600, 100));
    EXPECT_EQ (engine().getPortNames(), savedNames);
    EXPECT_EQ (fileBytes (FileMan().getPortFile()), portFile);

    const auto image = renderComponent (hub);
    saveRender (image, "splash_not_connected_1024x768");
    EXPECT_EQ (image.getPixelAt (400, 160).getRed(), juce::Colour (0xee15222a).getRed()); // the check's box
    EXPECT_TRUE (image.getPixelAt (250, 100).getBrightness() > 0.8f                        // white text
                 || image.getPixelAt (251, 101).getBrightness() > 0.8f || image.getPixelAt (260, 103).getBrightness() > 0.8f);

    // A click on the check ends it, and with it the splash.
    scan->mouseDown (mouseEventAt (*scan, { 20.0f, 20.0f }));
    ASSERT_TRUE (pumpUntil ([&] { return ! hub.isAboutShowing(); }, 1000));
    EXPECT_FALSE (engine().portScanRunning);
    EXPECT_EQ (hub.getPlayMode(), 1);
    EXPECT_EQ (engine().getPortNames(), savedNames);
}

TEST_F (AboutPanelFixture, ClosingTheSplashDuringTheCheckEndsTheCheck)
{
    const auto savedNames = engine().getPortNames();
    auto& hub = makeHub (true);
    ASSERT_TRUE (pumpUntil ([&] { return hub.getAboutPanel()->getScanPanel() != nullptr; }, 2000));
    ASSERT_TRUE (engine().portScanRunning);

    hub.openAboutPanel (false, 0);
    pumpMessages (30);
    EXPECT_FALSE (engine().portScanRunning);
    EXPECT_EQ (engine().getPortNames(), savedNames);
    EXPECT_TRUE (engine().getPorts()->isOutputOpen());
}

// ABOUT fills the window at any size: the picture whole and centred both ways
// on black, at its shown size where there is room and smaller, whole, on the
// smallest window; the label and the link stand on it.
TEST_F (AboutPanelFixture, AboutPictureIsWholeAndCentredAtAnyWindowSize)
{
    auto& hub = makeHub();

    for (auto size : placementSizes())
    {
        const auto sizeName = resizeHub (hub, size);
        SCOPED_TRACE (sizeName);
        hub.getAppBar()->getButtonWithId (888)->notifyButtonListeners();
        ASSERT_TRUE (pumpUntil ([&] { return hub.isAboutShowing() && hub.getAboutPanel() != nullptr; }));
        auto& panel = *hub.getAboutPanel();
        EXPECT_EQ (panel.getBounds(), hub.getLocalBounds());

        // Whole, its shape kept, centred.
        const auto picture = panel.getPictureArea();
        EXPECT_TRUE (panel.getLocalBounds().contains (picture)) << picture.toString();
        EXPECT_EQ (picture.getWidth(), juce::jmin (size.x, AboutPanel::pictureWidth));
        EXPECT_NEAR (picture.getHeight(), picture.getWidth() * 3 / 4, 1);
        EXPECT_NEAR (picture.getX(), size.x - picture.getRight(), 1);
        EXPECT_NEAR (picture.getY(), size.y - picture.getBottom(), 1);

        if (size.x >= AboutPanel::pictureWidth && size.y >= AboutPanel::pictureHeight)
        {
            EXPECT_EQ (picture.getWidth(), AboutPanel::pictureWidth); // never blown up
        }

        for (auto* c : { (juce::Component*) &panel.getVersionLabel(), (juce::Component*) &panel.getLink() })
            EXPECT_TRUE (picture.contains (c->getBounds())) << c->getBounds().toString();

        const auto image = renderComponent (hub, juce::Colours::magenta);
        saveRender (image, "about_panel_" + sizeName);
        EXPECT_FALSE (isBlack (image.getPixelAt (picture.getCentreX(), picture.getY() + 20)));

        if (picture.getY() > 0)
        {
            EXPECT_TRUE (isBlack (image.getPixelAt (picture.getCentreX(), picture.getY() / 2))); // above it
        }
        if (picture.getX() > 0)
        {
            EXPECT_TRUE (isBlack (image.getPixelAt (picture.getX() / 2, picture.getCentreY()))); // beside it
        }

        panel.mouseDown (mouseEventAt (panel, { 10.0f, 10.0f }));
        ASSERT_TRUE (pumpUntil ([&] { return ! hub.isAboutShowing(); }, 500));
        pumpMessages (20);
    }
}

// The start-up splash on a maximised window: the connection check stands on
// the centred picture, where it stands on a 1024 x 768 window.
TEST_F (AboutPanelFixture, SplashOnAMaximisedWindowShowsTheCheckOnThePicture)
{
    auto& hub = makeHub (true);
    hub.setSize (1920, 1080);
    auto* panel = hub.getAboutPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getBounds(), hub.getLocalBounds());
    EXPECT_EQ (panel->getPictureArea(), juce::Rectangle<int> (448, 156, 1024, 768));

    ASSERT_TRUE (pumpUntil ([&] { return panel->getScanPanel() != nullptr && panel->getScanPanel()->isNotConnected(); }, 6000));
    auto& scan = *panel->getScanPanel();
    EXPECT_EQ (hub.getLocalArea (&scan, scan.getLocalBounds()), juce::Rectangle<int> (448 + 214, 156 + 79, 600, 100));

    const auto image = renderComponent (hub);
    saveRender (image, "splash_not_connected_1920x1080");
    EXPECT_EQ (image.getPixelAt (448 + 400, 156 + 160).getRed(), juce::Colour (0xee15222a).getRed()); // the check's box

    // A click beside the check reaches the panel under it; one on the check ends it.
    EXPECT_EQ (panel->getComponentAt (panel->getLocalPoint (&scan, juce::Point<int> (-20, 20))), panel);
    EXPECT_EQ (panel->getComponentAt (panel->getLocalPoint (&scan, juce::Point<int> (20, 20))), &scan);
    scan.mouseDown (mouseEventAt (scan, { 20.0f, 20.0f }));
    ASSERT_TRUE (pumpUntil ([&] { return ! hub.isAboutShowing(); }, 1000));
}
