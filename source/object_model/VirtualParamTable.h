#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <vector>

/** The decoded virtual parameters of one program being edited: the descriptions
    of the program and of its insert, Aux 1 and Aux 2 FX chains, and the program's
    controller assignments.

    It only decodes; edits go into the program image and arrive here with the
    channel's next decode. Decoding may run on the MIDI input thread while the
    viewer reads on the message thread, so every call takes the table's lock.
*/
class VirtualParamTable
{
public:
    VirtualParamTable();

    /** Fills every list with the viewer's 39 rows of zeros / empty texts. */
    void initTables();

    void decodeDescriptions (const juce::MemoryBlock& segment);
    void decodeAssignments (const juce::MemoryBlock& segment);
    /** The same, of size bytes where they lie (a segment inside a program image). */
    void decodeDescriptions (const juce::uint8* data, int size);
    void decodeAssignments (const juce::uint8* data, int size);
    void decodeInsertChainDescriptions (const juce::MemoryBlock& segment);
    void decodeAux1ChainDescriptions (const juce::MemoryBlock& segment);
    void decodeAux2ChainDescriptions (const juce::MemoryBlock& segment);

    /** An assignment row with the name getParameterName gives it. */
    struct Assignment
    {
        int subsystem = 0, source = -1, value = -1;
        juce::String name;
    };

    /** The assignment rows, first to last, taken under one lock into out
        (whose storage is used again). Returns the stamp of what was copied. */
    juce::uint64 copyAssignments (std::vector<Assignment>& out) const;

    /** Marks what the table holds: a decode or an init that changes anything
        gives it a stamp no table has had before, so an equal stamp means the
        same rows and names as when it was read. */
    juce::uint64 getStamp() const;

    int getAssignmentCount() const;
    int getSubsystem (int row) const;
    int getParameterId (int row) const;
    int getControllerSource (int row) const;

    juce::String getParameterName (int row) const;
    juce::String getSubsystemName (int row) const;
    juce::String getSourceName (int row) const;
    int getEntryValue (int row) const;
    juce::String getEntryValueText (int row) const;

    /** Description counts of the four groups: program, insert, Aux 1, Aux 2. */
    int getDescriptionCount (int group) const;
    /** Entry index of a group: its value (-1 for none) and its text. */
    int getDescriptionValue (int group, int index) const;
    juce::String getDescriptionText (int group, int index) const;

    static juce::String getSubsystemNameByNumber (int subsystem);
    static juce::String getControlSourceName (int controller);

    /** Text of a description entry; see the cpp for the leading-byte rule.
        Nothing is read outside the block. */
    static juce::String decodeText (const juce::MemoryBlock& bytes, int start, int length);
    /** The same text into target, left alone when it already holds it. */
    static void decodeTextInto (juce::String& target, const juce::MemoryBlock& bytes, int start, int length);

    static constexpr int viewerRows = 39;
    static constexpr int programGroup = 0, insertGroup = 1, aux1Group = 2, aux2Group = 3;

private:
    /** An assignment gives its parameter id in one signed byte, so only the
        ids 0 to 127 can name a row. */
    static constexpr int nameableIds = 128;

    struct DescriptionGroup
    {
        int count = 0;
        juce::Array<int> ids;
        juce::Array<int> values;
        juce::StringArray texts;
        int header = 0;

        /** The first of the counted entries with each nameable id, -1 for none:
            made by every decode, so that naming a row looks at no more than one
            entry per group. */
        std::array<int, nameableIds> firstEntryOfId;

        DescriptionGroup() { firstEntryOfId.fill (-1); }
    };

    /** Returns whether anything in the group changed. */
    static bool decodeGroup (DescriptionGroup& group, const juce::uint8* data, int size);
    static void indexIds (DescriptionGroup& group);
    juce::String parameterNameOf (int row) const;
    void decodeGroupLocked (int group, const juce::MemoryBlock& segment);

    DescriptionGroup groups[4];

    int assignmentCount = 0;
    juce::Array<int> subsystems, parameterIds, entryValues, sources;
    int assignmentHeader = 0;

    std::atomic<juce::uint64> stamp; // written under the lock
    void restamp() noexcept;

    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VirtualParamTable)
};
