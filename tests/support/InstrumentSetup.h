#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

class subObjZone;

namespace testsupport
{
class SimulatedInstrument;

/** The instrument's setup edit buffer, as a simulated instrument holds it: it
    answers the setup data requests (kind 11, sub-codes 0, 1, 2, 5 and 51) as
    the instrument does, carries out the zone duplicate and delete commands
    and takes zone writes and the zone and riff parameters the pages send. Tests load it with a whole setup image (as the
    factory generator builds them) and read back what it holds.

    Thread-safe: the instrument's thread answers while tests read. */
class InstrumentSetup
{
public:
    static constexpr int setupKind = 11;
    static constexpr int nameSize = 20;
    static constexpr int commonBlockStart = 23, commonBlockSize = 45;
    static constexpr int zoneArraysStart = 68, zoneArraysSize = 394;
    static constexpr int firstZoneOffset = 462;
    static constexpr int channelByte = 3;

    InstrumentSetup();
    ~InstrumentSetup();

    /** The instrument answers setup requests, zone commands and zone writes
        with this setup (installs those handlers). */
    void attach (SimulatedInstrument& instrument);

    /** Takes a setup image: the 462-byte common part, then `count` zone
        records of the lengths given, then the bytes it keeps behind them. */
    void load (const juce::MemoryBlock& setupImage, const std::vector<int>& zoneLengths);

    /** Takes a whole setup image, its zones found by the record walk (the
        image is taken as it is, not normalised). */
    void loadImage (const juce::MemoryBlock& setupImage);

    /** The whole setup as it holds it now, as a name write stores it: the
        common part, the zones back to back, the bytes behind them. */
    juce::MemoryBlock getImage() const;

    /** A setup built by the factory generator; returns its image. */
    juce::MemoryBlock loadBuiltSetup (const juce::String& name, int zoneCount, juce::uint32 seed = 7);

    int getZoneCount() const;
    juce::MemoryBlock getZone (int zone) const;
    void setZone (int zone, const juce::MemoryBlock& record);
    juce::MemoryBlock getCommonBlock() const;
    juce::MemoryBlock getZoneArrays() const;

    /** The per-key velocities (8 per controller index) and the single-pad
        byte its controller table carries for every zone. */
    void setControllerTable (const std::array<juce::uint8, 8>& velocities, int padByte);
    void setDescription (const juce::String& text);

    /** Replaces the answer to one request (sub-code, zone); an empty block
        means no answer. Used to send damaged replies. */
    void overrideReply (int subCode, int zone, const juce::MemoryBlock& reply);

    // The replies on the wire, as the instrument sends them.
    static juce::MemoryBlock commonReply (const juce::MemoryBlock& name, const juce::MemoryBlock& commonBlock);
    static juce::MemoryBlock dataReply (int subCode, int zone, const juce::MemoryBlock& data);
    static juce::MemoryBlock controllerTableData (const std::array<juce::uint8, 8>& velocities, int padByte);
    static juce::MemoryBlock descriptionData (const juce::String& text);

    /** An arpeggiator edit for a zone (a0 5, a2 5: a step or a parameter of
        the zone's arpeggiator segment); a preset sent for a zone (a0 5,
        a2 0, a4 37) is only remembered. Anything else is ignored. */
    void takeArpParameter (int a0, int zone, int a2, int a3, int a4, int value);

    /** A zone's own parameter (a0 5): the main block (a2 0), the velocity
        block (a2 1) or the riff (a2 6), stored into the zone's record where
        the instrument keeps it, cut to the field's width. Other addresses
        are ignored. */
    void takeZoneParameter (int a0, int zone, int a2, int a3, int a4, int value);
    int getArpPresetSent (int zone) const;

    /** Where the zone's arpeggiator segment begins in its record (the first
        byte after the segment's header), or -1 when the record is not whole. */
    static int arpBodyOf (const juce::MemoryBlock& record);

    /** How many zone commands (duplicate 9, delete 10) it carried out. */
    int getNumCommands() const;

    /** The reply (on the wire, F0 first) to a setup request, or an empty
        block when the instrument would not answer. A pure step, usable
        without an instrument. */
    juce::MemoryBlock answer (int subCode, int zone) const;

    /** A zone command: operation 9 duplicates, 10 deletes the zone. */
    void takeCommand (int operation, int zone);

    /** A zone write as the system sends it; anything else is ignored. */
    void takeZoneWrite (const juce::MemoryBlock& sysex);

private:
    void setCount (int count);

    mutable juce::CriticalSection lock;
    juce::MemoryBlock common; // the 462 common bytes
    std::vector<juce::MemoryBlock> zones;
    juce::MemoryBlock tail; // behind the last zone, kept as it came
    std::array<juce::uint8, 8> keyVelocities {};
    int padByte = 0;
    juce::MemoryBlock description;
    std::map<std::pair<int, int>, juce::MemoryBlock> overrides;
    int commands = 0;
    std::map<int, int> arpPresetsSent;

    // The zone model is a component: made and destroyed on the message thread
    // with the setup, only used under the lock by the instrument's thread.
    std::unique_ptr<subObjZone> zoneModel;
};
} // namespace testsupport
