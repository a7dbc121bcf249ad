/*
 * Keeps the library's entries as owned memory blocks and keeps the inherited row list in step with
 * them after every change. Adding, deleting and clearing set the modified flag; replacing and
 * putting entries in front leave it as it was.
 */
#include "librarian/DovFile.h"

#include "librarian/ArrangementLibrary.h"

DovFile::DovFile (const juce::File& file)
    : libraryFile (file)
{
}

DovFile::~DovFile() = default;

void DovFile::addEntry (const juce::String& name, const juce::MemoryBlock& state)
{
    auto* entry = entries.add (new juce::MemoryBlock());
    makeLibraryEntry (*entry, state, name, 0, 0, 0);
    modified = true;
    setRowCount (entries.size());
}

void DovFile::deleteSelected()
{
    const int selected = getSelectedEntry();

    if (! juce::isPositiveAndBelow (selected, entries.size()))
        return;

    modified = true;
    // Rows are rebuilt rather than recounted because every row after the removed one shifts up.
    entries.remove (selected);
    rebuildRows();
}

void DovFile::clearEntries()
{
    modified = true;
    entries.clear();
    rebuildRows();
}

void DovFile::replaceEntries (juce::OwnedArray<juce::MemoryBlock>& newEntries)
{
    entries.clear();
    // The old entries are cleared first, so newEntries is left empty after the swap.
    entries.swapWith (newEntries);
    rebuildRows();
}

void DovFile::putInFront (juce::OwnedArray<juce::MemoryBlock>& front)
{
    const int selected = getSelectedEntry();
    const int added = front.size();

    // Inserting at 0 from the last one down keeps front's order, and front is left empty.
    for (int i = added; --i >= 0;)
        entries.insert (0, front.removeAndReturn (i));

    setRowCount (entries.size());

    // Keeps the same entry selected: with row 2 selected and 3 entries added, row 5 is selected.
    if (selected >= 0)
        selectRow (selected + added, false);
}

void DovFile::rebuildRows()
{
    LibraryRowList::rebuildRows (entries.size());
}

juce::String DovFile::getRowName (int row) const
{
    // An out-of-range row gives nullptr, and so an empty name.
    const auto* entry = entries[row];
    return entry != nullptr ? entryName (*entry) : juce::String();
}
