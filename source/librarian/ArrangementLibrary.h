#pragma once

#include "librarian/FileMan.h"

#include <vector>

class DovFile;

/* Arrangement libraries (".v73xx_arrlib"): any number of named arrangements in
   one file, with no signature, version or checksum.

       count N (a length field), then N times: length L (a length field), L entry bytes

   A length field is ten bytes of base-128 digits, least significant first
   (629 is 75 04 00 00 00 00 00 00 00 00). An entry is a 300-byte header (bytes
   0-255 the name, one byte per character, the rest 0) followed by the
   processor's single-program state chunk, so every entry the program writes is
   629 bytes long.

   Files come from users and other programs, whose entries may have any
   length: readLibraryImage checks every count and length against the bytes
   that remain. A damaged file gives what its marks prove (DamagedLibrary.h);
   it is kept beside as "Name (damaged).v73xx_arrlib" before it is first
   replaced. A file whose read failed is no damage: nothing is known of it, so
   it is read again before a change of the list goes over it, and the change
   is made on what it holds. A library of no entries is a count of 0 and
   nothing else. */

constexpr int lengthFieldSize = 10;
constexpr int entryHeaderSize = 300;
constexpr int entryNameSize = 256;

/** The largest library file read: 10,000 arrangements take 6.3 MB. */
constexpr juce::int64 maximumLibraryFileSize = 256 * 1024 * 1024;

/** An entry as the program writes it: the header and a single-program chunk. */
constexpr int wholeEntrySize = 629;

/** From a record's length field to its state chunk's tag. */
constexpr int recordTagOffset = lengthFieldSize + entryHeaderSize;

//==============================================================================
/** The length field of a value (a negative value gives 0). */
juce::MemoryBlock encodeRecordLength (juce::int64 value);

/** The length field at bytes, of which only available exist (the rest read as
    0). False for a digit byte of 128 or more; a value beyond 2^63 - 1 gives
    2^63 - 1. */
bool readLengthField (const juce::uint8* bytes, size_t available, juce::int64& value);

/** The value of the length field at the offset; bytes past the image's end
    read as 0 (0 for an offset at or past the end). -1 when a digit byte is 128
    or more, which no writer makes; a value beyond 2^63 - 1 gives 2^63 - 1. */
juce::int64 decodeRecordLength (const juce::MemoryBlock& image, juce::int64 offset);

/** Where the records start whose entries carry the state chunk's tag at its
    place, behind the header's zeros: each proves where a record starts and
    that its entry holds the whole chunk. In order. */
std::vector<size_t> findTaggedRecords (const juce::uint8* bytes, size_t size);

/** The first of those from from up to to but except, or to when there is none. */
size_t findTaggedRecord (const juce::uint8* bytes, size_t size, size_t from, size_t to, size_t except);

//==============================================================================
/** Replaces the entry with a 300-byte header (the name, then the three reserved
    bytes 256-258) followed by the state chunk. */
void makeLibraryEntry (juce::MemoryBlock& entry, const juce::MemoryBlock& state, const juce::String& name, int reserved256, int reserved257, int reserved258);

/** The name an entry shows: the header's bytes 14-255 read as the characters of
    those codes, other bytes skipped wherever they stand, trimmed; empty for an
    entry shorter than the header. */
juce::String entryName (const juce::MemoryBlock& entry);

/** Writes the name into the header of an entry at least 300 bytes long: the
    first 256 characters, one byte each (characters 32-255 as themselves, other
    control characters as a blank, the rest as '?'), then zeros. */
void setEntryName (juce::MemoryBlock& entry, const juce::String& name);

/** Bytes 300 to the end (empty for an entry of 300 bytes or less). */
juce::MemoryBlock entryState (const juce::MemoryBlock& entry);

/** The whole file image: the count, then each entry's length field and
    bytes (an empty entry is a length field of 0, so the count still matches
    the records); a count of 0 alone for no entries. */
juce::MemoryBlock buildLibraryImage (const juce::OwnedArray<juce::MemoryBlock>& entries);
juce::MemoryBlock buildLibraryImage (const DovFile& list);

//==============================================================================
enum class LibraryLoad
{
    loaded, ///< exactly a library (perhaps of no entries): the entries are its own
    damaged, ///< the entries that could be read from a damaged library (see problem)
    missing, ///< no such file; nothing changed
    refused, ///< no library, or nothing in it could be read (see problem); nothing changed
    unread ///< the file is there but could not be opened or read ("could not be read"); nothing changed
};

/** The one reader of library bytes from outside. loaded and damaged replace
    the entries; a damaged image names in problem what was read ("is damaged:
    2 arrangements were read, the last one cut short", "is damaged: 4 of 5
    arrangements were read; entry 3 could not be read"). A whole image reads
    as it stands; a damaged one is read in time linear in its size. refused
    leaves the entries as they were, with the reason in problem ("is not an
    arrangement library", "is damaged", "is too large"). An empty image is a
    library of no entries. */
LibraryLoad readLibraryImage (const void* data, size_t size, juce::OwnedArray<juce::MemoryBlock>& entries, juce::String& problem);

/** The list's entries become those the image gives; a refused image changes nothing. */
LibraryLoad parseLibrary (DovFile& list, const juce::MemoryBlock& image, juce::String& problem);

/** Reads the file into the list. After loaded the list is not modified; after
    damaged it is (its file does not hold it) and the file is the one the list
    keeps a copy of before writing over it. Either takes a file the list could
    not read before (DovFile::unreadFile) as read. refused and unread change
    nothing. */
LibraryLoad loadLibraryFile (DovFile& list, const juce::File& file, juce::String& problem);

/** Reads the file the list could not read (DovFile::unreadFile) again, before
    a change of the list goes over it. When it reads, whole or damaged, its
    entries come first, followed by the list's own (those of this run, as
    renamed or deleted), and the list is modified. damaged, or refused (the
    list's own entries alone), make it the list's damaged file, kept beside
    before it is written over. Any result but unread, with nothing changed,
    takes the file as read; missing leaves the list's own entries. */
LibraryLoad readUnreadLibraryAgain (DovFile& list, juce::String& problem);

/** The built-in library of our own arrangements, compiled into the program. */
void loadBuiltInLibrary (DovFile& list);
juce::MemoryBlock getBuiltInLibraryImage();

/** The n-th name (n from 1) a damaged library is kept under before it is
    first written over: beside it, under a library's name that "Load
    Arrangements" lists, "Name (damaged).v73xx_arrlib", then
    "Name (damaged 2).v73xx_arrlib" and so on (FileMan::keptCopyNameFor finds
    the first free one). */
juce::File damagedLibraryCopyName (const juce::File& file, int n);

/** Copies the list's damaged file (DovFile::damagedFile) beside it under the
    first free of those names, once; a kept copy that holds its bytes already is used again. True when
    it was kept (the copy is then in copy) or there was none to keep; false,
    with the file still to be kept, when the copy failed. */
bool keepDamagedLibrary (DovFile& list, juce::File& copy);

/** Writes the list's library image to the file through a temporary file beside
    it, an empty list too. A file the list could not read is first read again
    (readUnreadLibraryAgain), and not written over while it still cannot be;
    one the list holds as damaged is first kept beside (keepDamagedLibrary).
    The modified flag is cleared only when the list's own library file was
    written; false when the file was not written, and then the old file is
    kept. */
bool writeLibraryFile (DovFile& list, const juce::File& file);

/** What a library file holds, against the list. */
enum class LibraryFileHolds
{
    theList, ///< exactly the list's image
    other, ///< something else, or there is no such file
    unknown ///< the file is there, but a read of it failed
};

LibraryFileHolds compareLibraryFile (const DovFile& list, const juce::File& file);

/** Whether the file already holds exactly the list's image. */
bool libraryFileMatches (const DovFile& list, const juce::File& file);

//==============================================================================
/** "Load Arrangements": the chosen file replaces the list's entries. A failure
    names the file and the reason in problem; a damaged file that gave entries
    is a failure with result damaged. */
FileMan::DialogOutcome loadLibraryWithDialog (DovFile& list, juce::String& problem, juce::File& chosenFile, LibraryLoad& result);

/** "Save Arrangements" on "Untitled": the list is written to the chosen file. */
FileMan::DialogOutcome saveLibraryWithDialog (DovFile& list, juce::String& problem);
