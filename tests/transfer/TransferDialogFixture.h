#pragma once

#include "MIDI_Engine/MidiCntrState.h"
#include "support/ObjectProtocolPeer.h"
#include "support/SendingFixture.h"
#include "support/WidgetRender.h"
#include "widgets/DovBut.h"

namespace testsupport
{
/** The engine on fake ports wired to a simulated instrument that answers the
    object protocol with its own objects and edit buffers. */
struct TransferDialogFixture : public SendingFixture
{
    void SetUp() override
    {
        SendingFixture::SetUp();
        peer.attach (*instrument);
    }

    ObjectBank& bankOf (int type) { return *engine->model.getBankOfType (type); }

    /** The instrument's copy of a local object: the same name, other bytes behind it. */
    static juce::MemoryBlock alteredCopy (juce::MemoryBlock bytes, int seed)
    {
        for (size_t i = 40; i < bytes.getSize(); i += 13)
            bytes[i] = (char) (((juce::uint8) bytes[i] + seed) & 0x7f);
        return bytes;
    }

    /** Open Object requests the instrument has heard. */
    std::vector<int> opened() const { return peer.getOpened(); }

    /** A click as the mouse makes it: style 140 buttons fire on their inner
        text button's release, the others on their own press. */
    static void click (DovBut& button)
    {
        if (auto* text = button.getTextButton())
            clickAt (*text, text->getLocalBounds().getCentre().toFloat());
        else
            clickAt (button, button.getLocalBounds().getCentre().toFloat());
    }

    static void click (juce::Button& button) { clickAt (button, button.getLocalBounds().getCentre().toFloat()); }

    // The instrument (in the base) goes first at TearDown, so the peer it
    // answers with outlives it.
    ObjectProtocolPeer peer;
};
} // namespace testsupport
