#pragma once

#include <juce_core/juce_core.h>

/** A bank's offset index in a compact form, kept beside each factory image so
    that the image is neither searched nor read at start-up (only the objects
    the program uses are ever read).

    Layout: "BIX1", the object type (2 bytes), the image size (4 bytes), the
    first and the last indexed number (2 bytes each), all big-endian; then for every number from first to
    last a varint: 0 when the number has no record, else how far its entry lies
    behind the previous record's entry (behind 0 for the first record); then the
    count of broken records and, for each, how far its number lies behind the
    previous one's (behind 0 for the first). A varint holds 7 bits a byte, low
    bits first, the top bit set on every byte but the last. */
struct CompactBankIndex
{
    /** The compact form of an index: entries (0 for no record) and broken flags
        of the numbers 0 to lastIndexed, for an image of imageSize bytes. */
    static juce::MemoryBlock write (int objectType, const juce::Array<int>& offsetIndex, const juce::Array<bool>& brokenRecords,
                                    size_t imageSize, int firstNumber, int lastIndexed);

    /** Sets entries firstNumber to lastIndexed of the index (which holds them
        all, 0 elsewhere) and the broken flags from the compact form. Returns
        false and changes nothing unless the data is a whole, well-formed index
        of exactly that type and range for an image of exactly that size. */
    static bool read (const void* data, size_t numBytes, int objectType, size_t imageSize, int firstNumber, int lastIndexed,
                      juce::Array<int>& offsetIndex, juce::Array<bool>& brokenRecords);
};
