#pragma once

#include "widgets/DovBut.h"
#include "widgets/EventWord.h"
#include "widgets/LCD_Comp.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

class MidiCntrState;
class TavCont;

/** What both program edit screens (the ordinary and the organ one) do alike:
    their button row, the LCD, coming in and being parked, the program
    requests and the children they close from inside their own callbacks. */
class Edit_Arp;

namespace ProgramScreens
{
struct ButtonDef
{
    const char* caption;
    int id;
};

constexpr int exitId = 1111;
constexpr juce::uint32 screenColour = 0xff191919;

/** The buttons in list order, each visible with the screen as listener;
    every button but EXIT without a pressed look. */
void addButtons (juce::Component& screen, juce::OwnedArray<DovBut>& buttons, std::initializer_list<ButtonDef> defs,
                 dovbutListener* listener);

/** EXIT in the screen's bottom-right corner, over every panel. */
void placeExitButton (DovBut& exit, int width, int height);

/** Where the panels start: centred for 944 pixels, at least 10 in. */
int contentX (int width) noexcept;

/** The LCD with the channel's program: number, category, name, channel and type. */
void showProgramOnLcd (LCD_Comp& lcd, MidiCntrState& engine, int channel);

/** The screen in front and visible, recorded as the current screen. */
void bringIn (juce::Component& screen, MidiCntrState& engine, int screenId);

/** Hidden and parked off the window. */
void park (juce::Component& screen);

/** The program (sub-code 0) and the channel's program with its info text. */
void requestProgram (MidiCntrState& engine, int channel);

/** The arpeggiator editor's target set to the channel's program, and the
    editor (Edit_Arp, once hosted) over the whole screen. */
void openArpEditor (juce::Component& screen, MidiCntrState& engine, int channel, juce::Component* arpEditor);

/** A program screen's event word (context 11) carrying the channel's program number. */
EventWord programEventWord (MidiCntrState& engine, int kind, int index, int channel);

/** The screen's fill and its buttons' shadows. */
void paintScreen (juce::Graphics& g, const juce::OwnedArray<DovBut>& buttons);

/** A panel's first request (kind 18 or 19) appended to the screen's events;
    for kind 19 the asking control becomes the popup control. True when one went up. */
bool relayRequest (EventList& panelEvents, TavCont* askingControl, EventList& screenEvents, TavCont*& popupControl);

/** Children taken off a screen at once and deleted after the callback they
    were closed from (their own button's) has returned. */
class RetiredChildren
{
public:
    void retire (juce::Component& parent, std::unique_ptr<juce::Component> child);

private:
    juce::OwnedArray<juce::Component> children;
    JUCE_DECLARE_WEAK_REFERENCEABLE (RetiredChildren)
};

/** Lets go of the screen's open arpeggiator editor (deleted once the current
    notification has returned); false when none was open. */
bool closeArpEditor (std::unique_ptr<Edit_Arp>& editor, juce::Component& screen,
                     juce::ChangeListener& panelListener, RetiredChildren& retired);
} // namespace ProgramScreens
