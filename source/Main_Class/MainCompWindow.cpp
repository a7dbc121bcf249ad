/*
 * Runs the keyboard drawer and the window's own commands. Whether the drawer is open lives in
 * engine.keyboardVisible; placeKeyboard sets its top edge, and toggleKeyboard and settleKeyboard
 * snap it to the bottom edge. A footer press shows it at the footer, a footer drag moves it with
 * the pointer, and a release or a drag on the keyboard decides by distance whether it stays open.
 * Wheel moves go to the engine's current channel and to the controls page, while incoming bend and
 * mod-wheel words for that channel only move the wheels.
 */
#include "Main_Class/MainComp.h"

#include "MIDI_Engine/MidiCntrState.h"
#include "live_screens/KeyBrd.h"
#include "live_screens/kontrols.h"

// The keyboard drawer: a 460-pixel panel that opens from the bottom edge.

bool MainComp::isKeyboardShown() const noexcept
{
    return engine.keyboardVisible;
}

// The top edge is y, unless atBottom puts it at the height minus keyboardHeight or fromFooter puts
// it at the footer's top.
void MainComp::placeKeyboard (int y, bool fromFooter, bool atBottom)
{
    if (atBottom)
        y = getHeight() - keyboardHeight;
    else if (fromFooter && appFoot != nullptr)
        y = appFoot->getY();

    // In a window lower than the panel it would rise over the bar and hide
    // the buttons that close it.
    y = juce::jmax (y, MidiCntrState::getAppBarHeight());

    if (keyboard != nullptr)
        keyboard->setBounds (0, y, getWidth(), keyboardHeight);
}

void MainComp::toggleKeyboard (bool open)
{
    engine.keyboardVisible = open;

    // Opening places the panel at the bottom too: before its first closing it
    // has never been placed for the component's present size.
    placeKeyboard (0, false, true);
    layoutScreens();

    if (keyboard != nullptr)
    {
        if (open)
            keyboard->showKeyboard();
        else
            keyboard->setVisible (false);
    }

    repaint();
}

void MainComp::handleFooterDrag (int code)
{
    // While the drawer is open, the footer no longer drags it.
    if (isKeyboardShown() || appFoot == nullptr)
        return;

    switch (code)
    {
        case AppFoot::footerPressed:
            placeKeyboard (0, true, false);
            layoutScreens();
            if (keyboard != nullptr)
                keyboard->showKeyboard();
            break;

        case AppFoot::footerDragged:
            // The panel's top follows the pointer: the footer's top plus the drag offset, raised
            // by 20.
            placeKeyboard (appFoot->getY() + appFoot->dragPosition.y - 20, false, false);
            break;

        case AppFoot::footerReleased:
            // It stays open only when pulled more than 170 pixels upward; a shorter pull puts it
            // away.
            settleKeyboard (appFoot->dragPosition.y < -170);
            break;

        default:
            break;
    }
}

void MainComp::handleKeyboardDrag (int code)
{
    if (code != KeyBrd::dragCommand || keyboard == nullptr)
        return;

    // A top edge above 450 keeps it open, so a panel dragged down past that is put away.
    settleKeyboard (keyboard->getY() < 450);
}

void MainComp::settleKeyboard (bool open)
{
    // A drag that ends snaps the panel to the bottom edge, open or put away.
    engine.keyboardVisible = open;
    placeKeyboard (0, false, true);

    if (! open && keyboard != nullptr)
        keyboard->setVisible (false);

    repaint();
}

void MainComp::sendKeyboardModWheel()
{
    if (keyboard == nullptr)
        return;

    const int value = (int) keyboard->getModWheel()->getValue();
    engine.sendController (engine.currentChannel, 1, value, true, true);

    if (controlsPage.isShown())
        controlsPage.get()->setModWheel (engine.currentChannel - 1, value);
}

void MainComp::sendKeyboardPitchWheel()
{
    if (keyboard == nullptr)
        return;

    // 64, the wheel's rest, is the centre 8192.
    const int value = (int) keyboard->getPitchWheel()->getValue();
    // The wheel's 0 to 127 is scaled by 128: 64 gives 8192 and 127 gives 16256.
    engine.sendPitchWheel (engine.currentChannel, 128 * value, true, true);

    if (controlsPage.isShown())
        controlsPage.get()->setPitchBend (engine.currentChannel - 1, value);
}

void MainComp::handleWheelEvent (int word)
{
    const auto w = (juce::uint32) word;
    const int kind = (int) ((w >> 24) & 0xff);
    const int channel = (int) ((w >> 16) & 0xff);

    // The word's channel field counts from 0, the engine's from 1.
    if (keyboard == nullptr || channel + 1 != engine.currentChannel)
        return;

    // Bend takes the low 16 bits divided by 128, so 8192 gives 64, undoing the send's scaling; a
    // controller word moves the mod wheel only for controller 1.
    if (kind == 0xe0)
        keyboard->getPitchWheel()->setValue ((float) (((w & 0xffff) >> 7) & 0xff), false);
    else if (kind == 0xb0 && ((w >> 8) & 0x7f) == 1)
        keyboard->getModWheel()->setValue ((float) (w & 0x7f), false);
}

//==============================================================================
void MainComp::winToolCommand (int command)
{
    if (command == WinMovCan::closeCommand)
    {
        quit();
        return;
    }

    if (windowComponent == nullptr)
        return;

    switch (command)
    {
        case WinMovCan::minimiseCommand:
            windowComponent->setMinimised (true);
            break;

        case WinMovCan::maximiseCommand:
            windowComponent->setFullScreen (! windowComponent->isFullScreen());
            break;

        case WinMovCan::moveCommand:
            // The window moves by how far the pointer travelled on the bar since its press.
            if (appBar != nullptr)
                windowComponent->setTopLeftPosition (windowComponent->getX() + appBar->dragPosition.x - appBar->pressPosition.x,
                                                     windowComponent->getY() + appBar->dragPosition.y - appBar->pressPosition.y);
            break;

        default:
            break;
    }
}
