// One screen opened and painted in a process of its own, as a musician meets it
// after starting the program: the hub at 1024 x 768 on the simulated
// instrument, its start-up frame painted, a pause as long as the start-up
// splash, then the screen opened the way its button opens it. Prints one line:
// how long the opening took, the screen's first paint, a later paint with
// nothing changed (median of several), the resident memory, the longest the
// message thread was busy during the pause, and the two paints' processor
// time on the message thread. Run by the first-paint
// benchmark (bench/ScreenFirstPaintBench.cpp), not by hand; under callgrind
// (--toggle-collect='*firstPaintOfTheScreen*') give a longer pause with
// V7310_SCREEN_PAINT_PAUSE_MS.
#include "Main_Class/AppBar.h"
#include "Main_Class/MainComp.h"
#include "MIDI_Engine/MidiCntrState.h"
#include "MIDI_Folder/MIDI_Setup.h"
#include "arp_editor/Edit_Arp.h"
#include "journeys/JourneyInstrument.h"
#include "librarian/FileMan.h"
#include "librarian/Lib_Manager_Win.h"
#include "processor/MivaroAudioProcessor.h"
#include "program_editor/ProgramDW5Edit.h"
#include "program_editor/ProgramEdit.h"
#include "selectors/FxcSelClass.h"
#include "selectors/StpSelClass.h"
#include "screen_paint/ScreenPaintCases.h"
#include "setup_editor/SetupEdit.h"
#include "support/InstrumentArpSegment.h"
#include "widgets/DefaultLook.h"
#include "widgets/DovBut.h"
#include "widgets/EventWord.h"
#include "widgets/TavCont.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include <X11/Xlib.h>

namespace
{
using Clock = std::chrono::steady_clock;
using testsupport::JourneyInstrument;

constexpr int pauseMs = 1000; // as long as the start-up splash
constexpr int repaintsTimed = 7;
constexpr int channel = 0;
constexpr int fullStackProgram = 3004; // 32 layers
constexpr int organProgram = 3009;
constexpr int padProgram = 3002;
const juce::String portName ("V7310-61 MIDI");

// Outside a JUCEApplication, Xlib's default handler exits on harmless BadAtom
// errors from a bare Xvfb (no window manager): the library manager's window.
int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

double msSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

/** The message thread's own processor time: what the paint cost it, whatever
    else the machine was doing meanwhile. */
double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

struct PaintTime
{
    double wallMs, cpuMs;
};

double residentMiB()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();

    for (const auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith ("VmRSS:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue() / 1024.0;

    return 0.0;
}

/** Runs the message loop one message at a time for a while; the longest
    single message is what a click arriving then would have waited for. */
double runMessagesFor (int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds (ms);
    double longest = 0.0;

    while (Clock::now() < end)
    {
        const auto start = Clock::now();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
        longest = std::max (longest, msSince (start));
    }

    return longest;
}

bool runUntil (const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto end = Clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! condition())
    {
        if (Clock::now() >= end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    return true;
}

DovBut* findButton (juce::Component& root, int id)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<DovBut*> (child); button != nullptr && button->getButtonId() == id && button->isVisible())
            return button;

        if (auto* found = findButton (*child, id))
            return found;
    }

    return nullptr;
}

TavCont* findListControl (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* control = dynamic_cast<TavCont*> (child); control != nullptr && control->isVisible())
            return control;

        if (auto* found = findListControl (*child))
            return found;
    }

    return nullptr;
}

bool press (juce::Component* root, int id)
{
    auto* button = root != nullptr ? findButton (*root, id) : nullptr;

    if (button == nullptr)
        return false;

    button->notifyButtonListeners();
    return true;
}

/** One screen: what the instrument holds before the start, what is opened
    first (not measured), the opening itself and when it counts as shown. */
struct Case
{
    std::function<void (JourneyInstrument&)> prepare;
    std::function<bool (MainComp&)> before;
    std::function<void (MainComp&)> open;
    std::function<bool (MainComp&)> shown;
    std::function<juce::Component* (MainComp&)> painted; // the hub when empty
};

int setupPageOf (const juce::String& name)
{
    const std::pair<const char*, int> pages[] = {
        { "zone", SetupEdit::zonePage },         { "mix", SetupEdit::mixPage },
        { "common", SetupEdit::commonPage },     { "multi_fx", SetupEdit::multiFxPage },
        { "wheel", SetupEdit::wheelPage },       { "sw_pedal", SetupEdit::swPedalPage },
        { "cc_pedal", SetupEdit::ccPedalPage },  { "pressure", SetupEdit::pressurePage },
        { "switch", SetupEdit::switchPage },     { "slider", SetupEdit::sliderPage },
        { "knob", SetupEdit::knobPage },         { "keys", SetupEdit::keysPage },
        { "ribbon", SetupEdit::ribbonPage },     { "arp", SetupEdit::arpPage },
        { "riff", SetupEdit::riffPage },         { "pads", SetupEdit::padsPage },
    };

    for (const auto& [text, page] : pages)
        if (name == text)
            return page;

    return -1;
}

bool openProgramEditorFirst (MainComp& hub)
{
    hub.openScreen (MainComp::anyScreen, true, 11, channel, hub.getEngine().getChannelProgram (channel));
    hub.prgSelEvent (EventWords::build (15, 11, 0, channel, 0)); // the selector's EDIT
    return hub.getProgramEditor() != nullptr && hub.getProgramEditor()->isVisible();
}

bool makeCase (const juce::String& name, Case& c)
{
    const auto playing = [] (int program)
    { return [program] (JourneyInstrument& keys) { keys.playProgram (channel, program); }; };

    const auto barButton = [] (int id) { return [id] (MainComp& hub) { hub.handleBarRequest (id); }; };

    if (name == "program_selector")
    {
        c.open = barButton (AppBar::programButton);
        c.shown = [] (MainComp& hub) { return hub.isProgramListShown(); };
    }
    else if (name == "setup_selector")
    {
        c.open = barButton (AppBar::multiButton);
        c.shown = [] (MainComp& hub) { return hub.isSetupSelectorShown(); };
    }
    else if (name == "song_selector")
    {
        c.open = [] (MainComp& hub) { hub.openScreen (MainComp::anyScreen, true, 112, channel, 1); };
        c.shown = [] (MainComp& hub) { return hub.isSongSelectorShown(); };
    }
    else if (name == "fx_chain_selector")
    {
        c.open = [] (MainComp& hub) { hub.openScreen (MainComp::anyScreen, true, 0, channel, 1); };
        c.shown = [] (MainComp& hub) { return hub.isFxChainSelectorShown(); };
    }
    else if (name == "program_parameters")
    {
        c.before = [] (MainComp& hub)
        {
            hub.handleBarRequest (AppBar::programButton);
            return hub.isProgramListShown();
        };
        c.open = [] (MainComp& hub) { hub.prgSelEvent (EventWords::build (25, 11, 0, channel, 0)); }; // PARAMETERS
        c.shown = [] (MainComp& hub) { return hub.getProgramParameters() != nullptr && hub.getProgramParameters()->isVisible(); };
    }
    else if (name == "mixer")
    {
        c.open = barButton (AppBar::mixerButton);
        c.shown = [] (MainComp& hub) { return hub.isMixerShown(); };
    }
    else if (name == "controllers_page")
    {
        c.open = barButton (AppBar::controlsButton);
        c.shown = [] (MainComp& hub) { return hub.isControlsPageShown(); };
    }
    else if (name == "fx_routing_panel")
    {
        c.before = [] (MainComp& hub)
        {
            hub.openScreen (MainComp::anyScreen, true, 0, channel, 1);
            return hub.isFxChainSelectorShown();
        };
        c.open = [] (MainComp& hub) { hub.getFxChainSelector()->getEditButton()->notifyButtonListeners(); };
        c.shown = [] (MainComp& hub) { return hub.isFxEditShown(); };
    }
    else if (name == "table_viewer")
    {
        c.prepare = playing (fullStackProgram);
        c.before = openProgramEditorFirst;
        c.open = [] (MainComp& hub) { press (hub.getProgramEditor(), 78); }; // INFO
        c.shown = [] (MainComp& hub) { return hub.isVptScreenShown(); };
    }
    else if (name == "program_editor_32_layers")
    {
        c.prepare = playing (fullStackProgram);
        c.before = [] (MainComp& hub)
        {
            hub.handleBarRequest (AppBar::programButton);
            return hub.isProgramListShown();
        };
        c.open = [] (MainComp& hub) { hub.prgSelEvent (EventWords::build (15, 11, 0, channel, 0)); };
        c.shown = [] (MainComp& hub) { return hub.getProgramEditor() != nullptr && hub.getProgramEditor()->isVisible(); };
    }
    else if (name == "organ_editor")
    {
        c.prepare = playing (organProgram);
        c.before = [] (MainComp& hub)
        {
            hub.handleBarRequest (AppBar::programButton);
            return hub.isProgramListShown();
        };
        c.open = [] (MainComp& hub) { hub.prgSelEvent (EventWords::build (15, 11, 0, channel, 0)); };
        c.shown = [] (MainComp& hub) { return hub.getOrganEditor() != nullptr && hub.getOrganEditor()->isVisible(); };
    }
    else if (name.startsWith ("setup_editor_"))
    {
        const int page = setupPageOf (name.fromFirstOccurrenceOf ("setup_editor_", false, false));

        if (page < 0)
            return false;

        const auto openEditor = [] (MainComp& hub)
        {
            hub.handleBarRequest (AppBar::multiButton);

            if (runUntil ([&] { return hub.isSetupSelectorShown(); }))
                hub.getSetupSelector()->getEditButton()->notifyButtonListeners();
        };
        const auto editorShown = [] (MainComp& hub) { return hub.isSetupEditorShown(); };

        if (page == SetupEdit::zonePage)
        {
            c.open = openEditor;
            c.shown = editorShown;
        }
        else
        {
            c.before = [openEditor, editorShown] (MainComp& hub)
            {
                openEditor (hub);
                return runUntil ([&] { return editorShown (hub); });
            };
            c.open = [page] (MainComp& hub) { hub.getSetupEditor()->getTabForPage (page)->notifyButtonListeners(); };
            c.shown = [page] (MainComp& hub) { return hub.getSetupEditor()->getPageType() == page; };
        }
    }
    else if (name == "arp_editor_64_steps")
    {
        c.prepare = [] (JourneyInstrument& keys)
        {
            keys.playProgram (channel, padProgram);
            keys.programs().setArpSegment (channel, testsupport::InstrumentArpSegment::build (64, [] (int lane, int step)
                                                                                               { return lane == 0 ? step - 30 : (lane * 13 + step * 3) % 60 + 1; }));
        };
        c.before = openProgramEditorFirst;
        c.open = [] (MainComp& hub) { press (hub.getProgramEditor(), 971); }; // ARP
        c.shown = [] (MainComp& hub) { return hub.getProgramEditor()->getArpEditor() != nullptr; };
    }
    else if (name == "library_manager")
    {
        c.open = [] (MainComp& hub) { hub.openLibraryManager (true); };
        c.shown = [] (MainComp& hub) { return hub.getLibraryManager() != nullptr; };
        c.painted = [] (MainComp& hub) -> juce::Component* { return hub.getLibraryManager(); };
    }
    else if (name == "write_dialog")
    {
        c.before = openProgramEditorFirst;
        c.open = [] (MainComp& hub) { press (hub.getProgramEditor(), 969); }; // WRITE
        c.shown = [] (MainComp& hub) { return hub.isWriteDialogShown(); };
    }
    else if (name == "midi_setup_page")
    {
        c.open = barButton (AppBar::midiButton);
        c.shown = [] (MainComp& hub) { return hub.isMidiSetupShown(); };
    }
    else if (name == "receive_panel")
    {
        c.before = [] (MainComp& hub)
        {
            hub.handleBarRequest (AppBar::midiButton);
            return hub.isMidiSetupShown();
        };
        c.open = [] (MainComp& hub) { hub.midiSetupCommand (MIDI_Setup::receiveCommand, 0); };
        c.shown = [] (MainComp& hub) { return hub.isTransferPanelShown(); };
    }
    else if (name == "about_panel")
    {
        // As the splash shows it at start, but opened from the bar, without its timer.
        c.open = barButton (AppBar::aboutButton);
        c.shown = [] (MainComp& hub) { return hub.isAboutShowing(); };
    }
    else if (name == "value_popup")
    {
        c.before = openProgramEditorFirst;
        c.open = [] (MainComp& hub)
        {
            if (auto* control = findListControl (*hub.getProgramEditor()))
                control->requestValuePopup();
        };
        c.shown = [] (MainComp& hub) { return hub.isValuePopupShown(); };
    }
    else
    {
        return false;
    }

    return true;
}

PaintTime paintOnce (juce::Component& component, juce::Image& frame)
{
    if (frame.getWidth() != component.getWidth() || frame.getHeight() != component.getHeight())
        frame = juce::Image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);

    const auto start = Clock::now();
    const auto cpuStart = threadCpuMs();
    {
        juce::Graphics g (frame);
        component.paintEntireComponent (g, true);
    }
    return { msSince (start), threadCpuMs() - cpuStart };
}

/** The measured first paint, on its own so a profile can tell it apart. */
__attribute__ ((noinline)) PaintTime firstPaintOfTheScreen (juce::Component& component, juce::Image& frame)
{
    const auto time = paintOnce (component, frame);
    asm volatile ("" ::: "memory"); // no tail call: the frame stays on the stack
    return time;
}

/** A measured later paint, on its own for the same reason. */
__attribute__ ((noinline)) PaintTime repaintOfTheScreen (juce::Component& component, juce::Image& frame)
{
    static volatile int repaints = 0;
    const auto time = paintOnce (component, frame);
    repaints = repaints + 1; // not the same code as the first paint's, which the compiler would fold into it
    return time;
}

/** Until the instrument has answered all it heard and the answers are in. */
void settle (JourneyInstrument& keys, testsupport::FakeMidiBackend& fake)
{
    for (int i = 0; i < 4; ++i)
    {
        runMessagesFor (30);
        keys.midi().waitUntilIdle();
        fake.waitUntilInputDelivered();
    }

    runMessagesFor (50);
}

int run (const juce::String& name)
{
    Case c;

    if (! makeCase (name, c))
    {
        std::fprintf (stderr, "unknown screen: %s\n", name.toRawUTF8());
        return 2;
    }

    // As the application does, before any thread starts.
    DefaultLook::useFontFolder();
    juce::ScopedJuceInitialiser_GUI gui;
    XSetErrorHandler (ignoreXErrors);
    DefaultLook look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);

    auto fake = std::make_shared<testsupport::FakeMidiBackend>();
    fake->setDevices (true, juce::StringArray { portName });
    fake->setDevices (false, juce::StringArray { portName });
    auto keys = std::make_unique<JourneyInstrument> (*fake, "fake:" + portName, "fake:" + portName);

    if (c.prepare)
        c.prepare (*keys);

    // The port-name file names the instrument's port, as after a first connection.
    {
        juce::MemoryBlock names;
        for (auto part : { portName, juce::String ("\x0f"), portName, juce::String ("\x10NONE\x11") })
            names.append (part.toRawUTF8(), part.getNumBytesAsUTF8());
        FileMan().getPortFile().getParentDirectory().createDirectory();
        FileMan().getPortFile().replaceWithData (names.getData(), names.getSize());
    }

    auto processor = std::make_unique<MivaroAudioProcessor> (fake);
    processor->getEngine().aboutShown = true; // no splash: the pause below stands for it
    auto hub = std::make_unique<MainComp> (*processor);
    hub->setSize (1024, 768);

    juce::Image frame;
    paintOnce (*hub, frame);

    const bool online = runUntil ([&] { return hub->getAppFoot()->getStatusText().endsWith (": ON-LINE"); });

    // Under a profiler everything runs tens of times slower, and so does the
    // work done in idle slices after the first frame: a longer pause lets it
    // end as it would within the splash's second.
    const int pause = juce::SystemStats::getEnvironmentVariable ("V7310_SCREEN_PAINT_PAUSE_MS", juce::String (pauseMs)).getIntValue();
    const double stall = runMessagesFor (pause);
    settle (*keys, *fake);

    if (! online)
        std::fprintf (stderr, "%s: the instrument did not answer\n", name.toRawUTF8());

    if (c.before)
    {
        if (! c.before (*hub))
        {
            std::fprintf (stderr, "%s: the screen beneath did not open\n", name.toRawUTF8());
            return 3;
        }

        paintOnce (*hub, frame);
        settle (*keys, *fake);
        paintOnce (*hub, frame);
    }

    const auto openStart = Clock::now();
    c.open (*hub);

    if (! runUntil ([&] { return c.shown (*hub); }))
    {
        std::fprintf (stderr, "%s: the screen did not open\n", name.toRawUTF8());
        return 4;
    }

    const double openMs = msSince (openStart);
    auto* painted = c.painted ? c.painted (*hub) : hub.get();
    const auto firstPaint = firstPaintOfTheScreen (*painted, frame);

    // What the opening asked the instrument for comes back and is shown; then
    // paints with nothing changed.
    settle (*keys, *fake);
    paintOnce (*painted, frame);

    std::vector<double> repaints, repaintsCpu;
    for (int i = 0; i < repaintsTimed; ++i)
    {
        const auto t = repaintOfTheScreen (*painted, frame);
        repaints.push_back (t.wallMs);
        repaintsCpu.push_back (t.cpuMs);
    }

    std::sort (repaints.begin(), repaints.end());
    std::sort (repaintsCpu.begin(), repaintsCpu.end());

    if (const auto out = juce::SystemStats::getEnvironmentVariable ("V7310_SCREEN_PAINT_PNG", {}); out.isNotEmpty())
    {
        juce::File file (out);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (frame, stream);
    }

    std::printf ("RESULT %.3f %.3f %.3f %.2f %.3f %.3f %.3f\n", openMs, firstPaint.wallMs, repaints[repaints.size() / 2], residentMiB(),
                 stall, firstPaint.cpuMs, repaintsCpu[repaintsCpu.size() / 2]);
    std::fflush (stdout);

    // The measurement is done: the process goes without the long shut-down
    // (files written, screens torn down), as nothing of it is measured.
    _exit (0);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s <screen> <empty home folder>\n", argv[0]);
        return 2;
    }

    // The data folder lies under the home folder given: every run starts empty.
    setenv ("HOME", argv[2], 1);
    setenv ("XDG_CONFIG_HOME", (std::string (argv[2]) + "/.config").c_str(), 1);

    return run (argv[1]);
}
