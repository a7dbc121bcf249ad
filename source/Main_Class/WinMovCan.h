#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Told of the window-control strip's commands. */
class winToolListener
{
public:
    virtual ~winToolListener() = default;
    virtual void winToolCommand (int command) = 0;
};

/** The strip of window icons that stands in for a borderless window's title-bar
    buttons: minimise, maximise and close, or the close icon alone. */
class WinMovCan : public juce::Component
{
public:
    enum Command
    {
        minimiseCommand = 120,
        maximiseCommand = 121,
        closeCommand = 122,
        moveCommand = 123
    };

    WinMovCan (bool minimise, bool maximise, bool close, bool quitOnClose);

    void addListener (winToolListener* listener);
    void notifyListeners (int code);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The icon code under an x position of the full strip. */
    static int commandAt (int x) noexcept;

    bool isHoverMinimise() const noexcept { return hoverMinimise; }
    bool isHoverMaximise() const noexcept { return hoverMaximise; }
    bool isHoverClose() const noexcept { return hoverClose; }
    int getRepaintCount() const noexcept { return repaintCount; }

    /** Replaces what quitting does (the application's quit by default). */
    std::function<void()> onQuit;

private:
    bool hasAllIcons() const noexcept { return minimiseOn && maximiseOn && closeOn; }
    bool hasCloseAlone() const noexcept { return ! minimiseOn && ! maximiseOn && closeOn; }
    void setHover (bool minimise, bool maximise, bool close);
    void quitApplication();

    juce::Array<winToolListener*> listeners;
    juce::CriticalSection listenerLock;

    const bool minimiseOn, maximiseOn, closeOn, quitOnClose;
    bool hoverMinimise = false, hoverMaximise = false, hoverClose = false;
    int pressedCode = 0;
    int releasedCode = 0;
    int repaintCount = 0;
    juce::Image stripImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WinMovCan)
};
