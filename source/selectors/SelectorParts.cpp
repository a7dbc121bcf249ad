/*
 * Builds the pieces the selector screens share and carries out their common steps. Button tables
 * become DovBut children that are placed and shadowed as groups. Bank and category buttons turn
 * into list filters through filterForButton and FilterRow. Keypad presses build a number of at
 * most four digits on an LCD_Comp, or step or select the list. relayListChange and takeEvents move
 * queued list words out to whoever reports them. Placement raises a screen, makes it the engine's
 * current one and parks it off screen, keeping its bounds.
 */
#include "selectors/SelectorParts.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "widgets/LCD_Comp.h"
#include "widgets/ObjectGridBase.h"

namespace SelectorParts
{
// The list owns the new button. The returned reference lets a caller change its fields, such as
// hasLed, after creation.
DovBut& addButton (juce::Component& parent, dovbutListener* listener, juce::OwnedArray<DovBut>& list, const ButtonDef& def, int style, bool visible)
{
    auto* button = list.add (new DovBut (def.caption, def.id, style, false, def.fontHeight, 20));
    button->textColour = 0xffffffff;
    button->layoutOriginA = { def.x, def.y };
    button->setButtonBounds (def.x, def.y, def.w, def.h);
    if (listener != nullptr)
        button->addListener (listener);

    parent.addChildComponent (button);
    button->setVisible (visible);
    return *button;
}

void placeButtons (const juce::OwnedArray<DovBut>& list, int dx, int dy)
{
    for (auto* button : list)
        button->placeAtLayoutA (dx, dy);
}

void drawShadows (juce::Graphics& g, const juce::OwnedArray<DovBut>& list, int dx, int dy)
{
    for (auto* button : list)
        button->drawShadow (g, dx, dy, 2.0f, 3.0f);
}

// 200 is tested before the general case, or ALL would become category 100. For example, id 105
// gives mode 2 with argument 5.
Filter filterForButton (int buttonId) noexcept
{
    if (buttonId < 100)
        return { 1, buttonId };

    if (buttonId == 200)
        return { 4, 0 };

    return { 2, buttonId - 100 };
}

// Copying and then clearing means each queued word is handed on only once.
EventList takeEvents (ObjectGridBase& list)
{
    auto words = list.events;
    list.events.clear();
    return words;
}

void stepList (ObjectGridBase& list, int direction)
{
    if (list.getNumListedRows() > 0)
        list.stepSelection (direction);
}

//==============================================================================
std::vector<ButtonDef> keypadButtons (const KeypadLayout& layout)
{
    static const char* const digits[] = { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9" };
    const auto key = [&layout] (const char* caption, int id, int column, int row) -> ButtonDef
    { return { caption, id, layout.columnX[column], layout.rowY[row], layout.keyWidth, layout.keyHeight, 12.0f }; };

    std::vector<ButtonDef> keys;

    // Digit d goes to column (d - 1) % 3 and row (d - 1) / 3. For example, 7 lands at column 0,
    // row 2, and 5 at column 1, row 1.
    for (int digit = 1; digit <= 9; ++digit)
        keys.push_back (key (digits[digit], digit, (digit - 1) % 3, (digit - 1) / 3));

    keys.push_back (key (layout.clearCaption, clearKey, 0, 3));
    keys.push_back (key (digits[0], 0, 1, 3));
    keys.push_back (key (layout.enterCaption, enterKey, 2, 3));
    keys.push_back ({ "-", previousKey, layout.previous.x, layout.previous.y, layout.stepWidth, layout.keyHeight, 15.0f });
    keys.push_back ({ "+", nextKey, layout.next.x, layout.next.y, layout.stepWidth, layout.keyHeight, 15.0f });
    return keys;
}

int typedNumber (const LCD_Comp& display) noexcept
{
    return display.typing ? display.typedText.getIntValue() : 0;
}

void pressKey (int id, LCD_Comp& display, ObjectGridBase& list, const std::function<void()>& listAll)
{
    switch (id)
    {
        // Every object is listed first so the typed number can be found in either bank half. The
        // display keeps the number.
        case enterKey:
            listAll();
            list.selectId (typedNumber (display), true);
            return;

        case clearKey:
            display.typing = false;
            display.typedText.clear();
            display.repaint();
            return;

        case previousKey:
            stepList (list, -1);
            return;

        case nextKey:
            stepList (list, 1);
            return;

        default:
            break;
    }

    // Any id that is not a named key or a digit from 0 to 9 is ignored.
    if (! juce::isPositiveAndBelow (id, 10))
        return;

    const int typed = typedNumber (display);

    // With no entry running, a non-zero digit starts the number and a 0 is dropped, so there is
    // never a leading zero.
    if (typed < 1)
    {
        if (id != 0)
            display.showTypedNumber (id);

        return;
    }

    const auto text = juce::String (typed);

    // A digit is appended only while fewer than four digits are shown. For example, 123 then 4
    // gives 1234, and a fifth digit is ignored.
    if (text.length() < 4)
        display.showTypedNumber ((text + juce::String (id)).getIntValue());
}

//==============================================================================
void FilterRow::unlight()
{
    // OwnedArray's operator[] returns nullptr for an index out of range, so a litIndex beyond the
    // row lights nothing.
    if (auto* lit = buttons[litIndex])
        lit->setToggle (false);
}

void FilterRow::light (int index)
{
    unlight();
    litIndex = index;

    if (auto* button = buttons[index])
        button->setToggle (true);
}

bool FilterRow::press (DovBut* button, int buttonId, const std::function<void (int, int)>& setBankMode)
{
    // The match is made by pointer, so a button outside the row returns false even when it shares
    // an id with one of the row's buttons.
    const int index = buttons.indexOf (button);

    if (index < 0)
        return false;

    light (index);
    const auto filter = filterForButton (buttonId);
    setBankMode (filter.mode, filter.argument);
    return true;
}

//==============================================================================
bool relayListChange (juce::ChangeBroadcaster* source, ObjectGridBase* list, juce::ChangeBroadcaster& wheel, int wheelDirection,
                      EventList& events, juce::ChangeBroadcaster& owner)
{
    if (list == nullptr)
        return false;

    if (source == list)
    {
        const auto words = takeEvents (*list);

        // The owner gets one change message per batch, and none for an empty one.
        if (! words.isEmpty())
        {
            events.addArray (words);
            owner.sendChangeMessage();
        }

        return true;
    }

    if (source == &wheel)
    {
        stepList (*list, wheelDirection);
        return true;
    }

    return false;
}

//==============================================================================
void Placement::bringUp (juce::Component& screen, MidiCntrState& engine)
{
    shown = true;
    screen.setAlwaysOnTop (false);
    screen.setAlwaysOnTop (true);
    screen.setVisible (true);
    makeCurrent (engine, screenId);
}

// The bounds are stored before the move, so restoring later returns to where the screen stood and
// not to the park slot.
void Placement::park (juce::Component& screen)
{
    storedBounds = screen.getBounds();
    shown = false;
    screen.setVisible (false);
    screen.setBounds (parkX, -3000, 50, 50);
}

void Placement::makeCurrent (MidiCntrState& engine, int id) noexcept
{
    // For example, with screen 5 current, showing 122 makes 5 the previous screen. Showing 122
    // again changes nothing.
    if (engine.currentScreenId == id)
        return;

    engine.previousScreenId = engine.currentScreenId;
    engine.currentScreenId = id;
}
} // namespace SelectorParts
