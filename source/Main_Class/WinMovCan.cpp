/*
 * Draws and drives the strip of window icons. In the full strip, mouse positions map to one of
 * three commands by fixed x boundaries. Hover state picks which icon is drawn highlighted. A press
 * and a release on the same icon become a command for the listeners, or a quit for close when
 * quitOnClose is set. A strip that has only the close icon treats any release as close. Any other
 * mix of icons draws nothing and ignores the mouse.
 */
#include "Main_Class/WinMovCan.h"

#include "widgets/SkinImages.h"

namespace
{
// Left edges, in pixels, of the maximise and close icons in the full strip: x 0–19 is minimise,
// 20–37 is maximise and 38 onward is close.
constexpr int maximiseFrom = 20;
constexpr int closeFrom = 38;
} // namespace

WinMovCan::WinMovCan (bool minimise, bool maximise, bool close, bool quit)
    : minimiseOn (minimise), maximiseOn (maximise), closeOn (close), quitOnClose (quit)
{
    stripImage = SkinImages::get ("win_strip");
    // A close-only strip is 17 pixels wide, the width of the close icon's part of the image. Every
    // other strip is 54 pixels wide.
    setSize (hasCloseAlone() ? 17 : 54, 30);
}

int WinMovCan::commandAt (int x) noexcept
{
    // For example, x 25 falls between 20 and 38 and gives maximiseCommand.
    if (x < maximiseFrom)
        return minimiseCommand;

    return x >= closeFrom ? closeCommand : maximiseCommand;
}

void WinMovCan::addListener (winToolListener* listener)
{
    const juce::ScopedLock lock (listenerLock);
    // A listener that is added twice is still told only once.
    listeners.addIfNotAlreadyThere (listener);
}

void WinMovCan::quitApplication()
{
    if (onQuit)
        onQuit();
    else
        juce::JUCEApplicationBase::quit();
}

void WinMovCan::notifyListeners (int code)
{
    // With quitOnClose set, close quits and the listeners are not told.
    if (code == closeCommand && quitOnClose)
    {
        quitApplication();
        return;
    }

    // Goes from the last-added listener to the first and skips null entries.
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->winToolCommand (code);
}

void WinMovCan::setHover (bool minimise, bool maximise, bool close)
{
    // Repaints only when the hover state changes, so mouse moves within one icon cost nothing.
    // repaintCount counts the repaints requested.
    if (hoverMinimise == minimise && hoverMaximise == maximise && hoverClose == close)
        return;

    hoverMinimise = minimise;
    hoverMaximise = maximise;
    hoverClose = close;
    ++repaintCount;
    repaint();
}

void WinMovCan::mouseMove (const juce::MouseEvent& e)
{
    if (hasCloseAlone())
    {
        hoverClose = true;
        return;
    }

    if (! hasAllIcons())
        return;

    const int code = commandAt (e.x);
    setHover (code == minimiseCommand, code == maximiseCommand, code == closeCommand);
}

void WinMovCan::mouseExit (const juce::MouseEvent&)
{
    hoverMinimise = hoverMaximise = hoverClose = false;
    ++repaintCount;
    repaint();
}

void WinMovCan::mouseDown (const juce::MouseEvent& e)
{
    if (hasAllIcons())
        pressedCode = commandAt (e.x);
    else if (hasCloseAlone())
        pressedCode = closeCommand;
}

void WinMovCan::mouseUp (const juce::MouseEvent& e)
{
    if (hasCloseAlone())
    {
        releasedCode = closeCommand;
        notifyListeners (closeCommand);
        return;
    }

    if (! hasAllIcons())
        return;

    // A release outside the strip does nothing. The release must also land on the icon that was
    // pressed.
    if (e.x < 0 || e.x > getWidth() || e.y < 0 || e.y > getHeight())
        return;

    releasedCode = commandAt (e.x);

    if (releasedCode != pressedCode)
        return;

    notifyListeners (releasedCode);
}

void WinMovCan::paint (juce::Graphics& g)
{
    if (! stripImage.isValid())
        return;

    auto draw = [&] (int sx, int sy, int w, int h, int dx)
    {
        // The source rectangle is clipped to the image, so a smaller skin image draws only what it
        // has.
        const auto source = juce::Rectangle<int> (sx, sy, w, h).getIntersection (stripImage.getBounds());
        if (! source.isEmpty())
            g.drawImage (stripImage, dx, 0, source.getWidth(), source.getHeight(), source.getX(), source.getY(), source.getWidth(), source.getHeight());
    };

    if (hasCloseAlone())
    {
        draw (36, 0, 17, 15, 0);
        return;
    }

    if (! hasAllIcons())
        return;

    // Row 0 of the image holds the plain strip. Rows from y 16 hold the highlighted icons, drawn
    // over the icon's own x position.
    draw (0, 0, 54, 15, 0);

    if (hoverMinimise)
        draw (0, 16, 20, 16, 0);
    else if (hoverMaximise)
        draw (20, 16, 15, 16, 20);
    else if (hoverClose)
        draw (37, 16, 17, 16, 37);
}
