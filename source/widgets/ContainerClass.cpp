/*
 * A component that can fill itself with one colour and can own an EXIT button. The constructor
 * makes the container visible, while the button stays hidden until setLayout places it.
 */
#include "widgets/ContainerClass.h"

ContainerClass::ContainerClass (bool notOpaque, bool isFilled, juce::uint32 colour, bool withExit)
    : filled (isFilled),
      fillColour (colour),
      hasExit (withExit)
{
    if (! notOpaque)
        setOpaque (true);
    if (hasExit)
    {
        ownedExitButton = std::make_unique<DovBut> ("EXIT", 0, 6, true, 12.0f, 20);
        // The public pointer aliases the owned button, so it stays valid exactly as long as the
        // container.
        exitButton = ownedExitButton.get();
        addChildComponent (*exitButton);
    }
    setVisible (true);
}

ContainerClass::~ContainerClass() = default;

void ContainerClass::setLayout (int x, int y, int width, int height, int exitX, int exitY)
{
    if (hasExit)
    {
        exitButton->setButtonBounds (exitX, exitY, 60, 20);
        exitButton->setVisible (true);
    }
    setBounds (x, y, width, height);
}

void ContainerClass::paint (juce::Graphics& g)
{
    // An unfilled container paints nothing of its own.
    if (filled)
        g.fillAll (juce::Colour (fillColour));
}
