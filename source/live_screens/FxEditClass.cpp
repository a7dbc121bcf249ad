/*
 * Runs the FX routing panel for one channel's FX slot. show() records the channel, slot and chain,
 * raises the panel, makes it the engine's current screen and fills the LCD from the engine's bank
 * of the panel's chain type. showChainInfo() refreshes the display later, but only for the same
 * channel and slot. EXIT queues an event word in events and broadcasts a change, so a listening
 * owner can read the queue.
 */
#include "live_screens/FxEditClass.h"

#include "MIDI_Engine/MidiCntrState.h"

namespace
{
constexpr int fxEditChainType = 156;
} // namespace

FxEditClass::FxEditClass (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
    setOpaque (true);
    addAndMakeVisible (lcd);
    lcd.setDisplay (0, 0, 0, {}, {}, {}, {});
    lcd.setPositionAndScale (0, 0, 1.0f);
    createButtons();
}

void FxEditClass::createButtons()
{
    auto* exitButton = buttons.add (new DovBut ("EXIT", 0, 7, false, 12.0f, 20));
    addAndMakeVisible (exitButton);
    exitButton->addListener (this);
    exitButton->setButtonBounds (0, 0, 60, 20);
}

void FxEditClass::show (int newChannel, int newSlot, int x, int y, int width, int height, int newChain)
{
    channel = newChannel;
    slot = newSlot;
    chain = newChain;

    // Turning the flag off then on re-raises the panel above siblings that are already always on
    // top; setting it to true while it is already true would leave the order alone.
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
    shown = true;

    if (engine != nullptr)
    {
        engine->previousScreenId = engine->currentScreenId;
        engine->currentScreenId = screenId;
    }

    setVisible (true);
    setBounds (x, y, width, height);
    showChainInfo (channel, slot, chain);
}

void FxEditClass::hide()
{
    shown = false;
    setVisible (false);
    setBounds (-3200, -3000, 50, 50);
}

void FxEditClass::showChainInfo (int chainChannel, int chainSlot, int newChain)
{
    chain = newChain;

    // The chain is stored even when the call is for another channel or slot; only the display is
    // left unchanged.
    if (chainChannel != channel || chainSlot != slot || engine == nullptr)
        return;

    const auto* bank = engine->model.getBankOfType (fxEditChainType);

    if (bank == nullptr)
        return;

    // Slot 0 reads Insert, 3 reads AUX 1 and any other slot AUX 2; channel 0 with slot 3 gives the
    // line "Ch. 1   AUX 1".
    const auto slotName = slot == 0 ? "   Insert" : slot == 3 ? "   AUX 1" : "   AUX 2";
    lcd.setDisplay (chain, bank->readCategoryByte (chain), bank->readSubCategoryByte (chain), bank->getObjectName (chain),
                    bank->getObjectCategoryName (chain), "Ch. " + juce::String (channel + 1) + slotName, {});
}

//==============================================================================
void FxEditClass::paint (juce::Graphics& g)
{
    if (shown)
        g.fillAll (juce::Colour (0xff191919));
}

void FxEditClass::resized()
{
    // EXIT keeps to the panel's own bounds, so it can always be reached.
    if (shown)
        getExitButton().setButtonBounds (getWidth() - 70, getHeight() - 50, 60, 36);
}

void FxEditClass::dovButtonClicked (DovBut* source, int buttonId)
{
    juce::ignoreUnused (buttonId);

    if (source == &getExitButton())
        postEvent (exitKind, 0, 0, 0, 0);
}

void FxEditClass::postEvent (int kind, int context, int index, int eventChannel, int value)
{
    // The request waits in events until the owner, told by the change message, reads it.
    events.add (EventWords::build (kind, context, index, eventChannel, value));
    sendChangeMessage();
}
