#include "Main_Class/MainComp.h"

#include "MIDI_Engine/MidiCntrState.h"

// The keyboard drawer: a 460-pixel panel that opens from the bottom edge.

bool MainComp::isKeyboardShown() const noexcept
{
    return engine.keyboardVisible;
}

void MainComp::setKeyboardPanel (std::unique_ptr<juce::Component> panel)
{
    keyboard = std::move (panel);

    if (keyboard != nullptr)
    {
        addChildComponent (*keyboard);
        keyboard->setAlwaysOnTop (true);
        placeKeyboard (0, false, true);
    }
}

void MainComp::placeKeyboard (int y, bool fromFooter, bool atBottom)
{
    if (atBottom)
        y = getHeight() - keyboardHeight;
    else if (fromFooter && appFoot != nullptr)
        y = appFoot->getY();

    if (keyboard != nullptr)
        keyboard->setBounds (0, y, getWidth(), keyboardHeight);
}

void MainComp::toggleKeyboard (bool open)
{
    engine.keyboardVisible = open;

    if (open)
    {
        layoutScreens();

        if (keyboard != nullptr)
        {
            keyboard->setVisible (true);
            keyboard->toFront (false);
        }
    }
    else
    {
        placeKeyboard (0, false, true);
        layoutScreens();

        if (keyboard != nullptr)
            keyboard->setVisible (false);
    }

    repaint();
}

void MainComp::handleFooterDrag (int code)
{
    if (isKeyboardShown() || appFoot == nullptr)
        return;

    switch (code)
    {
        case AppFoot::footerPressed:
            placeKeyboard (0, true, false);
            layoutScreens();
            if (keyboard != nullptr)
            {
                keyboard->setVisible (true);
                keyboard->toFront (false);
            }
            break;

        case AppFoot::footerDragged:
            placeKeyboard (appFoot->getY() + appFoot->dragPosition.y - 20, false, false);
            break;

        case AppFoot::footerReleased:
        {
            const bool open = appFoot->dragPosition.y < -170;
            engine.keyboardVisible = open;
            placeKeyboard (0, false, true);

            if (! open && keyboard != nullptr)
                keyboard->setVisible (false);

            repaint();
            break;
        }

        default:
            break;
    }
}

void MainComp::handleKeyboardDrag (int code)
{
    if (code != AppFoot::footerReleased || keyboard == nullptr)
        return;

    const bool close = keyboard->getY() >= 450;
    engine.keyboardVisible = ! close;
    placeKeyboard (0, false, true);

    if (close)
        keyboard->setVisible (false);

    repaint();
}

//==============================================================================
void MainComp::winToolCommand (int command)
{
    if (command == WinMovCan::closeCommand)
    {
        if (onQuit)
            onQuit();
        else
            juce::JUCEApplicationBase::quit();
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
            if (appBar != nullptr)
                windowComponent->setTopLeftPosition (windowComponent->getX() + appBar->dragPosition.x - appBar->pressPosition.x,
                                                     windowComponent->getY() + appBar->dragPosition.y - appBar->pressPosition.y);
            break;

        default:
            break;
    }
}
