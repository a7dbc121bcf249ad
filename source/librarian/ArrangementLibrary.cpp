#include "librarian/ArrangementLibrary.h"

#include "librarian/DovFile.h"
#include "librarian/FileMan.h"
#include "object_model/FactoryBanks.h"
#include "object_model/ObjectImage.h"

#include <cstring>

namespace
{
constexpr int loadLibraryDialog = 9;
constexpr int saveLibraryDialog = 109;

const char* const notALibraryText = "is not an arrangement library";
const char* const damagedLibraryText = "is damaged";

/** The length field at bytes, of which only available exist (the rest read as
    0). False for a digit byte of 128 or more. */
bool readLengthField (const juce::uint8* bytes, size_t available, juce::int64& value)
{
    juce::uint64 sum = 0;

    for (int k = lengthFieldSize; --k >= 0;)
    {
        const juce::uint8 digit = (size_t) k < available ? bytes[k] : 0;

        if (digit >= 128)
            return false;

        // Nine digits reach exactly 2^63 - 1; a tenth saturates.
        if (k == lengthFieldSize - 1 && digit != 0)
        {
            value = std::numeric_limits<juce::int64>::max();
            return true;
        }

        sum = sum * 128 + digit;
    }

    value = (juce::int64) sum;
    return true;
}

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

    juce::OwnedArray<juce::MemoryBlock> read;
    size_t position = (size_t) lengthFieldSize;
    bool cutShort = false;

    // Every record that lies whole in the image is read; the count cannot make
    // the loop outrun the image, as each record takes ten bytes at least.
    for (juce::int64 i = 0; i < count && position < size; ++i)
    {
        juce::int64 length = 0;
        const auto remaining = size - position;

        if (remaining < (size_t) lengthFieldSize || ! readLengthField (bytes + position, (size_t) lengthFieldSize, length))
            break;

        position += (size_t) lengthFieldSize;
        const auto available = size - position;

        if ((juce::uint64) length <= (juce::uint64) available)
        {
            read.add (new juce::MemoryBlock (bytes + position, (size_t) length));
            position += (size_t) length;
            continue;
        }

        // The last entry, cut short: what lies in the file, then zeros up to
        // its length, though never beyond a whole arrangement past the end.
        const auto filled = (size_t) juce::jmin ((juce::uint64) length, (juce::uint64) juce::jmax (available, (size_t) wholeEntrySize));
        auto* entry = read.add (new juce::MemoryBlock (filled, true));
        entry->copyFrom (bytes + position, 0, available);
        position = size;
        cutShort = true;
    }

    const bool whole = ! cutShort && position == size && read.size() == count;

    if (whole)
    {
        entries.swapWith (read);
        return LibraryLoad::loaded;
    }

    if (read.isEmpty())
    {
        problem = damagedLibraryText;
        return LibraryLoad::refused;
    }

    problem = juce::String (damagedLibraryText) + ": ";
    problem << read.size() << (read.size() == 1 ? " arrangement was" : " arrangements were") << " read";

    if (cutShort)
        problem << (read.size() == 1 ? ", cut short" : ", the last one cut short");

    entries.swapWith (read);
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

LibraryLoad loadLibraryFile (DovFile& list, const juce::File& file, juce::String& problem)
{
    if (! file.existsAsFile())
        return LibraryLoad::missing;

    if (file.getSize() > maximumLibraryFileSize)
    {
        problem = "is too large";
        return LibraryLoad::refused;
    }

    juce::MemoryBlock image;

    if (! FileMan::loadWholeFile (file, image))
    {
        problem = "could not be read";
        return LibraryLoad::refused;
    }

    const auto result = parseLibrary (list, image, problem);

    if (result == LibraryLoad::loaded)
    {
        list.modified = false;
        list.damagedFile = juce::File();
    }
    else if (result == LibraryLoad::damaged)
    {
        list.modified = true;
        list.damagedFile = file;
    }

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

bool writeLibraryFile (DovFile& list, const juce::File& file)
{
    // The damaged file may hold more than could be read from it.
    if (file == list.damagedFile && FileMan::isExistingFile (file))
    {
        if (FileMan::keepDamagedCopy (file) == juce::File())
            return false;

        list.damagedFile = juce::File();
    }

    if (! FileMan::replaceFileWith (file, buildLibraryImage (list)))
        return false;

    list.modified = false;
    return true;
}

bool libraryFileMatches (const DovFile& list, const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    juce::MemoryBlock content;
    return FileMan::loadWholeFile (file, content) && sameBlock (content, buildLibraryImage (list));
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
