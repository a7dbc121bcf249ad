#pragma once

#include "support/SimulatedInstrument.h"

#include <array>

namespace testsupport
{
/** The programs in the instrument's sixteen channel edit buffers, as the
    program editors see them: it takes the parameter sequences of the common,
    FX and layer fields into the buffer of the sequence's channel and the pad
    fields (the pad in a3) into its pad block, takes a layer write, and answers the editors' program requests (kind 2):
    sub-code 0 with the common block and name followed by every layer,
    sub-code 4 with the program's info segment, sub-code 11 with the pad
    block. It counts the requests of each sub-code. */
class InstrumentPrograms
{
public:
    explicit InstrumentPrograms (SimulatedInstrument& instrument);

    void setProgram (int channel, const juce::MemoryBlock& image);
    juce::MemoryBlock getProgram (int channel) const;
    int getByte (int channel, int position) const;
    int getMonoSampleXfade (int channel) const;

    void setPadBlock (int channel, const juce::MemoryBlock& block);
    juce::MemoryBlock getPadBlock (int channel) const;

    int getRequestCount (int subCode) const;
    /** Parameter sequences whose address names no field it keeps. */
    int getUnknownParameterCount() const;

    /** The reply the instrument sends for one program request. */
    static juce::MemoryBlock commonReply (int channel, const juce::MemoryBlock& image);

private:
    void answer (SimulatedInstrument& instrument, const SimulatedInstrument::Message& request);
    void takeParameter (const SimulatedInstrument::Message& message);
    void takeMessage (const SimulatedInstrument::Message& message);

    mutable juce::CriticalSection lock;
    std::array<juce::MemoryBlock, 16> programs;
    std::array<juce::MemoryBlock, 16> padBlocks;
    std::array<int, 16> xfade {};
    std::map<int, int> requests;
    int unknownParameters = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentPrograms)
};
} // namespace testsupport
