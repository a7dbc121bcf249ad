#include "librarian/ArrangementLibrary.h"

#include "librarian/DamagedLibrary.h"
#include "librarian/DovFile.h"
#include "librarian/FileMan.h"
#include "object_model/FactoryBanks.h"
#include "object_model/ObjectImage.h"
#include "processor/PlugBank.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
constexpr int loadLibraryDialog = 9;
constexpr int saveLibraryDialog = 109;

const char* const notALibraryText = "is not an arrangement library";
const char* const damagedLibraryText = "is damaged";

void writeLengthField (juce::uint8* field, juce::int64 value) noexcept
{
    auto v = (juce::uint64) juce::jmax ((juce::int64) 0, value);

    for (int k = 0; k < lengthFieldSize; ++k)
    {
        field[k] = (juce::uint8) (v % 128);
        v /= 128;
    }
}

juce::uint8 libraryNameByte (juce::juce_wchar c) noexcept
{
    if (c < 0x20)
        return ' ';

    return c <= 0xff ? (juce::uint8) c : (juce::uint8) '?';
}
} // namespace

//==============================================================================
bool readLengthField (const juce::uint8* bytes, size_t available, juce::int64& value)
{
    // Every digit is looked at: one of 128 or more anywhere makes no length.
    const auto digitAt = [bytes, available] (int k) { return (size_t) k < available ? bytes[k] : (juce::uint8) 0; };
    const auto tenth = digitAt (lengthFieldSize - 1);
    juce::uint64 sum = 0;

    for (int k = lengthFieldSize - 1; --k >= 0;)
    {
        const auto digit = digitAt (k);

        if (digit >= 128)
            return false;

        sum = sum * 128 + digit;
    }

    if (tenth >= 128)
        return false;

    // Nine digits reach exactly 2^63 - 1; a tenth saturates.
    value = tenth != 0 ? std::numeric_limits<juce::int64>::max() : (juce::int64) sum;
    return true;
}

juce::MemoryBlock encodeRecordLength (juce::int64 value)
{
    juce::MemoryBlock field ((size_t) lengthFieldSize);
    writeLengthField (static_cast<juce::uint8*> (field.getData()), value);
    return field;
}

juce::int64 decodeRecordLength (const juce::MemoryBlock& image, juce::int64 offset)
{
    const auto size = (juce::int64) image.getSize();

    if (offset < 0 || offset >= size)
        return 0;

    juce::int64 value = 0;
    const auto* bytes = static_cast<const juce::uint8*> (image.getData()) + offset;
    return readLengthField (bytes, (size_t) (size - offset), value) ? value : -1;
}

size_t findTaggedRecord (const juce::uint8* bytes, size_t size, size_t from, size_t to, size_t except)
{
    // Looked for by the one letter the tag holds once ('P'), then compared,
    // behind the header's bytes 259 to 299, which are zeros: a name, which
    // may hold the tag's text, cannot put them in front of it.
    static const auto tag = juce::String (PlugBank::programChunkTag) + PlugBank::chunkVersion;
    constexpr size_t offset = recordTagOffset, key = 5, tagSize = PlugBank::programChunkHeaderSize, zerosBeforeTag = entryHeaderSize - 259;
    static const juce::uint8 zeros[zerosBeforeTag] = {};
    const auto* text = tag.toRawUTF8();
    const auto end = juce::jmin (to, size >= offset + tagSize ? size - offset - tagSize + 1 : 0);

    for (auto at = juce::jmax (from, (size_t) lengthFieldSize); at < end; ++at)
    {
        const auto* found = static_cast<const juce::uint8*> (std::memchr (bytes + at + offset + key, text[key], end - at));
        if (found == nullptr)
            break;

        at = (size_t) (found - bytes) - offset - key;
        const auto* place = bytes + at + offset;
        if (at != except && std::memcmp (place, text, tagSize) == 0 && std::memcmp (place - zerosBeforeTag, zeros, zerosBeforeTag) == 0)
            return at;
    }

    return to;
}

std::vector<size_t> findTaggedRecords (const juce::uint8* bytes, size_t size)
{
    std::vector<size_t> starts;
    for (auto at = findTaggedRecord (bytes, size, 0, size, size); at < size; at = findTaggedRecord (bytes, size, at + 1, size, size))
        starts.push_back (at);
    return starts;
}

//==============================================================================
void makeLibraryEntry (juce::MemoryBlock& entry, const juce::MemoryBlock& state, const juce::String& name, int reserved256, int reserved257, int reserved258)
{
    entry.setSize ((size_t) entryHeaderSize, true);
    entry.fillWith (0);
    setEntryName (entry, name);
    entry[256] = (char) reserved256;
    entry[257] = (char) reserved257;
    entry[258] = (char) reserved258;
    entry.append (state.getData(), state.getSize());
}

juce::String entryName (const juce::MemoryBlock& entry)
{
    if (entry.getSize() < (size_t) entryHeaderSize)
        return {};

    // Gathered and made into a string once: a string per character cost an
    // allocation per byte of every name the list shows.
    juce::uint8 kept[entryNameSize];
    size_t length = 0;
    const auto* bytes = static_cast<const juce::uint8*> (entry.getData());

    for (int i = 0; i < entryNameSize; ++i)
        if (bytes[i] >= 14)
            kept[length++] = bytes[i];

    return FileMan::textFromLatin1Bytes (kept, length).trim();
}

void setEntryName (juce::MemoryBlock& entry, const juce::String& name)
{
    if (entry.getSize() < (size_t) entryHeaderSize)
        return;

    auto* bytes = static_cast<juce::uint8*> (entry.getData());
    auto c = name.getCharPointer();

    for (int i = 0; i < entryNameSize; ++i)
        bytes[i] = c.isEmpty() ? 0 : libraryNameByte (c.getAndAdvance());
}

juce::MemoryBlock entryState (const juce::MemoryBlock& entry)
{
    if (entry.getSize() <= (size_t) entryHeaderSize)
        return {};

    return { static_cast<const char*> (entry.getData()) + entryHeaderSize, entry.getSize() - (size_t) entryHeaderSize };
}

juce::MemoryBlock buildLibraryImage (const juce::OwnedArray<juce::MemoryBlock>& entries)
{
    // Sized once and written in place: a growing stream and a block per
    // record cost more than the bytes.
    auto size = (size_t) lengthFieldSize;

    for (const auto* entry : entries)
        size += (size_t) lengthFieldSize + entry->getSize();

    juce::MemoryBlock image (size);
    auto* out = static_cast<juce::uint8*> (image.getData());
    writeLengthField (out, entries.size());
    out += lengthFieldSize;

    for (const auto* entry : entries)
    {
        writeLengthField (out, (juce::int64) entry->getSize());
        out += lengthFieldSize;

        if (entry->getSize() > 0)
            std::memcpy (out, entry->getData(), entry->getSize());

        out += entry->getSize();
    }

    return image;
}

juce::MemoryBlock buildLibraryImage (const DovFile& list)
{
    return buildLibraryImage (list.getEntries());
}

//==============================================================================
namespace
{
/** At most this many positions are named in a notice; the rest are counted. */
constexpr int positionsNamed = 6;

/** Reads the counted records when each lies whole in the image, one after
    another up to its end, as the writer makes them, and the tags agree: each
    stands where a record starts that holds its whole chunk. False, with
    nothing read, otherwise. */
bool readWhole (const juce::uint8* bytes, size_t size, juce::int64 count, juce::OwnedArray<juce::MemoryBlock>& entries)
{
    // The lengths are walked first, so a library they do not fit copies
    // nothing it then throws away.
    auto position = (size_t) lengthFieldSize;

    for (juce::int64 i = 0; i < count; ++i)
    {
        juce::int64 length = 0;

        if (size - position < (size_t) lengthFieldSize || ! readLengthField (bytes + position, (size_t) lengthFieldSize, length)
            || (juce::uint64) length > (juce::uint64) (size - position - (size_t) lengthFieldSize))
            return false;

        position += (size_t) lengthFieldSize + (size_t) length;
    }

    if (position != size)
        return false;

    // The tags are looked for in each record's bytes as it is copied, while
    // they are at hand: only its own, where it starts and holds its chunk,
    // may stand there.
    juce::OwnedArray<juce::MemoryBlock> records;
    records.ensureStorageAllocated ((int) count);

    for (position = (size_t) lengthFieldSize; position < size;)
    {
        juce::int64 length = 0;
        readLengthField (bytes + position, (size_t) lengthFieldSize, length);
        const auto end = position + (size_t) lengthFieldSize + (size_t) length;
        records.add (new juce::MemoryBlock (bytes + position + lengthFieldSize, (size_t) length));

        // The records whose tags lie in these bytes start up to a header before them.
        const auto from = juce::jmax (position, (size_t) entryHeaderSize) - (size_t) entryHeaderSize;
        const auto to = juce::jmax (end, (size_t) entryHeaderSize) - (size_t) entryHeaderSize;
        if (findTaggedRecord (bytes, size, from, to, length >= wholeEntrySize ? position : size) < to)
            return false;

        position = end;
    }

    entries.swapWith (records);
    return true;
}

/** "entry 3", "entries 2 and 4", "entries 3 to 9, 12 and 40 more". */
juce::String describePositions (const juce::Array<juce::Range<juce::int64>>& ranges)
{
    juce::StringArray named;
    juce::int64 total = 0, unnamed = 0;

    for (const auto& range : ranges)
    {
        total += range.getLength();

        if (named.size() >= positionsNamed)
        {
            unnamed += range.getLength();
            continue;
        }

        const auto first = range.getStart() + 1, last = range.getEnd();

        if (range.getLength() > 2)
        {
            named.add (juce::String (first) + " to " + juce::String (last));
        }
        else
        {
            for (auto n = first; n <= last; ++n)
                named.add (juce::String (n));
        }
    }

    if (unnamed > 0)
        named.add (juce::String (unnamed) + " more");

    auto text = juce::String (total == 1 ? "entry " : "entries ") + named[0];

    for (int i = 1; i < named.size(); ++i)
        text << (i == named.size() - 1 ? " and " : ", ") << named[i];

    return text;
}
} // namespace

LibraryLoad readLibraryImage (const void* data, size_t size, juce::OwnedArray<juce::MemoryBlock>& entries, juce::String& problem)
{
    if ((juce::uint64) size > (juce::uint64) maximumLibraryFileSize)
    {
        problem = "is too large";
        return LibraryLoad::refused;
    }

    const auto* bytes = static_cast<const juce::uint8*> (data);

    // Nothing at all holds no arrangement, as an emptied library does.
    if (size == 0)
    {
        entries.clear();
        return LibraryLoad::loaded;
    }

    juce::int64 count = 0;

    if (bytes == nullptr || size < (size_t) lengthFieldSize || ! readLengthField (bytes, (size_t) lengthFieldSize, count))
    {
        problem = notALibraryText;
        return LibraryLoad::refused;
    }

    // A library that is whole reads exactly as it stands, whatever its
    // entries' lengths, unless its tags prove a length wrong.
    if (readWhole (bytes, size, count, entries))
        return LibraryLoad::loaded;

    auto recovered = recoverLibrary (bytes, size, count, findTaggedRecords (bytes, size));
    const auto numRead = recovered.entries.size();

    if (numRead == 0)
    {
        problem = damagedLibraryText;
        return LibraryLoad::refused;
    }

    // "is damaged: 4 of 5 arrangements were read; entry 3 could not be read"
    const bool someNotRead = ! recovered.notRead.isEmpty();
    juce::int64 total = numRead;

    for (const auto& range : recovered.notRead)
        total += range.getLength();

    problem = juce::String (damagedLibraryText) + ": " + juce::String (numRead);

    if (someNotRead)
        problem << " of " << total;

    problem << (numRead == 1 && ! someNotRead ? " arrangement" : " arrangements") << (numRead == 1 ? " was" : " were") << " read";

    if (recovered.cutShort)
        problem << (numRead == 1 ? ", cut short" : ", the last one cut short");

    // "is damaged: 8 arrangements were read, 5 of them beyond its count of 3"
    if (recovered.pastCount > 0)
        problem << ", " << (recovered.pastCount < numRead ? juce::String (recovered.pastCount) + " of them " : numRead == 1 ? "" : "all ")
                << "beyond its count of " << count;

    if (someNotRead)
        problem << "; " << describePositions (recovered.notRead) << " could not be read";

    entries.swapWith (recovered.entries);
    return LibraryLoad::damaged;
}

LibraryLoad parseLibrary (DovFile& list, const juce::MemoryBlock& image, juce::String& problem)
{
    juce::OwnedArray<juce::MemoryBlock> entries;
    const auto result = readLibraryImage (image.getData(), image.getSize(), entries, problem);

    if (result != LibraryLoad::refused)
        list.replaceEntries (entries);

    return result;
}

namespace
{
/** Reads a library file, the list untouched: loaded and damaged give its entries. */
LibraryLoad readLibraryFile (const juce::File& file, juce::OwnedArray<juce::MemoryBlock>& entries, juce::String& problem)
{
    if (! file.existsAsFile())
        return LibraryLoad::missing;

    auto found = FactoryBanks::FileRead::whole;
    const auto image = FactoryBanks::readDataFile (file, maximumLibraryFileSize, found);

    switch (found)
    {
        case FactoryBanks::FileRead::missing:
            return LibraryLoad::missing;
        case FactoryBanks::FileRead::tooLarge:
            problem = "is too large";
            return LibraryLoad::refused;
        case FactoryBanks::FileRead::unreadable:
            // The disk, not the bytes: nothing is known of the file, which is no damage.
            problem = "could not be read";
            return LibraryLoad::unread;
        case FactoryBanks::FileRead::whole:
        default:
            break;
    }

    return readLibraryImage (image.getData(), image.getSize(), entries, problem);
}
} // namespace

LibraryLoad loadLibraryFile (DovFile& list, const juce::File& file, juce::String& problem)
{
    juce::OwnedArray<juce::MemoryBlock> entries;
    const auto result = readLibraryFile (file, entries, problem);

    if (result != LibraryLoad::loaded && result != LibraryLoad::damaged)
        return result;

    list.replaceEntries (entries);

    // Read now: the list holds what the file does, so a write loses nothing of it.
    if (file == list.unreadFile)
        list.unreadFile = juce::File();

    list.modified = result == LibraryLoad::damaged;
    list.damagedFile = result == LibraryLoad::damaged ? file : juce::File();
    return result;
}

LibraryLoad readUnreadLibraryAgain (DovFile& list, juce::String& problem)
{
    juce::OwnedArray<juce::MemoryBlock> held;
    const auto result = readLibraryFile (list.unreadFile, held, problem);

    if (result == LibraryLoad::unread)
        return result;

    // What the file holds comes first; the list holds only this run's changes.
    if (result == LibraryLoad::loaded || result == LibraryLoad::damaged)
    {
        list.putInFront (held);
        list.modified = true;
    }

    if (result != LibraryLoad::loaded && result != LibraryLoad::missing)
        list.damagedFile = list.unreadFile;

    list.unreadFile = juce::File();
    return result;
}

juce::MemoryBlock getBuiltInLibraryImage()
{
    return FactoryBanks::getResource ("builtin_library.v73xx_arrlib");
}

void loadBuiltInLibrary (DovFile& list)
{
    juce::String problem;
    parseLibrary (list, getBuiltInLibraryImage(), problem);
    list.modified = false;
}

juce::File damagedLibraryCopyName (const juce::File& file, int n)
{
    // A library name, so that "Load Arrangements" lists it and it reads as one.
    const auto suffix = n < 2 ? juce::String (" (damaged)") : " (damaged " + juce::String (n) + ")";
    return file.getSiblingFile (file.getFileNameWithoutExtension() + suffix + FileMan::getLibraryExtension());
}

bool keepDamagedLibrary (DovFile& list, juce::File& copy)
{
    // Kept once: the file is forgotten once it is kept, or gone.
    copy = juce::File();

    if (list.damagedFile == juce::File())
        return true;

    if (FileMan::isExistingFile (list.damagedFile))
    {
        copy = FileMan::keepDamagedCopy (list.damagedFile, damagedLibraryCopyName);

        if (copy == juce::File())
            return false;
    }

    list.damagedFile = juce::File();
    return true;
}

bool writeLibraryFile (DovFile& list, const juce::File& file)
{
    // The unread file may hold anything, the damaged one more than could be read from it.
    juce::String problem;
    juce::File copy;

    if ((file == list.unreadFile && readUnreadLibraryAgain (list, problem) == LibraryLoad::unread)
        || (file == list.damagedFile && ! keepDamagedLibrary (list, copy)))
        return false;

    if (! FileMan::replaceFileWith (file, buildLibraryImage (list)))
        return false;

    // Only its own file holds the list; a copy saved elsewhere does not.
    if (file == list.getLibraryFile())
        list.modified = false;

    return true;
}

LibraryFileHolds compareLibraryFile (const DovFile& list, const juce::File& file)
{
    if (! file.existsAsFile())
        return LibraryFileHolds::other;

    juce::MemoryBlock content;

    if (! FileMan::loadWholeFile (file, content))
        return LibraryFileHolds::unknown;

    return sameBlock (content, buildLibraryImage (list)) ? LibraryFileHolds::theList : LibraryFileHolds::other;
}

bool libraryFileMatches (const DovFile& list, const juce::File& file)
{
    return compareLibraryFile (list, file) == LibraryFileHolds::theList;
}

//==============================================================================
FileMan::DialogOutcome loadLibraryWithDialog (DovFile& list, juce::String& problem, juce::File& chosenFile, LibraryLoad& result)
{
    result = LibraryLoad::missing;

    return FileMan().runFileDialog (FileMan::openMode, loadLibraryDialog, {}, problem, [&] (const juce::File& file, juce::String& reason)
                                    {
                                        chosenFile = file;
                                        result = loadLibraryFile (list, file, reason);

                                        if (result == LibraryLoad::missing)
                                            reason = "does not exist";

                                        return result == LibraryLoad::loaded; });
}

FileMan::DialogOutcome saveLibraryWithDialog (DovFile& list, juce::String& problem)
{
    return FileMan().runFileDialog (FileMan::saveMode, saveLibraryDialog, "Untitled", problem, [&] (const juce::File& file, juce::String& reason)
                                    {
                                        reason = "could not be saved";
                                        return writeLibraryFile (list, file); });
}
