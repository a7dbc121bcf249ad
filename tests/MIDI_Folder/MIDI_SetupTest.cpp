/*
 * Tests the MIDI setup page from the outside. Button clicks and port-menu choices must reach the
 * page's listeners as (command, value) pairs. The popup menu is replaced by a scripted runner that
 * records what was offered and returns a fixed item id. Painting must show the chosen ports and
 * their open marks. A listener may delete the page during a notification. Recorder writes every
 * notification into one shared log tagged with its name, so a single comparison checks both the
 * pair and the order of listeners. PortChooser feeds choices into a real engine and mirrors the
 * resulting port state back onto the page.
 */
#include <gtest/gtest.h>

#include "MIDI_Folder/MIDI_Setup.h"
#include "support/EngineFixture.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"

using namespace testsupport;

namespace
{
struct Recorder : public MIDI_SetupListener
{
    // The log is held by reference, so the array must outlive every Recorder that writes to it.
    Recorder (juce::String n, juce::StringArray& l) : name (std::move (n)), log (l) {}

    void midiSetupCommand (int command, int value) override
    {
        // Entries read like "B:203,0", so one string compares the listener, the command and the
        // value together.
        log.add (name + ":" + juce::String (command) + "," + juce::String (value));
    }

    juce::String name;
    juce::StringArray& log;
};

/** The menu as the page offered it, answered with a fixed item id. */
struct ScriptedMenu
{
    // This replaces the page's menuRunner, so no real popup opens. The lambda captures this, so
    // the ScriptedMenu must outlive every click on the page.
    void attachTo (MIDI_Setup& page)
    {
        page.menuRunner = [this] (const juce::PopupMenu& menu, juce::LookAndFeel* look)
        {
            // Counting calls lets a case prove that a click outside any menu area opened nothing,
            // leaving shown at 0.
            ++shown;
            items.clear();
            ids.clear();
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                items.add (it.getItem().text);
                ids.add (it.getItem().itemID);
            }
            // Records the background from the look-and-feel the page passes in, or a default
            // Colour when it passes none. The tests expect opaque black.
            background = look != nullptr ? look->findColour (juce::PopupMenu::backgroundColourId) : juce::Colour();
            // The returned value is taken as the chosen item id. In the "dismissed" case the
            // answer is 0, and no command is logged.
            return answer;
        };
    }

    int answer = 0;
    int shown = 0;
    juce::StringArray items;
    juce::Array<int> ids;
    juce::Colour background;
};

void openPage (MIDI_Setup& page)
{
    // The first test expects this call to leave the page visible with exactly these bounds, so
    // every click position below is in a 1028x730 page.
    page.setPanelBounds (0, 64, 1028, 730);
}

// Allows a difference of up to 2 per colour channel, so rounding from blending does not fail the
// pixel checks. Alpha is not compared.
bool nearPortColour (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
           && std::abs (a.getBlue() - b.getBlue()) <= 2;
}
} // namespace

// A is added twice, yet exactly two log entries are expected per click, B first. So a duplicate
// add leaves one registration, and the most recently added listener is told first.
TEST (MIDI_Setup, ButtonsReportToTheListenersLastAddedFirst)
{
    juce::StringArray log;
    Recorder a ("A", log), b ("B", log);
    MIDI_Setup page;
    page.addListener (&a);
    page.addListener (&b);
    page.addListener (&a);
    openPage (page);

    EXPECT_TRUE (page.isVisible());
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 64, 1028, 730));
    EXPECT_TRUE (page.getOkButton().isVisible());
    EXPECT_TRUE (page.getReceiveButton().isVisible());
    EXPECT_FALSE (page.getPollButton().isVisible());
    EXPECT_FALSE (page.getTransmitButton().isVisible());
    EXPECT_EQ (page.getOkButton().getBounds(), juce::Rectangle<int> (684, 480, 100, 36));
    EXPECT_EQ (page.getReceiveButton().getBounds(), juce::Rectangle<int> (234, 480, 140, 36));
    EXPECT_EQ (page.getStatusLabel().getBounds(), juce::Rectangle<int> (214, 130, 600, 40));
    EXPECT_EQ (page.getStatusLabel().getText(), "------");

    // Poll and transmit are hidden, but triggerClick still fires them. Each button sends its own
    // command with value 0.
    const std::pair<DovBut*, juce::String> clicks[] = {
        { &page.getOkButton(), "203,0" },
        { &page.getReceiveButton(), "2012,0" },
        { &page.getPollButton(), "201,0" },
        { &page.getTransmitButton(), "2013,0" },
    };

    for (const auto& [button, command] : clicks)
    {
        log.clear();
        button->getTextButton()->triggerClick();
        // The clicks arrive through the message loop, so messages are pumped until both listeners
        // have logged.
        ASSERT_TRUE (pumpUntil ([&]
                                { return log.size() == 2; }));
        EXPECT_EQ (log, juce::StringArray ("B:" + command, "A:" + command));
    }
}

TEST (MIDI_Setup, PortMenusListNoneFirstAndReportTheChoice)
{
    struct Case
    {
        const char* what;
        juce::Point<float> click;
        int answer;
        int shown;
        juce::StringArray items;
        juce::String command;
    };
    // Item id n is list entry n-1, with "NONE" as id 1, and the reported value is id-1. For
    // example, answer 2 reports "300,1" (device 1, "Keys In") and answer 1 reports "300,0". Clicks
    // at y 220, y 260 and x 234 open nothing, so those edges lie outside the input area. The
    // output area opens no menu when the output list is empty.
    const Case cases[] = {
        { "input device", { 300.0f, 240.0f }, 2, 1, { "NONE", "Keys In" }, "300,1" },
        { "input none", { 783.0f, 221.0f }, 1, 1, { "NONE", "Keys In" }, "300,0" },
        { "output with no device", { 300.0f, 330.0f }, 1, 0, {}, {} },
        { "dismissed", { 300.0f, 240.0f }, 0, 1, { "NONE", "Keys In" }, {} },
        { "top edge", { 300.0f, 220.0f }, 2, 0, {}, {} },
        { "bottom edge", { 300.0f, 260.0f }, 2, 0, {}, {} },
        { "left edge", { 234.0f, 240.0f }, 2, 0, {}, {} },
        { "third area", { 300.0f, 420.0f }, 2, 0, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::StringArray log;
        Recorder a ("A", log);
        MIDI_Setup page;
        ScriptedMenu menu;
        menu.attachTo (page);
        page.addListener (&a);
        page.setPortLists ({ "Keys In" }, {});
        // Preselecting 1 lets the cases without a command prove the selection is left untouched.
        page.selectedInput = 1;
        openPage (page);
        menu.answer = c.answer;

        clickAt (page, c.click);

        EXPECT_EQ (menu.shown, c.shown);
        EXPECT_EQ (menu.items, c.items);
        if (c.shown > 0)
        {
            EXPECT_EQ (menu.ids, juce::Array<int> ({ 1, 2 }));
            EXPECT_EQ (menu.background, juce::Colour (0xff000000));
        }
        EXPECT_EQ (log, c.command.isEmpty() ? juce::StringArray() : juce::StringArray ("A:" + c.command));
        // getTrailingIntValue of "300,1" gives 1, the value the page is expected to store as its
        // new selection.
        EXPECT_EQ (page.selectedInput, c.command.isEmpty() ? 1 : c.command.getTrailingIntValue());
    }
}

TEST (MIDI_Setup, PaintsTheChosenPortsAndTheirOpenMarks)
{
    MIDI_Setup page;
    page.setPortLists ({ "Keys In", "Other In: USB MIDI Interface with a name far longer than its box, port 1" }, { "Keys Out" });
    page.selectedInput = 2;
    page.inputOpen = true;
    // Index 5 is past the one-entry output list.
    page.selectedOutput = 5; // the list has shrunk since: nothing is shown
    page.outputOpen = false;
    openPage (page);
    page.getStatusLabel().setText ("TAVRENIK V7310/61: ON-LINE");

    const auto image = renderComponent (page);
    saveRender (image, "midi_setup_page");

    const auto panel = juce::Colour (0xff191919);
    // Pixel (5,5) should show the veil colour blended over the panel colour.
    EXPECT_TRUE (nearPortColour (image.getPixelAt (5, 5), panel.overlaidWith (juce::Colour (MIDI_Setup::veilColour))));
    EXPECT_TRUE (nearPortColour (image.getPixelAt (760, 238), juce::Colour (MIDI_Setup::openLedColour))); // input LED: open, green
    const auto openLamp = image.getPixelAt (760, 238); // green, whatever the constant: red reads as a fault
    EXPECT_GT ((int) openLamp.getGreen(), (int) openLamp.getRed() + 60) << openLamp.toDisplayString (true);
    EXPECT_TRUE (nearPortColour (image.getPixelAt (760, 328), juce::Colour (0xff432d24))); // output LED: closed

    // Some text in the input area, none in the output area.
    const auto lightPixels = [&image] (int top)
    {
        int count = 0;
        for (int y = top + 1; y < top + 39; ++y)
            for (int x = 240; x < 700; ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                    ++count;
        return count;
    };
    EXPECT_GT (lightPixels (220), 20);
    EXPECT_EQ (lightPixels (310), 0);

    // The long name ends (in its ellipsis) before the open mark.
    int lightBeforeMark = 0;
    // Scans the gap between the name box and the LED box of the input row. Any bright pixel there
    // would mean the long name was not cut off before the mark.
    for (int y = 221; y < 259; ++y)
        for (int x = MIDI_Setup::nameArea (220).getRight(); x < MIDI_Setup::ledArea (220).getX(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                ++lightBeforeMark;
    EXPECT_EQ (lightBeforeMark, 0);
}

namespace
{
/** What the hub does with a port choice: select the port through the engine
    and show the result on the page. */
struct PortChooser : public MIDI_SetupListener
{
    // Holds references, so the engine and the page must both outlive the chooser.
    PortChooser (MidiCntrState& e, MIDI_Setup& p) : engine (e), page (p) {}

    void midiSetupCommand (int command, int value) override
    {
        // The open flags copied to the page are read after each selection, so the page shows
        // whether the port really opened and not just what was asked for.
        auto& ports = *engine.getPorts();

        // Commands from the buttons match neither area and are ignored.
        if (command == MIDI_Setup::inputArea)
        {
            engine.selectInputPort (value);
            page.selectedInput = value;
            page.inputOpen = ports.isInputOpen();
        }
        else if (command == MIDI_Setup::outputArea)
        {
            engine.selectOutputPort (value);
            page.selectedOutput = value;
            page.outputOpen = ports.isOutputOpen();
        }
    }

    MidiCntrState& engine;
    MIDI_Setup& page;
};
} // namespace

TEST_F (EngineFixture, PickingAPortOnTheSetupPageOpensItForSending)
{
    fake->setDevices (true, juce::StringArray { "In 1", "In 2", "In 3" });
    fake->setDevices (false, juce::StringArray { "Out 1", "Out 2", "Out 3" });
    auto engine = startEngine();
    auto& ports = *engine->getPorts();

    MIDI_Setup page;
    ScriptedMenu menu;
    menu.attachTo (page);
    PortChooser chooser (*engine, page);
    page.addListener (&chooser);
    page.setPortLists (ports.getInputNames(), ports.getOutputNames());
    openPage (page);

    // Answer 3 gives value 2, which is the second real output. In the engine's list, which has no
    // "NONE", that output sits at index 1.
    menu.answer = 3; // "Out 2"
    clickAt (page, { 400.0f, 330.0f });
    EXPECT_EQ (menu.items, juce::StringArray ({ "NONE", "Out 1", "Out 2", "Out 3" }));
    EXPECT_TRUE (ports.isOutputOpen());
    EXPECT_EQ (ports.getOutputIndex(), 1);
    EXPECT_TRUE (page.outputOpen);
    EXPECT_EQ (page.selectedOutput, 2);
    EXPECT_EQ (engine->getPortNames()[1], "Out 2");

    // Only "Out 2" may receive the request bytes. The other two outputs must stay silent.
    engine->sendIdentityRequest();
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! fake->getBytesSentTo ("fake:Out 2").isEmpty(); }));
    EXPECT_EQ (toHex (fake->getBytesSentTo ("fake:Out 2")), toHex (bytesOf ({ 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 })));
    EXPECT_TRUE (fake->getBytesSentTo ("fake:Out 1").isEmpty());
    EXPECT_TRUE (fake->getBytesSentTo ("fake:Out 3").isEmpty());

    // "NONE" closes the direction again.
    menu.answer = 1;
    clickAt (page, { 400.0f, 330.0f });
    EXPECT_FALSE (ports.isOutputOpen());
    EXPECT_FALSE (page.outputOpen);
    EXPECT_EQ (engine->getPortNames()[1], "NONE");

    const auto image = renderComponent (page);
    EXPECT_TRUE (nearPortColour (image.getPixelAt (760, 328), juce::Colour (0xff432d24)));
}

// The listener destroys the page from inside its own callback. Both the OK-button path and the
// port-menu path must survive this, logging 203 and then 300.
TEST (MIDI_Setup, AListenerMayDeleteThePageWhileBeingTold)
{
    struct Closer : public MIDI_SetupListener
    {
        void midiSetupCommand (int command, int) override
        {
            commands.add (command);
            page.reset();
        }

        std::unique_ptr<MIDI_Setup> page;
        juce::Array<int> commands;
    };

    Closer closer;
    closer.page = std::make_unique<MIDI_Setup>();
    closer.page->addListener (&closer);
    openPage (*closer.page);
    closer.page->getOkButton().getTextButton()->triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return closer.page == nullptr; }));

    closer.page = std::make_unique<MIDI_Setup>();
    closer.page->addListener (&closer);
    closer.page->setPortLists ({ "Keys In" }, {});
    closer.page->menuRunner = [] (const juce::PopupMenu&, juce::LookAndFeel*)
    { return 2; };
    openPage (*closer.page);
    // mouseDown is called directly, so the scripted menu answers at once. The page is already gone
    // by the next check without pumping messages.
    closer.page->mouseDown (mouseEventAt (*closer.page, { 300.0f, 240.0f }));

    EXPECT_EQ (closer.page, nullptr);
    EXPECT_EQ (closer.commands, juce::Array<int> ({ 203, 300 }));
}
