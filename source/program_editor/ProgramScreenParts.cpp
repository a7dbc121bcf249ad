/*
 * Shared helpers for the program edit screens. They build the button row and place EXIT, centre
 * the content, fill the LCD, bring a screen forward or park it off the window, ask the engine for
 * a channel's program and host the arpeggiator editor. They also build program event words and
 * relay a panel's request up to the screen. relayRequest takes the first kind 18 or 19 word from a
 * panel's list, appends it to the screen's list and, for a popup, records the asking control. A
 * child closed from inside its own callback goes to RetiredChildren, which hides and detaches it
 * at once and deletes it on a later message-loop pass.
 */
#include "program_editor/ProgramScreenParts.h"

#include "arp_editor/Arp_Cont.h"
#include "arp_editor/Edit_Arp.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "program_editor/ProgramEdit.h"
#include "program_editor/ProgramPanelRows.h"
#include "transfer/FIFO_Class.h"

namespace ProgramScreens
{
namespace
{
// A parked screen is moved to this 50 x 50 square, far left of and above the window's origin.
constexpr int parkedX = -4000, parkedY = -3000, parkedSize = 50;
} // namespace

void addButtons (juce::Component& screen, juce::OwnedArray<DovBut>& buttons, std::initializer_list<ButtonDef> defs,
                 dovbutListener* listener)
{
    for (const auto& def : defs)
    {
        auto* button = buttons.add (new DovBut (def.caption, def.id, 7, false, 12.0f, 20));
        screen.addAndMakeVisible (button);
        button->textColour = 0xffffffff;
        button->hasLed = false;
        // Only the EXIT button (id 1111) keeps the pressed look.
        button->noPressedLook = def.id != exitId;
        button->addListener (listener);
    }
}

void placeExitButton (DovBut& exit, int width, int height)
{
    exit.setButtonBounds (width - 80, height - 60, 60, 36);
    exit.setAlwaysOnTop (false);
    // Turning the flag off first makes setting it take effect again, so EXIT is raised above
    // panels added after it.
    exit.setAlwaysOnTop (true);
}

int contentX (int width) noexcept
{
    // Centres a 944-pixel area, 10 pixels left of centre. For example, width 1200 gives (1200 -
    // 944) / 2 - 10 = 118, while any width of 944 or less gives the floor of 10.
    return juce::jmax (10, (width - 944) / 2 - 10);
}

void showProgramOnLcd (LCD_Comp& lcd, MidiCntrState& engine, int channel)
{
    const auto* program = ProgramPanels::programOf (&engine, channel);

    // programOf gives null for a channel outside 0-15; the LCD then keeps what it already showed.
    if (program == nullptr)
        return;

    // The program number comes from the model's per-channel table, and the channel is shown
    // one-based, so channel 0 reads "Ch. 1".
    lcd.setDisplay (engine.model.shownProgramNumbers[channel], program->getCategory(), program->getSubCategory(),
                    program->getProgramName(), ObjProgramEditClass::getCategoryName (program->getCategory()),
                    "Ch. " + juce::String (channel + 1), programTypeText (*program));
}

void bringIn (juce::Component& screen, MidiCntrState& engine, int screenId)
{
    screen.setAlwaysOnTop (false);
    // The same off-then-on toggle raises the screen above its siblings.
    screen.setAlwaysOnTop (true);

    // Only a switch to a different screen updates the history, so bringing in the current screen
    // again keeps previousScreenId pointing at the one before it.
    if (engine.currentScreenId != screenId)
    {
        engine.previousScreenId = engine.currentScreenId;
        engine.currentScreenId = screenId;
    }

    screen.setVisible (true);
}

void park (juce::Component& screen)
{
    screen.setVisible (false);
    screen.setBounds (parkedX, parkedY, parkedSize, parkedSize);
}

void requestProgram (MidiCntrState& engine, int channel)
{
    // Two requests go out: an object message for sub-code 0 on the channel, then the engine's own
    // request for that channel's program.
    engine.sendObjectMessage (FIFO_Class::buildProgramRequest (0, channel));
    engine.requestChannelProgram (channel);
}

void openArpEditor (juce::Component& screen, MidiCntrState& engine, int channel, juce::Component* arpEditor)
{
    // Target kind 1 with the channel as index points the arpeggiator editor at this channel's
    // program; the index is stored as a byte.
    engine.arpTargetKind = 1;
    engine.arpTargetIndex = (juce::uint8) channel;

    // Edit_Arp (engine) is built by the screen when none exists, with the
    // screen as listener of its panel's EXIT button and of its panel; then
    // setScreenBounds (1.0, 0, 0, width, height) and shown.
    if (arpEditor != nullptr)
    {
        arpEditor->setBounds (screen.getLocalBounds());
        arpEditor->setVisible (true);
    }
}

EventWord programEventWord (MidiCntrState& engine, int kind, int index, int channel)
{
    constexpr int programContext = 11;
    // The program number is at least 1, so a channel reporting 0 or less sends 1.
    return EventWords::build (kind, programContext, index, channel, juce::jmax (1, engine.getChannelProgram (channel)));
}

void paintScreen (juce::Graphics& g, const juce::OwnedArray<DovBut>& buttons)
{
    g.fillAll (juce::Colour (screenColour));

    for (auto* button : buttons)
        button->drawShadow (g, 0, 0, 2.0f, 3.0f);
}

bool relayRequest (EventList& panelEvents, TavCont* askingControl, EventList& screenEvents, TavCont*& popupControl)
{
    const auto request = ProgramPanels::takeFirstRequest (panelEvents);

    // With no request in the panel's list, the screen's list and the popup control stay untouched.
    if (! request.has_value())
        return false;

    // Only a popup request (kind 19) replaces the popup control; a pick request (kind 18) leaves
    // it as it was.
    if (EventWords::eventKind (*request) == ProgramPanels::popupKind)
        popupControl = askingControl;

    screenEvents.add (*request);
    return true;
}

void RetiredChildren::retire (juce::Component& parent, std::unique_ptr<juce::Component> child)
{
    // The child is hidden and detached now but kept alive in the list, since its own callback may
    // still be running.
    child->setVisible (false);
    parent.removeChildComponent (child.get());
    children.add (child.release());

    // Deletion waits for a later message-loop pass. If the RetiredChildren is gone by then, the
    // weak reference skips the call. Children retired in the meantime are cleared together.
    juce::MessageManager::callAsync ([safe = juce::WeakReference<RetiredChildren> (this)]
                                     {
                                         if (safe != nullptr)
                                             safe->children.clear();
                                     });
}

bool closeArpEditor (std::unique_ptr<Edit_Arp>& editor, juce::Component& screen,
                     juce::ChangeListener& panelListener, RetiredChildren& retired)
{
    if (editor == nullptr)
        return false;

    // The screen stops listening to the editor's panel before the editor is retired, so no later
    // notification from that panel reaches the screen.
    editor->getPanel().removeChangeListener (&panelListener);
    retired.retire (screen, std::move (editor));
    return true;
}
} // namespace ProgramScreens
