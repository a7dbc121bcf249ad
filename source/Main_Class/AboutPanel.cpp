/*
 * Builds the picture panel and decides when it reports. Children and small print are placed in
 * picture coordinates and mapped through getPictureArea, so they shrink with the picture on a
 * smaller panel. When the splash deadline passes, the panel either reports at once because the
 * engine has found the instrument, or creates a MIDI_scan inside scanHolder and sets the engine's
 * portScanRunning flag. The scan's broadcast returns through changeListenerCallback, which removes
 * the scan and reports. The removed scan waits in finishedScan until a later message-loop call
 * deletes it.
 */
#include "Main_Class/AboutPanel.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "widgets/SkinImages.h"

namespace
{
constexpr juce::uint32 versionColour = 0xfffffbfb;
constexpr juce::uint32 linkColour = 0xbbffffff;
constexpr juce::uint32 smallPrintColour = 0xffdddddd;
// Small-print positions are in picture coordinates, 1024 by 768, and are mapped through onPicture
// when drawn.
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
    // Opaque holds because paint covers every pixel, with black around the picture and the picture
    // over the rest.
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

    // Clicks beside the check go to the panel (and the link) under it.
    scanHolder.setInterceptsMouseClicks (false, true);
    // Stays hidden until a scan is shown; resized keeps it over the picture.
    addChildComponent (scanHolder);

    // A zero or negative timeout makes it the about panel, which reports only on a click.
    if (timeoutMs > 0)
        startSplashTimer (timeoutMs);
}

AboutPanel::~AboutPanel()
{
    // The scanPanel member is destroyed after this body, and its destructor gives the saved ports
    // back if the check was still under way.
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
    // The flag follows every call, so a second call with on keeps the one scan and leaves the flag
    // set.
    engine->portScanRunning = on;

    if (on)
    {
        if (scanPanel != nullptr)
            return;

        // Added hidden; the scan makes itself visible only when it shows the not-connected
        // message.
        scanPanel = std::make_unique<MIDI_scan> (engine);
        scanHolder.addChildComponent (*scanPanel);
        scanHolder.setVisible (true);
        scanPanel->addChangeListener (this);
        // Each scan step is given 200 ms.
        scanPanel->startScan (scanIntervalMs);
        return;
    }

    if (scanPanel == nullptr)
        return;

    // Its report is what brings us here: it is deleted after that call returns.
    scanPanel->setVisible (false);
    scanPanel->removeChangeListener (this);
    scanHolder.removeChildComponent (scanPanel.get());
    scanHolder.setVisible (false);
    finishedScan = std::move (scanPanel);
    // The SafePointer skips the reset when the panel was deleted first, in which case its
    // destructor has already freed finishedScan with the other members.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<AboutPanel> (this)]
                                     {
                                         if (safe != nullptr)
                                             safe->finishedScan = nullptr;
                                     });
}

//==============================================================================
void AboutPanel::mouseDown (const juce::MouseEvent&)
{
    // Clicks on the link, or on a shown scan panel, go to those children; a click anywhere else
    // reports.
    sendChangeMessage();
}

juce::Rectangle<int> AboutPanel::getPictureArea() const noexcept
{
    // Never above 1: an 800 by 600 panel gives scale 0.78125 and an 800 by 600 picture at (0, 0);
    // a 1280 by 800 panel gives the full 1024 by 768 picture at (128, 16).
    const float scale = juce::jmin (1.0f, (float) getWidth() / (float) pictureWidth, (float) getHeight() / (float) pictureHeight);
    const int w = juce::roundToInt ((float) pictureWidth * scale);
    const int h = juce::roundToInt ((float) pictureHeight * scale);
    return { (getWidth() - w) / 2, (getHeight() - h) / 2, w, h };
}

juce::Point<int> AboutPanel::onPicture (int x, int y) const noexcept
{
    const auto area = getPictureArea();
    // Multiplied before dividing to keep integer precision: (50, 50) on an 800 by 600 area maps to
    // 50 * 800 / 1024 = 39 and 50 * 600 / 768 = 39.
    return { area.getX() + x * area.getWidth() / pictureWidth, area.getY() + y * area.getHeight() / pictureHeight };
}

void AboutPanel::paint (juce::Graphics& g)
{
    const auto picture = getPictureArea();

    {
        // Black goes around an opaque picture only, not under it too.
        const juce::Graphics::ScopedSaveState state (g);

        if (background.isValid() && ! background.hasAlphaChannel())
            g.excludeClipRegion (picture);

        g.fillAll (juce::Colour (0xff000000));
    }

    if (background.isValid())
        g.drawImage (background, picture.getX(), picture.getY(), picture.getWidth(), picture.getHeight(), 0, 0,
                     background.getWidth(), background.getHeight());

    g.setColour (juce::Colour (smallPrintColour));
    g.setFont (juce::Font ("Arial", 14.0f, juce::Font::plain));

    // Three lines, one for each entry of both small-print tables.
    for (int i = 0; i < 3; ++i)
    {
        const auto at = onPicture (smallPrintLeft, smallPrintBaselines[i]);
        g.drawSingleLineText (smallPrint[i], at.x, at.y, juce::Justification::left);
    }
}

void AboutPanel::resized()
{
    // Only positions follow the picture's scale; the link and the label keep their fixed sizes.
    link.setBounds (juce::Rectangle<int> (150, 30).withPosition (onPicture (50, 50)));
    // Above the link's box, not under it.
    versionLabel.setBounds (juce::Rectangle<int> (150, 20).withPosition (onPicture (50, 30)));
    scanHolder.setBounds (getPictureArea());
}

//==============================================================================
void AboutPanel::timerCallback()
{
    // When restartIfEarly returns true the timer keeps running and nothing else happens on this
    // tick.
    if (splashDeadline.restartIfEarly (*this))
        return;

    timerRunning = false;
    stopTimer();

    // Reports at once if the instrument answered during the splash; otherwise the check starts and
    // reports later.
    if (engine->deviceFound)
        sendChangeMessage();
    else
        showPortScan (true);
}

void AboutPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Ignores broadcasts from anything but the current scan, and any that arrive after the scan
    // was removed or its flag was cleared.
    if (! engine->portScanRunning || scanPanel == nullptr || source != scanPanel.get())
        return;

    // Removed before reporting, so the owner deleting this panel finds no scan running and the
    // flag cleared.
    showPortScan (false);
    sendChangeMessage();
}
