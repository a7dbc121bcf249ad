#pragma once

#include "MIDI_Engine/MidiCntrState.h"
#include "support/EngineFixture.h"
#include "support/ObjectProtocolPeer.h"
#include "support/SimulatedInstrument.h"
#include "support/TestEnvironment.h"
#include "support/WidgetRender.h"
#include "widgets/DovBut.h"

namespace testsupport
{
/** The engine on fake ports wired to a simulated instrument that answers the
    object protocol with its own objects and edit buffers. */
struct TransferDialogFixture : public EngineFixture
{
    void SetUp() override
    {
        EngineFixture::SetUp();
        fake->setDevices (true, juce::StringArray { "V7310 In" });
        fake->setDevices (false, juce::StringArray { "V7310 Out" });
        savePortNames ("V7310 In", "V7310 Out");
        engine = startEngine();
        ASSERT_TRUE (engine->getPorts()->isOutputOpen());
        instrument = std::make_unique<SimulatedInstrument> (*fake, "fake:V7310 Out", "fake:V7310 In");
        peer.attach (*instrument);
    }

    void TearDown() override
    {
        instrument.reset();
        fake->waitUntilInputDelivered();
        engine.reset();
        EngineFixture::TearDown();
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

    std::unique_ptr<MidiCntrState> engine;
    std::unique_ptr<SimulatedInstrument> instrument;
    ObjectProtocolPeer peer;
};
} // namespace testsupport
