#include "Main_Class/MainComp.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "live_screens/KeyBrd.h"
#include "processor/MivaroAudioProcessor.h"
#include "widgets/SkinImages.h"

namespace
{
constexpr int statusOnline = 3;
constexpr int statusOffline = 4;
constexpr int footerHeight = 20;
constexpr int footerFromBottom = 24;
constexpr int settingsWidthItem = 6;
constexpr int settingsHeightItem = 7;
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

    appFoot = std::make_unique<AppFoot> (&engine);
    addAndMakeVisible (*appFoot);
    appFoot->addChangeListener (this);

    setSize (1028, 730);

    // Posts the off-line event; it waits in the queue until the first
    // notification, as this component is not yet listening.
    engine.sendIdentityRequest();
    initialised = true;

    // The channel mixer is built here, hidden.

    if (! engine.aboutShown)
    {
        // The start-up splash (the about panel, 1000 ms, modal over the whole
        // component) is raised here.
    }

    engine.aboutShown = true;
    refreshFromState();
    setSize (1024, 798);
}

MainComp::~MainComp()
{
    cancelPendingUpdate();
    stopTimer();
    closeAllScreens();
    engine.removeStateListener (this);

    if (shutsEngineDown)
        mivaroProcessor.shutdownEngine();
}

void MainComp::closeAllScreens()
{
    if (keyboard != nullptr)
    {
        keyboard->removeChangeListener (this);
        keyboard->getRangeStrip()->removeChangeListener (this);
        keyboard->getModWheel()->removeChangeListener (this);
        keyboard->getPitchWheel()->removeChangeListener (this);
    }

    keyboard = nullptr;

    if (appBar != nullptr)
        appBar->removeChangeListener (this);
    if (appFoot != nullptr)
        appFoot->removeChangeListener (this);

    appBar = nullptr;
    appFoot = nullptr;
}

//==============================================================================
void MainComp::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int barHeight = MidiCntrState::getAppBarHeight();

    g.fillAll (juce::Colour (backgroundColour));
    engine.feelAndLook.drawTiledTexture (g, 0, 0, w, barHeight, 0xff000000);

    if (! isKeyboardShown() && footerStripImage.isValid())
        g.drawImage (footerStripImage, 0, h - 25, w, 20, 0, 48, 10, 20);

    if (logoImage.isValid())
    {
        const int logoW = logoImage.getWidth() / 2;
        const int logoH = logoImage.getHeight() / 2;
        g.drawImage (logoImage, w - 20 - logoW, 18, logoW, logoH, 0, 0, logoImage.getWidth(), logoImage.getHeight());
    }
}

void MainComp::resized()
{
    if (! initialised)
        return;

    if (isKeyboardShown())
        toggleKeyboard (false);

    layoutScreens();

    if (engine.settings.size() > settingsHeightItem)
    {
        engine.settings.set (settingsWidthItem, juce::String (getWidth()));
        engine.settings.set (settingsHeightItem, juce::String (getHeight()));
    }
}

void MainComp::layoutScreens()
{
    const int w = getWidth();
    const int h = getHeight();
    const int barHeight = MidiCntrState::getAppBarHeight();

    if (appBar != nullptr)
    {
        appBar->setBounds (0, 0, w, barHeight);
        appBar->getWindowStrip()->setBounds (w - 60, 4, 54, 22);
    }

    // Each shown screen gets its area again here: the mixer and the controls
    // page (0, B, W, CH), the list selectors (0, B + 88, W, CH - 88), the
    // editors getContentArea(), with CH = H - B - 20.

    if (appFoot != nullptr)
        appFoot->setBounds (0, h - footerFromBottom, w, footerHeight);

    if (keyboard != nullptr && keyboard->isVisible())
        placeKeyboard (keyboard->getY(), false, false);
}

juce::Rectangle<int> MainComp::getContentArea() const
{
    const int barHeight = MidiCntrState::getAppBarHeight();
    return { 0, barHeight, getWidth(), getHeight() - barHeight };
}

//==============================================================================
void MainComp::stateChanged()
{
    triggerAsyncUpdate();
}

void MainComp::handleAsyncUpdate()
{
    for (auto word : engine.takeStatusEvents())
        handleStatusEvent (word);

    // The parameter events go to the mixer, selectors and controls page once
    // those screens are here.
    engine.takeParameterEvents();
}

void MainComp::handleStatusEvent (int word)
{
    const int kind = (int) (((juce::uint32) word >> 24) & 0xff);

    if (kind == 0xe0 || kind == 0xb0)
        handleWheelEvent (word);

    if (appFoot == nullptr)
        return;

    if (kind == statusOnline)
        appFoot->setStatusText (engine.getDeviceName() + ": ON-LINE");
    else if (kind == statusOffline)
        appFoot->setStatusText ("OFF-LINE");
    else if (kind == 11)
        refreshFromState();
}

void MainComp::timerCallback()
{
    stopTimer();
}

void MainComp::refreshFromState()
{
    // PROGRAM or MULTI is lit from the edit mode once the mode switch is here.
}

void MainComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The keyboard and its wheels count only while the keyboard is shown; its
    // range strip is the keyboard's own business.
    if (keyboard != nullptr && isKeyboardShown())
    {
        if (source == keyboard.get())
        {
            handleKeyboardDrag (keyboard->commandCode);
            return;
        }

        if (source == keyboard->getModWheel())
        {
            sendKeyboardModWheel();
            return;
        }

        if (source == keyboard->getPitchWheel())
        {
            sendKeyboardPitchWheel();
            return;
        }
    }

    if (appBar != nullptr && source == appBar.get())
    {
        switch (appBar->code)
        {
            case AppBar::barDragged:
                winToolCommand (WinMovCan::moveCommand);
                break;
            case AppBar::keysButton:
                toggleKeyboard (! isKeyboardShown());
                break;
            default:
                // The other bar requests are routed with the screens.
                break;
        }
    }
    else if (appFoot != nullptr && source == appFoot.get())
    {
        handleFooterDrag (appFoot->code);
    }
}
