#pragma once

#include "librarian/FileMan.h"

class DovFile;

/* Arrangement libraries (".v73xx_arrlib"): any number of named arrangements in
   one file, with no signature, version or checksum.

       count N (a length field), then N times: length L (a length field), L entry bytes

   A length field is ten bytes of base-128 digits, least significant first
   (629 is 75 04 00 00 00 00 00 00 00 00). An entry is a 300-byte header (bytes
   0-255 the name, one byte per character, the rest 0) followed by the
   processor's single-program state chunk, so every entry the program writes is
   629 bytes long.

   Files come from users and other programs: readLibraryImage checks every count
   and length against the bytes that remain, and a file that does not hold
   exactly what it announces is refused whole. */

constexpr int lengthFieldSize = 10;
constexpr int entryHeaderSize = 300;
constexpr int entryNameSize = 256;

/** The largest library file read: 10,000 arrangements take 6.3 MB. */
constexpr juce::int64 maximumLibraryFileSize = 256 * 1024 * 1024;

//==============================================================================
/** The length field of a value (a negative value gives 0). */
juce::MemoryBlock encodeRecordLength (juce::int64 value);

/** The value of the length field at the offset; bytes past the image's end
    read as 0 (0 for an offset at or past the end). -1 when a digit byte is 128
    or more, which no writer makes; a value beyond 2^63 - 1 gives 2^63 - 1. */
juce::int64 decodeRecordLength (const juce::MemoryBlock& image, juce::int64 offset);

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

/** The entry's length field followed by its bytes; an empty entry is a length
    field of 0, so the count still matches the records that follow. */
juce::MemoryBlock encodeRecord (const juce::MemoryBlock& entry);

/** The whole file image; empty for no entries. */
juce::MemoryBlock buildLibraryImage (const juce::OwnedArray<juce::MemoryBlock>& entries);
juce::MemoryBlock buildLibraryImage (const DovFile& list);

//==============================================================================
/** The one reader of library bytes from outside. True with the entries when the
    bytes are exactly a library of at least one entry; false, with entries left
    as they were and the reason in problem ("is not an arrangement library",
    "is damaged", "is too large"), for anything else. */
bool readLibraryImage (const void* data, size_t size, juce::OwnedArray<juce::MemoryBlock>& entries, juce::String& problem);

/** The list's entries become those of the image; a refused image changes nothing. */
bool parseLibrary (DovFile& list, const juce::MemoryBlock& image, juce::String& problem);

enum class LibraryLoad
{
    loaded, ///< the list holds the file's entries and is not modified
    missing, ///< no such file; the list is as it was
    refused ///< the file is no library or is damaged (see problem); the list is as it was
};

LibraryLoad loadLibraryFile (DovFile& list, const juce::File& file, juce::String& problem);

/** The built-in library of our own arrangements, compiled into the program. */
void loadBuiltInLibrary (DovFile& list);
juce::MemoryBlock getBuiltInLibraryImage();

/** Writes the list's library image to the file through a temporary file beside
    it. An empty list is never written (true; the file is left as it was). The
    modified flag is cleared only when the file was written; false when it was
    not, and then the old file is kept. */
bool writeLibraryFile (DovFile& list, const juce::File& file);

/** Whether the file already holds exactly the list's image. */
bool libraryFileMatches (const DovFile& list, const juce::File& file);

//==============================================================================
/** "Load Arrangements": the chosen file replaces the list's entries. A failure
    names the file and the reason in problem. */
FileMan::DialogOutcome loadLibraryWithDialog (DovFile& list, juce::String& problem, juce::File& chosenFile);

/** "Save Arrangements" on "Untitled": the list is written to the chosen file. */
FileMan::DialogOutcome saveLibraryWithDialog (DovFile& list, juce::String& problem);
