#pragma once

#include "support/SimulatedInstrument.h"

namespace testsupport
{
/** Teaches a simulated instrument its objects: the master object with the
    program each MIDI channel plays, and program and setup segments. It answers
    the 12-byte edit-buffer requests with an object reply of the same kind,
    id, channel, segment and zone, as the real instrument does; a request for
    something it does not hold gets no answer. */
class InstrumentObjects
{
public:
    static constexpr int masterKind = 4;
    static constexpr int programKind = 2;
    static constexpr int setupKind = 11;
    static constexpr int masterProgramsSegment = 3;

    /** Installs the request handler; every channel starts on program 1. */
    explicit InstrumentObjects (SimulatedInstrument& instrument);

    void setChannelProgram (int channel, int programNumber);
    int getChannelProgram (int channel) const;

    /** The data of one segment (unpacked) for requests of that kind,
        segment and zone. */
    void setSegment (int kind, int segmentCode, int zone, const juce::MemoryBlock& data);

    /** The master segment 3: one 8-byte record per channel, the program at
        bytes 2 and 3, high byte first. */
    juce::MemoryBlock masterProgramsImage() const;

    /** An object reply on the wire: F0 07 46 07 00, kind, id high and low, the
        channel field, segment, zone, end byte 1, the data packed, F7. */
    static juce::MemoryBlock objectReply (int kind, int id, int channelField, int segmentCode, int zone,
                                          const juce::MemoryBlock& data);

private:
    void answer (SimulatedInstrument& instrument, const SimulatedInstrument::Message& request);

    mutable juce::CriticalSection lock;
    std::array<int, 16> programs;
    std::map<std::tuple<int, int, int>, juce::MemoryBlock> segments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentObjects)
};
} // namespace testsupport
