/*
 * A favourite slot that hosts an LCD_Comp display and turns presses into codes for its owner. A
 * press, either on the slot or reported by the display, sets code to 501, broadcasts, and starts a
 * one-shot timer; if the timer fires before the release, code becomes 504 and is broadcast again.
 * Position and scale are stored so that moveBy can offset from a fixed origin.
 */
#include "widgets/FavBut.h"

FavBut::FavBut()
    : display (std::make_unique<LCD_Comp> (0, 212, 103))
{
    // Added hidden, then placed inside the 1-pixel border and shown. Listening to the display
    // routes its mouse codes to handleDisplayCode.
    addChildComponent (*display);
    display->holdMode = true;
    display->setPositionAndScale (1, 1, 1.0f);
    display->setVisible (true);
    display->addChangeListener (this);
    setSize (214, 105);
}

FavBut::~FavBut()
{
    // Stopping the timer first keeps a pending long press from firing after destruction.
    stopTimer();
    display->removeChangeListener (this);
}

void FavBut::setSlotContent (int number, int category, const juce::String& name, const juce::String& line2, int look,
                             const juce::String& line4)
{
    // The content is set even while the display is hidden.
    if (number < 1)
        display->setVisible (false);
    else if (! display->isVisible())
        display->setVisible (true);

    display->style = look;
    display->setDisplay (number, category, 0, name, line2, "", line4);
}

void FavBut::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == display.get())
        handleDisplayCode (display->mouseCode);
}

void FavBut::setPositionAndScale (int x, int y, float newScale)
{
    posX = x;
    posY = y;
    // posX and posY keep the unscaled origin that moveBy offsets from.
    setBounds (x, y, (int) (214.0f * newScale), (int) (105.0f * newScale));
    scale = newScale;
    repaint();
}

void FavBut::moveBy (int dx, int dy)
{
    // The stored origin does not change, so moves do not add up. With posX 10, moveBy (5, 0) twice
    // leaves x at 15 both times.
    setBounds (posX + dx, posY + dy, (int) (214.0f * scale), (int) (105.0f * scale));
}

void FavBut::moveToLayoutA()
{
    posX = layoutA.x;
    posY = layoutA.y;
    // Both layouts set the unscaled 214 x 105 size and leave scale unchanged.
    setBounds (posX, posY, 214, 105);
}

void FavBut::moveToLayoutB()
{
    posX = layoutB.x;
    posY = layoutB.y;
    setBounds (posX, posY, 214, 105);
}

void FavBut::beginHold()
{
    // code is set before broadcasting, because the owner reads it when the message arrives.
    code = pressCode;
    startTimer (holdMilliseconds);
    sendChangeMessage();
}

void FavBut::cancelHold()
{
    // Only the timer stops, so a release before 1000 ms leaves just the 501 event.
    stopTimer();
    repaint();
}

void FavBut::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;
    selected = shouldBeSelected;
    repaint();
}

void FavBut::handleDisplayCode (int mouseCode)
{
    if (mouseCode == displayPressCode)
        beginHold();
    else if (mouseCode == displayReleaseCode)
        cancelHold();
}

void FavBut::mouseDown (const juce::MouseEvent&)
{
    beginHold();
}

void FavBut::mouseUp (const juce::MouseEvent&)
{
    cancelHold();
}

void FavBut::timerCallback()
{
    stopTimer();
    code = longPressCode;
    sendChangeMessage();
}

void FavBut::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    // A translucent cyan outline marks the selected slot; otherwise the outline is translucent
    // black.
    g.setColour (juce::Colour (selected ? 0xcc00ffff : 0xcc000000));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) (int) (214.0f * scale), (float) (int) (105.0f * scale)), 1.0f);
}
