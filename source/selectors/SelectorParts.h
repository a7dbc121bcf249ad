#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/DovBut.h"
#include "widgets/EventWord.h"

#include <functional>
#include <vector>

class LCD_Comp;
class MidiCntrState;
class ObjectGridBase;

/** What every object selector is made of, built once and shared by composition:
    button tables and their placement, the bank and category filters, the
    numeric keypad, the list relay and the show / hide / park life cycle. The
    selectors differ only in their tables and in whom they report to. */
namespace SelectorParts
{
/** One button of a selector's tables: caption, id, base position and size and
    caption font height. */
struct ButtonDef
{
    const char* caption;
    int id;
    int x, y, w, h;
    float fontHeight;
};

/** Builds a button as the selectors build theirs (white caption, text height
    20, pressed look on), adds it to the parent (visible or hidden), makes the
    listener (if any) hear it, places it at its base position (kept as its layout
    origin A) and appends it to the list. */
DovBut& addButton (juce::Component& parent, dovbutListener* listener, juce::OwnedArray<DovBut>& list, const ButtonDef& def, int style, bool visible = true);

/** Every button of the list at its base position shifted by (dx, dy). */
void placeButtons (const juce::OwnedArray<DovBut>& list, int dx, int dy);

/** The drop shadows of the list's visible buttons (at their current places,
    shifted by (dx, dy)), painted by the screen under its children. */
void drawShadows (juce::Graphics& g, const juce::OwnedArray<DovBut>& list, int dx, int dy);

/** The list filter a bank or category button stands for: an id below 100 the
    bank half (mode 1, the id), 200 every existing object (mode 4), any other id
    a category (mode 2, id - 100). */
struct Filter
{
    int mode, argument;
};
Filter filterForButton (int buttonId) noexcept;

/** The words the list has queued, taken out of it; the caller passes them on. */
EventList takeEvents (ObjectGridBase& list);

/** A list step from previous, next or the data wheel. An empty list steps
    nothing: the list would otherwise report the number it showed before it was
    emptied. */
void stepList (ObjectGridBase& list, int direction);

//==============================================================================
/** The keypad's ids beside the digits 0 to 9. */
enum KeypadKey
{
    clearKey = 99,
    enterKey = 100,
    previousKey = 200,
    nextKey = 201
};

/** Where a screen's keypad stands: twelve keys in three columns and four rows
    ("1" to "9", then clear, "0" and enter) and the previous and next keys
    ("-" and "+"), as high as the others. */
struct KeypadLayout
{
    int columnX[3];
    int rowY[4];
    int keyWidth, keyHeight;
    const char* clearCaption;
    const char* enterCaption;
    juce::Point<int> previous, next;
    int stepWidth;
};

/** The keypad's buttons in the order "1" to "9", clear, "0", enter, previous,
    next; digit captions at font height 12, the steps at 15. */
std::vector<ButtonDef> keypadButtons (const KeypadLayout& layout);

/** The number typed on the display; 0 while no entry runs. */
int typedNumber (const LCD_Comp& display) noexcept;

/** One keypad press. Digits build a number of at most four digits without a
    leading zero on the display; Clear ends the entry; Enter lists every object
    (listAll, the screen's own ALL filter) and selects the typed number with
    notification, the typed number staying shown; previous and next step the
    list. */
void pressKey (int id, LCD_Comp& display, ObjectGridBase& list, const std::function<void()>& listAll);

//==============================================================================
/** The bank (or category) buttons of a screen with the one that is lit. */
struct FilterRow
{
    juce::OwnedArray<DovBut> buttons;
    int litIndex = 0;

    /** Puts out the lit button (if any). */
    void unlight();

    /** Puts out the button lit before and lights button index. */
    void light (int index);

    /** A press on one of the row's buttons: it is lit and the list filtered
        as its id says (filterForButton). False for a button of no row. */
    bool press (DovBut* button, int buttonId, const std::function<void (int mode, int argument)>& setBankMode);
};

//==============================================================================
/** A change from a screen's list or data wheel, for the screens that report
    through an event list: the list's words are appended to the events (and
    the owner told by one change message when there were any); a wheel turn
    steps the list. False for any other source. */
bool relayListChange (juce::ChangeBroadcaster* source, ObjectGridBase* list, juce::ChangeBroadcaster& wheel, int wheelDirection,
                      EventList& events, juce::ChangeBroadcaster& owner);

//==============================================================================
/** The life cycle every selector screen shares: shown in front of its siblings
    as the engine's current screen, hidden at its park position with its bounds
    kept for its return. */
struct Placement
{
    Placement (int ownScreenId, int parkPositionX) noexcept : screenId (ownScreenId), parkX (parkPositionX) {}

    /** Shown: in front of its siblings and kept there, visible, and the engine's
        current screen. */
    void bringUp (juce::Component& screen, MidiCntrState& engine);

    /** Hidden: bounds kept, invisible, parked at (park x, -3000), 50 x 50. */
    void park (juce::Component& screen);

    /** The screen becomes the engine's current one and the one current before
        it the previous one, unless it is current already: a relayout showing it
        again must not make it its own predecessor, or closing it would bring
        back itself. */
    static void makeCurrent (MidiCntrState& engine, int screenId) noexcept;

    const int screenId;
    const int parkX;
    bool shown = false;
    juce::Rectangle<int> storedBounds;
};
} // namespace SelectorParts
