#include "object_model/ObjectBank.h"
#include "object_model/CompactBankIndex.h"
#include "object_model/ObjectImage.h"
#include "object_model/PartWorkers.h"
#include "object_model/RecordTagScanner.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// clang-format off
const BankFormat bankFormats[] =
{
    //  type  bank begin     bank end       record begin   record end     inner begin    inner end     cat sub data trailer adj
    { 138, "Prog*Bank>", "<Prog*Bank", "Prog*Dat*>", "<Prog*Dat*", "Prog_Dat*>", "<Prog_Dat*", 30, 31, 24, 68, 20 },
    { 155, "Set**Bank>", "<Set**Bank", "Set**Dat*>", "<Set**Dat*", "Set*-Dat*>", "<Set*-Dat*", 26, 26, 24, 68, 20 },
    { 156, "FX***Bank>", "<FX***Bank", "FX***Data>", "<FX***Data", "FX*-*Data>", "<FX*-*Data", 26, 26, 24, 68, 0 },
    { 112, "Song*Bank>", "<Song*Bank", "Song*Dat*>", "<Song*Dat*", "", "", 50, 50, 14, 28, 0 },
    { 149, "Alg**Bank>", "<Alg**Bank", "Alg**Data>", "<Alg**Data", "", "", 50, 50, 14, 28, 0 },
    { 133, "KeyM*Bank>", "<KeyM*Bank", "KeyM*Dat*>", "<KeyM*Dat*", "", "", 50, 50, 14, 28, 0 },
    { 103, "IntT*Bank>", "<IntT*Bank", "IntT*Dat*>", "<IntT*Dat*", "", "", 50, 50, 14, 28, 0 },
    { 160, "MLTi*Bank>", "<MLTi*Bank", "MLTi*Dat*>", "<MLTi*Dat*", "", "", 50, 50, 14, 28, 0 },
    { 163, "PatS*Bank>", "<PatS*Bank", "PatS*Dat*>", "<PatS*Dat*", "", "", 50, 50, 14, 28, 0 },
    { 164, "PatV*Bank>", "<PatV*Bank", "PatV*Dat*>", "<PatV*Dat*", "", "", 50, 50, 14, 28, 0 },
    { 158, "",           "",           "Samp*Dat*>", "<Samp*Dat*", "", "", 50, 50, 14, 28, 0 },
    { 168, "Arp *Bank>", "<Arp *Bank", "Arp *Dat*>", "<Arp *Dat*", "", "", 50, 50, 14, 28, 0 },
};
// clang-format on

constexpr int minimumSpanForBytes = 50;
constexpr int minimumSpanForWords = 20;
constexpr int validObjectSize = 20;
constexpr int objectNameLength = 20;
constexpr size_t maximumImageSize = (size_t) std::numeric_limits<int>::max() / 2;

juce::String textFromDescriptionBytes (const juce::uint8* text, int length, bool singleLine)
{
    juce::String result;
    result.preallocateBytes ((size_t) length + 8);

    for (int i = 0; i < length; ++i)
    {
        const auto c = text[i];

        if (c == '@')
            result << (singleLine ? " " : "\r\n");
        else if (c < 0x20 || c >= 0x80)
            result << ' ';
        else
            result << (char) c;
    }

    return result;
}
} // namespace

const BankFormat* BankFormat::forType (int type) noexcept
{
    for (auto& f : bankFormats)
        if (f.objectType == type)
            return &f;

    return nullptr;
}

//==============================================================================
void ObjectBank::loadBank (int type, const juce::MemoryBlock& image, int firstNumber, int lastNumber)
{
    loadBank (type, image.getData(), image.getSize(), firstNumber, lastNumber);
}

void ObjectBank::loadBank (int type, const void* image, size_t numBytes, int firstNumber, int lastNumber)
{
    juce::MemoryBlock copy;

    if (image != nullptr && numBytes > 0 && numBytes < maximumImageSize)
        copy.append (image, numBytes);

    loadBank (type, std::move (copy), firstNumber, lastNumber);
}

void ObjectBank::loadBank (int type, juce::MemoryBlock&& image, int firstNumber, int lastNumber)
{
    const juce::ScopedLock sl (lock);

    clear();

    // Offsets are ints; an image that big cannot be a bank anyway.
    if (image.getSize() < maximumImageSize)
        bankImage = std::move (image);

    indexLoadedImage (type, firstNumber, lastNumber, nullptr);
}

void ObjectBank::loadStaticBank (int type, const void* image, size_t numBytes, int firstNumber, int lastNumber,
                                 const void* compactIndex, size_t compactIndexSize)
{
    const juce::ScopedLock sl (lock);

    clear();

    if (image != nullptr && numBytes > 0 && numBytes < maximumImageSize)
    {
        staticImage = static_cast<const char*> (image);
        staticImageSize = numBytes;
    }

    indexLoadedImage (type, firstNumber, lastNumber, nullptr, compactIndex, compactIndexSize);
}

juce::MemoryBlock ObjectBank::makeCompactIndex (int type, const void* image, size_t numBytes, int firstNumber, int lastNumber)
{
    ObjectBank bank;
    bank.loadStaticBank (type, image, numBytes, firstNumber, lastNumber);
    const auto range = indexRange (firstNumber, lastNumber);

    if (range.lastIndexed < 0 || range.first > range.lastIndexed)
        return {};

    return CompactBankIndex::write (type, bank.offsetIndex, bank.brokenRecords, bank.imageSize(), range.first, range.lastIndexed);
}

void ObjectBank::loadBank (int type, const PositionedRead& read, size_t numBytes, int firstNumber, int lastNumber,
                           size_t pieceSize)
{
    // Banks are loaded at start-up, before anything else reads them: the lock
    // may well be held while the file is read. The old image goes first, so a
    // reload never holds two.
    const juce::ScopedLock sl (lock);
    clear();

    try
    {
        std::unique_ptr<RecordTagScanner> scanner;

        if (numBytes > 0 && numBytes < maximumImageSize)
            scanner = readInPieces (type, read, numBytes, firstNumber, lastNumber, pieceSize);

        indexLoadedImage (type, firstNumber, lastNumber, scanner.get());
    }
    catch (...)
    {
        // A load that throws part-way (memory running out) leaves neither
        // part of an image nor part of an index behind.
        clear();
        throw;
    }
}

std::unique_ptr<RecordTagScanner> ObjectBank::readInPieces (int type, const PositionedRead& read, size_t numBytes,
                                                            int firstNumber, int lastNumber, size_t pieceSize)
{
    // Each piece is read straight into the image and searched for tags
    // right after, while it is still in the cache. Several threads take
    // pieces in turn: one core copies from the system's cache well below
    // what the memory can take, and on fresh memory the page faults are
    // taken side by side. Taking pieces rather than fixed parts, a thread
    // that wakes late or runs slow holds nothing up.
    const auto* format = BankFormat::forType (type);

    if (format != nullptr)
        pieceSize = juce::jmax (pieceSize, 2 * RecordTagScanner::backReach (*format)); // see startPartAt
    else
        pieceSize = juce::jmax (pieceSize, (size_t) 1);

    struct Piece
    {
        size_t begin = 0, end = 0, read = 0;
        std::unique_ptr<RecordTagScanner> scanner;
    };

    // The last piece takes the rest, so that none is shorter than pieceSize.
    const auto numPieces = std::max ((size_t) 1, numBytes / pieceSize);
    std::vector<Piece> pieces (numPieces);
    std::atomic<size_t> nextPiece { 0 };
    bankImage.setSize (numBytes);
    auto* data = static_cast<char*> (bankImage.getData());

    for (size_t i = 0; i < numPieces; ++i)
    {
        auto& piece = pieces[i];
        piece.begin = i * pieceSize;
        piece.end = i + 1 < numPieces ? piece.begin + pieceSize : numBytes;
        piece.scanner = makeScanner (type, firstNumber, lastNumber);

        if (i > 0 && piece.scanner != nullptr)
            piece.scanner->startPartAt (piece.begin);
    }

    PartWorkers::run ((int) (numPieces / 2), [&] (int)
                      {
                          try
                          {
                              for (auto i = nextPiece++; i < numPieces; i = nextPiece++)
                              {
                                  auto& piece = pieces[i];
                                  auto position = piece.begin;

                                  while (position < piece.end)
                                  {
                                      const auto got = read (data + position, piece.end - position, (juce::int64) position);

                                      if (got <= 0)
                                          break;

                                      position += (size_t) juce::jmin ((juce::int64) (piece.end - position), got);
                                  }

                                  piece.read = position;

                                  if (piece.scanner != nullptr)
                                      piece.scanner->scan (data, position);
                              }
                          }
                          catch (...)
                          {
                              // The load fails whatever the rest holds: no one takes another piece.
                              nextPiece = numPieces;
                              throw;
                          }
                      });

    // A read failing part-way keeps the bytes in front of it; the tags the
    // pieces found are then of no use (rare: searched again below).
    size_t bytesRead = 0;
    bool whole = true;

    for (size_t i = 0; i < numPieces && whole; ++i)
    {
        bytesRead = pieces[i].read;
        whole = pieces[i].read == pieces[i].end;
    }

    bankImage.setSize (bytesRead);

    if (! whole)
        return {};

    auto scanner = std::move (pieces[0].scanner);

    for (size_t i = 1; i < numPieces && scanner != nullptr; ++i)
        scanner->joinPart (data, numBytes, *pieces[i].scanner);

    return scanner;
}

void ObjectBank::indexLoadedImage (int type, int firstNumber, int lastNumber, RecordTagScanner* scanned,
                                   const void* compactIndex, size_t compactIndexSize)
{
    objectType = type;
    recordCount = -1;
    categoryOffset = subCategoryOffset = lengthAdjustment = recordTrailer = dataOffset = 0;

    if (const auto* format = BankFormat::forType (type))
    {
        categoryOffset = format->categoryOffset;
        subCategoryOffset = format->subCategoryOffset;
        lengthAdjustment = format->lengthAdjustment;
        recordTrailer = format->recordTrailer;
        dataOffset = format->dataOffset;
    }

    const auto range = indexRange (firstNumber, lastNumber);

    if (range.lastIndexed < 0)
        return;

    indexEnd = range.lastIndexed;
    offsetIndex.insertMultiple (0, 0, indexEnd);

    if (range.first <= indexEnd)
        offsetIndex.add (0); // the entry of last + 1, which only marks where object last ends

    // A compact index made for exactly this image spares searching (and reading) it.
    if (compactIndex != nullptr && BankFormat::forType (type) != nullptr
        && CompactBankIndex::read (compactIndex, compactIndexSize, type, imageSize(), range.first, indexEnd, offsetIndex, brokenRecords))
        return;

    std::unique_ptr<RecordTagScanner> ownScanner;

    if (scanned == nullptr)
    {
        ownScanner = makeScanner (type, firstNumber, lastNumber);
        scanned = ownScanner.get();
    }

    // The search counts the records it indexes, so a load's check for any
    // record needs no pass over thousands of entries.
    if (scanned != nullptr)
        recordCount = scanned->finish (imageData(), imageSize(), offsetIndex, brokenRecords);
}

ObjectBank::IndexRange ObjectBank::indexRange (int firstNumber, int lastNumber) noexcept
{
    // Four digits name a record, so no number above 9999 can have one. The
    // index runs to last + 1, which only marks where object last ends.
    lastNumber = juce::jmin (lastNumber, BankFormat::highestTaggedNumber - 1);
    return { juce::jmax (1, firstNumber), lastNumber < 0 ? -1 : lastNumber + 1 };
}

std::unique_ptr<RecordTagScanner> ObjectBank::makeScanner (int type, int firstNumber, int lastNumber)
{
    const auto* format = BankFormat::forType (type);
    const auto range = indexRange (firstNumber, lastNumber);

    if (format == nullptr || range.lastIndexed < 0 || range.first > range.lastIndexed)
        return {};

    return std::make_unique<RecordTagScanner> (*format, range.first, range.lastIndexed);
}

void ObjectBank::clear()
{
    const juce::ScopedLock sl (lock);
    ++changeCount;
    recordCount = -1;
    bankImage.reset();
    staticImage = nullptr;
    staticImageSize = 0;
    offsetIndex.clear();
    brokenRecords.clear();
    indexEnd = 0;
}

int ObjectBank::getObjectType() const
{
    const juce::ScopedLock sl (lock);
    return objectType;
}

juce::MemoryBlock ObjectBank::getBankImage() const
{
    const juce::ScopedLock sl (lock);
    return { imageData(), imageSize() };
}

int ObjectBank::getBankImageSize() const
{
    const juce::ScopedLock sl (lock);
    return (int) imageSize();
}

juce::uint32 ObjectBank::getChangeCount() const
{
    const juce::ScopedLock sl (lock);
    return changeCount;
}

int ObjectBank::getIndexEnd() const
{
    const juce::ScopedLock sl (lock);
    return indexEnd;
}

int ObjectBank::getIndexEntry (int n) const
{
    const juce::ScopedLock sl (lock);
    return entry (n);
}

int ObjectBank::getNumRecords() const
{
    const juce::ScopedLock sl (lock);

    // Counted once per index: only a load or a shift of the entries changes
    // which numbers have one, and a load is checked for records at once.
    if (recordCount < 0)
    {
        int count = 0;

        for (const auto* e = offsetIndex.begin(); e != offsetIndex.end(); ++e)
            count += *e != 0 ? 1 : 0;

        recordCount = count;
    }

    return recordCount;
}

//==============================================================================
const char* ObjectBank::imageData() const noexcept
{
    return staticImage != nullptr ? staticImage : static_cast<const char*> (bankImage.getData());
}

size_t ObjectBank::imageSize() const noexcept
{
    return staticImage != nullptr ? staticImageSize : bankImage.getSize();
}

void ObjectBank::ownImage()
{
    if (staticImage == nullptr)
        return;

    bankImage.replaceAll (staticImage, staticImageSize);
    staticImage = nullptr;
    staticImageSize = 0;
}

int ObjectBank::entry (int n) const noexcept
{
    return juce::isPositiveAndBelow (n, offsetIndex.size()) ? offsetIndex.getUnchecked (n) : 0;
}

bool ObjectBank::isBroken (int n) const noexcept
{
    return juce::isPositiveAndBelow (n, brokenRecords.size()) && brokenRecords.getUnchecked (n);
}

int ObjectBank::spanOf (int n) const noexcept
{
    const auto start = entry (n);
    return start == 0 || isBroken (n) ? 0 : entry (n + 1) - start;
}

int ObjectBank::sizeOf (int n) const noexcept
{
    const auto start = entry (n);

    if (start == 0 || isBroken (n))
        return 0;

    return sizeFromSpan (entry (n + 1) - start);
}

int ObjectBank::sizeFromSpan (int span) const noexcept
{
    return juce::jmax (0, span + lengthAdjustment - recordTrailer);
}

int ObjectBank::byteFromSpan (int start, int span, int k) const noexcept
{
    return span < minimumSpanForBytes ? 0 : (int) imageByte (start + k);
}

bool ObjectBank::isInsideImage (int position, int numBytes) const noexcept
{
    return position >= 0 && numBytes >= 0
           && (juce::int64) position + numBytes <= (juce::int64) imageSize();
}

juce::uint8 ObjectBank::imageByte (int position) const noexcept
{
    return isInsideImage (position, 1) ? (juce::uint8) imageData()[position] : 0;
}

int ObjectBank::getObjectSize (int n) const
{
    const juce::ScopedLock sl (lock);
    return sizeOf (n);
}

bool ObjectBank::isValid (int n) const
{
    const juce::ScopedLock sl (lock);
    return isValidHeld (n);
}

bool ObjectBank::isValidHeld (int n) const noexcept
{
    return sizeOf (n) > validObjectSize;
}

int ObjectBank::getObjectOffset (int n) const
{
    const juce::ScopedLock sl (lock);
    return sizeOf (n) > validObjectSize ? entry (n) : -1;
}

//==============================================================================
int ObjectBank::readByteUnlocked (int n, int k) const noexcept
{
    return byteFromSpan (entry (n), spanOf (n), k);
}

int ObjectBank::readByte (int n, int k) const
{
    const juce::ScopedLock sl (lock);
    return readByteUnlocked (n, k);
}

void ObjectBank::readBytes (int n, int k, juce::uint8* out, int count) const
{
    const juce::ScopedLock sl (lock);
    const auto start = entry (n);
    const auto span = spanOf (n);

    for (int i = 0; i < count; ++i)
        out[i] = (juce::uint8) byteFromSpan (start, span, k + i);
}

int ObjectBank::readWord (int n, int k) const
{
    const juce::ScopedLock sl (lock);
    const auto position = entry (n) + k;

    if (spanOf (n) < minimumSpanForWords || ! isInsideImage (position, 2))
        return 0;

    return (imageByte (position) << 8) | imageByte (position + 1);
}

int ObjectBank::readCategoryByte (int n) const
{
    const juce::ScopedLock sl (lock);
    return readByteUnlocked (n, categoryOffset);
}

int ObjectBank::readSubCategoryByte (int n) const
{
    const juce::ScopedLock sl (lock);
    return readByteUnlocked (n, subCategoryOffset);
}

int ObjectBank::getCategoryNumber (int n) const
{
    const juce::ScopedLock sl (lock);
    return sizeOf (n) < 24 ? 0 : (int) (juce::int8) readByteUnlocked (n, categoryOffset);
}

int ObjectBank::getSubCategoryNumber (int n) const
{
    const juce::ScopedLock sl (lock);
    return sizeOf (n) < 24 ? 0 : (int) (juce::int8) readByteUnlocked (n, subCategoryOffset);
}

juce::MemoryBlock ObjectBank::imageRange (int position, int numBytes) const
{
    if (numBytes <= 0 || ! isInsideImage (position, numBytes))
        return {};

    return { imageData() + position, (size_t) numBytes };
}

juce::MemoryBlock ObjectBank::copyObjectBytes (int n, int start, int count) const
{
    const juce::ScopedLock sl (lock);
    return spanOf (n) < minimumSpanForWords ? juce::MemoryBlock() : imageRange (entry (n) + start, count);
}

juce::MemoryBlock ObjectBank::extractObject (int n) const
{
    const juce::ScopedLock sl (lock);
    const auto size = sizeOf (n);
    return size < 24 ? juce::MemoryBlock() : imageRange (entry (n), size);
}

juce::MemoryBlock ObjectBank::copyObject (int n) const
{
    const juce::ScopedLock sl (lock);
    return imageRange (entry (n), sizeOf (n));
}

juce::MemoryBlock ObjectBank::extractObjectAfterName (int n) const
{
    const juce::ScopedLock sl (lock);
    return imageRange (entry (n) + objectNameLength, sizeOf (n) - objectNameLength);
}

//==============================================================================
juce::String ObjectBank::getObjectName (int n) const
{
    const juce::ScopedLock sl (lock);

    if (sizeOf (n) <= 24 || ! isInsideImage (entry (n), objectNameLength))
        return {};

    const auto* bytes = reinterpret_cast<const juce::uint8*> (imageData()) + entry (n);
    return asciiText (objectNameLength, [bytes] (int i) { return bytes[i]; });
}

juce::String ObjectBank::getObjectCategoryName (int n) const
{
    const juce::ScopedLock sl (lock);

    if (sizeOf (n) < 24 || objectType != ObjectType::program)
        return {};

    return getProgramCategoryName ((juce::int8) readByteUnlocked (n, categoryOffset));
}

juce::String ObjectBank::getArpStyleText (int n) const
{
    const juce::ScopedLock sl (lock);

    if (sizeOf (n) < 24)
        return {};

    switch (readByteUnlocked (n, 61))
    {
        case 0:
            return "CLASSIC";
        case 1:
            return "STEP. SEQ: " + juce::String ((int) (juce::int8) readByteUnlocked (n, 71));
        default:
            return {};
    }
}

juce::String ObjectBank::getProgramDescription (int n, bool singleLine) const
{
    const juce::ScopedLock sl (lock);

    // Everything is read inside the program's own bytes: the layer count and the
    // counts and lengths of the segment come from the data and may be anything.
    const int start = entry (n);
    const int end = start + sizeOf (n);

    if (start == 0 || ! isInsideImage (start, end - start))
        return "-";

    auto inside = [end] (juce::int64 position, juce::int64 numBytes)
    { return position + numBytes <= end; };
    const auto* bytes = reinterpret_cast<const juce::uint8*> (imageData());

    if (! inside (start + 60, 1))
        return "-";

    const int layers = (juce::int8) bytes[start + 60];

    if (layers < 0)
        return "-";

    const juce::int64 segment = (juce::int64) start + 249 + 318 * (juce::int64) layers + (layers != 32 ? 1 : 0);

    if (! inside (segment, 4))
        return "-";

    const int count = (juce::int8) bytes[segment + 2] * 256 + (juce::int8) bytes[segment + 3];

    if (count > 100)
        return "***";

    auto e = segment + 4;

    for (int i = 0; i < count && inside (e, 8); ++i)
    {
        const int textLength = bytes[e + 7];

        if (bytes[e + 3] == 0x80)
            return textFromDescriptionBytes (bytes + e + 8, (int) juce::jmin ((juce::int64) textLength, end - (e + 8)), singleLine);

        e += 8 + textLength;
    }

    return "-";
}

juce::String ObjectBank::getProgramCategoryName (int category)
{
    static const char* const names[] = { "-----------", "PIANO", "E. PIANO", "CLAV", "ORGAN", "STRINGS", "PAD", "SYNTH", "BRASS / WIND", "ENSEMBLE", "HYBRID", "GUITAR / BASS", "DRUM / PERC", "MISC", "FM" };

    static_assert (juce::numElementsInArray (names) == numProgramCategories);

    if (juce::isPositiveAndBelow (category, numProgramCategories))
        return names[category];

    return juce::String (category);
}

juce::String ObjectBank::getProgramSubCategoryName (int category, int subCategory)
{
    static const char* const piano[] = { "German", "Japanese", "Triple" };
    static const char* const ePiano[] = { "77 Rhodes", "73 Rhodes", "Wurly" };
    static const char* const clav[] = { "Clavier", "Harpsichord", "Celeste" };
    static const char* const organ[] = { "W5", "Farsifa", "Vox", "Pipe" };
    static const char* const guitar[] = { "Acoustic", "Electric" };
    static const char* const drum[] = { "Drum", "Perc" };

    auto pick = [subCategory] (const char* const* names, int count) -> juce::String
    {
        return juce::isPositiveAndNotGreaterThan (subCategory, count) && subCategory > 0 ? juce::String (names[subCategory - 1]) : juce::String();
    };

    switch (category)
    {
        case 1:
            return pick (piano, 3);
        case 2:
            return pick (ePiano, 3);
        case 3:
            return pick (clav, 3);
        case 4:
            return pick (organ, 4);
        case 11:
            return pick (guitar, 2);
        case 12:
            return pick (drum, 2);
        default:
            return {};
    }
}

juce::String ObjectBank::getFxCategoryName (int category)
{
    static const char* const names[] = { "------", "Reverb", "Chorus", "Flanger", "Phaser", "Tremolo", "Panner", "Organ", "Delay", "Echo", "Distortion", "Compressor", "Enhancer", "Filter", "Drums", "Pitcher", "Guitar", "EQ", "", "", "" };

    if (juce::isPositiveAndBelow (category, (int) juce::numElementsInArray (names)))
        return names[category];

    return juce::String (category);
}

juce::String ObjectBank::getBankName (int bank)
{
    static const char* const names[] = { "ROM 1", "ROM 2", "USER 1", "USER 2" };
    return juce::isPositiveAndBelow (bank, 4) ? juce::String (names[bank]) : juce::String();
}

//==============================================================================
juce::Array<int> ObjectBank::listObjects (int mode, int argument) const
{
    const juce::ScopedLock sl (lock);
    constexpr int firstUserNumber = 4096;
    juce::Array<int> numbers;

    // Goes through the numbers from..to, reading each index entry once: a
    // record's end is where the next one starts, so the entry read as the end
    // of one number is the start of the next. A listing reads thousands.
    //
    // Where number and successor both lie in the index (and the broken marks
    // cover it), the entries are read in place: bounds checked once for the
    // range instead of twice per number. Numbers beyond go the checked way.
    auto eachRecord = [&] (int from, int to, auto&& visit)
    {
        const auto* offsets = offsetIndex.begin();
        const auto* broken = brokenRecords.begin();
        const auto numEntries = offsetIndex.size();
        const auto inPlaceEnd = from < 0 || brokenRecords.size() < numEntries ? from : juce::jmin (to + 1, numEntries - 1);
        auto next = entry (from);
        int n = from;

        for (; n < inPlaceEnd; ++n)
        {
            const auto start = next;
            next = offsets[n + 1];
            const auto hasRecord = start != 0 && ! broken[n];
            visit (n, start, hasRecord ? next - start : 0, hasRecord);
        }

        for (; n <= to; ++n)
        {
            const auto start = next;
            next = entry (n + 1);
            const auto hasRecord = start != 0 && ! isBroken (n);
            visit (n, start, hasRecord ? next - start : 0, hasRecord);
        }
    };

    // Room for the whole range at once: grown number by number, a list of
    // thousands was moved again and again.
    auto addRange = [&] (int from, int to, bool validOnly)
    {
        numbers.ensureStorageAllocated (juce::jmax (0, to - from + 1));

        if (! validOnly)
        {
            for (int n = from; n <= to; ++n)
                numbers.add (n);

            return;
        }

        // sizeFromSpan (span) > validObjectSize, with the sum taken once.
        const auto shortestSpan = validObjectSize - lengthAdjustment + recordTrailer;
        const auto* offsets = offsetIndex.begin();
        const auto* broken = brokenRecords.begin();
        const auto numEntries = offsetIndex.size();
        const auto inPlaceEnd = from < 0 || brokenRecords.size() < numEntries ? from : juce::jmin (to + 1, numEntries - 1);
        int n = from;

        // As eachRecord goes, but most numbers of a listing have no record:
        // eight of them are passed over with one test of their entries.
        while (n < inPlaceEnd)
        {
            if (n + 8 <= inPlaceEnd
                && (offsets[n] | offsets[n + 1] | offsets[n + 2] | offsets[n + 3]
                    | offsets[n + 4] | offsets[n + 5] | offsets[n + 6] | offsets[n + 7]) == 0)
            {
                n += 8;
                continue;
            }

            const auto start = offsets[n];

            if (start != 0 && ! broken[n] && offsets[n + 1] - start > shortestSpan)
                numbers.add (n);

            ++n;
        }

        eachRecord (n, to, [&] (int number, int, int span, bool hasRecord)
                    {
                        if (hasRecord && span > shortestSpan)
                            numbers.add (number);
                    });
    };

    switch (mode)
    {
        case 0:
            addRange (1, indexEnd, false);
            break;

        case 1:
            if (argument == 0)
                addRange (0, firstUserNumber - 1, true);
            else if (argument == 1)
                addRange (firstUserNumber, indexEnd, true);
            else if (argument == 100)
                addRange (firstUserNumber, indexEnd, false);
            break;

        case 2:
            numbers.ensureStorageAllocated (juce::jmax (0, indexEnd));

            eachRecord (0, indexEnd - 1, [&] (int n, int start, int span, bool)
                        {
                            if (byteFromSpan (start, span, categoryOffset) == argument)
                                numbers.add (n);
                        });
            break;

        case 4:
            addRange (1, indexEnd, true);
            break;

        default:
            break;
    }

    return numbers;
}

//==============================================================================
bool ObjectBank::storeObject (int n, const juce::MemoryBlock& body, const juce::MemoryBlock& header)
{
    juce::MemoryBlock bytes (header);
    bytes.append (body.getData(), body.getSize());
    return replaceObject (n, bytes);
}

void ObjectBank::insertObject (int n, const juce::MemoryBlock& bytes)
{
    replaceObject (n, bytes);
}

bool ObjectBank::replaceObject (int n, const juce::MemoryBlock& bytes)
{
    const juce::ScopedLock sl (lock);

    // Without the next record the object's end is unknown (its size reads 0):
    // inserting would leave the old bytes behind the new ones and grow the record
    // with every store, so such a record is left alone.
    if (entry (n) == 0 || entry (n + 1) == 0 || isBroken (n))
        return false;

    if (imageSize() + bytes.getSize() >= maximumImageSize)
        return false;

    ownImage();

    // The old bytes go (when they lie inside the image) and the new ones take
    // their place with one move of the rest of the image: a bank image is
    // megabytes, and a receive stores one object after another.
    const auto oldSize = sizeOf (n);
    const auto removed = oldSize > 0 && isInsideImage (entry (n), oldSize) ? (size_t) oldSize : 0;
    const auto added = bytes.getSize();
    const auto total = bankImage.getSize();
    const auto start = juce::jmin ((size_t) entry (n), total - removed);
    const auto tail = total - start - removed;

    if (added > removed)
        bankImage.setSize (total - removed + added);

    auto* image = static_cast<char*> (bankImage.getData());

    if (added != removed && tail > 0)
        std::memmove (image + start + added, image + start + removed, tail);

    if (added > 0)
        std::memcpy (image + start, bytes.getData(), added);

    if (added < removed)
        bankImage.setSize (total - removed + added);

    // One shift by the difference: every later entry lies beyond the old
    // object's size, so none would have passed through 0 in between. The count
    // moves as far as a removal and an insertion move it.
    changeCount += (removed > 0 ? 2u : 0u) + (added > 0 ? 1u : 0u);
    shiftOffsets (n + 1, (int) added - (int) removed);
    return true;
}

void ObjectBank::removeObject (int n)
{
    const juce::ScopedLock sl (lock);
    removeObjectUnlocked (n);
}

void ObjectBank::removeObjectUnlocked (int n)
{
    const auto size = sizeOf (n);

    if (size <= 0 || ! isInsideImage (entry (n), size))
        return;

    ++changeCount;
    ownImage();
    bankImage.removeSection ((size_t) entry (n), (size_t) size);
    shiftOffsets (n + 1, -size);
}

void ObjectBank::shiftOffsets (int first, int delta)
{
    const juce::ScopedLock sl (lock);
    ++changeCount;
    recordCount = -1;

    for (int i = juce::jmax (0, first); i < offsetIndex.size(); ++i)
        if (auto& value = offsetIndex.getReference (i); value != 0)
            value += delta;
}
