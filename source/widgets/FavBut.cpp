#include "widgets/FavBut.h"

FavBut::FavBut()
{
    setSize (214, 105);
}

FavBut::~FavBut()
{
    stopTimer();
}

void FavBut::setPositionAndScale (int x, int y, float newScale)
{
    posX = x;
    posY = y;
    setBounds (x, y, (int) (214.0f * newScale), (int) (105.0f * newScale));
    scale = newScale;
    repaint();
}

void FavBut::moveBy (int dx, int dy)
{
    setBounds (posX + dx, posY + dy, (int) (214.0f * scale), (int) (105.0f * scale));
}

void FavBut::moveToLayoutA()
{
    posX = layoutA.x;
    posY = layoutA.y;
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
    code = pressCode;
    startTimer (holdMilliseconds);
    sendChangeMessage();
}

void FavBut::cancelHold()
{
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
    g.setColour (juce::Colour (selected ? 0xcc00ffff : 0xcc000000));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) (int) (214.0f * scale), (float) (int) (105.0f * scale)), 1.0f);
}
