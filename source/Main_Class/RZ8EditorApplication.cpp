#include "Main_Class/RZ8EditorApplication.h"

#include "Main_Class/AppBar.h"
#include "Main_Class/MainComp.h"
#include "processor/MivaroAudioProcessor.h"

#include "V7310Version.h"

#include <csignal>
#include <iostream>
#include <limits>

const char* const RZ8EditorApplication::applicationName = "V7310-61 Controller";
const char* const RZ8EditorApplication::applicationVersion = V7310_VERSION;

RZ8EditorApplication::RZ8EditorApplication()
{
#ifdef SIGXFSZ
    // Before anything writes: a save at quit must be able to fail and say so.
    std::signal (SIGXFSZ, SIG_IGN);
#endif
}

const juce::String RZ8EditorApplication::getApplicationName() { return applicationName; }
const juce::String RZ8EditorApplication::getApplicationVersion() { return applicationVersion; }
bool RZ8EditorApplication::moreThanOneInstanceAllowed() { return true; }

bool RZ8EditorApplication::hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void RZ8EditorApplication::initialise (const juce::String&)
{
    // Without a display the window code would dereference a null display.
    if (! hasDisplay())
    {
        std::cerr << applicationName << ": no display found (set DISPLAY, or run under xvfb-run)" << std::endl;
        setApplicationReturnValue (1);
        quit();
        return;
    }

    // The session manager's SIGTERM quits as the close button does.
    terminationSignal = std::make_unique<TerminationSignal> ([this] { systemRequestedQuit(); });

    look = std::make_unique<DefaultLook>();
    juce::LookAndFeel::setDefaultLookAndFeel (look.get());
    mainWindow = std::make_unique<MainWindow> (getApplicationName());
}

void RZ8EditorApplication::shutdown()
{
    mainWindow = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    look = nullptr;
    terminationSignal = nullptr;
}

void RZ8EditorApplication::anotherInstanceStarted (const juce::String&) {}

void RZ8EditorApplication::systemRequestedQuit()
{
    // Through the hub, which writes the session's files and asks the user
    // when one cannot be written.
    if (mainWindow != nullptr)
    {
        if (auto* hub = mainWindow->getMainComp())
        {
            hub->quit();
            return;
        }
    }

    quit();
}

//==============================================================================
RZ8EditorApplication::MainWindow::MainWindow (const juce::String& name, std::shared_ptr<MidiPortBackend> backend)
    : DocumentWindow (name,
                      juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                      0)
{
    processor = std::make_unique<MivaroAudioProcessor> (std::move (backend));

    auto* hub = new MainComp (*processor);
    setContentOwned (hub, false);
    hub->setWindowComponent (this);

    setUsingNativeTitleBar (false);
    setTitleBarHeight (0);
    setResizable (true, false);
    // The limits hold for the hub inside the resizable border.
    const auto border = getBorderThickness();
    const int largest = std::numeric_limits<int>::max() / 2;
    setResizeLimits (MainComp::minimumWidth + border.getLeftAndRight(), MainComp::minimumHeight + border.getTopAndBottom(), largest, largest);
    setBounds (0, 0, initialWidth, initialHeight);
    setVisible (true);
}

RZ8EditorApplication::MainWindow::~MainWindow()
{
    clearContentComponent();
    processor = nullptr;
}

MainComp* RZ8EditorApplication::MainWindow::getMainComp() const noexcept
{
    return dynamic_cast<MainComp*> (getContentComponent());
}

void RZ8EditorApplication::MainWindow::resized()
{
    DocumentWindow::resized();

    auto* limits = getConstrainer();
    if (limits == nullptr || isFullScreen() || isMinimised())
        return;

    const int w = juce::jmax (getWidth(), limits->getMinimumWidth());
    const int h = juce::jmax (getHeight(), limits->getMinimumHeight());

    // Not from inside the peer's own resize: once it has returned.
    if (w != getWidth() || h != getHeight())
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<MainWindow> (this), w, h]
                                         {
                                             if (safe != nullptr && (safe->getWidth() < w || safe->getHeight() < h))
                                                 safe->setSize (juce::jmax (w, safe->getWidth()), juce::jmax (h, safe->getHeight()));
                                         });
}

void RZ8EditorApplication::MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
