#include "journeys/JourneyDriver.h"

#include "Main_Class/MainComp.h"
#include "widgets/DovBut.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"

namespace testsupport
{
namespace
{
juce::String describeTarget (const juce::Component* c)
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
    ASSERT_TRUE (waitForFocus (*window)) << "the window never got the keyboard focus: peer "
                                         << window->getPeer()->isFocused() << ", focused component "
                                         << describeTarget (juce::Component::getCurrentlyFocusedComponent());
}

void JourneyDriver::quit()
{
    window = nullptr;
    juce::ModifierKeys::currentModifiers = {};
}

void JourneyDriver::quitByCloseIcon()
{
    auto* strip = hub().getAppBar()->getWindowStrip();
    int closeX = 0;
    while (closeX < strip->getWidth() && WinMovCan::commandAt (closeX) != WinMovCan::closeCommand)
        ++closeX;

    ASSERT_TRUE (click (*strip, { closeX + 4, strip->getHeight() / 2 }));
    ASSERT_TRUE (waitFor ([this] { return quitRequested; }));
    quit();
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
        return ::testing::AssertionFailure() << describeTarget (&target) << " is not on the screen";

    const auto screenPoint = target.localPointToGlobal (where);
    auto* top = windowAtScreenPoint (screenPoint);

    if (top == nullptr)
        return ::testing::AssertionFailure() << "no window at " << screenPoint.toString().toStdString();

    auto* hit = top->getComponentAt (top->getLocalPoint (nullptr, screenPoint));

    if (hit != &target && ! target.isParentOf (hit))
        return ::testing::AssertionFailure() << "a click at " << where.toString() << " of " << describeTarget (&target)
                                             << " lands on " << describeTarget (hit);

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
    {
        pressAndRelease (target.localPointToGlobal (where).toFloat(), clicks);
        settle();
    }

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
    settle();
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

DovBut* JourneyDriver::findButton (juce::Component& root, int buttonId)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<DovBut*> (child); button != nullptr && button->getButtonId() == buttonId && button->isShowing())
            return button;
        if (auto* found = findButton (*child, buttonId))
            return found;
    }

    return nullptr;
}

//==============================================================================
::testing::AssertionResult JourneyDriver::typeInto (juce::TextEditor& field, const juce::String& text)
{
    // A click that brings a window forward can be followed by the windowing
    // system's own focus news, which JUCE acts on a moment later and which can
    // take the caret away from the field: the hand looks for the caret before
    // each key and, when it is gone, clicks into the field and types it all again.
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        if (! field.hasKeyboardFocus (false))
        {
            if (auto result = click (field); ! result)
                return result;
            takeInWindowEvents (*field.getTopLevelComponent());
        }

        if (! field.hasKeyboardFocus (false))
            continue;

        pressKey (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        bool caretStayed = true;

        for (auto character : text)
        {
            caretStayed = field.hasKeyboardFocus (false);
            if (! caretStayed)
                break;
            typeText (juce::String::charToString (character));
        }

        if (caretStayed && field.getText() == text)
            return ::testing::AssertionSuccess();
    }

    return ::testing::AssertionFailure() << "the field holds \"" << field.getText() << "\" after typing \"" << text << "\"";
}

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

    // The modifier keys go down first and come up last, as on a keyboard.
    const auto mouseButtons = juce::ModifierKeys::currentModifiers.withOnlyMouseButtons();
    juce::ModifierKeys::currentModifiers = mouseButtons.withFlags (key.getModifiers().getRawFlags());
    peer->handleKeyUpOrDown (true);
    peer->handleKeyPress (key);
    peer->handleKeyUpOrDown (false);
    juce::ModifierKeys::currentModifiers = mouseButtons;
    settle();
}

//==============================================================================
bool JourneyDriver::waitForFocus (juce::Component& topLevelWindow)
{
    const bool focused = waitFor ([&topLevelWindow]
                                  {
                                      auto* peer = topLevelWindow.getPeer();
                                      auto* f = juce::Component::getCurrentlyFocusedComponent();
                                      return peer != nullptr && peer->isFocused() && f != nullptr
                                             && (f == &topLevelWindow || topLevelWindow.isParentOf (f));
                                  });

    // Best effort: a field that loses the caret all the same is typed into again.
    if (focused)
        takeInWindowEvents (topLevelWindow);

    return focused;
}

bool JourneyDriver::takeInWindowEvents (juce::Component& topLevelWindow)
{
    // The windowing system's focus news can wait unread behind other replies
    // until the next event for the program comes in (and steal the focus from
    // a text field in the middle of a word). A small move of the pointer is
    // such an event: once JUCE has seen the move, it has read all before it.
    struct MoveWatch : public juce::MouseListener
    {
        void mouseMove (const juce::MouseEvent& e) override { seen = seen || e.getScreenPosition() == target; }
        juce::Point<int> target;
        bool seen = false;
    } watch;

    // Somewhere the pointer is not, nor where the last such move went: the
    // move must be news to both the windowing system and JUCE.
    static juce::Point<int> lastTarget;
    const auto pointer = juce::Desktop::getMousePosition();
    const auto corner = topLevelWindow.getScreenBounds().getTopLeft();
    for (int dx = 4; dx < 8; ++dx)
    {
        watch.target = corner + juce::Point<int> (dx, 4);
        if (watch.target != pointer && watch.target != lastTarget)
            break;
    }
    lastTarget = watch.target;

    auto& desktop = juce::Desktop::getInstance();
    desktop.addGlobalMouseListener (&watch);
    juce::Desktop::setMousePosition (watch.target);
    const bool seen = waitFor ([&watch] { return watch.seen; }, 1000);
    desktop.removeGlobalMouseListener (&watch);
    return seen;
}

void JourneyDriver::settle()
{
    // Messages are handled in the order they were posted: once a message posted
    // now has run, so has everything the gesture posted, and one round more
    // takes what those posted in turn.
    for (int round = 0; round < 2; ++round)
    {
        auto done = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([done] { *done = true; });
        pumpUntil ([done] { return *done; }, 5000);
    }
}

bool JourneyDriver::waitFor (const std::function<bool()>& condition, int timeoutMs)
{
    return pumpUntil (condition, timeoutMs);
}

void JourneyDriver::screenshot (const juce::String& stepName)
{
    if (! isRunning())
        return;

    // The front window: the main window, or one opened over it.
    juce::Component* front = window.get();
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c->isShowing() && c->getPeer() != nullptr)
        {
            front = c;
            break;
        }

    ++step;
    saveRender (renderComponent (*front), journey + "_" + juce::String (step).paddedLeft ('0', 2) + "_" + stepName);
}
} // namespace testsupport
