#include "journeys/JourneyDriver.h"

#include "Main_Class/MainComp.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"

namespace testsupport
{
namespace
{
juce::String describeComponent (const juce::Component* c)
{
    if (c == nullptr)
        return "nothing";

    juce::String text = typeid (*c).name();
    if (c->getName().isNotEmpty())
        text << " \"" << c->getName() << "\"";
    return text << " at " << c->getScreenBounds().toString();
}

// The top-level window whose area holds a point of the screen, the front one first.
juce::Component* windowAtScreenPoint (juce::Point<int> screenPoint)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        auto* c = desktop.getComponent (i);
        if (c->isVisible() && c->getScreenBounds().contains (screenPoint) && c->getPeer() != nullptr)
            return c;
    }

    return nullptr;
}

// The items of an open pop-up menu name themselves to accessibility clients.
juce::Component* findMenuItem (juce::Component& menuWindow, const juce::String& text)
{
    for (auto* child : menuWindow.getChildren())
        if (auto* handler = child->getAccessibilityHandler())
            if (handler->getTitle() == text && child->isShowing())
                return child;

    return nullptr;
}
} // namespace

// Waits inside the menu's modal loop (its timers still run) until the menu is
// up, then moves there and clicks as a hand on the mouse would.
struct JourneyDriver::MenuPicker : private juce::Timer
{
    explicit MenuPicker (JourneyDriver& d) : driver (d) { startTimer (20); }
    void timerCallback() override { driver.pickMenuItem(); }
    using juce::Timer::stopTimer;
    JourneyDriver& driver;
    juce::uint32 firstSeen = 0;
};

JourneyDriver::JourneyDriver (std::shared_ptr<FakeMidiBackend> b, juce::String journeyName)
    : backend (std::move (b)), journey (std::move (journeyName))
{
}

JourneyDriver::~JourneyDriver()
{
    menuPicker = nullptr;
    if (isRunning())
        quit();
}

void JourneyDriver::start()
{
    window = std::make_unique<RZ8EditorApplication::MainWindow> (RZ8EditorApplication::applicationName, backend);

    // The application's quit would end the test's message loop: the test
    // sees the request and closes the window as the application would.
    quitRequested = false;
    hub().onQuit = [this] { quitRequested = true; };

    ASSERT_TRUE (waitFor ([this] { return window->getPeer() != nullptr && window->isShowing(); }));
    window->toFront (true);
    ASSERT_TRUE (waitFor ([this] { return window->getPeer()->isFocused(); }))
        << "the window never got the keyboard focus";
}

void JourneyDriver::quit()
{
    window = nullptr;
    juce::ModifierKeys::currentModifiers = {};
}

RZ8EditorApplication::MainWindow& JourneyDriver::getWindow() const
{
    jassert (window != nullptr);
    return *window;
}

MainComp& JourneyDriver::hub() const
{
    return *getWindow().getMainComp();
}

//==============================================================================
::testing::AssertionResult JourneyDriver::reaches (juce::Component& target, juce::Point<int> where) const
{
    if (! target.isShowing())
        return ::testing::AssertionFailure() << describeComponent (&target) << " is not on the screen";

    const auto screenPoint = target.localPointToGlobal (where);
    auto* top = windowAtScreenPoint (screenPoint);

    if (top == nullptr)
        return ::testing::AssertionFailure() << "no window at " << screenPoint.toString().toStdString();

    auto* hit = top->getComponentAt (top->getLocalPoint (nullptr, screenPoint));

    if (hit != &target && ! target.isParentOf (hit))
        return ::testing::AssertionFailure() << "a click at " << where.toString() << " of " << describeComponent (&target)
                                             << " lands on " << describeComponent (hit);

    return ::testing::AssertionSuccess();
}

juce::int64 JourneyDriver::nextEventTime (int gapMs)
{
    lastEventTime = juce::jmax (juce::Time::currentTimeMillis(), lastEventTime + gapMs);
    return lastEventTime;
}

void JourneyDriver::mouseTo (juce::Point<float> screenPoint, juce::ModifierKeys buttons)
{
    auto* top = windowAtScreenPoint (screenPoint.roundToInt());
    auto* peer = top != nullptr ? top->getPeer() : nullptr;

    if (peer == nullptr)
        return;

    // The pointer itself goes there too: menus and hover follow the real one.
    // Nothing runs the message loop between the events of one gesture, so the
    // windowing system's own echo of the move arrives after them, as a no-op.
    juce::Desktop::setMousePosition (screenPoint.roundToInt());

    // As the windowing layer does: the modifiers first, then the event.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (buttons.getRawFlags());
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (screenPoint),
                            juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, nextEventTime (15));
}

void JourneyDriver::pressAndRelease (juce::Point<float> screenPoint, int clicks)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

    // Far apart from the last click, unless this one is meant to count with it.
    nextEventTime (clicks > 1 ? 0 : 1000);
    mouseTo (screenPoint, {});

    for (int i = 0; i < clicks; ++i)
    {
        mouseTo (screenPoint, left);
        mouseTo (screenPoint, {});
    }
}

::testing::AssertionResult JourneyDriver::click (juce::Component& target)
{
    return click (target, target.getLocalBounds().getCentre());
}

::testing::AssertionResult JourneyDriver::click (juce::Component& target, juce::Point<int> where, int clicks)
{
    auto result = reaches (target, where);

    if (result)
        pressAndRelease (target.localPointToGlobal (where).toFloat(), clicks);

    return result;
}

::testing::AssertionResult JourneyDriver::drag (juce::Component& target, juce::Point<int> from, juce::Point<int> to, int steps)
{
    auto result = reaches (target, from);

    if (! result)
        return result;

    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const auto start = target.localPointToGlobal (from).toFloat();
    const auto end = target.localPointToGlobal (to).toFloat();

    nextEventTime (1000);
    mouseTo (start, {});
    mouseTo (start, left);

    for (int i = 1; i <= steps; ++i)
        mouseTo (start + (end - start) * ((float) i / (float) steps), left);

    mouseTo (end, {});
    return result;
}

//==============================================================================
void JourneyDriver::chooseInNextMenu (const juce::String& itemText)
{
    menuChoice = itemText;
    menuChoiceDone = false;
    menuPicker = std::make_unique<MenuPicker> (*this);
}

void JourneyDriver::pickMenuItem()
{
    juce::Component* item = nullptr;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0 && item == nullptr;)
        if (auto* c = desktop.getComponent (i); c != window.get() && c->isShowing())
            item = findMenuItem (*c, menuChoice);

    if (item == nullptr)
        return;

    // A menu takes no release in its first quarter second (it would be the
    // release of the click that opened it).
    if (menuPicker->firstSeen == 0)
        menuPicker->firstSeen = juce::Time::getMillisecondCounter();
    if (juce::Time::getMillisecondCounter() < menuPicker->firstSeen + 300)
        return;

    menuPicker->stopTimer();

    const auto point = item->getScreenBounds().getCentre();
    nextEventTime (1000);
    mouseTo (point.toFloat(), {});
    mouseTo (point.toFloat(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    mouseTo (point.toFloat(), {});
    menuChoiceDone = true;
}

//==============================================================================
void JourneyDriver::typeText (const juce::String& text)
{
    for (auto character : text)
        pressKey (juce::KeyPress ((int) character, juce::ModifierKeys::currentModifiers.withoutMouseButtons(), character));
}

void JourneyDriver::pressKey (const juce::KeyPress& key)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* peer = focused != nullptr ? focused->getPeer() : getWindow().getPeer();

    if (peer == nullptr)
        return;

    peer->handleKeyUpOrDown (true);
    peer->handleKeyPress (key);
    peer->handleKeyUpOrDown (false);
}

//==============================================================================
bool JourneyDriver::waitFor (const std::function<bool()>& condition, int timeoutMs)
{
    return pumpUntil (condition, timeoutMs);
}

void JourneyDriver::screenshot (const juce::String& stepName)
{
    if (! isRunning())
        return;

    ++step;
    saveRender (renderComponent (*window), journey + "_" + juce::String (step).paddedLeft ('0', 2) + "_" + stepName);
}
} // namespace testsupport
