/*
 * Builds a bank image in memory from numbered records and keeps track of what it wrote. Each
 * record goes into the records stream as the format's begin tag with the number in four digits,
 * then an optional inner begin tag, the record bytes, an optional inner end tag, and finally the
 * end tag with the same digits. getImage wraps the stream in the bank's begin and end tags. The
 * writer also keeps the record numbers in call order, the highest number seen, and each non-empty
 * object by its number, and finish copies all of these into a GeneratedBank. ObjectBytes fills a
 * zeroed buffer of fixed size through chained setters.
 */
#include "BankImageWriter.h"

namespace factorygen
{
namespace
{
const BankFormat& formatOf (int objectType)
{
    // An unknown type asserts in debug builds and otherwise falls back to the program format.
    const auto* format = BankFormat::forType (objectType);
    jassert (format != nullptr);
    return format != nullptr ? *format : *BankFormat::forType (ObjectType::program);
}

void appendText (juce::OutputStream& out, const char* text)
{
    out.write (text, std::strlen (text));
}

juce::String fourDigits (int number)
{
    // 7 becomes 0007. paddedLeft only pads and never cuts, so a number above 9999 keeps all its
    // digits.
    return juce::String (number).paddedLeft ('0', 4);
}
} // namespace

BankImageWriter::BankImageWriter (int objectType) : format (formatOf (objectType)) {}

juce::String BankImageWriter::recordBeginTag (int number) const
{
    // Gives the same text that addRawRecord writes in front of a record's bytes.
    return juce::String (format.recordBeginTag) + fourDigits (number);
}

void BankImageWriter::addRawRecord (int number, const juce::MemoryBlock& recordBytes)
{
    const auto digits = fourDigits (number);

    appendText (records, format.recordBeginTag);
    appendText (records, digits.toRawUTF8());

    if (format.hasInnerTags())
        appendText (records, format.innerBeginTag);

    records.write (recordBytes.getData(), recordBytes.getSize());

    if (format.hasInnerTags())
        appendText (records, format.innerEndTag);

    appendText (records, format.recordEndTag);
    appendText (records, digits.toRawUTF8());

    // highestNumber decides where addEmptyRecords begins.
    highestNumber = juce::jmax (highestNumber, number);
    recordNumbers.add (number);
}

void BankImageWriter::addObject (int number, const juce::MemoryBlock& objectBytes)
{
    // An empty record is still written to the image but is not listed among the objects.
    if (! objectBytes.isEmpty())
        objects[number] = objectBytes;

    if (format.objectType != ObjectType::fxChain)
    {
        addRawRecord (number, objectBytes);
        return;
    }

    juce::MemoryBlock withTrailer (objectBytes);
    // setSize with zero fill appends fxChainUncountedBytes zero bytes after the chain.
    withTrailer.setSize (objectBytes.getSize() + fxChainUncountedBytes, true);
    addRawRecord (number, withTrailer);
}

void BankImageWriter::addEmptyRecord (int number)
{
    // An empty FX chain record keeps the 20 bytes the bank does not count, as a
    // removed chain does, so a chain stored into it later keeps all its bytes.
    addObject (number, {});
}

void BankImageWriter::addEmptyRecords (int firstNumber, int lastNumber)
{
    // Only numbers above the highest record written so far are filled. After records 1 to 20, a
    // call with 1 and 30 writes 21 to 30, and any gaps below 20 stay empty.
    for (int n = juce::jmax (firstNumber, highestNumber + 1); n <= lastNumber; ++n)
        addEmptyRecord (n);
}

juce::MemoryBlock BankImageWriter::getImage() const
{
    // The initial size is only a capacity for the records plus both bank tags.
    juce::MemoryOutputStream image (records.getDataSize() + 2 * BankFormat::bankTagLength);
    appendText (image, format.bankBeginTag);
    image.write (records.getData(), records.getDataSize());
    appendText (image, format.bankEndTag);
    return image.getMemoryBlock();
}

GeneratedBank BankImageWriter::finish() const
{
    GeneratedBank bank;
    bank.objectType = format.objectType;
    bank.image = getImage();
    bank.recordNumbers = recordNumbers;
    bank.objects = objects;
    return bank;
}

GeneratedBank BankImageWriter::finishWithEmptyRecordsTo (int lastNumber)
{
    addEmptyRecords (1, lastNumber);
    return finish();
}

//==============================================================================
ObjectBytes::ObjectBytes (int size)
{
    // A negative size gives an empty buffer. New bytes are zeroed, so any field that is never set
    // reads 0.
    bytes.setSize ((size_t) juce::jmax (0, size), true);
}

ObjectBytes& ObjectBytes::name (int position, const juce::String& text, int length)
{
    // Names are blank padded, as the instrument stores them.
    for (int i = 0; i < length; ++i)
        byte (position + i, i < text.length() ? (int) text[i] : ' ');

    return *this;
}

ObjectBytes& ObjectBytes::byte (int position, int value)
{
    // Positions outside the buffer are skipped silently, and only the low byte is kept, so -6 is
    // stored as 250.
    if (juce::isPositiveAndBelow (position, size()))
        data()[position] = (juce::uint8) (value & 0xff);

    return *this;
}

ObjectBytes& ObjectBytes::be16 (int position, int value)
{
    // The high byte comes first, so 12000 is written as 0x2E followed by 0xE0.
    return byte (position, value >> 8).byte (position + 1, value);
}

ObjectBytes& ObjectBytes::be32 (int position, int value)
{
    // -1 is written as four 0xFF bytes, with the high half first.
    return be16 (position, (int) ((juce::uint32) value >> 16)).be16 (position + 2, value & 0xffff);
}

ObjectBytes& ObjectBytes::text (int position, const juce::String& t)
{
    // Writes only the characters, with no padding and no terminator, unlike name.
    for (int i = 0; i < t.length(); ++i)
        byte (position + i, (int) t[i]);

    return *this;
}
} // namespace factorygen
