#pragma once

#include <juce_core/juce_core.h>

/** Byte layout of a program image and the measuring of its two virtual-parameter
    segments, shared by the program bank and the program edit objects.

    Everything here works on a byte reader (position -> unsigned byte, 0 outside)
    and a limit (the number of bytes that belong to the program), so a program from
    a data file or from the instrument is measured without reading past its end.
*/
namespace ProgramLayout
{
constexpr int nameLength = 20;
constexpr int commonStart = 25;
constexpr int commonLength = 133;
constexpr int layerCountByte = 60;
constexpr int organMarkerByte = 157;
constexpr int organMarker = 'x';
constexpr int firstLayerByte = 249;
constexpr int layerSize = 318;
constexpr int maxLayers = 32;
constexpr int segmentHeaderSize = 4;
constexpr int descriptionEntryHeaderSize = 8;
constexpr int assignmentEntrySize = 4;

/** The edit object treats a segment shorter than this as absent. */
constexpr int minimumSegmentLength = 20;

inline int getLayerOffset (int layer) noexcept { return firstLayerByte + layerSize * layer; }

inline bool isValidLayerCount (int layerCount) noexcept { return layerCount >= 1 && layerCount <= maxLayers; }

/** Start of the description segment for a layer count: a separator byte follows
    the last layer unless all 32 layers are used. -1 for a layer count outside 1-32,
    which no well-formed program has. */
inline int getDescriptionStart (int layerCount) noexcept
{
    if (! isValidLayerCount (layerCount))
        return -1;

    return getLayerOffset (layerCount) + (layerCount == maxLayers ? 0 : 1);
}

using ByteReader = std::function<int (int)>;

inline int readBe16 (const ByteReader& read, int position)
{
    return (read (position) << 8) | read (position + 1);
}

/** Length of the description segment at start: 4 + the sum of (8 + text length)
    over its entries. -1 when the start is negative or the segment does not end at
    or before limit. */
int measureDescriptionSegment (const ByteReader& read, int start, int limit);

/** Offset of description entry n within the segment (4 for entry 0), or -1 when
    the entry does not lie wholly inside the segment's measured length. */
int findDescriptionEntry (const ByteReader& read, int start, int segmentLength, int entry);

/** Length of the assignment segment at start: 4 + 4 x its entry count; -1 when it
    does not end at or before limit. */
int measureAssignmentSegment (const ByteReader& read, int start, int limit);

/** Where both segments of a program lie; a start of -1 means the segment is
    missing or malformed (then its length is 0). */
struct Segments
{
    int descriptionStart = -1;
    int descriptionLength = 0;
    int assignmentStart = -1;
    int assignmentLength = 0;
};

/** Measures both segments of the program whose bytes read() gives, limit being the
    program's size. */
Segments locateSegments (const ByteReader& read, int limit);
/** The same, of the size bytes at bytes (the limit being size). */
Segments locateSegments (const juce::uint8* bytes, int size);

/** Name text of 20 bytes from position: bytes 1-127 kept as characters in order. */
juce::String readName (const ByteReader& read, int position);
} // namespace ProgramLayout

namespace ProgramLayout
{
/** A received description segment with the 4 bytes the instrument's message puts
    in front of it: well formed when its entries end exactly at the block's end. */
bool isWellFormedInfoBlock (const juce::MemoryBlock& block);

/** Reader over a block: unsigned byte, 0 outside. */
ByteReader readerFor (const juce::MemoryBlock& block);
} // namespace ProgramLayout
