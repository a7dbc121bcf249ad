#pragma once

#include "librarian/ArrangementLibrary.h"
#include "processor/PlugBank.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace testsupport
{
/** A single-program state chunk with the given channel programs. */
inline juce::MemoryBlock libraryStateChunk (int firstProgram, const juce::String& recordName = "Record")
{
    juce::MemoryBlock chunk;
    chunk.append (PlugBank::programChunkTag, (size_t) PlugBank::programChunkTagSize);
    chunk.append (PlugBank::chunkVersion, (size_t) PlugBank::chunkVersionSize);
    juce::MemoryBlock record ((size_t) PlugBank::recordSize, true);
    PlugBank::encodeName (recordName, static_cast<juce::uint8*> (record.getData()));
    for (int c = 0; c < 16; ++c)
        record[PlugBank::firstProgramOffset + 2 * c + 1] = (char) (firstProgram + c);
    chunk.append (record.getData(), record.getSize());
    return chunk;
}

inline juce::MemoryBlock libraryEntryOf (const juce::String& name, int firstProgram = 1)
{
    juce::MemoryBlock entry;
    makeLibraryEntry (entry, libraryStateChunk (firstProgram), name, 0, 0, 0);
    return entry;
}

/** An entry of another length than the program writes: its header and state
    chunk, then zeros up to the length (or cut at it). */
inline juce::MemoryBlock libraryEntryOfLength (const juce::String& name, size_t length, int firstProgram = 1)
{
    auto entry = libraryEntryOf (name, firstProgram);
    entry.setSize (length, true);
    return entry;
}

inline juce::MemoryBlock joinLibraryBytes (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock all;
    for (const auto& p : parts)
        all.append (p.getData(), p.getSize());
    return all;
}

inline juce::MemoryBlock libraryOfEntries (const std::vector<juce::MemoryBlock>& entries)
{
    juce::OwnedArray<juce::MemoryBlock> owned;
    for (const auto& entry : entries)
        owned.add (new juce::MemoryBlock (entry));
    return buildLibraryImage (owned);
}

/** A library of whole arrangements under these names, entry i with programs from i + 1. */
inline juce::MemoryBlock libraryOf (const juce::StringArray& names)
{
    std::vector<juce::MemoryBlock> entries;
    for (int i = 0; i < names.size(); ++i)
        entries.push_back (libraryEntryOf (names[i], i + 1));
    return libraryOfEntries (entries);
}

/** Where the length field of entry index (from 0) starts in a library of these entries. */
inline size_t recordOffset (const std::vector<juce::MemoryBlock>& entries, size_t index)
{
    auto offset = (size_t) lengthFieldSize;
    for (size_t i = 0; i < index; ++i)
        offset += (size_t) lengthFieldSize + entries[i].getSize();
    return offset;
}

inline juce::StringArray namesOf (const juce::OwnedArray<juce::MemoryBlock>& entries)
{
    juce::StringArray names;
    for (const auto* entry : entries)
        names.add (entryName (*entry));
    return names;
}

/** Where the state chunk's tag stands in an image behind the 41 zeros that
    end an entry's header (bytes 259 to 299), found byte by byte. */
inline std::set<size_t> tagPlaces (const juce::MemoryBlock& image)
{
    const juce::String tagText = juce::String (PlugBank::programChunkTag) + PlugBank::chunkVersion;
    std::set<size_t> tags;
    for (size_t at = 41; at + PlugBank::programChunkHeaderSize <= image.getSize(); ++at)
        if (std::memcmp (image.begin() + at, tagText.toRawUTF8(), PlugBank::programChunkHeaderSize) == 0
            && std::all_of (image.begin() + at - 41, image.begin() + at, [] (char b) { return b == 0; }))
            tags.insert (at);
    return tags;
}

/** Whether an entry read is the written one whole, zeros after it adding nothing. */
inline bool isWholeOf (const juce::MemoryBlock& read, const juce::MemoryBlock& written)
{
    const auto* bytes = static_cast<const juce::uint8*> (read.getData());
    return read.getSize() >= written.getSize() && (written.isEmpty() || std::memcmp (bytes, written.getData(), written.getSize()) == 0)
           && std::all_of (bytes + written.getSize(), bytes + read.getSize(), [] (juce::uint8 b) { return b == 0; });
}

/** Whether an entry read is the first of these bytes, then zeros. */
inline bool isKeptPartOf (const juce::MemoryBlock& read, const void* bytes, size_t available)
{
    auto kept = read.getSize();
    while (kept > 0 && read[kept - 1] == 0)
        --kept;
    return kept <= available && (kept == 0 || std::memcmp (read.getData(), bytes, kept) == 0);
}

inline juce::MemoryBlock libraryFileBytes (const juce::File& file)
{
    juce::MemoryBlock content;
    file.loadFileAsData (content);
    return content;
}
/** A damaged library of about the size given that asks much of a reader which
    looks past a length to judge it: whole arrangements whose length fields
    point into a tail of 300-byte records, each ending nine records before
    the one the length before it ends at. */
inline juce::MemoryBlock craftedDamagedLibrary (size_t size)
{
    const auto heads = size / 2 / 639, tails = size / 2 / 310;
    std::vector<juce::MemoryBlock> entries;
    for (size_t i = 0; i < heads; ++i)
        entries.push_back (libraryEntryOf ("Head " + juce::String ((int) i)));
    for (size_t i = 0; i < tails; ++i)
        entries.push_back (libraryEntryOfLength ("Tail " + juce::String ((int) i), 300));

    auto image = libraryOfEntries (entries);
    const auto tailStart = (size_t) lengthFieldSize + heads * 639;

    for (size_t i = 0; i < heads && 9 * i < tails; ++i)
    {
        const auto field = (size_t) lengthFieldSize + i * 639;
        const auto end = tailStart + 310 * (tails - 9 * i);
        image.copyFrom (encodeRecordLength ((juce::int64) (end - field - lengthFieldSize)).getData(), (int) field, lengthFieldSize);
    }

    return image;
}
} // namespace testsupport
