#include "librarian/ArrangementLibrary.h"

#include "librarian/DovFile.h"
#include "librarian/FileMan.h"
#include "object_model/FactoryBanks.h"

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
    juce::MemoryBlock field ((size_t) lengthFieldSize, true);
    auto v = (juce::uint64) juce::jmax ((juce::int64) 0, value);

    for (int k = 0; k < lengthFieldSize; ++k)
    {
        field[k] = (char) (v % 128);
        v /= 128;
    }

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

    juce::String name;
    const auto* bytes = static_cast<const juce::uint8*> (entry.getData());

    for (int i = 0; i < entryNameSize; ++i)
        if (bytes[i] >= 14)
            name += juce::String::charToString ((juce::juce_wchar) bytes[i]);

    return name.trim();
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

juce::MemoryBlock encodeRecord (const juce::MemoryBlock& entry)
{
    auto record = encodeRecordLength ((juce::int64) entry.getSize());
    record.append (entry.getData(), entry.getSize());
    return record;
}

juce::MemoryBlock buildLibraryImage (const juce::OwnedArray<juce::MemoryBlock>& entries)
{
    if (entries.isEmpty())
        return {};

    juce::MemoryOutputStream image;
    image << encodeRecordLength (entries.size());

    for (const auto* entry : entries)
        image << encodeRecord (*entry);

    return image.getMemoryBlock();
}

juce::MemoryBlock buildLibraryImage (const DovFile& list)
{
    return buildLibraryImage (list.getEntries());
}

//==============================================================================
bool readLibraryImage (const void* data, size_t size, juce::OwnedArray<juce::MemoryBlock>& entries, juce::String& problem)
{
    if ((juce::uint64) size > (juce::uint64) maximumLibraryFileSize)
    {
        problem = "is too large";
        return false;
    }

    const auto* bytes = static_cast<const juce::uint8*> (data);
    juce::int64 count = 0;

    // The smallest library: a count of 1 and one empty entry.
    if (bytes == nullptr || size < (size_t) (2 * lengthFieldSize)
        || ! readLengthField (bytes, (size_t) lengthFieldSize, count) || count < 1)
    {
        problem = notALibraryText;
        return false;
    }

    const auto remaining = [size] (size_t position)
    { return (juce::int64) (size - position); };

    // Every entry needs at least its length field.
    if (count > remaining (lengthFieldSize) / lengthFieldSize)
    {
        problem = damagedLibraryText;
        return false;
    }

    juce::OwnedArray<juce::MemoryBlock> read;
    size_t position = (size_t) lengthFieldSize;

    for (juce::int64 i = 0; i < count; ++i)
    {
        juce::int64 length = 0;

        if (remaining (position) < lengthFieldSize
            || ! readLengthField (bytes + position, (size_t) lengthFieldSize, length)
            || length > remaining (position) - lengthFieldSize)
        {
            problem = damagedLibraryText;
            return false;
        }

        position += (size_t) lengthFieldSize;
        read.add (new juce::MemoryBlock (bytes + position, (size_t) length));
        position += (size_t) length;
    }

    // Nothing follows the last entry in a library.
    if (position != size)
    {
        problem = damagedLibraryText;
        return false;
    }

    entries.swapWith (read);
    return true;
}

bool parseLibrary (DovFile& list, const juce::MemoryBlock& image, juce::String& problem)
{
    juce::OwnedArray<juce::MemoryBlock> entries;

    if (! readLibraryImage (image.getData(), image.getSize(), entries, problem))
        return false;

    list.replaceEntries (entries);
    return true;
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

    if (! file.loadFileAsData (image))
    {
        problem = "could not be read";
        return LibraryLoad::refused;
    }

    if (! parseLibrary (list, image, problem))
        return LibraryLoad::refused;

    list.modified = false;
    return LibraryLoad::loaded;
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
    if (list.getNumEntries() == 0)
        return true;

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
    return file.loadFileAsData (content) && content == buildLibraryImage (list);
}

//==============================================================================
FileMan::DialogOutcome loadLibraryWithDialog (DovFile& list, juce::String& problem, juce::File& chosenFile)
{
    return FileMan().runFileDialog (FileMan::openMode, loadLibraryDialog, {}, problem, [&] (const juce::File& file, juce::String& reason)
                                    {
                                        chosenFile = file;
                                        const auto result = loadLibraryFile (list, file, reason);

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
