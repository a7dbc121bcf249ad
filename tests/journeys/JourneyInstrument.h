#pragma once

#include "object_model/ObjectBank.h"
#include "support/InstrumentObjects.h"
#include "support/InstrumentPrograms.h"
#include "support/InstrumentSetup.h"
#include "support/ObjectProtocolPeer.h"
#include "support/SimulatedInstrument.h"

namespace testsupport
{
/** The whole simulated instrument a musician plays, on one MIDI port pair of
    the fake backend: it identifies itself, tells which program each channel
    plays (its master object), keeps the sixteen channels' program edit
    buffers and the setup edit buffer, takes parameter edits into them, plays
    the program a program select names, answers the object protocol from its
    own banks and stores a named write there. A setup selected is loaded
    into the setup edit buffer.

    Its banks start as the factory banks the program is built with, so the
    instrument and a fresh program agree until something changes. */
class JourneyInstrument
{
public:
    /** fromSystem and toSystem: identifiers of the fake's output and input the
        instrument is wired to. */
    JourneyInstrument (FakeMidiBackend& backend, const juce::String& fromSystem, const juce::String& toSystem);
    ~JourneyInstrument();

    SimulatedInstrument& midi() noexcept { return instrument; }
    ObjectProtocolPeer& banks() noexcept { return peer; }
    InstrumentPrograms& programs() noexcept { return *channelPrograms; }
    InstrumentSetup& setup() noexcept { return setupBuffer; }

    /** The program a channel plays: its number, and the edit buffer holds it. */
    void playProgram (int channel, int program);
    int getChannelProgram (int channel) const { return master->getChannelProgram (channel); }

    /** The instrument's own copy of an object, the 20-byte name first. */
    juce::MemoryBlock getObject (int type, int id) const { return peer.getObject (type, id); }
    void putObject (int type, int id, const juce::MemoryBlock& bytes) { peer.addObject (type, id, bytes); }

    /** The factory bank of a type, as the instrument's banks start. */
    static const ObjectBank& factoryBank (int type);

    /** The numbers of the programs the factory bank holds. */
    static juce::Array<int> storedPrograms();

private:
    void route();

    SimulatedInstrument instrument;
    std::unique_ptr<InstrumentObjects> master;
    std::unique_ptr<InstrumentPrograms> channelPrograms;
    InstrumentSetup setupBuffer;
    ObjectProtocolPeer peer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JourneyInstrument)
};
} // namespace testsupport
