#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/* What a damaged arrangement library holds, read by the marks the file itself
   carries: its count, its end, and the tag every arrangement's state chunk
   starts with, 300 bytes into its entry, which proves where that entry's
   length field starts and that the entry holds the whole 329-byte chunk.

   The records are read as the plain read reads them, from the first, one
   length on from the other. The tags correct it only where they prove a
   record wrong: another entry starts inside its bytes, or it starts at a tag
   and is shorter than a whole arrangement (or a length digit is 128 or
   more). That record is lost, and reading goes on at the next proven start.

   Records without the tag, which nothing vouches for, wait in a run that the
   next record with the tag, in step, or the file's end believes. A run that
   holds only zeros can hold nothing of two entries: it is believed also in
   front of a record proven wrong, or of the count's end. One that holds
   other bytes is then lost with it, and after the count's last record it is
   believed only when fewer than 310 bytes, or zeros, follow. So in front of
   the first record the marks prove wrong, a library whose non-empty entries
   carry the tag reads exactly as the plain read reads it.

   After the count's last record, whole records with the tag that follow in
   step are read as well. The entry the file's end cuts through comes out
   zero-filled, never further than the longest entry before it (a whole
   arrangement at least); one without the tag and longer than all before it,
   whose chunk lies whole in the file, is passed over as one whose length
   field lies.

   Every byte is looked at a bounded number of times: a scan for the tags,
   and one walk that never goes back. */
struct RecoveredLibrary
{
    juce::OwnedArray<juce::MemoryBlock> entries;
    juce::Array<juce::Range<juce::int64>> notRead; ///< entry positions from 0, in order
    juce::int64 pastCount = 0; ///< entries read after the count's last one
    bool cutShort = false; ///< the last entry read is the one the file's end cuts through
};

/** Where the records start whose entries carry the state chunk's tag at its
    place, in order. */
std::vector<size_t> findTaggedRecords (const juce::uint8* bytes, size_t size);

/** The entries a library image that does not read whole still holds; count is
    the one its first length field gives, tagged what findTaggedRecords gives. */
RecoveredLibrary recoverLibrary (const juce::uint8* bytes, size_t size, juce::int64 count, const std::vector<size_t>& tagged);
