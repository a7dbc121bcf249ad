#include "Main_Class/AboutPanel.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "widgets/SkinImages.h"

namespace
{
constexpr juce::uint32 versionColour = 0xfffffbfb;
constexpr juce::uint32 linkColour = 0xbbffffff;
constexpr juce::uint32 smallPrintColour = 0xffdddddd;
constexpr int smallPrintLeft = 570;

const char* const smallPrint[] = { "V7310-61 Controller: editor, librarian and remote control",
                                   "for the V7310 synthesizer workstation over MIDI.",
                                   "Artwork and factory data made for this program." };
const int smallPrintBaselines[] = { 720, 736, 752 };
} // namespace

AboutPanel::AboutPanel (MidiCntrState* e, int timeoutMs)
    : engine (e),
      link ("Visit Webpage", juce::URL ("https://www.example.com/v7310"))
{
    // Only ever shown at half its size: kept at that size, drawn one to one.
    background = SkinImages::getAtSize ("about", pictureWidth, pictureHeight);
    setOpaque (true);

    versionLabel.setText ("Version: " + MidiCntrState::getVersionText(), juce::dontSendNotification);
    versionLabel.setFont (juce::Font ("Arial", 15.0f, juce::Font::plain));
    versionLabel.setJustificationType (juce::Justification::centredLeft);
    versionLabel.setEditable (false);
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (versionColour));
    addAndMakeVisible (versionLabel);

    link.setTooltip ("Visit Webpage");
    link.setColour (juce::HyperlinkButton::textColourId, juce::Colour (linkColour));
    link.setFont (juce::Font ("Arial", 20.0f, juce::Font::bold | juce::Font::underlined), false,
                  juce::Justification::centredLeft);
    addAndMakeVisible (link);

    if (timeoutMs > 0)
        startSplashTimer (timeoutMs);
}

AboutPanel::~AboutPanel()
{
    stopTimer();

    // Closed while the check runs: the check goes with it, and so does its flag,
    // which would otherwise tell the hub a scan is on for the rest of the run.
    if (scanPanel != nullptr)
        engine->portScanRunning = false;
}

void AboutPanel::startSplashTimer (int ms)
{
    timerRunning = true;
    splashDeadline.start (*this, ms);
}

void AboutPanel::hidePanel()
{
    if (timerRunning)
    {
        timerRunning = false;
        stopTimer();
    }

    setVisible (false);
    exitModalState (0);
}

void AboutPanel::showPortScan (bool on)
{
    engine->portScanRunning = on;

    if (on)
    {
        if (scanPanel != nullptr)
            return;

        scanPanel = std::make_unique<MIDI_scan> (engine);
        addChildComponent (*scanPanel);
        scanPanel->addChangeListener (this);
        scanPanel->startScan (scanIntervalMs);
        return;
    }

    if (scanPanel == nullptr)
        return;

    // Its report is what brings us here: it is deleted after that call returns.
    scanPanel->setVisible (false);
    scanPanel->removeChangeListener (this);
    removeChildComponent (scanPanel.get());
    finishedScan = std::move (scanPanel);
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<AboutPanel> (this)]
                                     {
                                         if (safe != nullptr)
                                             safe->finishedScan = nullptr;
                                     });
}

//==============================================================================
void AboutPanel::mouseDown (const juce::MouseEvent&)
{
    sendChangeMessage();
}

void AboutPanel::paint (juce::Graphics& g)
{
    const int x0 = getPictureLeft();

    {
        // Black goes around an opaque picture only, not under it too.
        const juce::Graphics::ScopedSaveState state (g);

        if (background.isValid() && ! background.hasAlphaChannel())
            g.excludeClipRegion ({ x0, 0, pictureWidth, pictureHeight });

        g.fillAll (juce::Colour (0xff000000));
    }

    if (background.isValid())
        g.drawImage (background, x0, 0, pictureWidth, pictureHeight, 0, 0, background.getWidth(), background.getHeight());

    g.setColour (juce::Colour (smallPrintColour));
    g.setFont (juce::Font ("Arial", 14.0f, juce::Font::plain));

    for (int i = 0; i < 3; ++i)
        g.drawSingleLineText (smallPrint[i], x0 + smallPrintLeft, smallPrintBaselines[i], juce::Justification::left);
}

void AboutPanel::resized()
{
    const int x0 = getPictureLeft();
    link.setBounds (x0 + 50, 50, 150, 30);
    // Above the link's box, not under it.
    versionLabel.setBounds (x0 + 50, 30, 150, 20);
}

//==============================================================================
void AboutPanel::timerCallback()
{
    if (splashDeadline.restartIfEarly (*this))
        return;

    timerRunning = false;
    stopTimer();

    if (engine->deviceFound)
        sendChangeMessage();
    else
        showPortScan (true);
}

void AboutPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (! engine->portScanRunning || scanPanel == nullptr || source != scanPanel.get())
        return;

    showPortScan (false);
    sendChangeMessage();
}
