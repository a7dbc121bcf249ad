/*
 * Keeps, for each of 16 MIDI channels, four lists of up to 128 controller numbers, with a count
 * byte per list and a revision counter per channel, all behind one critical section. A rebuild
 * calls clearChannel and then addAssignment once per controller, or addAssignmentHeld while
 * holding getLock(). Each add appends at the list's count and bumps the channel's revision.
 * Readers take the lock per call and get 0 for any channel or slot out of range.
 */
#include "object_model/VP_HolderClass.h"

VP_HolderClass::VP_HolderClass()
{
    juce::zeromem (counts, sizeof (counts));
    juce::zeromem (tables, sizeof (tables));
    juce::zeromem (revisions, sizeof (revisions));
}

int VP_HolderClass::getCount (List list, int channel) const
{
    const juce::ScopedLock sl (lock);
    return isChannel (channel) ? (int) counts[list][channel] : 0;
}

void VP_HolderClass::setCount (List list, int channel, int count)
{
    const juce::ScopedLock sl (lock);

    if (isChannel (channel))
    {
        // Counts outside 0 to 128 are clamped, and the revision moves on even when the stored
        // count stays the same.
        counts[list][channel] = (juce::uint8) juce::jlimit (0, slotsPerChannel, count);
        ++revisions[channel];
    }
}

void VP_HolderClass::clearChannel (int channel)
{
    const juce::ScopedLock sl (lock);

    if (! isChannel (channel))
        return;

    // Only the counts are reset; the table bytes stay until later adds overwrite them, and
    // getAssignment does not check the count, so slots past it still return old bytes.
    for (auto& count : counts)
        count[channel] = 0;

    ++revisions[channel];
}

int VP_HolderClass::getAssignment (List list, int channel, int slot) const
{
    const juce::ScopedLock sl (lock);

    if (! isChannel (channel) || slot < 0 || slot >= slotsPerChannel)
        return 0;

    // Adds store only controllers 0 to 127, so the signed cast gives them back unchanged; a slot
    // never written reads 0.
    return (int) (juce::int8) tables[list][channel * slotsPerChannel + slot];
}

void VP_HolderClass::addAssignment (List list, int channel, int controller, int value, const juce::String& name, juce::Array<int>& valueColumn, juce::StringArray& nameColumn, int rowBase)
{
    const juce::ScopedLock sl (lock);
    addAssignmentHeld (list, channel, controller, value, name, valueColumn, nameColumn, rowBase);
}

void VP_HolderClass::addAssignmentHeld (List list, int channel, int controller, int value, const juce::String& name, juce::Array<int>& valueColumn, juce::StringArray& nameColumn, int rowBase)
{
    // A channel's lists hold at most 128 slots; the engine never records more than
    // 126 controllers, so a full list or a foreign controller number is a caller
    // fault and records nothing.
    if (! isChannel (channel) || controller < 0 || controller > 127)
        return;

    const auto slot = (int) counts[list][channel];

    if (slot >= slotsPerChannel)
        return;

    tables[list][channel * slotsPerChannel + slot] = (juce::uint8) controller;

    // The controller picks the row: row base 40 and controller 7 write row 47. A row outside
    // either column is skipped, yet the slot is still recorded.
    const auto row = rowBase + controller;

    if (row >= 0 && row < nameColumn.size())
        nameColumn.set (row, name);

    if (row >= 0 && row < valueColumn.size())
        valueColumn.set (row, value);

    // The count moves on only after the table byte is written, so a full list stops at 128
    // entries.
    counts[list][channel] = (juce::uint8) (slot + 1);
    ++revisions[channel];
}

void VP_HolderClass::addSynthAssignment (int c, int n, int v, const juce::String& t, juce::Array<int>& values, juce::StringArray& names, int b)
{
    addAssignment (synthList, c, n, v, t, values, names, b);
}

void VP_HolderClass::addInsertAssignment (int c, int n, int v, const juce::String& t, juce::Array<int>& values, juce::StringArray& names, int b)
{
    addAssignment (insertList, c, n, v, t, values, names, b);
}

void VP_HolderClass::addAux1Assignment (int c, int n, int v, const juce::String& t, juce::Array<int>& values, juce::StringArray& names, int b)
{
    addAssignment (aux1List, c, n, v, t, values, names, b);
}

void VP_HolderClass::addAux2Assignment (int c, int n, int v, const juce::String& t, juce::Array<int>& values, juce::StringArray& names, int b)
{
    addAssignment (aux2List, c, n, v, t, values, names, b);
}
