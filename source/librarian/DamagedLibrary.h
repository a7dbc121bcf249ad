#pragma once

#include <juce_core/juce_core.h>

/* What a damaged arrangement library holds, read by the marks the file itself
   carries: its count, its end, and the tag every arrangement's state chunk
   starts with, 300 bytes into its entry, which proves where that entry's
   length field starts and that the entry holds the whole 329-byte chunk.

   Records are read in step from the first, as the plain read does, in runs
   from one proven start to the next. A run is believed when its records end
   exactly on the next proven start; after the last one, where the file ends
   (a count too high), in a record or length field the file's end cuts
   through, or where the count ends with only stray bytes after it (fewer
   than 310, or zeros). A run is passed over whole when a length field in it
   has a digit of 128 or more, runs past the next proven start, or gives an
   entry that carries the tag less than its chunk, and when more than stray
   bytes follow the count; reading goes on at the next proven start, or stops.
   Should the count run out while proven starts still follow, records were
   made up of zeros: the file is read again believing only runs of one record.

   The entry the file's end cuts through comes out zero-filled, never further
   than the longest entry before it (a whole arrangement at least); one longer
   than all before it, whose chunk lies whole in the file, is passed over as
   one whose length field lies.

   Every byte is looked at a bounded number of times: a scan for the tags,
   and at most two walks that never go back. */
struct RecoveredLibrary
{
    juce::OwnedArray<juce::MemoryBlock> entries;
    juce::Array<juce::Range<juce::int64>> notRead; ///< entry positions from 0, in order
    bool cutShort = false; ///< the last entry read is the one the file's end cuts through
};

/** The entries a library image that does not read whole still holds; count is
    the one its first length field gives. */
RecoveredLibrary recoverLibrary (const juce::uint8* bytes, size_t size, juce::int64 count);
