#pragma once

#include "object_model/ObjectBank.h"
#include "object_model/ProgramLayout.h"
#include "object_model/ReceivedImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The bank of every stored program (object type 138), with field readers by
    program number for the selectors, previews, layer import and WRITE path, and
    the description segment last received from the instrument for a stored
    program (the info-text editor shows it).

    A data holder, never shown. The bank is reached directly to extract, store or
    write whole programs; hold getBank().getLock() to make several calls one step.
*/
class ObjProgramBankClass : public juce::Component,
                            public juce::ChangeBroadcaster
{
public:
    ObjProgramBankClass();
    ~ObjProgramBankClass() override;

    ObjectBank& getBank() noexcept { return bank; }
    const ObjectBank& getBank() const noexcept { return bank; }

    static constexpr int lastProgramNumber = 8191;
    static constexpr int infoSegmentChangeCode = 33;

    bool isValidProgram (int n) const;
    int getProgramOffset (int n) const;

    /** Byte k of program n as a signed number (-128 to 127). */
    int readByte (int n, int k) const;
    juce::int8 readSignedByte (int n, int k) const;
    int readLayerByte (int n, int layer, int k) const;
    int readLayerWord (int n, int layer, int k) const;
    static int getLayerOffset (int layer) noexcept { return ProgramLayout::getLayerOffset (layer); }

    juce::String getProgramName (int n) const;
    void copyProgramName (int n, juce::MemoryBlock& out) const;
    int getCategory (int n) const;
    int getSubCategory (int n) const;
    int getLayerCount (int n) const;
    bool isOrganProgram (int n) const;
    juce::String getProgramTypeName (int n) const;

    juce::String getLayerName (int n, int layer) const;
    int getLayerKeyMap1 (int n, int layer) const;
    int getLayerKeyZoneLow (int n, int layer) const;
    int getLayerKeyZoneHigh (int n, int layer) const;
    int getLayerLevel (int n, int layer) const;

    /** Where the two virtual-parameter segments lie in program n. A program whose
        layer count is outside 1-32 or whose segments run past its end has no
        segments: the starts are -1 and the lengths 0. */
    int getDescriptionSegmentStart (int n) const;
    int getDescriptionSegmentLength (int n) const;
    int getAssignmentSegmentStart (int n) const;
    int getAssignmentSegmentLength (int n) const;

    void copyCommonBlock (int n, juce::MemoryBlock& out) const;

    /** The segment as stored, with the header 0, 0, length / 256, length % 256 in
        front when asked. out stays empty for a missing program or segment. */
    void copyDescriptionSegment (int n, juce::MemoryBlock& out, bool withHeader) const;
    void copyAssignmentSegment (int n, juce::MemoryBlock& out, bool withHeader) const;

    /** Keeps the instrument's description segment for stored program n (the 4 bytes
        of its message in front). Ignored for a program the bank does not hold and
        for a block whose entries do not end exactly at its end. */
    void setCurrentImage (const juce::MemoryBlock& bytes, int n, bool notify);

    juce::MemoryBlock getCurrentImage() const;
    int getChangeCode() const;
    int getChangeProgramNumber() const;

private:
    ProgramLayout::ByteReader readerFor (int n) const;
    ProgramLayout::Segments locate (int n) const;
    void copySegment (int n, juce::MemoryBlock& out, bool withHeader, bool assignment) const;

    ObjectBank bank;
    ReceivedImage current;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjProgramBankClass)
};
