/*
 * Builds the MIDI port setup page: four command buttons and a status label created once, two
 * clickable port strips and a painted frame. A click inside a strip opens a pop-up of that
 * direction's list, through menuRunner when it is set and a modal JUCE menu otherwise. The chosen
 * position is stored as the strip's selection and then reported. Button clicks and menu choices
 * all leave through notifySetupListeners, which walks the listeners from the last added to the
 * first. Painting only reads the lists, selections and open flags that the owner writes.
 */
#include "MIDI_Folder/MIDI_Setup.h"

#include "widgets/ListenerWalk.h"

namespace
{
constexpr int frameworkButtonStyle = 140;
constexpr int okButtonId = 1111;
constexpr int dialogButtonId = 999;

// This is the strip geometry in page pixels: both strips span x 234 to 784 and are 40 high, the
// input strip starting at y 220 and the output strip at y 310. mouseDown and the painting share
// these values.
constexpr int listLeft = 234;
constexpr int listRight = 784;
constexpr int inputTop = 220;
constexpr int outputTop = 310;
constexpr int areaHeight = 40;

// This item is position 0 of every list, so the n-th device sits at position n.
const juce::String noPortItem ("NONE");

std::unique_ptr<DovBut> makeButton (juce::Component& page, dovbutListener& listener, const juce::String& caption, int id, juce::Rectangle<int> bounds, bool visible)
{
    // The button is added hidden and shown only if asked, so TRANSMIT DATA exists from the start
    // but stays out of sight.
    auto button = std::make_unique<DovBut> (caption, id, frameworkButtonStyle, false, 18.0f, 20);
    button->addListener (&listener);
    button->setButtonBounds (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    page.addChildComponent (*button);
    button->setVisible (visible);
    return button;
}

juce::StringArray withNoneFirst (const juce::StringArray& names)
{
    juce::StringArray list (noPortItem);
    list.addArray (names);
    return list;
}
} // namespace

MIDI_Setup::MIDI_Setup()
    : statusLabel (std::make_unique<DovLabel>())
{
    // OK and RECEIVE DATA start on the same spot, as do POLL and TRANSMIT DATA; setPanelBounds
    // moves them apart.
    okButton = makeButton (*this, *this, "OK", okButtonId, { 326, 195, 100, 36 }, true);
    pollButton = makeButton (*this, *this, "POLL", dialogButtonId, { 326, 170, 100, 36 }, true);
    receiveButton = makeButton (*this, *this, "RECEIVE DATA", dialogButtonId, { 326, 195, 140, 36 }, true);
    transmitButton = makeButton (*this, *this, "TRANSMIT DATA", dialogButtonId, { 326, 170, 140, 36 }, false);

    statusLabel->setTextStyle ("------", "Arial", 24.0f, 0xffffffff, juce::Font::plain, juce::Justification::centred);
    statusLabel->setBounds (0, 2, 400, 40);
    addAndMakeVisible (*statusLabel);
}

MIDI_Setup::~MIDI_Setup() = default;

//==============================================================================
void MIDI_Setup::addListener (MIDI_SetupListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void MIDI_Setup::notifySetupListeners (int command, int value)
{
    callListenersLastFirst (this, listeners, [command, value] (MIDI_SetupListener& l)
                            { l.midiSetupCommand (command, value); });
}

void MIDI_Setup::setPortLists (const juce::StringArray& inputNames, const juce::StringArray& outputNames)
{
    // Replacing the lists leaves selectedInput and selectedOutput unchanged, so a selection may
    // now point past the end, and painting shows such a position as blank.
    inputList = withNoneFirst (inputNames);
    outputList = withNoneFirst (outputNames);
}

void MIDI_Setup::setPanelBounds (int x, int y, int width, int height)
{
    // The children get fixed page coordinates whatever bounds are passed in, and POLL is hidden
    // here.
    statusLabel->setBounds (214, 130, 600, 40);
    okButton->setTopLeft (684, 480);
    pollButton->setTopLeft (534, 480);
    pollButton->setVisible (false);
    receiveButton->setTopLeft (234, 480);
    transmitButton->setTopLeft (394, 480);

    setBounds (x, y, width, height);
    setVisible (true);
}

//==============================================================================
void MIDI_Setup::dovButtonClicked (DovBut* source, int)
{
    // The buttons share ids, so they are told apart by themselves.
    if (source == okButton.get())
        notifySetupListeners (okCommand, 0);
    else if (source == pollButton.get())
        notifySetupListeners (pollCommand, 0);
    else if (source == receiveButton.get())
        notifySetupListeners (receiveCommand, 0);
    else if (source == transmitButton.get())
        notifySetupListeners (transmitCommand, 0);
}

void MIDI_Setup::mouseDown (const juce::MouseEvent& e)
{
    // Example: a click at (500, 230) lands in the input strip and one at (500, 320) in the output
    // strip. Edges such as x 234 or y 260 are excluded by the strict comparisons.
    const auto x = e.x;
    const auto y = e.y;

    if (x <= listLeft || x >= listRight)
        return;

    // The third area is never drawn, so it takes no clicks either.
    if (y > inputTop && y < inputTop + areaHeight)
        showPortMenu (inputArea);
    else if (y > outputTop && y < outputTop + areaHeight)
        showPortMenu (outputArea);
}

int MIDI_Setup::runMenu (const juce::PopupMenu& menu, juce::LookAndFeel* look)
{
    // A set menuRunner takes precedence. Without a runner and without modal loops the answer is 0,
    // which showPortMenu treats as a dismissal.
    if (menuRunner)
        return menuRunner (menu, look);

#if JUCE_MODAL_LOOPS_PERMITTED
    // The menu is copied because the parameter is const and the look-and-feel must be set on it.
    auto shown = menu;
    shown.setLookAndFeel (look);
    return shown.show();
#else
    return 0;
#endif
}

void MIDI_Setup::showPortMenu (int area)
{
    // Any other number does nothing, and the third area shows the input list.
    if (area != inputArea && area != thirdArea && area != outputArea)
        return;

    // The list is copied, so it cannot change under the menu while the menu is open.
    const auto list = area == outputArea ? outputList : inputList;

    // A list holding only NONE opens no menu.
    if (list.size() < 2)
        return;

    juce::LookAndFeel_V2 look;
    look.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff000000));
    look.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffffffff));
    look.setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffffffff));
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff808080));
    look.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff));

    juce::PopupMenu menu;

    // Item ids start at 1 because 0 means dismissed: the NONE item has id 1 and list position 0.
    for (int k = 0; k < list.size(); ++k)
        menu.addItem (k + 1, list[k], true, false);

    const auto chosen = runMenu (menu, &look);

    // A dismissal (0) or an id outside the list stores and reports nothing.
    if (chosen < 1 || chosen > list.size())
        return;

    const auto position = chosen - 1;

    if (area == inputArea)
        selectedInput = position;
    else if (area == outputArea)
        selectedOutput = position;
    else
        selectedThird = position;

    // A listener may delete the page: nothing of it is touched after this.
    notifySetupListeners (area, position);
}

//==============================================================================
void MIDI_Setup::paint (juce::Graphics& g)
{
    // The panel is solid and the screen behind it well dimmed, so nothing of
    // that screen reads as part of the panel.
    g.fillAll (juce::Colour (veilColour));

    const auto frame = getFrameArea().toFloat();
    g.setColour (juce::Colour (panelColour));
    g.fillRoundedRectangle (frame, 10.0f);
    g.setColour (juce::Colour (0xff457089));
    g.drawRoundedRectangle (frame, 10.0f, 3.0f);

    g.setColour (juce::Colour (0xfff3f3f3));
    g.setFont (juce::Font ("Arial", 18.0f, juce::Font::plain));
    // The captions sit on baselines 6 pixels above their strips: 214 against 220, and 304 against
    // 310.
    g.drawSingleLineText ("MIDI In Port", listLeft, 214);
    g.drawSingleLineText ("MIDI Out Port", listLeft, 304);

    paintInputArea (g);
    paintOutputArea (g);
}

void MIDI_Setup::paintInputArea (juce::Graphics& g)
{
    paintPortArea (g, inputTop, inputList, selectedInput, inputOpen);
}

void MIDI_Setup::paintOutputArea (juce::Graphics& g)
{
    paintPortArea (g, outputTop, outputList, selectedOutput, outputOpen);
}

void MIDI_Setup::paintPortArea (juce::Graphics& g, int top, const juce::StringArray& list, int selected, bool open)
{
    // Each strip is a filled box with a one-pixel outline across the full strip width.
    const juce::Rectangle<int> box (listLeft, top, listRight - listLeft, areaHeight);
    g.setColour (juce::Colour (0xff282626));
    g.fillRect (box);
    g.setColour (juce::Colour (0xfffbffff));
    g.drawRect (box, 1);

    // A position the (shrunken) list no longer holds shows nothing.
    const auto name = juce::isPositiveAndBelow (selected, list.size()) ? list[selected] : juce::String();
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ("Arial", 18.0f, juce::Font::plain));
    // The last argument lets drawText shorten a long name with an ellipsis inside nameArea, which
    // ends before the open mark at x 744.
    g.drawText (name, nameArea (top), juce::Justification::centredLeft, true);

    // Green for a port that is open: red would read as a fault.
    const auto led = ledArea (top).toFloat();
    g.setColour (juce::Colour (open ? openLedColour : closedLedColour));
    g.fillRoundedRectangle (led, 4.0f);
    g.setColour (juce::Colour (open ? 0xff1d4a22 : 0xff000000));
    g.drawRoundedRectangle (led, 4.0f, 1.0f);
}
