#pragma once

#include <juce_core/juce_core.h>

/** Per MIDI channel, the controllers that the channel's current program assigns,
    in four lists by subsystem (Synth, Prg Insert, Aux 1, Aux 2).

    The engine rebuilds a channel's lists whenever it applies the channel's program
    or FX chains; the program selector's preview reads them. Recording a controller
    also writes the parameter's name and entry value into the channel parameter
    map's controller row (row base + controller), passed in as its two columns.
*/
class VP_HolderClass
{
public:
    VP_HolderClass();

    /** The lock every call takes; hold it to make a channel's rebuild one step. */
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    static constexpr int numChannels = 16;
    static constexpr int slotsPerChannel = 128;

    enum List
    {
        synthList = 0,
        insertList,
        aux1List,
        aux2List,
        numLists
    };

    void addSynthAssignment (int channel, int controller, int value, const juce::String& name, juce::Array<int>& valueColumn, juce::StringArray& nameColumn, int rowBase);
    void addInsertAssignment (int channel, int controller, int value, const juce::String& name, juce::Array<int>& valueColumn, juce::StringArray& nameColumn, int rowBase);
    void addAux1Assignment (int channel, int controller, int value, const juce::String& name, juce::Array<int>& valueColumn, juce::StringArray& nameColumn, int rowBase);
    void addAux2Assignment (int channel, int controller, int value, const juce::String& name, juce::Array<int>& valueColumn, juce::StringArray& nameColumn, int rowBase);

    int getSynthAssignment (int channel, int slot) const { return getAssignment (synthList, channel, slot); }
    int getInsertAssignment (int channel, int slot) const { return getAssignment (insertList, channel, slot); }
    int getAux1Assignment (int channel, int slot) const { return getAssignment (aux1List, channel, slot); }
    int getAux2Assignment (int channel, int slot) const { return getAssignment (aux2List, channel, slot); }

    /** The count byte of a list for a channel; 0 for a channel outside 0-15. */
    int getCount (List list, int channel) const;
    void setCount (List list, int channel, int count);

    /** Sets the channel's four counts to 0, as each rebuild starts. */
    void clearChannel (int channel);

    int getAssignment (List list, int channel, int slot) const;

    /** Counts every write to a channel's lists (0 for a channel outside 0-15),
        for a caller that holds getLock(): the same number again means the
        lists are as they were. */
    juce::uint64 getRevisionHeld (int channel) const noexcept { return isChannel (channel) ? revisions[channel] : 0; }
    void addAssignment (List list, int channel, int controller, int value, const juce::String& name, juce::Array<int>& valueColumn, juce::StringArray& nameColumn, int rowBase);
    /** The same, for a caller that holds getLock() through a channel's rebuild:
        a program load records dozens, and each took the lock again. */
    void addAssignmentHeld (List list, int channel, int controller, int value, const juce::String& name, juce::Array<int>& valueColumn, juce::StringArray& nameColumn, int rowBase);

private:
    static bool isChannel (int channel) noexcept { return channel >= 0 && channel < numChannels; }

    juce::uint8 counts[numLists][numChannels];
    juce::uint8 tables[numLists][numChannels * slotsPerChannel];
    juce::uint64 revisions[numChannels];

    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VP_HolderClass)
};
