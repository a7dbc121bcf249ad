#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/* What a damaged arrangement library holds, read by the marks the file itself
   carries: its count, its end, and the tag every arrangement's state chunk
   starts with, 300 bytes into its entry after the header's zeros, which
   proves where that entry's length field starts and that the entry holds the
   whole 329-byte chunk.

   The records are read as the plain read reads them, one length on from the
   other, in runs from one proven start to the next. A record is proven wrong
   when a tag stands inside it other than at its own place, when it starts at
   a tag and is shorter than a whole arrangement, or when a length digit is
   128 or more. A length field that overlaps the one a tag proves shows that
   some length in the run in front of it is wrong, not which.

   Two proven starts prove the bytes between them. A counted record that
   starts at a tag is read up to the next proven start, whatever its length
   says, when its length is proven wrong or ends in zeros where the field
   after it would overlap the next tag's (unless it is the count's last: see
   below), and those bytes are its whole arrangement followed by zeros only,
   with no tag behind it among them. Empty entries in those zeros are lost.
   The file's end proves where the count's last entries end: one with no
   proven start after it, its length proven wrong, is read so, with the zeros
   when it is the count's last, or followed by the empty entries the count has
   left when the zeros are exactly theirs.

   Any other record proven wrong is lost, and reading goes on at the next
   proven start. For a misplaced field at the count's end, a run of whole
   arrangements and zeros with no record after a longer entry is read as it
   stands: the field is among stray bytes after the count's last record.
   Otherwise the run's last record that is not empty read its length wrong
   and is lost, with the empty ones after it.

   A run is believed when it ends where a tag proves the next record starts,
   or where the file ends or cuts through a record. A run that holds nothing
   but whole arrangements and zeros (empty entries, an entry's zeros after its
   chunk) holds nothing of two entries: it is believed also in front of a
   record proven wrong, or of the count's end, whatever follows. So a library
   of this program's own arrangements and empty entries reads, in front of the
   first record its marks prove wrong, as the plain read reads it. A run with
   other bytes is lost with the record proven wrong, and at the count's end is
   believed only when fewer than 310 bytes, or zeros, follow.

   After the count's last record, and past stray bytes there, runs that
   start at a tag and reach the next one in step are read as well, and the
   record with the tag that starts the last one, unless the length field
   after it is misplaced. Should records with the tag be read in step with
   the count's end after a record was lost, or after a run was believed in
   which an entry's zeros may have been read as records, those records were
   made up: the file is read again, believing no such run.

   The entry the file's end cuts through comes out zero-filled, never further
   than the longest entry before it (a whole arrangement at least); one
   without the tag, longer than all before it, whose chunk's worth of bytes
   lies in the file, is passed over as one whose length field lies. It is cut
   short unless its tag proves its arrangement whole in the file.

   Every byte is looked at a bounded number of times: a scan for the tags,
   and at most two walks that never go back. */
struct RecoveredLibrary
{
    juce::OwnedArray<juce::MemoryBlock> entries;
    juce::Array<juce::Range<juce::int64>> notRead; ///< entry positions from 0, in order
    juce::int64 pastCount = 0; ///< entries read after the count's last one
    bool cutShort = false; ///< the file's end cuts through the last entry read, not after a whole arrangement
};

/** The entries a library image that does not read whole still holds; count is
    the one its first length field gives, tagged what findTaggedRecords gives (ArrangementLibrary.h). */
RecoveredLibrary recoverLibrary (const juce::uint8* bytes, size_t size, juce::int64 count, const std::vector<size_t>& tagged);
