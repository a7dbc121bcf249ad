#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "Main_Class/MainComp.h"
#include "live_screens/ChMixerComp.h"
#include "live_screens/KeyBrd.h"
#include "live_screens/vptGrid.h"
#include "processor/MivaroAudioProcessor.h"
#include "selectors/ListSelector.h"
#include "support/EngineFixture.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/DovGrid.h"
#include "widgets/SkinImages.h"

#include <algorithm>
#include <iterator>

using namespace testsupport;

namespace
{
struct HubFixture : public EngineFixture
{
    void SetUp() override
    {
        EngineFixture::SetUp();
        processor = std::make_unique<MivaroAudioProcessor> (fake);
    }

    void TearDown() override
    {
        processor = nullptr;
        EngineFixture::TearDown();
    }

    std::unique_ptr<MivaroAudioProcessor> processor;
};

bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

TEST_F (HubFixture, LaysOutBarStripAndFooterForItsSize)
{
    MainComp hub (*processor);
    EXPECT_TRUE (hub.isInitialised());
    EXPECT_EQ (hub.getBounds(), juce::Rectangle<int> (0, 0, 1024, 798));

    struct SizeCase
    {
        int w, h;
    };
    for (auto c : { SizeCase { 1024, 768 }, { 800, 600 }, { 1233, 1092 } })
    {
        hub.setSize (c.w, c.h);
        EXPECT_EQ (hub.getAppBar()->getBounds(), juce::Rectangle<int> (0, 0, c.w, 64));
        EXPECT_EQ (hub.getAppBar()->getWindowStrip()->getBounds(), juce::Rectangle<int> (c.w - 60, 4, 54, 22));
        EXPECT_EQ (hub.getAppFoot()->getBounds(), juce::Rectangle<int> (0, c.h - 24, c.w, 20));
        EXPECT_EQ (hub.getContentArea(), juce::Rectangle<int> (0, 64, c.w, c.h - 64 - 24)); // down to the footer's top
        EXPECT_EQ (processor->getEngine().settings[6], juce::String (c.w));
        EXPECT_EQ (processor->getEngine().settings[7], juce::String (c.h));
    }

    // The bar's buttons in list order, with their ids and places.
    struct ButtonCase
    {
        int id, x, w;
    };
    const ButtonCase buttons[] = { { 301, 40, 96 }, { 302, 141, 96 }, { 77, 484, 66 }, { 967, 555, 66 },
                                   { 816, 262, 96 }, { 817, 363, 96 }, { 888, 626, 66 } };
    ASSERT_EQ (hub.getAppBar()->getButtons().size(), 7);
    for (int i = 0; i < 7; ++i)
    {
        auto* button = hub.getAppBar()->getButtons()[i];
        EXPECT_EQ (button->getButtonId(), buttons[i].id);
        EXPECT_EQ (button->getX(), buttons[i].x) << buttons[i].id;
        EXPECT_EQ (button->getWidth(), buttons[i].w) << buttons[i].id;
    }
}

TEST_F (HubFixture, FooterShowsOffLineAtStartAndOnLineWhenTheDeviceAnswers)
{
    MainComp hub (*processor);
    EXPECT_TRUE (hub.getAppFoot()->getStatusText().isEmpty());

    // The identity request's off-line event is drained on the message thread.
    ASSERT_TRUE (pumpUntil ([&] { return hub.getAppFoot()->getStatusText().isNotEmpty(); }, 2000));
    EXPECT_EQ (hub.getAppFoot()->getStatusText(), "OFF-LINE");

    processor->getEngine().setDeviceName ("V7310");
    processor->getEngine().postEvent (3 << 24);
    ASSERT_TRUE (pumpUntil ([&] { return hub.getAppFoot()->getStatusText() != "OFF-LINE"; }, 2000));
    EXPECT_EQ (hub.getAppFoot()->getStatusText(), "V7310: ON-LINE");
}

TEST_F (HubFixture, RendersBackgroundTexturedBarFooterAndLogo)
{
    processor->getEngine().aboutShown = true; // no splash over the hub here
    MainComp hub (*processor);
    hub.setSize (1024, 768);
    processor->getEngine().postEvent (11 << 24);
    pumpUntil ([&] { return hub.getAppFoot()->getStatusText().isNotEmpty(); }, 2000);

    const auto image = renderComponent (hub, juce::Colours::magenta);
    saveRender (image, "main_comp_1024x768");

    // The texture's black fill covers the whole component; the grain only the bar.
    const auto black = juce::Colour (0xff000000);
    EXPECT_TRUE (near (image.getPixelAt (500, 400), black, 1));
    EXPECT_FALSE (near (image.getPixelAt (5, 5), black, 1));
    // The footer strip spans the width at H - 25 .. H - 6.
    EXPECT_FALSE (near (image.getPixelAt (900, 768 - 20), black, 1));
    EXPECT_TRUE (near (image.getPixelAt (900, 768 - 3), black, 1));

    // The footer text is drawn in white somewhere inside its box.
    bool white = false;
    for (int x = 10; x < 80 && ! white; ++x)
        for (int y = 768 - 24 + 3; y < 768 - 24 + 17; ++y)
            if (image.getPixelAt (x, y).getBrightness() > 0.8f)
                white = true;
    EXPECT_TRUE (white);

    // The logo at half size, right-aligned 20 pixels in, 18 down.
    bool logo = false;
    for (int x = 1024 - 270; x < 1024 - 20 && ! logo; ++x)
        for (int y = 18; y < 54; ++y)
            if (image.getPixelAt (x, y).getBrightness() > 0.6f)
                logo = true;
    EXPECT_TRUE (logo);
}

TEST_F (HubFixture, TheHiddenMixerIsPreparedOnlyAfterTheFirstPaint)
{
    MainComp hub (*processor);
    auto& strip = hub.getMixer()->getStrip (15);
    pumpMessages (100);
    EXPECT_FALSE (strip.hasBackground());

    // The splash covers the hub, so only the first paint over it starts the warm-up.
    renderComponent (hub);
    EXPECT_FALSE (strip.hasBackground());
    EXPECT_TRUE (pumpUntil ([&] { return strip.hasBackground(); }, 2000));
}

// After the first frame, idle slices decode what the first screens a musician
// opens draw: a selector's cards and buttons, the parameter table's
// background; not before it, when the window is still to be shown.
TEST_F (HubFixture, PicturesOfTheFirstScreensAreDecodedInIdleSlicesAfterTheFirstPaint)
{
    juce::ImageCache::releaseUnusedImages(); // decoded by an earlier test
    MainComp hub (*processor);
    const juce::Image pictures[] = { SkinImages::get ("row_card"), SkinImages::get ("btn20_unlit"),
                                     vptGrid::backgroundAt (774, 540) };
    const auto allDecoded = [&]
    {
        return std::all_of (std::begin (pictures), std::end (pictures),
                            [] (const juce::Image& p) { return SkinImages::countDecodedTiles (p) == 1; });
    };

    pumpMessages (100);
    EXPECT_FALSE (allDecoded());

    renderComponent (hub);
    EXPECT_FALSE (allDecoded());
    EXPECT_TRUE (pumpUntil (allDecoded, 3000));
}

// The song selector's list is as high as the area below the mixer's band
// lets it be: the idle slices work out its background at that height, so its
// first paint finds it (a window height no other test gives).
TEST_F (HubFixture, TheSongSelectorsListFindsItsBackgroundPreparedInIdleSlices)
{
    juce::ImageCache::releaseUnusedImages();
    MainComp hub (*processor);
    hub.setSize (1024, 740);
    const auto table = vptGrid::backgroundAt (774, 540); // prepared in the slice after the lists'

    renderComponent (hub);
    ASSERT_TRUE (pumpUntil ([&] { return SkinImages::countDecodedTiles (table) == 1; }, 3000));

    hub.openScreen (MainComp::anyScreen, true, 112, 1, 1);
    ASSERT_TRUE (hub.isSongSelectorShown());
    auto* songs = hub.getListSelector (112);
    const auto* grid = songs->getGrid();
    EXPECT_EQ (grid->getHeight(), 740 - 64 - 88 - 24 - 144);
    EXPECT_TRUE (DovGrid::isBackdropReady (grid->getWidth(), grid->getHeight()));
    saveRender (renderComponent (*songs), "song_selector_740");
}

TEST_F (HubFixture, SecondHubShowsNoSplash)
{
    EXPECT_FALSE (processor->getEngine().aboutShown);
    {
        MainComp first (*processor, false);
        EXPECT_TRUE (processor->getEngine().aboutShown);
    }
    MainComp second (*processor, false);
    EXPECT_FALSE (second.isAboutShowing());
}

TEST_F (HubFixture, KeyboardDrawerFollowsTheFooter)
{
    MainComp hub (*processor);
    hub.setSize (1024, 768);
    auto* panel = hub.getKeyboardPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_FALSE (panel->isVisible());

    auto dragFooterTo = [&] (int y)
    {
        hub.getAppFoot()->dragPosition = { 100, y };
        hub.handleFooterDrag (125);
        hub.handleFooterDrag (126);
    };

    hub.handleFooterDrag (124);
    EXPECT_EQ (panel->getY(), 768 - 24);
    EXPECT_TRUE (panel->isVisible());
    dragFooterTo (-171);
    EXPECT_TRUE (hub.isKeyboardShown());
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 768 - 460, 1024, 460));

    // Dragged down by its bar to 450 or more it closes; a resize closes it too.
    panel->setTopLeftPosition (0, 450);
    hub.handleKeyboardDrag (126);
    EXPECT_FALSE (hub.isKeyboardShown());
    EXPECT_FALSE (panel->isVisible());

    hub.handleFooterDrag (124);
    dragFooterTo (-100);
    EXPECT_FALSE (hub.isKeyboardShown());
    EXPECT_FALSE (panel->isVisible());

    hub.toggleKeyboard (true);
    EXPECT_TRUE (panel->isVisible());
    hub.setSize (1000, 700);
    EXPECT_FALSE (hub.isKeyboardShown());
    EXPECT_FALSE (panel->isVisible());
}

TEST_F (HubFixture, WindowStripCommands)
{
    MainComp hub (*processor);
    auto* strip = hub.getAppBar()->getWindowStrip();
    int quits = 0;
    strip->onQuit = [&] { ++quits; };
    hub.onQuit = [&] { ++quits; };

    struct Listener : public winToolListener
    {
        void winToolCommand (int command) override { commands.add (command); }
        juce::Array<int> commands;
    } listener;
    strip->addListener (&listener);
    strip->addListener (&listener);

    auto click = [&] (float downX, float upX)
    {
        strip->mouseDown (mouseEventAt (*strip, { downX, 5.0f }));
        strip->mouseUp (mouseEventAt (*strip, { upX, 5.0f }));
    };

    click (5, 5);   // minimise
    click (20, 20); // maximise starts at 20
    click (37, 37); // still maximise
    click (5, 45);  // press and release on different icons
    click (25, 80); // released outside the strip
    EXPECT_EQ (listener.commands, juce::Array<int> ({ 120, 121, 121 })); // once each: no duplicate listener
    click (38, 40); // close quits without telling the listeners
    EXPECT_EQ (quits, 1);
    EXPECT_EQ (listener.commands.size(), 3);

    // Hover lights one icon at a time and repaints once per change.
    const int before = strip->getRepaintCount();
    strip->mouseMove (mouseEventAt (*strip, { 3.0f, 5.0f }));
    strip->mouseMove (mouseEventAt (*strip, { 8.0f, 5.0f }));
    EXPECT_TRUE (strip->isHoverMinimise());
    strip->mouseMove (mouseEventAt (*strip, { 45.0f, 5.0f }));
    EXPECT_TRUE (strip->isHoverClose());
    EXPECT_FALSE (strip->isHoverMinimise());
    EXPECT_EQ (strip->getRepaintCount() - before, 2);

    // The close icon alone tells its listener even when released elsewhere.
    WinMovCan closeOnly (false, false, true, false);
    EXPECT_EQ (closeOnly.getWidth(), 17);
    Listener other;
    closeOnly.addListener (&other);
    closeOnly.mouseDown (mouseEventAt (closeOnly, { 5.0f, 5.0f }));
    closeOnly.mouseUp (mouseEventAt (closeOnly, { 300.0f, 200.0f }));
    EXPECT_EQ (other.commands, juce::Array<int> ({ 122 }));

    // The hub's own command 122 quits as well.
    hub.winToolCommand (122);
    EXPECT_EQ (quits, 2);
}

TEST_F (HubFixture, BarReportsItsButtonsIconAndDrag)
{
    MainComp hub (*processor);
    auto* bar = hub.getAppBar();

    struct Codes : public juce::ChangeListener
    {
        explicit Codes (AppBar& b) : bar (b) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.add (bar.code); }
        AppBar& bar;
        juce::Array<int> codes;
    } codes (*bar);
    bar->addChangeListener (&codes);

    bar->getButtonWithId (816)->notifyButtonListeners();
    pumpMessages (20);
    bar->getIcon()->mouseUp (mouseEventAt (*bar->getIcon(), { 10.0f, 10.0f }));
    pumpMessages (20);
    bar->mouseDown (mouseEventAt (*bar, { 700.0f, 30.0f }));
    bar->mouseDrag (mouseEventAt (*bar, { 710.0f, 30.0f }));
    pumpMessages (20);
    EXPECT_EQ (codes.codes, juce::Array<int> ({ 816, 128, 123 }));
    EXPECT_EQ (bar->dragPosition.x - bar->pressPosition.x, 10);
    bar->removeChangeListener (&codes);

    // Hovering the bar or the footer shows the dragging hand.
    const juce::SharedResourcePointer<DragHandCursor> hand;
    auto* footer = hub.getAppFoot();
    bar->mouseMove (mouseEventAt (*bar, { 700.0f, 30.0f }));
    footer->mouseMove (mouseEventAt (*footer, { 20.0f, 5.0f }));
    EXPECT_TRUE (bar->getMouseCursor() == hand->cursor);
    EXPECT_TRUE (footer->getMouseCursor() == hand->cursor);
}
