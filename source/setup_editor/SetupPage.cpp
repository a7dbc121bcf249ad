/*
 * Base of every setup page: an opaque component placed where the screen says, painting a dark
 * textured backdrop, and passing its controls' popup and pick requests to the screen through its
 * own event list and a change broadcast.
 */
#include "setup_editor/SetupPage.h"

#include "MIDI_Engine/MidiCntrState.h"

SetupPage::SetupPage (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
    setOpaque (true);
}

SetupPage::~SetupPage() = default;

void SetupPage::setScreenBounds (float, int x, int y, int w, int h)
{
    setBounds (x, y, w, h);
}

bool SetupPage::relayControlEvents (TavCont& control, const std::function<void()>& onValueChanged)
{
    // A copy: what onValueChanged does may add words of its own.
    const auto words = control.events;
    // Cleared before the walk, so words a control adds during onValueChanged stay for the next
    // walk; words after a relayed request are dropped.
    control.events.clear();

    for (auto word : words)
    {
        const int kind = EventWords::eventKind (word);

        if (kind == TavCont::popupKind || kind == pickKind)
        {
            events.add (word);

            if (kind == TavCont::popupKind)
                setPopupControl (&control);

            sendChangeMessage();
            return true;
        }

        if (kind == TavCont::editKind && onValueChanged)
            onValueChanged();
    }

    return false;
}

void SetupPage::paintPageBackground (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff191919));
    engine->feelAndLook.drawTiledTexture (g, 0, 0, getWidth(), getHeight(), 0x44000000);
}
