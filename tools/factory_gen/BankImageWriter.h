#pragma once

#include <juce_core/juce_core.h>

#include <map>

#include "object_model/ObjectBank.h"

namespace factorygen
{
/** A bank image with what the generator put into it. */
struct GeneratedBank
{
    int objectType = 0;
    juce::MemoryBlock image;
    juce::Array<int> recordNumbers;               // every record, in the order written
    std::map<int, juce::MemoryBlock> objects;     // number -> the object's bytes as the bank counts them
};

/** Writes a bank image in the tagged bank format, record by record, in the
    order the records are added (tests add them out of order on purpose). */
class BankImageWriter
{
public:
    explicit BankImageWriter (int objectType);

    /** A record whose object has exactly these bytes as the bank counts them
        (an FX chain record gets the 20 trailing bytes the bank does not count). */
    void addObject (int number, const juce::MemoryBlock& objectBytes);
    /** A record holding no object (an FX chain record holds its 20 uncounted bytes). */
    void addEmptyRecord (int number);
    /** Empty records for every number from first to last that was not added yet;
        call before the records that follow them. */
    void addEmptyRecords (int firstNumber, int lastNumber);
    /** A record with exactly these bytes between its tags. */
    void addRawRecord (int number, const juce::MemoryBlock& recordBytes);

    /** The record begin tag of a number, e.g. "Prog*Dat*>0001". */
    juce::String recordBeginTag (int number) const;

    /** The whole image: bank begin tag, the records, bank end tag. */
    juce::MemoryBlock getImage() const;

    /** The image together with the records and objects written. */
    GeneratedBank finish() const;
    /** finish() after empty records up to lastNumber. */
    GeneratedBank finishWithEmptyRecordsTo (int lastNumber);

    static constexpr int fxChainUncountedBytes = 20;

private:
    const BankFormat& format;
    juce::MemoryOutputStream records; // grows geometrically: a bank has thousands of records
    int highestNumber = 0;
    juce::Array<int> recordNumbers;
    std::map<int, juce::MemoryBlock> objects;

    JUCE_DECLARE_NON_COPYABLE (BankImageWriter)
};

/** Fixed-size object bytes built field by field (names, big-endian words),
    the way the generators lay out their objects. */
class ObjectBytes
{
public:
    explicit ObjectBytes (int size);

    ObjectBytes& name (int position, const juce::String& text, int length = 20);
    ObjectBytes& byte (int position, int value);
    ObjectBytes& be16 (int position, int value);
    ObjectBytes& be32 (int position, int value);
    ObjectBytes& text (int position, const juce::String& text);

    juce::uint8* data() noexcept { return static_cast<juce::uint8*> (bytes.getData()); }
    int size() const noexcept { return (int) bytes.getSize(); }
    const juce::MemoryBlock& block() const noexcept { return bytes; }

private:
    juce::MemoryBlock bytes;
};
} // namespace factorygen
