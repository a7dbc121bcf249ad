#include "Main_Class/MainComp.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "live_screens/ChMixerComp.h"
#include "live_screens/KeyBrd.h"
#include "live_screens/FxEditClass.h"
#include "live_screens/VinfoPclass.h"
#include "live_screens/kontrols.h"
#include "processor/MivaroAudioProcessor.h"
#include "widgets/DefaultLook.h"
#include "widgets/DovGrid.h"
#include "selectors/ListSelector.h"
#include "widgets/SkinImages.h"
#include "widgets/i_Control.h"

#include <iterator>
#include <utility>

namespace
{
constexpr int warmUpDelayMs = 50;
constexpr int warmUpSliceGapMs = 5;
} // namespace

//==============================================================================
MainComp::MainComp (MivaroAudioProcessor& p, bool shutsDown)
    : AudioProcessorEditor (p), mivaroProcessor (p), engine (p.getEngine()), shutsEngineDown (shutsDown)
{
    logoImage = SkinImages::get ("app_logo");
    footerStripImage = SkinImages::get ("footer_strip");

    initialised = false;
    initialise();

    engine.addStateListener (this);

    // The identity request's off-line event was queued before this component
    // listened: drain it now rather than leave the footer blank until the
    // engine next posts something.
    triggerAsyncUpdate();
}

void MainComp::initialise()
{
    engine.transferRunning = false;
    engine.portScanRunning = false;

    keyboard = std::make_unique<KeyBrd> (&engine);
    addChildComponent (*keyboard);
    keyboard->setAlwaysOnTop (true);
    keyboard->addChangeListener (this);
    keyboard->getRangeStrip()->setStartNote (12 * engine.keyboardOctave);
    keyboard->getRangeStrip()->addChangeListener (this);
    placeKeyboard (0, false, true);
    keyboard->getModWheel()->addChangeListener (this);
    keyboard->getPitchWheel()->addChangeListener (this);

    appBar = std::make_unique<AppBar> (&engine);
    addAndMakeVisible (*appBar);
    appBar->setBounds (0, 0, 1028, MidiCntrState::getAppBarHeight());
    appBar->addChangeListener (this);
    appBar->getWindowStrip()->addListener (this);

    // The strip's close icon quits by itself without telling its listeners:
    // it goes through the hub's quit so that onQuit covers it too.
    appBar->getWindowStrip()->onQuit = [this] { quit(); };

    appFoot = std::make_unique<AppFoot> (&engine);
    addAndMakeVisible (*appFoot);
    appFoot->addChangeListener (this);

    setSize (1028, 730);

    // Posts the off-line event; it waits in the queue until the first
    // notification, as this component is not yet listening.
    engine.sendIdentityRequest();
    initialised = true;

    mixer.screen = std::make_unique<ChMixerComp> (&mivaroProcessor);
    addChildComponent (*mixer.get());
    mixer.get()->addChangeListener (this);

    if (! engine.aboutShown)
    {
        openAboutPanel (true, splashTimeoutMs);
        aboutPanel->splash = true;
    }

    const bool splashShown = ! engine.aboutShown;
    engine.aboutShown = true;
    refreshFromState();
    setSize (1024, 798);

    // After the splash, which would cover it.
    if (! splashShown)
        tellEngineNotices();
}

MainComp::~MainComp()
{
    cancelPendingUpdate();
    stopTimer();
    closeAllScreens (true);
    engine.removeStateListener (this);

    if (shutsEngineDown)
        mivaroProcessor.shutdownEngine();
}

//==============================================================================
void MainComp::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int barHeight = MidiCntrState::getAppBarHeight();

    // Black below the bar's texture (it covers the whole component).
    engine.feelAndLook.drawTiledTexture (g, 0, 0, w, barHeight, 0xff000000);

    if (! isKeyboardShown() && footerStripImage.isValid())
        SkinImages::drawScaled (g, footerStripImage, 0, h - 25, w, 20, 0, 48, 10, 20);

    if (logoImage.isValid())
    {
        const int logoW = logoImage.getWidth() / 2;
        const int logoH = logoImage.getHeight() / 2;
        SkinImages::drawScaled (g, logoImage, w - 20 - logoW, 18, logoW, logoH, 0, 0, logoImage.getWidth(), logoImage.getHeight());
    }
}

void MainComp::paintOverChildren (juce::Graphics&)
{
    // Called for every frame, also one the splash covers whole.
    if (onFirstPaint != nullptr)
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<MainComp> (this), then = std::exchange (onFirstPaint, nullptr)]
                                         {
                                             if (safe != nullptr)
                                                 then();
                                         });

    if (warmUpStarted)
        return;

    // Late enough for this frame to reach the screen first.
    warmUpStarted = true;
    warmUpTimer.startTimer (warmUpDelayMs);
}

void MainComp::warmUpNext()
{
    if (nextWarmUpSlice < 0)
    {
        engine.feelAndLook.prepareTextureCells();
        nextWarmUpSlice = 0;
    }

    // A slice at a time, with room between for whatever the musician does.
    if (prepareSlice (nextWarmUpSlice++))
        warmUpTimer.startTimer (warmUpSliceGapMs);
}

bool MainComp::prepareSlice (int slice)
{
    // What the first screens a musician opens draw: the mixer's backdrop, so
    // that its first showing is quick; the lists' backgrounds a size at a
    // time, the parameter table's, the pictures of the selectors and the
    // mixer (of a picture kept in tiles, the tile that holds the point
    // given); then the glyphs.
    struct Picture
    {
        const char* name;
        int x = -1, y = -1; // a tile's point, or -1 for the whole picture
    };

    static const Picture shownSoon[] = {
        { "row_card" },      { "row_card_selected" }, { "btn20_unlit" },     { "btn20_lit" },     { "scroll_thumb" },
        { "btn6_body" },     { "btn6_cap" },          { "list_left" },       { "list_mid" },      { "list_right" },
        { "keys_341" },      { "setup_badge" },       { "lcd_sheet", 0, 0 }, { "big_knob_strip", 3819, 0 },
        { "mixer_program_slot" }, { "mixer_caption_slot" }, { "fader_caps" }, { "knob_shadow" }, { "selector_box" },
        { "step_button" },   { "meter_scale" },       { "led_off" },         { "led_on" },
    };
    constexpr int firstBackdropSlice = ChMixerComp::backgroundSlices;
    constexpr int listSelectorSlice = firstBackdropSlice + DovGrid::usualBackdrops;
    constexpr int tableSlice = listSelectorSlice + 1;
    constexpr int firstPictureSlice = tableSlice + 1;
    constexpr int firstGlyphSlice = firstPictureSlice + (int) std::size (shownSoon);

    if (slice < firstBackdropSlice)
    {
        if (mixer.get() != nullptr)
            mixer.get()->prepareBackgroundSlice (slice);

        return true;
    }

    if (slice < listSelectorSlice)
        return DovGrid::prepareUsualBackdrop (slice - firstBackdropSlice);

    if (slice == listSelectorSlice)
    {
        // The song and table selectors' list takes its height from the area they are shown in.
        DovGrid::prepareBackdrop (DovGrid::usualWidth, ListSelector::gridHeightFor (getSelectorArea().getHeight()));
        return true;
    }

    if (slice == tableSlice)
    {
        preparedPictures.add (VinfoPclass::prepareTableBackground());
    }
    else if (slice < firstGlyphSlice)
    {
        const auto& picture = shownSoon[slice - firstPictureSlice];

        if (picture.x < 0)
        {
            preparedPictures.add (SkinImages::getDecoded (picture.name));
        }
        else if (auto tiled = SkinImages::get (picture.name); juce::isPositiveAndBelow (picture.x, tiled.getWidth())
                                                               && juce::isPositiveAndBelow (picture.y, tiled.getHeight()))
        {
            // A read inside one tile decodes that tile only, kept while the picture is.
            const juce::Image::BitmapData point (tiled, picture.x, picture.y, 1, 1, juce::Image::BitmapData::readOnly);
            preparedPictures.add (tiled);
        }
    }
    else
    {
        return DefaultLook::prepareGlyphSlice (slice - firstGlyphSlice);
    }

    return true;
}

void MainComp::resized()
{
    if (! initialised)
        return;

    if (isKeyboardShown())
        toggleKeyboard (false);

    layoutScreens();

    if (engine.settings.size() > MidiCntrState::windowHeightSettingsItem)
    {
        engine.settings.set (MidiCntrState::windowWidthSettingsItem, juce::String (getWidth()));
        engine.settings.set (MidiCntrState::windowHeightSettingsItem, juce::String (getHeight()));
    }
}

void MainComp::layoutScreens()
{
    const int w = getWidth();
    const int h = getHeight();
    const int barHeight = MidiCntrState::getAppBarHeight();
    const int contentHeight = getContentArea().getHeight();

    if (appBar != nullptr)
    {
        appBar->setBounds (0, 0, w, barHeight);
        appBar->getWindowStrip()->setBounds (w - 60, 4, 54, 22);
    }

    if (mixer.isShown())
    {
        mixer.get()->layout (0, barHeight, w, contentHeight);
        mixer.get()->show();
    }

    if (controlsPage.isShown())
    {
        controlsPage.get()->layout (0, barHeight, w, contentHeight);
        controlsPage.get()->show();
    }

    // Each shown screen takes its area again (CH = contentHeight): the song
    // selector (0, B + 88, W, CH - 88); the FX-chain and setup selectors (0, B,
    // W, CH); the program editors getProgramEditorArea(). Empty slots place
    // nothing.
    layoutSelectorScreens();
    layoutProgramEditors();

    if (setupEditor.isShown())
        setupEditor.get()->restoreScreen (0, getContentArea());

    if (zoneImport.isShown())
        layoutZoneImport();

    if (auto* dialog = writeDialog.get(); dialog != nullptr && writeDialog.shown)
        dialog->setSize (w, h);

    if (auto* page = midiSetupPage.get(); page != nullptr && midiSetupPage.shown)
        page->setSize (w, contentHeight);

    if (auto* panel = transferPanel.get(); panel != nullptr && transferPanel.shown)
        panel->setSize (w, contentHeight);

    if (appFoot != nullptr)
        appFoot->setBounds (0, h - footerFromBottom, w, footerHeight);

    if (keyboard != nullptr && keyboard->isVisible())
        placeKeyboard (keyboard->getY(), false, false);

    if (auto* popup = valuePopup.get())
        popup->hidePopup();

    if (aboutShowing && aboutPanel != nullptr)
        aboutPanel->setBounds (0, 0, w, h);
}

juce::Rectangle<int> MainComp::getContentArea() const
{
    const int barHeight = MidiCntrState::getAppBarHeight();
    return { 0, barHeight, getWidth(), juce::jmax (0, getHeight() - footerFromBottom - barHeight) };
}

//==============================================================================
void MainComp::retireScreen (std::unique_ptr<juce::Component> screen)
{
    if (screen == nullptr)
        return;

    // A window of its own (the library manager) uncovers the main window when
    // it goes; the server's word of that can wait in the queue read while the
    // window was destroyed until the next input comes, so the main window is
    // painted again here.
    const bool ownWindow = screen->isOnDesktop();
    screen->setVisible (false);
    removeChildComponent (screen.get());
    retiredScreens.add (screen.release());

    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<MainComp> (this), ownWindow]
                                     {
                                         if (safe == nullptr)
                                             return;

                                         safe->retiredScreens.clear();

                                         if (ownWindow)
                                             safe->getTopLevelComponent()->repaint();
                                     });
}

void MainComp::bringToFront (juce::Component& component)
{
    component.setAlwaysOnTop (false);
    component.setAlwaysOnTop (true);
}

void MainComp::quit()
{
    // What the session changed is written now, while the user can still be
    // told that a file could not be; the shut-down itself only repeats it.
    saveGuard.saveThen ([this]
                        {
                            auto failed = engine.saveSessionFiles();
                            failed.addArray (saveLibraryManagerFiles());
                            return failed;
                        },
                        [this]
                        {
                            if (onQuit)
                                onQuit();
                            else
                                juce::JUCEApplicationBase::quit();
                        },
                        [this] { engine.abandonUnsavedChanges(); },
                        [this] (const juce::StringArray& failed)
                        {
                            // Banks and the library are written only when they
                            // changed; the settings are written at every quit.
                            const bool settingsOnly = failed.size() == 1 && failed[0] == FileMan::getSettingsFileName();
                            return settingsOnly && ! engine.hasUnsavedSettings() ? "quit anyway, nothing was changed"
                                                                                 : "quit and lose the change";
                        });

    // The library window lies over the main window (as big, at its place):
    // the question would be hidden under it, and the program would seem not
    // to quit. It goes out of the way; it closes with the program.
    if (saveGuard.isAsking() && libraryManager != nullptr)
        libraryManager->setVisible (false);
}

void MainComp::tellEngineNotices()
{
    // One box for all of them, apart: a second notice would take the first one's place.
    juce::StringArray notices (engine.takeSettingsNotice());
    notices.add (engine.takePortNotice());
    notices.addArray (engine.takeBankNotices());
    notices.removeEmptyStrings();

    if (! notices.isEmpty())
        saveGuard.tell (notices.joinIntoString ("\n\n"));
}
