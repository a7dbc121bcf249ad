#include "Main_Class/RZ8EditorApplication.h"

#include "Main_Class/AppBar.h"
#include "Main_Class/MainComp.h"
#include "Main_Class/WorkAheadOfForks.h"
#include "processor/MivaroAudioProcessor.h"

#include "V7310Version.h"

#if defined (__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <limits>

namespace
{
/** True when DISPLAY names a display on this machine (":n" or ":n.s") whose
    server accepts a connection on its socket. */
bool localDisplayListening()
{
    const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    const auto number = display.substring (1).upToFirstOccurrenceOf (".", false, false);

    if (! display.startsWithChar (':') || number.isEmpty() || ! number.containsOnly ("0123456789"))
        return false;

    const auto path = "/tmp/.X11-unix/X" + number;

    // The abstract name the server also listens on, then the file.
    for (const size_t offset : { (size_t) 1, (size_t) 0 })
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy (address.sun_path + offset, path.toRawUTF8(), sizeof (address.sun_path) - 1 - offset);
        const auto length = (socklen_t) (offsetof (sockaddr_un, sun_path) + offset + std::strlen (address.sun_path + offset));
        const int socket = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

        if (socket < 0)
            return false;

        const bool connected = ::connect (socket, reinterpret_cast<const sockaddr*> (&address), length) == 0;
        ::close (socket);

        if (connected)
            return true;
    }

    return false;
}

#if defined (__GLIBC__)
/** Grows the heap at once by about what the start-up uses and marks that part
    for huge pages. On a virtual machine's paging the first touch of a page
    costs some 10 us, of a 2 MB page little more than a few of them: the
    pictures' memory then faults in a dozen times rather than thousands. The
    part not yet touched takes no memory. */
void growHeapInHugePages()
{
   #if defined (MADV_HUGEPAGE)
    constexpr size_t hugePage = 2 << 20;
    constexpr int grownBy = 24 << 20;
    const auto start = reinterpret_cast<std::uintptr_t> (sbrk (0));

    // More than the free space at the top, so that the heap grows (through a
    // volatile pointer, or the compiler drops the pair).
   #if __GLIBC_PREREQ(2, 33)
    const auto freeAtTop = mallinfo2().keepcost;
   #else
    const auto freeAtTop = (size_t) mallinfo().keepcost;
   #endif
    mallopt (M_TOP_PAD, grownBy);
    void* volatile block = std::malloc (freeAtTop + hugePage);
    std::free (block);
    mallopt (M_TOP_PAD, 128 << 10);

    const auto end = reinterpret_cast<std::uintptr_t> (sbrk (0));
    const auto first = (start + hugePage - 1) & ~(std::uintptr_t) (hugePage - 1);
    const auto last = end & ~(std::uintptr_t) (hugePage - 1);

    if (last > first)
        madvise (reinterpret_cast<void*> (first), last - first, MADV_HUGEPAGE);
   #endif
}
#endif
} // namespace

const char* const RZ8EditorApplication::applicationName = "V7310-61 Controller";
const char* const RZ8EditorApplication::applicationVersion = V7310_VERSION;

RZ8EditorApplication::RZ8EditorApplication()
{
#ifdef SIGXFSZ
    // Before anything writes: a save at quit must be able to fail and say so.
    std::signal (SIGXFSZ, SIG_IGN);
#endif

#if defined (__GLIBC__)
    // Pictures and their scratch images (up to a few MB) come from the heap
    // and their memory is used again once freed, rather than each mapped
    // afresh: touching new pages is much of what the start-up costs. The
    // heap's grown part in huge pages stays (it is trimmed past 32 MB free).
    mallopt (M_MMAP_THRESHOLD, 8 << 20);
    mallopt (M_TRIM_THRESHOLD, 32 << 20);
    growHeapInHugePages();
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
    // The session manager's SIGTERM quits as the close button does; in place
    // before the engine starts writing.
    terminationSignal = std::make_unique<TerminationSignal> ([this] { systemRequestedQuit(); });

    // The engine (settings, banks, ports) is built on a worker while the
    // framework opens the display, only when a local display server is there:
    // a start that ends for want of one reads and writes no files. The engine
    // writes nothing until the window takes it: the server may still refuse
    // the connection (no authorisation, as under sudo), and such a start must
    // leave the user's files as they were. While it opens the display the
    // framework forks a settings tool and, once the tool is done, closes its
    // pipe twice: a file a worker opened in between would be closed under its
    // reader. That fork returns only once the workers are done (the tool runs
    // meanwhile), so none is running by the time anything is closed. They
    // start at once rather than at the fork: where the desktop's settings
    // daemon answers the framework, it may fork nothing at all.
    std::unique_ptr<MivaroAudioProcessor> processor;
    std::unique_ptr<WorkAheadOfForks> besideDisplay;

    if (localDisplayListening())
    {
        // It changes the environment's table: before any other thread runs.
        DefaultLook::reserveFontFolder();

        // Beside the engine, the face Arial is drawn with, which the look
        // needs next, is looked up.
        besideDisplay = std::make_unique<WorkAheadOfForks> (std::vector<std::function<void()>> {
            [&processor] { processor = std::make_unique<MivaroAudioProcessor> (nullptr, MidiCntrState::Writes::held); },
            [] { DefaultLook::resolveTypefaceName ("Arial"); } });
    }

    const bool displayFound = hasDisplay();
    besideDisplay = nullptr;

    // Without a display the window code would dereference a null display. An
    // engine built meanwhile goes without a save.
    if (! displayFound)
    {
        std::cerr << applicationName << ": no display found (set DISPLAY, or run under xvfb-run)" << std::endl;
        setApplicationReturnValue (1);
        quit();
        return;
    }

    // Fills in the place reserved above; on the way without our threads it
    // reserves it too, as no thread of ours has started (the engine is built
    // with the window).
    DefaultLook::useFontFolder();

    look = std::make_unique<DefaultLook>();
    juce::LookAndFeel::setDefaultLookAndFeel (look.get());
    mainWindow = std::make_unique<MainWindow> (getApplicationName(), std::move (processor));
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
    : MainWindow (name, std::make_unique<MivaroAudioProcessor> (std::move (backend)))
{
}

RZ8EditorApplication::MainWindow::MainWindow (const juce::String& name, std::unique_ptr<MivaroAudioProcessor> built)
    : DocumentWindow (name,
                      juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                      0)
{
    processor = built != nullptr ? std::move (built) : std::make_unique<MivaroAudioProcessor>();

    auto* hub = new MainComp (*processor);
    setContentOwned (hub, false);
    hub->setWindowComponent (this);

    // Taken: the engine may write. What a first start makes (the settings and
    // port-name files, each synced to the disk) waits until the window shows.
    hub->onFirstPaint = [this] { processor->getEngine().startWriting(); };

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
    // Never shown (started minimised, closed at once): the window took the
    // engine all the same, so its shut-down writes.
    processor->getEngine().startWriting();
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
