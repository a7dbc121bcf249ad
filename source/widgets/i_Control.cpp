/*
 * Runs the value-entry popup: showForControl fills the list from the control's value list, selects
 * its current value and shows the panel at the popup's right edge. The toggle key swaps the list
 * view and the slider view, and the keypad types a number or steps the selection. Changes from the
 * list and the slider arrive as change messages and reach the control through applyValue.
 * hidePopup moves the popup off screen but keeps the control; releaseControl is what forgets it.
 */
#include "widgets/i_Control.h"

#include "widgets/ContainerClass.h"
#include "widgets/TavCont.h"
#include "widgets/i_Grid.h"
#include "widgets/iScrollClass.h"

namespace
{
// The event kind the list posts on a double-click: that pick also closes the popup.
constexpr int closeKind = 13;

struct KeyPlan
{
    const char* caption;
    int id;
    float fontHeight;
    int x, y, width, height;
};

// twelve keys, then DEC, INC and ENTER, in the order the keypad array holds them
constexpr KeyPlan keyPlans[] = {
    { "1", 1, 12.0f, 20, 550, 40, 40 },   { "2", 2, 12.0f, 68, 550, 40, 40 },   { "3", 3, 12.0f, 116, 550, 40, 40 },
    { "4", 4, 12.0f, 20, 598, 40, 40 },   { "5", 5, 12.0f, 68, 598, 40, 40 },   { "6", 6, 12.0f, 116, 598, 40, 40 },
    { "7", 7, 12.0f, 20, 646, 40, 40 },   { "8", 8, 12.0f, 68, 646, 40, 40 },   { "9", 9, 12.0f, 116, 646, 40, 40 },
    { "-", -1, 12.0f, 20, 694, 40, 40 },  { "0", 0, 12.0f, 68, 694, 40, 40 },   { "C", 99, 12.0f, 116, 694, 40, 40 },
    { "DEC", 200, 15.0f, 184, 646, 40, 40 }, { "INC", 201, 15.0f, 184, 598, 40, 40 },
    { "ENTER", 100, 12.0f, 174, 694, 60, 40 },
};
// Its id matches previousKey, but dovButtonClicked tells the toggle apart by pointer before any id
// is looked at.
constexpr KeyPlan togglePlan { "SLIDER", 200, 13.0f, 174, 558, 60, 25 };

// The caller takes ownership; every key reports its clicks to the given listener.
std::unique_ptr<DovBut> makeKey (const KeyPlan& plan, dovbutListener* listener)
{
    auto key = std::make_unique<DovBut> (plan.caption, plan.id, 140, false, plan.fontHeight, 20);
    key->textColour = 0xffffffff;
    key->addListener (listener);
    return key;
}
} // namespace

i_Control::i_Control (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
    backdrop = std::make_unique<ContainerClass> (false, true, 0xff222222, false);
    addAndMakeVisible (*backdrop);

    slider = std::make_unique<iScrollClass>();
    // At construction the width is 0, so panelLeft is 0; resized moves the slider once the popup
    // has its bounds.
    slider->setBoundsAndImages (panelLeft() + 100, 60, 80, 480);
    // Replaced by the list's last row index in showForControl.
    slider->maximum = 1300;
    slider->addChangeListener (this);
    // Added hidden, since the popup starts in the list view.
    addChildComponent (*slider);

    for (auto* label : { &nameLabel, &valueLabel, &entryLabel })
    {
        label->setFont (juce::Font ("Arial", 15.0f, juce::Font::plain));
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colour (0xffdadada));
        label->setEditable (false);
        addAndMakeVisible (*label);
    }

    list = std::make_unique<i_Grid>();
    list->setRowLayout (128, 30, 1);
    list->setColourScheme (0);
    list->setGridBounds (keypadLeft(), 60, listWidth(), 480);
    list->addChangeListener (this);
    addAndMakeVisible (*list);

    buildKeypad();
}

i_Control::~i_Control()
{
    // Listeners are removed while the list and slider still exist, before the members are
    // destroyed.
    list->removeChangeListener (this);
    slider->removeChangeListener (this);
}

int i_Control::panelLeft() const noexcept
{
    const int fromRight = getWidth() - panelWidth;
    // E.g. width 800 gives 520 and width 1200 gives 920; a popup narrower than the panel pins the
    // edge at 0 rather than a negative value.
    return getWidth() < 1024 ? juce::jlimit (0, 744, fromRight) : fromRight;
}

//==============================================================================
void i_Control::buildKeypad()
{
    // The key array must follow the order of keyPlans, since layoutKeypad pairs keypad[i] with
    // keyPlans[i].
    for (const auto& plan : keyPlans)
        addAndMakeVisible (keypad.add (makeKey (plan, this).release()));

    toggleButton = makeKey (togglePlan, this);
    addAndMakeVisible (*toggleButton);
    layoutKeypad();
}

int i_Control::verticalShift() const noexcept
{
    // The keys keep their place above the panel's foot, and the list takes
    // what is left: the panel fits whatever height the popup is given.
    return getHeight() > 0 ? getHeight() - fullHeight : 0;
}

void i_Control::layoutKeypad()
{
    const int left = keypadLeft(), dy = verticalShift();
    for (int i = 0; i < keypad.size(); ++i)
    {
        const auto& plan = keyPlans[i];
        keypad[i]->setButtonBounds (left + plan.x, plan.y + dy, plan.width, plan.height);
    }
    toggleButton->setButtonBounds (left + togglePlan.x, togglePlan.y + dy, togglePlan.width, togglePlan.height);
}

void i_Control::resized()
{
    const int panel = panelLeft(), keys = keypadLeft(), width = listWidth();
    // At least one 30 pixel row stays however short the popup is.
    const int listHeight = juce::jmax (30, 480 + verticalShift());
    backdrop->setLayout (panel + 8, 14, width + 8, juce::jmax (0, 730 + verticalShift()), 0, 0);
    slider->setBounds (panel + 100, 60, 80, listHeight);
    nameLabel.setBounds (keys, 15, width, 20);
    // The typed number at the left, the value beside it rather than under it.
    entryLabel.setBounds (panel + 2, 35, 50, 20);
    // The value label runs to the keypad's right edge: with panelLeft 520 it starts at 574 and is
    // 196 wide.
    valueLabel.setBounds (entryLabel.getRight() + 2, 35, keys + width - entryLabel.getRight() - 2, 20);
    list->setGridBounds (keys, 60, width, listHeight);
    layoutKeypad();
}

void i_Control::paint (juce::Graphics& g)
{
    // A hidden popup draws nothing; a shown one shades its whole area and draws the rounded panel
    // over the right part.
    if (! shown)
        return;

    g.fillAll (juce::Colour (0x66000000));
    const juce::Rectangle<float> panel ((float) panelLeft(), 10.0f, (float) panelWidth, (float) juce::jmax (0, getHeight() - 20));
    g.setColour (juce::Colour (0xff222222));
    g.fillRoundedRectangle (panel, 10.0f);
    g.setColour (juce::Colour (0xdd457089));
    g.drawRoundedRectangle (panel, 10.0f, 3.0f);
}

//==============================================================================
void i_Control::showForControl (int x, int y, int width, int height, TavCont* controlToEdit)
{
    // A new size lays the panel out through resized before the list is filled.
    setBounds (x, y, width, height);
    setAlwaysOnTop (true);
    toFront (false);
    shown = true;
    setVisible (true);
    control = controlToEdit;

    juce::StringArray names;
    // The values are rebuilt on each show; without a control the list ends up empty and the
    // typed-number limit comes from an empty list.
    listValues.clearQuick();
    if (control != nullptr)
        control->buildValueList (names, listValues);
    entry.setLimitFor (listValues);

    // The control's current value is selected when the list holds it; the view chosen last time is
    // kept.
    list->setItems (names, listValues, control != nullptr ? control->getValue() : 0);
    // With one row or none this is 0 or -1, which iScrollClass treats as nothing to scroll.
    slider->maximum = list->getRowCount() - 1;
    sliderFollowsList();

    nameLabel.setText (control != nullptr ? control->getLabel() : juce::String(), juce::dontSendNotification);
    valueLabel.setText (control != nullptr ? control->getValueText() : juce::String(), juce::dontSendNotification);
    repaint();
}

void i_Control::hidePopup()
{
    // The control stays set, so list and slider changes still reach it until releaseControl clears
    // it.
    setBounds (-500, -500, 50, 50);
    shown = false;
    setVisible (false);
}

void i_Control::releaseControl (TavCont* goingControl)
{
    if (goingControl == nullptr || goingControl != control)
        return;

    hidePopup();
    control = nullptr;
}

void i_Control::applyValue (int value)
{
    // A control locked while the popup was open keeps its value.
    if (control == nullptr || control->clickOnly)
        return;
    control->setValueAndNotify (value, true, true);
    valueLabel.setText (control->getValueText(), juce::dontSendNotification);
}

void i_Control::handleListEvent (EventWord word)
{
    // Every list event applies its value, selections of kind 6 and double-clicks alike; only the
    // double-click also closes.
    applyValue (EventWords::eventValue (word));
    if (EventWords::eventKind (word) == closeKind)
        hidePopup();
}

void i_Control::sliderFollowsList()
{
    // With no row selected (-1) the slider goes to row 0.
    slider->setValue (juce::jmax (0, list->selectedRow()), false);
}

void i_Control::showEntry()
{
    entryLabel.setText (entry.getText(), juce::dontSendNotification);
}

void i_Control::toggleListSlider()
{
    if (view == 0)
    {
        view = 1;
        toggleButton->setText ("LIST");
        sliderFollowsList();
        slider->setVisible (true);
        list->setVisible (false);
    }
    else
    {
        view = 0;
        toggleButton->setText ("SLIDER");
        slider->setVisible (false);
        list->setVisible (true);
        // No notification: the slider's rows were already applied while it moved.
        list->selectRow (slider->getValue(), false);
    }
}

void i_Control::handleKeypadButton (int id)
{
    switch (id)
    {
        case enterKey:
        {
            // ENTER takes the typed number and closes; with nothing typed it
            // just closes. A number the list does not hold selects nothing,
            // and the popup stays for another try.
            bool found = true;
            if (! entry.isEmpty())
            {
                // found stays false when the list has no row for the typed value, so the popup
                // stays open; the typed text is cleared either way.
                found = list->selectValue (entry.valueToSelect (listValues), true);
                sliderFollowsList();
                entry.clear();
            }
            showEntry();
            if (found)
                hidePopup();
            return;
        }
        case signKey:
            entry.toggleSign();
            break;
        case clearKey:
            entry.clear();
            break;
        case previousKey:
        case nextKey:
            // INC moves to the next row index and DEC to the previous one; with notify the list
            // posts a kind 6 word, which comes back through changeListenerCallback and is applied.
            list->stepSelection (id == nextKey ? 1 : -1, true);
            sliderFollowsList();
            break;
        default:
            // Every other id belongs to a digit key, 0 to 9.
            entry.typeDigit (id);
            break;
    }
    showEntry();
}

void i_Control::dovButtonClicked (DovBut* button, int id)
{
    if (button == toggleButton.get())
    {
        toggleListSlider();
        return;
    }
    // A button that is neither the toggle nor a keypad key is ignored.
    if (keypad.contains (button))
        handleKeypadButton (id);
}

void i_Control::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == list.get())
    {
        // Several change messages from the list can arrive as one callback, so all queued words
        // are copied and the queue is cleared before they are handled.
        const auto words = list->events;
        list->events.clearQuick();
        for (auto word : words)
            handleListEvent (word);
    }
    else if (source == slider.get())
    {
        const int row = slider->getValue();
        // The check skips a slider row the list does not hold, such as row 0 of an empty list.
        if (juce::isPositiveAndBelow (row, list->getRowCount()))
            applyValue (list->getValueOfRow (row));
    }
}

void i_Control::mouseDown (const juce::MouseEvent& e)
{
    // A press in the shaded area left of the panel closes the popup; presses on child components
    // go to those children.
    if (e.x < panelLeft())
        hidePopup();
}
