#pragma once

#include "librarian/LibraryRowList.h"

/** The arrangement list of the library panel: the entries of one arrangement
    library in memory (see ArrangementLibrary.h for the entry format), shown as
    numbered rows of their names. It knows the library file it works on and
    whether its entries changed since that file was last read or written. */
class DovFile : public LibraryRowList
{
public:
    explicit DovFile (const juce::File& libraryFile);
    ~DovFile() override;

    //==============================================================================
    /** Appends a new entry of the state under the name; the selection stays. */
    void addEntry (const juce::String& name, const juce::MemoryBlock& state);

    /** Removes the selected entry, when there is one; no row is selected after. */
    void deleteSelected();

    /** Removes every entry. */
    void clearEntries();

    /** The entries become these, in order (a library just read). */
    void replaceEntries (juce::OwnedArray<juce::MemoryBlock>& newEntries);

    /** These entries, in order, go in front of the list's own; the selected
        entry stays selected. */
    void putInFront (juce::OwnedArray<juce::MemoryBlock>& front);

    /** Rows follow the entries again; no row selected, scrolled to the top. */
    void rebuildRows();

    int getNumEntries() const noexcept { return entries.size(); }
    const juce::MemoryBlock* getEntry (int index) const noexcept { return entries[index]; }
    juce::MemoryBlock* getEntry (int index) noexcept { return entries[index]; }
    const juce::OwnedArray<juce::MemoryBlock>& getEntries() const noexcept { return entries; }

    /** The selected entry, or nullptr. */
    juce::MemoryBlock* getSelectedEntryBlock() noexcept { return entries[getSelectedEntry()]; }

    /** The library file the list works on: the default library, or the one
        the user loaded in its place. */
    const juce::File& getLibraryFile() const noexcept { return libraryFile; }
    void setLibraryFile (const juce::File& file) { libraryFile = file; }

    /** True after any change of the entries that the library file does not hold. */
    bool modified = false;

    /** A library file that did not load cleanly: a copy of it is kept beside it
        before it is first written over (see writeLibraryFile). */
    juce::File damagedFile;

    /** A library file whose read failed: the list does not hold what it
        holds, so it is written over only for a change of the list, and then
        only once it is read again, its entries in front of the list's (see
        readUnreadLibraryAgain). */
    juce::File unreadFile;

private:
    juce::String getRowName (int row) const override;

    juce::File libraryFile;
    juce::OwnedArray<juce::MemoryBlock> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DovFile)
};
