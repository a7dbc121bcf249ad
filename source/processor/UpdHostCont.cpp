/*
 * Builds and draws the host-program dialog. The constructor sizes the component to cover its whole
 * parent and centres the 500 x 200 panel inside it. It places the slot label, the one-line editor
 * and both buttons at fixed offsets from the panel's corner, then fills them through setSlot.
 * paint dims everything and draws the panel, its drop shadow and two captions.
 */
#include "processor/UpdHostCont.h"

// Integer halving centres the panel; a 900 x 600 parent puts its corner at (200, 200).
UpdHostCont::UpdHostCont (int slot, const juce::String& text, int parentWidth, int parentHeight)
    : panelArea ((parentWidth - panelWidth) / 2, (parentHeight - panelHeight) / 2, panelWidth, panelHeight)
{
    // Spanning the whole parent lets paint's fillAll dim all of it, not just the panel.
    setBounds (0, 0, parentWidth, parentHeight);

    const int x = panelArea.getX();
    const int y = panelArea.getY();

    slotLabel.setBounds (x + 110, y + 50, 40, 24);
    slotLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    addAndMakeVisible (slotLabel);

    textEditor.setMultiLine (false);
    textEditor.setBounds (x + 150, y + 50, 200, 24);
    addAndMakeVisible (textEditor);

    okButton = std::make_unique<DovBut> ("OK", buttonId, 140, false, 16.0f, 20);
    okButton->setButtonBounds (x + 368, y + 164, 60, 24);
    addAndMakeVisible (*okButton);

    cancelButton = std::make_unique<DovBut> ("CANCEL", buttonId, 140, false, 16.0f, 20);
    cancelButton->setButtonBounds (x + 280, y + 164, 60, 24);
    addAndMakeVisible (*cancelButton);

    setSlot (slot, text);
}

UpdHostCont::~UpdHostCont() = default;

void UpdHostCont::setSlot (int slot, const juce::String& text)
{
    slotLabel.setText (juce::String (slot) + ": ", juce::dontSendNotification);
    textEditor.setText (text, false);
}

void UpdHostCont::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x55000000));

    const auto panel = panelArea.toFloat();
    g.setColour (juce::Colour (0x56000000));
    // The shadow is the same rounded panel shifted 10 pixels right and down, drawn before the
    // panel so only its edge shows.
    g.fillRoundedRectangle (panel.translated (10.0f, 10.0f), 10.0f);

    g.setColour (juce::Colour (0xff000000));
    g.fillRoundedRectangle (panel, 10.0f);
    g.setColour (juce::Colour (0xff777777));
    g.drawRoundedRectangle (panel.reduced (1.0f), 10.0f, 2.0f);

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (juce::Font ("Arial", 16.0f, juce::Font::plain));
    g.drawText ("Current Host FX Program:", panelArea.getX(), panelArea.getY() + 15, panelWidth, 24, juce::Justification::centred, false);
    g.drawText ("Select the Host FX Program slot to be updated!", panelArea.getX(), panelArea.getY() + 85, panelWidth, 24, juce::Justification::centred, false);
}
